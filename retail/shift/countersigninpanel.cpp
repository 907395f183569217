// The counter sign-in panel of both store screens.
#include "retail/shift/countersigninpanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/devices/devices.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "retail/shift/shiftrules.h"

namespace {

// Message shown by deviceEdited when SetSerialDeviceFor does not keep the typed path; it is raised
// only after both device boxes have been refilled.
const QString kNotADevice = QStringLiteral("裝置必須是完整的路徑，例如 /dev/ttyUSB0");

// Builds a named read-only box. The previous shift's figures and the new shift's number and
// opening cash are written only by showFigures, so they cannot be typed into.
QLineEdit* shown(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

// Offers only the two names COM1 and COM2 and preselects the given one. The constructor connects
// currentTextChanged after this call, so the preselection does not run showDevices; the
// constructor calls it once itself.
QComboBox* portChoice(QWidget* parent, const QString& name, const QString& chosen) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    box->setCurrentText(chosen);
    return box;
}

}  // namespace

// rules_ is held by reference, so the TShiftRules must outlive the panel. When printerPort is
// false, PrinterPortCombo and PrinterDeviceEdit stay nullptr, and PrinterPort and showDevices test
// for that.
CounterSignInPanel::CounterSignInPanel(TShiftRules& rules, bool printerPort, QWidget* parent)
    : QWidget(parent), rules_(rules) {
    setObjectName(QStringLiteral("SignInPanel"));
    auto* layout = new QVBoxLayout(this);

    auto* counter = new QHBoxLayout;
    counter->addWidget(new QLabel(QStringLiteral("收銀台"), this));
    CounterCombo = new QComboBox(this);
    CounterCombo->setObjectName(QStringLiteral("CounterCombo"));
    // Editable, so a counter name typed rather than picked is still passed to QueryCounter by
    // QueryClick.
    CounterCombo->setEditable(true);
    counter->addWidget(CounterCombo);
    QueryButton = new QPushButton(QStringLiteral("執行查詢"), this);
    QueryButton->setObjectName(QStringLiteral("QueryButton"));
    counter->addWidget(QueryButton);
    counter->addStretch();
    layout->addLayout(counter);

    auto* previous = new QGroupBox(QStringLiteral("前一班別"), this);
    auto* pg = new QGridLayout(previous);
    // at counts the caption/box pairs placed so far. place puts three pairs per grid row: pair n
    // goes to row n/3, caption column (n%3)*2 and box column (n%3)*2+1. For example, at = 4 lands
    // in row 1, columns 2 and 3.
    int at = 0;
    auto place = [&](QGridLayout* grid, const QString& caption, QWidget* box) {
        grid->addWidget(new QLabel(caption, this), at / 3, (at % 3) * 2);
        grid->addWidget(box, at / 3, (at % 3) * 2 + 1);
        ++at;
    };
    PrevShift = shown(this, "PrevShift");
    PrevUser = shown(this, "PrevUser");
    PrevUserName = shown(this, "PrevUserName");
    PrevDate = shown(this, "PrevDate");
    PrevTime = shown(this, "PrevTime");
    PrevStore = shown(this, "PrevStore");
    PrevOpening = shown(this, "PrevOpening");
    PrevNote = shown(this, "PrevNote");
    PrevTakings = shown(this, "PrevTakings");
    PrevIncome = shown(this, "PrevIncome");
    PrevTransfers = shown(this, "PrevTransfers");
    PrevExpenses = shown(this, "PrevExpenses");
    PrevClosing = shown(this, "PrevClosing");
    // The captions are narrow UTF-8 literals, hence fromUtf8. The order of this list is the order
    // of the grid.
    for (const auto& [caption, box] : {std::pair{"班別", PrevShift},
                                       {"收銀員", PrevUser},
                                       {"姓名", PrevUserName},
                                       {"日期", PrevDate},
                                       {"時間", PrevTime},
                                       {"倉庫", PrevStore},
                                       {"期初金額", PrevOpening},
                                       {"備註", PrevNote},
                                       {"零售金額", PrevTakings},
                                       {"其他收入", PrevIncome},
                                       {"入會計帳", PrevTransfers},
                                       {"其他支出", PrevExpenses},
                                       {"結餘金額", PrevClosing}})
        place(pg, QString::fromUtf8(caption), box);
    layout->addWidget(previous);

    auto* shift = new QGroupBox(QStringLiteral("本班別"), this);
    auto* sg = new QGridLayout(shift);
    // Restarts the counter so the new shift's grid begins again at row 0, column 0.
    at = 0;
    ShiftEdit = shown(this, "ShiftEdit");
    CashierEdit = new QLineEdit(this);
    CashierEdit->setObjectName(QStringLiteral("CashierEdit"));
    LimitBig5(CashierEdit, 10);
    NoteEdit = new QLineEdit(this);
    NoteEdit->setObjectName(QStringLiteral("NoteEdit"));
    OpeningEdit = shown(this, "OpeningEdit");
    StoreCombo = new QComboBox(this);
    StoreCombo->setObjectName(QStringLiteral("StoreCombo"));
    place(sg, QStringLiteral("班別"), ShiftEdit);
    place(sg, QStringLiteral("收銀員"), CashierEdit);
    place(sg, QStringLiteral("倉庫"), StoreCombo);
    place(sg, QStringLiteral("期初金額"), OpeningEdit);
    place(sg, QStringLiteral("備註"), NoteEdit);
    layout->addWidget(shift);

    auto* ports = new QHBoxLayout;
    // Each port with the device it stands for on this workstation, changed where it is chosen.
    auto device = [&](QComboBox* port, const QString& name) {
        ports->addWidget(port);
        ports->addWidget(new QLabel(QStringLiteral("裝置:"), this));
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        box->setToolTip(QStringLiteral("此連接埠在本工作站所接的裝置，例如 /dev/ttyUSB0"));
        ports->addWidget(box);
        // Any port change refills both device boxes, because the printer and the drawer may share
        // a port.
        connect(port, &QComboBox::currentTextChanged, this, [this] { showDevices(); });
        // Runs on leaving the box or pressing Enter, not on every keystroke, and is wrapped in
        // Guarded like the button handlers.
        connect(box, &QLineEdit::editingFinished, this,
                Application::Guarded([this, port, box] { deviceEdited(port, box); }));
        return box;
    };
    if (printerPort) {
        ports->addWidget(new QLabel(QStringLiteral("發票機 Com Port 設定:"), this));
        PrinterPortCombo =
            portChoice(this, QStringLiteral("PrinterPortCombo"), QStringLiteral("COM2"));
        PrinterDeviceEdit = device(PrinterPortCombo, QStringLiteral("PrinterDeviceEdit"));
    }
    ports->addWidget(new QLabel(QStringLiteral("錢櫃機 Com Port 設定:"), this));
    DrawerPortCombo = portChoice(this, QStringLiteral("DrawerPortCombo"), QStringLiteral("COM1"));
    DrawerDeviceEdit = device(DrawerPortCombo, QStringLiteral("DrawerDeviceEdit"));
    // Must come after the drawer's device box exists, since showDevices writes DrawerDeviceEdit
    // unconditionally.
    showDevices();
    ports->addStretch();
    SignInButton = new QPushButton(QStringLiteral("確定簽入(&O)"), this);
    SignInButton->setObjectName(QStringLiteral("SignInButton"));
    ports->addWidget(SignInButton);
    layout->addLayout(ports);
    layout->addStretch();

    connect(QueryButton, &QPushButton::clicked, this,
            Application::Guarded([this] { QueryClick(); }));
    connect(SignInButton, &QPushButton::clicked, this,
            Application::Guarded([this] { SignInClick(); }));
    // textEdited fires only on user typing, so the setText calls in showFigures do not write back
    // into NewShift.
    connect(CashierEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { rules_.NewShift().userId = t.trimmed(); });
    connect(NoteEdit, &QLineEdit::textEdited, this,
            [this](const QString& t) { rules_.NewShift().note = t; });
    // currentIndexChanged also fires on programmatic changes. An index of -1 (nothing chosen)
    // stores 0 as the warehouse; otherwise the item's STOREID data is stored.
    connect(StoreCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        rules_.NewShift().storeId = i < 0 ? 0 : StoreCombo->itemData(i).toInt();
    });
}

