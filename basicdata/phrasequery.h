// PhraseQuery: the conditions of the phrase maintenance form ("片語" prefix and "上次使用日期") and
// the list and batch delete they make, so that the delete removes exactly the rows the list shows.
#pragma once

#include <QString>

class TDataSet;
class TQuery;

struct PhraseQuery {
    QString table;      // the phrase table's name
    QString textField;  // its text field
    QString dateField;  // its last-use date field
    QString prefix;     // the text begins with it (matched literally)
    QString lastDate;   // empty: no date condition; else rows used on or before it (text order)

    // Table and fields of a phrase dataset: of two fields the first is the text and the second
    // the date, otherwise the second and the third.
    static PhraseQuery For(TDataSet& phrases, const QString& tableName);

    // "SELECT * FROM ..." with the conditions, on query (not opened).
    void List(TQuery& query) const;
    // "DELETE FROM ..." with the same conditions, on query (not run).
    void BatchDelete(TQuery& query) const;

  private:
    void conditions(TQuery& query) const;
};
