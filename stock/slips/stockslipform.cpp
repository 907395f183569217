// The widget side shared by the stock slip forms.
#include "stock/slips/stockslipform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "documents/docform.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"

// stores_ is opened here for the store lookups and the pick list. The view callbacks let the rules
// refresh the widgets and move focus to NoEdit when a number is refused.
TStockSlipForm::TStockSlipForm(QWidget* parent, std::unique_ptr<TStockSlipRules> rules,
                               TStockFormNames names)
    : TForm(parent), names_(std::move(names)), rules_(std::move(rules)) {
    SetName(names_.formName);
    SetCaption(names_.caption);
    SetHelpContext(names_.helpContext);
    SetDefaultCloseAction(caFree);
    BindTable(stores_, ProgramContext().database->DatabaseName(), QStringLiteral("STORE"));
    stores_.Open();
    rules_->view.stateChanged = [this] { UpdateState(); };
    rules_->view.focusNumber = [this] { NoEdit->setFocus(); };

    layout_ = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = NewNamed<DBNavigator>("DBNavigator1", this);
    DBNavigator1->SetDataSource(&rules_->DataSource1);
    DBNavigator1->SetConfirmDelete(false);
    DBNavigator1->SetHints(
        {"第一筆", "上一筆", "下一筆", "尾筆", "新增", "刪除", "編輯", "確定", "取消", "更新"});
    // The slip's own delete and cancel ask their own questions.
    DBNavigator1->BeforeAction = [this](TNavigateBtn b) {
        if (b == nbDelete) {
            // DeleteSlip does the whole delete. Abort then keeps the navigator from running its
            // own delete as well.
            rules_->DeleteSlip();
            Abort();
        }
        // Cancel asks for confirmation only when the form's names ask for it and the header is
        // being edited.
        if (b == nbCancel && names_.confirmCancel && rules_->HeaderEditing()) ConfirmCancel();
    };
    bar->addWidget(DBNavigator1);
    ExitButton = newButton("ExitButton", QStringLiteral("結束"));
    ExitButton->setToolTip(QStringLiteral("結束"));
    bar->addWidget(ExitButton);
    bar->addStretch(1);
    layout_->addLayout(bar);
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });

    OnClose = [this](TCloseAction& action) {
        // CanClose false keeps the form open with caNone. Otherwise the line is cancelled before
        // the header, and the form is freed.
        if (!rules_->CanClose()) {
            action = caNone;
            return;
        }
        // A slip being typed is dropped unsaved: nothing of it was written.
        if (rules_->LineEditing()) Table2().Cancel();
        if (rules_->HeaderEditing()) Table1().Cancel();
        action = caFree;
    };
}

TStockSlipForm::~TStockSlipForm() {
    // The rules drop a slip being typed as they go; the widgets are not told any more.
    rules_->view = {};
    // These three handlers are the ones addLines installs, and each captures this.
    Table2().AfterPost = nullptr;
    Table2().AfterDelete = nullptr;
    Table2().AfterCancel = nullptr;
}

void TStockSlipForm::openRules() {
    LogFormUse(Caption());
    rules_->Open(LoginUserID, LoginCompID);
    // The navigator's buttons follow the rights loaded by Open. FinishButton exists only when
    // addButtons created it.
    DBNavigator1->SetButtonEnabled(nbInsert, rules_->rights.insert);
    DBNavigator1->SetButtonEnabled(nbDelete, rules_->rights.remove);
    DBNavigator1->SetButtonEnabled(nbEdit, rules_->rights.edit);
    if (FinishButton) FinishButton->setVisible(rules_->rights.finish);
    UpdateState();
}

QPushButton* TStockSlipForm::newButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromUtf8(name));
    // With autoDefault off, the button does not become the default button.
    b->setAutoDefault(false);
    return b;
}

void TStockSlipForm::beginHeader() {
    headerPanel_ = new QWidget(this);
    headerGrid_ = new QGridLayout(headerPanel_);
    // The value columns share the width, so no box is squeezed by a wide neighbour.
    for (int c : {1, 3, 5}) headerGrid_->setColumnStretch(c, 1);
    layout_->addWidget(headerPanel_);
}

