// The stock print conditions as a user drives them: the transfer slip previewed alone or printed
// by range on its half-size paper, the assembly and dismantling sheets with their signature line,
// costs and text export, the lend slip on plain and pre-printed paper, and the assembly usage
// detail. Sheets are read back as the texts each page prints.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportsink.h"
#include "platform/text/big5.h"
#include "platform/ui/formregistry.h"
#include "stock/borrowlend/lendform.h"
#include "stock/count/recountrules.h"
#include "stock/prints/printcondform.h"
#include "stock/slips/moveaform.h"
#include "stock/workorders/asseusage.h"
#include "stockfixture.h"
#include "stockformfixture.h"

namespace {

// The texts of each page as printed, item by item, with the band each lies on.
struct PrintedSheet {
    // One string list per page, holding the texts of its bands in the order they were placed.
    QVector<QStringList> pages;
    // Only detail bands land here, across all pages, so a test can compare one printed line column
    // by column.
    QVector<QStringList> detailRows;  // per detail band: its texts
    QSizeF pageSize;
    // The page index is checked against the page count, so asking about a page that was never
    // begun gives false rather than an out-of-range read.
    bool has(int page, const QString& text) const {
        return page < pages.size() && pages[page].contains(text);
    }
    // Joins every page's texts with '|', so a test can check that a text appears nowhere on the
    // sheet.
    QString all() const {
        QStringList out;
        for (const QStringList& p : pages) out << p;
        return out.join('|');
    }
};

// A report sink that keeps no drawing, only the visible texts, grouped into pages and detail rows.
class PageTexts : public ReportSink {
  public:
    explicit PageTexts(PrintedSheet& out) : out_(out) {}
    // Each new page starts an empty list, which placeBand then appends to through back().
    void beginPage(const ReportContext&) override { out_.pages.push_back({}); }
    void placeBand(const ReportBand& band, double, const ReportContext& context,
                   Layer layer) override {
        // Calls for the drawing layer are skipped, so texts are taken only from the other layer
        // calls.
        if (layer == Layer::Drawings) return;
        QStringList texts;
        for (const auto& item : band.items()) {
            // Hidden items and items that are not text are left out.
            if (!item->visible || !item->isText()) continue;
            const QString t = context.textOf(*item, band);
            // Empty texts are dropped, so a blank column disappears from its row: with costs off,
            // the assembly line's seven entries become six.
            if (!t.isEmpty()) texts << t;
        }
        out_.pages.back() << texts;
        if (band.kind() == ReportBand::Kind::Detail) out_.detailRows << texts;
    }

  private:
    PrintedSheet& out_;
};

// Renders the whole document through a PageTexts sink and returns what it collected, along with
// the report's page size.
PrintedSheet Read(ReportDocument& document) {
    PrintedSheet s;
    s.pageSize = document.report().page.pageSize();
    PageTexts sink(s);
    document.render(sink);
    return s;
}

class StockPrints : public StockFormFixture<StockFixture<TRecountRules>> {
  protected:
    void SetUp() override {
        StockFormFixture::SetUp();
        rules_.reset();
        freeEveryForm_ = true;
        // The company and user names set here are the ones the sheets print in their head and
        // creator line.
        LoginCompName = QStringLiteral("測試公司");
        LoginUserName = QStringLiteral("王小明");
        // Each preview or print appends one PrintedSheet, so tests read the results by position:
        // the first preview is at index 0, the next at 1.
        SheetOutput::PreviewHook = [this](ReportDocument& d) { previews_.push_back(Read(d)); };
        SheetOutput::PrintHook = [this](ReportDocument& d) { printed_.push_back(Read(d)); };
        // The save dialog answers with saveName_; leaving it empty stands for a cancelled dialog.
        SheetOutput::SaveNameHook = [this] { return saveName_; };
    }
    // The hooks are cleared before the base teardown so that no later output calls into this
    // finished fixture.
    void TearDown() override {
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::PrintHook = nullptr;
        SheetOutput::SaveNameHook = nullptr;
        StockFormFixture::TearDown();
    }
    // Creates the form by its registered name; qobject_cast gives nullptr if it is not a stock
    // print form, and the EXPECT only records that failure, so the caller can still receive null.
    TStockPrintForm* openPrint(const char* name) {
        TForm* f = FormRegistry::Create(QString::fromLatin1(name));
        auto* form = qobject_cast<TStockPrintForm*>(f);
        EXPECT_NE(form, nullptr) << name;
        return form;
    }
    // Runs the continuous print of condition c with the two values typed.
    void printRange(TStockPrintForm* form, int c, const QString& from, const QString& to,
                    int answer = IDOK, int layout = 0) {
        // The message-box answer is queued before OutputClick because continuous printing asks for
        // confirmation first; the two range edits are indexes 0 and 1 of the row named "Range".
        form->ContinuousRadio->setChecked(true);
        form->ChooseCondition(c);
        form->Conditions->setText("Range", from, 0);
        form->Conditions->setText("Range", to, 1);
        boxes_->Answer(answer);
        form->OutputClick(layout);
    }
    // A single print is chosen by number and goes through the same OutputClick, with the layout
    // index passed on.
    void preview(TStockPrintForm* form, const QString& number, int layout = 0) {
        form->SingleRadio->setChecked(true);
        form->SetNumber(number);
        form->OutputClick(layout);
    }

