// Finding and printing sales documents: the "多功查詢" dialogs (salespeople chosen by id, one row
// per document, the quotation's two line grids, the jump back), the print screens' paging and
// layouts, and the sales return sheet (selection, amounts, text export).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/querypform.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "docfixture.h"
#include "documents/docform.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/textexporter.h"
#include "platform/text/big5.h"
#include "platform/ui/formregistry.h"
#include "printedpages.h"
#include "sales/outdataform.h"
#include "sales/outdatarules.h"
#include "sales/qpg5form.h"
#include "sales/salesforms.h"
#include "sales/salesprints.h"
#include "salesseed.h"

namespace {

// Writes the document to the given path with PdfExporter and then reads it back through the
// pdftotext tool. It returns an empty string when the write fails. After the 20 second wait it
// returns whatever the tool printed, so a slow or failed run makes the caller's contains checks
// fail instead of blocking the test.
QString PdfText(ReportDocument& document, const QString& pdf) {
    if (!PdfExporter::write(document, pdf)) return {};
    QProcess p;
    // -layout keeps each caption beside its value on one text line, and "-" sends the text to
    // standard output, which is read below.
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Customer C001 (salesperson 1) and C002; salespeople 1 "111", 3 "張業務", 7 "李業務".
class SalesPrints : public DocFixture<TOutdataRules>, protected PrintScreenHooks {
  protected:
    // Besides the shared customer and goods rows, customer 201 gets the phone, unified number and
    // two addresses that the sheets print. C002 is added so customer filters have another customer
    // to leave out. Salespeople 7 and 3 are added to the existing 1.
    void SeedRows() override {
        SeedSalesCustomerAndGoods(*db_);
        exec(
            "UPDATE CUSFAC SET TELNUM1 = '02-2222', UNIFORM = '12345678', BIADDRESS = '台北信義', "
            "TRADDRESS = '台北松山' WHERE CUSFACID = 201");
        // Customer 202 owns return B4 in the return sheet test, so a filter on C001 has one return
        // to exclude.
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, SALESID, GETWAY, GETDAY, AMOUNT, "
            "NOWMONEY, MAXMONEY) VALUES (202, 'C002', '客戶乙', 1, 'M', 0, 0, 0, 100000)");
        // Inserted as 7 before 3, so the "業務人員" list's order can only come from sorting by id.
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (7, '李業務'), (3, '張業務')");
    }
    void SetUp() override {
        DocFixture::SetUp();
        // Installs the print screen hooks on this context with the same LineBands choice that the
        // preview and print captures below use.
        install(ctx_, LineBands::AlsoDetail);
        // The return sheet form hands each previewed or sent document to these static hooks. Each
        // call appends that document's pages, so previewed_.size() and sent_.size() count
        // documents, not pages.
        TQPG5FORM::PreviewHook = [this](ReportDocument& d) {
            previewed_.push_back(Pages(d, LineBands::AlsoDetail));
        };
        TQPG5FORM::PrintHook = [this](ReportDocument& d) {
            sent_.push_back(Pages(d, LineBands::AlsoDetail));
        };
    }
    // The static hooks capture this fixture, so all three are cleared before the base tears down;
    // otherwise a later test's form would call into a destroyed object.
    void TearDown() override {
        TQPG5FORM::PreviewHook = nullptr;
        TQPG5FORM::PrintHook = nullptr;
        TQPG5FORM::SaveNameHook = nullptr;
        remove();
        DocFixture::TearDown();
    }

    // A slip, order or return of C001 with `lines` lines of 2 × 100 at 95%.
    void document(const QString& table, const QString& no, const QString& date, int lines,
                  int salesId = 1, const QStringList& names = {}) {
        // The table name picks the key and date columns: ORDERA uses ORDERNO/ORDERDATE, OUTDATB
        // uses OUTBNO/OUTBDATE, and any other name is treated as a slip using OUTNO/OUTDATE.
        const bool order = table == QLatin1String("ORDERA");
        const bool ret = table == QLatin1String("OUTDATB");
        const QString key = order ? "ORDERNO" : ret ? "OUTBNO" : "OUTNO";
        const QString dateField = order ? "ORDERDATE" : ret ? "OUTBDATE" : "OUTDATE";
        // Returns keep their terms in PAYWAY/PAYDAY, the others in GETWAY/GETDAY; every document
        // gets term 'A' with 15 days.
        const QString way = ret ? "PAYWAY, PAYDAY" : "GETWAY, GETDAY";
        // The header has customer 201, tax 5, MONEYA 1900 and discount 10, with a two-line note.
        // Only slips and returns get TMONEY, VOUCHERNO and BILLNO; TMONEY is 1985, which is 1900 +
        // 95 (5%) − 10. The %5 and %6 arguments append those columns and their values, or nothing
        // for an order.
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, CUSFACID, CUSFACNO, SALESID, %4, TAX, MONEYA, "
                            "DISCOUNT, NOTE, NAME1%5) VALUES (:N, :D, 201, 'C001', :S, 'A', "
                            "15, 5, 1900, 10, '第一行\n第二行', '陳小姐'%6)")
                 .arg(table, key, dateField, way, order ? "" : ", TMONEY, VOUCHERNO, BILLNO",
                      order ? "" : ", 1985, 'V001', 'AB12345678'"),
             {{"N", no}, {"D", date}, {"S", salesId}});
        // Lines go to the kind's own line table, keyed by the same number column as the header.
        const QString linesTable = order ? "ORDERS" : ret ? "OUTDATBS" : "OUTDATAS";
        // Each line is 2 × 100 at 95%, so it amounts to 190. Lines take their SUBNO from
        // kLineLetters, so `lines` may not exceed that array's length. A line's name comes from
        // `names` when given and defaults to "螺絲".
        for (int i = 0; i < lines; ++i)
            exec(QStringLiteral("INSERT INTO %1 (%2, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, "
                                "FORMATA, UNIT, QTYU, PRICEU, QTY, PRICE, DISCOUNT, NOTE) VALUES "
                                "(:N, 1, 11, :S, 'G11', :G, 'M3x10', '個', 2, 100, 2, 100, 95, '')")
                     .arg(linesTable, key),
                 {{"N", no},
                  {"S", QString(kLineLetters[i])},
                  {"G", i < names.size() ? names[i] : QStringLiteral("螺絲")}});
    }
    // Order O1, return B1 and quotation Q1 of C001 on 114/11/01, and the sales forms registered.
    void orderReturnAndQuote() {
        // Each document has a single line. The quotation uses term 'C'. Registering the forms lets
        // FormRegistry::Create build them by name.
        document("ORDERA", "O1", "114/11/01", 1);
        document("OUTDATB", "B1", "114/11/01", 1);
        exec(
            "INSERT INTO QUOTE (QUOTENO, QUOTEDATE, CUSFACID, CUSFACNO, VALIDDATE, GETWAY) VALUES "
            "('Q1', '114/11/01', 201, 'C001', '114/12/01', 'C')");
        RegisterSalesForms();
    }
    // Returns the `field` values of the rows the built query finds, in the order the query returns
    // them.
    QStringList numbers(const TBuiltQuery& q, const QString& field) {
        return FoundValues(*db_, q, field);
    }
    // Returns the index of the search field whose caption equals the UTF-8 text, or -1 when none
    // does. A renamed caption therefore shows up as a -1 passed to setCurrentIndex or BuildSearch.
    static int fieldOf(const TDocSearch& s, const char* caption) {
        for (size_t i = 0; i < s.fields.size(); ++i)
            if (s.fields[i].caption == QString::fromUtf8(caption)) return int(i);
        return -1;
    }
    // Prints one document of the given kind and layout and returns its captured pages, counted
    // with the same LineBands choice as the hooks.
    std::vector<PrintedPage> printOne(const TDocPrintKind& kind, const QString& no,
                                      TSheetLayout layout = TSheetLayout::Plain,
                                      TSheetOptions options = {}) {
        return PrintOne(*db_, kind, no, layout, options, LineBands::AlsoDetail);
    }

    // Each entry holds the pages of one document that the return sheet form previewed or sent.
    std::vector<std::vector<PrintedPage>> previewed_, sent_;
};

