// Conditions reach the statement only as bound values; rows, sheets with sums and their text,
// PDF and spreadsheet outputs; the layering that lets analyses use the report layer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/report/reportdocument.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reports/conditions.h"
#include "reports/csvtext.h"
#include "reports/reportrows.h"
#include "reports/reportsheet.h"
#include "reports/sheet.h"
#include "reports/sheetoutput.h"
#include "startfixture.h"

namespace {

// Seeds six goods with ids 101 to 106 whose numbers hold a quote, a percent sign and an
// underscore, so the condition cases can show that these characters are taken as plain values.
class ReportLayerTest : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        // Returns early when the base SetUp skipped the test, so none of the inserts below run.
        if (::testing::Test::IsSkipped()) return;
        // The id is incremented before use, so the goods get ids 101 to 106. Each STARTDATE day is
        // id − 100 padded to two digits: A1 gets 095/01/01, A2 095/01/02 and B'1 095/01/03.
        int id = 100;
        for (const char* no : {"A1", "A2", "B'1", "A%x", "A_y", "AZ"})
            exec(
                "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, STARTDATE) VALUES "
                "(:ID, :NO, :NAME, :D)",
                {{"ID", ++id},
                 {"NO", QString::fromUtf8(no)},
                 {"NAME", QStringLiteral("貨") + QString::number(id)},
                 {"D", QStringLiteral("095/01/%1").arg(id - 100, 2, 10, QLatin1Char('0'))}});
    }
    // Lists the goods numbers of the seeded rows that pass the conditions. The condition text is
    // appended straight after the fixed WHERE test, while its values travel separately in
    // c.params().
    QStringList numbers(const SqlConditions& c) {
        ReportRows rows = ReadRows(
            *db_, "SELECT GOODSNO FROM GOODS WHERE GOODSID > 100" + c.text() + " ORDER BY GOODSID",
            c.params());
        QStringList out;
        // The lower-case field name still finds the GOODSNO column, because rows find their fields
        // whatever their case.
        for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "goodsno");
        return out;
    }
};

// Each case adds one condition and checks the rows it selects. The case also checks that no typed
// value appears in the statement text, which shows the values reach the database only as bound
// parameters.
TEST_F(ReportLayerTest, ConditionsSelectByBoundValuesWhateverTheUserTyped) {
    struct Case {
        const char* name;
        std::function<void(SqlConditions&)> add;
        QStringList expected;
    };
    // Worked cases: from "B" with no upper end keeps only B'1, since every other number starts
    // with A. The period from "95/01/02" is padded to 095/01/02 and runs to 095/01/03, which
    // selects A2 (day 02) and B'1 (day 03). GOODSID from 105 selects ids 105 and 106.
    const std::vector<Case> cases = {
        {"text range",
         [](SqlConditions& c) { c.addRange("GOODSNO", "A1", "A2", "NO"); },
         {"A1", "A2"}},
        {"open upper end",
         [](SqlConditions& c) { c.addRange("GOODSNO", "B", QString(), "NO"); },
         {"B'1"}},
        {"a quote is a value",
         [](SqlConditions& c) { c.addRange("GOODSNO", "B'1", "B'1", "NO"); },
         {"B'1"}},
        {"% matches itself",
         [](SqlConditions& c) { c.addStartsWith("GOODSNO", "NO", "A%"); },
         {"A%x"}},
        {"_ matches itself",
         [](SqlConditions& c) { c.addStartsWith("GOODSNO", "NO", "A_"); },
         {"A_y"}},
        {"blank start is no bound",
         [](SqlConditions& c) { c.addStartsWith("GOODSNO", "NO", "  "); },
         {"A1", "A2", "B'1", "A%x", "A_y", "AZ"}},
        {"period, short year padded",
         [](SqlConditions& c) { c.addPeriod("STARTDATE", "95/01/02", "095/01/03"); },
         {"A2", "B'1"}},
        {"blank dates are no bounds",
         [](SqlConditions& c) { c.addPeriod("STARTDATE", kEmptyDateText, "   /  /  "); },
         {"A1", "A2", "B'1", "A%x", "A_y", "AZ"}},
        {"numbers compare as numbers",
         [](SqlConditions& c) { c.addRange("GOODSID", 105, QVariant(), "ID"); },
         {"A_y", "AZ"}},
    };
    for (const Case& c : cases) {
        SqlConditions conditions;
        c.add(conditions);
        EXPECT_EQ(numbers(conditions), c.expected) << c.name;
        // These fragments cover every value the cases type; "95/" catches the short-year date
        // before it is padded.
        for (const char* typed : {"A1", "B'", "A%", "A_", "95/"})
            EXPECT_FALSE(conditions.text().contains(QString::fromUtf8(typed))) << c.name;
    }
}

