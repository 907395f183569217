// The slip tab of the full point of sale: header, tenders, display labels, line grid, keys.
#include "retail/till/retailslippanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "basicdata/chgoodsform.h"
#include "core/boundstatement.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/devices/devices.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/postedcall.h"
#include "platform/ui/refocus.h"
#include "platform/ui/tform.h"
#include "platform/ui/typednumber.h"
#include "platform/ui/waitcursor.h"

namespace {

const QString kDeleteQuestion = QStringLiteral("確定刪除資料？");

// Numbers shown on this tab are formatted by FloatToStr.
QString number(double x) { return FloatToStr(x); }

// A box's number as it is typed: anything but a number the field keeps counts 0 until the box
// is left, where it is refused.
double typedNumber(const QString& text) {
    double x = 0;
    // The kind of text read is dropped here; boxes that do not hold a number are refused on
    // leaving them (NumberExit) or at save (numbersTyped).
    ReadTypedNumber(text, &x);
    return x;
}

// True only for text that ReadTypedNumber reads as a number.
bool isNumber(const QString& text) { return ReadTypedNumber(text) == TypedNumber::Number; }

// A number box refuses to be left while it holds something else, as a numeric field does.
class NumberExit : public QObject {
  public:
    // The filter is a child of the box, so it is deleted along with the box.
    NumberExit(QLineEdit* box, std::function<void(QLineEdit*)> refuse)
        : QObject(box), box_(box), refuse_(std::move(refuse)) {
        box->installEventFilter(this);
    }
    // Only a focus-out from an editable box is checked, and Refocus::ExitIgnored decides which
    // focus-outs do not count. The event is still passed on, so focus leaves the box, and refuse_
    // is what brings it back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && !box_->isReadOnly() &&
            !Refocus::ExitIgnored(box_, static_cast<QFocusEvent*>(event)) &&
            !isNumber(box_->text()))
            refuse_(box_);
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* box_;
    std::function<void(QLineEdit*)> refuse_;
};

// Makes the tab's text boxes, named so they can be found with findChild.
QLineEdit* box(QWidget* parent, const QString& name, bool readOnly) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    return b;
}

// Enter in the grid, while no cell is being edited, goes on as a cashier expects.
class GridKeys : public QObject {
  public:
    GridKeys(QObject* parent, std::function<bool(QKeyEvent*)> handler)
        : QObject(parent), handler_(std::move(handler)) {}
    // Returning true swallows the key, so the grid's own key handling never sees it; false lets
    // the grid handle the key as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && handler_(static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool(QKeyEvent*)> handler_;
};

// The note cell takes no more than its stored width (12 Big5 bytes), so nothing typed is cut.
class NoteDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only an editor that is a QLineEdit gets the 12-byte limit; any other editor is returned
    // unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) LimitBig5(line, 12);
        return editor;
    }
};

}  // namespace

// The header state holds widths, order and hidden columns, and is what SetColumns restores.
QByteArray RetailLinesGrid::Columns() const { return horizontalHeader()->saveState(); }
void RetailLinesGrid::SetColumns(const QByteArray& state) {
    horizontalHeader()->restoreState(state);
}

