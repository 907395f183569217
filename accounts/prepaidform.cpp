// The order deposit and advance vouchers' screen over TPrepaidRules.
#include "accounts/prepaidform.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "accounts/voucheraction.h"
#include "basicdata/chphraseform.h"
#include "basicdata/tchcusfac1form.h"
#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/doubleclick.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/numbercelldelegate.h"
#include "platform/ui/typednumber.h"
#include "platform/ui/waitcursor.h"

namespace {

// A whole amount prints without decimals and any other amount with two, with English grouping. For
// example, 1234 gives "1,234" and 1234.5 gives "1,234.50".
QString money(double x) {
    return QLocale(QLocale::English).toString(x, 'f', x == std::floor(x) ? 0 : 2);
}

// A cell that was never given an item reads as an empty string. Text is trimmed before use.
QString cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    return item ? item->text().trimmed() : QString();
}

// Text cells take no more than their stored width, so nothing typed is cut at the post.
class WidthDelegate : public QStyledItemDelegate {
  public:
    WidthDelegate(QObject* parent, QList<int> widths)
        : QStyledItemDelegate(parent), widths_(std::move(widths)) {}
    // Only plain line editors are limited. A width of 0, or a column past the list, leaves the
    // length unbounded, because value() returns 0 there.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && widths_.value(index.column()) > 0)
            line->setMaxLength(widths_.value(index.column()));
        return editor;
    }

  private:
    QList<int> widths_;
};

QLineEdit* newBox(QWidget* parent, const QString& name, bool enabled) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEnabled(enabled);
    return box;
}

// Double-clicks on a line edit reach the form.
}  // namespace

