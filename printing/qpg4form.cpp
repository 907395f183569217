// The slip print dialog: one slip or a run of slips of one document kind to the plain sheet's
// preview, to the pre-printed paper or to a text file.
#include "printing/qpg4form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/editw.h"
#include "core/exitbtn.h"
#include "core/floatedit.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "documents/docprint.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "reports/sheetoutput.h"

namespace {

// Key of the report settings under which FormCreate reads and BitBtn3Click saves the signature and
// the company line.
const QString kReportCode = QStringLiteral("G4");
// Edit mask shared by the three date edits of the run selection.
const QString kDateMask = QStringLiteral("!999/99/99;1;");
// Offered in the save dialog; AskSaveFile looks for "TXT" in the chosen filter to decide which
// extension to add.
const QString kSlipFilter = QStringLiteral("EXCEL檔 (*.XLS);;文字檔 (*.TXT)");

// The margin settings in the order the dialog reads them, with the edit each fills.
struct Margin {
    // key names the stored setting that FormCreate reads and FormClose writes; defaultValue is
    // what the edit holds before FormCreate reads it.
    const char* key;
    double defaultValue;
};
// Entry i goes with FloatEdit(i+1) and captions[i] in the constructor: the paper length, then the
// top, bottom, left and right margins, in millimetres.
constexpr Margin kMargins[] = {{"RptOutLength", 139.75},
                               {"RptOutTopMargin", 3.00},
                               {"RptOutBottomMargin", 10.00},
                               {"RptOutLeftMargin", 4.00},
                               {"RptOutRightMargin", 5.00}};

TEditW* NewEdit(QWidget* parent, const char* name) {
    auto* e = new TEditW(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TMaskEditW* NewDateEdit(QWidget* parent, const char* name) {
    auto* e = new TMaskEditW(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEditMask(kDateMask);
    return e;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An edit group of the run selection: two edits with a sign between them.
QGroupBox* PairBox(QWidget* parent, const char* name, QWidget* a, const QString& sign, QWidget* b) {
    // a and b are created with the form as parent and moved into the box here, so they show and
    // hide together with it.
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(box);
    a->setParent(box);
    b->setParent(box);
    row->addWidget(a);
    row->addWidget(new QLabel(sign, box));
    row->addWidget(b);
    return box;
}

}  // namespace

TQPG4FORM::TQPG4FORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("QPG4FORM"));
    SetCaption(QStringLiteral("列印條件"));
    SetHelpContext(6);
    auto* layout = new QVBoxLayout(this);

    // Signature and company line: edited here, and stored only by 儲存設定.
    auto* texts = new QGridLayout;
    EditW1 = NewEdit(this, "EditW1");
    EditW5 = NewEdit(this, "EditW5");
    AddCaptioned(texts, 0, 0, QStringLiteral("簽名欄"), EditW1);
    AddCaptioned(texts, 1, 0, QStringLiteral("公司資料"), EditW5);
    layout->addLayout(texts);

    auto* modes = new QHBoxLayout;
    // Single printing is checked at start, so only GroupBox1 shows until the user switches to a
    // run.
    RadioButton1 = NewNamed<QRadioButton>("RadioButton1", QStringLiteral("單張列印"), this);
    RadioButton2 = NewNamed<QRadioButton>("RadioButton2", QStringLiteral("連續列印"), this);
    RadioButton1->setChecked(true);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addStretch(1);
    layout->addLayout(modes);

    GroupBox1 = NewNamed<QGroupBox>("GroupBox1", this);
    auto* single = new QHBoxLayout(GroupBox1);
    Label3 = NewNamed<QLabel>("Label3", QStringLiteral("銷貨單號："), GroupBox1);
    EditW6 = NewEdit(GroupBox1, "EditW6");
    single->addWidget(Label3);
    single->addWidget(EditW6);
    layout->addWidget(GroupBox1);

    GroupBox2 = NewNamed<QGroupBox>("GroupBox2", this);
    auto* run = new QGridLayout(GroupBox2);
    RadioButton3 =
        NewNamed<QRadioButton>("RadioButton3", QStringLiteral("銷貨單號－銷貨單號"), GroupBox2);
    RadioButton4 =
        NewNamed<QRadioButton>("RadioButton4", QStringLiteral("銷貨日期－銷貨日期"), GroupBox2);
    RadioButton6 =
        NewNamed<QRadioButton>("RadioButton6", QStringLiteral("客戶編號＋銷貨日期"), GroupBox2);
    // Within a run, the number range is the selection checked at start.
    RadioButton3->setChecked(true);
    EditW2 = NewEdit(this, "EditW2");
    EditW3 = NewEdit(this, "EditW3");
    GroupBox3 = PairBox(GroupBox2, "GroupBox3", EditW2, QStringLiteral("－"), EditW3);
    MaskEditW1 = NewDateEdit(this, "MaskEditW1");
    MaskEditW2 = NewDateEdit(this, "MaskEditW2");
    GroupBox4 = PairBox(GroupBox2, "GroupBox4", MaskEditW1, QStringLiteral("－"), MaskEditW2);
    EditW4 = NewEdit(this, "EditW4");
    MaskEditW5 = NewDateEdit(this, "MaskEditW5");
    GroupBox6 = PairBox(GroupBox2, "GroupBox6", EditW4, QStringLiteral("＋"), MaskEditW5);
    run->addWidget(RadioButton3, 0, 0);
    run->addWidget(RadioButton4, 1, 0);
    run->addWidget(RadioButton6, 2, 0);
    // Each of the three edit groups takes a column of its own across the three radio rows;
    // updateGroups shows only the group whose radio button is checked.
    run->addWidget(GroupBox3, 0, 1, 3, 1);
    run->addWidget(GroupBox4, 0, 2, 3, 1);
    run->addWidget(GroupBox6, 0, 3, 3, 1);
    layout->addWidget(GroupBox2);

    auto* options = new QHBoxLayout;
    CheckBox1 = NewNamed<QCheckBox>("CheckBox1", QStringLiteral("列印金額"), this);
    CheckBox1->setChecked(true);
    CheckBox2 = NewNamed<QCheckBox>("CheckBox2", QStringLiteral("折扣"), this);
    CheckBox3 = NewNamed<QCheckBox>("CheckBox3", QStringLiteral("產品規格"), this);
    for (QCheckBox* c : {CheckBox2, CheckBox3}) c->setToolTip(QStringLiteral("ˇ為列印產品規格欄"));
    for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3}) options->addWidget(c);
    options->addStretch(1);
    layout->addLayout(options);

