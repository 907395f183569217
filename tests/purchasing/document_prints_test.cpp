// Finding and printing purchasing documents: the "多功查詢" search (bound values, prefix and
// anywhere matching, one row per document, the jump back), the print screens' paging (eight lines
// a page, "以下空白", totals on the last page), their settings, and the inquiry and quotation
// sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "core/dbgridw.h"
#include "core/floatedit.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/registry/registry.h"
#include "platform/report/pdfexporter.h"
#include "printedpages.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/purchasingprints.h"
#include "purchasing/qpg45form.h"
#include "purchasing/queryaform.h"
#include "receivingfixture.h"

namespace {

class DocumentPrints : public ReceivingFixture, protected PrintScreenHooks {
  protected:
    void SetUp() override {
        ReceivingFixture::SetUp();
        install(ctx_, LineBands::SubDetail);
        TQPG45FORM::OutputHook = [this](const std::vector<ReportDocument*>& docs) {
            sheets_.clear();
            for (ReportDocument* d : docs) sheets_.push_back(Pages(*d));
        };
    }
    void TearDown() override {
        TQPG45FORM::OutputHook = nullptr;
        remove();
        ReceivingFixture::TearDown();
    }

    // A receiving of vendor F001 with lines named from names (one line each), 2 × 100 at 95%.
    void receiving(const QString& no, const QString& date, int lines, const QStringList& names = {},
                   const QString& table = "INDATA") {
        const bool order = table == QLatin1String("BUY");
        const QString key = order ? "BUYNO" : "INNO";
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, TAX, "
                            "MONEYA, DISCOUNT, NOTE%4) VALUES (:N, :D, 100, 'F001', 'A', 30, 5, "
                            "1900, 0, '第一行\n第二行'%5)")
                 .arg(table, key, order ? "BUYDATE" : "INDATE", order ? "" : ", TMONEY",
                      order ? "" : ", 1995"),
             {{"N", no}, {"D", date}});
        for (int i = 0; i < lines; ++i)
            exec(
                QStringLiteral("INSERT INTO %1S (%2, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, "
                               "UNIT, QTYU, PRICEU, QTY, PRICE, DISCOUNT, NOTE) VALUES (:N, 1, 11, "
                               ":S, 'G11', :G, '個', 2, 100, 2, 100, 95, '')")
                    .arg(table, key),
                {{"N", no},
                 {"S", QString(kLineLetters[i])},
                 {"G", i < names.size() ? names[i] : QStringLiteral("螺絲")}});
    }
    QStringList numbers(const TBuiltQuery& q, const QString& field) {
        return FoundValues(*db_, q, field);
    }
    std::vector<PrintedPage> printOne(const TDocPrintKind& kind, const QString& no,
                                      TSheetLayout layout = TSheetLayout::Plain,
                                      TSheetOptions options = {}) {
        return PrintOne(*db_, kind, no, layout, options, LineBands::SubDetail);
    }

    std::vector<std::vector<PrintedPage>> sheets_;
};

// Each matching rule on its own value, typed text found as itself ('%', '_', a quote), and a
// list field whose list is empty finding nothing without an error.
TEST_F(DocumentPrints, SearchMatchesEachFieldAsItsRuleSays) {
    receiving("A11411001", "114/11/02", 1, {"100%純棉"});
    receiving("A11411002", "114/11/01", 1, {"O'Neil 螺絲"});
    receiving("A11410001", "114/10/20", 1, {"A_B"});
    receiving("B11411001", "114/11/03", 1, {"AXB"});
    exec("UPDATE INDATA SET BILLNO = 'X1%' WHERE INNO = 'A11411001'");
    const TDocQueryKind kind = IndataQueryKind();
    const auto fieldOf = [&](const char* caption) {
        for (size_t i = 0; i < kind.search.fields.size(); ++i)
            if (kind.search.fields[i].caption == QString::fromUtf8(caption)) return int(i);
        return -1;
    };
    const struct {
        const char* field;
        TSearchValue value;
        QStringList found;  // in date order
    } cases[] = {
        {"進貨單號", {"A11411"}, {"A11411002", "A11411001"}},
        {"進貨單號", {"11411"}, {}},  // a prefix, not anywhere
        {"廠商名稱", {"應商"}, {"A11410001", "A11411002", "A11411001", "B11411001"}},
        {"進貨日期", {"114/11/01", "114/11/02"}, {"A11411002", "A11411001"}},
        {"(明細)產品名稱", {"%"}, {"A11411001"}},
        {"(明細)產品名稱", {"A_B"}, {"A11410001"}},
        {"(明細)產品名稱", {"O'NEIL"}, {"A11411002"}},
        {"發票號碼", {"X1%"}, {"A11411001"}},
        {"發票號碼", {"X1_"}, {}},
        {"付款方式",
         {QString(), QString(), QStringLiteral("A")},
         {"A11410001", "A11411002", "A11411001", "B11411001"}},
        {"付款方式", {QString(), QString(), QStringLiteral("M")}, {}},
        {"付款方式", {}, {}},  // the list had no entry
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.text.toStdString());
        const TBuiltQuery q = BuildSearch(kind.search, fieldOf(c.field), c.value, 0);
        for (const auto& [name, value] : q.params)
            if (value.toString().size() > 2) {
                EXPECT_FALSE(q.sql.contains(value.toString()));
            }
        EXPECT_EQ(numbers(q, "INNO"), c.found);
    }
}

