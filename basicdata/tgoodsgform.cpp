// The special-sale and gift package form.
#include "basicdata/tgoodsgform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "basicdata/chgoodsform.h"
#include "basicdata/closeguard.h"
#include "basicdata/listsplitter.h"
#include "basicdata/picturefile.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbchoice.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/rocdatefield.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {
// True while the dataset holds an unposted insert or edit. Callers use it to post, cancel or start
// an edit only when that step applies, so Edit is never called on a row already in edit.
bool editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }
}  // namespace

// type_ chooses the form. 'G' builds the gift form, with the gifts tab and the stop-sale button;
// any other value builds the special-sale form. The same value filters Table1 by GOODSTYPE.
TGOODSGFORM::TGOODSGFORM(QChar type, QWidget* parent) : TMDIChild(parent), type_(type) {
    const bool gift = type_ == QChar('G');
    SetName(gift ? QStringLiteral("GOODSGFORM") : QStringLiteral("GOODSSFORM"));
    SetCaption(gift ? QStringLiteral("贈品管理") : QStringLiteral("特價管理"));
    SetHelpContext(gift ? 8 : 9);
    const QString company =
        ProgramContext().database ? ProgramContext().database->DatabaseName() : QString();
    Table1.SetName(QStringLiteral("Table1"));
    BindTable(Table1, company, QStringLiteral("GOODS"), QStringLiteral("GOODSNO"));
    // The type is put into the filter as text. For example, type 'S' gives GOODSTYPE='S', so the
    // list shows only that type's packages.
    Table1.SetFilter(QStringLiteral("GOODSTYPE='%1'").arg(type_));
    Table1.SetFiltered(true);
    // Both detail tables follow DataSource1: their GIFTID index is matched against the current
    // package's GOODSID. Scrolling the package list therefore reloads the contents and gifts
    // shown.
    for (TTable* t : {&Giftbuy, &Gifts}) {
        t->SetDatabaseName(company);
        t->SetIndexFieldNames(QStringLiteral("GIFTID"));
        t->SetMasterSource(&DataSource1);
        t->SetMasterFields(QStringLiteral("GOODSID"));
    }
    Giftbuy.SetTableName(QStringLiteral("GIFTBUY"));
    Gifts.SetTableName(QStringLiteral("GIFTS"));
    BindTable(GiftCost, company, QStringLiteral("GIFTCOST"));
    GoodsQuery.SetDatabaseName(company);
    BindTable(PicTable, company, QStringLiteral("PIC1"), QStringLiteral("PICID"));
    // With AutoEdit off on both sources, typing into a bound control does not start an edit.
    // Editing begins only through the navigator or the calculate buttons, and the state change
    // then unlocks the edits through updateReadOnly.
    PicSource.SetAutoEdit(false);
    DataSource1.SetAutoEdit(false);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    Navigator = NewNamed<DBNavigator>("DBNavigator1", this);
    Navigator->SetDataSource(&DataSource1);
    Navigator->SetVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbPost, nbCancel, nbRefresh});
    bar->addWidget(Navigator);
    // Each button runs its handler through Application::Guard instead of calling it straight from
    // the Qt slot.
    auto button = [this](const QString& caption, const QString& name, std::function<void()> fn,
                         QWidget* parent) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [fn] { Application::Guard(fn); });
        return b;
    };
    bar->addWidget(button(
        QStringLiteral("刪除"), "DeleteBtn", [this] { DeleteClick(); }, this));
    bar->addWidget(button(
        QStringLiteral("結束"), "ExitBtn", [this] { Close(); }, this));
    bar->addWidget(button(
        QStringLiteral("產品查詢"), "GoodsQueryBtn", [this] { GoodsQueryClick(); }, this));
    bar->addStretch();
    layout->addLayout(bar);

    auto* splitter = new QSplitter(this);
    // The two-fifths split is applied when the form is shown, once the splitter has its real
    // width.
    OnShow = [splitter] { GiveListTwoFifths(splitter); };
    PageControl1 = new QTabWidget(splitter);
    auto* page1 = new QWidget;
    // The edits on the left, the picture with its buttons in a column beside them.
    auto* page1Layout = new QHBoxLayout(page1);
    auto* form = new QFormLayout;
    page1Layout->addLayout(form, 3);
    auto* pictureColumn = new QVBoxLayout;
    page1Layout->addLayout(pictureColumn, 2);
    // Each pair is a GOODS field name and its caption. The order here is the order of the rows on
    // the first tab.
    const std::pair<const char*, const char*> fields[] = {
        {"GOODSNO", "產品編號"},   {"GOODSNAME", "產品名稱"},     {"BARCODE", "條碼"},
        {"UNIT3", "銷售單位"},     {"PRICE3", "零售價"},          {"PRICE3A", "會員價"},
        {"GOODSCOST", "單位成本"}, {"STARTDATE", "特賣開始日期"}, {"OVERDATE", "特賣截止日期"},
        {"NOTE", "備註"},          {"OTHER1", "預留欄位"}};
    for (const auto& [field, caption] : fields) {
        auto* e = new DBEdit(page1);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        e->SetDataSource(&DataSource1);
        e->SetDataField(QString::fromLatin1(field));
        e->SetCaption(QString::fromUtf8(caption));
        edits_ << e;
        const QString f = QString::fromLatin1(field);
        // The member-price and unit-cost rows get a "計算" button beside the edit. The captured
        // field name chooses whether the button runs PriceCalcClick or CostCalcClick.
        if (f == "PRICE3A" || f == "GOODSCOST") {
            auto* row = new QHBoxLayout;
            row->addWidget(e, 1);
            row->addWidget(button(
                QStringLiteral("計算"), f == "PRICE3A" ? "PriceCalc" : "CostCalc",
                [this, f] {
                    if (f == "PRICE3A")
                        PriceCalcClick();
                    else
                        CostCalcClick();
                },
                page1));
            form->addRow(QString::fromUtf8(caption), row);
        } else {
            form->addRow(QString::fromUtf8(caption), e);
        }
        // The cost combo is placed right after the barcode row. It writes GIFTCOST's WAYNO into
        // the package's GIFTCOST field and displays WAYNAME.
        if (f == "BARCODE") {
            auto* cost = NewNamed<DBLookupComboBox>("GiftCostCombo", page1);
            cost->SetDataSource(&DataSource1);
            cost->SetDataField(QStringLiteral("GIFTCOST"));
            cost->SetListSource(&GiftCostSource);
            cost->SetKeyField(QStringLiteral("WAYNO"));
            cost->SetListField(QStringLiteral("WAYNAME"));
            form->addRow(QStringLiteral("成本"), cost);
        }
    }
    // The pause mark is stored in STOPMARK as the strings "False" and "True".
    auto* stop = new DBChoice(DBChoice::CheckBox, QStringLiteral("暫停"),
                              {{"False", "False"}, {"True", "True"}}, page1);
    stop->setObjectName(QStringLiteral("STOPMARK"));
    stop->SetDataSource(&DataSource1);
    stop->SetDataField(QStringLiteral("STOPMARK"));
    form->addRow(stop);
    // The picture comes from PicTable's PIC field, not from GOODS. showPicture keeps PicTable's
    // range on the current package's GOODSID.
    auto* picture = NewNamed<DBImage>("DBImage1", page1);
    picture->SetDataSource(&PicSource);
    picture->SetDataField(QStringLiteral("PIC"));
    picture->setMinimumSize(160, 120);
    picture->setFrameShape(QFrame::Box);
    pictureColumn->addWidget(picture, 1);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(button(
        QStringLiteral("修改圖片"), "LoadPicture", [this] { LoadPictureClick(); }, page1));
    pictureRow->addWidget(button(
        QStringLiteral("清除圖片"), "ClearPicture", [this] { ClearPictureClick(); }, page1));
    // Only the gift form gets the stop-sale button; on the special-sale form StopButton stays
    // null.
    if (gift) {
        StopButton = button(
            QStringLiteral("停止特賣"), "StopSale", [this] { StopSaleClick(); }, page1);
        pictureRow->addWidget(StopButton);
    }
    pictureRow->addStretch();
    pictureColumn->addLayout(pictureRow);
    pictureColumn->addStretch(1);
    PageControl1->addTab(page1, QStringLiteral("特賣產品"));
    auto* page2 = new QWidget;
    // The conditions tab edits Giftbuy and shows STOCKCOST as its cost column. The gift form's
    // extra tab edits Gifts and shows GOODSCOST instead.
    ContentGrid = contentGrid(page2, Giftbuy, ContentSource, false);
    PageControl1->addTab(page2, QStringLiteral("特賣條件"));
    if (gift) {
        auto* page3 = new QWidget;
        GiftGrid = contentGrid(page3, Gifts, GiftSource, true);
        PageControl1->addTab(page3, QStringLiteral("贈品"));
    }
    ListGrid = NewNamed<TDBGRIDW>("ListGrid", splitter);
    ListGrid->SetReadOnly(true);
    ListGrid->SetColumns({{"GOODSNO", QStringLiteral("產品編號"), 90},
                          {"GOODSNAME", QStringLiteral("產品名稱"), 140},
                          {"UNIT3", QStringLiteral("銷售單位"), 60},
                          {"STARTDATE", QStringLiteral("特賣開始日期"), 90},
                          {"OVERDATE", QStringLiteral("特賣截止日期"), 90},
                          {"PRICE3", QStringLiteral("零售價"), 70},
                          {"PRICE3A", QStringLiteral("會員價"), 70},
                          {"GOODSCOST", QStringLiteral("單位成本"), 70},
                          {"NOTE", QStringLiteral("備註"), 120}});
    ListGrid->SetDataSource(&DataSource1);
    // No heading is cut: a column is at least as wide as its heading needs in the header's font
    // ("銷售單位" and "特賣開始日期" outgrow their design widths in most fonts).
    std::vector<DBGridColumn> fitted = ListGrid->Columns();
    // The columns are set once first so that the header can report its size hints. For example, a
    // design width of 60 with a hint of 72 becomes 72, while a hint below the design width leaves
    // the width as it is.
    for (size_t i = 0; i < fitted.size(); ++i)
        fitted[i].Width = std::max(
            fitted[i].Width, ListGrid->horizontalHeader()->sectionSizeHint(static_cast<int>(i)));
    ListGrid->SetColumns(fitted);
    splitter->addWidget(PageControl1);
    splitter->addWidget(ListGrid);
    layout->addWidget(splitter, 1);

    // A state change on the package row relocks or unlocks the edits. A scroll or data change
    // moves the picture range to the new current package.
    DataSource1.Subscribe([this](TDataEvent e, TField*, int) {
        if (e == deUpdateState) updateReadOnly();
        if (e == deDataSetScroll || e == deDataSetChange) showPicture();
    });
    OnCreate = [this] { FormCreate(); };
    // Closing is refused while the package row or either detail table holds an unposted change.
    RefuseCloseWhileEditing(*this, [this] { return AnyEditing({&Table1, &Giftbuy, &Gifts}); });
}

