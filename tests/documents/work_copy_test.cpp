// A document's work copy follows the structure of its lines table: a field added through the
// layer (as the structure update adds one) is in the next document's work copy, and the lines
// typed into it are stored with it, and a stored document opened after an upgrade added a field
// keeps every field of its lines where it was, on either engine.
#include <gtest/gtest.h>

#include "documents/docsession.h"
#include "platform/db/dataset/table.h"
#include "platform/db/schema/schemaregistry.h"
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

// The server adds a field after the table's hidden row id, where a table made from the
// declaration has it last: a copy by position moved the row id into the new field.
TEST_F(WorkCopy, KeepsEveryFieldOfAStoredDocumentAfterAnUpgradeAddedALineField) {
    TDocSession session(*db_, QStringLiteral("OUTDATAS"), QStringLiteral("OUTNO"));
    const auto save = [&](const QString& no) {
        db_->StartTransaction();
        session.WriteLines(no);
        db_->Commit();
        session.End();
    };
    ASSERT_TRUE(session.Begin(QString()));
    exec(QStringLiteral("INSERT INTO temp.%1 (OUTNO, GOODSNO, GOODSNAME, QTY, PRICE, NOTE) VALUES "
                        "('W1', 'G1', '綠茶', 2, 10, '一'), ('W1', 'G2', '紅茶', 3, 20.5, '二')")
             .arg(session.LinesTable()));
    save(QStringLiteral("W1"));

    TableDef lines = *SchemaRegistry::Find(QStringLiteral("OUTDATAS"));
    lines.fields.push_back(FieldDef(QStringLiteral("TESTNOTE"), ftString, 10));
    lines.fields.push_back(FieldDef(QStringLiteral("TESTQTY"), ftFloat));
    SchemaRegistry::Register(lines);
    SchemaRegistry::Upgrade(*db_);
    exec("UPDATE OUTDATAS SET TESTNOTE = '甲', TESTQTY = 7 WHERE GOODSNO = 'G1'");
    const QString all = QStringLiteral("SELECT * FROM OUTDATAS WHERE OUTNO = 'W1' ORDER BY SQNO");
    const QString before = rows(all);

    const auto workCopyId = [&] {
        return onServer() ? scalar("SELECT CAST(to_regclass('pg_temp.work_outdatas') AS BIGINT)")
                          : QVariant();
    };
    ASSERT_TRUE(session.Begin(QStringLiteral("W1")));
    const QVariant made = workCopyId();
    exec(QStringLiteral("UPDATE temp.%1 SET QTY = 5 WHERE GOODSNO = 'G2'")
             .arg(session.LinesTable()));
    save(QStringLiteral("W1"));
    EXPECT_EQ(scalar("SELECT QTY FROM OUTDATAS WHERE OUTNO = 'W1' AND GOODSNO = 'G2'").toInt(), 5);
    exec("UPDATE OUTDATAS SET QTY = 3 WHERE OUTNO = 'W1' AND GOODSNO = 'G2'");
    EXPECT_EQ(rows(all), before);

    // The work copy has the stored table's shape: the next document empties it, not remakes it.
    ASSERT_TRUE(session.Begin(QStringLiteral("W1")));
    EXPECT_EQ(workCopyId(), made);
    session.End();
}

}  // namespace
