// The settlement voucher's screen over TSettleRules.
#include "accounts/settleform.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "accounts/qrymoneyform.h"
#include "accounts/voucheraction.h"
#include "basicdata/tchcusfac1form.h"
#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/numbercelldelegate.h"
#include "platform/ui/postedcall.h"
#include "platform/ui/typednumber.h"
#include "platform/ui/waitcursor.h"

namespace {

// Whole amounts show without decimals and others with two, in English grouping. For example, 1234
// shows as "1,234" and 1234.5 as "1,234.50".
QString money(double x) {
    return QLocale(QLocale::English).toString(x, 'f', x == std::floor(x) ? 0 : 2);
}

QTableWidget* newGrid(QWidget* parent, const QString& name, const QStringList& titles) {
    // Each grid starts with no rows and lets one whole row be selected at a time. The callers fill
    // the rows afterwards.
    auto* grid = new QTableWidget(0, titles.size(), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

void setCell(QTableWidget* grid, int row, int col, const QString& text, bool readOnly) {
    auto* item = new QTableWidgetItem(text);
    // A read-only cell only loses the editable flag. It can still be selected, and the grid owns
    // the item.
    if (readOnly) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, col, item);
}

QString cell(const QTableWidget* grid, int row, int col) {
    const QTableWidgetItem* item = grid->item(row, col);
    // A cell that was never set has no item and reads as empty. Text is always trimmed, so spaces
    // alone also read as empty.
    return item ? item->text().trimmed() : QString();
}

// The amount typed in a cell; a text that is no number is told by its column's caption and
// leaves the line as typed.
double amountCell(const QTableWidget* grid, int row, int col) {
    double v = 0;
    const TypedNumber kind = ReadTypedNumber(cell(grid, row, col), &v);
    // Any reading other than Number stops the whole click through Abort, so nothing of the line is
    // stored. The message names the column by its header caption, or by an empty caption when the
    // column has none.
    if (kind != TypedNumber::Number) {
        const QTableWidgetItem* header = grid->horizontalHeaderItem(col);
        ShowMsg(TypedNumberRefusal(kind, header ? header->text() : QString()), kProductName, 1);
        Abort();
    }
    return v;
}

QLineEdit* newBox(QWidget* parent, const QString& name, bool enabled = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Boxes start disabled. ShowVoucher later enables the number and date boxes according to the
    // rules' state.
    box->setEnabled(enabled);
    return box;
}

}  // namespace

TSettleForm::TSettleForm(const TSettleKind& kind, QWidget* parent)
    : TForm(parent), kind_(kind), rules_(std::make_unique<TSettleRules>(ProgramContext(), kind)) {
    SetName(kind.receivable ? QStringLiteral("GMONEYFORM") : QStringLiteral("PMONEYFORM"));
    SetCaption(kind.formCaption);
    SetHelpContext(kind.receivable ? 35 : 33);
    // caFree makes closing free the form, which is why nothing may touch it after Close.
    SetDefaultCloseAction(caFree);
    const QString partnerWord = kind.receivable ? QStringLiteral("客戶") : QStringLiteral("廠商");
    auto* layout = new QVBoxLayout(this);

    auto* nav = new QHBoxLayout;
    auto button = [this](QBoxLayout* row, QPushButton*& b, const QString& name, const QString& text,
                         std::function<void()> click) {
        b = new QPushButton(text, this);
        b->setObjectName(name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { guarded(click); });
    };
    // MoveTo passes the step codes -2, -1, 1 and 2 to VoucherStepIndex to pick the first, prior,
    // next or last voucher.
    button(nav, FirstButton, "FirstButton", "|<", [this] { MoveTo(-2); });
    button(nav, PriorButton, "PriorButton", "<", [this] { MoveTo(-1); });
    button(nav, NextButton, "NextButton", ">", [this] { MoveTo(1); });
    button(nav, LastButton, "LastButton", ">|", [this] { MoveTo(2); });
    button(nav, InsertButton, "InsertButton", "+", [this] { InsertClick(); });
    button(nav, EditButton, "EditButton", "^", [this] { EditClick(); });
    button(nav, PostButton, "PostButton", "✓", [this] { PostClick(); });
    button(nav, RefreshButton, "RefreshButton", "↻", [this] { RefreshClick(); });
    nav->addStretch();
    // Closing frees the form: nothing is shown after it.
    ExitButton = NewNamed<QPushButton>("ExitButton", QStringLiteral("結束"), this);
    ExitButton->setToolTip(QStringLiteral("結束"));
    nav->addWidget(ExitButton);
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    layout->addLayout(nav);

    auto* partner = new QHBoxLayout;
    partner->addWidget(new QLabel(partnerWord, this));
    PartnerNo = newBox(this, "PartnerNo");
    PartnerName = newBox(this, "PartnerName");
    partner->addWidget(PartnerNo);
    partner->addWidget(PartnerName);
    button(partner, PartnerButton, "PartnerButton", partnerWord + QStringLiteral("選擇"),
           [this] { PartnerClick(); });
    partner->addStretch();
    layout->addLayout(partner);

    auto* head = new QGridLayout;
    auto labelled = [&](int row, int col, const QString& text, QLineEdit* box) {
        head->addWidget(new QLabel(text, this), row, col * 2);
        head->addWidget(box, row, col * 2 + 1);
    };
    NumberEdit = newBox(this, "NumberEdit");
    DateEdit = newBox(this, "DateEdit");
    // The mask allows three digits, two digits and two digits, with '_' marking blank places.
    DateEdit->setInputMask(QStringLiteral("999/99/99;_"));
    VoucherNoEdit = newBox(this, "VoucherNoEdit");
    InTotalEdit = newBox(this, "InTotalEdit");
    OutTotalEdit = newBox(this, "OutTotalEdit");
    ReturnsTotalEdit = newBox(this, "ReturnsTotalEdit");
    DocAllocEdit = newBox(this, "DocAllocEdit");
    RetAllocEdit = newBox(this, "RetAllocEdit");
    AdvanceEdit = newBox(this, "AdvanceEdit");
    DepositEdit = newBox(this, "DepositEdit");
    const bool r = kind.receivable;
    labelled(0, 0, QStringLiteral("沖帳單號"), NumberEdit);
    labelled(0, 1, QStringLiteral("沖帳日期"), DateEdit);
    labelled(0, 2, r ? QStringLiteral("收款金額") : QStringLiteral("付款金額"), InTotalEdit);
    labelled(0, 3, QStringLiteral("傳票單號"), VoucherNoEdit);
    labelled(1, 0, QStringLiteral("退款金額"), OutTotalEdit);
    labelled(1, 1, r ? QStringLiteral("銷退單金額") : QStringLiteral("進退單金額"),
             ReturnsTotalEdit);
    labelled(1, 2, r ? QStringLiteral("銷貨單沖帳金額") : QStringLiteral("進貨單沖帳金額"),
             DocAllocEdit);
    labelled(1, 3, r ? QStringLiteral("銷退單沖帳金額") : QStringLiteral("進退單沖帳金額"),
             RetAllocEdit);
    labelled(2, 0, r ? QStringLiteral("預收帳款餘額") : QStringLiteral("預付帳款餘額"),
             AdvanceEdit);
    labelled(2, 1, r ? QStringLiteral("預收訂金餘額") : QStringLiteral("預付訂金餘額"),
             DepositEdit);
    auto* queries = new QHBoxLayout;
    button(queries, FinderButton, "FinderButton", QStringLiteral("多功查詢"),
           [this] { FinderClick(); });
    button(queries, LookupButton, "LookupButton", QStringLiteral("簡易查詢"),
           [this] { LookupClick(); });
    head->addLayout(queries, 2, 4, 1, 4);
    layout->addLayout(head);
    // A typed number is checked only while inserting with numbers typed by hand. A taken number is
    // refused and focused again, and Abort skips SetNumber, so the rules keep their old number.
    connect(NumberEdit, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            if (rules_->state() != TSettleRules::State::Inserting || !rules_->NumberTyped()) return;
            if (rules_->NumberTaken(NumberEdit->text().trimmed())) {
                MessageBox(QStringLiteral("單號重覆!!此單號已經被使用了!!"), QString(), MB_OK);
                NumberEdit->setFocus();
                Abort();
            }
            rules_->SetNumber(NumberEdit->text());
        });
    });
    connect(DateEdit, &QLineEdit::editingFinished, this, [this] {
        guarded([this] {
            // SetDate runs only when the text differs from the voucher's date, so leaving the box
            // unchanged costs nothing.
            if (rules_->Editing() && DateEdit->text() != rules_->voucher().date)
                rules_->SetDate(DateEdit->text());
        });
    });

    auto* lineNav = new QHBoxLayout;
    button(lineNav, LineInsert, "LineInsert", QStringLiteral("新增"),
           [this] { LineInsertClick(); });
    button(lineNav, LineDelete, "LineDelete", QStringLiteral("刪除"),
           [this] { LineDeleteClick(); });
    button(lineNav, LinePost, "LinePost", QStringLiteral("存檔"), [this] { LinePostClick(); });
    button(lineNav, LineCancel, "LineCancel", QStringLiteral("取消"),
           [this] { LineCancelClick(); });
    lineNav->addStretch();
    layout->addLayout(lineNav);

    // The tab order is fixed: 0 returns listed, 1 money in, 2 money out, 3 document allocations, 4
    // return allocations. activeGrid and lineButtons (index ≥ 3) rely on this order.
    PageControl1 = NewNamed<QTabWidget>("PageControl1", this);
    layout->addWidget(PageControl1, 1);
    ListedGrid = newGrid(this, "ListedGrid",
                         r ? QStringList{"銷退單號", "銷貨單號", "付款方式", "金    額"}
                           : QStringList{"進退單號", "進貨單號", "收款方式", "金    額"});
    PageControl1->addTab(ListedGrid,
                         r ? QStringLiteral("銷退單號") : QStringLiteral("進退貨單明細"));
    PageControl1->addTab(buildMoneyTab(InGrid, true),
                         r ? QStringLiteral("收款明細") : QStringLiteral("付款明細"));
    PageControl1->addTab(buildMoneyTab(OutGrid, false), QStringLiteral("退款明細"));
    const QStringList openTitles = {
        "待沖單號", r ? "銷貨日" : "進貨日", "付款方式", "日數", "總金額", "待沖金額", "已沖金額"};
    for (const bool returns : {false, true}) {
        auto* page = new QWidget(this);
        auto* row = new QHBoxLayout(page);
        // The reference binds to the member pointer itself, so the assignment below fills
        // DocAllocGrid or RetAllocGrid.
        QTableWidget*& alloc = returns ? RetAllocGrid : DocAllocGrid;
        alloc = newGrid(
            page, returns ? "RetAllocGrid" : "DocAllocGrid",
            {returns ? (r ? "銷退單號" : "進退單號") : (r ? "銷貨單號" : "進貨單號"), "沖帳金額"});
        row->addWidget(alloc);
        auto* buttons = new QVBoxLayout;
        // Only the documents page gets the offset button. The returns page has just its two
        // allocate buttons.
        if (!returns)
            button(buttons, OffsetButton, "OffsetButton", QStringLiteral("退單沖帳"),
                   [this] { OffsetClick(); });
        button(buttons, returns ? AllocateReturnButton : AllocateDocButton,
               returns ? "AllocateReturnButton" : "AllocateDocButton", QStringLiteral("指定沖帳"),
               [this, returns] { returns ? AllocateReturnClick() : AllocateDocClick(); });
        button(buttons, returns ? AutoReturnsButton : AutoDocsButton,
               returns ? "AutoReturnsButton" : "AutoDocsButton", QStringLiteral("自動沖帳"),
               [this, returns] { returns ? AutoReturnsClick() : AutoDocsClick(); });
        buttons->addStretch();
        row->addLayout(buttons);
        QStringList titles = openTitles;
        // The returns list differs only in its date caption at column 1. Every other column
        // matches the documents list.
        if (returns) titles[1] = r ? QStringLiteral("銷退日") : QStringLiteral("進退日");
        QTableWidget*& open = returns ? OpenReturnsGrid : OpenDocsGrid;
        open = newGrid(page, returns ? "OpenReturnsGrid" : "OpenDocsGrid", titles);
        // The open lists are for picking only, and their cells are also set read-only when filled.
        open->setEditTriggers(QAbstractItemView::NoEditTriggers);
        row->addWidget(open, 2);
        PageControl1->addTab(
            page, returns ? (r ? QStringLiteral("沖帳銷退明細") : QStringLiteral("沖帳進退明細"))
                          : (r ? QStringLiteral("沖帳銷貨明細") : QStringLiteral("沖帳進貨明細")));
    }
    // The receivable voucher's document allocations come from the buttons only.
    if (r) DocAllocGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Amounts are refused at the cell when they are no number.
    for (QTableWidget* grid : {InGrid, OutGrid, DocAllocGrid, RetAllocGrid})
        grid->setItemDelegateForColumn(1, new NumberCellDelegate(grid));
    // A line typed on the tab being left is posted first; a refusal keeps that tab.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // shownTab_ still names the tab the typed line belongs to. A change to that same tab, such
        // as the revert below, needs no post.
        if (lineTyped() && shownTab_ != index) {
            const int target = index;
            {
                // The old tab comes back with signals blocked, so activeGrid points at the typed
                // line's grid while it is posted, and this slot does not run again.
                const QSignalBlocker block(PageControl1);
                PageControl1->setCurrentIndex(shownTab_);
            }
            bool posted = false;
            // guarded catches a refusal, so posted stays false and the form stays on the line's
            // tab with the line as typed.
            guarded([this, &posted] {
                postTypedLine();
                posted = true;
            });
            if (!posted) return;
            // The target tab is set with signals blocked as well, because the bookkeeping below is
            // done once here.
            const QSignalBlocker block(PageControl1);
            PageControl1->setCurrentIndex(target);
        }
        shownTab_ = PageControl1->currentIndex();
        // The new tab has no typed line. ShowVoucher then redraws it from the voucher.
        pendingRow_ = false;
        editedRow_ = -1;
        ShowVoucher();
    });
    // A shown line changed by typing is a line typed: it is posted before the voucher is left.
    for (QTableWidget* grid : {ListedGrid, InGrid, OutGrid, DocAllocGrid, RetAllocGrid})
        connect(grid, &QTableWidget::itemChanged, this,
                [this, grid](QTableWidgetItem* item) { markEdited(grid, item->row()); });

    // The main window's grid pop-up (cut, copy, paste, moves): on the receivable voucher's line
    // grids and open lists, on the payable voucher's form itself.
    const QList<QWidget*> withMenu =
        r ? QList<QWidget*>{ListedGrid, InGrid, OutGrid, OpenDocsGrid, OpenReturnsGrid}
          : QList<QWidget*>{this};
    for (QWidget* w : withMenu) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, w, [w](const QPoint& at) {
            // Nothing pops up when the main window or its menu is absent. The menu shows at the
            // click's screen position.
            if (MainForm && MainForm->pmOptions) MainForm->pmOptions->popup(w->mapToGlobal(at));
        });
    }

    // The money kinds are read once, in WAYNO order. kindCodes_ and kindNames_ stay
    // index-parallel, so a combo box index in any money grid maps straight to its code.
    auto kinds = OpenBound(
        *ProgramContext().database,
        QStringLiteral("SELECT WAYNO, WAYNAME FROM %1 ORDER BY WAYNO").arg(kind.moneyKindTable));
    for (kinds->First(); !kinds->Eof(); kinds->Next()) {
        kindCodes_ << kinds->Fields()[0]->AsString();
        kindNames_ << kinds->Fields()[1]->AsString();
    }
    OnCreate = [this] { FormCreate(); };
    OnCloseQuery = [this](bool& canClose) {
        // 結束 stores what was typed: the line first, then the voucher, whose balance rule may
        // keep the form open (EAbort) with both shown as they stand.
        try {
            postTypedLine();
            rules_->Leave();
        } catch (...) {
            // The exception is thrown again so the close is refused. canClose is set only when
            // both the line and the voucher were stored.
            ShowVoucher();
            throw;
        }
        canClose = true;
    };
}