    auto* marginBox = new QGroupBox(QStringLiteral("\"預覽列印\"\"不套印\"列印設定"), this);
    auto* margins = new QGridLayout(marginBox);
    const char* captions[] = {"紙張長度", "上邊界", "下邊界", "左邊界", "右邊界"};
    TFloatEdit** edits[] = {&FloatEdit1, &FloatEdit2, &FloatEdit3, &FloatEdit4, &FloatEdit5};
    // Two grid columns per margin, three margins to a row. For i = 4, the right margin, the row is
    // 4 / 3 = 1, the label goes to column (4 % 3) × 2 = 2 and the edit to column 3. The note below
    // takes row 2 across all six columns.
    for (int i = 0; i < 5; ++i) {
        auto* e = new TFloatEdit(marginBox);
        e->setObjectName(QStringLiteral("FloatEdit%1").arg(i + 1));
        e->SetDigits(2);
        e->SetMin(0);
        e->SetMax(999999.999);
        e->setToolTip(QStringLiteral("單位為公釐mm"));
        e->SetValue(kMargins[i].defaultValue);
        *edits[i] = e;
        margins->addWidget(new QLabel(QString::fromUtf8(captions[i]), marginBox), i / 3,
                           (i % 3) * 2);
        margins->addWidget(e, i / 3, (i % 3) * 2 + 1);
    }
    margins->addWidget(
        new QLabel(QStringLiteral("套印紙張請設定為寬 214 mm、長 153 mm"), marginBox), 2, 0, 1, 6);
    layout->addWidget(marginBox);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = NewButton(this, "BitBtn1", QStringLiteral("預覽列印(&V) "));
    BitBtn4 = NewButton(this, "BitBtn4", QStringLiteral("直接套印(&P)"));
    BitBtn2 = NewButton(this, "BitBtn2", QStringLiteral("存　檔(&S)"));
    BitBtn3 = NewButton(this, "BitBtn3", QStringLiteral("儲存設定"));
    // Enabled again only when the signature or the company line changes.
    BitBtn3->setEnabled(false);
    ExitBtn1 = NewNamed<TExitBtn>("ExitBtn1", this);
    ExitBtn1->setText(QStringLiteral("離　開(&E)"));
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3, static_cast<QPushButton*>(ExitBtn1)})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    auto guarded = [this](QPushButton* b, void (TQPG4FORM::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                Application::Guarded([this, handler] { (this->*handler)(); }));
    };
    guarded(BitBtn1, &TQPG4FORM::BitBtn1Click);
    guarded(BitBtn4, &TQPG4FORM::BitBtn4Click);
    guarded(BitBtn2, &TQPG4FORM::BitBtn2Click);
    guarded(BitBtn3, &TQPG4FORM::BitBtn3Click);
    // Any change of either text enables 儲存設定, a setText included; FormCreate depends on disabling
    // it again after loading.
    for (TEditW* e : {EditW1, EditW5})
        connect(e, &QLineEdit::textChanged, this, [this] { BitBtn3->setEnabled(true); });
    // toggled fires both for the button turning off and for the one turning on; each call
    // recomputes all visibility from the checked states, so the extra calls change nothing.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton6})
        connect(r, &QRadioButton::toggled, this, [this] { updateGroups(); });
    // Run once so that visibility matches the initial checks before any toggle.
    updateGroups();

    // The preview, printing and save-file steps are held in members, and the click handlers go
    // through them rather than opening the dialogs themselves.
    ShowPreview = [this](ReportDocument& document) {
        ReportPreview preview(document, this);
        preview.setWindowTitle(Caption());
        preview.exec();
    };
    PrintSheet = [](ReportDocument& document) {
        // The page size, custom for the pre-printed paper, goes to the printer with the job.
        QPrinter printer(QPrinter::HighResolution);
        QString error;
        // A failed print shows its error text in an error box; nothing else is done.
        if (!ReportPrinter::print(document, printer, &error))
            MessageBox(error, kProductName, MB_OK | MB_ICONERROR);
    };
    AskSaveFile = [this]() {
        QString chosen;
        QString name =
            QFileDialog::getSaveFileName(this, QString(), QString(), kSlipFilter, &chosen);
        // A name without an extension gets one from the chosen filter: "slip" under 文字檔 becomes
        // "slip.TXT", under any other filter "slip.XLS". A cancelled dialog returns an empty name,
        // which is left as it is.
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            name += chosen.contains(QStringLiteral("TXT")) ? QStringLiteral(".TXT")
                                                           : QStringLiteral(".XLS");
        return name;
    };
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