// By default no drawer is made, so SaveClick opens none until the owner replaces MakeDrawer.
RetailSlipPanel::RetailSlipPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SlipPanel"));
    MakeDrawer = [] { return std::unique_ptr<CashDrawer>(); };
    auto* layout = new QVBoxLayout(this);

    // The buttons take no focus, so a click leaves the focus in the box or cell being typed, and
    // NumberExit does not see a focus-out. Each click runs through guarded, so the slip is redrawn
    // afterwards.
    auto button = [this](QBoxLayout* row, QPushButton*& b, const QString& name, const QString& text,
                         std::function<void()> click) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { guarded(click); });
    };
    auto* nav = new QHBoxLayout;
    button(nav, NewButton, "NewButton", QStringLiteral("F8   新增零售單"),
           [this] { NewSlipClick(); });
    button(nav, ReturnButton, "ReturnButton", QStringLiteral("退換貨"), [this] { ReturnClick(); });
    button(nav, SettleButton, "SettleButton", QStringLiteral("F11 結算"),
           [this] { SettleClick(); });
    button(nav, SaveButton, "SaveButton", QStringLiteral("F12 完成交易"), [this] { SaveClick(); });
    button(nav, EditButton, "EditButton", QStringLiteral("編輯修改"), [this] { EditClick(); });
    button(nav, CancelButton, "CancelButton", QStringLiteral("取消"), [this] { CancelClick(); });
    button(nav, DeleteButton, "DeleteButton", QStringLiteral("刪除"), [this] { DeleteClick(); });
    // MoveTo reads -2 as first, -1 as prior, 1 as next and 2 as last.
    button(nav, FirstButton, "FirstButton", QStringLiteral("|<"), [this] { MoveTo(-2); });
    button(nav, PriorButton, "PriorButton", QStringLiteral("<"), [this] { MoveTo(-1); });
    button(nav, NextButton, "NextButton", QStringLiteral(">"), [this] { MoveTo(1); });
    button(nav, LastButton, "LastButton", QStringLiteral(">|"), [this] { MoveTo(2); });
    nav->addStretch();
    layout->addLayout(nav);

    auto* head = new QGridLayout;
    int at = 0;
    // Boxes are laid out four caption/box pairs to a grid row. The fifth pair (at = 4) goes to row
    // 1, with its caption in column 0 and its box in column 1; at = 5 uses columns 2 and 3.
    auto place = [&](const QString& caption, QWidget* w, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);  // "(&U)": Alt+U goes to the box
        head->addWidget(label, at / 4, (at % 4) * 2);
        head->addWidget(w, at / 4, (at % 4) * 2 + 1, 1, span);
        at += span;
    };
    SaleNoEdit = box(this, "SaleNoEdit", true);
    // setMaxLength limits SaleNoEdit to 9 characters.
    SaleNoEdit->setMaxLength(9);
    auto* oldRow = new QWidget(this);
    auto* oldLayout = new QHBoxLayout(oldRow);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    OldNoEdit = box(this, "OldNoEdit", true);
    oldLayout->addWidget(OldNoEdit);
    button(oldLayout, OldButton, "OldButton", QStringLiteral("原零售單"), [this] { JumpOld(); });
    auto* newRow = new QWidget(this);
    auto* newLayout = new QHBoxLayout(newRow);
    newLayout->setContentsMargins(0, 0, 0, 0);
    NewNoEdit = box(this, "NewNoEdit", true);
    newLayout->addWidget(NewNoEdit);
    button(newLayout, NewSlipButton, "NewSlipButton", QStringLiteral("新零售單"),
           [this] { JumpNew(); });
    StoreEdit = box(this, "StoreEdit", true);
    DateEdit = box(this, "DateEdit", true);
    TimeEdit = box(this, "TimeEdit", true);
    SalesCombo = new QComboBox(this);
    SalesCombo->setObjectName(QStringLiteral("SalesCombo"));
    UniformEdit = box(this, "UniformEdit", false);
    // LimitBig5 limits UniformEdit to 8 Big5 bytes.
    LimitBig5(UniformEdit, 8);
    DiscountEdit = box(this, "DiscountEdit", false);
    TaxEdit = box(this, "TaxEdit", false);
    TotalEdit = box(this, "TotalEdit", true);
    NoteEdit = box(this, "NoteEdit", false);
    place(QStringLiteral("零售單號"), SaleNoEdit);
    place(QStringLiteral("原零售單號"), oldRow);
    place(QStringLiteral("新零售單號"), newRow);
    place(QStringLiteral("倉庫"), StoreEdit);
    place(QStringLiteral("日期"), DateEdit);
    place(QStringLiteral("時間"), TimeEdit);
    place(QStringLiteral("銷售員(F7)"), SalesCombo);
    place(QStringLiteral("統一編號(&U)"), UniformEdit);
    place(QStringLiteral("折扣率(&D)"), DiscountEdit);
    place(QStringLiteral("稅率(&R)"), TaxEdit);
    place(QStringLiteral("總金額"), TotalEdit);
    place(QStringLiteral("備註"), NoteEdit);
    // Tender 0 is named FreeMoneyEdit and the others Money1Edit and up; the captions are read as
    // UTF-8.
    for (int i = 0; i < kTenders; ++i) {
        TenderEdits[i] = box(
            this, i == 0 ? QStringLiteral("FreeMoneyEdit") : QStringLiteral("Money%1Edit").arg(i),
            false);
        place(QString::fromUtf8(kTenderCaptions[i]), TenderEdits[i]);
    }
    ChangeEdit = box(this, "ChangeEdit", true);
    place(QStringLiteral("找零"), ChangeEdit);
    layout->addLayout(head);

    auto* checks = new QHBoxLayout;
    MemberBox = new QCheckBox(QStringLiteral("持會員卡"), this);
    MemberBox->setObjectName(QStringLiteral("MemberBox"));
    TaxIncludedBox = new QCheckBox(QStringLiteral("單價已含稅"), this);
    TaxIncludedBox->setObjectName(QStringLiteral("TaxIncludedBox"));
    ContinuousBox = new QCheckBox(QStringLiteral("連續新增"), this);
    ContinuousBox->setObjectName(QStringLiteral("ContinuousBox"));
    // With 連續新增 on, each goods entered opens the next goods row straight away (see enterGoods).
    ContinuousBox->setChecked(true);
    DrawerBox = new QCheckBox(QStringLiteral("結帳後打開錢櫃"), this);
    DrawerBox->setObjectName(QStringLiteral("DrawerBox"));
    for (QCheckBox* c : {MemberBox, TaxIncludedBox, ContinuousBox, DrawerBox}) {
        c->setFocusPolicy(Qt::NoFocus);
        checks->addWidget(c);
    }
    checks->addStretch();
    layout->addLayout(checks);

    auto* display = new QHBoxLayout;
    QFont big = font();
    // The display labels use twice the panel's point size plus 4, in bold; a 9-point font gives 22
    // points.
    big.setPointSize(big.pointSize() * 2 + 4);
    big.setBold(true);
    LeftLabel = new QLabel(this);
    LeftLabel->setObjectName(QStringLiteral("LeftLabel"));
    RightLabel = new QLabel(this);
    RightLabel->setObjectName(QStringLiteral("RightLabel"));
    RightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {LeftLabel, RightLabel}) {
        l->setFont(big);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumHeight(QFontMetrics(big).height() + 8);
        display->addWidget(l, 1);
    }
    layout->addLayout(display);

    auto* body = new QHBoxLayout;
    LinesGrid = new RetailLinesGrid(0, cCount, this);
    LinesGrid->setObjectName(QStringLiteral("LinesGrid"));
    LinesGrid->setHorizontalHeaderLabels(
        {"產品編號", "產品名稱", "單價", "數量", "單位", "折扣數", "金額", "成本", "備註"});
    // The cost column starts hidden and can only be shown through ToggleCost once cost is allowed.
    LinesGrid->setColumnHidden(cCost, true);
    LinesGrid->setItemDelegateForColumn(cNote, new NoteDelegate(LinesGrid));
    LinesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LinesGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    LinesGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(LinesGrid, 1);
    auto* lineButtons = new QVBoxLayout;
    button(lineButtons, LineAdd, "LineAdd", QStringLiteral("新增"), [this] { LineAddClick(); });
    button(lineButtons, LineDelete, "LineDelete", QStringLiteral("刪除"),
           [this] { LineDeleteClick(); });
    button(lineButtons, LinePost, "LinePost", QStringLiteral("儲存"), [this] { LinePostClick(); });
    button(lineButtons, LineCancel, "LineCancel", QStringLiteral("取消"),
           [this] { LineCancelClick(); });
    lineButtons->addStretch();
    body->addLayout(lineButtons);
    layout->addLayout(body, 1);

    // What is typed reaches the rules at once; the grid's changes after the editor closed.
    connect(LinesGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (updating_) return;
        const int row = item->row(), col = item->column();
        const QString text = item->text();
        PostCall(this, [this, row, col, text] { guarded([&] { cellChanged(row, col, text); }); });
    });
    // Moving to a real line shows its goods name and price on the big labels; the pending row past
    // the lines leaves them as they are. Delete is allowed only while editing, and only on a line
    // whose content() is false.
    connect(LinesGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (updating_ || !rules_ || row < 0) return;
        const auto& lines = rules_->sale().lines;
        if (row < static_cast<int>(lines.size())) {
            LeftLabel->setText(lines[row].goodsName);
            RightLabel->setText(number(lines[row].price));
            LineDelete->setEnabled(rules_->Editing() && !lines[row].content());
        }
    });
    // Enter is left to the open editor when a cell is being edited, and other keys always pass
    // through. Otherwise Enter is swallowed even when nothing is being edited.
    LinesGrid->installEventFilter(new GridKeys(this, [this](QKeyEvent* e) {
        if (LinesGrid->CellEditing()) return false;
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
        guarded([this] {
            const int row = LinesGrid->currentRow(), col = LinesGrid->currentColumn();
            if (!rules_ || !rules_->Editing()) return;
            // On the pending row's goods cell, Enter looks up the goods. On the note cell it
            // starts a new line. Anywhere else it moves right to the next column that is not name,
            // unit, amount or hidden, stopping at the note column.
            if (onPendingRow() && col == cGoodsNo) {
                const QTableWidgetItem* item = LinesGrid->item(row, cGoodsNo);
                enterGoods(item ? item->text() : QString());
            } else if (col == cNote) {
                LineAddClick();
            } else {
                int next = col + 1;
                while (next < cCount && (next == cName || next == cUnit || next == cAmount ||
                                         LinesGrid->isColumnHidden(next)))
                    ++next;
                focusCell(row, std::min(next, static_cast<int>(cNote)), false);
            }
        });
        return true;
    }));
    // Each tender box gets its own handler bound to its index. textEdited fires only on typing,
    // never on setText, so the redraw's own writes do not come back here.
    auto tenderTyped = [this](int index) {
        return [this, index](const QString& text) {
            if (!rules_ || updating_) return;
            rules_->SetTender(index, typedNumber(text));
            showTotal();
            showChange();
        };
    };
    for (int i = 0; i < kTenders; ++i)
        connect(TenderEdits[i], &QLineEdit::textEdited, this, tenderTyped(i));
    // The refusal is shown, and focus is sent back to the box later, after the focus change that
    // caused the refusal has finished.
    auto refuse = [this](QLineEdit* b) {
        refuseNumber(b);
        Refocus::Later(b);
    };
    for (QLineEdit* b : TenderEdits) new NumberExit(b, refuse);
    new NumberExit(DiscountEdit, refuse);
    new NumberExit(TaxEdit, refuse);
    connect(DiscountEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!rules_ || updating_) return;
        rules_->SetDiscount(typedNumber(t));
        showTotal();
        showChange();
    });
    connect(TaxEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!rules_ || updating_) return;
        rules_->SetTax(typedNumber(t));
        showTotal();
        showChange();
    });
    connect(UniformEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (rules_) rules_->SetUniform(t);
    });
    connect(NoteEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (rules_) rules_->SetNote(t);
    });
    connect(SaleNoEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (rules_) rules_->SetNumber(t);
    });
    // activated fires only on a choice the user makes; the item data is the SALESID that SetRules
    // loaded.
    connect(SalesCombo, &QComboBox::activated, this, [this](int i) {
        if (rules_ && i >= 0)
            rules_->SetSalesperson(SalesCombo->itemData(i).toInt(), SalesCombo->itemText(i));
    });
    // A click made while not editing, or on a slip without a number, is undone by showing the
    // slip's own member flag again. Otherwise SetMember runs under a wait cursor.
    connect(MemberBox, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] {
            if (!rules_ || !rules_->Editing() || rules_->sale().no.isEmpty()) {
                MemberBox->setChecked(rules_ && rules_->sale().member);
                return;
            }
            WaitCursor wait;
            rules_->SetMember(on);
        });
    });
    // Outside editing the box goes back to unchecked. Otherwise the setting is passed to
    // SetPricesWithTax under a wait cursor.
    connect(TaxIncludedBox, &QCheckBox::clicked, this, [this](bool on) {
        guarded([&] {
            if (!rules_ || !rules_->Editing()) {
                TaxIncludedBox->setChecked(false);
                return;
            }
            WaitCursor wait;
            rules_->SetPricesWithTax(on);
        });
    });
    buildPopup();
    // The requested point is in viewport coordinates, so it is mapped from the viewport, not from
    // the grid.
    connect(LinesGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu->popup(LinesGrid->viewport()->mapToGlobal(p)); });
    ShowSale();
}