// The start of a number typed into a search or print screen, in either case, is found through an
// index on either engine whatever the sort.
TEST_F(SalesPrints, ANumbersStartIsFoundThroughAnIndexInEverySort) {
    // A slip, an order, a return and a quotation exist so each of the six searches has rows to
    // look through. An empty list means none of the searches was reported by PrefixSearchScans.
    document("OUTDATA", "S1", "114/11/01", 1);
    orderReturnAndQuote();
    EXPECT_EQ(PrefixSearchScans(
                  *db_,
                  {QuoteQueryKind().search, OutdataQueryKind().search, OutdatbQueryKind().search,
                   OutdataPrintKind().search, OrderaPrintKind().search, OutdatbPrintKind().search},
                  {"PAYWAYS", "SALES"}),
              QStringList());
}

// "業務人員" lists the salespeople in id order by name and finds by the chosen id; each member
// matches its number as it should.
TEST_F(SalesPrints, SalespersonListFindsByIdAndNumbersMatchAsEachMemberSays) {
    // S1 and S2 belong to salesperson 3 and S10 to 7. S9's salesperson 99 has no SALES row, so no
    // list entry can find it.
    document("OUTDATA", "S1", "114/11/01", 1, 3);
    document("OUTDATA", "S10", "114/11/02", 1, 7);
    document("OUTDATA", "S2", "114/11/03", 1, 3);
    document("OUTDATA", "S9", "114/11/04", 1, 99);  // no such salesperson

    // Show and then FormShow follow the order in which the dialog is opened, so the search row's
    // lists are filled before a field is chosen below.
    auto* dialog = CreateForm<TDocQueryForm>(nullptr, OutdataQueryKind());
    dialog->Show();
    dialog->FormShow();
    TSearchRow& row = *dialog->Search;
    // Choosing the salesperson field fills cbText with the three names in id order (1, 3, 7). Id
    // 99 is absent because it has no row.
    row.cbSelFields->setCurrentIndex(fieldOf(OutdataQueryKind().search, "業務人員"));
    ASSERT_EQ(row.cbText->count(), 3);
    EXPECT_EQ(row.cbText->itemText(0), "111");
    EXPECT_EQ(row.cbText->itemText(1), "張業務");
    EXPECT_EQ(row.cbText->itemText(2), "李業務");
    // Index 1 is id 3, so the query should find only that salesperson's slips, S1 and S2.
    row.cbText->setCurrentIndex(1);
    dialog->btnQueryClick();
    // An empty messages_ shows that the query raised no message box.
    EXPECT_TRUE(messages_.isEmpty());
    QStringList found;
    // Walks the master query, one row per slip.
    for (dialog->qryMData.First(); !dialog->qryMData.Eof(); dialog->qryMData.Next())
        found << dialog->qryMData.FieldByName("OUTNO")->AsString();
    EXPECT_EQ(found, (QStringList{"S1", "S2"}));
    dialog->Free();

    // Each case gives a search, a field caption, the typed value, the number column to read and
    // the numbers expected, in order.
    const struct {
        TDocSearch search;
        const char* field;
        const char* value;
        const char* noField;
        QStringList found;
    } cases[] = {
        // The slip print screen matches the whole number; the others a prefix.
        {OutdataPrintKind().search, "銷貨單號", "S1", "OUTNO", {"S1"}},
        {OutdataPrintKind().search, "銷貨單號", "S", "OUTNO", {}},
        {OutdataQueryKind().search, "銷貨單號", "S1", "OUTNO", {"S1", "S10"}},
        {OutdataQueryKind().search, "銷貨單號", "", "OUTNO", {"S1", "S10", "S2", "S9"}},
        {OutdataQueryKind().search, "(明細)產品名稱", "螺", "OUTNO", {"S1", "S10", "S2", "S9"}},
    };
    // An empty value finds all four slips in text order (S1, S10, S2, S9). The detail name "螺"
    // matches every slip's lines, yet each slip is still listed once.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // The values list is passed as typed, and sort index 0 is used in every case.
        EXPECT_EQ(numbers(BuildSearch(c.search, fieldOf(c.search, c.field),
                                      {QString::fromUtf8(c.value)}, 0),
                          c.noField),
                  c.found);
    }
    // The list's entry carries the id: ids 7 and 3 find their own slips, an empty list none.
    const TDocSearch print = OutdataPrintKind().search;
    const int sales = fieldOf(print, "業務人員");
    // The third value carries the chosen entry's id, so id 7 finds only S10. An empty values list
    // finds nothing, not every slip.
    EXPECT_EQ(numbers(BuildSearch(print, sales, {QString(), QString(), 7}, 0), "OUTNO"),
              QStringList{"S10"});
    EXPECT_EQ(numbers(BuildSearch(print, sales, {}, 0), "OUTNO"), QStringList{});

    // The return print screen matches by prefix, so "B1" also finds B11, even though B11's
    // salesperson 99 has no row. The order screen does the same: "O1" finds O1 and O12.
    document("OUTDATB", "B1", "114/11/01", 1, 7);
    document("OUTDATB", "B11", "114/11/02", 1, 99);
    const TDocSearch returns = OutdatbPrintKind().search;
    EXPECT_EQ(numbers(BuildSearch(returns, 0, {"B1"}, 0), "OUTBNO"), (QStringList{"B1", "B11"}));
    document("ORDERA", "O1", "114/11/01", 1, 3);
    document("ORDERA", "O12", "114/11/02", 1, 3);
    EXPECT_EQ(numbers(BuildSearch(OrderaPrintKind().search, 0, {"O1"}, 0), "ORDERNO"),
              (QStringList{"O1", "O12"}));
}