TQPG4FORM::~TQPG4FORM() = default;

// Single mode shows only GroupBox1; run mode shows GroupBox2 and, inside it, only the edit group
// of the checked run choice.
void TQPG4FORM::updateGroups() {
    GroupBox1->setVisible(RadioButton1->isChecked());
    GroupBox2->setVisible(!RadioButton1->isChecked());
    GroupBox3->setVisible(RadioButton3->isChecked());
    GroupBox4->setVisible(RadioButton4->isChecked());
    GroupBox6->setVisible(RadioButton6->isChecked());
}

void TQPG4FORM::FormCreate() {
    TDatabase& db = *ProgramContext().database;
    // A missing row reads empty; its first save makes it.
    EditW1->setText(ReportSetText(db, kReportCode, kReportSetSignature));
    EditW5->setText(ReportSetText(db, kReportCode, kReportSetCompanyLine));
    // Loading the texts above fired textChanged and enabled the button; disabling it afterwards
    // keeps it off until the user edits.
    BitBtn3->setEnabled(false);
    TFloatEdit* edits[] = {FloatEdit1, FloatEdit2, FloatEdit3, FloatEdit4, FloatEdit5};
    // Each edit's current value, the constructor's default, is handed to ReadRegFloat by
    // reference, and whatever it leaves there is shown.
    for (int i = 0; i < 5; ++i) {
        double value = edits[i]->Value();
        ReadRegFloat(QString::fromLatin1(kMargins[i].key), value);
        edits[i]->SetValue(value);
    }
}