TPrepaidForm::TPrepaidForm(const TPrepaidKind& kind, QWidget* parent)
    : TForm(parent), kind_(kind), rules_(std::make_unique<TPrepaidRules>(ProgramContext(), kind)) {
    SetName(kind.formName);
    SetCaption(kind.caption);
    SetDefaultCloseAction(caFree);
    auto* layout = new QVBoxLayout(this);

    // Every button click runs inside guarded, so each action goes through RunVoucherAction and the
    // screen is then redrawn from the rules.
    auto button = [this](QBoxLayout* row, QPushButton*& b, const QString& name, const QString& text,
                         const QString& hint, std::function<void()> click) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { guarded(click); });
    };
    auto* nav = new QHBoxLayout;
    // The step codes -2, -1, 1 and 2 are handed to VoucherStepIndex for first, prior, next and
    // last.
    button(nav, FirstButton, "FirstButton", "|<", "第一筆", [this] { MoveTo(-2); });
    button(nav, PriorButton, "PriorButton", "<", "上一筆", [this] { MoveTo(-1); });
    button(nav, NextButton, "NextButton", ">", "下一筆", [this] { MoveTo(1); });
    button(nav, LastButton, "LastButton", ">|", "尾筆", [this] { MoveTo(2); });
    button(nav, InsertButton, "InsertButton", "+", "新增", [this] { InsertClick(); });
    button(nav, DeleteButton, "DeleteButton", "-", "刪除", [this] { DeleteClick(); });
    button(nav, EditButton, "EditButton", "^", "編輯", [this] { EditClick(); });
    button(nav, PostButton, "PostButton", "✓", "確定", [this] { PostClick(); });
    button(nav, CancelButton, "CancelButton", "✗", "取消", [this] { CancelClick(); });
    button(nav, RefreshButton, "RefreshButton", "↻", "更新", [this] { RefreshClick(); });
    nav->addStretch();
    button(nav, ExitButton, "ExitButton", "結束", "結束", [this] { Close(); });
    layout->addLayout(nav);

    auto* partner = new QHBoxLayout;
    partner->addWidget(new QLabel(kind.partnerWord, this));
    PartnerNo = newBox(this, "PartnerNo", false);
    PartnerName = newBox(this, "PartnerName", false);
    partner->addWidget(PartnerNo);
    partner->addWidget(PartnerName);
    button(partner, PartnerButton, "PartnerButton", kind.partnerWord + QStringLiteral("選擇"), {},
           [this] { PartnerClick(); });
    partner->addStretch();
    layout->addLayout(partner);

    auto* head = new QGridLayout;
    int at = 0;
    // The header is filled four label and box pairs to a grid row. For example, slot 5 lands on
    // row 1, with the label in column 2 and the box in column 3.
    auto labelled = [&](const QString& text, QWidget* box) {
        head->addWidget(new QLabel(text, this), at / 4, (at % 4) * 2);
        head->addWidget(box, at / 4, (at % 4) * 2 + 1);
        ++at;
    };
    NumberEdit = newBox(this, "NumberEdit", false);
    DateEdit = newBox(this, "DateEdit", false);
    TotalEdit = newBox(this, "TotalEdit", false);
    FreeEdit = newBox(this, "FreeEdit", false);
    NoteEdit = newBox(this, "NoteEdit", true);
    labelled(kind.noCaption, NumberEdit);
    labelled(QStringLiteral("日期"), DateEdit);
    labelled(QStringLiteral("金額"), TotalEdit);
    labelled(QStringLiteral("未沖金額"), FreeEdit);
    // An advance has a read-only voucher number and a reason with a phrase picker. A deposit
    // instead has an order number that opens the order on double-click. Only one of OrderEdit and
    // AccNoEdit, RemarkEdit and PhraseButton is ever created.
    if (kind.advance) {
        AccNoEdit = newBox(this, "AccNoEdit", false);
        AccNoEdit->setReadOnly(true);
        labelled(QStringLiteral("傳票編號"), AccNoEdit);
        RemarkEdit = newBox(this, "RemarkEdit", true);
        RemarkEdit->setMaxLength(30);
        auto* reason = new QWidget(this);
        auto* row = new QHBoxLayout(reason);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(RemarkEdit);
        button(row, PhraseButton, "PhraseButton", QStringLiteral("..."), {},
               [this] { PhraseClick(); });
        labelled(kind.remarkCaption, reason);
    } else {
        OrderEdit = newBox(this, "OrderEdit", true);
        OrderEdit->setMaxLength(10);
        OrderEdit->setToolTip(kind.orderHint);
        OnDoubleClick(OrderEdit, [this] { guarded([this] { OrderJump(); }); });
        labelled(kind.orderCaption, OrderEdit);
    }
    labelled(QStringLiteral("備註"), NoteEdit);
    auto* lookupRow = new QHBoxLayout;
    button(lookupRow, LookupButton, "LookupButton", QStringLiteral("執行查詢"), {},
           [this] { LookupClick(); });
    // The lookup button takes the next free slot and spans both its label and box columns.
    head->addLayout(lookupRow, at / 4, (at % 4) * 2, 1, 2);
    layout->addLayout(head);
    connect(NumberEdit, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            // A typed number reaches the rules only while a new voucher is being inserted with
            // hand-typed numbers. Otherwise the box is disabled and its text is ignored.
            if (rules_->state() == TPrepaidRules::State::Inserting && rules_->NumberTyped())
                rules_->SetNumber(NumberEdit->text());
        });
    });

    // What is typed in the header goes to the rules at once: showing a line never drops it.
    connect(NoteEdit, &QLineEdit::textChanged, this,
            [this](const QString& t) { rules_->SetNote(t); });
    // These boxes exist for only one kind of voucher, hence the null checks.
    if (OrderEdit)
        connect(OrderEdit, &QLineEdit::textChanged, this,
                [this](const QString& t) { rules_->SetOrder(t); });
    if (RemarkEdit)
        connect(RemarkEdit, &QLineEdit::textChanged, this,
                [this](const QString& t) { rules_->SetRemark(t); });

    auto* body = new QHBoxLayout;
    LinesGrid = NewNamed<QTableWidget>("LinesGrid", 0, 6, this);
    // Bank, account, cheque number and cashing date as stored.
    LinesGrid->setItemDelegate(new WidthDelegate(LinesGrid, {0, 0, 20, 10, 10, 10}));
    // The amount is refused at the cell when it is no number.
    LinesGrid->setItemDelegateForColumn(1, new NumberCellDelegate(LinesGrid));
    LinesGrid->setHorizontalHeaderLabels(
        {"收款種類", "金額", "銀行", "帳號", "支票號碼", "兌現日期"});
    LinesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LinesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(LinesGrid, 1);
    auto* lineButtons = new QVBoxLayout;
    button(lineButtons, LineInsert, "LineInsert", QStringLiteral("新增"), "新增",
           [this] { LineInsertClick(); });
    button(lineButtons, LineDelete, "LineDelete", QStringLiteral("刪除"), "刪除",
           [this] { LineDeleteClick(); });
    button(lineButtons, LinePost, "LinePost", QStringLiteral("確定"), "確定",
           [this] { LinePostClick(); });
    button(lineButtons, LineCancel, "LineCancel", QStringLiteral("取消"), "取消",
           [this] { LineCancelClick(); });
    lineButtons->addStretch();
    body->addLayout(lineButtons);
    layout->addLayout(body, 1);

    // The form's own copy of the money kinds: deposits and advances are no kind of their lines.
    // The shared dataset stays whole for every other form.
    auto kinds = OpenBound(*ProgramContext().database,
                           QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS2 WHERE WAYNO NOT IN "
                                          "('R', 'P') ORDER BY rowid"));
    // The codes and names are appended in step, so a combo box index is also an index into
    // kindCodes_. The rowid order keeps the table's own order.
    for (kinds->First(); !kinds->Eof(); kinds->Next()) {
        kindCodes_ << kinds->FieldByName(QStringLiteral("WAYNO"))->AsString();
        kindNames_ << kinds->FieldByName(QStringLiteral("WAYNAME"))->AsString();
    }

    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] {
        guarded([this] {
            // A typed row survives activation only while the rules are still editing. Otherwise
            // the redraw in guarded discards it.
            pendingRow_ = pendingRow_ && rules_->Editing();
            rules_->Activate();
        });
    };
    OnCloseQuery = [this](bool& canClose) {
        // A voucher being typed is finished or cancelled first.
        canClose = !rules_->Editing();
        if (!canClose) ShowMessage(QStringLiteral("請先存檔或取消"));
    };
}