// A document whose salesperson or payment terms row was deleted since is still found by every
// query dialog and print screen, and prints with those names empty.
TEST_F(SalesPrints, ADocumentWhoseSalespersonOrTermsAreGoneIsStillFoundAndPrinted) {
    // Salesperson 7 is set on the order, the return and a new slip and is then deleted. The
    // quotation's term is moved to 'A' and that term is deleted too, so the lookups of these rows
    // find nothing for every document.
    orderReturnAndQuote();
    exec("UPDATE ORDERA SET SALESID = 7");
    exec("UPDATE OUTDATB SET SALESID = 7");
    document("OUTDATA", "S1", "114/11/01", 1, 7);
    exec("DELETE FROM SALES WHERE SALESID = 7");
    exec("UPDATE QUOTE SET GETWAY = 'A'");
    exec("DELETE FROM PAYWAYS WHERE WAYNO = 'A'");

    expectFoundAndPrinted(
        {{QuoteQueryKind(), "Q1"}, {OutdataQueryKind(), "S1"}, {OutdatbQueryKind(), "B1"}},
        {{OutdataPrintKind(), "S1"}, {OrderaPrintKind(), "O1"}, {OutdatbPrintKind(), "B1"}});
}

// A quotation found by two of its lines is listed once, its lines in the quoted and supply grids;
// the sorts choose the order.
TEST_F(SalesPrints, QuotationQueryListsADocumentOnceWithItsLinesInTwoGrids) {
    // Q2 is dated before Q1, so the number sort (Q1, Q2) and the date sort (Q2, Q1) give different
    // orders. Here the sort is passed by caption, not by index.
    exec(
        "INSERT INTO QUOTE (QUOTENO, QUOTEDATE, CUSFACID, CUSFACNO, VALIDDATE, NOTE, GETWAY) "
        "VALUES ('Q2', '114/11/01', 201, 'C001', '114/12/01', '急', 'C'), "
        "('Q1', '114/11/02', 201, 'C001', '114/12/01', '', 'C')");
    // The quoted TMP_ values differ from the supplied QTY/PRICE values (5 against 4, 12 against
    // 11), so the two grids' columns can be told apart. Neither of Q2's names starts with "螺絲", so
    // finding Q2 shows the detail name field matches text inside a name. TPRICE is left out of the
    // insert.
    exec(
        "INSERT INTO QUOTES (QUOTENO, GOODSID, SUBNO, GOODSNO, GOODSNAME, UNIT, TMP_QTYU, "
        "TMP_PRICEU, QTY, PRICE, NOTE) VALUES ('Q2', 11, 'A', 'G11', '紅螺絲', '個', 5, 12, 4, "
        "11, '甲'), ('Q2', 11, 'B', 'G11', '藍螺絲', '個', 6, 13, 6, 12, ''), ('Q1', 10, 'A', "
        "'G10', '墊片', '盒', 1, 24, 1, 24, '')");
    const TDocQueryKind kind = QuoteQueryKind();
    EXPECT_EQ(numbers(BuildSearch(kind.search, 0, {""}, QStringLiteral("報價單號")), "QUOTENO"),
              (QStringList{"Q1", "Q2"}));
    EXPECT_EQ(numbers(BuildSearch(kind.search, 0, {""}, QStringLiteral("報價日期")), "QUOTENO"),
              (QStringList{"Q2", "Q1"}));

    auto* dialog = CreateForm<TDocQueryForm>(nullptr, kind);
    dialog->Show();
    dialog->FormShow();
    // Only a quotation's dialog has the second line grid.
    ASSERT_NE(dialog->DBGridD2, nullptr);
    QStringList quoted, supply;
    for (const DBGridColumn& c : kind.lineColumns) quoted << c.Title;
    for (const DBGridColumn& c : kind.sideColumns) supply << c.Title;
    EXPECT_TRUE(quoted.contains("報價數量") && quoted.contains("報價單價"));
    EXPECT_EQ(supply, (QStringList{"供貨量", "單位", "單價", "小計", "備註"}));
    // The detail name search matches both of Q2's lines but still gives one master row. The detail
    // query then holds Q2's two lines, positioned on the first (quoted 5, supplied price 11, no
    // stored TPRICE).
    dialog->Search->cbSelFields->setCurrentIndex(fieldOf(kind.search, "(明細)產品名稱"));
    dialog->Search->edtText1->SetText("螺絲");
    dialog->btnQueryClick();
    EXPECT_EQ(dialog->qryMData.RecordCount(), 1);
    EXPECT_EQ(dialog->qryMData.FieldByName("QUOTENO")->AsString(), "Q2");
    ASSERT_EQ(dialog->qryDData.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(dialog->qryDData.FieldByName("TMP_QTYU")->AsFloat(), 5);
    EXPECT_DOUBLE_EQ(dialog->qryDData.FieldByName("PRICE")->AsFloat(), 11);
    EXPECT_TRUE(dialog->qryDData.FieldByName("TPRICE")->IsNull());
    dialog->Free();

    // The returns' dialog starts its date range at today in both boxes.
    auto* returns = CreateForm<TDocQueryForm>(nullptr, OutdatbQueryKind());
    returns->Show();
    returns->FormShow();
    // Field 1 is the date range; choosing it fills both boxes with today's date in ROC form.
    returns->Search->cbSelFields->setCurrentIndex(1);
    const QString today = RocToday(QDate::currentDate());
    EXPECT_EQ(returns->Search->edtText1->Text(), today);
    EXPECT_EQ(returns->Search->edtText2->Text(), today);
    returns->Free();
}

// The slip form: Enter on a row of its query moves the form there; its print button opens the
// print screen on that slip alone.
TEST_F(SalesPrints, SlipFormMovesToTheChosenSlipAndPrintsItAlone) {
    // The POWERA row gives the login user and company the print permission under that form id,
    // which the print button's enabled state checks below.
    document("OUTDATA", "S1", "114/11/01", 1, 1);
    document("OUTDATA", "S10", "114/11/02", 1, 1);
    exec(
        "INSERT INTO POWERA (USERID, COMPID, FORMID, POWERA) VALUES ('ZELVAR', '001', "
        "'銷貨單列印(&G)', 'Y')");
    auto* form = CreateForm<TOUTDATAFORM>();
    form->Show();
    ASSERT_TRUE(form->BitBtn1->isEnabled());
    // The query button opens a modal dialog, so this runs once its event loop starts. "S1" finds
    // S1 and S10, Next moves to S10, and Enter on the grid closes the dialog and moves the form.
    // An ASSERT here returns only from the lambda.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TDocQueryForm*>(TForm::FindForm("QryOutdataForm"));
        ASSERT_NE(d, nullptr);
        d->Search->edtText1->SetText("S1");
        d->btnQueryClick();
        d->qryMData.Next();  // S10
        int key = Qt::Key_Return;
        d->DBGrid1->OnKeyDown(key, {});
    });
    form->BitBtn1->click();
    EXPECT_EQ(form->Table1().FieldValue("OUTNO").toString(), "S10");

    QString caption;
    int listed = -1;
    // The print screen opened from the form lists just the shown slip, S10, so RecordCount must be
    // 1.
    QTimer::singleShot(0, [&] {
        auto* s = qobject_cast<TDocPrintForm*>(TForm::FindForm("PrintOutForm"));
        ASSERT_NE(s, nullptr);
        caption = s->Caption();
        listed = s->qryMData.RecordCount();
        s->Close();
    });
    ASSERT_TRUE(form->BitBtn5->isEnabled());
    form->BitBtn5->click();
    EXPECT_EQ(caption, "銷貨單列印畫面");
    EXPECT_EQ(listed, 1);
    form->Free();
}

