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

// Text with "\n" line ends (or "\r\n") written as CR LF in CP950.
QByteArray encodeCrLf(const QString& text);

}  // namespace big5