// The start of a number typed into a search or print screen, in either case, is found through an
// index on either engine whatever the sort: a shop's documents are not read whole at every search.
TEST_F(DocumentPrints, ANumbersStartIsFoundThroughAnIndexInEverySort) {
    receiving("A11411001", "114/11/02", 1, {"螺絲"});
    EXPECT_EQ(PrefixSearchScans(
                  *db_,
                  {IndataQueryKind().search, IndatabQueryKind().search, IndataPrintKind().search,
                   BuyPrintKind().search, IndatabPrintKind().search},
                  {"PAYWAYS"}),
              QStringList());
}

TEST_F(DocumentPrints, ALineFieldListsADocumentOnceAndSortsChooseTheOrder) {
    receiving("A2", "114/11/01", 3, {"紅螺絲", "藍螺絲", "墊片"});
    receiving("A1", "114/11/02", 1, {"螺絲釘"});
    const TDocQueryKind kind = IndataQueryKind();
    EXPECT_EQ(numbers(BuildSearch(kind.search, 9, {"螺絲"}, 0), "INNO"), (QStringList{"A2", "A1"}));
    EXPECT_EQ(numbers(BuildSearch(kind.search, 9, {"螺絲"}, QStringLiteral("進貨單號")), "INNO"),
              (QStringList{"A1", "A2"}));
    // A receiving whose vendor row is gone is still listed, so it can be found and printed.
    exec("UPDATE INDATA SET CUSFACID = 999 WHERE INNO = 'A1'");
    EXPECT_EQ(numbers(BuildSearch(kind.search, 0, {""}, 0), "INNO"), (QStringList{"A2", "A1"}));
}

// The dialog as a user drives it: the date range defaults to today and follows the from-box;
// an empty text asks first and Cancel keeps the list; a double-click hands the number back.
TEST_F(DocumentPrints, QueryDialogAsksForAnEmptyTextAndHandsTheChosenNumberBack) {
    receiving("A11411001", "114/11/02", 2);
    receiving("A11411002", "114/11/01", 1);
    auto* dialog = CreateForm<TDocQueryForm>(nullptr, IndataQueryKind());
    dialog->Show();
    dialog->FormShow();
    TSearchRow& row = *dialog->Search;
    row.cbSelFields->setCurrentIndex(1);  // 進貨日期
    const QString today = RocToday(QDate::currentDate());
    EXPECT_EQ(row.edtText1->Text(), today);
    EXPECT_EQ(row.edtText2->Text(), today);
    row.edtText1->SetText("114/11/01");
    row.edtText1->OnExit();  // leaving the from-box
    EXPECT_EQ(row.edtText2->Text(), "114/11/01");

    row.cbSelFields->setCurrentIndex(0);
    row.edtText1->SetText("A114");
    dialog->btnQueryClick();
    EXPECT_EQ(dialog->qryMData.RecordCount(), 2);
    EXPECT_EQ(dialog->qryMData.FieldByName("INNO")->AsString(), "A11411002");
    EXPECT_EQ(dialog->qryDData.RecordCount(), 1);
    EXPECT_TRUE(messages_.isEmpty());

    row.cbSelFields->setCurrentIndex(3);  // 廠商名稱, left empty
    EXPECT_FALSE(row.edtText2->isVisibleTo(dialog));
    EXPECT_TRUE(row.edtText1->EditMaskText().isEmpty());
    EXPECT_TRUE(row.edtText1->Text().isEmpty());
    answer_ = IDCANCEL;
    dialog->btnQueryClick();
    EXPECT_EQ(messages_, QStringList{TDocQueryForm::kEmptyTextQuestion});
    EXPECT_EQ(dialog->qryMData.RecordCount(), 2);

    dialog->qryMData.Next();
    dialog->DBGrid1->OnDblClick();
    EXPECT_EQ(dialog->ChosenNo, "A11411001");
    dialog->Free();
}