// The other forms' buttons open their own dialogs on the document shown.
TEST_F(SalesPrints, EachFormsQueryAndPrintButtonsOpenTheirDialogs) {
    // listed stays -1 for query dialogs because they are not TDocPrintForm. A print screen opened
    // from a form lists only the shown document.
    orderReturnAndQuote();
    const struct {
        const char* form;
        bool query;  // 多功查詢, else the print button
        const char* dialog;
        const char* caption;
        int listed;
    } cases[] = {{"QUOTEFORM", true, "QryQuoteForm", "報價單查詢畫面", -1},
                 {"OUTDATBFORM", true, "QryOutDatbForm", "銷退單查詢畫面", -1},
                 {"OUTDATBFORM", false, "PrintOutBForm", "銷退單列印畫面", 1},
                 {"ORDERAFORM", false, "PrintOrderaForm", "訂購單列印畫面", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Needs the RegisterSalesForms call made in orderReturnAndQuote.
        auto* form = qobject_cast<TDocForm*>(FormRegistry::Create(c.form));
        ASSERT_NE(form, nullptr);
        form->Show();
        // BitBtn1 opens the "多功查詢" dialog and BitBtn5 opens the print screen.
        QPushButton* button = c.query ? form->BitBtn1 : form->BitBtn5;
        ASSERT_TRUE(button->isEnabled());
        QString caption;
        int listed = -1;
        QTimer::singleShot(0, [&] {
            TForm* d = TForm::FindForm(c.dialog);
            ASSERT_NE(d, nullptr);
            caption = d->Caption();
            if (auto* p = qobject_cast<TDocPrintForm*>(d)) listed = p->qryMData.RecordCount();
            d->Close();
        });
        button->click();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(listed, c.listed);
        form->Free();
    }
}

// A slip of 9 lines: two pages in every layout, totals on page 2 only and "以下空白" after its
// last line; the note on every page but in the goods' format (規格) layout. An order of 12 lines:
// totals and note on both pages, no footer, its total worked out.
TEST_F(SalesPrints, SheetsPageAndGateTheirTotalsByMember) {
    // With eight lines to a page, 9 lines give pages of 8 and 1, and 12 lines give pages of 8 and
    // 4.
    document("OUTDATA", "S9", "114/11/01", 9);
    document("ORDERA", "O12", "114/11/01", 12);
    document("OUTDATB", "B9", "114/11/01", 9);
    // Each case lists, page by page, the line count and whether the page has the blank note, a
    // total, and the note's first line.
    const struct {
        TDocPrintKind kind;
        const char* no;
        TSheetLayout layout;
        std::vector<int> lines;
        std::vector<bool> blank, totals, note;
    } cases[] = {
        {OutdataPrintKind(),
         "S9",
         TSheetLayout::Plain,
         {8, 1},
         {false, true},
         {false, true},
         {true, true}},
        {OutdataPrintKind(),
         "S9",
         TSheetLayout::Format,
         {8, 1},
         {false, true},
         {false, true},
         {false, true}},
        {OutdataPrintKind(),
         "S9",
         TSheetLayout::PrePrinted,
         {8, 1},
         {false, true},
         {false, true},
         {true, true}},
        {OrderaPrintKind(),
         "O12",
         TSheetLayout::Plain,
         {8, 4},
         {false, false},
         {true, true},
         {true, true}},
        {OrderaPrintKind(),
         "O12",
         TSheetLayout::PrePrinted,
         {8, 4},
         {false, false},
         {true, true},
         {true, true}},
        {OutdatbPrintKind(),
         "B9",
         TSheetLayout::PrePrinted,
         {8, 1},
         {false, true},
         {false, true},
         {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.no) + " layout " + std::to_string(int(c.layout)));
        const auto pages = printOne(c.kind, c.no, c.layout);
        ASSERT_EQ(pages.size(), c.lines.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].lines, c.lines[i]);
            EXPECT_EQ(pages[i].blankNote, c.blank[i]);
            EXPECT_EQ(!pages[i].total.isEmpty(), c.totals[i]);
            // The note is found by its first line, "第一行", since the stored note holds a newline.
            const bool note = std::any_of(pages[i].texts.begin(), pages[i].texts.end(),
                                          [](const QString& t) { return t.startsWith("第一行"); });
            EXPECT_EQ(note, c.note[i]);
            // Page labels read "current/total", for example "2/2".
            EXPECT_EQ(pages[i].page, QStringLiteral("%1/%2").arg(i + 1).arg(pages.size()));
        }
    }
    // The order's total: 1900 + 5% − 10.
    const auto order = printOne(OrderaPrintKind(), "O12", TSheetLayout::Plain);
    EXPECT_TRUE(order[0].texts.contains("1,985")) << order[0].texts.join('|').toStdString();
    // The return's term "A" of 15 days prints the days after the term's name; the salesperson
    // prints in the totals box.
    const auto ret = printOne(OutdatbPrintKind(), "B9", TSheetLayout::Plain);
    EXPECT_TRUE(ret[1].texts.contains("貨到幾日15日")) << ret[1].texts.join('|').toStdString();
    EXPECT_TRUE(ret[1].texts.contains("111"));
    // The customer's delivery address, which the return does not store.
    EXPECT_TRUE(ret[1].texts.contains("交貨地址：台北松山"))
        << ret[1].texts.join('|').toStdString();

    // Pre-printed paper by member.
    const struct {
        TDocPrintKind kind;
        const char* no;
        double length;
    } papers[] = {{OutdataPrintKind(), "S9", 153},
                  {OrderaPrintKind(), "O12", 152.33},
                  {OutdatbPrintKind(), "B9", 152.33}};
    // Only the slip's pre-printed paper length differs (153 against 152.33); the width is 216 for
    // all three kinds.
    for (const auto& p : papers) {
        // Loads the document's rows by its number and builds the pre-printed sheet with default
        // options.
        TSheetRows rows = LoadSheetRows(*db_, p.kind, BuildSearch(p.kind.search, 0, {p.no}, 0));
        auto sheet = BuildDocSheet(p.kind, TSheetLayout::PrePrinted, {}, rows);
        EXPECT_DOUBLE_EQ(sheet->report.page.paperLength, p.length) << p.no;
        EXPECT_DOUBLE_EQ(sheet->report.page.paperWidth, 216) << p.no;
    }

    // "不要印金額" hides prices, amounts and totals; the quantity stays.
    TSheetOptions noAmounts;
    // With noAmounts, page 2 of S9 has no total and shows neither a line amount of 190 nor 1,985.
    noAmounts.noAmounts = true;
    const auto hidden = printOne(OutdataPrintKind(), "S9", TSheetLayout::Plain, noAmounts);
    EXPECT_TRUE(hidden[1].total.isEmpty());
    EXPECT_FALSE(hidden[1].texts.contains("190"));
    EXPECT_FALSE(hidden[1].texts.contains("1,985"));
}

