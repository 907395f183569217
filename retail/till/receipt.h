// The receipt of a retail slip on the counter's receipt printer: pages of at most seven slip
// lines, each page with its own header, its own count and sum, and the page end.
#pragma once

#include <QString>
#include <vector>

class ReceiptPrinter;

struct TReceiptLine {
    QString goodsName;
    QString price, qty, amount;  // as the entry grid shows them
};

struct TReceipt {
    QString stamp;      // date and time of printing, joined by ":"
    QString storeName;  // the shift's warehouse
    QString saleNo;
    QString uniform;  // the buyer's business number; no line without one
    QString cashier;
    std::vector<TReceiptLine> lines;
};

inline constexpr int kReceiptItemsPerPage = 7;
inline constexpr int kReceiptBodyLines = 14;

// Sends every page, one transmission per printed line. False as soon as the printer cannot be
// reached (what was not sent stays unsent).
bool PrintReceipt(ReceiptPrinter& printer, const TReceipt& receipt);