// A date counts as blank only when it is empty or made of mask characters alone. A single digit
// makes it filled, even when the rest of the mask is empty.
TEST(ReportConditions, BlankDateIsOnlyTheMasksBlanks) {
    for (const char* blank : {"", "   /  /  ", "   /  ", " / / ", "___/__/__"})
        EXPECT_TRUE(IsBlankDate(QString::fromUtf8(blank))) << blank;
    for (const char* filled : {"095/01/01", " 95/01/01", "095/  /  ", "095/01"})
        EXPECT_FALSE(IsBlankDate(QString::fromUtf8(filled))) << filled;
    // DateBound pads a space-led short year to three digits and gives a null string for a blank
    // mask, which the conditions treat as no bound.
    EXPECT_EQ(DateBound(" 95/01/15"), "095/01/15");
    EXPECT_EQ(DateBound("   /  /  "), QString());
}

// The QTY sum is 2.5 + 0 + (−1) = 1.5, because a null value adds nothing. Summing a field that
// does not exist gives 0.
TEST(ReportRowsTest, SumsSetsAndFindsFieldsWhateverTheirCase) {
    ReportRows rows;
    rows.fields = {"NO", "QTY"};
    rows.rows = {{"A", 2.5}, {"B", QVariant()}, {"C", -1}};
    EXPECT_DOUBLE_EQ(rows.sum("qty"), 1.5);
    EXPECT_EQ(rows.sum("MISSING"), 0);
    // Setting an unknown field adds it as a third column. Rows that were never set read null
    // there.
    rows.set(1, "COST", 4);
    EXPECT_EQ(rows.fields.size(), 3);
    EXPECT_TRUE(rows.value(0, "cost").isNull());
    EXPECT_EQ(rows.number(1, "Cost"), 4);
    // append returns the new row's index, here 3, and its cells start null. Reading row 9, past
    // the end, also gives null instead of failing.
    const int added = rows.append();
    EXPECT_EQ(added, 3);
    EXPECT_TRUE(rows.value(added, "NO").isNull());
    EXPECT_TRUE(rows.value(9, "NO").isNull());
}

// A sheet over rows: the titles, one line per row and the sums under the number columns.
std::unique_ptr<ReportSheet> goodsSheet(TDatabase& db) {
    auto s = std::make_unique<ReportSheet>();
    // AMOUNT is ten times the id, so its sum is 10 × (101 + … + 106) = 6210. The #,##0 format
    // prints this as 6,210 in the summary.
    s->rows = ReadRows(db,
                       "SELECT GOODSNO, GOODSID * 10 AS AMOUNT FROM GOODS "
                       "WHERE GOODSID > 100 ORDER BY GOODSID");
    s->report.caption = QStringLiteral("產品清單");
    s->report.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    const std::vector<SheetColumn> columns = {{"產品編號", "GOODSNO", 40, {}},
                                              {"金額", "AMOUNT", 30, "#,##0"}};
    // The heading is laid out across the printable width the page gives after its 10 mm margins.
    const double width = s->report.page.contentWidth();
    // The height AddListHeading returns becomes the page header's height, so the header grows to
    // fit the heading.
    s->report.pageHeader().height =
        AddListHeading(s->report.pageHeader(), width, QStringLiteral("公司【產品清單】"), "B9");
    s->report.columnHeader().height = 10;
    s->report.detail().height = 5;
    AddSheetColumns(s->report.columnHeader(), 0, s->report.detail(), 0, columns);
    AddEqualsRule(s->report.columnHeader(), 5, 70);
    s->report.summary().height = 6;
    AddSheetSums(s->report.summary(), 0, s->report.detail(), columns, QStringLiteral("總計："));
    s->bind();
    return s;
}