RetailSlipPanel::~RetailSlipPanel() = default;

// Each action is also added to the panel with a WidgetWithChildrenShortcut context, so its key
// works anywhere inside the panel without opening the menu. Each runs through guarded.
void RetailSlipPanel::buildPopup() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto add = [this](const QString& name, const QString& text, const QKeySequence& key,
                      std::function<void()> work) {
        QAction* a = PopupMenu->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, work] { guarded(work); });
        return a;
    };
    add("CancelAction", "取消(&C)", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { CancelClick(); });
    add("DeleteAction", "刪除(&D)", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
        [this] { LineDeleteClick(); });
    add("EditAction", "編輯修改(&E)", QKeySequence(Qt::Key_F2), [this] { EditClick(); });
    add("FirstAction", "第一筆(&F)", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { MoveTo(-2); });
    add("InsertAction", "新增(&I)", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
        [this] { LineAddClick(); });
    add("LastAction", "最後一筆(&L)", QKeySequence(Qt::CTRL | Qt::Key_L), [this] { MoveTo(2); });
    add("NextAction", "下一筆(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { MoveTo(1); });
    add("PostAction", "完成登錄(&O)", QKeySequence(Qt::SHIFT | Qt::Key_F10),
        [this] { LinePostClick(); });
    add("PriorAction", "上一筆(&P)", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { MoveTo(-1); });
    // The shown slip is loaded again only while it is not being edited; in any case the slip is
    // redrawn.
    add("RefreshAction", "資料更新(&R)", QKeySequence(Qt::Key_F9), [this] {
        if (rules_ && !rules_->Editing()) rules_->Load(rules_->sale().no);
        ShowSale();
    });
    PopupMenu->addSeparator();
    add("CopyAction", "複製(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        if (QTableWidgetItem* i = LinesGrid->currentItem())
            QApplication::clipboard()->setText(i->text());
    });
    add("CutAction", "剪下(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), [this] {
        QTableWidgetItem* i = LinesGrid->currentItem();
        if (!i) return;
        QApplication::clipboard()->setText(i->text());
        // Only an editable cell is cleared. The change goes through itemChanged to cellChanged, as
        // typing would.
        if (i->flags() & Qt::ItemIsEditable) i->setText(QString());
    });
    add("PasteAction", "貼上(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), [this] {
        QTableWidgetItem* i = LinesGrid->currentItem();
        // Pasted text also reaches cellChanged through itemChanged, without passing through the
        // cell's editor.
        if (i && (i->flags() & Qt::ItemIsEditable)) i->setText(QApplication::clipboard()->text());
    });
    QAction* cost =
        add("CostAction", "顯示成本(&T)", QKeySequence(Qt::Key_F10), [this] { ToggleCost(); });
    // The cost action stays hidden until SetCostAllowed(true) is called.
    cost->setVisible(false);
}