void TStockSlipForm::place(const QString& caption, QWidget* w, int span) {
    // beginHeader must have run first. At column 4 with span 1, 4+1+1 = 6 still fits: the label
    // goes in 4 and the value in 5. The next call then finds 6+2 > 6 and starts a new row at
    // column 0. Span 3 from column 2 fills columns 3 to 5.
    if (headerCol_ + 1 + span > 6) {
        ++headerRow_;
        headerCol_ = 0;
    }
    headerGrid_->addWidget(new QLabel(caption, headerPanel_), headerRow_, headerCol_);
    headerGrid_->addWidget(w, headerRow_, headerCol_ + 1, 1, span);
    headerCol_ += 1 + span;
}

TDBEditW* TStockSlipForm::headerEdit(const char* name, const char* field) {
    auto* e = new TDBEditW(headerPanel_);
    e->setObjectName(QString::fromUtf8(name));
    e->SetDataSource(&rules_->DataSource1);
    e->SetDataField(QString::fromUtf8(field));
    // Each header widget is registered, so UpdateState can set it read-only.
    headerEdits_.push_back(e);
    return e;
}

DBLookupComboBox* TStockSlipForm::storeLookup(const char* name, const char* field) {
    auto* box = new DBLookupComboBox(headerPanel_);
    box->setObjectName(QString::fromUtf8(name));
    box->SetDataSource(&rules_->DataSource1);
    box->SetDataField(QString::fromUtf8(field));
    box->SetListSource(&storesSource_);
    box->SetKeyField(QStringLiteral("STOREID"));
    box->SetListField(QStringLiteral("STORENAME"));
    // The box shows STORENAME and stores STOREID into the header field.
    headerEdits_.push_back(box);
    return box;
}

DBMemo* TStockSlipForm::headerMemo() {
    auto* note = NewNamed<DBMemo>("DBMemo1", headerPanel_);
    note->SetDataSource(&rules_->DataSource1);
    note->SetDataField(QStringLiteral("NOTE"));
    note->setMaximumHeight(60);
    headerEdits_.push_back(note);
    return note;
}

void TStockSlipForm::addButtons(const std::vector<QPushButton*>& own) {
    auto* row = new QHBoxLayout;
    QueryButton = newButton("QueryButton", QStringLiteral("執行查詢"));
    row->addWidget(QueryButton);
    onClick(QueryButton, [this] { QueryClick(); });
    // FinishButton is created only when finishCaption is set. UpdateState runs after
    // bbtnFinishClick returns; if the click throws, the exception goes to Application::Guard and
    // no refresh follows here.
    if (!names_.finishCaption.isEmpty()) {
        FinishButton = newButton("FinishButton", names_.finishCaption);
        row->addWidget(FinishButton);
        onClick(FinishButton, [this] {
            rules_->bbtnFinishClick();
            UpdateState();
        });
    }
    for (QPushButton* b : own) row->addWidget(b);
    LineCountLabel = NewNamed<QLabel>("LineCountLabel", this);
    row->addWidget(LineCountLabel);
    row->addStretch(1);
    layout_->addLayout(row);
}