TPrepaidForm::~TPrepaidForm() = default;

// ShowVoucher rebuilds the whole screen from rules_ after the work, so the widgets never hold a
// state the rules don't.
void TPrepaidForm::guarded(const std::function<void()>& work) {
    RunVoucherAction(work);
    ShowVoucher();
}

// A partner is asked for as soon as the form opens, before the first voucher is shown.
void TPrepaidForm::FormCreate() {
    PartnerClick();
    LogFormUse(Caption());
    ShowVoucher();
}

void TPrepaidForm::PartnerClick() {
    // The partner can't change while a voucher is being typed.
    if (rules_->Editing()) return;
    TCHCUSFACFORM* picker = kind_.receivable ? new TCHCUSFAC1FORM : new TCHCUSFACFORM;
    picker->DoCreate();
    picker->EditW1->setText(kind_.partnerPrefix);
    picker->ShowModal();
    if (picker->Chosen)
        ChoosePartner(picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsInteger(),
                      picker->Query1.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                      picker->Query1.FieldByName(QStringLiteral("CORP"))->AsString());
    else if (rules_->Partner() == 0)
        rules_->SetPartner(0);
    picker->Free();
}

void TPrepaidForm::ChoosePartner(int cusfacId, const QString& no, const QString& name) {
    WaitCursor wait;
    PartnerNo->setText(no);
    PartnerName->setText(name);
    // The wait cursor stays up for as long as the rules take over the new partner.
    rules_->SetPartner(cusfacId);
}

void TPrepaidForm::MoveTo(int step) {
    if (rules_->Editing()) return;
    const QStringList all = rules_->Vouchers();
    // With no vouchers there is nowhere to move. The step is counted from the voucher now shown.
    if (all.isEmpty()) return;
    rules_->Load(all[VoucherStepIndex(all, rules_->voucher().no, step)]);
}

void TPrepaidForm::InsertClick() {
    rules_->Insert();
    // The flag is cleared before the redraw, so a row typed for an earlier voucher is not carried
    // into the new one.
    pendingRow_ = false;
    ShowVoucher();
    if (rules_->NumberTyped()) NumberEdit->setFocus();
}

void TPrepaidForm::EditClick() {
    rules_->Edit();
    if (kind_.advance) LinesGrid->setFocus();
}

