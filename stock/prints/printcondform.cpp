// The print-condition form of the stock slips and work orders.
#include "stock/prints/printcondform.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/sharedroutines.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {

const QString kDateMask = QStringLiteral("!999/99/99;1;");

QLineEdit* NewEdit(QWidget* parent, bool date) {
    if (!date) return new TEditW(parent);
    auto* edit = new MaskEdit(parent);
    edit->SetEditMask(kDateMask);
    return edit;
}

}  // namespace

TStockPrintForm::TStockPrintForm(PrintMember member, std::vector<Output> outputs, bool exportButton,
                                 Window window, QWidget* parent)
    : TForm(parent), member_(std::move(member)) {
    SetName(member_.formName);
    SetCaption(member_.caption);
    auto* layout = new QVBoxLayout(this);
    TDatabase& db = *ProgramContext().database;

    const bool assembly = member_.reportCode.startsWith(QLatin1Char('C'));
    if (!member_.reportCode.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("簽名欄"), this));
        SignEdit = NewNamed<QLineEdit>("SignEdit", this);
        SignEdit->setText(ReportSetText(db, member_.reportCode, kReportSetSignature));
        LimitBig5(SignEdit, 100);  // what the settings row holds
        row->addWidget(SignEdit, 1);
        layout->addLayout(row);
        // The lend slip prints no file code.
        if (assembly) fileCode_ = ReportSetText(db, member_.reportCode, kReportSetFileCode);
    }
    if (assembly) {
        CostCheck = NewNamed<QCheckBox>("CostCheck", QStringLiteral("列印金額成本"), this);
        CostCheck->setChecked(true);
        layout->addWidget(CostCheck);
    }

    auto* modes = new QHBoxLayout;
    if (member_.reportCode == QStringLiteral("G4"))
        modes->addWidget(new QLabel(QStringLiteral("列印方式："), this));
    SingleRadio = NewNamed<QRadioButton>("SingleRadio", QStringLiteral("單張列印"), this);
    SingleRadio->setChecked(true);
    modes->addWidget(SingleRadio);
    if (member_.continuous) {
        ContinuousRadio =
            NewNamed<QRadioButton>("ContinuousRadio", QStringLiteral("連續列印"), this);
        modes->addWidget(ContinuousRadio);
    }
    modes->addStretch();
    layout->addLayout(modes);

    SingleBox = new QGroupBox(this);
    auto* single = new QHBoxLayout(SingleBox);
    single->addWidget(new QLabel(member_.singleLabel, SingleBox));
    SingleEdit = NewNamed<TEditW>("SingleEdit", SingleBox);
    single->addWidget(SingleEdit, 1);
    layout->addWidget(SingleBox);

    if (member_.continuous) {
        RangeBox = new QGroupBox(this);
        auto* grid = new QGridLayout(RangeBox);
        auto* group = new QButtonGroup(RangeBox);
        for (int i = 0; i < int(member_.conditions.size()); ++i) {
            const RangeCondition& c = member_.conditions[i];
            auto* radio = new QRadioButton(c.caption, RangeBox);
            group->addButton(radio, i);
            QLineEdit* first = NewEdit(RangeBox, c.firstDate);
            QLineEdit* second = NewEdit(RangeBox, c.secondDate);
            first->setObjectName(QStringLiteral("From%1").arg(i));
            second->setObjectName(QStringLiteral("To%1").arg(i));
            auto* joiner = new QLabel(c.joiner(), RangeBox);
            grid->addWidget(radio, i, 0);
            grid->addWidget(first, i, 1);
            grid->addWidget(joiner, i, 2);
            grid->addWidget(second, i, 3);
            ConditionRadios.push_back(radio);
            ConditionEdits.push_back({first, second});
            connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
                if (on) ChooseCondition(i);
            });
        }
        if (!ConditionRadios.empty()) ConditionRadios.front()->setChecked(true);
        ChooseCondition(0);
        layout->addWidget(RangeBox);
        connect(ContinuousRadio, &QRadioButton::toggled, this, [this] { modeChanged(); });
    }

    auto* buttons = new QHBoxLayout;
    QHBoxLayout* outputRow = buttons;
    if (outputs.size() > 1) {
        auto* box = new QGroupBox(QStringLiteral("單頁單張式"), this);
        outputRow = new QHBoxLayout(box);
        buttons->addWidget(box);
    }
    for (const Output& o : outputs) {
        auto* b = new QPushButton(o.caption, this);
        b->setObjectName(QStringLiteral("Output%1").arg(o.layout));
        outputRow->addWidget(b);
        OutputButtons.push_back(b);
        const int layoutId = o.layout;
        connect(b, &QPushButton::clicked, this, [this, layoutId] {
            Application::Guard([this, layoutId] { OutputClick(layoutId); });
        });
    }
    if (exportButton) {
        ExportButton = NewNamed<QPushButton>("ExportButton", QStringLiteral("存　　檔"), this);
        buttons->addWidget(ExportButton);
        connect(ExportButton, &QPushButton::clicked, this,
                [this] { Application::Guard([this] { ExportClick(); }); });
    }
    if (SignEdit) {
        SaveSettingsButton =
            NewNamed<QPushButton>("SaveSettingsButton", QStringLiteral("儲存設定"), this);
        SaveSettingsButton->setEnabled(false);
        buttons->addWidget(SaveSettingsButton);
        connect(SaveSettingsButton, &QPushButton::clicked, this,
                [this] { Application::Guard([this] { SaveSettingsClick(); }); });
        connect(SignEdit, &QLineEdit::textChanged, this,
                [this] { SaveSettingsButton->setEnabled(true); });
    }
    ExitButton = NewNamed<QPushButton>("ExitButton", QStringLiteral("離　　開"), this);
    buttons->addWidget(ExitButton);
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    layout->addLayout(buttons);
    if (member_.reportCode.isEmpty() || member_.reportCode == QStringLiteral("G4"))
        layout->addWidget(new QLabel(
            QStringLiteral("* 請設定套印紙張尺寸 ：寬 - 214 mm  , 長  - 153 mm  ."), this));
    layout->addStretch();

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
    modeChanged();
}