// The screens' pre-printed choice with the goods' format (規格): the slip refuses, the order and
// the return print the pre-printed layout.
TEST_F(SalesPrints, PrePrintedWithGoodsFormatRefusedOnlyOnTheSlip) {
    document("OUTDATA", "S1", "114/11/01", 1);
    document("ORDERA", "O1", "114/11/01", 1);
    document("OUTDATB", "B1", "114/11/01", 1);
    const struct {
        TDocPrintKind kind;
        const char* no;
        bool refused;
    } cases[] = {{OutdataPrintKind(), "S1", true},
                 {OrderaPrintKind(), "O1", false},
                 {OutdatbPrintKind(), "B1", false}};
    // messages_ and printed_ keep growing across cases, so they are cleared before each one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        messages_.clear();
        printed_.clear();
        auto* screen = CreateForm<TDocPrintForm>(nullptr, c.kind);
        // DocNo is set before Show, so the screen lists that one document.
        screen->DocNo = c.no;
        screen->Show();
        screen->FormShow();
        EXPECT_EQ(screen->qryMData.RecordCount(), 1);
        screen->rbPrePrinted->setChecked(true);
        screen->chkFormata->setChecked(true);
        // For the slip, the pre-printed layout with 規格 checked gives kNoFormatOnPrePrinted and
        // prints nothing; the other two kinds each print once.
        screen->btnPrintClick();
        EXPECT_EQ(messages_.contains(TDocPrintForm::kNoFormatOnPrePrinted), c.refused);
        EXPECT_EQ(printed_.size(), c.refused ? 0u : 1u);
        screen->Free();
    }
}