    std::vector<PrintedSheet> previews_;
    std::vector<PrintedSheet> printed_;
    QString saveName_;
};

// ---------------------------------------------------------------- transfer slip

class TransferPrint : public StockPrints {
  protected:
    // M002 names warehouse 9, which has no row, and M003 has no lines; the two M001 lines are
    // entered G11 before G10.
    void SeedRows() override {
        StockPrints::SeedRows();
        exec(
            "INSERT INTO MOVEA (MOVENO, MOVEDATE, SOURCE, TARGET, NOTE) VALUES "
            "('M001', '114/11/01', 1, 2, '第一行\r\n第二行'), ('M002', '114/11/03', 9, 2, ''), "
            "('M003', '114/11/04', 1, 2, '無明細')");
        // Entered out of goods order: the sheet follows entry.
        exec(
            "INSERT INTO MOVES (MOVENO, GOODSID, GOODSNO, QTY, NOTE) VALUES "
            "('M001', 11, 'G11', 3, '先'), ('M001', 10, 'G10', 2, '後'), "
            "('M002', 11, 'G11', 1, '')");
    }
};

TEST_F(TransferPrint, OneSlipPreviewsItsValuesAndLinesInEntryOrderOnHalfSizePaper) {
    TStockPrintForm* form = openPrint("MovePrint");
    preview(form, "M001");
    ASSERT_EQ(previews_.size(), 1u);
    const PrintedSheet& s = previews_[0];
    // 214 by 153 is the half-size page the transfer slip uses.
    EXPECT_EQ(s.pageSize, QSizeF(214, 153));
    EXPECT_TRUE(s.has(0, "調撥單號：M001"));
    EXPECT_TRUE(s.has(0, "調撥日期：114/11/01"));
    EXPECT_TRUE(s.has(0, "貨源之倉庫：主倉庫"));
    EXPECT_TRUE(s.has(0, "儲存之倉庫：分倉"));
    EXPECT_TRUE(s.has(0, "測試公司"));
    EXPECT_TRUE(s.has(0, "製表日期：" + DateStrToRoc(QDate::currentDate())));
    // Two rows in entry order, G11 then G10, although G10 sorts first by goods.
    ASSERT_EQ(s.detailRows.size(), 2);
    EXPECT_EQ(s.detailRows[0], (QStringList{"G11", "螺絲", "個", "3", "先"}));
    EXPECT_EQ(s.detailRows[1], (QStringList{"G10", "墊片", "片", "2", "後"}));
    // The stored CRLF comes out as a single newline, and both lines of the note are kept.
    EXPECT_TRUE(s.has(0, "備註：第一行\n第二行"));  // the whole note

    // A warehouse that is gone keeps the bare caption; a slip without lines still prints.
    preview(form, "M002");
    // With warehouse 9 missing, only the caption is printed, without its full-width colon.
    EXPECT_TRUE(previews_[1].has(0, "貨源之倉庫"));
    EXPECT_FALSE(previews_[1].all().contains("貨源之倉庫："));
    preview(form, "M003");
    // M003 has no lines but still prints its head on one page.
    EXPECT_EQ(previews_[2].pages.size(), 1);
    EXPECT_TRUE(previews_[2].has(0, "調撥單號：M003"));
    EXPECT_TRUE(previews_[2].detailRows.isEmpty());
}

TEST_F(TransferPrint, ContinuousPrintingAsksFirstAndTakesBothBoundsAlways) {
    TStockPrintForm* form = openPrint("MovePrint");
    struct Case {
        int condition;
        const char* from;
        const char* to;
        int answer;
        QStringList slips;
    };
    // Condition 0 is the slip number and 1 the date; for example 114/11/02 to 114/11/04 takes M002
    // of the 3rd and M003 of the 4th. An empty "to" selects nothing, unlike the assembly forms,
    // where an empty edit means no bound.
    const Case cases[] = {
        {0, "M001", "M002", IDOK, {"M001", "M002"}},
        {0, "M002", "M002", IDOK, {"M002"}},
        {0, "", "M001", IDOK, {"M001"}},  // an empty "from" sets no lower bound
        {0, "M001", "", IDOK, {}},        // an empty "to" selects nothing
        {0, "M001", "M003", IDCANCEL, {}},
        {1, "114/11/02", "114/11/04", IDOK, {"M002", "M003"}},
        {1, "114/11/01", "", IDOK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2-%3").arg(c.condition).arg(c.from, c.to).toStdString());
        // Both outputs and message boxes are cleared for each case, so its checks see only its own
        // run.
        printed_.clear();
        boxes_->Clear();
        printRange(form, c.condition, c.from, c.to, c.answer);
        // The confirmation is asked even in the cancelled case.
        EXPECT_EQ(boxes_->Texts(), QStringList{"確定要列印連續報表"});
        QStringList slips;
        // mid(5) drops the five characters of the caption "調撥單號：", leaving the slip number.
        for (const PrintedSheet& s : printed_)
            for (const QString& t : s.pages.value(0))
                if (t.startsWith("調撥單號：")) slips << t.mid(5);
        EXPECT_EQ(slips, c.slips);
    }
    // Continuous output only prints; none of the cases produced a preview.
    EXPECT_TRUE(previews_.empty());
}

TEST_F(TransferPrint, TheSlipsPrintButtonOpensTheConditionsOnItsNumber) {
    auto* slip = CreateForm<TMOVEAFORM>();
    slip->Show();
    // The located slip is the one the print button passes to the condition form.
    slip->Table1().Locate("MOVENO", "M002");
    ASSERT_TRUE(slip->PrintButton->isEnabled());
    slip->PrintButton->click();
    auto* print = qobject_cast<TStockPrintForm*>(TForm::FindForm("MovePrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Caption(), "調撥單列印條件");
    EXPECT_EQ(print->SingleEdit->text(), "M002");
    // 離開 hides it; the button shows the same form again.
    print->ExitButton->click();
    EXPECT_EQ(TForm::FindForm("MovePrint"), print);
    slip->PrintButton->click();
    EXPECT_EQ(TForm::FindForm("MovePrint"), print);
}

// ---------------------------------------------------------------- assembly and dismantling

class AssemblyPrints : public StockPrints {
  protected:
    // CREATE TABLE IF NOT EXISTS leaves tables the schema already has untouched.
    void SeedRows() override {
        StockPrints::SeedRows();
        // The work order tables as their own folder declares them, when this tree lacks them.
        const char* tables[] = {
            "CREATE TABLE IF NOT EXISTS ASSE (SQNO INTEGER PRIMARY KEY, ASSENO VARCHAR(10), "
            "ASSEDATE VARCHAR(10), FINISHDATE1 VARCHAR(10), FINISHDATE2 VARCHAR(10), GOODSID "
            "FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, FINISHQTY FLOAT, COST FLOAT, NOTE TEXT)",
            "CREATE TABLE IF NOT EXISTS ASSES (SQNO INTEGER PRIMARY KEY, ASSENO VARCHAR(10), "
            "GOODSID FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, STOCKCOST FLOAT, TRUEQTY FLOAT, NOTE "
            "VARCHAR(20))",
            "CREATE TABLE IF NOT EXISTS ASSEGET (SQNO INTEGER PRIMARY KEY, ASSEGETNO VARCHAR(10), "
            "ASSENO VARCHAR(10), ASSEGETDATE VARCHAR(10), NOTE TEXT)",
            "CREATE TABLE IF NOT EXISTS ASSEGETS (SQNO INTEGER PRIMARY KEY, ASSEGETNO "
            "VARCHAR(10), STOREID FLOAT, GOODSID FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, GOODSCOST "
            "FLOAT, NOTE VARCHAR(20))",
            "CREATE TABLE IF NOT EXISTS ASSEBAK (SQNO INTEGER PRIMARY KEY, ASSEBACKNO "
            "VARCHAR(10), ASSENO VARCHAR(10), ASSEBACKDATE VARCHAR(10), NOTE TEXT)",
            "CREATE TABLE IF NOT EXISTS ASSEBAKS (SQNO INTEGER PRIMARY KEY, ASSEBACKNO "
            "VARCHAR(10), STOREID FLOAT, GOODSID FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, GOODSCOST "
            "FLOAT, NOTE VARCHAR(20))",
            "CREATE TABLE IF NOT EXISTS ASSEIN (SQNO INTEGER PRIMARY KEY, ASSEINNO VARCHAR(10), "
            "ASSENO VARCHAR(10), ASSEINDATE VARCHAR(10), STOREID FLOAT, QTY FLOAT, NOTE TEXT)",
            "CREATE TABLE IF NOT EXISTS DECOMP (SQNO INTEGER PRIMARY KEY, DECOMPNO VARCHAR(10), "
            "GOODSID FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, TRUEQTY FLOAT, COST FLOAT, LOSTMONEY "
            "FLOAT, DECOMPDATE VARCHAR(10), FINISHDATE1 VARCHAR(10), FINISHDATE2 VARCHAR(10), "
            "NOTE TEXT)",
            "CREATE TABLE IF NOT EXISTS DECOMPS (SQNO INTEGER PRIMARY KEY, DECOMPNO VARCHAR(10), "
            "GOODSID FLOAT, GOODSNO VARCHAR(13), QTY FLOAT, TRUEQTY FLOAT, NOTE VARCHAR(20))",
            "CREATE TABLE IF NOT EXISTS DECGET (SQNO INTEGER PRIMARY KEY, DECGETNO VARCHAR(10), "
            "DECOMPNO VARCHAR(10), DECGETDATE VARCHAR(10), STOREID FLOAT, QTY FLOAT, GOODSCOST "
            "FLOAT, NOTE VARCHAR(20))",
        };
        for (const char* sql : tables) exec(QString::fromLatin1(sql));
        // Goods 12 gets the M6 specification and a current cost of 50, which the order head prints
        // and the usage detail uses to price receipts.
        exec("UPDATE GOODS SET FORMATA = 'M6', GOODSCOST = 50 WHERE GOODSID = 12");
        // A001's note has three lines, of which the order sheet prints two; A003 has no material
        // lines, so it prints no page.
        exec(
            "INSERT INTO ASSE (ASSENO, ASSEDATE, FINISHDATE1, FINISHDATE2, GOODSID, GOODSNO, "
            "QTY, FINISHQTY, NOTE) VALUES ('A001', '114/10/01', '114/10/20', '', 12, 'G12', 100, "
            "0, '趕工\r\n第二行\r\n第三行'), ('A002', '114/10/05', '114/10/25', '114/10/30', 12, "
            "'G12', 5, 0, ''), ('A003', '114/10/06', '114/10/26', '', 12, 'G12', 1, 0, '')");
        // A001's lines give a total cost of 2.5 × 4 + 10 × 3 = 40, a true quantity of 4 + 3 = 7,
        // and a required quantity of 200 + 100 = 300.
        exec(
            "INSERT INTO ASSES (ASSENO, GOODSID, GOODSNO, QTY, STOCKCOST, TRUEQTY, NOTE) VALUES "
            "('A001', 11, 'G11', 200, 2.5, 4, '甲'), ('A001', 10, 'G10', 100, 10, 3, ''), "
            "('A002', 11, 'G11', 10, 1, 1, '')");
        // A001 issues 6 on AG01 and 4 on AG02, 10 in all; AG01's long note is the one the usage
        // detail cuts to 12 bytes.
        exec(
            "INSERT INTO ASSEGET (ASSEGETNO, ASSENO, ASSEGETDATE, NOTE) VALUES "
            "('AG01', 'A001', '114/10/02', '一批很長很長的領料備註文字'), ('AG02', 'A001', "
            "'114/10/03', ''), ('AG03', 'A002', '114/10/06', '')");
        exec(
            "INSERT INTO ASSEGETS (ASSEGETNO, STOREID, GOODSID, GOODSNO, QTY, GOODSCOST, NOTE) "
            "VALUES ('AG01', 1, 11, 'G11', 6, 2, ''), ('AG02', 1, 11, 'G11', 4, 2, ''), "
            "('AG03', 2, 10, 'G10', 1, 3, '')");
        exec(
            "INSERT INTO ASSEBAK (ASSEBACKNO, ASSENO, ASSEBACKDATE, NOTE) VALUES ('AB01', "
            "'A001', '114/10/04', '')");
        // The 2.4 returned leaves 10 − 2.4 = 7.6 actually used.
        exec(
            "INSERT INTO ASSEBAKS (ASSEBACKNO, STOREID, GOODSID, GOODSNO, QTY, GOODSCOST) "
            "VALUES ('AB01', 1, 11, 'G11', 2.4, 2)");
        // AI02 is inserted before AI01, yet the usage detail lists AI01 first.
        exec(
            "INSERT INTO ASSEIN (ASSEINNO, ASSENO, ASSEINDATE, STOREID, QTY, NOTE) VALUES "
            "('AI02', 'A001', '114/10/09', 1, 60, '第二批'), ('AI01', 'A001', '114/10/08', 1, "
            "40, '')");
        // D001's quantity of 2.5 and D002's of 3.5 print as 2 and 4 on the dismantling issue; D002
        // has no lines in DECOMPS.
        exec(
            "INSERT INTO DECOMP (DECOMPNO, GOODSID, GOODSNO, QTY, TRUEQTY, COST, DECOMPDATE, "
            "FINISHDATE1, NOTE) VALUES ('D001', 12, 'G12', 2.5, 2, 300, '114/09/01', "
            "'114/09/10', ''), ('D002', 12, 'G12', 3.5, 3, 0, '114/09/02', '114/09/11', '')");
        exec(
            "INSERT INTO DECOMPS (DECOMPNO, GOODSID, GOODSNO, QTY, TRUEQTY, NOTE) VALUES "
            "('D001', 11, 'G11', 5, 4, '零件')");
        // DG01 has two rows, costs 120.5 and 80 and quantities 1 and 1.5, which the issue sheet
        // sums to 200.5 and 2.5.
        exec(
            "INSERT INTO DECGET (DECGETNO, DECOMPNO, DECGETDATE, STOREID, QTY, GOODSCOST, NOTE) "
            "VALUES ('DG01', 'D001', '114/09/03', 1, 1, 120.5, '拆一'), ('DG01', 'D001', "
            "'114/09/03', 2, 1.5, 80, '拆二'), ('DG02', 'D002', '114/09/04', 1, 1, 10, '')");
    }
    static QString text(const PrintedSheet& s, const QString& prefix) {
        for (const QStringList& page : s.pages)
            for (const QString& t : page)
                if (t.startsWith(prefix)) return t.mid(prefix.size());
        return QStringLiteral("<none>");
    }
};

TEST_F(AssemblyPrints, TheWorkOrderFillsItsHeadSignatureValuesAndTotals) {
    TStockPrintForm* form = openPrint("QPC2FORM");
    EXPECT_EQ(form->Caption(), "列印條件");
    EXPECT_EQ(form->FileCode(), "C2");
    // The signature edit starts from the REPORTSET row for code C2, number 2.
    EXPECT_EQ(form->SignEdit->text(), ReportSetText(*db_, "C2", 2));
    EXPECT_TRUE(form->SignEdit->text().startsWith("經理："));
    preview(form, "A001");
    ASSERT_EQ(previews_.size(), 1u);
    const PrintedSheet& s = previews_[0];
    EXPECT_EQ(s.pageSize, QSizeF(210, 297));
    EXPECT_TRUE(s.has(0, "製表日期：" + DateStrToRoc(QDate::currentDate()) +
                             "　　製表人員：王小明　　檔案名稱：C2　　"));
    EXPECT_TRUE(s.has(0, "【 產 品 生 產 單 】"));
    for (const char* v : {"產品編號：G12", "產品名稱：螺帽", "產品規格：M6", "生產數量：100",
                          "單位：個", "生產單號：A001", "生產日期：114/10/01",
                          "預計完成：114/10/20", "頁　　次：1", "趕工", "第二行"})
        EXPECT_TRUE(s.has(0, QString::fromUtf8(v))) << v;
    EXPECT_FALSE(s.all().contains("第三行"));  // two note lines only
    EXPECT_TRUE(s.has(0, form->SignEdit->text()));
    ASSERT_EQ(s.detailRows.size(), 2);
    EXPECT_EQ(s.detailRows[0], (QStringList{"G11", "螺絲", "個", "200", "2.5", "4", "甲"}));
    // An empty remainder shows the caption is printed alone, so the value 40 is a separate item.
    EXPECT_EQ(text(s, "總成本    ："), "");  // caption and value are two items
    EXPECT_TRUE(s.has(0, "40"));             // 2.5 × 4 + 10 × 3
    EXPECT_TRUE(s.has(0, "7"));              // 4 + 3

    // Without costs the cost column and total go blank, their captions stay.
    form->CostCheck->setChecked(false);
    preview(form, "A001");
    const PrintedSheet& bare = previews_[1];
    EXPECT_EQ(bare.detailRows[0], (QStringList{"G11", "螺絲", "個", "200", "4", "甲"}));
    EXPECT_TRUE(bare.has(0, "成　　本"));
    EXPECT_TRUE(bare.has(0, "總成本    ："));
    EXPECT_FALSE(bare.has(0, "40"));

    // An unknown number prints nothing.
    preview(form, "NOPE");
    // The preview still happens, so previews_ gets a third entry, but it holds no page.
    EXPECT_TRUE(previews_[2].pages.isEmpty());
}

TEST_F(AssemblyPrints, TheSignatureLineIsSavedOnceEditedAndAMissingRowIsMade) {
    struct Case {
        const char* form;
        const char* code;
    };
    // Each form is used with its own code, and the same code is read back from REPORTSET
    // afterwards.
    for (const Case& c : {Case{"QPC2FORM", "C2"}, Case{"QPC3FORM", "C3"}, Case{"QPC8FORM", "C8"}}) {
        SCOPED_TRACE(c.code);
        TStockPrintForm* form = openPrint(c.form);
        // The save button is enabled only after an edit and goes back to disabled once the line is
        // saved.
        EXPECT_FALSE(form->SaveSettingsButton->isEnabled());
        form->SignEdit->setText("主管：O'Neil");
        EXPECT_TRUE(form->SaveSettingsButton->isEnabled());
        form->SaveSettingsButton->click();
        EXPECT_FALSE(form->SaveSettingsButton->isEnabled());
        // The apostrophe in O'Neil checks that the text is stored as a value; the count of exactly
        // one row means saving makes the row when it is missing and does not add a duplicate.
        EXPECT_EQ(ReportSetText(*db_, c.code, 2), "主管：O'Neil");
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM REPORTSET WHERE RPTNO = :C AND SQ = 2", {{"C", c.code}})
                .toInt(),
            1);
        // Each form is freed before the next code is tried, so the next openPrint starts from a
        // fresh form.
        form->Free();
    }
    // The shipped rows of the other codes are untouched, and C3 starts without a file code.
    EXPECT_TRUE(ReportSetText(*db_, "C6", 2).startsWith("經理："));
    EXPECT_EQ(openPrint("QPC3FORM")->FileCode(), "");
}

TEST_F(AssemblyPrints, TheExportWritesTheSingleSheetAsTextAndRefusesContinuous) {
    TStockPrintForm* form = openPrint("QPC2FORM");
    form->SetNumber("A001");
    saveName_ = QDir::current().filePath("c2.XLS");
    form->ExportButton->click();
    QFile file(saveName_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The export is written in Big5 and is decoded the same way; the check for "\r\n" shows its
    // lines end with CRLF.
    const QString text = big5::decode(file.readAll());
    EXPECT_TRUE(text.contains("生產單號：A001"));
    EXPECT_TRUE(text.contains("螺絲"));
    EXPECT_TRUE(text.contains("\r\n"));
    // The issue slip's export carries the short head line.
    TStockPrintForm* issue = openPrint("QPC3FORM");
    issue->SetNumber("AG01");
    saveName_ = QDir::current().filePath("c3.TXT");
    issue->ExportButton->click();
    QFile issueFile(saveName_);
    ASSERT_TRUE(issueFile.open(QIODevice::ReadOnly));
    const QString issueText = big5::decode(issueFile.readAll());
    EXPECT_TRUE(issueText.contains("領料單號：AG01"));
    // The issue slip's export omits the creator part of the head line that the order sheet prints.
    EXPECT_FALSE(issueText.contains("製表人員"));

    form->ContinuousRadio->setChecked(true);
    saveName_ = QDir::current().filePath("never.XLS");
    boxes_->Clear();
    form->ExportButton->click();
    // Continuous mode refuses to export, with a message, and no file is written.
    EXPECT_EQ(boxes_->Texts(), QStringList{"連續報表無法存檔"});
    EXPECT_FALSE(QFile::exists(saveName_));
    // A cancelled save dialog writes nothing.
    form->SingleRadio->setChecked(true);
    saveName_.clear();
    form->ExportButton->click();
    // With an empty save name, nothing is written and nothing is previewed.
    EXPECT_TRUE(previews_.empty());
}

TEST_F(AssemblyPrints, RangesSelectByTheirFilledEditsInNumberOrder) {
    struct Case {
        const char* form;
        int condition;
        const char* from;
        const char* to;
        QStringList numbers;
    };
    // Here an empty edit sets no bound and "   /  /  " counts as an empty date. With two values,
    // the second picks one date: G12 with 114/10/05 takes A002 but not A003 of 114/10/06. Name
    // conditions match names that start with the text, so "螺" finds 螺帽 and "帽" finds nothing.
    const Case cases[] = {
        {"QPC2FORM", 0, "", "", {"A001", "A002", "A003"}},  // every edit empty: all
        {"QPC2FORM", 0, "A002", "", {"A002", "A003"}},
        {"QPC2FORM", 0, "", "A001", {"A001"}},
        {"QPC2FORM", 1, "114/10/05", "   /  /  ", {"A002", "A003"}},
        {"QPC2FORM", 3, "G12", "114/10/05", {"A002"}},
        {"QPC2FORM", 4, "螺", "", {"A001", "A002", "A003"}},  // names that start with it
        {"QPC2FORM", 4, "帽", "", {}},
        {"QPC2FORM", 3, "G12' OR '1'='1", "", {}},  // typed text is a value, never statement
        {"QPC3FORM", 0, "A002", "A002", {"AG03"}},
        {"QPC3FORM", 5, "分", "", {"AG03"}},
        {"QPC3FORM", 5, "主", "114/10/03", {"AG02"}},
        {"QPC7FORM", 0, "", "", {"D001", "D002"}},
        {"QPC6FORM", 2, "螺", "114/10/30", {"A002"}},
    };
    // Through the form: every selected order is met in number order, each on a sheet of its own,
    // and one without lines prints no page.
    TStockPrintForm* order = openPrint("QPC2FORM");
    // Printing from A001 with an open end gives three sheets, and A003, which has no lines, gives
    // an empty one.
    printRange(order, 0, "A001", "");
    ASSERT_EQ(printed_.size(), 3u);
    EXPECT_TRUE(printed_[0].has(0, "趕工"));
    EXPECT_TRUE(printed_[1].has(0, "生產單號：A002"));
    // The second sheet keeps nothing of A001's note, so each order is read fresh.
    EXPECT_FALSE(printed_[1].all().contains("趕工"));  // nothing left of the order before
    EXPECT_TRUE(printed_[2].pages.isEmpty());
    order->Free();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString("%1 %2 %3-%4").arg(c.form).arg(c.condition).arg(c.from, c.to).toStdString());
        TStockPrintForm* form = openPrint(c.form);
        const RangeChoice& condition = form->Member().conditions.at(c.condition);
        // EditIsEmpty must agree with the rule the cases rely on: blank text, or the bare date
        // mask, counts as empty.
        EXPECT_EQ(EditIsEmpty(c.to, condition.secondDate),
                  QString(c.to).trimmed().isEmpty() || QString(c.to) == kEmptyDateText);
        // RangeNumbers is called directly with the form's member description, so the numbers are
        // compared without printing anything.
        EXPECT_EQ(RangeNumbers(*db_, form->Member(), c.condition, c.from, c.to), c.numbers);
        form->Free();
    }
}

TEST_F(AssemblyPrints, TheIssueSlipsMultiplyTheirCostsAndTheDismantlingIssueAddsThem) {
    TStockPrintForm* issue = openPrint("QPC3FORM");
    preview(issue, "AG01");
    const PrintedSheet& s = previews_.back();
    // The issued cost is 6 × 2.00 = 12 and the warehouse of store 1 is named 主倉庫.
    EXPECT_EQ(s.detailRows[0],
              (QStringList{"G11", "螺絲", "個", "100", "6", "2.00", "12", "主倉庫"}));
    EXPECT_TRUE(s.has(0, "生產數量：100"));
    EXPECT_TRUE(s.has(0, "一批很長很長的領料備註文字"));

    TStockPrintForm* dismantle = openPrint("QPC8FORM");
    // The dismantling issue has no continuous choice, so this pointer is null.
    EXPECT_EQ(dismantle->ContinuousRadio, nullptr);  // one issue at a time
    EXPECT_EQ(dismantle->Caption(), "拆解領料單列印條件");
    preview(dismantle, "DG01");
    const PrintedSheet& d = previews_.back();
    // D001's quantity of 2.5 prints as 2, and D002's 3.5 as 4: halves go to the even neighbour.
    EXPECT_TRUE(d.has(0, "拆解數量：2"));  // 2.5, halves to the even neighbour
    EXPECT_TRUE(d.has(0, "拆解單號：D001"));
    EXPECT_TRUE(d.has(0, "拆一"));   // the first row's note
    // The two costs are added as stored, without being multiplied by quantity.
    EXPECT_TRUE(d.has(0, "200.5"));  // 120.5 + 80: each cost is already a row total
    EXPECT_TRUE(d.has(0, "2.5"));    // issued 1 + 1.5
    ASSERT_EQ(d.detailRows.size(), 2);
    EXPECT_EQ(d.detailRows[1], (QStringList{"DG01", "114/09/03", "1.5", "80.00", "分倉", "拆二"}));
    preview(dismantle, "DG02");
    EXPECT_TRUE(previews_.back().has(0, "拆解數量：4"));  // 3.5

    TStockPrintForm* order = openPrint("QPC7FORM");
    preview(order, "D001");
    const PrintedSheet& o = previews_.back();
    // The dismantling order prints 2.5 unrounded, unlike its issue sheet.
    EXPECT_TRUE(o.has(0, "拆解數量：2.5"));
    EXPECT_TRUE(o.has(0, "300"));
    EXPECT_EQ(o.detailRows[0], (QStringList{"G11", "螺絲", "個", "5", "4", "零件"}));
    // Without lines there is no page.
    preview(order, "D002");
    EXPECT_TRUE(previews_.back().pages.isEmpty());
}

TEST_F(AssemblyPrints, TheUsageDetailListsReceiptsReturnsThenIssuesWithNetTotals) {
    AssemblyUsage u = GatherAssemblyUsage(*db_, "A001");
    QStringList kinds;
    // The usage rows are walked with the cursor's first, eof and next, collecting each row's type
    // joined with its slip number.
    for (u.rows->first(); !u.rows->eof(); u.rows->next())
        kinds << u.rows->value("TYPEA").toString() + u.rows->value("LISTNO").toString();
    // Receipts come first, then returns, then issues, with AI01 ahead of AI02 even though it was
    // entered second.
    EXPECT_EQ(kinds, (QStringList{"入庫AI01", "入庫AI02", "退料AB01", "領料AG01", "領料AG02"}));
    EXPECT_DOUBLE_EQ(u.required, 300);  // the material lines, not the order quantity
    EXPECT_DOUBLE_EQ(u.issuedQty, 10);
    EXPECT_DOUBLE_EQ(u.returnedQty, 2.4);

    TStockPrintForm* form = openPrint("QPC6FORM");
    EXPECT_EQ(form->FileCode(), "C6");
    preview(form, "A001");
    const PrintedSheet& s = previews_.back();
    EXPECT_TRUE(s.has(0, "【 產品生產領料退料入庫明細表 】"));
    auto after = [&](const QString& caption) {
        const QStringList& page = s.pages[0];
        const int i = page.indexOf(caption);
        return i >= 0 && i + 1 < page.size() ? page[i + 1] : QString("<none>");
    };
    // The value printed after each caption is the next text on the page: 7.6 used shows as 8, and
    // the returned 2.4 as 2.
    EXPECT_EQ(after("實際用料數量："), "8");  // 7.6 whole
    EXPECT_EQ(after("退料數量："), "2");
    EXPECT_EQ(after("領用數量："), "10");
    EXPECT_EQ(after("應領數量："), "300");
    // 6 × 2 + 4 × 2 gives 20.00; the actual 15.20 equals that less the 2.4 returned at cost 2.
    EXPECT_EQ(after("領料成本："), "20.00");
    EXPECT_EQ(after("實際領料成本："), "15.20");
    // Receipts are priced at the product's current cost; the slip note is cut to 12 bytes.
    EXPECT_EQ(s.detailRows[0],
              (QStringList{"入庫", "G12", "螺帽", "AI01", "114/10/08", "40", "50", "主倉庫"}));
    // The note is cut by Big5 byte length, and exactly 12 bytes remain.
    EXPECT_EQ(s.detailRows[3].last(), big5::cut("一批很長很長的領料備註文字", 12));
    EXPECT_EQ(big5::byteLength(s.detailRows[3].last()), 12);

    form->CostCheck->setChecked(false);
    preview(form, "A001");
    // Without costs, the receipt row loses its blank price and has seven entries instead of eight;
    // the caption stays.
    EXPECT_EQ(previews_.back().detailRows[0].size(), 7);
    EXPECT_TRUE(previews_.back().has(0, "實際領料成本："));
    EXPECT_FALSE(previews_.back().has(0, "15.20"));

    // An order without rows prints no page; the work table holds only the last order's rows.
    preview(form, "A003");
    EXPECT_TRUE(previews_.back().pages.isEmpty());
    // A003 has no rows, and the work table is left empty after it, so each gathering replaces the
    // previous order's rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM temp.PRODTMP").toInt(), 0);
}

// ---------------------------------------------------------------- lend slip

class LendPrint : public StockPrints {
  protected:
    void SeedRows() override {
        StockPrints::SeedRows();
        // Sales person 5 is named for L001; L002 names 99, which has no row, so its salesperson
        // prints with a bare caption.
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (5, '林業務')");
        // Customer 301's twelve-character name is 24 bytes in Big5, too long for the pre-printed
        // 22-byte box.
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, TELNUM1) VALUES "
            "(301, 'C301', '一二三四五六七八九十甲乙', '02-1234'), (302, 'C302', 'ABC Co', '')");
        exec(
            "INSERT INTO LEND (LENDNO, LENDDATE, CUSFACID, CUSFACNO, TRADDRESS, NAME1, SALESID, "
            "NOTE) VALUES ('L001', '114/11/01', 301, 'C301', '台北市', '陳先生', 5, "
            "'第一行\r\n第二行'), ('L002', '114/11/02', 302, 'C302', '', '', 99, '')");
        // Thirty lines, numbered G01 to G30, make L001 run over more than one pre-printed page.
        for (int i = 1; i <= 30; ++i)
            exec(
                "INSERT INTO LENDS (LENDNO, GOODSID, GOODSNO, GOODSNAME, UNIT, QTYU, NOTE) "
                "VALUES ('L001', 11, :NO, '螺絲', '個', :Q, '')",
                {{"NO", QString("G%1").arg(i, 2, 10, QChar('0'))}, {"Q", i}});
        exec(
            "INSERT INTO LENDS (LENDNO, GOODSID, GOODSNO, GOODSNAME, UNIT, QTYU, NOTE) VALUES "
            "('L002', 10, 'G10', '墊片', '片', 2, '借')");
    }
};