TGOODSGFORM::~TGOODSGFORM() {
    // The master links are cleared first because DataSource1 is declared after both tables. It is
    // therefore destroyed before them, and they would otherwise still point at it.
    for (TTable* t : {&Giftbuy, &Gifts}) t->SetMasterSource(nullptr);
}

// Finds an edit by its object name, "DBEdit" plus the field. For example, "STARTDATE" finds
// DBEditSTARTDATE. A field without an edit, such as STOPMARK, gives null.
DBEdit* TGOODSGFORM::Edit(const QString& field) const {
    for (DBEdit* e : edits_)
        if (e->objectName() == QStringLiteral("DBEdit") + field) return e;
    return nullptr;
}

// Builds one detail tab and installs the table's event handlers. The gift flag chooses the cost
// column, the object names and whether the number is checked on leaving its column.
TDBGRIDW* TGOODSGFORM::contentGrid(QWidget* page, TTable& table, TDataSource& source, bool gift) {
    auto* v = new QVBoxLayout(page);
    auto* nav = new DBNavigator(page);
    nav->setObjectName(gift ? QStringLiteral("GiftNavigator") : QStringLiteral("ContentNavigator"));
    nav->SetDataSource(&source);
    v->addWidget(nav);
    auto* grid = new TDBGRIDW(page);
    grid->setObjectName(gift ? QStringLiteral("GiftGrid") : QStringLiteral("ContentGrid"));
    v->addWidget(grid, 1);
    std::vector<DBGridColumn> cols = {
        {"GOODSNO", QStringLiteral("產品編號"), 110},
        {"GOODSNAME", QStringLiteral("產品名稱"), 160},
        {"QTY", QStringLiteral("每組數量"), 70},
        {gift ? "GOODSCOST" : "STOCKCOST", QStringLiteral("成本"), 70},
        {"NOTE", QStringLiteral("備註"), 140}};
    // Only the number column gets the ellipsis button that opens the goods picker. The name column
    // is read-only because FormCreate makes GOODSNAME a lookup from GOODS.
    cols[0].ButtonStyle = cbsEllipsis;
    cols[1].ReadOnly = true;
    grid->SetColumns(cols);
    grid->SetDataSource(&source);
    // Before a detail row is inserted or edited, any pending change to the package row is posted,
    // since detail rows are tied to the package's GOODSID. The same handler is reused for
    // BeforeEdit.
    table.BeforeInsert = [this](TDataSet*) {
        if (editing(Table1)) Table1.Post();
    };
    table.BeforeEdit = table.BeforeInsert;
    table.OnNewRecord = [this, gift](TDataSet* ds) { rules_->ContentNewRecord(ds, gift); };
    // For content rows, the number is rewritten from GOODS_N by the row's GOODSID after the rules'
    // checks. When the lookup finds no goods (an invalid QVariant), the typed number is kept. Gift
    // rows skip this, and so does every row while NonShareData is null.
    table.BeforePost = [this, gift](TDataSet* ds) {
        rules_->ContentBeforePost(ds);
        // An ordinary goods keeps its own number on the row.
        if (gift || !NonShareData) return;
        const QVariant no = NonShareData->GOODS_N.Lookup(QStringLiteral("GOODSID"),
                                                         ds->FieldByName("GOODSID")->AsVariant(),
                                                         QStringLiteral("GOODSNO"));
        if (no.isValid()) ds->FieldByName("GOODSNO")->SetAsString(no.toString());
    };
    // The table is captured by reference. It is a member, so it lives as long as the grid's
    // handlers.
    grid->OnKeyDown = [this, &table, grid, gift](int& key, Qt::KeyboardModifiers) {
        contentKey(table, grid, key, gift);
    };
    grid->OnEditButtonClick = [this, &table, grid, gift] { contentEditButton(table, grid, gift); };
    // Only the contents grid resolves the number when the cursor leaves the number column. The
    // gifts grid fills rows through its keys and the ellipsis button.
    if (!gift) grid->OnColExit = [this, &table, grid] { contentColExit(table, grid); };
    return grid;
}