TEST_F(DocumentPrints, ReceivingFormMovesToTheDocumentChosenInTheQuery) {
    receiving("A1", "114/11/01", 1);
    receiving("A2", "114/11/02", 1);
    auto* form = CreateForm<TINDATAFORM>();
    form->Show();
    ASSERT_TRUE(form->BitBtn1->isEnabled());
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TDocQueryForm*>(TForm::FindForm("QryInDataForm"));
        ASSERT_NE(d, nullptr);
        d->Search->edtText1->SetText("A1");
        d->btnQueryClick();
        d->choose();
    });
    form->BitBtn1->click();
    EXPECT_EQ(form->Table1().FieldValue("INNO").toString(), "A1");

    // "列印 (&P)": the print screen on this receiving alone, its number field chosen.
    QString caption, field;
    int listed = -1;
    QTimer::singleShot(0, [&] {
        auto* s = qobject_cast<TDocPrintForm*>(TForm::FindForm("PrintInForm"));
        ASSERT_NE(s, nullptr);
        caption = s->Caption();
        field = s->Search->cbSelFields->currentText();
        listed = s->qryMData.RecordCount();
        s->Close();
    });
    form->BitBtn5->click();
    EXPECT_EQ(caption, "進貨單列印畫面");
    EXPECT_EQ(field, "進貨單號");
    EXPECT_EQ(listed, 1);
    form->Free();
}

// Eight lines a page; "以下空白" after the last line and the totals only on the document's last
// page; the order prints its totals on every page and no footer; page numbers per document.
TEST_F(DocumentPrints, SheetsPageEightLinesWithTotalsOnTheLastPage) {
    receiving("R9", "114/11/01", 9);
    receiving("R8", "114/11/01", 8);
    receiving("R0", "114/11/01", 0);
    receiving("B12", "114/11/01", 12, {}, "BUY");
    const struct {
        const char* no;
        bool order;
        TSheetLayout layout;
        std::vector<int> lines;
        std::vector<bool> blank, totals;
    } cases[] = {
        {"R9", false, TSheetLayout::Plain, {8, 1}, {false, true}, {false, true}},
        {"R9", false, TSheetLayout::Format, {8, 1}, {false, true}, {false, true}},
        {"R9", false, TSheetLayout::PrePrinted, {8, 1}, {false, true}, {false, true}},
        {"R8", false, TSheetLayout::Plain, {8}, {true}, {true}},
        {"R0", false, TSheetLayout::Plain, {0}, {true}, {true}},
        {"B12", true, TSheetLayout::Plain, {8, 4}, {false, false}, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.no) + " layout " + std::to_string(int(c.layout)));
        const auto pages = printOne(c.order ? BuyPrintKind() : IndataPrintKind(), c.no, c.layout);
        ASSERT_EQ(pages.size(), c.lines.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].lines, c.lines[i]);
            EXPECT_EQ(pages[i].blankNote, c.blank[i]);
            EXPECT_EQ(!pages[i].total.isEmpty(), c.totals[i]) << pages[i].total.toStdString();
            EXPECT_EQ(pages[i].page, QStringLiteral("%1/%2").arg(i + 1).arg(pages.size()));
        }
    }
    // Every line prints, however many.
    receiving("R60", "114/11/01", 60);
    const auto long_ = printOne(IndataPrintKind(), "R60");
    ASSERT_EQ(long_.size(), 8u);
    EXPECT_EQ(long_.back().lines, 4);
    EXPECT_TRUE(long_.back().blankNote);
    exec("DELETE FROM INDATA WHERE INNO = 'R60'");

    // Two documents in one print: each from a new page, numbered from 1.
    const TDocPrintKind kind = IndataPrintKind();
    TSheetRows rows = LoadSheetRows(*db_, kind, BuildSearch(kind.search, 0, {"R"}, 1));
    const auto both = Pages(*BuildDocSheet(kind, TSheetLayout::Plain, {}, rows)->document);
    ASSERT_EQ(both.size(), 4u);  // R0, R8, R9 in number order
    EXPECT_EQ(both[0].page, "1/1");
    EXPECT_EQ(both[1].page, "1/1");
    EXPECT_EQ(both[2].page, "1/2");
    EXPECT_EQ(both[3].page, "2/2");
    EXPECT_EQ(both[1].lines, 8);
}

