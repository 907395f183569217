// The slip print dialog driven offscreen: how the document forms open it, its margins and text
// lines kept between dialogs, the single and continuous runs to preview, paper and file.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/editw.h"
#include "core/exitbtn.h"
#include "core/floatedit.h"
#include "core/maskeditw.h"
#include "core/sharedroutines.h"
#include "platform/registry/registry.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "platform/text/big5.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printing/printingforms.h"
#include "printing/qpg4form.h"
#include "purchasing/indataform.h"
#include "sales/outdataform.h"
#include "slipfixture.h"

namespace {

class SlipDialog : public SlipFixture {
  protected:
    void SetUp() override {
        SlipFixture::SetUp();
        LoginUserID = "ZELVAR";
        Registry reg;
        reg.OpenKey(QString::fromLatin1(Registry::ProductKey) + "\\UserInfo", true);
        RegisterPrintingForms();
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
    }
    void TearDown() override {
        for (TQPG4FORM* d : opened_)
            if (d) d->Free();
        boxes_.reset();
        SlipFixture::TearDown();
    }

    TQPG4FORM* open(const QString& caption, const QString& no = {}) {
        auto* d = qobject_cast<TQPG4FORM*>(FormRegistry::Create("QPG4FORM"));
        opened_ << d;
        d->SetCaption(caption);
        d->ShowPreview = [this](ReportDocument& doc) { previews_ << doc.pageCount(); };
        d->PrintSheet = [this](ReportDocument& doc) {
            printed_ << TextExporter::toText(doc);
            papers_ << doc.report().page;
            discountShown_ << doc.report().item("QRDBText6")->visible;
        };
        d->AskSaveFile = [this] {
            ++asked_;
            return saveAs_;
        };
        d->ShowSlip(no);
        return d;
    }
    // The sales slips S1..S3 with a line each, and S4 without.
    void seedSalesSlips() {
        seed(SlipKind::SalesSlip, "S1", "114/11/01", {{"TMONEY", 11}}, {{11, 3, 10, 90, "甲"}});
        seed(SlipKind::SalesSlip, "S2", "114/11/02", {{"TMONEY", 22}}, {{11, 1, 1, 100}});
        seed(SlipKind::SalesSlip, "S3", "114/11/03", {{"TMONEY", 33}}, {{11, 1, 1, 100}});
        seed(SlipKind::SalesSlip, "S4", "114/11/03", {}, {});
    }

