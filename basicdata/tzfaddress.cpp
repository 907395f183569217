// The address builder dialog: lists, keypad and the write-back into the caller's address box.
#include "basicdata/tzfaddress.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basicdata/addresscomposer.h"
#include "basicdata/cusfacform.h"
#include "basicdata/partnerkind.h"
#include "basicdata/tzdaddress.h"
#include "core/dbgridw.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/newnamed.h"

namespace {

// The six page captions in list order; each also heads that page's name column.
const char* const kPageCaptions[6] = {"縣市", "鄉鎮區", "村里", "路", "街", "巷"};
// The page a double-click in each list moves on to.
const int kNextPage[6] = {1, 2, 3, 4, 5, 5};
// The address boxes by AddrTarget (0 writes nothing).
const char* const kTargetFields[4] = {nullptr, "ADDRESS", "TRADDRESS", "BIADDRESS"};

// Eight rows, made once on first use; the row must lie in 0..7, the range that buildKeypad loops
// over.
const QStringList& KeypadRows(int row) {
    static const QList<QStringList> rows = {
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
        {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"},
        {"市", "縣", "鄉", "鎮", "區", "村", "里", "鄰", "段", "道"},
        {"路", "街", "弄", "巷", "之", "至", "號", "樓", "室", "棟"},
        {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"},
        {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"},
        {"U", "V", "W", "X", "Y", "Z", "東", "西", "南", "北"},
        {"郵政信箱", "-", "~"},
    };
    return rows[row];
}

}  // namespace

TzfAddress::TzfAddress(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("zfAddress"));
    SetCaption(QStringLiteral("地址輔助輸入"));
    SetOwnWindow(true);
    // If the module cannot be made, Ensure has already told the user, and EAbort stops the dialog
    // from being built.
    if (!TzdAddress::Ensure()) throw EAbort();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("原址"), this), 0, 0);
    edOld = NewNamed<QLineEdit>("edOld", this);
    edOld->setReadOnly(true);
    boxes->addWidget(edOld, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("新址"), this), 1, 0);
    edAddress = NewNamed<QLineEdit>("edAddress", this);
    // The filter records the box's selection when the box loses focus; see eventFilter and
    // InsertText.
    edAddress->installEventFilter(this);
    LimitBig5(edAddress, 60);
    boxes->addWidget(edAddress, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("(前三碼為郵遞區號)"), this), 2, 1);
    root->addLayout(boxes);

    auto* middle = new QHBoxLayout;
    PCChoose = NewNamed<QTabWidget>("PCChoose", this);
    // The sources are in page order, so page i shows ADDRESS(i+1). ListDblClick indexes its tables
    // in the same order.
    TDataSource* sources[6] = {&zdAddress->DataSource1, &zdAddress->DataSource2,
                               &zdAddress->DataSource3, &zdAddress->DataSource4,
                               &zdAddress->DataSource5, &zdAddress->DataSource6};
    for (int i = 0; i < 6; ++i) {
        const QString caption = QString::fromUtf8(kPageCaptions[i]);
        auto* grid = new TDBGRIDW(PCChoose);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        grid->SetReadOnly(true);
        grid->SetDataSource(sources[i]);
        grid->AddColumn(QStringLiteral("TheName"), caption, 150);
        // Only the city and district pages show a postcode, and ListDblClick reads TheCode only
        // for pages 0 and 1.
        if (i < 2) grid->AddColumn(QStringLiteral("TheCode"), QStringLiteral("郵遞區號"), 80);
        grid->ApplyColumns();
        // i is captured by value, so each grid reports its own page.
        grid->OnDblClick = [this, i] { ListDblClick(i); };
        Lists[static_cast<size_t>(i)] = grid;
        PCChoose->addTab(grid, caption);
    }
    // Room for the six page captions and the postcode column beside the names.
    PCChoose->setMinimumWidth(380);
    middle->addWidget(PCChoose, 2);
    middle->addWidget(buildKeypad(), 3);
    root->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewNamed<QPushButton>("btnOK", QStringLiteral("確定"), this);
    btnOK->setToolTip(QStringLiteral("確定"));
    btnClear = NewNamed<QPushButton>("btnClear", QStringLiteral("取消"), this);
    btnClear->setToolTip(QStringLiteral("取消"));
    connect(btnOK, &QPushButton::clicked, this, Application::Guarded([this] { OKClick(); }));
    connect(btnClear, &QPushButton::clicked, this, Application::Guarded([this] { ClearClick(); }));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClear);
    root->addLayout(buttons);

    // On every show, the old address is refreshed and the new-address box is emptied.
    OnShow = [this] { FormShow(); };
    // The data module goes with the dialog.
    OnDestroy = [this] {
        // The grids let go of their sources before the module is deleted, so no grid keeps a
        // pointer into a freed module. The next dialog's Ensure builds a new one.
        for (TDBGRIDW* grid : Lists) grid->SetDataSource(nullptr);
        delete zdAddress;
        zdAddress = nullptr;
    };
    resize(900, 540);
}

TzfAddress::~TzfAddress() = default;

QWidget* TzfAddress::buildKeypad() {
    auto* pad = NewNamed<QWidget>("Keypad", this);
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int row = 0; row < 8; ++row) {
        int column = 0;
        for (const QString& caption : KeypadRows(row)) {
            auto* b = new QPushButton(caption, pad);
            // The box keeps its caret and selection while the keypad is used.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumWidth(34);
            // Multi-character captions span three columns. In the last row, the long caption takes
            // columns 0–2, "-" takes 3 and "~" takes 4.
            const int span = caption.size() > 1 ? 3 : 1;
            grid->addWidget(b, row, column, 1, span);
            column += span;
            connect(b, &QPushButton::clicked, this,
                    Application::Guarded([this, caption] { InsertText(caption); }));
        }
    }
    return pad;
}