// Every button, key and menu action goes through here, so the whole slip is redrawn after the
// work, whatever the work changed.
void RetailSlipPanel::guarded(const std::function<void()>& work) {
    Application::Guard(work);
    ShowSale();
}

// A new rules object clears the pending row and the cached store name, reloads the salesperson
// list from SALES in SQNO order, and shows the latest slip. With null, the list stays empty and
// the tab is drawn blank.
void RetailSlipPanel::SetRules(TSaleRules* rules) {
    rules_ = rules;
    pending_ = false;
    namedStore_ = 0;
    SalesCombo->clear();
    if (rules_) {
        auto q = OpenBound(*ProgramContext().database,
                           QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SQNO"));
        for (q->First(); !q->Eof(); q->Next())
            SalesCombo->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
        rules_->LoadLast();
    }
    ShowSale();
}

// Turning cost off also hides the column if it was shown; turning it on only makes the action
// (F10) available.
void RetailSlipPanel::SetCostAllowed(bool allowed) {
    costAllowed_ = allowed;
    if (auto* a = findChild<QAction*>(QStringLiteral("CostAction"))) a->setVisible(allowed);
    if (!allowed) LinesGrid->setColumnHidden(cCost, true);
}

void RetailSlipPanel::ToggleCost() {
    if (costAllowed_) LinesGrid->setColumnHidden(cCost, !LinesGrid->isColumnHidden(cCost));
}

// Keys with Shift, Ctrl or Alt held are not handled. F8 is swallowed while a slip is being added
// but does nothing then, and F7 moves to the salesperson list only while editing.
bool RetailSlipPanel::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (!rules_ || modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key) {
        case Qt::Key_F8:
            if (rules_->state() != TSaleRules::State::Adding) guarded([this] { NewSlipClick(); });
            return true;
        case Qt::Key_F11:
            guarded([this] { SettleClick(); });
            return true;
        case Qt::Key_F12:
            guarded([this] { SaveClick(); });
            return true;
        case Qt::Key_F7:
            if (rules_->Editing()) SalesCombo->setFocus();
            return true;
        case Qt::Key_F10:
            ToggleCost();
            return true;
        default:
            return false;
    }
}