// Each header box is pushed again, so Save works from what the boxes show now, the hand-typed
// number included.
void TPrepaidForm::headerToRules() {
    if (OrderEdit) rules_->SetOrder(OrderEdit->text());
    if (RemarkEdit) rules_->SetRemark(RemarkEdit->text());
    rules_->SetNote(NoteEdit->text());
    if (rules_->state() == TPrepaidRules::State::Inserting && rules_->NumberTyped())
        rules_->SetNumber(NumberEdit->text());
}

void TPrepaidForm::PostClick() {
    // An unposted line is posted first. If it is refused, LinePostClick throws EAbort and Save is
    // never reached.
    if (pendingRow_) LinePostClick();
    headerToRules();
    WaitCursor wait;
    rules_->Save();
    // The flag is cleared only after Save returns. A failed save keeps the typed row.
    pendingRow_ = false;
}

void TPrepaidForm::CancelClick() {
    pendingRow_ = false;
    rules_->Cancel();
}

void TPrepaidForm::DeleteClick() {
    if (rules_->Editing() || rules_->voucher().no.isEmpty()) return;
    // Delete is reached only once ConfirmDelete returns.
    ConfirmDelete();
    rules_->Delete();
}

void TPrepaidForm::RefreshClick() { rules_->Activate(); }

void TPrepaidForm::LookupClick() {
    if (rules_->Editing()) return;
    auto* lookup = new TQUERYPFORM;
    lookup->DoCreate();
    lookup->NoCaption = kind_.noCaption;
    lookup->DateCaption = QStringLiteral("日期");
    lookup->NameCaption = QStringLiteral("客戶名稱");
    lookup->KeyFieldName = kind_.noField;
    lookup->DateFieldName = kind_.dateField;
    lookup->NameFieldName = QStringLiteral("CORP");
    lookup->ResultKey = rules_->voucher().no;
    lookup->Query1->SQL().Clear();
    // The lookup lists the kind's own header table with each voucher's customer number and name.
    lookup->Query1->SQL().Add(QStringLiteral("SELECT A.CUSFACID, A.%1, A.%2, B.CUSFACNO, B.CORP, "
                                             "A.NOTE FROM %3 A LEFT JOIN CUSFAC B ON "
                                             "A.CUSFACID=B.CUSFACID WHERE 1=1")
                                  .arg(kind_.noField, kind_.dateField, kind_.header));
    lookup->ShowModal();
    if (lookup->Chosen) {
        const QString key = lookup->ResultKey;
        // The chosen voucher's partner is read from its header and set before Load. A number no
        // longer found changes nothing.
        auto row = OpenBound(*ProgramContext().database,
                             QStringLiteral("SELECT A.CUSFACID, B.CUSFACNO, B.CORP FROM %1 A LEFT "
                                            "JOIN CUSFAC B ON A.CUSFACID = B.CUSFACID WHERE A.%2 "
                                            "= :N")
                                 .arg(kind_.header, kind_.noField),
                             {{"N", key}});
        if (!row->Eof()) {
            ChoosePartner(row->FieldByName(QStringLiteral("CUSFACID"))->AsInteger(),
                          row->FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                          row->FieldByName(QStringLiteral("CORP"))->AsString());
            rules_->Load(key);
        }
    }
    lookup->Free();
}

void TPrepaidForm::OrderJump() {
    if (!OrderEdit) return;
    TForm* form = TForm::FindForm(kind_.orderForm);
    // An order form already open is reused, and only otherwise is one created. If neither works,
    // nothing happens.
    if (!form) form = FormRegistry::Create(kind_.orderForm);
    if (!form) return;
    form->SetWindowState(wsMaximized);
    form->Show();
    if (auto* order = qobject_cast<TDocForm*>(form))
        order->Table1().Locate(kind_.orderHeaderField, OrderEdit->text());
}

