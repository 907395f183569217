// The receivables of one salesperson with cost and gross profit, and the maturing cheques (money
// lines of settlements and of the deposits and advances no settlement holds yet).
#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "accounts/receivablereport.h"

class TDatabase;

struct SalesReceivableInput {
    QVariant salesId;
    QString dateFrom;  // blank: no bound
    QString dateTo;
    bool showSettled = false;  // "顯示己沖畢帳款"
};
// One row per slip ("銷") and return ("退", negated, its amount the lines without tax or header
// discount) with CUSFACNO, CORP, OUTIO, OUTNO, OUTDATE, TMONEY, OKMONEY, GMONEY, OUTCOST,
// SUMVALUE; by customer and date. Slips are taken whether finished or not.
ReportRows SalesReceivableRows(TDatabase& db, const SalesReceivableInput& in);
std::unique_ptr<AccountSheet> BuildSalesReceivableSheet(const ReportRows& rows,
                                                        const QString& salesName,
                                                        const QString& from, const QString& to,
                                                        bool hideCost);

struct ChequeQuery {
    enum class Kind { Cheque, Cash, Other };
    bool receivable = true;
    bool byDueDate = true;  // "到期日" first, otherwise "收票日"
    Kind kind = Kind::Cheque;
    QString docFrom, docTo, dueFrom, dueTo;
    QString partyNo, partyName;  // match from the start
};
// DATE1, CHECKDATE, CHECKNO, BANK, MONEYA, CORP; identical rows are all kept.
ReportRows QueryCheques(TDatabase& db, const ChequeQuery& q);
QString ChequeKindText(ChequeQuery::Kind kind);  // "支票", "現金", "其他"
std::unique_ptr<AccountSheet> BuildChequeSheet(TDatabase& db, const ChequeQuery& q,
                                               const ReportRows& rows);
