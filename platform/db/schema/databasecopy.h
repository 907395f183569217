// Copying a whole database into another, empty one (a shop moving its company database from one
// computer's folder to a database server), and the checks that prove the copy: per table, its
// rows, the sum of each number field and a digest of each text field, read the same way on both
// engines.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDatabase;

struct TTableCheck {
    QString table;
    qint64 rows = 0;
    QStringList fields;        // the number fields summed
    std::vector<double> sums;  // by field
    QStringList texts;         // the text fields digested
    // By text field: a sum over the rows of a hash of each value's bytes, so that the order rows
    // come in does not matter while a changed encoding, a trailing blank or a cut does.
    std::vector<quint64> digests;
    bool operator==(const TTableCheck& o) const;
};

// Every table of from (structure, indexes, rows and row ids; autonomous tables stay autonomous)
// made in to, in one transaction of to: all or nothing. On a server the tables are analysed in it
// too, so that its planner knows them from the first statement. Refuses (EDatabaseError) when to
// holds a table already. progress is told the tables done of all.
void CopyDatabase(TDatabase& from, TDatabase& to,
                  const std::function<void(int done, int total)>& progress = {});

// The checks of every table of db, by table name.
std::vector<TTableCheck> DatabaseChecks(TDatabase& db);

// The tables whose checks differ between two lists (a table missing from one differs).
QStringList DifferingTables(const std::vector<TTableCheck>& a, const std::vector<TTableCheck>& b);