void TStockSlipForm::addLines(bool withInsert) {
    auto* row = new QHBoxLayout;
    auto* lineBar = new QVBoxLayout;
    if (withInsert) {
        NewLineButton = newButton("NewLineButton", QStringLiteral("新增明細"));
        lineBar->addWidget(NewLineButton);
        // The header is put into edit first. The new line is then appended after the last one.
        onClick(NewLineButton, [this] {
            if (!openForLines()) return;
            Table2().Last();
            Table2().Append();
        });
    }
    LineDelete = OneButtonNavigator(this, "LineDelete", &rules_->DataSource2, nbDelete);
    LinePost = OneButtonNavigator(this, "LinePost", &rules_->DataSource2, nbPost);
    LineCancel = OneButtonNavigator(this, "LineCancel", &rules_->DataSource2, nbCancel);
    for (DBNavigator* n : {LineDelete, LinePost, LineCancel}) lineBar->addWidget(n);
    // Opening the header first lets the line delete pass LineBeforeDelete when the slip can be
    // edited. If it cannot, that check aborts the delete.
    LineDelete->BeforeAction = [this](TNavigateBtn) { openForLines(); };
    lineBar->addStretch(1);
    row->addLayout(lineBar);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetDataSource(&rules_->DataSource2);
    row->addWidget(DBGrid1, 1);
    layout_->addLayout(row, 1);
    // After each line post, delete or cancel, the buttons and the line count are refreshed.
    auto refresh = [this](TDataSet*) { UpdateState(); };
    Table2().AfterPost = refresh;
    Table2().AfterDelete = refresh;
    Table2().AfterCancel = refresh;
}

void TStockSlipForm::onClick(QAbstractButton* button, std::function<void()> handler) {
    // Each click handler runs inside Application::Guard.
    connect(button, &QAbstractButton::clicked, this,
            [handler = std::move(handler)] { Application::Guard(handler); });
}

// Already editing gives true at once. An empty header, a finished slip or a missing lines right
// gives false. Otherwise the header enters edit, and the result reports whether it stayed there.
bool TStockSlipForm::openForLines() {
    if (rules_->HeaderEditing()) return true;
    if (Table1().IsEmpty() || rules_->Finished() || !rules_->rights.lines) return false;
    Table1().Edit();
    return rules_->HeaderEditing();
}

void TStockSlipForm::UpdateState() {
    const bool editing = rules_->HeaderEditing();
    const bool finished = rules_->Finished();
    for (QWidget* w : headerEdits_) {
        // Header widgets are read-only only when the slip is finished and not being edited.
        const bool ro = !editing && finished;
        if (auto* e = qobject_cast<DBEdit*>(w))
            e->SetReadOnly(ro || (w == NoEdit && !(editing && rules_->DocNoKind == "4" &&
                                                   rules_->LineCount() == 0)));
        else if (auto* m = qobject_cast<DBMemo*>(w))
            m->SetReadOnly(ro);
        else if (auto* l = qobject_cast<DBLookupComboBox*>(w))
            l->SetReadOnly(ro);
    }
    QList<TNavigateBtn> visible = {nbFirst,  nbPrior, nbNext, nbLast,   nbInsert,
                                   nbDelete, nbEdit,  nbPost, nbCancel, nbRefresh};
    // A finished slip hides the navigator's delete button.
    if (finished) visible.removeAll(nbDelete);
    DBNavigator1->SetVisibleButtons(visible);
    if (FinishButton)
        FinishButton->setText(finished ? names_.restoreCaption : names_.finishCaption);
    // The line buttons work only on an unfinished, existing slip with the lines right. The grid is
    // also read-only unless the header is being edited.
    const bool linesOpen = !finished && rules_->rights.lines && !Table1().IsEmpty();
    if (NewLineButton) NewLineButton->setEnabled(linesOpen && !rules_->LineEditing());
    for (DBNavigator* n : {LineDelete, LinePost, LineCancel})
        if (n) n->setEnabled(linesOpen);
    if (DBGrid1) DBGrid1->SetReadOnly(!linesOpen || !editing);
    if (LineCountLabel)
        LineCountLabel->setText(QStringLiteral("明細筆數：%1").arg(rules_->LineCount()));
}

void TStockSlipForm::QueryClick() {
    // A pending header edit is posted before the query, so Locate can move to the chosen slip
    // afterwards.
    if (rules_->HeaderEditing()) Table1().Post();
    QString key = rules_->DocNo();
    if (RunQuickQuery({names_.queryNoCaption, names_.queryDateCaption, names_.queryNameCaption,
                       names_.keyField, names_.dateField, names_.queryNameField, names_.querySql},
                      key))
        Table1().Locate(names_.keyField, key);
}

