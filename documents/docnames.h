// What one trading document kind is made of and what it tells the user: its tables and fields,
// the few switches of its policy and its texts. Plain values, filled once by the kind; the rules
// and their members read them and never change them.
#pragma once

#include <QString>
#include <QStringList>

// What one document kind shows the user: its refusals and questions, the receiving's by default.
struct TDocTexts {
    QString formCaption;  // "進貨單" (usage log)
    QString docWord;      // "進貨單" in the guard texts
    QString finishedEditRefusal;
    QString payWayRefusal = QStringLiteral("收款條件尚未輸入,請輸入! ");
    QString restoreQuestion = QStringLiteral("確定還原？");
    QString finishQuestion = QStringLiteral("是否確定完成？");
    QString failedWriteText = QStringLiteral("資料寫入失敗，系統將自動還原！");
    QString noGoodsRefusal = QStringLiteral("無此產品或己經停用!");
    // Told once the trading terms are written back to the partner (empty: nothing is told).
    QString tradingTermsDone = QStringLiteral("資料更新完成!");
    QString partnerLetterRefusal;
    // The question when the partner's balance would pass its limit (empty: no credit check).
    QString creditQuestion;
    // Refusals of a typed line on a document of an order ("O") or a lend ("L"); empty: allowed.
    QString typedOrderLineRefusal;
    QString typedLendLineRefusal;
};

// What one document kind is made of: its tables and fields, and the few switches of its policy.
struct TDocNames {
    QString headerTable;    // "INDATA"
    QString linesTable;     // "INDATAS"
    QString noField;        // "INNO"
    QString dateField;      // "INDATE"
    QString rightsCaption;  // "進貨單(&N)" (permission rows)
    QString payWayField = QStringLiteral("PAYWAY");
    QString payDayField = QStringLiteral("PAYDAY");
    bool failedWriteShowsError = false;  // the engine's text in a box before failedWriteText
    bool lineGoodsHonoursStop = true;    // stopped goods refused on a line save (SYSTEMS.STOPP "N")
    bool finishChecksPayWay = true;      // finish and restore want a payment term first
    // False for a kind without finishing (the sales order): a stored document is edited at once,
    // its save asks no finish question and moves nothing.
    bool finishes = true;
    // The partner's own goods codes typed on the lines are remembered at save.
    bool remembersPartnerCodes = true;
    bool roundsLineValues = true;  // a line's quantities and prices kept to six decimals
    // The first letter every partner number of this document has (empty: any).
    QString partnerLetter;
    // Header fields the partner's row fills where empty and the trading terms write back.
    QStringList partnerTerms = {QStringLiteral("NAME1")};
    // Header ids the partner's row fills where null and the trading terms always write back.
    QStringList partnerKeys;
    // Price history column of the small unit ("INPRICE"); "L" and "M" name the large and middle.
    QString historyPriceField;
    // The returns that name this document (header, lines, their number); empty: none.
    QString returnsTable;
    QString returnLinesTable;
    QString returnNoField;
    TDocTexts texts;
};
