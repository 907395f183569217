// The one registry of document kinds: for every kind its header and lines tables, its number
// and date fields, how finishing it moves the stock (the fold the recalculation adds and the
// expired-document deletion folds into the opening), the lines the cost recalculation reads, the
// movements the stock ledger lists and whether its finishing goes through postings.
//
// Several places walk the kinds: the deletion of expired documents, the stock recalculation and
// its movement list, the cost recalculation, the stock ledger and the typed suite of the document
// engine. Each reads this list, and a test checks that every kind here reaches each of them, so a
// kind added here cannot be forgotten by one of them (a deletion that left a kind's rows, a
// recalculation that did not count them). Kinds whose code lives above documents/ (the till's
// sale) are described here as data only: tables, fields and fold, no code of theirs.
//
// Kinds whose tables are not in the database are skipped by every reader.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A kind of line that moves the stock of a warehouse.
struct TQtySource {
    QString title;          // its text in the movement list
    int sign = 1;           // +1 adds to the warehouse, -1 takes from it
    bool roundSum = false;  // the sum is rounded to 4 decimals before it is added
    QStringList tables;     // every table it reads
    QString from;           // "FROM ... WHERE ..." with the join and the finished filter
    QString storeCol, goodsCol, qtyCol, noCol, dateCol;
    // The table whose rows carry the movement and its date: deleting those rows up to a date
    // takes the movement away (an assembly receipt goes with its own date, not its order's).
    QString docTable, docDateCol;
};

// A kind of line the cost recalculation reads, with its movement type ("1" receiving, "2" sales,
// ...): the types order the lines of one date, so their texts are part of the rule.
struct TCostSource {
    QString type;
    QStringList tables;
    // "SELECT <goods> AS GOODSID, <type> AS TYPE, <no> AS INNO, <date> AS INDATE, <line> AS
    // SUBNO, <qty> AS QTY, <price> AS PRICE FROM ... WHERE ..."
    QString select;
    QString goodsCol;
    // Rewrites the cost of the goods' lines of one document (:C, :NO, :G); empty for none.
    QString costUpdate;
};

// A movement the stock ledger lists. Its conditions are the ledger's own: assembly, dismantling
// and retail lines count whatever their state there.
struct MovementKind {
    QString title;       // the ledger's T2
    QStringList tables;  // every table read; a kind whose tables are missing is skipped
    // "FROM <header> H JOIN <lines> L ON ... WHERE <the kind's own condition>"
    QString from;
    QString store, goods, qty, no, date;  // column expressions over H and L
    bool in = true;                       // printed under 進項數量 (T6), else 銷項數量 (T7)
    int sign = 0;  // +1, -1, or 0 for a movement that leaves the balance alone
};

struct DocumentKind {
    QString item;       // its text in the lists of kinds
    QString header;     // the header table, whose rows carry the number and the date
    QStringList lines;  // lines tables that go with their headers
    QString number;     // the header's number, which the lines carry
    QString date;       // the date a cut-off is compared with
    // Finishing lists postings that the engine applies and restoring reverts exactly.
    bool postings = false;
    std::vector<TQtySource> stock;     // in the order the quantity recalculation adds them
    std::vector<TCostSource> costs;    // what the cost recalculation reads of it
    std::vector<MovementKind> ledger;  // in the order the ledger lists them
    // Further tables deleted by their own date with the kind (retail shifts and counter cash).
    std::vector<std::pair<QString, QString>> alsoDated;
    // Tables whose rows name the header by number and count in the recalculation through it: a
    // header still named by one of them stays, or the movement would vanish with its join.
    QStringList keptWhileNamedBy;
};

// Every kind, in the order the recalculation adds and the ledger lists their movements; kinds
// that move no stock follow.
const std::vector<DocumentKind>& DocumentKinds();

// The kind whose header table is `header` (compared without case), or null.
const DocumentKind* FindDocumentKind(const QString& header);