// Only Enter and the arrow keys act, and only on the GOODSNO column of a modified row. These fill
// the row from the goods whose number starts with the typed text. key is left unchanged, so the
// grid still moves.
void TGOODSGFORM::contentKey(TTable& table, TDBGRIDW* grid, int& key, bool gift) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Up && key != Qt::Key_Down &&
        key != Qt::Key_Left && key != Qt::Key_Right)
        return;
    TField* field = grid->SelectedField();
    if (!field || field->FieldName().compare("GOODSNO", Qt::CaseInsensitive) != 0) return;
    // Moving through an untouched row does not refill it.
    if (!table.Modified()) return;
    rules_->FillContentByPrefix(&table, table.FieldByName("GOODSNO")->AsString(), gift);
}

// rules_ is created here, and the tables open only afterwards. The handlers installed by
// contentGrid and below, all of which call rules_, therefore cannot fire before it exists.
void TGOODSGFORM::FormCreate() {
    TDatabase& db = *ProgramContext().database;
    rules_ = std::make_unique<PackageRules>(type_, db);
    // When the rules refuse a sale period, focus returns to the start-date edit.
    rules_->OnPeriodRefused = [this] {
        if (DBEdit* e = Edit(QStringLiteral("STARTDATE"))) e->setFocus();
    };
    Table1.OnNewRecord = [this](TDataSet* ds) {
        rules_->Table1NewRecord(ds);
        PageControl1->setCurrentIndex(0);
        if (DBEdit* e = Edit(QStringLiteral("GOODSNO"))) e->setFocus();
    };
    // The rules check the number as it stands in the edit's text. The field's value is used only
    // when no edit is found.
    Table1.BeforePost = [this](TDataSet* ds) {
        DBEdit* number = Edit(QStringLiteral("GOODSNO"));
        rules_->Table1BeforePost(ds,
                                 number ? number->text() : ds->FieldByName("GOODSNO")->AsString());
    };
    // The name lookup is added to both detail tables before they open below. Without NonShareData,
    // the name column gets no lookup.
    if (NonShareData)
        for (TTable* t : {&Giftbuy, &Gifts})
            t->AddLookupField(QStringLiteral("GOODSNAME"), ftString, 30, QStringLiteral("GOODSID"),
                              &NonShareData->GOODS, QStringLiteral("GOODSID"),
                              QStringLiteral("GOODSNAME"));
    // Table1 opens first so the detail tables have a current master row when they open.
    for (TTable* t : {&Table1, &Giftbuy, &Gifts, &GiftCost, &PicTable}) t->Open();
    // This runs after Open because it works on Table1's field objects.
    for (const char* date : {"STARTDATE", "OVERDATE"})
        UseRocDateEntry(Table1.FieldByName(QString::fromLatin1(date)));
    // The first package's picture and the locked edits are set here directly, without waiting for
    // a scroll or state event.
    showPicture();
    PageControl1->setCurrentIndex(0);
    updateReadOnly();
    LogFormUse(Caption());
}

