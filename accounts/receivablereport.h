// The receivable and payable queries and their reports: the documents of each collection or
// payment term with their open amounts and totals, the detail report (documents with their priced
// lines, per party the opening unpaid balance), its brief layout, the receivable ledger and the
// payable detail with its blank settlement voucher.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

#include "core/rounding.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "reports/conditions.h"
#include "reports/reportrows.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"

class TDatabase;

// The five tabs of the queries, by the term letter: C, A, M, any other letter, L.
enum class TermTab { Cash, Days, Monthly, Other, LocalLC };
inline constexpr TermTab kTermTabs[] = {TermTab::Cash, TermTab::Days, TermTab::Monthly,
                                        TermTab::Other, TermTab::LocalLC};

struct MoneyQueryConditions {
    bool receivable = true;
    QVariant cusfacId;  // null: every party
    QVariant salesId;   // null: every salesperson (receivable slips only)
    QString dateFrom;   // as typed; blank is no bound
    QString dateTo;
    bool showSettled = false;  // "是": documents with TMONEY = OKMONEY too
};

// One tab's documents, slips and returns together (returns negated). Receivable rows carry
// OUTDATE, OUTNO, GETWAY, GETDAY ... newest first; payable rows INDATE, INNO, PAYWAY, PAYDAY ...
// oldest first. Computed: TAXMONEY, GMONEY (PMONEY), MUSTGET (MUSTPAY).
ReportRows QueryTermTab(TDatabase& db, const MoneyQueryConditions& c, TermTab tab,
                        const RoundingSettings& rounding, const QDate& today);

struct TermTotals {
    double moneyA = 0, taxMoney = 0, gross = 0, discount = 0, okMoney = 0, open = 0, tMoney = 0;
    TermTotals& operator+=(const TermTotals& o);
};
// A tab's sums; on the receivable cash and monthly tabs each row's amount and tax are rounded
// half up to whole units before they are added.
TermTotals SumTermTab(const ReportRows& rows, TermTab tab, bool receivable);

struct DetailReportInput {
    bool receivable = true;
    QVariant cusfacId;
    QString dateFrom;
    QString dateTo;
    bool showSettled = false;
};

// A laid-out sheet with the rows it prints.
struct AccountSheet {
    Report report;
    ReportRows rows;
    ReportRows lines;
    std::unique_ptr<MemoryDataSource> source;
    std::unique_ptr<MemoryDataSource> lineSource;
    double openingTotal = 0;  // run totals, as the summary prints them
    double unpaidTotal = 0;
    void bind();  // makes the sources from the rows and gives them to the report
};
// A sheet over rows, bound, with its caption and paper.
std::unique_ptr<AccountSheet> NewAccountSheet(const ReportRows& rows, const QString& caption,
                                              const PageSetup& page);

// The statements of the detail reports with their values, in the order they run: documents,
// the lines of the returns, the lines of the documents, the openings (only with a start date).
std::vector<ReportStatement> DetailReportStatements(const DetailReportInput& in);

// The documents of the detail reports by party number and document number (DOCKEY links the
// lines), each carrying its party's OPENING, UNPAID (the party's open sum) and PARTYTOTAL; the
// lines with AMOUNT. Returns negated.
void ReadDetailReport(TDatabase& db, const DetailReportInput& in, AccountSheet& sheet);

enum class DetailLayout { Full, Brief };
std::unique_ptr<AccountSheet> BuildReceivableDetail(TDatabase& db, const DetailReportInput& in,
                                                    DetailLayout layout);
std::unique_ptr<AccountSheet> BuildReceivableLedger(TDatabase& db, const DetailReportInput& in);
std::unique_ptr<AccountSheet> BuildPayableDetail(TDatabase& db, const DetailReportInput& in);