bool TStockSlipForm::pickGoods(const QString& text, int storeId) {
    // If no goods number begins with the text, the picker is not opened and the result is false. A
    // cancelled picker still returns true.
    if (rules_->FirstGoodsLike(text) < 0) return false;
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    if (PickGoods(query, [&](TCHGOODSFORM& picker) {
            picker.StoreFilter = storeId;
            picker.Edit1->setText(text);
        }))
        rules_->TakeGoods(query.FieldByName(QStringLiteral("GOODSID"))->AsInteger());
    return true;
}

void TStockSlipForm::goodsNumberTyped(int storeId) {
    // An exact number is taken at once. Otherwise the picker opens. When nothing matches, the line
    // keeps the typed number, and CheckLineGoods refuses it at the post.
    if (!rules_->LineEditing()) return;
    const QString typed = Table2().FieldValue(QStringLiteral("GOODSNO")).toString();
    const int exact = rules_->FindGoodsNo(typed);
    if (exact >= 0) {
        rules_->TakeGoods(exact);
        return;
    }
    pickGoods(typed, storeId);
}

void TStockSlipForm::addGoodsLookups(bool name) {
    if (name) Table2().AddCalcField(QStringLiteral("GOODSNAMEL"), ftString, 30);
    Table2().AddCalcField(QStringLiteral("UNIT3L"), ftString, 8);
    // Each calculation runs one goods query for the line's GOODSID. Unknown goods leave both
    // calculated fields unset.
    Table2().OnCalcFields = [this, name](TDataSet*) {
        const auto g = OpenBound(*ProgramContext().database,
                                 QStringLiteral("SELECT GOODSNAME, UNIT3 FROM GOODS WHERE GOODSID "
                                                "= :G"),
                                 {{"G", Table2().FieldValue(QStringLiteral("GOODSID"))}});
        if (g->IsEmpty()) return;
        if (name)
            Table2().SetFieldValue(QStringLiteral("GOODSNAMEL"),
                                   g->FieldByName("GOODSNAME")->AsVariant());
        Table2().SetFieldValue(QStringLiteral("UNIT3L"), g->FieldByName("UNIT3")->AsVariant());
    };
}

void TStockSlipForm::addStoreColumn(const QString& caption, int width) {
    TTable* stores = &stores_;
    TField* store =
        Table2().AddLookupField(QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"),
                                stores, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    // A chosen store name is mapped back to its id. STOREID is written only when the name is found
    // and the id differs.
    store->OnChange = [this, stores](TField* f) {
        const QVariant id =
            stores->Lookup(QStringLiteral("STORENAME"), f->AsString(), QStringLiteral("STOREID"));
        if (id.isValid() && id != Table2().FieldValue(QStringLiteral("STOREID")))
            Table2().SetFieldValue(QStringLiteral("STOREID"), id);
    };
    QStringList storeNames;
    // The pick list is built once from the stores as they stand now. The walk leaves stores_ at
    // its end. DBGrid1 must already exist, so addLines has to run first.
    for (stores->First(); !stores->Eof(); stores->Next())
        storeNames << stores->FieldValue(QStringLiteral("STORENAME")).toString();
    DBGrid1->AddColumn(QStringLiteral("STORENM"), caption, width).PickList = storeNames;
}

void TStockSlipForm::pickGoodsFrom(std::function<int()> storeOf) {
    // storeOf is called when the event fires, so the picker filters by the store the line has at
    // that moment.
    DBGrid1->OnEditButtonClick = [this, storeOf] {
        if (!openForLines()) return;
        if (!rules_->LineEditing()) Table2().Edit();
        pickGoods(Table2().FieldValue(QStringLiteral("GOODSNO")).toString(), storeOf());
    };
    // Leaving the GOODSNO column resolves the typed number.
    DBGrid1->OnColExit = [this, storeOf] {
        TField* f = DBGrid1->SelectedField();
        if (f && f->FieldName() == QStringLiteral("GOODSNO")) goodsNumberTyped(storeOf());
    };
}