// The edits are writable only during an insert or edit. GOODSNO is writable only during an insert,
// so in dsEdit every edit except the number unlocks.
void TGOODSGFORM::updateReadOnly() {
    const bool changing = editing(Table1);
    for (DBEdit* e : edits_)
        e->SetReadOnly(!changing ||
                       (e->objectName() == "DBEditGOODSNO" && Table1.State() != dsInsert));
}

// An empty list does nothing. Otherwise the rules compute the cost from GOODSID, a browsing row is
// put into edit, and the cost is written; the user still has to post.
void TGOODSGFORM::CostCalcClick() {
    if (Table1.IsEmpty()) return;
    const double cost = rules_->SetCost(Table1.FieldByName("GOODSID")->AsInteger());
    if (!editing(Table1)) Table1.Edit();
    Table1.FieldByName("GOODSCOST")->SetValue(cost);
}

void TGOODSGFORM::PriceCalcClick() {
    // Unlike the cost, the member price also works on a row being inserted into an empty table,
    // because it needs only PRICE3 on the current row and no saved GOODSID.
    if (Table1.IsEmpty() && Table1.State() != dsInsert) return;
    if (!editing(Table1)) Table1.Edit();
    Table1.FieldByName("PRICE3A")->SetValue(
        rules_->MemberPrice(Table1.FieldByName("PRICE3")->AsFloat()));
}