TSettleForm::~TSettleForm() = default;

QWidget* TSettleForm::buildMoneyTab(QTableWidget*& grid, bool depositColumns) {
    const bool r = kind_.receivable;
    // The column layout must match readMoneyLine and showMoneyLines. Column 0 is the kind, 1 the
    // amount, then bank, account, cheque number and cheque date. The money-in grid adds the
    // deposit and advance numbers at 6 and 7, and the note comes last (column 8 in, 6 out).
    QStringList titles = {
        r ? "收款方式" : "付款方式", "金額", "銀行", "帳號", "支票號碼", "兌現日期"};
    if (depositColumns) {
        titles << (r ? "應收帳款訂金單號" : "應付帳款訂金單號");
        titles << (r ? "預收款收支單號" : "預付單號");
    }
    titles << "備註";
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    grid = newGrid(page, depositColumns ? "InGrid" : "OutGrid", titles);
    column->addWidget(grid);
    if (depositColumns) {
        auto* picks = new QHBoxLayout;
        for (const QString& name : {QStringLiteral("DepositPick"), QStringLiteral("AdvancePick")}) {
            auto* b =
                new QPushButton(titles[name == "DepositPick" ? 6 : 7] + QStringLiteral("…"), page);
            b->setObjectName(name);
            picks->addWidget(b);
            const bool deposit = name == QStringLiteral("DepositPick");
            connect(b, &QPushButton::clicked, this,
                    [this, deposit] { guarded([this, deposit] { PickPrepaidClick(deposit); }); });
        }
        picks->addStretch();
        column->addLayout(picks);
    }
    return page;
}