TEST_F(LendPrint, ThePlainSlipPrintsCaptionsValuesAndTheSignature) {
    TStockPrintForm* form = openPrint("QPG9FORM");
    EXPECT_TRUE(form->SignEdit->text().contains("客戶："));
    EXPECT_EQ(form->FileCode(), "");
    preview(form, "L002");
    const PrintedSheet& s = previews_.back();
    // The plain slip prints on a letter-size page, 215.9 by 279.4.
    EXPECT_EQ(s.pageSize, QSizeF(215.9, 279.4));
    for (const char* v : {"借出單號：L002", "貴  寶  號：ABC Co", "客戶編號：C302",
                          "借出日期：114/11/02", "聯絡人：", "業務員：", "【 借 出 單 】"})
        EXPECT_TRUE(s.has(0, QString::fromUtf8(v))) << v;
    EXPECT_EQ(s.detailRows[0], (QStringList{"G10", "墊片", "片", "2", "借"}));
    EXPECT_TRUE(s.has(0, form->SignEdit->text()));
    preview(form, "L001");
    // Only the first line of a multi-line note is printed on the plain slip.
    EXPECT_TRUE(previews_.back().all().contains("◎備 註：第一行"));
    EXPECT_FALSE(previews_.back().all().contains("第二行"));
    EXPECT_TRUE(previews_.back().all().contains("業務員：林業務"));
}

