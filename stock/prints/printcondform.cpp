// The print-condition form of the stock slips and work orders.
#include "stock/prints/printcondform.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/corecontext.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/sharedroutines.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"

namespace {

// An assembly member is one whose report code starts with 'C'. Only those members get the cost
// check box, and only those read a file code in the constructor.
bool IsAssembly(const PrintMember& m) { return m.reportCode.startsWith(QLatin1Char('C')); }

// The signature line, the costs, single or continuous, the number and the member's ranges.
std::vector<LayoutRow> ConditionRows(const PrintMember& m) {
    // Rows are added in screen order. The constructor finds controls by these field names, so a
    // changed name here must also change there.
    std::vector<LayoutRow> rows;
    if (!m.reportCode.isEmpty())
        rows.push_back({QStringLiteral("簽名欄"), LayoutControl::Edit, "SignEdit"});
    if (IsAssembly(m))
        rows.push_back({QStringLiteral("列印金額成本"), LayoutControl::Check, "CostCheck"});
    // 單張列印 is always choice 0 of "Mode". 連續列印 becomes choice 1 only for continuous members, so for
    // other members there is no ContinuousRadio.
    QStringList modes{QStringLiteral("單張列印")};
    if (m.continuous) modes << QStringLiteral("連續列印");
    rows.push_back({m.reportCode == QStringLiteral("G4") ? QStringLiteral("列印方式：") : QString(),
                    LayoutControl::Radio, "Mode", 1, modes});
    rows.push_back({m.singleLabel, LayoutControl::Edit, "SingleEdit"});
    if (m.continuous) {
        QStringList captions;
        std::vector<LayoutControl> sides;
        // Each range choice gives one caption and two sides, first value then second. So sides
        // holds twice as many entries as captions, and a date Between choice adds Date, Date.
        for (const RangeChoice& c : m.conditions) {
            captions << c.caption;
            for (bool date : {c.firstDate, c.secondDate})
                sides.push_back(date ? LayoutControl::Date : LayoutControl::Edit);
        }
        rows.push_back({QString(), LayoutControl::NumberRange, "Range", 1, captions, sides});
    }
    return rows;
}

// The program's edits, but the signature line's plain one.
QLineEdit* NewConditionEdit(QWidget* parent, const QString& field) {
    // The signature line gets a plain QLineEdit; every other edit row gets a TEditW.
    if (field == QStringLiteral("SignEdit")) return new QLineEdit(parent);
    return new TEditW(parent);
}

}  // namespace

TStockPrintForm::TStockPrintForm(PrintMember member, std::vector<Output> outputs, bool exportButton,
                                 Window window, QWidget* parent)
    : PeriodReportForm(member.formName, member.caption, ConditionRows(member), NewConditionEdit,
                       parent),
      member_(std::move(member)) {
    TDatabase& db = *ProgramContext().database;
    // qobject_cast yields null for rows ConditionRows did not create. SignEdit, CostCheck and
    // ContinuousRadio can therefore be null, and each later use checks them. Mode choice 0 and
    // SingleEdit always exist.
    SignEdit = qobject_cast<QLineEdit*>(Conditions->control("SignEdit"));
    if (SignEdit) {
        SignEdit->setText(ReportSetText(db, member_.reportCode, kReportSetSignature));
        LimitBig5(SignEdit, 100);  // what the settings row holds
        // The lend slip prints no file code.
        if (IsAssembly(member_))
            fileCode_ = ReportSetText(db, member_.reportCode, kReportSetFileCode);
    }
    CostCheck = qobject_cast<QCheckBox*>(Conditions->control("CostCheck"));
    // Costs print by default.
    if (CostCheck) CostCheck->setChecked(true);
    SingleRadio = qobject_cast<QRadioButton*>(Conditions->control("Mode", 0));
    SingleRadio->setObjectName(QStringLiteral("SingleRadio"));
    ContinuousRadio = qobject_cast<QRadioButton*>(Conditions->control("Mode", 1));
    if (ContinuousRadio) ContinuousRadio->setObjectName(QStringLiteral("ContinuousRadio"));
    SingleEdit = qobject_cast<QLineEdit*>(Conditions->control("SingleEdit"));
    // Only the mode radio reacts to changes; other fields are read when an output runs.
    Conditions->onChange = [this](const QString& field) {
        if (field == QStringLiteral("Mode")) modeChanged();
    };

    // Two or more outputs share a box captioned 單頁單張式, while a single output gets a plain button.
    QWidget* box = outputs.size() > 1 ? addButtonBox(QStringLiteral("單頁單張式")) : nullptr;
    for (const Output& o : outputs) {
        // The layout is copied into the lambda because o is only a reference into the
        // constructor's local vector.
        const int layoutId = o.layout;
        auto run = [this, layoutId] {
            Application::Guard([this, layoutId] { OutputClick(layoutId); });
        };
        QPushButton* b = box ? addButton(box, o.caption, run) : addButton(o.caption, run);
        // Each button is named after its layout, so layout 1 gives "Output1".
        b->setObjectName(QStringLiteral("Output%1").arg(o.layout));
        OutputButtons.push_back(b);
    }
    if (exportButton) {
        ExportButton = addButton(QStringLiteral("存　　檔"),
                                 [this] { Application::Guard([this] { ExportClick(); }); });
        ExportButton->setObjectName(QStringLiteral("ExportButton"));
    }
    if (SignEdit) {
        SaveSettingsButton = addButton(QStringLiteral("儲存設定"), [this] {
            Application::Guard([this] { SaveSettingsClick(); });
        });
        SaveSettingsButton->setObjectName(QStringLiteral("SaveSettingsButton"));
        // The saved signature was set before this connect, so loading it does not enable the
        // button. Editing enables it, and SaveSettingsClick disables it again.
        SaveSettingsButton->setEnabled(false);
        connect(SignEdit, &QLineEdit::textChanged, this,
                [this] { SaveSettingsButton->setEnabled(true); });
    }
    ExitButton = addExitButton(QStringLiteral("離　　開"));
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    // The paper-size note shows for members with no report code and for G4.
    if (member_.reportCode.isEmpty() || member_.reportCode == QStringLiteral("G4"))
        addNote(QStringLiteral("* 請設定套印紙張尺寸 ：寬 - 214 mm  , 長  - 153 mm  ."));

    // Child and OwnFreed forms are freed on close. OwnHidden is only hidden, so
    // OpenStockPrintForm's FindForm can show it again later.
    switch (window) {
        case Window::Child:
            OnClose = [](TCloseAction& action) { action = caFree; };
            break;
        case Window::OwnHidden:
            SetOwnWindow(true);
            OnClose = [](TCloseAction& action) { action = caHide; };
            break;
        case Window::OwnFreed:
            SetOwnWindow(true);
            OnClose = [](TCloseAction& action) { action = caFree; };
            break;
    }
    // Called once here so that row visibility matches the radio's starting state before any change
    // arrives.
    modeChanged();
}