void TSettleForm::guarded(const std::function<void()>& work) {
    // A database error shown is the click's one answer, as is a stored voucher that could not be
    // read back: the voucher is shown from memory, and the partner's balances are read again at
    // the next action.
    storedNotShown_ = false;
    const bool ok = RunVoucherAction(work);
    // ShowVoucher(false) skips the database: balances keep their old text, and kind names come
    // from the cache or show as codes.
    ShowVoucher(ok && !storedNotShown_);
}

void TSettleForm::FormCreate() {
    LogFormUse(Caption());
    // The partner is picked as the form opens. With none chosen, the form shows the kind's message
    // and closes.
    pickPartner(false);
    if (rules_->Partner() == 0) {
        MessageBox(kind_.noPartner, QString(), MB_OK);
        rules_->SetPartner(0);
        // Close is posted to run after FormCreate returns, so the tab and list setup below still
        // finds a live form.
        PostCall(this, [this] { Close(); });
    }
    // The form opens on the money-in tab. The open lists are read with opening = true.
    PageControl1->setCurrentIndex(1);
    showOpenLists(true);
    ShowVoucher();
}

void TSettleForm::ChoosePartner(int cusfacId, const QString& no, const QString& name) {
    partnerNo_ = no;
    partnerName_ = name;
    // The number and name shown come from the caller. The rules keep only the partner's id.
    rules_->SetPartner(cusfacId);
    ShowVoucher();
}