    std::unique_ptr<ScriptedMessageBoxes> boxes_;
    QList<QPointer<TQPG4FORM>> opened_;
    QList<int> previews_;
    QStringList printed_;
    QList<PageSetup> papers_;
    QList<bool> discountShown_;
    int asked_ = 0;
    QString saveAs_;
};

// Each kind's caption relabels the number and the three run choices; another caption keeps the
// designed sales wording.
TEST_F(SlipDialog, TheCaptionRelabelsTheNumberAndRunChoices) {
    TQPG4FORM* d = open("進退單列印條件", "RB1");
    EXPECT_EQ(d->Label3->text(), "進退單號：");
    EXPECT_EQ(d->RadioButton3->text(), "進退單號－進退單號");
    EXPECT_EQ(d->RadioButton4->text(), "進退日期－進退日期");
    EXPECT_EQ(d->RadioButton6->text(), "客戶編號＋進退日期");
    EXPECT_EQ(d->EditW6->text(), "RB1");
    TQPG4FORM* other = open("列印條件");
    EXPECT_EQ(other->Label3->text(), "銷貨單號：");
    EXPECT_EQ(other->EditW6->text(), "");
    EXPECT_EQ(d->HelpContext(), 6);
    EXPECT_EQ(d->MaskEditW1->Text(), "   /  /  ");
    // The run choices show only their own edits.
    d->Show();
    EXPECT_TRUE(d->GroupBox1->isVisible());
    EXPECT_FALSE(d->GroupBox2->isVisible());
    d->RadioButton2->setChecked(true);
    d->RadioButton4->setChecked(true);
    EXPECT_FALSE(d->GroupBox1->isVisible());
    EXPECT_TRUE(d->GroupBox4->isVisible());
    EXPECT_FALSE(d->GroupBox3->isVisible());
}

// Margins start at their defaults, are stored when the dialog closes and shown by the next one.
TEST_F(SlipDialog, MarginsAreKeptBetweenDialogs) {
    TQPG4FORM* d = open("銷貨單列印條件");
    TFloatEdit* edits[] = {d->FloatEdit1, d->FloatEdit2, d->FloatEdit3, d->FloatEdit4,
                           d->FloatEdit5};
    const char* defaults[] = {"139.75", "3.00", "10.00", "4.00", "5.00"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(edits[i]->text(), defaults[i]) << i;
    const double typed[] = {150.5, 1.25, 2, 3, 4.5};
    for (int i = 0; i < 5; ++i) edits[i]->SetValue(typed[i]);
    d->ExitBtn1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened_.first().isNull()) << "closing frees the dialog";
    const char* keys[] = {"RptOutLength", "RptOutTopMargin", "RptOutBottomMargin",
                          "RptOutLeftMargin", "RptOutRightMargin"};
    for (int i = 0; i < 5; ++i) {
        double v = -1;
        ReadRegFloat(keys[i], v);
        EXPECT_DOUBLE_EQ(v, typed[i]) << keys[i];
    }
    TQPG4FORM* next = open("進貨單列印條件");
    EXPECT_EQ(next->FloatEdit1->text(), "150.50");
    EXPECT_EQ(next->FloatEdit2->text(), "1.25");
    EXPECT_EQ(next->FloatEdit5->text(), "4.50");
}

// Editing a text line enables "儲存設定"; saving writes G4 rows 2 and 3 (making a missing one),
// touches no other row and disables the button; the next dialog shows the texts.
TEST_F(SlipDialog, SavingTheSignatureAndCompanyLines) {
    exec("DELETE FROM REPORTSET WHERE RPTNO = 'G4' AND SQ = 3");
    const QVariant others = scalar(
        "SELECT group_concat(RPTNO || SQ || SETNM, '|') FROM REPORTSET "
        "WHERE NOT (RPTNO = 'G4' AND SQ IN (2, 3))");
    TQPG4FORM* d = open("銷貨單列印條件");
    EXPECT_FALSE(d->BitBtn3->isEnabled());
    EXPECT_EQ(d->EditW5->text(), "") << "a missing row reads empty";
    d->EditW1->setText("經理：O'Neil");
    EXPECT_TRUE(d->BitBtn3->isEnabled());
    d->EditW5->setText("台北市");
    d->BitBtn3->click();
    EXPECT_FALSE(d->BitBtn3->isEnabled());
    EXPECT_EQ(scalar("SELECT SETNM FROM REPORTSET WHERE RPTNO = 'G4' AND SQ = 2").toString(),
              "經理：O'Neil");
    EXPECT_EQ(scalar("SELECT SETNM FROM REPORTSET WHERE RPTNO = 'G4' AND SQ = 3").toString(),
              "台北市");
    EXPECT_EQ(scalar("SELECT group_concat(RPTNO || SQ || SETNM, '|') FROM REPORTSET WHERE NOT "
                     "(RPTNO = 'G4' AND SQ IN (2, 3))"),
              others);
    TQPG4FORM* next = open("進貨單列印條件");
    EXPECT_EQ(next->EditW1->text(), "經理：O'Neil");
    EXPECT_EQ(next->EditW5->text(), "台北市");
    EXPECT_FALSE(next->BitBtn3->isEnabled());
}

// A single preview shows the slip; a number that matches nothing, or a slip without lines, says
// that there is nothing to print, and so does a run that selects nothing.
TEST_F(SlipDialog, SinglePreview) {
    seedSalesSlips();
    TQPG4FORM* d = open("銷貨單列印條件", "S1");
    d->BitBtn1->click();
    EXPECT_EQ(boxes_->Count(), 0);
    for (const char* no : {"S9", "S4", "S'%"}) {
        d->EditW6->setText(no);
        d->BitBtn1->click();
    }
    EXPECT_EQ(previews_, QList<int>{1});
    EXPECT_EQ(boxes_->Texts(), QStringList(3, "沒有可列印的單據"));
    boxes_->Clear();
    d->RadioButton2->setChecked(true);
    d->EditW2->setText("Z");
    boxes_->Answer(IDYES);
    d->BitBtn1->click();
    EXPECT_EQ(boxes_->Texts(), (QStringList{"確定要列印連續報表", "沒有可列印的單據"}));
    EXPECT_TRUE(printed_.isEmpty());
}

// A continuous run asks first; No prints nothing, Yes prints one job per selected slip with its
// own values and no preview.
TEST_F(SlipDialog, ContinuousPreviewPrintsOneJobPerSlip) {
    seedSalesSlips();
    TQPG4FORM* d = open("銷貨單列印條件");
    d->RadioButton2->setChecked(true);
    d->EditW2->setText("S2");
    boxes_->Answer(IDNO);
    d->BitBtn1->click();
    EXPECT_TRUE(printed_.isEmpty());
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_EQ(boxes_->Shown()[0].text, "確定要列印連續報表");
    EXPECT_EQ(boxes_->Shown()[0].defaultButton, IDNO);
    boxes_->Answer(IDYES);
    d->BitBtn1->click();
    ASSERT_EQ(printed_.size(), 2);  // S4 has no lines: no page
    EXPECT_TRUE(printed_[0].contains("銷貨單號：S2"));
    EXPECT_FALSE(printed_[0].contains("S3"));
    EXPECT_TRUE(printed_[1].contains("銷貨單號：S3"));
    EXPECT_DOUBLE_EQ(papers_[0].paperLength, 139.75);
    EXPECT_TRUE(previews_.isEmpty());
}

// On pre-printed paper a single slip asks whether to print the discount; a run does not and
// prints it. Every job is on the 214 × 153 mm paper.
TEST_F(SlipDialog, DirectPrintOnPrePrintedPaper) {
    seedSalesSlips();
    TQPG4FORM* d = open("銷貨單列印條件", "S1");
    boxes_->Answer(IDNO);
    d->BitBtn4->click();
    ASSERT_EQ(boxes_->Count(), 1);
    EXPECT_EQ(boxes_->Shown()[0].text, "列印折扣?");
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_FALSE(discountShown_[0]);
    boxes_->Clear();
    d->RadioButton2->setChecked(true);
    d->RadioButton4->setChecked(true);
    d->MaskEditW1->SetText("114/11/02");
    boxes_->Answer(IDYES);
    d->BitBtn4->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要列印連續報表"});
    ASSERT_EQ(printed_.size(), 3);
    EXPECT_TRUE(discountShown_[1]);
    for (const PageSetup& p : papers_) {
        EXPECT_DOUBLE_EQ(p.paperWidth, 214);
        EXPECT_DOUBLE_EQ(p.paperLength, 153);
    }
}

// Saving refuses a run; a single slip goes to the chosen file as Big5 text with CR LF, each
// text at the column of its place, the same bytes whatever the extension.
TEST_F(SlipDialog, SavingASlipAsText) {
    seedSalesSlips();
    TQPG4FORM* d = open("銷貨單列印條件", "S1");
    d->RadioButton2->setChecked(true);
    d->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"連續報表無法存檔"});
    EXPECT_EQ(asked_, 0);
    d->RadioButton1->setChecked(true);
    d->CheckBox2->setChecked(false);
    d->CheckBox3->setChecked(false);
    QByteArray bytes[2];
    const char* names[] = {"slip.XLS", "slip.TXT"};
    for (int i = 0; i < 2; ++i) {
        saveAs_ = QDir::current().filePath(names[i]);
        d->BitBtn2->click();
        QFile f(saveAs_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << names[i];
        bytes[i] = f.readAll();
    }
    EXPECT_EQ(bytes[0], bytes[1]);
    EXPECT_FALSE(bytes[0].replace("\r\n", "").contains('\n'));
    const QStringList lines = big5::decode(bytes[1]).split("\r\n");
    // The line: number at 1.6 mm, name at 29.4, format at 75.4 (kept on a saved slip),
    // unit centred in 103.2-111.1, quantity, price, discount and amount right or centred in their
    // columns, note at 184.9; 1.8 mm a column, two columns a Chinese character.
    auto at = [](QString line, int column, const QString& text) {
        while (big5::byteLength(line) < column) line += ' ';
        return line + text;
    };
    QString expected =
        at(at(at(at(at(at(at(at(at("", 1, "G11"), 16, "螺絲"), 42, "規格11"), 59, "個"), 69, "3"),
                    81, "10"),
                 86, "90"),
              99, "27"),
           103, "甲");
    EXPECT_TRUE(lines.contains(expected)) << lines.join("\n").toStdString();
    // The invoice title and address of a saved document sit at 42.1 and 110.6 mm.
    const QString invoiceLine = at(at("", 23, "發票抬頭："), 61, "發票地址：");
    EXPECT_TRUE(lines.contains(invoiceLine)) << lines.join("\n").toStdString();
    EXPECT_EQ(asked_, 2);
}