// The return sheet: one return previewed with its totals in whole units and the term in words;
// a range printed sheet by sheet after the question; saving a range refused; amounts hidden.
TEST_F(SalesPrints, ReturnSheetPrintsSelectedReturns) {
    // B3 has no lines and B4 belongs to C002. B1's lines are repriced to 100.4 so its amounts are
    // not whole numbers.
    document("OUTDATB", "B1", "114/11/01", 2);
    document("OUTDATB", "B2", "114/11/03", 1);
    document("OUTDATB", "B3", "114/11/03", 0);  // no lines: no page
    exec("UPDATE OUTDATBS SET PRICE = 100.4 WHERE OUTBNO = 'B1'");
    exec(
        "INSERT INTO OUTDATB (OUTBNO, OUTBDATE, CUSFACID, CUSFACNO, SALESID, PAYWAY, TAX) "
        "VALUES ('B4', '114/11/03', 202, 'C002', 1, 'M', 0)");
    exec(
        "INSERT INTO OUTDATBS (OUTBNO, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT) "
        "VALUES ('B4', 11, 'A', 'G11', '螺絲', 1, 5, 100)");
    RegisterSalesForms();
    // The form is not shown, so FormCreate is called directly to set it up.
    auto* form = qobject_cast<TQPG5FORM*>(FormRegistry::Create("QPG5FORM"));
    ASSERT_NE(form, nullptr);
    form->FormCreate();
    form->edtNo->setText("B1");
    // With one number chosen, the return is previewed, not sent. previewed_[0][0] is that
    // document's first page.
    form->btnPrintClick();
    ASSERT_EQ(previewed_.size(), 1u);
    const QStringList& texts = previewed_[0][0].texts;
    EXPECT_TRUE(texts.contains("【 銷 退 單 】"));
    // 2 × 100.4 × 95% twice = 381.52; tax 19.076; both in whole units.
    EXPECT_TRUE(texts.contains(Pg5Amount(381.52))) << texts.join('|').toStdString();
    EXPECT_EQ(Pg5Amount(381.52), "       382");
    EXPECT_EQ(Pg5Amount(1234567.5), " 1,234,568");
    EXPECT_TRUE(texts.contains(Pg5Amount(19.076)));
    EXPECT_TRUE(texts.contains(Pg5Amount(400.596)));
    EXPECT_TRUE(texts.contains("付款方式：貨到幾日"));
    EXPECT_TRUE(texts.contains("單價"));
    EXPECT_TRUE(texts.contains("M3x10"));
    EXPECT_TRUE(texts.contains("統一編號：12345678"));

    // Clearing chkAmounts drops the price heading, amounts and totals. Clearing chkFormat drops
    // the M3x10 line. chkAmounts is set again afterwards so the later sheets show amounts.
    form->chkAmounts->setChecked(false);
    form->chkFormat->setChecked(false);
    form->btnPrintClick();
    const QStringList& bare = previewed_[1][0].texts;
    EXPECT_FALSE(bare.contains("單價"));
    EXPECT_FALSE(bare.contains("金額"));
    EXPECT_FALSE(bare.contains("總 金 額："));
    EXPECT_FALSE(bare.contains(Pg5Amount(381.52)));
    EXPECT_FALSE(bare.contains("M3x10"));
    EXPECT_TRUE(bare.contains("2"));  // the quantity stays
    form->chkAmounts->setChecked(true);

    form->edtNo->setText("B3");  // a return without lines
    // A return without lines adds no preview, so the count stays at 2.
    form->btnPrintClick();
    EXPECT_EQ(previewed_.size(), 2u);

    // Continuous printing asks kContinuousQuestion first. IDCANCEL sends nothing. With IDOK and
    // every box empty, B1, B2 and B4 are sent and B3 is skipped because it has no lines.
    form->rbContinuous->setChecked(true);
    answer_ = IDCANCEL;
    form->btnPrintClick();
    EXPECT_EQ(messages_, QStringList{TQPG5FORM::kContinuousQuestion});
    EXPECT_TRUE(sent_.empty());
    answer_ = IDOK;
    form->btnPrintClick();  // every box empty: every return with lines
    EXPECT_EQ(sent_.size(), 3u);

    // The choices work out as follows. From B2: B2 and B4. From the 2nd: B2 and B4. The 1st alone:
    // B1. C001 on any date: B1 and B2, since B4 is C002's. C001 on the 3rd: B2, since B3 has no
    // lines.
    const struct {
        QRadioButton* choice;
        std::function<void()> fill;
        size_t sheets;
    } ranges[] = {
        {form->rbNumbers, [&] { form->edtNoFrom->setText("B2"); }, 2},
        {form->rbDates, [&] { form->edtDateFrom->SetText("114/11/02"); }, 2},
        {form->rbDates,
         [&] {
             form->edtDateFrom->SetText("114/11/01");
             form->edtDateTo->SetText("114/11/01");
         },
         1},
        // The customer with the date left blank: that customer's returns of every date.
        {form->rbPartnerDate, [&] { form->edtPartner->setText("C001"); }, 2},
        {form->rbPartnerDate,
         [&] {
             form->edtPartner->setText("C001");
             form->edtPartnerDate->SetText("114/11/03");
         },
         1},
    };
    for (const auto& r : ranges) {
        // Every box is emptied before each range, so an earlier case's fill cannot narrow the
        // next. edtPartner is not cleared, but both partner cases set it.
        form->edtNoFrom->clear();
        form->edtDateFrom->SetText(QString());
        form->edtDateTo->SetText(QString());
        form->edtPartnerDate->SetText(QString());
        r.choice->setChecked(true);
        r.fill();
        sent_.clear();
        form->btnPrintClick();
        EXPECT_EQ(sent_.size(), r.sheets) << r.choice->text().toStdString();
    }

    messages_.clear();
    // Continuous is still the chosen mode here, and saving in that mode is refused with
    // kNoContinuousSave.
    form->btnSaveClick();
    EXPECT_EQ(messages_, QStringList{TQPG5FORM::kNoContinuousSave});

    // The signature line: its first save makes the row.
    EXPECT_FALSE(form->btnSaveSet->isEnabled());
    form->edtSign->setText("經理：O'Neil");
    // setText does not emit textEdited, so the signal is sent by hand to enable the save button.
    // The apostrophe checks that the text is stored as typed under report G5.
    emit form->edtSign->textEdited(form->edtSign->text());
    EXPECT_TRUE(form->btnSaveSet->isEnabled());
    form->btnSaveSetClick();
    EXPECT_EQ(ReportSetText(*db_, "G5", kReportSetSignature), "經理：O'Neil");
    // After a save the button turns off again until the next edit.
    EXPECT_FALSE(form->btnSaveSet->isEnabled());
    form->Free();
}