void TSettleForm::PartnerClick() {
    // The typed line and current voucher are stored before the picker shows. A refusal in either
    // keeps the current partner and voucher.
    postTypedLine();
    rules_->Leave();
    pickPartner(true);
}

void TSettleForm::pickPartner(bool typeAhead) {
    TCHCUSFACFORM* picker = kind_.receivable ? new TCHCUSFAC1FORM : new TCHCUSFACFORM;
    picker->DoCreate();
    // Only the receivable picker gets the preset text in EditW1, and only when picking after the
    // form opened.
    if (typeAhead && kind_.receivable) picker->EditW1->setText(QStringLiteral("C"));
    picker->ShowModal();
    // The id, number and name are read from the picker's current row before the picker is freed.
    if (picker->Chosen)
        ChoosePartner(picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsInteger(),
                      picker->Query1.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                      picker->Query1.FieldByName(QStringLiteral("CORP"))->AsString());
    picker->Free();
}

void TSettleForm::FinderClick() {
    auto* finder = kind_.receivable ? static_cast<TQrySettleForm*>(new TQryGmoneyForm)
                                    : static_cast<TQrySettleForm*>(new TQryPmoneyForm);
    finder->DoCreate();
    finder->ShowModal();
    // An empty ResultNo means nothing was chosen. In that case the current voucher is neither
    // stored nor left.
    if (!finder->ResultNo.isEmpty()) {
        postTypedLine();
        rules_->Leave();
        ChoosePartner(finder->ResultCusfacID.toInt(), finder->ResultCusfacNo, finder->ResultCorp);
        // The partner is set before Load, so the loaded voucher belongs to the partner now shown.
        rules_->Load(finder->ResultNo);
    }
    finder->Free();
}