void TQPG4FORM::FormShow() {
    // The slip kind comes from the caption; a caption that names no kind leaves the labels as
    // designed.
    const SlipKind* k = SlipKindByCaption(Caption());
    if (!k) return;
    Label3->setText(k->noLabel);
    RadioButton3->setText(k->noRange);
    RadioButton4->setText(k->dateRange);
    RadioButton6->setText(k->partnerDate);
}

void TQPG4FORM::ShowSlip(const QString& no) {
    // Relabels first so the number label matches the kind, then fills in the single-slip number.
    FormShow();
    EditW6->setText(no);
}

void TQPG4FORM::FormClose(TCloseAction& action) {
    TFloatEdit* edits[] = {FloatEdit1, FloatEdit2, FloatEdit3, FloatEdit4, FloatEdit5};
    // Each margin is stored under its key in the order top, bottom, left, right, with the paper
    // length last.
    for (int i : {1, 2, 3, 4, 0})
        WriteRegFloat(QString::fromLatin1(kMargins[i].key), edits[i]->Value());
    action = caFree;
}

const SlipKind& TQPG4FORM::kind() const {
    // The dialog as designed prints sales slips.
    const SlipKind* k = SlipKindByCaption(Caption());
    // A caption matching no kind falls back to the sales slip.
    return k ? *k : SlipKinds()[SlipKind::SalesSlip];
}

SlipFill TQPG4FORM::fillFor(const QString& no) const {
    TDatabase& db = *ProgramContext().database;
    SlipFill f;
    f.kind = &kind();
    // Lines are read only when the header exists. For a missing slip both stay empty, so the
    // single-slip paths stop at their zero-line check.
    if (auto header = ReadSlipHeader(db, *f.kind, no)) {
        f.header = *header;
        f.lines = ReadSlipLines(db, *f.kind, no);
    }
    // Vendor kinds get no salesperson; for customer kinds the name is looked up from the header's
    // SALESID.
    if (!f.kind->vendor)
        f.salesperson = SalespersonName(db, f.header.value(QStringLiteral("SALESID")));
    f.today = DateStrToRoc(ProgramContext().today());
    f.companyName = LoginCompName;
    // Signature and company line come from the edits as they stand, saved or not.
    f.signature = EditW1->text();
    f.companyLine = EditW5->text();
    return f;
}

SlipRunSelection TQPG4FORM::selection() const {
    SlipRunSelection s;
    // When neither RadioButton4 nor RadioButton6 is checked, mode keeps SlipRunSelection's
    // default. Every edit is copied whatever the mode.
    if (RadioButton4->isChecked()) s.mode = SlipRunSelection::Dates;
    if (RadioButton6->isChecked()) s.mode = SlipRunSelection::PartnerAndDate;
    s.fromNo = EditW2->text();
    s.toNo = EditW3->text();
    s.fromDate = MaskEditW1->Text();
    s.toDate = MaskEditW2->Text();
    s.partnerNo = EditW4->text();
    s.date = MaskEditW5->Text();
    return s;
}

bool TQPG4FORM::confirmRun() const {
    // No is the default button, so pressing Enter cancels the run.
    return MessageBox(QStringLiteral("確定要列印連續報表"), kProductName,
                      MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION) == IDYES;
}

// A number or range that matches no slip would print nothing without a word.
void TQPG4FORM::nothingToPrint() const { ShowMsg(TDocPrintForm::kNothingToPrint, kProductName, 1); }

// The discount and format columns and the plain sheet's page, as the dialog's options give them.
void TQPG4FORM::setUp(TPG4FORM& sheet) const {
    // The page values go in the order length, top, bottom, left, right, as FloatEdit1 to
    // FloatEdit5 hold them.
    sheet.PG4FormSetup(CheckBox2->isChecked(), CheckBox3->isChecked(), FloatEdit1->Value(),
                       FloatEdit2->Value(), FloatEdit3->Value(), FloatEdit4->Value(),
                       FloatEdit5->Value());
}