void CounterSignInPanel::Reset() {
    CounterCombo->clear();
    CounterCombo->addItems(rules_.CounterNames());
    // The first counter is chosen, or none (-1) when CounterNames is empty.
    CounterCombo->setCurrentIndex(CounterCombo->count() > 0 ? 0 : -1);
    // Signals are blocked while refilling, so clearing, adding and deselecting do not write a
    // warehouse into NewShift.
    StoreCombo->blockSignals(true);
    StoreCombo->clear();
    auto q = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT STOREID, STORENAME FROM STORE ORDER BY SQNO"));
    for (q->First(); !q->Eof(); q->Next())
        StoreCombo->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
    StoreCombo->setCurrentIndex(-1);
    StoreCombo->blockSignals(false);
    showFigures();
}

void CounterSignInPanel::QueryClick() {
    // A false answer from QueryCounter leaves the screen as it was. After a query the warehouse
    // choice is cleared with signals on, so NewShift's storeId becomes 0 until one is picked.
    if (!rules_.QueryCounter(CounterCombo->currentText())) return;
    StoreCombo->setCurrentIndex(-1);
    showFigures();
}

void CounterSignInPanel::SignInClick() {
    if (!rules_.SignIn()) return;
    // Disabled on success so the same shift is not signed in twice from here; showFigures also
    // keeps it disabled while SignedIn holds.
    SignInButton->setEnabled(false);
    if (OnSignedIn) OnSignedIn();
}