void TSettleForm::LookupClick() {
    postTypedLine();
    rules_->Leave();
    auto* lookup = new TQUERYPFORM;
    lookup->DoCreate();
    const bool r = kind_.receivable;
    lookup->NoCaption = QStringLiteral("沖帳單號");
    lookup->DateCaption = QStringLiteral("沖帳日期");
    lookup->NameCaption = r ? QStringLiteral("收款金額") : QStringLiteral("付款金額");
    lookup->NoteCaption = QStringLiteral("退款金額");
    lookup->KeyFieldName = kind_.noField;
    lookup->DateFieldName = kind_.dateField;
    lookup->NameFieldName = kind_.inTotal;
    lookup->NoteFieldName = kind_.outTotal;
    // The lookup starts from the current voucher's number. Load runs only when a row is chosen.
    lookup->ResultKey = rules_->voucher().no;
    lookup->Query1->SQL().Clear();
    lookup->Query1->SQL().Add(
        QStringLiteral("SELECT %1,%2,%3,%4 FROM %5 WHERE CUSFACID=%6")
            .arg(kind_.noField, kind_.dateField, kind_.inTotal, kind_.outTotal, kind_.header)
            .arg(rules_->Partner()));
    lookup->ShowModal();
    if (lookup->Chosen) rules_->Load(lookup->ResultKey);
    lookup->Free();
}

void TSettleForm::PickPrepaidClick(bool deposit) {
    // Prepaid picks change the voucher, so they do nothing outside editing.
    if (!rules_->Editing()) return;
    const QString table = deposit ? kind_.depositTable : kind_.advanceTable;
    const QString key = deposit ? kind_.depositNo : kind_.advanceNo;
    const QString date =
        kind_.receivable ? QStringLiteral("PREGETDATE") : QStringLiteral("PREPAYDATE");
    auto* lookup = new TQUERYPFORM;
    lookup->DoCreate();
    lookup->NoCaption =
        deposit ? QStringLiteral("訂金單號")
                : (kind_.receivable ? QStringLiteral("預收單號") : QStringLiteral("預付單號"));
    lookup->DateCaption = QStringLiteral("日期");
    lookup->NameCaption = deposit ? QStringLiteral("訂金金額") : QStringLiteral("金額");
    lookup->NoteCaption = QStringLiteral("未沖金額");
    lookup->KeyFieldName = key;
    lookup->DateFieldName = date;
    lookup->NameFieldName = QStringLiteral("MONEYA");
    lookup->NoteFieldName = QStringLiteral("FREEMONEY");
    lookup->ResultKey.clear();
    lookup->Query1->SQL().Clear();
    lookup->Query1->SQL().Add(
        QStringLiteral("SELECT %1,%2,MONEYA,FREEMONEY FROM %3 WHERE CUSFACID=%4 AND FREEMONEY<>0")
            .arg(key, date, table)
            .arg(rules_->Partner()));
    lookup->ShowModal();
    // Chosen and ResultKey are copied before Free, because the lookup is gone afterwards.
    const bool chosen = lookup->Chosen;
    const QString no = lookup->ResultKey;
    lookup->Free();
    if (!chosen) return;
    rules_->PickPrepaid(deposit, no);
    // The pick rewrites the money lines, so any typed line state is dropped and the open lists are
    // read again.
    pendingRow_ = false;
    editedRow_ = -1;
    showOpenLists();
}

void TSettleForm::MoveTo(int step) {
    postTypedLine();
    rules_->Leave();
    const QStringList all = rules_->Vouchers();
    // With no vouchers stored for the partner, the current voucher stays as it is.
    if (all.isEmpty()) return;
    rules_->Load(all[VoucherStepIndex(all, rules_->voucher().no, step)]);
    pendingRow_ = false;
    editedRow_ = -1;
}

void TSettleForm::InsertClick() {
    postTypedLine();
    rules_->Insert();
    pendingRow_ = false;
    editedRow_ = -1;
    // A new voucher opens on the money-in tab. The number box takes focus only when numbers are
    // typed by hand.
    PageControl1->setCurrentIndex(1);
    if (rules_->NumberTyped()) {
        NumberEdit->setEnabled(true);
        NumberEdit->setFocus();
    } else {
        DateEdit->setFocus();
    }
}

void TSettleForm::EditClick() { rules_->Edit(); }

void TSettleForm::PostClick() {
    postTypedLine();
    bool shown = false;
    {
        WaitCursor wait;
        // Save's answer says whether the stored voucher could be read back and shown. The wait
        // cursor ends with the block, before the lists are read.
        shown = rules_->Save();
    }
    // The voucher is stored: lists that cannot be read again say so, never that it is unsaved.
    if (!shown || !RefreshStored(ProgramContext(), [this] { showOpenLists(); }))
        storedNotShown_ = true;
}

void TSettleForm::RefreshClick() {
    postTypedLine();
    rules_->Leave();
    // A voucher without a number has nothing to reload. The open lists are still read again.
    if (!rules_->voucher().no.isEmpty()) rules_->Load(rules_->voucher().no);
    showOpenLists();
}

// --- lines

QTableWidget* TSettleForm::activeGrid() const {
    // Index 4, and any other index, gives the return allocations grid. This follows the fixed tab
    // order.
    switch (PageControl1->currentIndex()) {
        case 0:
            return ListedGrid;
        case 1:
            return InGrid;
        case 2:
            return OutGrid;
        case 3:
            return DocAllocGrid;
        default:
            return RetAllocGrid;
    }
}