TzfAddress* TzfAddress::ShowFor(int callerKind) {
    // An open dialog is found and reused rather than a second one being made.
    auto* dialog = qobject_cast<TzfAddress*>(TForm::FindForm(QStringLiteral("zfaddress")));
    if (!dialog) dialog = CreateForm<TzfAddress>();
    // CallerKind is set before Show, because the OnShow handler finds the calling form through
    // Caller.
    dialog->CallerKind = callerKind;
    dialog->Show();
    return dialog;
}

TCUSFACFORM* TzfAddress::Caller() const {
    // Any CallerKind other than 1 is taken as the customer form.
    const PartnerKind& kind = CallerKind == 1 ? PartnerKind::Vendor() : PartnerKind::Customer();
    return qobject_cast<TCUSFACFORM*>(TForm::FindForm(kind.formName));
}

void TzfAddress::FormShow() {
    TCUSFACFORM* caller = Caller();
    // When no calling form is found, the old-address box is emptied.
    edOld->setText(caller ? caller->OldAddress : QString());
    setComposed(QString(), 0);
}

bool TzfAddress::eventFilter(QObject* watched, QEvent* event) {
    // The edit drops its selection when it loses the focus to a list; the next insertion from
    // the list still replaces it.
    if (watched == edAddress && event->type() == QEvent::FocusOut) {
        // The record is cleared on every focus-out and filled only when text is selected. The
        // caret and text are stored with it so InsertText can tell whether the box has changed
        // since.
        lostSelection_ = {};
        if (edAddress->hasSelectedText())
            lostSelection_ = {edAddress->selectionStart(), int(edAddress->selectedText().size()),
                              edAddress->cursorPosition(), edAddress->text()};
    }
    return TForm::eventFilter(watched, event);
}

void TzfAddress::setComposed(const QString& text, int caret) {
    // Any text set here makes the recorded selection stale, so the record is dropped.
    lostSelection_ = {};
    edAddress->setText(text);
    edAddress->setCursorPosition(caret);
}

void TzfAddress::InsertText(const QString& t) {
    int start = edAddress->cursorPosition();
    int length = 0;
    // A live selection always wins over a recorded one.
    if (edAddress->hasSelectedText()) {
        start = edAddress->selectionStart();
        length = int(edAddress->selectedText().size());
    } else if (lostSelection_.length > 0 && !edAddress->hasFocus() &&
               edAddress->cursorPosition() == lostSelection_.cursor &&
               edAddress->text() == lostSelection_.text) {
        // The recorded selection is used only while the box lacks focus and its caret and text are
        // exactly as recorded. Example: in "ABCD", "BC" is selected (start 1, length 2, caret 3),
        // then a list is clicked; a double-click replaces "BC".
        start = lostSelection_.start;
        length = lostSelection_.length;
    }
    // The composer works on the text and the range to replace; its Text and Caret go back through
    // setComposed.
    AddressComposer c(edAddress->text(), start, length);
    c.Insert(t);
    setComposed(c.Text(), c.Caret());
}

void TzfAddress::ListDblClick(int page) {
    TTable* tables[6] = {&zdAddress->ADDRESS1, &zdAddress->ADDRESS2, &zdAddress->ADDRESS3,
                         &zdAddress->ADDRESS4, &zdAddress->ADDRESS5, &zdAddress->ADDRESS6};
    TTable& t = *tables[page];
    // An inactive or empty list inserts nothing.
    if (!t.Active() || t.IsEmpty()) return;
    InsertText(t.FieldByName(QStringLiteral("TheName"))->AsString());
    if (page < 2) {
        // The composer starts from the caret left after the name was inserted, and puts the
        // postcode into the text.
        AddressComposer c(edAddress->text(), edAddress->cursorPosition());
        c.PutCode(t.FieldByName(QStringLiteral("TheCode"))->AsString());
        setComposed(c.Text(), c.Caret());
        // The district rule is called directly. If a city move left the mark set, this only clears
        // the mark; otherwise the lower lists narrow to the current district.
        zdAddress->DistrictRule();
    }
    // The lane page maps to itself, so a double-click there stays on the same page.
    PCChoose->setCurrentIndex(kNextPage[page]);
}

void TzfAddress::OKClick() {
    // The caller may have been closed meanwhile: then there is no box to write into.
    TCUSFACFORM* caller = Caller();
    // A target of 0, or any value outside 1..3, writes nothing, but the dialog still hides.
    const int target = caller ? caller->AddrTarget : 0;
    if (target >= 1 && target <= 3) {
        // If DataBox finds no box for the field, nothing is written.
        if (DBEdit* box = caller->DataBox(QString::fromLatin1(kTargetFields[target]))) {
            const QString text = edAddress->text();
            TField* field = box->Field();
            TDataSet* ds = field ? field->DataSet() : nullptr;
            // While the form edits, the text goes into the row; otherwise it is only shown.
            if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
                field->SetAsString(text);
            else
                box->setText(text);
        }
    }
    // The dialog is hidden, not closed, so ShowFor can reuse it together with its data module.
    Hide();
}

// Only the new-address box is emptied; the old address stays.
void TzfAddress::ClearClick() { setComposed(QString(), 0); }