// What one return's saved text reads; %1 is today.
const char EXPECTED_TEXT[] =
    "                                              "
    "製表日期：%1　　製表人員：王小明　　檔案名稱：PG5　　\n"
    "                                                 範例公司\n"
    "                                              【 銷 退 單 】\n"
    "客戶編號：C001           統一編號：12345678    電話：02-2222                  銷貨單號：S7\n"
    "客戶名稱：客戶甲                                                              銷退單號：B1\n"
    "發票抬頭：甲公司                                                              "
    "銷退日期：114/11/01\n"
    "交貨地址：台北松山                                                            頁　　次：1\n"
    "發票地址：台北信義\n"
    "產品編號       產品名稱                單位       數量      單價 折扣(%)        金額 "
    "備　　　　　註\n"
    "               產品規格\n"
    "＝＝＝＝＝＝＝ ＝＝＝＝＝＝＝＝＝＝＝＝＝ ＝＝＝ ＝＝＝＝ ＝＝＝＝＝ ＝＝＝＝ ＝＝＝＝＝＝ "
    "＝＝＝＝＝＝＝＝＝＝＝\n"
    "G11            螺絲                    個            2       100      95         190\n"
    "               M3x10\n"
    "備註：第一行                                稅率：5%        折 扣：10         總 金 額：      "
    "         190\n"
    "聯絡人：陳小姐        發 票：AB12345678     傳票號碼：V001                    加 值 稅：      "
    "          10\n"
    "業務員：111                                                                   含稅總計：      "
    "         200\n"
    "                                                                              "
    "付款方式：貨到幾日\n"
    "經理：　　倉管：\n";

// The saved text of one return, byte for byte (Big5, CR LF).
TEST_F(SalesPrints, ReturnSheetSavesItsTextExactly) {
    // One line gives 190, tax 5% gives 9.5 printed as 10, and 199.5 is printed as 200 in whole
    // units. OUTNO and BILLCORP fill the header's slip number and billing title. The REPORTSET row
    // gives the form its FileCode, checked below.
    document("OUTDATB", "B1", "114/11/01", 1);
    exec("UPDATE OUTDATB SET OUTNO = 'S7', BILLCORP = '甲公司' WHERE OUTBNO = 'B1'");
    exec("INSERT INTO REPORTSET (RPTNO, SQ, SETNM) VALUES ('G5', 1, 'PG5')");
    LoginUserName = "王小明";
    LoginCompName = "範例公司";
    QTemporaryDir dir;
    const QString file = dir.path() + "/b1.XLS";
    // The Login names set above print in the header's maker and company fields.
    auto* form = new TQPG5FORM;
    form->FormCreate();
    EXPECT_EQ(form->FileCode, "PG5");
    form->edtNo->setText("B1");
    form->edtSign->setText("經理：　　倉管：");
    // The hook stands in for the save dialog and supplies the path the text is written to.
    TQPG5FORM::SaveNameHook = [&] { return file; };
    form->btnSaveClick();
    form->Free();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString today = DateStrToRoc(QDate::currentDate());
    // %1 becomes today's date in ROC form. The expected text is encoded to Big5 with CR LF line
    // ends, so the compare is byte for byte; a failure prints the decoded file.
    const QByteArray expected = big5::encodeCrLf(QString::fromUtf8(EXPECTED_TEXT).arg(today));
    EXPECT_EQ(bytes, expected) << big5::decode(bytes).toStdString();
}