TEST_F(LendPrint, PrePrintedPaperGetsValuesOnlyWithTheCustomerCutAndTheFooterOnTheLastPage) {
    TStockPrintForm* form = openPrint("QPG9FORM");
    // Layout 1 is the pre-printed paper: half-size pages with values placed by leading spaces and
    // no captions.
    preview(form, "L001", 1);
    const PrintedSheet& s = previews_.back();
    EXPECT_EQ(s.pageSize, QSizeF(214, 153));
    ASSERT_GE(s.pages.size(), 2);
    const QString all = s.all();
    for (const char* caption : {"借出單號：", "貴  寶  號：", "聯絡人：", "業務員：", "經理："})
        EXPECT_FALSE(all.contains(QString::fromUtf8(caption))) << caption;
    // 24 bytes of name on a 22-byte box: the first eleven characters.
    EXPECT_TRUE(s.has(0, QString(18, ' ') + "一二三四五六七八九十甲"));
    EXPECT_TRUE(s.has(0, QString(20, ' ') + "L001"));
    // Contact, salesperson and note appear on the last page only.
    for (int p = 0; p < s.pages.size(); ++p) {
        const bool last = p == s.pages.size() - 1;
        EXPECT_EQ(s.has(p, "陳先生"), last) << p;
        EXPECT_EQ(s.has(p, "林業務"), last) << p;
        EXPECT_EQ(s.has(p, "第一行"), last) << p;
    }
    // 23 bytes where the 22nd is half a character: the character goes whole.
    exec("UPDATE CUSFAC SET CORP = 'A一二三四五六七八九十甲' WHERE CUSFACID = 302");
    preview(form, "L002", 1);
    EXPECT_TRUE(previews_.back().has(0, QString(18, ' ') + "A一二三四五六七八九十"));
    // Continuous printing sets the number four blanks further in.
    printRange(form, 0, "L001", "L001", IDOK, 1);
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_TRUE(printed_[0].has(0, QString(24, ' ') + "L001"));
}

TEST_F(LendPrint, TheLendSlipsPrintButtonOpensItsOwnWindowOnTheSlip) {
    auto* slip = CreateForm<TLENDFORM>();
    slip->Show();
    slip->Table1().Locate("LENDNO", "L002");
    ASSERT_TRUE(slip->PrintButton->isEnabled());
    slip->PrintButton->click();
    auto* print = qobject_cast<TStockPrintForm*>(TForm::FindForm("QPG9FORM"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Caption(), "借用單列印條件");
    EXPECT_EQ(print->SingleEdit->text(), "L002");
    // Opened from the slip, the condition form is its own window, and its caption differs from the
    // one the registry name gives.
    EXPECT_TRUE(print->OwnWindow());
    // Continuous with every edit empty prints every slip; 存檔 refuses it.
    printRange(print, 0, "", "");
    EXPECT_EQ(printed_.size(), 2u);
    boxes_->Clear();
    print->ExportButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"連續報表無法存檔"});
}

}  // namespace
