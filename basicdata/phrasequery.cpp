// Phrase list and batch delete over one set of conditions.
#include "basicdata/phrasequery.h"

#include "basicdata/goodssearch.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/query.h"

PhraseQuery PhraseQuery::For(TDataSet& phrases, const QString& tableName) {
    PhraseQuery p;
    p.table = tableName;
    const QStringList names = phrases.FieldNames();
    // With exactly two fields, they are text then date; with any other count, the first field is
    // skipped. For example, fields ID, TEXT, DATE give first = 1, text TEXT and date DATE. A
    // single field leaves both names empty.
    const int first = names.size() == 2 ? 0 : 1;
    if (names.size() > first + 1) {
        p.textField = names.at(first);
        p.dateField = names.at(first + 1);
    }
    return p;
}

void PhraseQuery::conditions(TQuery& query) const {
    // Table and field names come from the dataset, never from what the user typed.
    query.SQL().Add(QStringLiteral("WHERE %1 LIKE :FIELD1 ESCAPE '\\'").arg(textField));
    if (!lastDate.isEmpty()) query.SQL().Add(QStringLiteral("AND %1<=:FIELD2").arg(dateField));
    // The prefix goes through LikeLiteral to suit the ESCAPE clause, and a trailing % is added. So
    // "ab" matches every text that starts with "ab".
    query.ParamByName(QStringLiteral("FIELD1"))->SetAsString(LikeLiteral(prefix) + u'%');
    if (!lastDate.isEmpty()) query.ParamByName(QStringLiteral("FIELD2"))->SetAsString(lastDate);
}

void PhraseQuery::List(TQuery& query) const {
    // Closing first lets the statement be replaced. List and BatchDelete differ only in their
    // first line, so both share one WHERE clause.
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("SELECT * FROM ") + table);
    conditions(query);
}

void PhraseQuery::BatchDelete(TQuery& query) const {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(QStringLiteral("DELETE FROM ") + table);
    conditions(query);
}
