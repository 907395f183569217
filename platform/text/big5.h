// Big5 (CP950) text: the byte form of every text file and the measure of every alpha field.
#pragma once

#include <QByteArray>
#include <QString>

namespace big5 {

// The CP950 bytes of a text. A character CP950 cannot hold becomes "?".
QByteArray encode(const QString& text);

// The text of CP950 bytes; an invalid sequence becomes U+FFFD and decoding goes on.
QString decode(const QByteArray& bytes);

// How many CP950 bytes the text takes (ASCII 1, everything else 2).
int byteLength(const QString& text);

// The longest prefix of the text that fits in maxBytes CP950 bytes, never cutting a character.
QString cut(const QString& text, int maxBytes);

// The order of two UTF-8 texts by their CP950 bytes, as a shop's lists have always been sorted
// (for the common characters, by stroke count): negative, zero or positive. A character CP950
// cannot hold sorts after every one it can, by its code point; texts whose CP950 bytes are equal
// fall back to their UTF-8 bytes, so only equal texts compare equal.
int compareUtf8(const char* a, int aBytes, const char* b, int bBytes);
int compare(const QString& a, const QString& b);

// Text with "\n" line ends (or "\r\n") written as CR LF in CP950.
QByteArray encodeCrLf(const QString& text);

// How many characters of text became "?" in bytes, its CP950 form.
int replacedCount(const QString& text, const QByteArray& bytes);
// What a file written in Big5 tells its user when count characters became "?".
QString replacedNotice(int count);

}  // namespace big5
