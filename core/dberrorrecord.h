// The database-error record of the registry ring: 138 bytes, packed, little-endian, shared with
// the diagnosis program that lists and unlocks the records. Plain code, no widgets.
//
//   0   1  length of FormName (0..24)     25  8  ErrorTime (double, days since 1899-12-30)
//   1  24  FormName (Big5)                33  4  ErrorCode (int32)
//  37   1  length of ErrorMsg (0..99)     38 99  ErrorMsg (Big5)
// 137   1  Locked (0 or 1)
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

struct TDBErrorRecord {
    static constexpr int kSize = 138;
    static constexpr int kFormNameBytes = 24;
    static constexpr int kErrorMsgBytes = 99;

    QString FormName;
    double ErrorTime = 0;
    int32_t ErrorCode = 0;
    QString ErrorMsg;
    bool Locked = false;

    // The 138 bytes; texts longer than their slot are cut at a whole character.
    QByteArray Encode() const;
    // Reads 138 bytes; a length byte beyond its slot is taken as the slot's size. Shorter data
    // leaves the missing bytes as zero.
    static TDBErrorRecord Decode(const QByteArray& bytes);

    // The record's time form and back (local time).
    static double ToErrorTime(const QDateTime& when);
    static QDateTime FromErrorTime(double days);
};
