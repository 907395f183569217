// The estimate sheet's files: estimate files (".god") of fixed 117-byte records, one per goods
// row, and the goods-type file "goodStype.ini" of fixed 24-byte records, one per shown category.
// Texts are Big5; every text field is a length byte followed by its fixed room.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One goods row of an estimate, its prices as the texts the database gave.
struct TEstimateRow {
    QString goodsId, goodsNo, goodsName;
    int qty = 1;
    QString retail, member, wholesale, history, cost;
};

struct TGoodsType {
    int typeId = 0;
    QString name;
};

inline constexpr int kEstimateRecordSize = 117;
inline constexpr int kGoodsTypeRecordSize = 24;

// What an estimate's records could not hold as the sheet has it: characters Big5 lacks (written
// as "?") and the goods numbers of rows whose quantity is longer than its five characters.
struct TEstimateLosses {
    int replaced = 0;
    QStringList qtyTooLong;
};

// The rows as records; losses, when given, tells what they lost. Texts are cut to their fields as
// the layout wants; a quantity too long is cut too, so a caller that keeps quantities refuses it.
QByteArray EncodeEstimate(const std::vector<TEstimateRow>& rows, TEstimateLosses* losses = nullptr);
// False when the bytes are not whole records (a short or damaged file).
bool DecodeEstimate(const QByteArray& bytes, std::vector<TEstimateRow>& rows);
QByteArray EncodeGoodsTypes(const std::vector<TGoodsType>& types);
bool DecodeGoodsTypes(const QByteArray& bytes, std::vector<TGoodsType>& types);

// The goods-type file in the program's work folder.
QString GoodsTypeFilePath();

// Whole-file reads and writes; false with the reason in `error` when the file cannot be used.
bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error);
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error);
