#include "platform/text/big5.h"

#include <gtest/gtest.h>

TEST(Big5, MeasuresAndCutsAtCharacterBoundaries) {
    EXPECT_EQ(big5::byteLength(QString::fromUtf8("主倉庫")), 6);
    EXPECT_EQ(big5::byteLength(QString::fromUtf8("A001倉")), 6);
    EXPECT_EQ(big5::cut(QString::fromUtf8("主倉庫"), 5), QString::fromUtf8("主倉"));
    EXPECT_EQ(big5::cut(QString::fromUtf8("A主"), 2), QString::fromUtf8("A"));
    EXPECT_EQ(big5::cut(QString::fromUtf8("ab"), 0), QString());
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