// Checks the text export first: it is decoded from Big5 and must hold the heading, the code passed
// as B9, a row value and the 6,210 grand sum.
TEST_F(ReportLayerTest, SheetPrintsItsRowsAndSumsToTextPdfAndSpreadsheet) {
    auto s = goodsSheet(*db_);
    const QString text = dir_.path() + "/out.XLS";
    ASSERT_TRUE(ExportSheetText(s->report, text));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = big5::decode(f.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("公司【產品清單】")));
    EXPECT_TRUE(written.contains(QStringLiteral("檔案名稱：B9")));
    EXPECT_TRUE(written.contains(QStringLiteral("B'1")));
    EXPECT_TRUE(written.contains(QStringLiteral("總計：")));
    EXPECT_TRUE(written.contains(QStringLiteral("6,210"))) << written.toStdString();

    // The same sheet is then prepared as a document and written to PDF and XLSX, and the
    // spreadsheet must not be empty.
    ReportDocument doc(s->report);
    doc.prepare();
    QString error;
    EXPECT_TRUE(SheetOutput::ExportPdf(doc, dir_.path() + "/out.pdf", &error))
        << error.toStdString();
    EXPECT_TRUE(SheetOutput::ExportXlsx(doc, dir_.path() + "/out.xlsx", &error))
        << error.toStdString();
    EXPECT_GT(QFile(dir_.path() + "/out.xlsx").size(), 0);

    // The saved text tells what Big5 could not hold, as every Big5 export does.
    {
        RecordingPrompts prompts;
        // Restore saves the current prompts at construction and puts them back when the block
        // ends. This holds even when an ASSERT leaves early, so no later code sees a pointer to
        // the local RecordingPrompts.
        struct Restore {
            UserPrompts* saved = ProgramContext().prompts;
            ~Restore() { ProgramContext().prompts = saved; }
        } restore;
        ProgramContext().prompts = &prompts;
        ASSERT_TRUE(ExportSheetText(s->report, text));
        // Every character so far has a Big5 form, so the export prompts nothing.
        EXPECT_TRUE(prompts.texts.isEmpty());
        // This label adds one character with no Big5 form, so the next export reports a count of
        // 1.
        s->report.pageHeader().addLabel(0, 0, 40, 5, QString::fromUtf8("㐀"));
        ASSERT_TRUE(ExportSheetText(s->report, text));
        EXPECT_EQ(prompts.texts,
                  QStringList({QStringLiteral("有1個字無法以Big5碼存檔，檔案中以「?」代替!")}));
    }

    // A file that cannot be written is told, not taken for done.
    ScriptedMessageBoxes boxes;
    // The hook supplies the save name. A path in a folder that does not exist makes the write
    // fail, and the failure is told. An empty name returns false without a message, so the box
    // count stays at 1.
    SheetOutput::SaveNameHook = [&] { return dir_.path() + "/missing/folder/x.txt"; };
    EXPECT_FALSE(SaveSheetText(s->report, nullptr));
    SheetOutput::SaveNameHook = [] { return QString(); };
    EXPECT_FALSE(SaveSheetText(s->report, nullptr));
    // Cleared so that later code uses the normal save name again.
    SheetOutput::SaveNameHook = nullptr;
    EXPECT_EQ(boxes.Count(), 1);
}

// CsvCleanBlank turns the comma in "甲,乙" into a space and drops the CR LF pair in "x\r\ny". The
// titles are written as given, and a path in a missing folder makes WriteCsvText return false.
TEST_F(ReportLayerTest, CsvTextCleansValuesButNotTitles) {
    const QString file = dir_.path() + "/list.txt";
    ASSERT_TRUE(
        WriteCsvText(file, {"編號", "名稱"}, {{"A1", "甲,乙"}, {"A2", "x\r\ny"}}, CsvCleanBlank));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(big5::decode(f.readAll()), QStringLiteral("編號,名稱\r\nA1,甲 乙\r\nA2,xy\r\n"));
    EXPECT_FALSE(WriteCsvText(dir_.path() + "/no/such/dir.txt", {"a"}, {}, CsvCleanBlank));
}