void TSettleForm::LineInsertClick() {
    // Lines need a voucher number. Abort ends the click with nothing added.
    if (rules_->voucher().no.trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("錯誤!缺少單據編號!"), kProductName, 1);
        Abort();
    }
    QTableWidget* grid = activeGrid();
    // Allocation lines come only from the allocate buttons, which is why LineInsert is also hidden
    // on those tabs.
    if (grid == DocAllocGrid || grid == RetAllocGrid) return;
    ShowVoucher();
    const int row = grid->rowCount();
    {
        // showing_ is set while the row is set up, so the cells and combo box placed here do not
        // count as an edit. It is restored when the block ends.
        const QScopedValueRollback<bool> filling(showing_, true);
        grid->insertRow(row);
        if (grid != ListedGrid) {
            auto* kinds = new QComboBox(grid);
            kinds->addItems(kindNames_);
            grid->setCellWidget(row, 0, kinds);
            // A new money line starts at amount 0. postTypedLine drops such a line if it is left
            // untouched.
            setCell(grid, row, 1, QStringLiteral("0"), false);
        }
    }
    grid->setCurrentCell(row, grid == ListedGrid ? 0 : 1);
    pendingRow_ = true;
    // Once a line is started, the voucher number can no longer be typed.
    NumberEdit->setEnabled(false);
}

void TSettleForm::markEdited(QTableWidget* grid, int row) {
    // Changes made while filling, on grids of other tabs, or with no row are not edits.
    if (showing_ || grid != activeGrid() || row < 0) return;
    // The pending new row is already tracked by pendingRow_. An edit in it does not make it an
    // edited existing line.
    if (pendingRow_ && row == grid->rowCount() - 1) return;
    editedRow_ = row;
}

// What the clerk typed is never dropped by leaving: the typed line is posted under its own
// rules (a refusal keeps the voucher where it is). A money line without an amount, or a listed
// return without a number, is no line and is not kept: nothing of it is stored.
void TSettleForm::postTypedLine() {
    if (!lineTyped()) return;
    QTableWidget* grid = activeGrid();
    // A pending row is always the grid's last row. Otherwise the row is the last existing row that
    // was edited.
    const int row = pendingRow_ ? grid->rowCount() - 1 : editedRow_;
    // The key is the return number on the listed grid and the amount on every other grid.
    const int keyColumn = grid == ListedGrid ? 0 : 1;
    const QString key = row >= 0 && row < grid->rowCount() ? cell(grid, row, keyColumn) : QString();
    double amount = 0;
    const bool money = grid == InGrid || grid == OutGrid;
    // A money line whose amount reads as exactly 0 is dropped. A non-number amount is not dropped
    // here: LinePostClick's amountCell refuses it.
    if (row < 0 || row >= grid->rowCount() || (grid == ListedGrid && key.isEmpty()) ||
        (money && ReadTypedNumber(key, &amount) == TypedNumber::Number && amount == 0)) {
        pendingRow_ = false;
        editedRow_ = -1;
        return;
    }
    // LinePostClick posts the grid's current row, so the row to post is made current first.
    grid->setCurrentCell(row, keyColumn);
    LinePostClick();
}

TMoneyLine TSettleForm::readMoneyLine(QTableWidget* grid, int row, bool deposits) const {
    TMoneyLine l;
    // An unknown kind index (-1) gives an empty code through QStringList::value.
    if (auto* kinds = qobject_cast<QComboBox*>(grid->cellWidget(row, 0)))
        l.moneyType = kindCodes_.value(kinds->currentIndex());
    l.moneyA = amountCell(grid, row, 1);
    l.bank = cell(grid, row, 2);
    l.account = cell(grid, row, 3);
    l.checkNo = cell(grid, row, 4);
    l.checkDate = cell(grid, row, 5);
    int col = 6;
    if (deposits) {
        l.depositNo = cell(grid, row, col++);
        l.advanceNo = cell(grid, row, col++);
    }
    l.note = cell(grid, row, col);
    return l;
}

void TSettleForm::LinePostClick() {
    QTableWidget* grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0) return;
    if (grid == InGrid || grid == OutGrid) {
        const int side = grid == InGrid ? 0 : 1;
        const int count =
            static_cast<int>((side == 0 ? rules_->voucher().in : rules_->voucher().out).size());
        rules_->PostMoneyLine(side, row < count ? row : -1, readMoneyLine(grid, row, side == 0));
    } else if (grid == ListedGrid) {
        const int count = static_cast<int>(rules_->voucher().listed.size());
        rules_->PostListedReturn(row < count ? row : -1, cell(grid, row, 0));
    } else {
        const bool returns = grid == RetAllocGrid;
        // The receivable document allocations are read-only, so posting there stores nothing.
        if (!returns && kind_.receivable) return;
        rules_->PostAllocation(returns, row, amountCell(grid, row, 1));
    }
    pendingRow_ = false;
    editedRow_ = -1;
    showOpenLists();
}

void TSettleForm::LineDeleteClick() {
    QTableWidget* grid = activeGrid();
    const int row = grid->currentRow();
    if (row < 0) return;
    // A pending row was never stored, so it is only forgotten. The redraw after the click removes
    // it from the grid.
    if (pendingRow_ && row == grid->rowCount() - 1) {
        pendingRow_ = false;
        return;
    }
    // ConfirmDelete comes before any change to the voucher or the line state.
    ConfirmDelete();
    editedRow_ = -1;
    if (grid == InGrid || grid == OutGrid)
        rules_->DeleteMoneyLine(grid == InGrid ? 0 : 1, row);
    else if (grid == ListedGrid)
        rules_->DeleteListedReturn(row);
    else if (grid == DocAllocGrid)
        rules_->DeleteDocAllocation(row);
    else
        rules_->DeleteReturnAllocation(row);
    showOpenLists();
}

void TSettleForm::LineCancelClick() {
    // Only the typed state is cleared. guarded's redraw then shows the lines as the voucher holds
    // them, dropping what was typed.
    pendingRow_ = false;
    editedRow_ = -1;
}