void TPrepaidForm::PhraseClick() {
    if (!RemarkEdit || !rules_->Editing()) return;
    // Backslash, % and _ are escaped, backslash first so the added escapes aren't doubled. The
    // typed text then matches only as a literal prefix: for example, "50%" becomes "50\%" and
    // matches only remarks starting with "50%".
    auto phrases =
        OpenBound(*ProgramContext().database,
                  QStringLiteral("SELECT * FROM PHRASE06 WHERE REMARK LIKE :R || '%' ESCAPE '\\'"),
                  {{"R", QString(RemarkEdit->text())
                             .replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
                             .replace(QStringLiteral("%"), QStringLiteral("\\%"))
                             .replace(QStringLiteral("_"), QStringLiteral("\\_"))}});
    auto* picker = new TCHPHRASEFORM;
    picker->DoCreate();
    picker->DataSource1.SetDataSet(phrases.get());
    if (NonShareData) picker->DataSource2.SetDataSet(&NonShareData->PHRASE06);
    picker->ShowModal();
    if (picker->Chosen) {
        // REMARK is read from the row the picker left current.
        RemarkEdit->setText(phrases->FieldByName(QStringLiteral("REMARK"))->AsString());
        rules_->SetRemark(RemarkEdit->text());
    }
    // The picker is detached from the local phrases dataset before it is freed.
    picker->DataSource1.SetDataSet(nullptr);
    picker->Free();
}

// --- lines

void TPrepaidForm::LineInsertClick() {
    // Only one unposted row may exist at a time.
    if (!rules_->Editing() || pendingRow_) return;
    const int row = LinesGrid->rowCount();
    LinesGrid->insertRow(row);
    auto* kinds = new QComboBox(LinesGrid);
    kinds->addItems(kindNames_);
    // The new row starts on the kind's default money type. When that code is not in the list,
    // indexOf gives -1 and the first entry is used.
    kinds->setCurrentIndex(std::max(0, static_cast<int>(kindCodes_.indexOf(kind_.newLineType))));
    LinesGrid->setCellWidget(row, 0, kinds);
    LinesGrid->setItem(row, 1, new QTableWidgetItem(QString()));
    LinesGrid->setCurrentCell(row, 1);
    // The redraw after this click rebuilds this row from the flag, at the end of the posted lines.
    pendingRow_ = true;
}

TPrepaidLine TPrepaidForm::readLine(int row) const {
    TPrepaidLine l;
    if (auto* kinds = qobject_cast<QComboBox*>(LinesGrid->cellWidget(row, 0)))
        l.moneyType = kindCodes_.value(kinds->currentIndex());
    // An amount that isn't a number is refused with the column's heading, and Abort stops the post
    // before anything reaches the rules.
    const TypedNumber kind = ReadTypedNumber(cell(LinesGrid, row, 1), &l.moneyA);
    if (kind != TypedNumber::Number) {
        const QTableWidgetItem* header = LinesGrid->horizontalHeaderItem(1);
        ShowMsg(TypedNumberRefusal(kind, header ? header->text() : QString()), kProductName, 1);
        Abort();
    }
    // The texts are cut to the stored widths, the same ones the editors enforce.
    l.bank = cell(LinesGrid, row, 2).left(20);
    l.account = cell(LinesGrid, row, 3).left(10);
    l.checkNo = cell(LinesGrid, row, 4).left(10);
    l.checkDate = cell(LinesGrid, row, 5).left(10);
    return l;
}

void TPrepaidForm::LinePostClick() {
    if (!rules_->Editing()) return;
    const int row = LinesGrid->currentRow();
    if (row < 0) return;
    // Index -1 tells the rules to append. Any other row index matches the voucher's line list,
    // because ShowVoucher lists the lines in order and puts only the unposted row last.
    const bool isNew = pendingRow_ && row == LinesGrid->rowCount() - 1;
    if (rules_->voucher().no.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("錯誤!缺少單據編號!"), kProductName, 1);
        Abort();
    }
    WaitCursor wait;
    // A refused line stays in the grid as typed.
    try {
        rules_->PostLine(isNew ? -1 : row, readLine(row));
    } catch (...) {
        // Keeping the flag lets the redraw rebuild the refused row as typed. EAbort then stops
        // PostClick from saving.
        pendingRow_ = isNew;
        throw EAbort();
    }
    pendingRow_ = false;
}

void TPrepaidForm::LineDeleteClick() {
    if (!rules_->Editing()) return;
    const int row = LinesGrid->currentRow();
    if (row < 0) return;
    // An unposted row never reached the rules, so dropping the flag is enough: the redraw discards
    // it.
    if (pendingRow_ && row == LinesGrid->rowCount() - 1) {
        pendingRow_ = false;
        return;
    }
    rules_->DeleteLine(row);
}