// A receiving's old print button opens a new dialog per click on the receiving shown; a sales
// slip's brings its one dialog forward with the slip shown.
TEST_F(SlipDialog, DocumentFormsOpenTheDialog) {
    seed(SlipKind::Receiving, "R1", "114/11/01", {}, {{11, 1, 1, 100}});
    seedSalesSlips();
    auto* receiving = CreateForm<TINDATAFORM>();
    receiving->Show();
    receiving->FormActivate();
    ASSERT_TRUE(receiving->Table1().Locate("INNO", "R1"));
    ASSERT_TRUE(receiving->BitBtn6->isEnabled());
    receiving->BitBtn6->click();
    receiving->BitBtn6->click();
    QList<TQPG4FORM*> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TQPG4FORM*>(w)) dialogs << d;
    ASSERT_EQ(dialogs.size(), 2);
    for (TQPG4FORM* d : dialogs) {
        EXPECT_EQ(d->Caption(), "進貨單列印條件");
        EXPECT_EQ(d->EditW6->text(), "R1");
        EXPECT_EQ(d->Label3->text(), "進貨單號：");
    }
    dialogs[1]->Free();
    TQPG4FORM* receivingDialog = dialogs[0];
    receiving->Free();

    auto* sales = CreateForm<TOUTDATAFORM>();
    sales->Show();
    sales->FormActivate();
    ASSERT_TRUE(sales->Table1().Locate("OUTNO", "S1"));
    sales->BitBtn6->click();
    ASSERT_TRUE(sales->Table1().Locate("OUTNO", "S2"));
    sales->BitBtn6->click();
    dialogs.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TQPG4FORM*>(w); d && d != receivingDialog) dialogs << d;
    ASSERT_EQ(dialogs.size(), 1) << "the receiving's dialog is not taken over";
    EXPECT_EQ(dialogs[0]->Caption(), "銷貨單列印條件");
    EXPECT_EQ(dialogs[0]->EditW6->text(), "S2");
    EXPECT_EQ(receivingDialog->EditW6->text(), "R1");
    dialogs[0]->Free();
    receivingDialog->Free();
    sales->Free();
}

}  // namespace