TEST_F(DocumentPrints, HidingAmountsAndDiscountsFollowsTheLayout) {
    receiving("R1", "114/11/01", 1);
    exec("UPDATE INDATA SET DISCOUNT = 12 WHERE INNO = 'R1'");
    const TDocPrintKind kind = IndataPrintKind();
    TSheetOptions options;
    options.noAmounts = true;
    const auto has = [](const PrintedPage& p, const QString& t) { return p.texts.contains(t); };
    const auto plain = printOne(kind, "R1", TSheetLayout::Plain, options)[0];
    EXPECT_TRUE(plain.total.isEmpty());
    EXPECT_FALSE(has(plain, "5%"));   // the tax rate goes in the plain layout
    EXPECT_TRUE(has(plain, "12"));    // the discount amount stays
    EXPECT_FALSE(has(plain, "190"));  // the line amount 2 × 100 × 95%
    const auto withFormat = printOne(kind, "R1", TSheetLayout::Format, options)[0];
    EXPECT_TRUE(has(withFormat, "5%"));
    EXPECT_FALSE(has(withFormat, "12"));

    TSheetOptions noDiscount;
    noDiscount.noDiscount = true;
    const auto without = printOne(kind, "R1", TSheetLayout::Plain, noDiscount)[0];
    EXPECT_FALSE(has(without, "95%"));
    EXPECT_FALSE(has(without, "折扣"));
    EXPECT_TRUE(has(printOne(kind, "R1")[0], "95%"));
    EXPECT_TRUE(has(printOne(kind, "R1")[0], "貨到幾日30日"));
}

// The screen from the receiving's print button: that receiving alone, found by its number; the
// layouts it refuses; an empty list prints nothing; margins and the two lines are kept.
TEST_F(DocumentPrints, PrintScreenListsTheDocumentAndKeepsItsSettings) {
    receiving("A11411001", "114/11/01", 9);
    receiving("A114110011", "114/11/01", 1);
    Registry().OpenKey(QString(Registry::ProductKey) + "\\UserInfo", true);
    auto* screen = CreateForm<TDocPrintForm>(nullptr, IndataPrintKind());
    screen->DocNo = "A11411001";
    screen->Show();
    screen->FormShow();
    EXPECT_EQ(screen->Search->cbSelFields->currentText(), "進貨單號");
    EXPECT_EQ(screen->qryMData.RecordCount(), 2);  // a prefix: the longer number starts alike
    screen->btnPrintClick();
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(printed_[0].size(), 3u);

    screen->rbPrePrinted->setChecked(true);
    screen->chkFormata->setChecked(true);
    screen->btnPrintClick();
    EXPECT_EQ(messages_, QStringList{TDocPrintForm::kNoFormatOnPrePrinted});
    EXPECT_EQ(printed_.size(), 1u);

    screen->Search->edtText1->SetText("NONE");
    screen->btnQueryClick();
    screen->btnPrintClick();
    EXPECT_EQ(messages_.last(), TDocPrintForm::kNothingToPrint);
    EXPECT_EQ(printed_.size(), 1u);

    screen->feTop->SetValue(7.5);
    screen->feLeft->SetValue(4.25);
    screen->edtSign->setText("經理：O'Neil");
    screen->edtCompName->setText("範例公司 電話 02-1234");
    screen->btnSaveClick();
    EXPECT_EQ(ReportSetText(*db_, "G4", 2), "經理：O'Neil");
    EXPECT_EQ(ReportSetText(*db_, "G4", 3), "範例公司 電話 02-1234");
    screen->feTop->SetValue(9);
    screen->Close();
    double top = 0, left = 0;
    ReadRegFloat("RptOutTopMargin", top);
    ReadRegFloat("RptOutLeftMargin", left);
    EXPECT_DOUBLE_EQ(top, 9);
    EXPECT_DOUBLE_EQ(left, 4.25);
}