// One PDF per layout and member, read back as text.
TEST_F(SalesPrints, EachLayoutWritesAPdfWithItsTexts) {
    // The test is skipped when pdftotext is not on the PATH.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    document("OUTDATA", "S9", "114/11/01", 9);
    document("ORDERA", "O12", "114/11/01", 12);
    document("OUTDATB", "B9", "114/11/01", 9);
    QTemporaryDir dir;
    // When ZELVAR_SHEET_DIR is set, the PDFs are written there and kept; otherwise they go to the
    // temporary directory, which is removed at the end.
    const QString keep = qEnvironmentVariable("ZELVAR_SHEET_DIR");
    const struct {
        const char* name;
        TDocPrintKind kind;
        const char* no;
        TSheetLayout layout;
        const char* expected;
    } cases[] = {{"slip-plain", OutdataPrintKind(), "S9", TSheetLayout::Plain, "銷貨單號："},
                 {"slip-format", OutdataPrintKind(), "S9", TSheetLayout::Format, "產品規格"},
                 {"slip-pre", OutdataPrintKind(), "S9", TSheetLayout::PrePrinted, "以下空白"},
                 {"order-plain", OrderaPrintKind(), "O12", TSheetLayout::Plain, "上述訂購物品"},
                 {"return-plain", OutdatbPrintKind(), "B9", TSheetLayout::Plain, "逾期概不退貨"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSheetRows rows = LoadSheetRows(*db_, c.kind, BuildSearch(c.kind.search, 0, {c.no}, 0));
        TSheetOptions options;
        // A fixed title, sign line, company line and print date keep the read-back text the same
        // on every run.
        options.title = "範例公司" + c.kind.titleWord;
        options.signLine = "經理：　　　倉管：";
        options.companyLine = "範例公司 台北市";
        options.printDate = "114/11/05";
        auto sheet = BuildDocSheet(c.kind, c.layout, options, rows);
        const QString text =
            PdfText(*sheet->document, (keep.isEmpty() ? dir.path() : keep) + "/" + c.name + ".pdf");
        // Each layout must show its own caption and the document's number.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.no));
    }
    LoginCompName = "範例公司";
    TPg5Options options;
    options.signLine = "經理：　　倉管：";
    // A fixed day prints in ROC form (year minus 1911), which the 製表日期 check below expects.
    options.today = QDate(2025, 11, 5);
    auto sheet = BuildPg5Sheet(*db_, "B9", options);
    const QString text =
        PdfText(*sheet->document, (keep.isEmpty() ? dir.path() : keep) + "/return-sheet.pdf");
    for (const char* t : {"【 銷 退 單 】", "製表日期：114/11/05", "含稅總計：", "M3x10", "B9"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << text.toStdString();
}

}  // namespace

// The "簡易查詢" of every sales form lists its documents with the partner's name, narrowed by
// number and date.
TEST_F(SalesPrints, EachFormsQuickQueryListsItsDocumentsNarrowed) {
    // S1 and S2 fall on the 1st and the 3rd. Each case searches from a date in the previous month
    // up to dateTo.
    document("OUTDATA", "S1", "114/11/01", 1);
    document("OUTDATA", "S2", "114/11/03", 1);
    orderReturnAndQuote();
    const struct {
        const char* form;
        const char* no;
        const char* dateTo;
        QStringList listed;
    } cases[] = {{"OUTDATAFORM", "S", "114/11/02", {"S1"}},
                 {"OUTDATAFORM", "S", "114/11/30", {"S2", "S1"}},
                 {"ORDERAFORM", "O", "114/11/30", {"O1"}},
                 {"OUTDATBFORM", "B", "114/11/30", {"B1"}},
                 {"QUOTEFORM", "Q", "114/11/30", {"Q1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.dateTo);
        auto* form = qobject_cast<TDocForm*>(FormRegistry::Create(c.form));
        ASSERT_NE(form, nullptr);
        form->Show();
        QStringList listed, corps, dates;
        // BitBtn4 opens the quick query modally, so this runs inside its event loop. It types the
        // number prefix and the range, runs the query, and reads column 0 (number), column 1
        // (date) and CORP.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TQUERYPFORM*>(TForm::FindForm(QStringLiteral("QUERYPFORM")));
            ASSERT_NE(d, nullptr);
            d->EditW1->SetText(QString::fromUtf8(c.no));
            d->MaskEditW1->SetText(QStringLiteral("114/10/01"));
            d->MaskEditW2->SetText(QString::fromUtf8(c.dateTo));
            d->BitBtn1Click();
            for (d->Query1->First(); !d->Query1->Eof(); d->Query1->Next()) {
                listed << d->Query1->Fields()[0]->AsString();
                dates << d->Query1->Fields()[1]->AsString();
                corps << d->Query1->FieldByName(QStringLiteral("CORP"))->AsString();
            }
            d->Close();
        });
        form->BitBtn4->click();
        EXPECT_EQ(listed, c.listed);
        // Every document is C001's, so each row must carry the same non-empty partner name.
        EXPECT_EQ(corps, QStringList(c.listed.size(), corps.value(0)));
        EXPECT_FALSE(corps.value(0).isEmpty());
        // Every listed date must fall in the seeded days, which all start with "114/11/0".
        for (const QString& date : dates) EXPECT_TRUE(date.startsWith(QStringLiteral("114/11/0")));
        form->Free();
    }
}