// With the flag cleared, the redraw deletes the typed row.
void TPrepaidForm::LineCancelClick() { pendingRow_ = false; }

void TPrepaidForm::ShowVoucher() {
    const TPrepaid& v = rules_->voucher();
    const bool editing = rules_->Editing();
    NumberEdit->setText(v.no);
    // The number is editable only while inserting with hand-typed numbers.
    NumberEdit->setEnabled(rules_->state() == TPrepaidRules::State::Inserting &&
                           rules_->NumberTyped());
    DateEdit->setText(v.date);
    TotalEdit->setText(money(v.moneyA));
    FreeEdit->setText(money(v.freeMoney));
    NoteEdit->setText(v.note);
    NoteEdit->setReadOnly(!editing);
    if (OrderEdit) {
        OrderEdit->setText(v.order);
        OrderEdit->setReadOnly(!editing);
    }
    if (RemarkEdit) {
        RemarkEdit->setText(v.remark);
        RemarkEdit->setReadOnly(!editing);
        AccNoEdit->setText(v.accNo);
        PhraseButton->setEnabled(editing);
    }
    for (QPushButton* b :
         {FirstButton, PriorButton, NextButton, LastButton, InsertButton, DeleteButton, EditButton,
          RefreshButton, ExitButton, PartnerButton, LookupButton})
        b->setEnabled(!editing);
    PostButton->setEnabled(editing);
    CancelButton->setEnabled(editing);
    LineInsert->setEnabled(editing);
    LineDelete->setEnabled(editing);
    // A row typed and not yet posted stays as typed.
    QList<QTableWidgetItem*> typed;
    int typedKind = 0;
    if (pendingRow_ && LinesGrid->rowCount() > 0) {
        const int last = LinesGrid->rowCount() - 1;
        // The typed items are taken out so clearing the rows doesn't destroy them. The combo box
        // is destroyed with its row, so only its index is kept.
        for (int c = 1; c < LinesGrid->columnCount(); ++c) typed << LinesGrid->takeItem(last, c);
        if (auto* k = qobject_cast<QComboBox*>(LinesGrid->cellWidget(last, 0)))
            typedKind = k->currentIndex();
    }
    LinesGrid->setRowCount(0);
    LinesGrid->setEditTriggers(editing ? QAbstractItemView::AllEditTriggers
                                       : QAbstractItemView::NoEditTriggers);
    auto addRow = [this, editing](const TPrepaidLine& l) {
        const int row = LinesGrid->rowCount();
        LinesGrid->insertRow(row);
        auto* kinds = new QComboBox(LinesGrid);
        kinds->addItems(kindNames_);
        // A money type not in the list gives index -1, and the combo box shows blank.
        kinds->setCurrentIndex(static_cast<int>(kindCodes_.indexOf(l.moneyType)));
        kinds->setEnabled(editing);
        LinesGrid->setCellWidget(row, 0, kinds);
        const QStringList texts = {money(l.moneyA), l.bank, l.account, l.checkNo, l.checkDate};
        for (int c = 0; c < texts.size(); ++c)
            LinesGrid->setItem(row, c + 1, new QTableWidgetItem(texts[c]));
    };
    for (const TPrepaidLine& l : v.lines) addRow(l);
    if (pendingRow_ && editing) {
        const int row = LinesGrid->rowCount();
        LinesGrid->insertRow(row);
        auto* kinds = new QComboBox(LinesGrid);
        kinds->addItems(kindNames_);
        kinds->setCurrentIndex(typedKind);
        LinesGrid->setCellWidget(row, 0, kinds);
        for (int c = 1; c < LinesGrid->columnCount(); ++c)
            LinesGrid->setItem(
                row, c, typed.value(c - 1) ? typed.value(c - 1) : new QTableWidgetItem(QString()));
        LinesGrid->setCurrentCell(row, 1);
    } else {
        // Outside editing, or with no typed row, the taken items are deleted and the flag is
        // cleared.
        qDeleteAll(typed);
        pendingRow_ = false;
    }
}
