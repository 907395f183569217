// Big5 measuring, cutting at character boundaries, and the round trip of texts with CRLF lines.
#include "platform/text/big5.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(Big5, MeasuresAndCutsAtCharacterBoundaries) {
    EXPECT_EQ(big5::byteLength(QString::fromUtf8("主倉庫")), 6);
    EXPECT_EQ(big5::byteLength(QString::fromUtf8("A001倉")), 6);
    EXPECT_EQ(big5::cut(QString::fromUtf8("主倉庫"), 5), QString::fromUtf8("主倉"));
    EXPECT_EQ(big5::cut(QString::fromUtf8("A主"), 2), QString::fromUtf8("A"));
    EXPECT_EQ(big5::cut(QString::fromUtf8("ab"), 0), QString());
    // A character outside the basic plane is one character of two bytes: never split in halves.
    const QString wide = QString::fromUcs4(U"a\U00020000b");
    EXPECT_EQ(big5::byteLength(wide), 4);
    EXPECT_EQ(big5::cut(wide, 2), "a");
    EXPECT_EQ(big5::cut(wide, 3), wide.left(3));
    EXPECT_EQ(big5::cut(wide, 9), wide);
}

TEST(Big5, RoundTripsAndWritesCrLf) {
    const QString text = QString::fromUtf8("客戶資料,台北市\n");
    const QByteArray bytes = big5::encodeCrLf(text);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.size(), 2 * 7 + 1 + 2);
    EXPECT_EQ(big5::decode(bytes), QString::fromUtf8("客戶資料,台北市\r\n"));
    // 許 holds a backslash as its second byte in Big5: a byte-wise reader would break on it.
    EXPECT_EQ(big5::encode(QString::fromUtf8("許")), QByteArray("\xb3\\"));
}

// Lists ordered by a name read in Big5 order (for the common characters, the stroke count), not
// in code-point order: 南 (U+5357) sorts after 台 (U+53F0) as its bytes AB6E follow A578.
TEST(Big5, TextsCompareByTheirBig5Bytes) {
    const QStringList sorted = {"",       "123",    "ABC商行", "abc",    "ｘ",    "台中",
                                "台中市", "台北市", "南投縣",  "高雄市", "臺中市"};
    for (int i = 0; i < sorted.size(); ++i)
        for (int j = 0; j < sorted.size(); ++j) {
            const int c = big5::compare(sorted[i], sorted[j]);
            EXPECT_EQ(c < 0, i < j) << sorted[i].toStdString() << " / " << sorted[j].toStdString();
            EXPECT_EQ(c == 0, i == j)
                << sorted[i].toStdString() << " / " << sorted[j].toStdString();
        }
    // Characters Big5 cannot hold encode alike ("?") yet stay distinct: after every Big5
    // character and "?" itself, by code point, as a database server orders them.
    const QStringList outside = {"?", "臺", "臺们", "们", "😀", "😁"};
    for (int i = 0; i < outside.size(); ++i)
        for (int j = 0; j < outside.size(); ++j)
            EXPECT_EQ(big5::compare(outside[i], outside[j]) < 0, i < j)
                << outside[i].toStdString() << " / " << outside[j].toStdString();
}