QString CounterSignInPanel::DrawerPort() const { return DrawerPortCombo->currentText(); }

QString CounterSignInPanel::PrinterPort() const {
    // An empty string when the panel was built without the printer port.
    return PrinterPortCombo ? PrinterPortCombo->currentText() : QString();
}

void CounterSignInPanel::showDevices() {
    DrawerDeviceEdit->setText(SerialDeviceFor(DrawerPort()));
    if (PrinterDeviceEdit) PrinterDeviceEdit->setText(SerialDeviceFor(PrinterPort()));
}

// Both boxes show again afterwards: the two devices may sit on the same port. A refused path
// is replaced by the kept one before the message, so that the box losing the focus to the
// message box does not refuse it twice.
void CounterSignInPanel::deviceEdited(QComboBox* port, QLineEdit* box) {
    const QString typed = box->text().trimmed();
    // Text equal to the stored device is not written again; for example, focus simply leaving an
    // unchanged box.
    if (typed == SerialDeviceFor(port->currentText())) return;
    // The path is stored under the port name currently chosen beside the box, not under the box
    // itself.
    const bool kept = SetSerialDeviceFor(port->currentText(), typed);
    showDevices();
    if (!kept) ProgramContext().refuse(kNotADevice);
}

// The previous shift's text fields are copied as they are, while its numbers go through number().
// When p.found is false, the numbers and the shift number show blank rather than 0.
void CounterSignInPanel::showFigures() {
    const TPreviousShift& p = rules_.Previous();
    const bool some = p.found;
    auto number = [some](double x) { return some ? FloatToStr(x) : QString(); };
    PrevShift->setText(some ? QString::number(p.retailId) : QString());
    PrevUser->setText(p.userId);
    PrevUserName->setText(p.userName);
    PrevDate->setText(p.startDate);
    PrevTime->setText(p.startTime);
    PrevStore->setText(p.storeName);
    PrevOpening->setText(number(p.opening));
    PrevNote->setText(p.note);
    PrevTakings->setText(number(p.takings));
    PrevIncome->setText(number(p.otherIncome));
    PrevTransfers->setText(number(p.transfers));
    PrevExpenses->setText(number(p.otherExpenses));
    PrevClosing->setText(number(p.closing()));
    // The new shift's boxes stay empty until the rules report a prepared shift.
    const bool prepared = rules_.Prepared();
    const TNewShift& n = rules_.NewShift();
    ShiftEdit->setText(prepared ? QString::number(n.retailId) : QString());
    CashierEdit->setText(prepared ? n.userId : QString());
    NoteEdit->setText(prepared ? n.note : QString());
    OpeningEdit->setText(prepared ? FloatToStr(n.moneyA) : QString());
    // Only a queried counter has a shift to sign in.
    SignInButton->setEnabled(prepared && !rules_.SignedIn());
}