// A document whose payment terms row was deleted since is still found by the query dialogs and
// the print screens, and prints with the terms' name empty.
TEST_F(DocumentPrints, ADocumentWhoseTermsAreGoneIsStillFoundAndPrinted) {
    receiving("R1", "114/11/01", 1);
    receiving("P1", "114/11/01", 1, {}, "BUY");
    exec(
        "INSERT INTO INDATAB (INBNO, INNO, INBDATE, CUSFACID, CUSFACNO, GETWAY, GETDAY, TAX, "
        "MONEYA, TMONEY, DISCOUNT) VALUES ('B1', 'R1', '114/11/02', 100, 'F001', 'A', 30, 5, "
        "200, 210, 0)");
    exec(
        "INSERT INTO INDATABS (INBNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, UNIT, QTYU, "
        "PRICEU, QTY, PRICE, DISCOUNT) VALUES ('B1', 1, 11, 'A', 'G11', '螺絲', '個', 2, 100, "
        "2, 100, 100)");
    exec("DELETE FROM PAYWAYS WHERE WAYNO = 'A'");

    expectFoundAndPrinted(
        {{IndataQueryKind(), "R1"}, {IndatabQueryKind(), "B1"}},
        {{IndataPrintKind(), "R1"}, {BuyPrintKind(), "P1"}, {IndatabPrintKind(), "B1"}});
}

// A screen opened before any query prints nothing and says so.
TEST_F(DocumentPrints, PrintBeforeAnyQueryPrintsNothing) {
    auto* screen = CreateForm<TDocPrintForm>(nullptr, IndatabPrintKind());
    screen->Show();
    screen->FormShow();
    screen->btnPrintClick();
    EXPECT_EQ(messages_, QStringList{TDocPrintForm::kNothingToPrint});
    EXPECT_TRUE(printed_.empty());
    screen->Free();
}

// The inquiry sheet: the variant by caption, one document previewed, a range printed sheet by
// sheet, amounts as quantity × price.
TEST_F(DocumentPrints, InquirySheetPrintsEachSelectedDocument) {
    for (const char* no : {"Q1", "Q2", "Q3", "Q4"}) {
        exec(
            "INSERT INTO QUERYA (QUERYNO, QUERYDATE, CUSFACID, CUSFACNO, VALIDDATE, NOTE) "
            "VALUES (:N, '114/11/01', 100, 'F001', '114/12/01', '請報價')",
            {{"N", no}});
        exec(
            "INSERT INTO QUERYS (QUERYNO, GOODSID, SUBNO, UNIT, TMP_QTYU, TMP_PRICEU, QTYU, "
            "PRICEU) VALUES (:N, 11, 'A', '個', 2.5, 10, 1, 9)",
            {{"N", no}});
    }
    auto* dialog = new TQPG45FORM;
    dialog->FormCreate();
    dialog->ShowFor("詢價單列印詢價條件", "Q2");
    dialog->btnPreviewClick();
    ASSERT_EQ(sheets_.size(), 1u);
    const PrintedPage& page = sheets_[0][0];
    EXPECT_TRUE(page.texts.contains("【詢價單詢價】"));
    EXPECT_TRUE(page.texts.contains("詢價單號：Q2"));
    EXPECT_TRUE(page.texts.contains("25.0"));
    EXPECT_TRUE(page.texts.contains("2.5"));
    EXPECT_TRUE(page.texts.contains("貴 寶 號：供應商"));

    dialog->ShowFor("詢價單列印回覆條件", "Q2");
    dialog->btnPreviewClick();
    EXPECT_TRUE(sheets_[0][0].texts.contains("【詢價單回覆】"));
    EXPECT_TRUE(sheets_[0][0].texts.contains("9.0"));

    dialog->rbContinuous->setChecked(true);
    dialog->edtNoFrom->setText("Q2");
    dialog->edtNoTo->setText("Q4");
    dialog->btnPreviewClick();
    EXPECT_EQ(sheets_.size(), 3u);
    dialog->edtNoTo->clear();  // an empty bound adds no condition
    dialog->btnPreviewClick();
    EXPECT_EQ(sheets_.size(), 3u);
    dialog->edtNoFrom->setText("Z");
    sheets_.clear();
    dialog->btnPreviewClick();
    EXPECT_TRUE(sheets_.empty());
    dialog->Free();
}

