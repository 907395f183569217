// Byte layouts of the estimate and goods-type files.
#include "sales/estimatefiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/db/database.h"
#include "platform/text/big5.h"

namespace {

// A length byte and `room` bytes: the text cut to the room (never inside a character), the rest
// zero. Returns how many of the characters written became "?".
int putText(QByteArray& out, const QString& text, int room) {
    // Each field takes one length byte plus its full room whatever the text's length, so every
    // record has a fixed size; the zero padding fills whatever the encoded bytes leave of the
    // room.
    const QString kept = big5::cut(text, room);
    const QByteArray bytes = big5::encode(kept);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
    out.append(QByteArray(room - bytes.size(), '\0'));
    return big5::replacedCount(kept, bytes);
}

// The text of a field at `at`; a length beyond the room is cut to it.
QString getText(const QByteArray& in, int at, int room) {
    // The length byte is read unsigned, so values 128 to 255 stay positive; a damaged length
    // larger than the room is held to it, so the read never runs into the next field.
    const int len = std::min(static_cast<int>(static_cast<unsigned char>(in[at])), room);
    return big5::decode(in.mid(at + 1, len));
}

// Rooms in record order: goods id, goods number, name, quantity, then retail, member, wholesale,
// history and cost. Their sum, 108, plus nine length bytes gives the 117-byte record.
constexpr int kRooms[] = {10, 13, 30, 5, 10, 10, 10, 10, 10};
constexpr int kQtyField = 3;

}  // namespace

QByteArray EncodeEstimate(const std::vector<TEstimateRow>& rows, TEstimateLosses* losses) {
    QByteArray out;
    TEstimateLosses lost;
    for (const TEstimateRow& r : rows) {
        const QString values[] = {r.goodsId, r.goodsNo, r.goodsName, QString::number(r.qty),
                                  r.retail,  r.member,  r.wholesale, r.history,
                                  r.cost};
        // Checked before writing because putText cuts without telling: a quantity of 123456 has
        // six characters and would be stored cut to five.
        if (values[kQtyField].size() > kRooms[kQtyField]) lost.qtyTooLong << r.goodsNo;
        // Replacement counts add up over every field of every row.
        for (int i = 0; i < 9; ++i) lost.replaced += putText(out, values[i], kRooms[i]);
    }
    if (losses) *losses = lost;
    return out;
}

bool DecodeEstimate(const QByteArray& bytes, std::vector<TEstimateRow>& rows) {
    rows.clear();
    // A trailing partial record means the bytes are not this layout; rows is left empty.
    if (bytes.size() % kEstimateRecordSize != 0) return false;
    for (int at = 0; at < bytes.size(); at += kEstimateRecordSize) {
        QString v[9];
        int pos = at;
        for (int i = 0; i < 9; ++i) {
            v[i] = getText(bytes, pos, kRooms[i]);
            // Each field advances by its length byte and room, whatever length the byte claims.
            pos += 1 + kRooms[i];
        }
        // A quantity text that is not a number becomes 0 through toInt.
        TEstimateRow r{v[0], v[1], v[2], v[3].trimmed().toInt(), v[4], v[5], v[6], v[7], v[8]};
        rows.push_back(r);
    }
    return true;
}

QByteArray EncodeGoodsTypes(const std::vector<TGoodsType>& types) {
    QByteArray out;
    for (const TGoodsType& t : types) {
        const quint32 id = static_cast<quint32>(t.typeId);
        // The id is written low byte first: id 258 gives the bytes 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((id >> (8 * i)) & 0xFF));
        putText(out, t.name, 16);
        // Three zero bytes pad the record: 4 + 1 + 16 + 3 = 24.
        out.append(QByteArray(3, '\0'));
    }
    return out;
}

bool DecodeGoodsTypes(const QByteArray& bytes, std::vector<TGoodsType>& types) {
    types.clear();
    if (bytes.size() % kGoodsTypeRecordSize != 0) return false;
    for (int at = 0; at < bytes.size(); at += kGoodsTypeRecordSize) {
        quint32 id = 0;
        for (int i = 0; i < 4; ++i)
            id |= static_cast<quint32>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        types.push_back({static_cast<int>(id), getText(bytes, at + 4, 16)});
    }
    return true;
}

QString GoodsTypeFilePath() {
    return QDir(TDatabase::WorkFolder()).filePath(QStringLiteral("goodStype.ini"));
}

bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    bytes = f.readAll();
    return true;
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) {
    // Written whole or not at all: a failed write leaves the old file.
    QSaveFile f(path);
    // open, write and commit are tried in that order; the first to fail stops the rest and leaves
    // its error text.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}