// --- the slip

void RetailSlipPanel::NewSlipClick() {
    // A slip being added already is left alone. If the save refuses, or NewSale fails, no new slip
    // is started.
    if (!rules_ || rules_->state() == TSaleRules::State::Adding) return;
    // A slip being edited is saved first, as leaving it would.
    if (rules_->Editing()) SaveClick();
    if (rules_->Editing() || !rules_->NewSale()) return;
    TaxIncludedBox->setChecked(false);
    pending_ = true;
    ShowSale();
    // The slip is redrawn first so the pending row 0 exists; focusCell ignores rows that are not
    // there.
    focusCell(0, cGoodsNo, false);
}

// Starts a new slip that refers to the slip now shown; this is possible only while nothing is
// being edited.
void RetailSlipPanel::ReturnClick() {
    if (!rules_ || rules_->Editing()) return;
    const QString old = rules_->sale().no;
    if (!rules_->NewSale(old)) return;
    pending_ = true;
    ShowSale();
    focusCell(0, cGoodsNo, false);
}

void RetailSlipPanel::EditClick() {
    if (rules_) rules_->Edit();
}

// Boxes are checked in the order discount, tax, then each tender, and the first editable one that
// does not hold a number is returned.
QLineEdit* RetailSlipPanel::notANumber() const {
    std::vector<QLineEdit*> boxes{DiscountEdit, TaxEdit};
    boxes.insert(boxes.end(), std::begin(TenderEdits), std::end(TenderEdits));
    for (QLineEdit* b : boxes)
        if (!b->isReadOnly() && !isNumber(b->text())) return b;
    return nullptr;
}

// The refusal names the box by the caption of its buddy label.
void RetailSlipPanel::refuseNumber(QLineEdit* b) {
    const QString caption = BuddyCaption(b);
    ProgramContext().refuse(TypedNumberRefusal(ReadTypedNumber(b->text()), caption));
}

// The first box that is not a number is refused, then focused and fully selected so the cashier
// can type over it.
bool RetailSlipPanel::numbersTyped() {
    QLineEdit* bad = notANumber();
    if (!bad) return true;
    refuseNumber(bad);
    bad->setFocus();
    bad->selectAll();
    return false;
}

// A slip with no lines cannot be saved. The pending row is dropped before Complete, so it stays
// gone even if Complete refuses. The drawer opens only when the slip was completed, the box is
// checked and MakeDrawer returns a drawer.
void RetailSlipPanel::SaveClick() {
    if (!rules_ || !rules_->Editing() || rules_->sale().lines.empty()) return;
    if (!numbersTyped()) return;
    pending_ = false;
    if (!rules_->Complete()) return;
    if (DrawerBox->isChecked())
        if (std::unique_ptr<CashDrawer> drawer = MakeDrawer())
            rules_->OpenDrawer(*drawer, "RETAILFORM");
    // The slip is stored: a list that cannot be read again leaves it shown, said as such.
    RefreshStored(ProgramContext(), [this] { rules_->LoadLast(); });
    // The big labels are cleared after the save, whether or not the list could be read again.
    LeftLabel->clear();
    RightLabel->clear();
}

// Only an edit in progress can be cancelled; the pending row is dropped along with it.
void RetailSlipPanel::CancelClick() {
    if (!rules_ || !rules_->Editing()) return;
    pending_ = false;
    rules_->Cancel();
    LeftLabel->clear();
    RightLabel->clear();
}

// A slip being edited, or one with no number, cannot be deleted. The labels are cleared only when
// Delete succeeds.
void RetailSlipPanel::DeleteClick() {
    if (!rules_ || rules_->Editing() || rules_->sale().no.isEmpty()) return;
    if (!ProgramContext().askYesNo(kDeleteQuestion, kProductName, false)) return;
    if (!rules_->Delete()) return;
    LeftLabel->clear();
    RightLabel->clear();
}

// Moves through the list of slip numbers. With [A, B, C] and B shown, a step of 1 loads C, and at
// C it stays at C. If the shown number is missing (index -1), both a step of 1 and a step of -1
// load A.
void RetailSlipPanel::MoveTo(int step) {
    if (!rules_ || rules_->Editing()) return;
    const QStringList all = rules_->Slips();
    if (all.isEmpty()) return;
    int at = all.indexOf(rules_->sale().no);
    if (step == -2)
        at = 0;
    else if (step == 2)
        at = all.size() - 1;
    else
        at = std::clamp(at + step, 0, static_cast<int>(all.size()) - 1);
    rules_->Load(all[at]);
}