// One PDF per layout, read back as text.
TEST_F(DocumentPrints, EachLayoutWritesAPdfWithItsTexts) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "no pdftotext";
    receiving("R9", "114/11/01", 9);
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("ZELVAR_SHEET_DIR");
    const struct {
        const char* name;
        TSheetLayout layout;
        const char* expected;
    } cases[] = {{"plain", TSheetLayout::Plain, "進貨單號："},
                 {"format", TSheetLayout::Format, "產品規格"},
                 {"preprinted", TSheetLayout::PrePrinted, "以下空白"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDocPrintKind kind = IndataPrintKind();
        TSheetRows rows = LoadSheetRows(*db_, kind, BuildSearch(kind.search, 0, {"R9"}, 0));
        TSheetOptions options;
        options.title = "範例公司【進貨單】";
        options.signLine = "經理：　　　倉管：";
        options.companyLine = "範例公司 台北市";
        options.printDate = "114/11/05";
        auto sheet = BuildDocSheet(kind, c.layout, options, rows);
        const QString pdf = (keep.isEmpty() ? dir.path() : keep) + "/" + c.name + ".pdf";
        ASSERT_TRUE(PdfExporter::write(*sheet->document, pdf));
        QProcess p;
        p.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains("R9"));
    }
    // The inquiry sheet.
    exec(
        "INSERT INTO QUERYA (QUERYNO, QUERYDATE, CUSFACID, CUSFACNO, VALIDDATE, NOTE) VALUES "
        "('Q1', '114/11/01', 100, 'F001', '114/12/01', '請於月底前回覆')");
    exec(
        "INSERT INTO QUERYS (QUERYNO, GOODSID, SUBNO, UNIT, TMP_QTYU, TMP_PRICEU, NOTE) VALUES "
        "('Q1', 11, 'A', '個', 2.5, 10, '急件')");
    LoginCompName = "範例公司";
    auto sheet = BuildQpgSheet(*db_, *QpgVariantOf("詢價單列印詢價條件"), "Q1", "經理：　　倉管：",
                               {}, QDate(2010, 3, 4));
    const QString pdf = (keep.isEmpty() ? dir.path() : keep) + "/inquiry.pdf";
    ASSERT_TRUE(PdfExporter::write(*sheet->document, pdf));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* t : {"【詢價單詢價】", "製表日期：99/03/04", "25.0", "急件", "請於月底前回覆"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << text.toStdString();
}

}  // namespace

namespace {

// A print button of another form reaches the open dialog by its registered name: the dialog
// switches to the caller's variant and number instead of opening twice.
TEST_F(DocumentPrints, SheetDialogIsCalledUpByNameAndSwitchesVariant) {
    RegisterPurchasingForms();
    CallUpSheetDialog("QPG45FORM", "詢價單列印詢價條件", "Q1");
    auto* first = qobject_cast<TQPG45FORM*>(TForm::FindForm("QPG45FORM"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edtNo->text(), "Q1");
    CallUpSheetDialog("QPG45FORM", "報價單列印報價條件", "E7");
    EXPECT_EQ(TForm::FindForm("QPG45FORM"), first);
    EXPECT_EQ(first->Caption(), "報價單列印報價條件");
    EXPECT_EQ(first->edtNo->text(), "E7");
    first->Free();
}

}  // namespace

namespace {

// The inquiry's two print buttons call up the sheet dialog on the inquiry shown: the asking and
// the reply variant, each by its own caption.
TEST_F(DocumentPrints, InquiryPrintButtonsCallUpTheirVariantOnTheInquiryShown) {
    exec(
        "INSERT INTO QUERYA (QUERYNO, QUERYDATE, CUSFACID, CUSFACNO, VALIDDATE, PAYWAY) VALUES "
        "('Q7', '114/11/01', 100, 'F001', '114/12/01', 'C')");
    RegisterPurchasingForms();
    auto* inquiry = CreateForm<TQUERYAFORM>();
    inquiry->Show();
    ASSERT_EQ(inquiry->Table1().FieldValue("QUERYNO").toString(), "Q7");
    const struct {
        QPushButton* button;
        const char* caption;
    } cases[] = {{inquiry->BitBtn5, "詢價單列印詢價條件"},
                 {inquiry->BitBtn6, "詢價單列印回覆條件"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(c.button->isEnabled());
        c.button->click();
        auto* dialog = qobject_cast<TQPG45FORM*>(TForm::FindForm("QPG45FORM"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog->edtNo->text(), "Q7");
    }
    TForm::FindForm("QPG45FORM")->Free();
    inquiry->Free();
}

}  // namespace