// After the rules stop the sale, Refresh rereads Table1 so the list shows the changed package.
void TGOODSGFORM::StopSaleClick() {
    if (Table1.IsEmpty()) return;
    rules_->StopSpecialSale(Table1.FieldByName("GOODSID")->AsInteger(),
                            Table1.FieldByName("GOODSNO")->AsString());
    Table1.Refresh();
}

// Before FormCreate opens PicTable, this does nothing. An empty list ranges PicTable on id 0.
void TGOODSGFORM::showPicture() {
    if (!PicTable.Active()) return;
    const int id = Table1.IsEmpty() ? 0 : Table1.FieldByName("GOODSID")->AsInteger();
    PicTable.SetRange({id}, {id});
}

// A pending package edit is posted first. The file then goes into PIC1 under the package's
// GOODSID.
void TGOODSGFORM::LoadPictureClick(const QString& fileName) {
    if (Table1.IsEmpty()) return;
    if (editing(Table1)) Table1.Post();
    LoadPictureFile(this, PicTable, Table1.FieldByName("GOODSID")->AsInteger(), fileName);
}

void TGOODSGFORM::ClearPictureClick() {
    if (Table1.IsEmpty()) return;
    // Cancelling leaves the picture untouched. Otherwise the PIC1 rows for this GOODSID are
    // deleted through a bound statement, and PicTable is refreshed so the image clears.
    if (MessageBox(QStringLiteral("確定要清除?"), kProductName, MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return;
    WaitCursor wait;
    ExecBound(*ProgramContext().database, QStringLiteral("DELETE FROM PIC1 WHERE PICID=:ID"),
              {{QStringLiteral("ID"), Table1.FieldByName("GOODSID")->AsInteger()}});
    PicTable.Refresh();
}

// A pending edit is cancelled, not posted, before deleting. A nonzero id used elsewhere
// (GoodsInUse) stops the delete, and id 0 skips that check. The question defaults to "No".
void TGOODSGFORM::DeleteClick() {
    if (Table1.IsEmpty()) return;
    if (editing(Table1)) Table1.Cancel();
    const int id = Table1.FieldByName("GOODSID")->AsInteger();
    if (id != 0 && GoodsInUse(id)) return;
    if (MessageBox(QStringLiteral("確定要刪除？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    WaitCursor wait;
    rules_->DeletePackage(id);
    Table1.Refresh();
}

// GoodsQuery is rebuilt on every call to list goods whose number starts with prefix: "A1" becomes
// LIKE 'A1%', and an empty prefix lists every goods. The answer is read from GoodsQuery's current
// row after the modal closes, because the picker's grid moves that row. The result is 0 when
// nothing was chosen or no row was listed.
int TGOODSGFORM::pickGoods(const QString& prefix, const QString& type1, const QString& type2) {
    GoodsQuery.Close();
    GoodsQuery.SQL().Clear();
    GoodsQuery.SQL().Add(QStringLiteral("SELECT * FROM GOODS WHERE GOODSNO LIKE :GOODSNO"));
    GoodsQuery.ParamByName("GOODSNO")->SetAsString(prefix + QStringLiteral("%"));
    GoodsQuery.Open();
    // The picker is deleted when this function returns.
    std::unique_ptr<TCHGOODSFORM> picker(CreateForm<TCHGOODSFORM>());
    picker->DataSource1.SetDataSet(&GoodsQuery);
    picker->Edit1->setText(prefix);
    for (const auto& [edit, type] :
         {std::pair{picker->EditW3, type1}, std::pair{picker->EditW5, type2}}) {
        // An empty type leaves its filter box as the picker set it and editable. A given type is
        // filled in and locked.
        if (type.isEmpty()) continue;
        edit->setText(type);
        edit->setReadOnly(true);
    }
    picker->ShowModal();
    if (!picker->Chosen || GoodsQuery.IsEmpty()) return 0;
    return GoodsQuery.FieldByName("GOODSID")->AsInteger();
}

// The picker opens only on the GOODSNO column, and only if some goods number starts with the row's
// current number. Its type filters are locked to "N" and "B".
void TGOODSGFORM::contentEditButton(TTable& table, TDBGRIDW* grid, bool gift) {
    TField* field = grid->SelectedField();
    if (!field || field->FieldName().compare("GOODSNO", Qt::CaseInsensitive) != 0) return;
    const QString prefix = table.Active() ? table.FieldByName("GOODSNO")->AsString() : QString();
    if (!rules_->AnyGoodsWithPrefix(prefix)) return;
    const int id = pickGoods(prefix, QStringLiteral("N"), QStringLiteral("B"));
    if (id != 0) rules_->FillContentFromGoods(&table, id, true, gift);
}

// This acts only when the cursor leaves a changed GOODSNO cell of a row in edit.
void TGOODSGFORM::contentColExit(TTable& table, TDBGRIDW* grid) {
    TField* field = grid->SelectedField();
    if (!field || field->FieldName().compare("GOODSNO", Qt::CaseInsensitive) != 0) return;
    if (!editing(table) || !table.Modified()) return;
    const QString number = table.FieldByName("GOODSNO")->AsString();
    // As on a document's line: the goods the number names fills the row at once, so the name
    // beside the number is that goods'; a number naming none opens the picker on it.
    int id = rules_->ContentGoodsId(number);
    // For example, if "A1" names no goods but "A100" exists, the picker opens listing numbers that
    // start with "A1".
    if (id == 0 && rules_->AnyGoodsWithPrefix(number)) id = pickGoods(number, QString(), QString());
    if (id != 0) {
        rules_->FillContentFromGoods(&table, id, false, false);
        return;
    }
    // Nothing chosen: no other goods' name stays beside the number typed.
    if (TField* goodsId = table.FieldByName("GOODSID"); !goodsId->IsNull()) goodsId->Clear();
}

// The form's own type is passed as the first locked filter, so the picker lists goods of this
// form's type. The list then moves to the chosen package.
void TGOODSGFORM::GoodsQueryClick() {
    const int id = pickGoods(QString(), QString(type_), QString());
    if (id != 0) Table1.Locate(QStringLiteral("GOODSID"), id);
}