bool TStockPrintForm::event(QEvent* e) {
    if (e->type() == QEvent::DynamicPropertyChange) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
        if (name == "DOCNO" || name == "MOVENO" || name == "LENDNO")
            SetNumber(property(name.constData()).toString());
    }
    return TForm::event(e);
}

void TStockPrintForm::modeChanged() {
    const bool continuous = ContinuousRadio && ContinuousRadio->isChecked();
    SingleBox->setVisible(!continuous);
    if (RangeBox) RangeBox->setVisible(continuous);
}

void TStockPrintForm::ChooseCondition(int index) {
    for (int i = 0; i < int(ConditionEdits.size()); ++i) {
        ConditionEdits[i].first->setVisible(i == index);
        ConditionEdits[i].second->setVisible(i == index);
    }
    if (index >= 0 && index < int(ConditionRadios.size()) && !ConditionRadios[index]->isChecked())
        ConditionRadios[index]->setChecked(true);
}

int TStockPrintForm::chosenCondition() const {
    for (int i = 0; i < int(ConditionRadios.size()); ++i)
        if (ConditionRadios[i]->isChecked()) return i;
    return 0;
}

QString TStockPrintForm::editText(QLineEdit* edit) {
    if (auto* masked = qobject_cast<MaskEdit*>(edit)) return masked->Text();
    return edit->text();
}

PrintOptions TStockPrintForm::options(int layout) const {
    PrintOptions o;
    o.fileCode = fileCode_;
    o.signature = SignEdit ? SignEdit->text() : QString();
    o.printCost = !CostCheck || CostCheck->isChecked();
    o.layout = layout;
    return o;
}

void TStockPrintForm::OutputClick(int layout) {
    TDatabase& db = *ProgramContext().database;
    PrintOptions o = options(layout);
    if (!ContinuousRadio || !ContinuousRadio->isChecked()) {
        auto sheet = member_.makeSheet(db, SingleEdit->text(), o);
        SheetOutput::Preview(sheet->document(), this);
        return;
    }
    if (MessageBox(QStringLiteral("確定要列印連續報表"), kProductName,
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const int c = chosenCondition();
    const QStringList numbers = RangeNumbers(db, member_, c, editText(ConditionEdits[c].first),
                                             editText(ConditionEdits[c].second));
    o.continuous = true;
    for (const QString& number : numbers) {
        // Each sheet is freed as soon as it is printed.
        auto sheet = member_.makeSheet(db, number, o);
        SheetOutput::Print(sheet->document(), this, false);
    }
}

void TStockPrintForm::ExportClick() {
    if (ContinuousRadio && ContinuousRadio->isChecked()) {
        MessageBox(QStringLiteral("連續報表無法存檔"), kProductName, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const QString fileName = SheetOutput::AskSaveName(this);
    if (fileName.isEmpty()) return;
    PrintOptions o = options(0);
    o.exporting = true;
    auto sheet = member_.makeSheet(*ProgramContext().database, SingleEdit->text(), o);
    QString error;
    if (!SheetOutput::ExportText(sheet->document(), fileName, &error))
        MessageBox(error, kProductName, MB_OK | MB_ICONERROR);
}

void TStockPrintForm::SaveSettingsClick() {
    if (!SignEdit) return;
    WaitCursor wait;
    SaveReportSetText(*ProgramContext().database, member_.reportCode, kReportSetSignature,
                      SignEdit->text());
    SaveSettingsButton->setEnabled(false);
}
bool OpenStockPrintForm(const QString& name, const QString& number, const QString& caption) {
    TForm* print = TForm::FindForm(name);
    if (!print) print = FormRegistry::Create(name);
    if (!print) return false;
    if (!caption.isEmpty()) print->SetCaption(caption);
    print->setProperty("DOCNO", number);
    print->SetWindowState(wsMaximized);
    print->Show();
    return true;
}