// What a CSV reader makes of a value: every line break goes (a lone LF or CR would end the
// record), a value beginning with a quote is quoted with its quotes doubled, and characters Big5
// cannot hold are counted once for the whole file in one message.
TEST_F(ReportLayerTest, CsvTextKeepsEveryValueOnItsRecordAndSaysWhatBig5Lost) {
    // Same save-and-restore of the prompts as above, so the Big5 message of each case is recorded
    // here.
    RecordingPrompts prompts;
    struct Restore {
        UserPrompts* saved = ProgramContext().prompts;
        ~Restore() { ProgramContext().prompts = saved; }
    } restore;
    ProgramContext().prompts = &prompts;
    struct Case {
        const char* name;
        QStringList row;
        CsvCleaner clean;
        QString line;  // the row as written, without its CR LF
        QStringList told;
    };
    const QString lost = QStringLiteral("有%1個字無法以Big5碼存檔，檔案中以「?」代替!");
    // "1,5" under CsvCleanDrop becomes 15, while CsvCleanBlank would leave a space. In the last
    // case 😀 and é have no Big5 form and become ?, but the ? that was typed is not counted, giving
    // 2.
    const Case cases[] = {
        {"lone line feed", {"A1", "紅\n茶"}, CsvCleanBlank, "A1,紅茶", {}},
        {"lone carriage return", {"A1", "紅\r茶"}, CsvCleanDrop, "A1,紅茶", {}},
        {"pairs and lone breaks mixed", {"\r\nA1\n", "x\r\n\ry\n\r"}, CsvCleanBlank, "A1,xy", {}},
        {"leading quote", {"\"熱\"賣", "b"}, CsvCleanBlank, "\"\"\"熱\"\"賣\",b", {}},
        {"leading quote after a break", {"\n\"x", "1,5"}, CsvCleanDrop, "\"\"\"x\",15", {}},
        {"quote inside stays as it is", {"O\"Brien", "5\""}, CsvCleanBlank, "O\"Brien,5\"", {}},
        {"no Big5 form, said once", {"A😀", "é,?"}, CsvCleanBlank, "A?,? ?", {lost.arg(2)}},
    };
    const QString file = dir_.path() + "/cases.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every case, so each case is checked only against its own message.
        prompts.texts.clear();
        // The second record, Z9,end, shows that the cleaned row did not spill into the record
        // after it.
        ASSERT_TRUE(WriteCsvText(file, {"編號", "名稱"}, {c.row, {"Z9", "end"}}, c.clean));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(big5::decode(f.readAll()),
                  QStringLiteral("編號,名稱\r\n") + c.line + QStringLiteral("\r\nZ9,end\r\n"));
        EXPECT_EQ(prompts.texts, c.told);
    }
}

// The layering check itself: analyses may use the report layer, the report layer may not use a
// business folder, and a business folder still may not use another.
TEST(ReportLayering, AnalysesUseReportsAndReportsUseNoBusinessFolder) {
    // Each case writes one file holding a single include into a fresh temporary tree. It then runs
    // the check-layers script on that tree, and exit code 0 means the include is allowed.
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"analyses/a.cpp", "reports/sheet.h", true},
        {"stock/a.cpp", "reports/sheet.h", true},
        {"reports/a.cpp", "documents/docprint.h", true},
        {"reports/a.cpp", "stock/stockprint.h", false},
        {"reports/a.cpp", "analyses/x.h", false},
        {"documents/a.cpp", "reports/sheet.h", false},
        {"analyses/a.cpp", "stock/stockprint.h", false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        const QString file = root.path() + "/" + c.file;
        // Creates the case's folder, such as reports/, inside the temporary root before the file
        // is written.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#include \"%1\"\n").arg(c.include).toUtf8());
        f.close();
        // QProcess::execute returns the script's exit code, or a negative value when bash cannot
        // start or crashes. Any nonzero result counts as refused.
        const int rc = QProcess::execute(
            "bash", {QStringLiteral(ZELVAR_SOURCE_DIR "/scripts/check-layers"), root.path()});
        EXPECT_EQ(rc == 0, c.allowed) << c.file << " " << c.include;
    }
}

}  // namespace