// The referenced slip is loaded only when it is still in the slip list.
void RetailSlipPanel::JumpOld() {
    if (rules_ && !rules_->Editing() && rules_->Slips().contains(rules_->sale().oldNo))
        rules_->Load(rules_->sale().oldNo);
}

void RetailSlipPanel::JumpNew() {
    if (rules_ && !rules_->Editing() && rules_->Slips().contains(rules_->sale().newNo))
        rules_->Load(rules_->sale().newNo);
}

// Settling only drops the pending row and moves the cashier to the second tender box. The move is
// posted so it happens after the click or key that asked for it.
void RetailSlipPanel::SettleClick() {
    if (!rules_) return;
    pending_ = false;
    PostCall(this, [this] {
        TenderEdits[1]->setFocus();
        TenderEdits[1]->selectAll();
    });
}

// --- lines

bool RetailSlipPanel::beginLines() {
    // A slip without a number is refused unless it is being added; otherwise the result of Edit
    // decides.
    if (!rules_) return false;
    if (rules_->sale().no.isEmpty() && rules_->state() != TSaleRules::State::Adding) {
        ProgramContext().refuse(QStringLiteral("錯誤!缺少單據編號!"));
        return false;
    }
    return rules_->Edit();
}

// The pending row is the one just past the slip's real lines.
bool RetailSlipPanel::onPendingRow() const {
    return pending_ && rules_ &&
           LinesGrid->currentRow() == static_cast<int>(rules_->sale().lines.size());
}

// beginLines lets a slip being added through even without a number, so the number is checked here
// again before a row is opened.
void RetailSlipPanel::LineAddClick() {
    if (!beginLines()) return;
    if (rules_->sale().no.isEmpty()) {
        ProgramContext().refuse(QStringLiteral("錯誤!缺少單據編號!"));
        return;
    }
    pending_ = true;
    ShowSale();
    focusCell(static_cast<int>(rules_->sale().lines.size()), cGoodsNo, false);
}

// On the pending row the delete only drops that row, and the redraw after it removes the row. A
// real row first puts the slip into editing.
void RetailSlipPanel::LineDeleteClick() {
    if (!rules_) return;
    const int row = LinesGrid->currentRow();
    if (onPendingRow()) {
        pending_ = false;
        return;
    }
    if (row < 0 || row >= static_cast<int>(rules_->sale().lines.size()) || !beginLines()) return;
    rules_->DeleteLine(row);
    showTotal();
}

void RetailSlipPanel::LinePostClick() {
    if (LinesGrid->CellEditing())
        LinesGrid->setCurrentCell(LinesGrid->currentRow(), LinesGrid->currentColumn());
    // An empty goods cell refuses the line and drops the pending row; otherwise the text is looked
    // up as Enter would do it.
    if (onPendingRow()) {
        const QTableWidgetItem* item = LinesGrid->item(LinesGrid->currentRow(), cGoodsNo);
        const QString typed = item ? item->text().trimmed() : QString();
        if (typed.isEmpty()) {
            // A line without goods is no line.
            ProgramContext().refuse(QStringLiteral("輸入方法錯誤!"));
            pending_ = false;
            return;
        }
        enterGoods(typed);
    }
}

// Only the pending row is dropped; lines already added stay.
void RetailSlipPanel::LineCancelClick() {
    pending_ = false;
    if (rules_) showTotal();
}

// On the pending row only a non-blank goods number counts, and every other cell's change is
// ignored. Changes to rows outside the slip's lines are also ignored.
void RetailSlipPanel::cellChanged(int row, int column, const QString& text) {
    if (!rules_ || !rules_->Editing()) return;
    const int lines = static_cast<int>(rules_->sale().lines.size());
    if (pending_ && row == lines) {
        if (column == cGoodsNo && !text.trimmed().isEmpty()) enterGoods(text);
        return;
    }
    if (row < 0 || row >= lines) return;
    switch (column) {
        case cGoodsNo: {
            // A typed line given another number takes the first goods it begins; none: as it was.
            const int id = rules_->FindGoodsByPrefix(text);
            if (id) rules_->SetLineGoods(row, id);
            break;
        }
        case cPrice:
        case cQty:
        case cPercent: {
            // A cell that holds no number the line keeps is refused by its column's caption;
            // the line keeps its value, shown again when the grid is redrawn.
            double x = 0;
            const TypedNumber kind = ReadTypedNumber(text, &x);
            if (kind != TypedNumber::Number) {
                const QTableWidgetItem* title = LinesGrid->horizontalHeaderItem(column);
                ProgramContext().refuse(
                    TypedNumberRefusal(kind, title ? title->text() : QString()));
                focusCell(row, column, false);
                break;
            }
            if (column == cPrice)
                rules_->SetLinePrice(row, x);
            else if (column == cQty)
                rules_->SetLineQty(row, x);
            else
                rules_->SetLinePercent(row, x);
            break;
        }
        case cNote:
            // Text pasted or cut bypasses the delegate, so the note is cut to 12 Big5 bytes here
            // as well.
            rules_->SetLineNote(row, big5::cut(text, 12));
            break;
        default:
            break;
    }
    // The total and the amounts are redrawn after any change to a line, including one that was
    // refused.
    showTotal();
}