void TSettleForm::OffsetClick() {
    {
        WaitCursor wait;
        // When listing ended in refusals only, no offset is tried. The lists are still read again.
        if (!listOpenReturnsForOffset()) {
            showOpenLists();
            return;
        }
        rules_->OffsetReturns();
    }
    showOpenLists();
}

// A clerk who sees an open return on the returns tab expects "退單沖帳" to set it against its
// slip. With no return listed for offset yet, the partner's open returns whose source document
// is still open are listed first; one whose source is not open is named with the offset's own
// refusal and not listed. False when that refusal was all there was to say.
bool TSettleForm::listOpenReturnsForOffset() {
    const TVoucher& v = rules_->voucher();
    // A return already listed but not yet offset is enough for the offset to work on.
    for (const TListedReturn& l : v.listed)
        if (!l.offset) return true;
    if (v.no.trimmed().isEmpty()) return true;  // the offset refuses it in its own words
    QStringList openDocs;
    for (const TOpenDoc& d : rules_->OpenDocs(false)) openDocs << d.no;
    bool refused = false;
    // Each open return that is not yet listed is looked up for its source document. A return that
    // cannot be looked up is skipped silently.
    for (const TOpenDoc& r : rules_->OpenDocs(true)) {
        bool listed = false;
        for (const TListedReturn& l : rules_->voucher().listed) listed |= l.returnNo == r.no;
        TListedReturn row;
        if (listed || !rules_->LookUpReturn(r.no, row)) continue;
        if (!openDocs.contains(row.sourceNo)) {
            ShowMsg(kind_.offsetRefusal.arg(r.no), kProductName, 1);
            refused = true;
            continue;
        }
        // A refusal of one return is swallowed so the rest can still be listed.
        try {
            rules_->PostListedReturn(-1, r.no);
        } catch (const EAbort&) {
        }
    }
    ShowVoucher();
    for (const TListedReturn& l : rules_->voucher().listed)
        if (!l.offset) return true;
    // True when nothing was refused, even if nothing was listed. In that case the offset gives its
    // own refusal.
    return !refused;
}

// The returns side allocates refund money only: a click that finds none says so.
void TSettleForm::tellNoReturnAllocation(size_t linesBefore) {
    // A grown line count means an allocation was made, so there is nothing to tell.
    if (rules_->voucher().returns.size() != linesBefore) return;
    // No partner, or no open returns, gets the kind's own message. Otherwise only a non-positive
    // available amount is told, and any other cause stays silent.
    if (rules_->Partner() == 0 || rules_->OpenDocs(true).empty()) {
        ShowMsg(kind_.noReturns, kProductName, 1);
        return;
    }
    if (rules_->AvailableForReturns() <= 0) {
        const bool r = kind_.receivable;
        ShowMsg(QStringLiteral(
                    "無可沖帳的%1金額!\r\n%2要與%3互沖,請在「%4」頁輸入%2號,再按「退單沖帳」")
                    .arg(r ? QStringLiteral("退款") : QStringLiteral("退回"),
                         r ? QStringLiteral("銷退單") : QStringLiteral("進退單"),
                         r ? QStringLiteral("銷貨單") : QStringLiteral("進貨單"),
                         r ? QStringLiteral("銷退單號") : QStringLiteral("進退貨單明細")),
                kProductName, 1);
    }
}

void TSettleForm::AllocateDocClick() {
    const int row = OpenDocsGrid->currentRow();
    // With no row selected, an empty number goes to the rules, which decide what that means.
    rules_->AllocateDoc(row < 0 ? QString() : cell(OpenDocsGrid, row, 0));
    showOpenLists();
}

void TSettleForm::AutoDocsClick() {
    {
        WaitCursor wait;
        rules_->AutoAllocateDocs();
    }
    showOpenLists();
}

void TSettleForm::AllocateReturnClick() {
    const int row = OpenReturnsGrid->currentRow();
    // The line count before the click lets tellNoReturnAllocation see whether anything was
    // allocated.
    const size_t before = rules_->voucher().returns.size();
    rules_->AllocateReturn(row < 0 ? QString() : cell(OpenReturnsGrid, row, 0));
    showOpenLists();
    tellNoReturnAllocation(before);
}

void TSettleForm::AutoReturnsClick() {
    const size_t before = rules_->voucher().returns.size();
    rules_->AutoAllocateReturns();
    showOpenLists();
    tellNoReturnAllocation(before);
}

// --- what is shown

void TSettleForm::showMoneyLines(QTableWidget* grid, const std::vector<TMoneyLine>& lines,
                                 bool deposits) {
    // The grid is rebuilt from the lines, and the old combo boxes go with their rows.
    grid->setRowCount(0);
    for (const TMoneyLine& l : lines) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        auto* kinds = new QComboBox(grid);
        kinds->addItems(kindNames_);
        // An unknown code gives indexOf -1, and max turns that into 0, so the first kind shows.
        kinds->setCurrentIndex(std::max<qsizetype>(0, kindCodes_.indexOf(l.moneyType)));
        grid->setCellWidget(row, 0, kinds);
        // Each combo box captures its row, so a kind change marks that line edited just as a typed
        // cell does.
        connect(kinds, &QComboBox::currentIndexChanged, this,
                [this, grid, row] { markEdited(grid, row); });
        QStringList values = {money(l.moneyA), l.bank, l.account, l.checkNo, l.checkDate};
        if (deposits) values << l.depositNo << l.advanceNo;
        values << l.note;
        for (int c = 0; c < values.size(); ++c) setCell(grid, row, c + 1, values[c], false);
    }
}

