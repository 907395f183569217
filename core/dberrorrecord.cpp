// Byte layout of the database-error record.
#include "core/dberrorrecord.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

#include "platform/text/big5.h"

namespace {

// The offsets follow the header's layout, each length byte sitting just before its text.
constexpr int kFormNameLen = 0;
constexpr int kFormName = 1;
constexpr int kErrorTime = 25;
constexpr int kErrorCode = 33;
constexpr int kErrorMsgLen = 37;
constexpr int kErrorMsg = 38;
constexpr int kLocked = 137;

// Day zero of the time form: 2000-01-01 06:00 becomes 36526.25.
const QDate kEpoch(1899, 12, 30);
constexpr double kMsecsPerDay = 86400000.0;

void putText(QByteArray& out, int lengthAt, int textAt, int room, const QString& text) {
    // The cut keeps the encoded text within room bytes, so the copy stays inside its slot and the
    // size fits one length byte.
    const QByteArray bytes = big5::encode(big5::cut(text, room));
    out[lengthAt] = static_cast<char>(bytes.size());
    std::memcpy(out.data() + textAt, bytes.constData(), bytes.size());
}

QString getText(const QByteArray& in, int lengthAt, int textAt, int room) {
    // The length is read unsigned and capped at the slot size, so a bad length cannot read into
    // the next field.
    const int n = qMin(static_cast<int>(static_cast<uint8_t>(in[lengthAt])), room);
    return big5::decode(in.mid(textAt, n));
}

}  // namespace

QByteArray TDBErrorRecord::Encode() const {
    // The buffer is zero-filled, so slot bytes past a text stay zero.
    QByteArray out(kSize, '\0');
    putText(out, kFormNameLen, kFormName, kFormNameBytes, FormName);
    qToLittleEndian(ErrorTime, out.data() + kErrorTime);
    qToLittleEndian(ErrorCode, out.data() + kErrorCode);
    putText(out, kErrorMsgLen, kErrorMsg, kErrorMsgBytes, ErrorMsg);
    out[kLocked] = Locked ? 1 : 0;
    return out;
}

TDBErrorRecord TDBErrorRecord::Decode(const QByteArray& bytes) {
    QByteArray in = bytes.left(kSize);
    // Short input is padded with zeros so every fixed offset below can be read.
    if (in.size() < kSize) in.append(QByteArray(kSize - in.size(), '\0'));
    TDBErrorRecord r;
    r.FormName = getText(in, kFormNameLen, kFormName, kFormNameBytes);
    r.ErrorTime = qFromLittleEndian<double>(in.constData() + kErrorTime);
    r.ErrorCode = qFromLittleEndian<int32_t>(in.constData() + kErrorCode);
    r.ErrorMsg = getText(in, kErrorMsgLen, kErrorMsg, kErrorMsgBytes);
    r.Locked = in[kLocked] != 0;
    return r;
}

double TDBErrorRecord::ToErrorTime(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return static_cast<double>(kEpoch.daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

QDateTime TDBErrorRecord::FromErrorTime(double days) {
    // Flooring splits values before the epoch correctly: -0.25 gives day -1 plus 0.75, that is
    // 1899-12-29 18:00.
    const double whole = std::floor(days);
    const qint64 msecs = std::llround((days - whole) * kMsecsPerDay);
    // The whole days give local midnight, and the fraction is added back as milliseconds rounded
    // to the nearest one.
    return QDateTime(kEpoch.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(msecs);
}