// Enter on the goods number of the new line: the one goods of that number fills it; no goods
// (or, with the warehouse, none it stocks) opens the picker.
void RetailSlipPanel::enterGoods(const QString& typed) {
    // An exact goods number is tried first, then the goods found in the warehouse or the picker.
    // With no goods chosen, the pending goods cell gets focus again.
    int id = rules_->FindGoods(typed);
    if (!id) id = pickGoods(typed);
    if (!id) {
        ShowSale();
        focusCell(static_cast<int>(rules_->sale().lines.size()), cGoodsNo, false);
        return;
    }
    const int at = rules_->AddGoods(id);
    // A negative row from AddGoods means the goods could not be added.
    if (at < 0) {
        ProgramContext().refuse(QStringLiteral("無此產品!"));
        return;
    }
    // The pending row stays open only with 連續新增 checked.
    pending_ = ContinuousBox->isChecked();
    ShowSale();
    showTotal();
    // The scanner goes on in the goods column of the next line; without 連續新增 the cashier
    // goes on with the quantity of this one.
    if (pending_)
        focusCell(static_cast<int>(rules_->sale().lines.size()), cGoodsNo, false);
    else
        focusCell(at, cQty, false);
}

// A match in the slip's warehouse comes first; only then is the picker opened.
int RetailSlipPanel::pickGoods(const QString& typed) {
    if (int id = rules_->FindGoodsInStore(typed)) return id;
    return PickStoreGoods(rules_->sale().storeId, typed);
}

// The trimmed text is used as a LIKE prefix, so a % or _ in it matches as a wildcard. The picker
// is declared after the query, so it is freed first while its data source still points at the live
// query. The result is the GOODSID of the query's current row; it is 0 when nothing was chosen or
// the query is closed or empty.
int PickStoreGoods(int storeId, const QString& typed) {
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    query.SQL().Add(QStringLiteral("SELECT * FROM GOODS WHERE GOODSNO LIKE :GOODSNO"));
    query.ParamByName("GOODSNO")->SetAsString(typed.trimmed() + QStringLiteral("%"));
    std::unique_ptr<TCHGOODSFORM, void (*)(TCHGOODSFORM*)> picker(
        CreateForm<TCHGOODSFORM>(), [](TCHGOODSFORM* f) { f->Free(); });
    picker->DataSource1.SetDataSet(&query);
    picker->StoreFilter = storeId;
    picker->Edit1->setText(typed.trimmed());
    picker->BitBtn1Click();
    picker->ShowModal();
    if (!picker->Chosen || !query.Active() || query.IsEmpty()) return 0;
    return query.FieldByName(QStringLiteral("GOODSID"))->AsInteger();
}

// --- showing

void RetailSlipPanel::focusCell(int row, int column, bool edit) {
    // A row the grid does not have is ignored; with edit false the cell only becomes current.
    if (row < 0 || row >= LinesGrid->rowCount()) return;
    LinesGrid->setFocus();
    LinesGrid->setCurrentCell(row, column);
    if (edit) LinesGrid->editItem(LinesGrid->item(row, column));
}

void RetailSlipPanel::showTotal() {
    if (!rules_) return;
    // updating_ is set so the amount cells written here do not come back through itemChanged. Only
    // the amount column, the total box and the labels are changed.
    updating_ = true;
    TotalEdit->setText(number(rules_->sale().moneyA));
    for (int i = 0; i < static_cast<int>(rules_->sale().lines.size()) && i < LinesGrid->rowCount();
         ++i)
        if (QTableWidgetItem* item = LinesGrid->item(i, cAmount))
            item->setText(number(rules_->sale().lines[i].moneyA));
    updating_ = false;
    LeftLabel->setText(QStringLiteral("總金額"));
    RightLabel->setText(number(rules_->sale().moneyA));
}

// Only cash (and a refund) gives change; a payment short of the total shows nothing.
void RetailSlipPanel::showChange() {
    // The change box shows the slip's stored change, while the labels use CashChange with a
    // tolerance of 1e-9: above it shows 找零 and the amount, within it shows 金額剛好, and below it the
    // labels are cleared.
    if (!rules_ || rules_->sale().lines.empty()) return;
    const double change = rules_->CashChange();
    ChangeEdit->setText(number(rules_->sale().change));
    if (change > 1e-9) {
        LeftLabel->setText(QStringLiteral("找零"));
        RightLabel->setText(number(change));
    } else if (std::fabs(change) <= 1e-9) {
        LeftLabel->setText(QStringLiteral("金額剛好"));
        RightLabel->clear();
    } else {
        LeftLabel->clear();
        RightLabel->clear();
    }
}

