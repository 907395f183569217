// A document's work copy follows the structure of its lines table: a field added through the
// layer (as the structure update adds one) is in the next document's work copy, and the lines
// typed into it are stored with it, on either engine.
#include <gtest/gtest.h>

#include "documents/docsession.h"
#include "platform/db/table.h"
#include "startfixture.h"

namespace {

using WorkCopy = StartFixture;

TEST_F(WorkCopy, FollowsAFieldAddedToItsLinesTable) {
    TDocSession session(*db_, QStringLiteral("OUTDATAS"), QStringLiteral("OUTNO"));
    auto store = [&](const QString& no, const QString& columns, const QString& values) {
        ASSERT_TRUE(session.Begin(QString()));
        exec(QStringLiteral("INSERT INTO temp.%1 (OUTNO, GOODSNO, %2) VALUES ('%3', 'G1', %4)")
                 .arg(session.LinesTable(), columns, no, values));
        db_->StartTransaction();
        session.WriteLines(no);
        db_->Commit();
        session.End();
    };
    store(QStringLiteral("W1"), QStringLiteral("QTY"), QStringLiteral("2"));
    {
        TTable lines;
        lines.SetDatabaseName(QStringLiteral("TESTDB"));
        lines.SetTableName(QStringLiteral("OUTDATAS"));
        lines.AddField(FieldDef(QStringLiteral("TESTNOTE"), ftString, 10));
    }
    store(QStringLiteral("W2"), QStringLiteral("QTY, TESTNOTE"), QStringLiteral("3, '備註'"));
    EXPECT_EQ(rows("SELECT OUTNO, QTY, TESTNOTE FROM OUTDATAS WHERE OUTNO IN ('W1', 'W2') ORDER "
                   "BY OUTNO"),
              "W1|2||\nW2|3|備註|\n");
}

}  // namespace