bool TStockPrintForm::event(QEvent* e) {
    // Setting DOCNO, MOVENO or LENDNO as a dynamic property copies its text into the single-number
    // edit. The event still goes on to the base class.
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
        if (name == "DOCNO" || name == "MOVENO" || name == "LENDNO")
            SetNumber(property(name.constData()).toString());
    }
    return PeriodReportForm::event(e);
}

void TStockPrintForm::SetNumber(const QString& number) { SingleEdit->setText(number); }

void TStockPrintForm::modeChanged() {
    // Without a ContinuousRadio the form is always in single mode.
    const bool continuous = ContinuousRadio && ContinuousRadio->isChecked();
    Conditions->setRowVisible(QStringLiteral("SingleEdit"), !continuous);
    // The "Range" row exists only for continuous members, so only they toggle it.
    if (member_.continuous) Conditions->setRowVisible(QStringLiteral("Range"), continuous);
}

void TStockPrintForm::ChooseCondition(int index) {
    Conditions->setIndex(QStringLiteral("Range"), index);
}

PrintOptions TStockPrintForm::options(int layout) const {
    PrintOptions o;
    o.fileCode = fileCode_;
    o.signature = SignEdit ? SignEdit->text() : QString();
    // Members with no cost box always get printCost true.
    o.printCost = !CostCheck || CostCheck->isChecked();
    o.layout = layout;
    return o;
}

void TStockPrintForm::OutputClick(int layout) {
    TDatabase& db = *ProgramContext().database;
    PrintOptions o = options(layout);
    // Single mode previews one sheet, made from the number typed in SingleEdit.
    if (!ContinuousRadio || !ContinuousRadio->isChecked()) {
        auto sheet = member_.makeSheet(db, SingleEdit->text(), o);
        SheetOutput::Preview(sheet->document(), this);
        return;
    }
    // Continuous printing asks first, and anything but OK prints nothing.
    if (MessageBox(QStringLiteral("確定要列印連續報表"), kProductName,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const QString range = QStringLiteral("Range");
    // The numbers come from the chosen condition and the two typed sides. An empty list prints
    // nothing.
    const QStringList numbers =
        RangeNumbers(db, member_, Conditions->index(range), Conditions->text(range, 0),
                     Conditions->text(range, 1));
    o.continuous = true;
    // Each selected number is made into its own sheet and sent straight to print, without a
    // preview.
    for (const QString& number : numbers) {
        // Each sheet is freed as soon as it is printed.
        auto sheet = member_.makeSheet(db, number, o);
        SheetOutput::Print(sheet->document(), this, false);
    }
}

void TStockPrintForm::ExportClick() {
    // Export is refused in continuous mode; only the single number can be exported.
    if (ContinuousRadio && ContinuousRadio->isChecked()) {
        MessageBox(QStringLiteral("連續報表無法存檔"), kProductName, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString fileName = SheetOutput::AskSaveName(this);
    if (fileName.isEmpty()) return;
    // Export always draws layout 0 with exporting set.
    PrintOptions o = options(0);
    o.exporting = true;
    auto sheet = member_.makeSheet(*ProgramContext().database, SingleEdit->text(), o);
    QString error;
    // A failed export shows the error text that ExportText filled in.
    if (!SheetOutput::ExportText(sheet->document(), fileName, &error))
        MessageBox(error, kProductName, MB_OK | MB_ICONERROR);
}

void TStockPrintForm::SaveSettingsClick() {
    if (!SignEdit) return;
    WaitCursor wait;
    // The signature is stored under the member's report code, the same key the constructor reads
    // it from.
    SaveReportSetText(*ProgramContext().database, member_.reportCode, kReportSetSignature,
                      SignEdit->text());
    SaveSettingsButton->setEnabled(false);
}

bool OpenStockPrintForm(const QString& name, const QString& number, const QString& caption) {
    // An open instance is reused, and a new one is created only when none exists. False when
    // neither works.
    TForm* print = TForm::FindForm(name);
    if (!print) print = FormRegistry::Create(name);
    if (!print) return false;
    if (!caption.isEmpty()) print->SetCaption(caption);
    // The dynamic property change goes through event(), so the number is already in SingleEdit
    // before the form shows.
    print->setProperty("DOCNO", number);
    print->SetWindowState(wsMaximized);
    print->Show();
    return true;
}
