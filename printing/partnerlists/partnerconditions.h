// The conditions of the conditional customer and vendor list: the value lists the user chooses
// from, how a chosen list entry becomes a value, and the statement the chosen values and flags
// make. Every value is bound, so an area such as "O'Hare" is only a value.
//
// Composite values form one chain joined by the chosen operator: under OR a row matching any
// chosen value is listed, under AND only rows matching every one (two areas at once: none). The
// flags always narrow what the chain found.
#pragma once

#include <QString>
#include <QStringList>

#include "reports/reportrows.h"

class TDatabase;

enum class PartnerMode { None, Number, Composite };

struct PartnerConditions {
    PartnerMode mode = PartnerMode::None;
    QString rangeFrom, rangeTo;  // number mode: a range when both are set
    QStringList numbers;         // number mode: picked numbers otherwise
    QStringList areas, salespeople, trades, ways, grades;
    bool useAnd = false;  // "條件使用（且）"
    bool bad = false, stopped = false, overLimit = false;
};

// The whole statement: every partner whose salesperson is in SALES, with the salesperson's
// name as SALENAME, by number. Without a condition, flags included, it has no WHERE.
ReportStatement PartnerListStatement(const PartnerConditions& c);
// The statement with no condition at all.
ReportStatement AllPartnersStatement();

// The value lists of the condition pages, sorted as shown.
QStringList PartnerNumberEntries(TDatabase& db);  // "C001    大華公司___", customers only
QStringList AreaEntries(TDatabase& db);
QStringList SalespersonEntries(TDatabase& db);
QStringList TradeEntries(TDatabase& db);
QStringList WayEntries(TDatabase& db);    // "C   -> 現金"
QStringList GradeEntries(TDatabase& db);  // "A+   -> 協力  優"

// What a chosen entry stands for.
QString NumberOfEntry(const QString& entry);  // the number before the four blanks
QString WayOfEntry(const QString& entry);     // its first character
QString GradeOfEntry(const QString& entry);   // its first three characters, trimmed
