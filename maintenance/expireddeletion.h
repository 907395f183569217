// The deletion of expired documents: the order in which the form offers the document kinds of
// the registry (documents/documentkinds.h, which gives their tables and dates), and the run that
// deletes one kind's documents dated up to a cut-off after folding their stock movements into the
// opening quantities.
//
// Invariant: for every STOCK row, STARTQTY plus the movements the stock recalculation counts is
// the same before and after a kind is deleted; the fold and the deletes of one kind are one
// transaction, so a failure can never leave documents that are counted twice (once in the
// opening, once as documents) or not at all.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "documents/documentkinds.h"

class TDatabase;

// The document kinds in the form's list order; item 0 of the list ("所有單據") is every kind, so
// kind n is [n - 1]. Every kind of the registry is in the list once.
const std::vector<DocumentKind>& ExpiredKinds();

// The order of an all-kinds run, as 1-based kind numbers: list order, except that the
// dismantling issues go before the dismantling orders they name.
std::vector<int> AllKindsOrder();

// The cut-off of a month text "yyy/mm" (the last day the deletion takes, "yyy/mm/31"); empty
// when the year or the month is not a number or the month is above 12.
QString ExpiryCutoff(const QString& monthText);

// Whether a cut-off ends before the month of today: the running month holds the open shift, its
// counter cash and documents still being settled.
bool ExpiryCutoffIsPast(const QString& cutoff, const QDate& today);

// Over this many lines of receivings or sales slips the run warns that it takes long.
constexpr int kLinesBeforeWarning = 500;
bool ExpiryRunIsLarge(TDatabase& db);

// Folds and deletes the documents of one kind (1-based) dated up to cutoff, in one transaction
// of its own; a failure rolls that kind back and is raised. Tables the database lacks are
// skipped.
void DeleteExpiredKind(TDatabase& db, int kind, const QString& cutoff);

// Kind 0 runs every kind in AllKindsOrder, each in its own transaction; progress is told the
// kind in work. A failure stops the run: the kinds before it stay deleted.
void DeleteExpiredDocuments(TDatabase& db, int kind, const QString& cutoff,
                            const std::function<void(int kind)>& progress = {});