void TSettleForm::showOpenLists(bool opening) {
    for (const bool returns : {false, true}) {
        QTableWidget* grid = returns ? OpenReturnsGrid : OpenDocsGrid;
        // The selected document's number is kept, so the same document stays selected after the
        // rebuild if it is still open.
        const QString current = grid->currentRow() >= 0 ? cell(grid, grid->currentRow(), 0) : "";
        grid->setRowCount(0);
        // Without a partner, both lists stay empty.
        if (rules_->Partner() == 0) continue;
        for (const TOpenDoc& d : rules_->OpenDocs(returns, opening)) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            const QStringList values = {
                d.no,           d.date,        d.wayName,       money(d.days),
                money(d.total), money(d.open), money(d.settled)};
            for (int c = 0; c < values.size(); ++c) setCell(grid, row, c, values[c], true);
            if (d.no == current) grid->setCurrentCell(row, 0);
        }
        // When the former selection is gone, the first row is selected, so the allocate buttons
        // always have a row while the list has one.
        if (grid->currentRow() < 0 && grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    }
}

void TSettleForm::lineButtons() {
    const bool editing = rules_->Editing();
    const bool allocTab = PageControl1->currentIndex() >= 3;
    // Line buttons and prepaid picks work only while editing. LineInsert is hidden on the
    // allocation tabs, whose lines come from buttons.
    for (QPushButton* b : {LineInsert, LineDelete, LinePost, LineCancel}) b->setEnabled(editing);
    for (const char* pick : {"DepositPick", "AdvancePick"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(pick))) b->setEnabled(editing);
    LineInsert->setVisible(!allocTab);
}

QString TSettleForm::wayName(const QString& code, bool readDatabase) {
    const auto known = wayNames_.constFind(code);
    if (known != wayNames_.cend()) return *known;
    // Without a database read, an uncached code shows as itself and is not cached, so a later read
    // can still find its name.
    if (!readDatabase) return code;
    auto q =
        OpenBound(*ProgramContext().database,
                  QStringLiteral("SELECT WAYNAME FROM PAYWAYS WHERE WAYNO = :W"), {{"W", code}});
    // A code missing from PAYWAYS is cached as itself, so it is looked up once only.
    const QString name = q->IsEmpty() ? code : q->Fields()[0]->AsString();
    wayNames_.insert(code, name);
    return name;
}

void TSettleForm::ShowVoucher(bool readDatabase) {
    const TVoucher& v = rules_->voucher();
    PartnerNo->setText(partnerNo_);
    PartnerName->setText(partnerName_);
    NumberEdit->setText(v.no);
    // The number can be typed only while inserting with typed numbers and before any money line
    // exists.
    NumberEdit->setEnabled(rules_->state() == TSettleRules::State::Inserting &&
                           rules_->NumberTyped() && v.in.empty() && v.out.empty());
    DateEdit->setText(v.date);
    DateEdit->setEnabled(rules_->Editing());
    VoucherNoEdit->setText(v.voucherNo);
    InTotalEdit->setText(money(rules_->InTotal()));
    OutTotalEdit->setText(money(rules_->OutTotal()));
    ReturnsTotalEdit->setText(money(rules_->ReturnsTotal()));
    DocAllocEdit->setText(money(rules_->DocAllocTotal()));
    RetAllocEdit->setText(money(rules_->RetAllocTotal()));
    // Without a partner, or without a database read, the balances keep the text they showed last.
    if (rules_->Partner() != 0 && readDatabase) {
        AdvanceEdit->setText(money(rules_->AdvanceBalance()));
        DepositEdit->setText(money(rules_->DepositBalance()));
    }
    QTableWidget* active = activeGrid();
    // The grid holding a typed line is not redrawn, so what the clerk typed survives every
    // ShowVoucher until it is posted or cancelled.
    const bool keepTyped = lineTyped();
    // showing_ stays set for the rest of the redraw, so no itemChanged marks a line as edited. It
    // is restored on return.
    const QScopedValueRollback<bool> filling(showing_, true);
    if (!(keepTyped && active == ListedGrid)) {
        ListedGrid->setRowCount(0);
        for (const TListedReturn& l : v.listed) {
            const int row = ListedGrid->rowCount();
            ListedGrid->insertRow(row);
            setCell(ListedGrid, row, 0, l.returnNo, false);
            setCell(ListedGrid, row, 1, l.sourceNo, true);
            setCell(ListedGrid, row, 2, wayName(l.moneyType, readDatabase), true);
            setCell(ListedGrid, row, 3, money(l.moneyA), true);
        }
    }
    if (!(keepTyped && active == InGrid)) showMoneyLines(InGrid, v.in, true);
    if (!(keepTyped && active == OutGrid)) showMoneyLines(OutGrid, v.out, false);
    for (const bool returns : {false, true}) {
        QTableWidget* grid = returns ? RetAllocGrid : DocAllocGrid;
        if (keepTyped && active == grid) continue;
        grid->setRowCount(0);
        for (const TAllocLine& l : returns ? v.returns : v.docs) {
            const int row = grid->rowCount();
            grid->insertRow(row);
            setCell(grid, row, 0, l.docNo, true);
            setCell(grid, row, 1, money(l.moneyA), false);
        }
    }
    lineButtons();
}
