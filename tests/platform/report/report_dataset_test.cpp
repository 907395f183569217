// Reports over the database layer's tables: rows in the table's current order, document lines
// through the table's master link, pages drawn again out of order.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/report/textexporter.h"
#include "qstringprinter.h"

namespace {

// Builds a fresh database in a temporary folder with a document header table and a document line
// table before each test.
class ReportDataSetTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        const QString data = tmp.path() + "/data";
        QDir().mkpath(tmp.path() + "/work");
        // The alias file and the ZELVAR alias must exist before the tables are created, since
        // create and exec reach the database only through that alias.
        AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
        AliasConfig::Add("ZELVAR", data);
        TDatabase::SetWorkFolder(tmp.path() + "/work");
        TDatabase::CreateDatabase(data);
        // INDATA has its primary index on INNO and a second index, BYCORP, on CORP that the test
        // opens the headers by.
        create("INDATA", {{"INNO", ftString, 10}, {"CORP", ftString, 30}},
               {IndexDef("", "INNO", ixPrimary), IndexDef("BYCORP", "CORP")});
        // The primary index on INNO;SUBNO keeps each document's lines in SUBNO order, so A's lines
        // inserted as b, a, c are read as a, b, c.
        create("INDATAS",
               {{"INNO", ftString, 10},
                {"SUBNO", ftString, 1},
                {"GOODSNAME", ftString, 30},
                {"QTY", ftFloat}},
               {IndexDef("", "INNO;SUBNO", ixPrimary)});
        // Documents in number order A, B, C; by vendor name the order is C, A, B.
        exec("INSERT INTO INDATA (INNO, CORP) VALUES ('A', 'Y Co')");
        exec("INSERT INTO INDATA (INNO, CORP) VALUES ('B', 'Z Co')");
        exec("INSERT INTO INDATA (INNO, CORP) VALUES ('C', 'X Co')");
        // Each entry is document, line number and quantity; the goods name is the quantity behind
        // a prefix, so A's quantities 2, 1 and 3 total 6.
        const char* lines[][3] = {
            {"A", "b", "2"}, {"A", "a", "1"}, {"A", "c", "3"}, {"C", "a", "7"}, {"B", "a", "5"}};
        for (const auto& line : lines) {
            // %3 is filled twice from the same argument, giving both the goods name suffix and
            // QTY.
            exec(QString("INSERT INTO INDATAS (INNO, SUBNO, GOODSNAME, QTY) VALUES ('%1', '%2', "
                         "'貨%3', %3)")
                     .arg(line[0], line[1], line[2]));
        }
    }

    // Releases the open databases so later tests start from their own folders.
    void TearDown() override { TDatabase::ReleaseAll(); }

    static void create(const QString& name, std::vector<FieldDef> fields,
                       std::vector<IndexDef> indexes) {
        TTable table;
        table.SetDatabaseName("ZELVAR");
        table.SetTableName(name);
        table.FieldDefs() = std::move(fields);
        table.IndexDefs() = std::move(indexes);
        table.CreateTable();
    }

    static void exec(const QString& sql) {
        TQuery query;
        query.SetDatabaseName("ZELVAR");
        query.SQL().Add(sql);
        query.ExecSQL();
    }
};

}  // namespace

TEST_F(ReportDataSetTest, DocumentsInTheTablesOrderWithTheirLines) {
    TTable headers;
    headers.SetDatabaseName("ZELVAR");
    headers.SetTableName("INDATA");
    // Opening through BYCORP makes the headers run C, A, B by vendor name instead of A, B, C by
    // number.
    headers.SetIndexName("BYCORP");
    headers.Open();
    TDataSource headerSource(&headers);
    TTable lines;
    lines.SetDatabaseName("ZELVAR");
    lines.SetTableName("INDATAS");
    // With the master link on INNO, the lines table shows only the lines of the header row
    // currently selected.
    lines.SetMasterSource(&headerSource);
    lines.SetMasterFields("INNO");
    lines.Open();

    DataSetReportSource master(headers);
    DataSetReportSource detail(lines);
    Report report;
    // A 100 by 60 mm page with no margins: document header 10 mm, two lines of 5 and the sum
    // footer of 5 fit easily, so the line limit below, not the height, decides the paging.
    report.page = PageSetup::custom(100, 60).withMargins(0, 0, 0, 0);
    report.setSource(&master);
    // At most two sub-detail rows a page: A's three lines split into pages of two and one, giving
    // four pages C, A, A, B.
    report.setSubDetailSource(&detail, 2);
    ReportGroup& document = report.addGroup("INNO");
    // Restarting page numbers and repeating the header makes A's two pages read 1/2 and 2/2 while
    // C and B each read 1/1.
    document.restartPageNumbers = true;
    document.repeatHeader = true;
    document.header.height = 10;
    document.header.addField(0, 0, 20, 5, "INNO");
    document.header.addField(20, 0, 30, 5, "CORP");
    document.header.addSystemValue(60, 0, 30, 5, ReportItem::System::GroupPageOfCount);
    report.subDetail().height = 5;
    report.subDetail().addField(0, 0, 10, 5, "SUBNO");
    report.subDetail().addField(10, 0, 20, 5, "GOODSNAME");
    report.subDetailFooter().height = 5;
    // The footer sum is of QTY over the current document's lines and follows only its last line: 7
    // for C, 1+2+3 = 6 for A, 5 for B.
    report.subDetailFooter().addSum(0, 0, 30, 5, report.subDetail(), "QTY").text = "合計：";

    ReportDocument sheet(report);
    sheet.prepare();
    // Four pages: one for C, two for A, one for B.
    ASSERT_EQ(sheet.pageCount(), 4);
    const QString expected =
        "C          X Co                  1/1\n"
        "a     貨7\n"
        "          合計：7\n"
        "A          Y Co                  1/2\n"
        "a     貨1\n"
        "b     貨2\n"
        "A          Y Co                  2/2\n"
        "c     貨3\n"
        "          合計：6\n"
        "B          Z Co                  1/1\n"
        "a     貨5\n"
        "          合計：5\n";
    EXPECT_EQ(TextExporter::toText(sheet), expected);

    // A page drawn alone finds its rows again: the second page of document A.
    struct PageText : ReportSink {
        QStringList texts;
        // Records every item's text of every band placed, in order, whatever the layer.
        void placeBand(const ReportBand& band, double, const ReportContext& c, Layer) override {
            for (const auto& item : band.items()) texts << c.textOf(*item, band);
        }
    };
    // Pages are drawn out of order so each must rebuild its own rows rather than follow from the
    // page drawn before.
    for (int page : {2, 0, 3}) {
        // Leaving the header table on its last row checks that renderPage repositions the tables
        // itself.
        headers.Last();  // as a grid over the table might leave it
        PageText text;
        sheet.renderPage(page, text);
        const QString first = text.texts.join(' ');
        // The first text on each page is the document number of that page: C, A, A, B by page
        // index.
        EXPECT_TRUE(first.startsWith(QStringList({"C", "A", "A", "B"})[page]))
            << first.toStdString();
        if (page == 2) {
            // Page index 2 is A's second page: its repeated header with 2/2, line c, and the total
            // of all three of A's lines.
            EXPECT_EQ(first, "A Y Co 2/2 c 貨3 合計：6");
        }
    }
}