void RetailSlipPanel::showLines() {
    const TSale& s = rules_->sale();
    const bool editing = rules_->Editing();
    const int lines = static_cast<int>(s.lines.size());
    // The extra pending row is shown only while editing, so a pending_ left set outside editing
    // draws no row.
    LinesGrid->setRowCount(lines + (pending_ && editing ? 1 : 0));
    for (int r = 0; r < LinesGrid->rowCount(); ++r) {
        const bool real = r < lines;
        // The pending row is drawn from a default TSaleLine: its price, amount and cost are left
        // blank, but its quantity and discount show that line's values.
        const TSaleLine line = real ? s.lines[r] : TSaleLine{};
        const QStringList cells = {line.goodsNo,
                                   line.goodsName,
                                   real ? number(line.price) : "",
                                   number(line.qty),
                                   line.unit,
                                   number(line.percent),
                                   real ? number(line.moneyA) : "",
                                   real ? FormatFloat("#,##0.00", line.goodsCost) : "",
                                   line.note};
        for (int c = 0; c < cCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only goods number, price, quantity, discount and note can be edited, and only while
            // editing on a line whose content() is false. The pending row allows only its goods
            // number.
            const bool editable =
                editing && !line.content() &&
                (c == cGoodsNo || c == cPrice || c == cQty || c == cPercent || c == cNote) &&
                (real || c == cGoodsNo);
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
            // Read-only cells are shaded with the palette's alternate base colour.
            if (!editable) item->setBackground(palette().alternateBase());
            if (c == cPrice || c == cQty || c == cPercent || c == cAmount || c == cCost)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LinesGrid->setItem(r, c, item);
        }
    }
}

// The cache holds one store: asking again for the same id skips the query, and a store that is not
// found is cached as an empty name.
QString RetailSlipPanel::storeName(int storeId) {
    if (storeId == namedStore_) return storeName_;
    auto q = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT STORENAME FROM STORE WHERE STOREID = :S"),
                       {{"S", storeId}});
    storeName_ = q->IsEmpty() ? QString() : q->Fields()[0]->AsString();
    namedStore_ = storeId;
    return storeName_;
}

// The whole tab is redrawn from the rules. updating_ keeps the grid's signals from treating these
// writes as the cashier's edits.
void RetailSlipPanel::ShowSale() {
    const bool on = rules_ != nullptr;
    const TSale empty;
    const TSale& s = on ? rules_->sale() : empty;
    const QString store = on && s.storeId ? storeName(s.storeId) : QString();
    updating_ = true;
    const bool editing = on && rules_->Editing();
    const bool adding = on && rules_->state() == TSaleRules::State::Adding;
    SaleNoEdit->setText(s.no);
    // The slip number can be typed only while adding, when NumberTyped allows it, and before the
    // slip has any lines.
    SaleNoEdit->setReadOnly(!(adding && rules_->NumberTyped() && s.lines.empty()));
    OldNoEdit->setText(s.oldNo);
    NewNoEdit->setText(s.newNo);
    OldButton->setEnabled(!editing && !s.oldNo.isEmpty());
    NewSlipButton->setEnabled(!editing && !s.newNo.isEmpty());
    StoreEdit->setText(store);
    DateEdit->setText(s.saleDate);
    TimeEdit->setText(s.saleTime);
    SalesCombo->setCurrentIndex(SalesCombo->findData(s.salesId));
    SalesCombo->setEnabled(editing);
    // A box that has focus while editing keeps its text, so redrawing after each keystroke does
    // not overwrite what is being typed.
    auto put = [editing](QLineEdit* e, const QString& text) {
        if (!e->hasFocus() || !editing) e->setText(text);
        e->setReadOnly(!editing);
    };
    put(UniformEdit, s.uniform);
    put(NoteEdit, s.note);
    // A slip without a number shows empty money boxes rather than zeros.
    put(DiscountEdit, s.no.isEmpty() ? QString() : number(s.discount));
    put(TaxEdit, s.no.isEmpty() ? QString() : number(s.tax));
    for (int i = 0; i < kTenders; ++i)
        put(TenderEdits[i], s.no.isEmpty() ? QString() : number(s.tender[i]));
    TotalEdit->setText(s.no.isEmpty() ? QString() : number(s.moneyA));
    ChangeEdit->setText(s.no.isEmpty() ? QString() : number(s.change));
    MemberBox->setChecked(s.member);
    MemberBox->setEnabled(editing);
    TaxIncludedBox->setChecked(on && rules_->PricesWithTax());
    TaxIncludedBox->setEnabled(editing);
    // The current cell is saved because showLines replaces every item. It is set again while
    // updating_ is still on, so the labels are not overwritten by currentCellChanged.
    const int currentRow = LinesGrid->currentRow(), currentColumn = LinesGrid->currentColumn();
    if (on)
        showLines();
    else
        LinesGrid->setRowCount(0);
    if (currentRow >= 0 && currentRow < LinesGrid->rowCount())
        LinesGrid->setCurrentCell(currentRow, std::max(currentColumn, 0));
    NewButton->setEnabled(on && !adding);
    ReturnButton->setEnabled(on && !editing && !s.no.isEmpty());
    EditButton->setEnabled(on && !editing && !s.no.isEmpty());
    DeleteButton->setEnabled(on && !editing && !s.no.isEmpty());
    SaveButton->setEnabled(editing && !s.lines.empty());
    CancelButton->setEnabled(editing);
    for (QPushButton* b : {FirstButton, PriorButton, NextButton, LastButton})
        b->setEnabled(on && !editing);
    // A new line needs a slip number and no pending row already open.
    LineAdd->setEnabled(on && !s.no.isEmpty() && !pending_);
    const int row = LinesGrid->currentRow();
    // Delete is enabled on the pending row (any row past the real lines) or on a line whose
    // content() is false.
    LineDelete->setEnabled(editing && row >= 0 &&
                           (row >= static_cast<int>(s.lines.size()) || !s.lines[row].content()));
    LinePost->setEnabled(editing);
    LineCancel->setEnabled(editing && pending_);
    updating_ = false;
}
