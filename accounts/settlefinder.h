// The search of the settlement voucher finders as data: the 25 fields a voucher can be looked
// for by, the detail table each one joins, and the statement a search runs. Typed values reach
// the statement bound, never pasted.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/boundstatement.h"

struct TFinderField {
    enum Entry { Text, DateRange, AmountRange, MoneyKind };
    QString item;  // "【沖帳單主檔】沖帳單號"
    Entry entry = Text;
    QString alias;        // "G", "GG", ...
    QString column;       // "GETMONEYNO"
    bool prefix = false;  // text matched from the start of the field (else anywhere)
};

struct TFinderKind {
    bool receivable = true;
    QString caption;  // "應收帳款查詢畫面"
    QString header, noField, dateField;
    QString emptyQuestion;  // asked before a search by an empty text
    QString kindTable;      // the money kinds of the drop-down
    std::vector<TFinderField> fields;
    // The detail join of each alias: "GG" -> "INNER JOIN GMONEYG GG ON G.GETMONEYNO=GG.GETMONEYNO".
    std::vector<std::pair<QString, QString>> joins;
    QStringList orders;  // the order choices

    static const TFinderKind& Receivable();
    static const TFinderKind& Payable();
};

struct TFinderSearch {
    QString sql;
    BoundParams params;
};

// The statement of a search by field `field` with the typed values (from, to) or the money kind
// code, in the order chosen by `order` (an index into kind.orders).
TFinderSearch BuildFinderSearch(const TFinderKind& kind, int field, const QString& from,
                                const QString& to, const QString& moneyKind, int order);
