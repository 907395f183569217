// The print conditions of the stock slips and work orders, apart from their screen: which
// documents a condition selects, and how one document becomes a sheet. The condition form
// (printcondform.h) shows a member and calls these.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "reports/conditions.h"
#include "stock/prints/stockprint.h"

class TDatabase;

// A range choice of field from the first value to the second (both dates or both text).
RangeChoice Between(const char* caption, const char* field, bool date);
// A text condition of its own, and the date equal to the second value.
RangeChoice TextAndDate(const char* caption, const QString& textCondition, const char* dateField);
// The goods name starting with the typed text.
inline const QString kNameLike = QStringLiteral("GOODS.GOODSNAME LIKE :V || '%'");

// What an output is drawn with.
struct PrintOptions {
    QString fileCode;
    QString signature;
    bool printCost = true;
    bool continuous = false;
    bool exporting = false;  // the sheet goes to a text file
    int layout = 0;          // the member's own layouts (the lend slip: 0 plain, 1 pre-printed)
};

using SheetMaker =
    std::function<std::unique_ptr<PrintSheet>(TDatabase&, const QString&, const PrintOptions&)>;

struct PrintMember {
    QString formName{};
    QString caption{};
    QString reportCode{};   // REPORTSET code; empty: no signature line and no file code
    QString singleLabel{};  // "生產單號："
    bool continuous = true;
    // The range: the statement that lists the documents' numbers (ending in its WHERE, so the
    // conditions follow), the order it lists them in, and its conditions.
    QString rangeSql{};
    QString rangeOrder{};
    std::vector<RangeChoice> conditions{};
    // Every bound takes part, empty or not (the transfer slip); otherwise an empty edit adds none.
    bool everyBound = false;
    SheetMaker makeSheet{};
};

// The numbers of the documents condition selects with the two typed values, in number order.
QStringList RangeNumbers(TDatabase& db, const PrintMember& member, int condition,
                         const QString& first, const QString& second);

// The assembly orders chosen by number, as the order sheet and the usage detail choose them;
// the caller adds the conditions and the sheet.
PrintMember AssemblyOrderRange(const QString& formName, const QString& reportCode);

// The assembly and dismantling members and the assembly usage detail.
PrintMember AssemblyOrderMember();     // QPC2FORM
PrintMember MaterialIssueMember();     // QPC3FORM
PrintMember DismantlingOrderMember();  // QPC7FORM
PrintMember DismantlingIssueMember();  // QPC8FORM
PrintMember AssemblyUsageMember();     // QPC6FORM
// The lend slip (QPG9FORM) and the transfer slip (MovePrint).
PrintMember LendSlipMember();
PrintMember TransferSlipMember();
