// Lists ordered by a name read in Big5 order, as the shop's people know them: the customers by
// company name in a grid, in a statement's order and range, on a report sheet and in its text
// export; and a database of the program that sorted by code point is brought to that order.
#include <gtest/gtest.h>

#include "platform/db/dataset/table.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "startfixture.h"

namespace {

// In Big5 order; by code point 南 (U+5357) would come before 台 (U+53F0) and ｘ last.
const QStringList kInBig5Order = {"123 五金", "ABC商行", "abc",    "ｘ",
                                  "台中市",   "台北市",  "南投縣", "高雄市"};

class TextOrder : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        // Entered in another order than either sort gives.
        int id = 0;
        for (const int i : {6, 2, 7, 4, 0, 5, 3, 1})
            exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP) VALUES (:I, :N, :C)",
                 {{"I", ++id}, {"N", QStringLiteral("C%1").arg(id)}, {"C", kInBig5Order[i]}});
    }
    QStringList names(const QString& sql, const BoundParams& params = {}) {
        QStringList out;
        for (auto q = OpenBound(*db_, sql, params); !q->Eof(); q->Next())
            out << q->Fields()[0]->AsString();
        return out;
    }
};

TEST_F(TextOrder, CustomersSortAndRangeByTheirBig5Bytes) {
    // The grid: a table browsed in name order.
    TTable grid;
    grid.SetDatabaseName(db_->DatabaseName());
    grid.SetTableName("CUSFAC");
    grid.SetIndexFieldNames("CORP");
    grid.Open();
    QStringList shown;
    for (grid.First(); !grid.Eof(); grid.Next()) shown << grid.FieldByName("CORP")->AsString();
    EXPECT_EQ(shown, kInBig5Order);

    // A statement's order and a range from … to … of names.
    EXPECT_EQ(names("SELECT CORP FROM CUSFAC ORDER BY CORP"), kInBig5Order);
    EXPECT_EQ(names("SELECT CORP FROM CUSFAC WHERE CORP BETWEEN :A AND :B ORDER BY CORP DESC",
                    {{"A", QStringLiteral("台中市")}, {"B", QStringLiteral("南投縣")}}),
              (QStringList{"南投縣", "台北市", "台中市"}));
    EXPECT_EQ(names("SELECT CORP FROM CUSFAC WHERE CORP >= :A ORDER BY CORP",
                    {{"A", QStringLiteral("南")}}),
              (QStringList{"南投縣", "高雄市"}));
    EXPECT_EQ(names("SELECT MIN(CORP) || '/' || MAX(CORP) FROM CUSFAC"),
              QStringList{"123 五金/高雄市"});

    // A report sheet of the rows and its text export.
    TQuery q;
    q.SetDatabaseName(db_->DatabaseName());
    q.SQL().Add("SELECT CORP FROM CUSFAC ORDER BY CORP");
    q.Open();
    DataSetReportSource source(q);
    Report report;
    report.setSource(&source);
    report.detail().height = 6;
    report.detail().addField(0, 0, 80, 5, "CORP");
    ReportDocument document(report);
    QStringList exported = TextExporter::toText(document).split('\n', Qt::SkipEmptyParts);
    for (QString& line : exported) line = line.trimmed();
    exported.removeAll(QString());
    EXPECT_EQ(exported, kInBig5Order);
}

TEST_F(TextOrder, TheUpgradeBringsAnOlderDatabaseToTheBig5Order) {
    if (onServer()) GTEST_SKIP() << "an older program's database is a file";
    // The older program declared the columns without the order.
    runAsAnotherProgram({"PRAGMA writable_schema = ON",
                         "UPDATE sqlite_master SET sql = replace(sql, ' COLLATE BIG5', '')",
                         "PRAGMA writable_schema = OFF"});
    const QStringList before = names("SELECT CORP FROM CUSFAC ORDER BY CORP");
    ASSERT_NE(before, kInBig5Order);
    const QStringList changed = SchemaRegistry::Upgrade(*db_);
    EXPECT_TRUE(changed.contains("CUSFAC")) << changed.join(',').toStdString();
    EXPECT_TRUE(changed.contains("GOODS"));
    EXPECT_EQ(names("SELECT CORP FROM CUSFAC ORDER BY CORP"), kInBig5Order);
    EXPECT_EQ(count("CUSFAC"), kInBig5Order.size());
    // The number index still serves a number, and a second start has nothing to do.
    QStringList plan;
    zelvar::db::SetStatementHookForTesting(
        [&](const QString&, const QStringList& lines) { plan += lines; });
    names("SELECT CORP FROM CUSFAC WHERE CUSFACNO = 'C1'");
    zelvar::db::SetStatementHookForTesting({});
    EXPECT_TRUE(plan.join('|').contains("USING INDEX")) << plan.join('|').toStdString();
    EXPECT_EQ(SchemaRegistry::Upgrade(*db_), QStringList());
}

}  // namespace