// Single mode previews one slip on screen. Run mode, after confirmation, collects the slip numbers
// of the selection and hands each filled slip to PrintSheet.
void TQPG4FORM::BitBtn1Click() {
    if (RadioButton1->isChecked()) {
        TPG4FORM sheet;
        sheet.PG4FormCreate(CheckBox1->isChecked());
        sheet.Fill(fillFor(EditW6->text()), SlipFillWay::SinglePreview);
        setUp(sheet);
        // The check follows setUp, so a slip without lines shows the message instead of opening an
        // empty preview.
        if (sheet.LineCount() == 0) return nothingToPrint();
        ReportDocument& document = sheet.Prepare();
        // A document with no page opens no preview.
        if (document.pageCount() > 0) ShowPreview(document);
        return;
    }
    if (!confirmRun()) return;
    const QStringList numbers = SlipRunNumbers(*ProgramContext().database, kind(), selection());
    if (numbers.isEmpty()) return nothingToPrint();
    // Each run has a sheet of its own, filled completely for every slip; each slip is one job.
    TPG4FORM sheet;
    sheet.PG4FormCreate(CheckBox1->isChecked());
    for (const QString& no : numbers) {
        // The same sheet is refilled for each number; a slip whose document has no page is skipped
        // without a word.
        sheet.Fill(fillFor(no), SlipFillWay::ContinuousPreview);
        setUp(sheet);
        ReportDocument& document = sheet.Prepare();
        if (document.pageCount() > 0) PrintSheet(document);
    }
}

void TQPG4FORM::BitBtn4Click() {
    TPG44FORM sheet;
    if (RadioButton1->isChecked()) {
        sheet.PG44FormCreate(CheckBox1->isChecked());
        sheet.Fill(fillFor(EditW6->text()));
        if (sheet.LineCount() == 0) return nothingToPrint();
        // The discount question is asked only for a single slip, after its lines are known to
        // exist; a run never asks it.
        sheet.SetDiscountPrinted(MessageBox(QStringLiteral("列印折扣?"), kProductName,
                                            MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION) ==
                                 IDYES);
        ReportDocument& document = sheet.Prepare();
        if (document.pageCount() > 0) PrintSheet(document);
        return;
    }
    if (!confirmRun()) return;
    const QStringList numbers = SlipRunNumbers(*ProgramContext().database, kind(), selection());
    if (numbers.isEmpty()) return nothingToPrint();
    // In a run the sheet is created once, after the numbers are known, and refilled for each slip.
    sheet.PG44FormCreate(CheckBox1->isChecked());
    for (const QString& no : numbers) {
        sheet.Fill(fillFor(no));
        ReportDocument& document = sheet.Prepare();
        if (document.pageCount() > 0) PrintSheet(document);
    }
}

void TQPG4FORM::BitBtn2Click() {
    // Runs cannot be saved; only a single slip goes to a file.
    if (RadioButton2->isChecked()) {
        ShowMsg(QStringLiteral("連續報表無法存檔"), kProductName, 1);
        return;
    }
    // The saved slip keeps the designed columns and page: only the money option applies.
    TPG4FORM sheet;
    sheet.PG4FormCreate(CheckBox1->isChecked());
    sheet.Fill(fillFor(EditW6->text()), SlipFillWay::Save);
    if (sheet.LineCount() == 0) return nothingToPrint();
    // The dialog opens only after the slip is known to have lines; a cancel ends without a
    // message.
    const QString file = AskSaveFile();
    if (file.isEmpty()) return;
    QString error;
    // An export failure shows its error text; a success shows nothing.
    if (!SheetOutput::ExportText(sheet.Prepare(), file, &error))
        MessageBox(error, kProductName, MB_OK | MB_ICONERROR);
}

void TQPG4FORM::BitBtn3Click() {
    // The wait cursor stays until both texts are saved and the method returns.
    WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    SaveReportSetText(db, kReportCode, kReportSetSignature, EditW1->text());
    SaveReportSetText(db, kReportCode, kReportSetCompanyLine, EditW5->text());
    // Off again until the next change of either text.
    BitBtn3->setEnabled(false);
}
