// The partner form: the list on the right, five (vendor: four) pages of data boxes on the left;
// edit and add switch the boxes from the list to the table, query mode lays a condition box over
// every data box and rebuilds the list from them.
#include "basicdata/cusfacform.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "basicdata/chgoodsform.h"
#include "basicdata/closeguard.h"
#include "basicdata/cusamtform.h"
#include "basicdata/cusfacexport.h"
#include "basicdata/cusfacprinting.h"
#include "basicdata/listsplitter.h"
#include "basicdata/picturefile.h"
#include "basicdata/tzdaddress.h"
#include "basicdata/tzfaddress.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbchoice.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/rocdatefield.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {

// Fields shown but never typed into: balances and dates kept by the documents and vouchers.
const QStringList kShownOnly = {"PAYMONEY", "GETMONEY", "PAYDATE", "GETDATE",
                                "SELLDATE", "BUYDATE",  "AMOUNT",  "NOWMONEY"};
// These boxes take a date mask in query mode. Clearing the conditions leaves them as they are, and
// a run skips them while they hold no digits.
const QStringList kDateFields = {"BIRTHDAY", "PAYDATE", "GETDATE", "SELLDATE", "BUYDATE"};

// True while the data set has an unposted edit or a new row.
bool editing(TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

}  // namespace

// AutoEdit is off on all three sources, so typing never starts an edit by itself. Edits begin only
// through the Edit and Add actions or the goods bar.
TCUSFACFORM::TCUSFACFORM(const PartnerKind& kind, QWidget* parent)
    : TMDIChild(parent), kind_(kind) {
    SetName(kind_.formName);
    SetCaption(kind_.caption);
    SetHelpContext(4);
    DataSource1.SetAutoEdit(false);
    ListSource.SetAutoEdit(false);
    PicSource.SetAutoEdit(false);

    const QString company =
        ProgramContext().database ? ProgramContext().database->DatabaseName() : QString();
    // With no program database, the queries get an empty database name.
    for (TQuery* q : {&Query1, &CountQuery, &GoodsQuery}) q->SetDatabaseName(company);
    Query1.SetName(QStringLiteral("Query1"));
    Table1.SetName(QStringLiteral("Table1"));
    BindTable(Table1, company, QStringLiteral("CUSFAC"), QStringLiteral("CUSFACNO"));
    BindTable(PicTable, company, QStringLiteral("PIC2"), QStringLiteral("PICID"));
    CusGoods.SetName(QStringLiteral("CusGoods"));
    BindTable(CusGoods, company, QStringLiteral("CusGoods"));
    // The goods are kept in partner order, so partnerChanged can range them on the partner id
    // alone.
    CusGoods.SetIndexFieldNames(QStringLiteral("CusfacID;SubNo"));

    auto* layout = new QVBoxLayout(this);
    auto* bar1 = new QToolBar(this);
    auto* bar2 = new QToolBar(this);
    // Each action runs its handler inside Application::Guard and is stored by name in actions_.
    // setMode and Action() find the actions there.
    auto add = [this](QToolBar* bar, const QString& name, const QString& hint,
                      std::function<void()> fn) {
        QAction* a = bar->addAction(hint);
        a->setObjectName(name);
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [fn] { Application::Guard(fn); });
        actions_.insert(name, a);
    };
    add(bar1, "nbFirst", QStringLiteral("第一筆"), [this] { Query1.First(); });
    add(bar1, "nbPrior", QStringLiteral("上一筆"), [this] { Query1.Prior(); });
    add(bar1, "nbNext", QStringLiteral("下一筆"), [this] { Query1.Next(); });
    add(bar1, "nbLast", QStringLiteral("最後一筆"), [this] { Query1.Last(); });
    add(bar1, "AddBtn", QStringLiteral("新增"), [this] { AddClick(); });
    add(bar1, "DeleteBtn", QStringLiteral("刪除"), [this] { DeleteClick(); });
    add(bar1, "EditBtn", QStringLiteral("編輯狀態"), [this] { EditClick(); });
    add(bar1, "ExitBtn", QStringLiteral("結束"), [this] { Close(); });
    add(bar2, "nbPost", QStringLiteral("儲存修改"), [this] { SaveClick(); });
    add(bar2, "nbCancel", QStringLiteral("取消修改"), [this] { CancelClick(); });
    add(bar2, "QueryBtn", QStringLiteral("查詢條件"), [this] { QueryModeClick(); });
    add(bar2, "ClearBtn", QStringLiteral("清除條件"), [this] { ClearConditionsClick(); });
    add(bar2, "RunBtn", QStringLiteral("執行查詢"), [this] { RunQueryClick(); });
    add(bar2, "CopyBtn", QStringLiteral("複製"), [this] { CopyClick(); });
    add(bar2, "PasteBtn", QStringLiteral("貼上"), [this] { PasteClick(); });
    add(bar2, "PrintBtn", QStringLiteral("列印"), [this] { PrintClick(); });
    add(bar2, "ExportBtn", QStringLiteral("轉文字檔"), [this] { ExportClick(); });
    CountLabel = NewNamed<QLabel>("CountLabel", this);
    // Two rows, so that no button hides behind the tool bar's overflow on a narrow window.
    layout->addWidget(bar1);
    auto* bars = new QHBoxLayout;
    bars->addWidget(bar2);
    bars->addWidget(CountLabel);
    bars->addStretch();
    layout->addLayout(bars);

    auto* splitter = new QSplitter(this);
    splitter_ = splitter;
    PageControl1 = NewNamed<QTabWidget>("PageControl1", splitter);
    ListGrid = NewNamed<TDBGRIDW>("DBGRIDW1", splitter);
    ListGrid->SetColumns({{"CUSFACNO", kind_.numberCaption, 80},
                          {"CORP", kind_.nameCaption, 180},
                          {"PROFESS", QStringLiteral("行業別"), 90},
                          {"NAMEA", QStringLiteral("負責人"), 70},
                          {"SALEWHAT", QStringLiteral("營業項目"), 200}});
    ListGrid->SetReadOnly(true);
    ListGrid->SetDataSource(&ListSource);
    ListGrid->OnDblClick = [this] { PanelToggle(); };
    splitter->addWidget(PageControl1);
    splitter->addWidget(ListGrid);
    // The data pages take three parts of the width and the list two. Once shown, the list is given
    // two fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    buildPages();

    // A scroll, data change or activation on either source can change the current partner.
    // partnerChanged then decides whether the picture and goods ranges must follow.
    for (TDataSource* s : {&DataSource1, &ListSource})
        s->Subscribe([this](TDataEvent e, TField*, int) {
            if (e == deDataSetScroll || e == deDataSetChange || e == deActiveChange)
                partnerChanged();
        });
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    OnShow = [this] { GiveListTwoFifths(splitter_); };
    // Closing is refused while a partner is being edited or added, or while a goods line is
    // unposted.
    RefuseCloseWhileEditing(
        *this, [this] { return mode_ == Editing || mode_ == Adding || AnyEditing({&CusGoods}); });
}

// Detaches both sources before the members are destroyed.
TCUSFACFORM::~TCUSFACFORM() {
    for (TDataSource* s : {&DataSource1, &ListSource}) s->SetDataSet(nullptr);
}

QAction* TCUSFACFORM::Action(const QString& name) const { return actions_.value(name); }

// One cell stacks the read-only data box and, for a queryable field, a condition box; setMode
// decides which is visible. The "editable" property stored here is what setMode reads. The object
// name "DBEdit" + field is split back by setMode.
QWidget* TCUSFACFORM::box(const QString& field, const QString& caption, QWidget* parent,
                          bool editable, bool date) {
    auto* cell = new QWidget(parent);
    auto* stack = new QStackedLayout(cell);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* data = new DBEdit(cell);
    data->setObjectName(QStringLiteral("DBEdit") + field);
    data->SetDataSource(&DataSource1);
    data->SetDataField(field);
    data->SetReadOnly(true);
    data->setProperty("editable", editable);
    data->setToolTip(caption);
    data->SetCaption(caption);
    stack->addWidget(data);
    dataBoxes_.insert(field, data);
    // A condition box is made only for a field that CusfacListQuery lists as a condition, and only
    // the first time that field is placed.
    if (!conditionFields_.contains(field) &&
        std::any_of(CusfacListQuery::Conditions().begin(), CusfacListQuery::Conditions().end(),
                    [&](const CusfacListQuery::Condition& c) {
                        return QString::fromLatin1(c.field) == field;
                    })) {
        auto* condition = new QLineEdit(cell);
        condition->setObjectName(QStringLiteral("Cond") + field);
        // With the mask, an empty date box reads as "//". This is why RunQueryClick removes the
        // slashes before testing for empty.
        if (date) condition->setInputMask(QStringLiteral("999/99/99;_"));
        condition->setStyleSheet(QStringLiteral("background: #fff8d0"));
        condition->hide();
        stack->addWidget(condition);
        conditionBoxes_.insert(field, condition);
        conditionFields_ << field;
        if (date) condition->clear();
    }
    // The three address fields get a "..." button beside the cell, and the returned widget is the
    // wrapper that holds both, not the cell.
    if (field == "ADDRESS" || field == "TRADDRESS" || field == "BIADDRESS") {
        auto* withButton = new QWidget(parent);
        auto* row = new QHBoxLayout(withButton);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        cell->setParent(withButton);
        row->addWidget(cell, 1);
        auto* dots = new QToolButton(withButton);
        dots->setObjectName(QStringLiteral("AddrBtn") + field);
        dots->setText(QStringLiteral("..."));
        dots->setToolTip(QStringLiteral("地址輔助輸入"));
        connect(dots, &QToolButton::clicked, this,
                [this, field] { Application::Guard([&] { AddressClick(field); }); });
        row->addWidget(dots);
        return withButton;
    }
    return cell;
}

// Returns through the silent abort when the address data cannot be made ready. AddrTarget becomes
// 1, 2 or 3 for company, delivery and invoice address, and OldAddress holds the box's text before
// the helper opens.
void TCUSFACFORM::AddressClick(const QString& field) {
    if (!TzdAddress::Ensure()) Abort();
    AddrTarget = 0;
    // indexOf gives −1 for any other field, so AddrTarget stays 0 then.
    AddrTarget = QStringList{"ADDRESS", "TRADDRESS", "BIADDRESS"}.indexOf(field) + 1;
    OldAddress = DataBox(field)->text();
    // The customer form passes 2 and every other kind passes 1.
    TzfAddress::ShowFor(&kind_ == &PartnerKind::Customer() ? 2 : 1);
}

void TCUSFACFORM::PrintClick() {
    if (&kind_ == &PartnerKind::Customer())
        CusfacPrinting::CustomerPrint(Query1);
    else
        CusfacPrinting::VendorPrint();
}

// Puts extra to the right of a box, in the same grid position and span as the box had. Nothing
// changes when the box is not in this grid.
void TCUSFACFORM::besideBox(QGridLayout* grid, const QString& field, QWidget* extra) {
    // The widget of the grid that holds the box (the box's cell, or the cell with its "...").
    QWidget* cell = dataBoxes_.value(field);
    while (cell && grid->indexOf(cell) < 0) cell = cell->parentWidget();
    if (!cell) return;
    const int index = grid->indexOf(cell);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(cell);
    // The holder takes the grid's place. The cell keeps a stretch of 1 beside extra, which
    // stretches 2 unless it is a label.
    auto* holder = new QWidget(cell->parentWidget());
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    cell->setParent(holder);
    line->addWidget(cell, 1);
    extra->setParent(holder);
    line->addWidget(extra, qobject_cast<QLabel*>(extra) ? 0 : 2);  // a hint keeps its width
    grid->addWidget(holder, row, column, rowSpan, columnSpan);
}

void TCUSFACFORM::buildPages() {
    struct Item {
        const char* field;
        QString caption;
        bool wide = false;  // a row of its own (the 60-character addresses)
    };
    // Two items per row: a caption in column 0 or 2 and its box in column 1 or 3. For example,
    // items A, B and then a wide C give A at row 0 column 0, B at row 0 column 1, and C alone on
    // row 1 spanning columns 1 to 3. The next item starts row 2.
    auto page = [this](const QString& title, const std::vector<Item>& items) {
        auto* w = new QWidget;
        auto* grid = new QGridLayout(w);
        int row = 0;
        int col = 0;
        for (const Item& it : items) {
            const QString field = QString::fromLatin1(it.field);
            // A wide item that would fall in the second column first moves to a new row.
            if (it.wide && col != 0) {
                col = 0;
                ++row;
            }
            auto* label = new QLabel(it.caption, w);
            grid->addWidget(label, row, col * 2);
            grid->addWidget(
                box(field, it.caption, w, !kShownOnly.contains(field), kDateFields.contains(field)),
                row, col * 2 + 1, 1, it.wide ? 3 : 1);
            // A wide item, or the second of a pair, ends its row.
            if (it.wide || ++col == 2) {
                col = 0;
                ++row;
            }
        }
        // Below the rows that the pages add after their items (hints, check boxes, the memo).
        grid->setRowStretch(30, 1);
        // Both columns of boxes equally wide, whatever the length of their captions.
        grid->setColumnStretch(1, 1);
        // Column 3 also stretches, so both columns of boxes grow equally.
        grid->setColumnStretch(3, 1);
        PageControl1->addTab(w, title);
        return std::make_pair(w, grid);
    };
    // Eighteen items fill rows 0 to 8 of the first page.
    auto [p1, g1] = page(QStringLiteral("第一頁"), {{"CUSFACNO", kind_.numberCaption},
                                                    {"CORP", kind_.nameCaption},
                                                    {"NAMEA", QStringLiteral("負責人")},
                                                    {"BIRTHDAY", QStringLiteral("生日")},
                                                    {"NAME1", QStringLiteral("連絡人一")},
                                                    {"TITLE1", QStringLiteral("職稱一")},
                                                    {"TELNUM1", QStringLiteral("電話一")},
                                                    {"NAME2", QStringLiteral("連絡人二")},
                                                    {"TITLE2", QStringLiteral("職稱二")},
                                                    {"TELNUM2", QStringLiteral("電話二")},
                                                    {"NAME3", QStringLiteral("連絡人三")},
                                                    {"TITLE3", QStringLiteral("職稱三")},
                                                    {"TELNUM3", QStringLiteral("電話三")},
                                                    {"CLASSNO", QStringLiteral("等級編號")},
                                                    {"SALEWHAT", QStringLiteral("營業項目")},
                                                    {"PROFESS", QStringLiteral("行業別")},
                                                    {"AREA", QStringLiteral("區域")},
                                                    {"FAX1", QStringLiteral("傳真一")}});
    // The hint sits beside the number box in the box's own grid cell.
    besideBox(g1, QStringLiteral("CUSFACNO"), new QLabel(QStringLiteral("Ｃ：客戶 Ｆ：廠商"), p1));
    auto [p2, g2] = page(QStringLiteral("第二頁"), {{"FAX2", QStringLiteral("傳真二")},
                                                    {"EMAIL", QStringLiteral("E-Mail帳號一")},
                                                    {"EMAIL2", QStringLiteral("E-Mail帳號二")},
                                                    {"UNIFORM", QStringLiteral("統一編號")},
                                                    {"BILLCORP", QStringLiteral("發票公司名稱")},
                                                    {"SALESID", QStringLiteral("負責業務")},
                                                    {"ADDRESS", QStringLiteral("公司地址"), true},
                                                    {"TRADDRESS", QStringLiteral("送貨地址"), true},
                                                    {"BIADDRESS", QStringLiteral("發票地址"), true},
                                                    {"PAYDAY", QStringLiteral("結帳日")},
                                                    {"PAYMONEY", QStringLiteral("預付帳款")},
                                                    {"GETMONEY", QStringLiteral("預收帳款")},
                                                    {"PAYDATE", QStringLiteral("上次付款日")}});
    besideBox(g2, QStringLiteral("ADDRESS"), new QLabel(QStringLiteral("(前三碼為郵遞區號)"), p2));
    // The check box stores the text "True" or "False" in the field.
    auto stop = new DBChoice(DBChoice::CheckBox, QStringLiteral("停用"),
                             {{"False", "False"}, {"True", "True"}}, p2);
    stop->setObjectName(QStringLiteral("MARKSTOP"));
    stop->SetDataSource(&DataSource1);
    stop->SetDataField(QStringLiteral("MARKSTOP"));
    // Rows 21 and 20 are the fixed rows below every page's items and above the stretching row 30.
    g2->addWidget(stop, 21, 1);
    auto bad = new DBChoice(DBChoice::CheckBox, kind_.badCaption,
                            {{"False", "False"}, {"True", "True"}}, p2);
    bad->setObjectName(QStringLiteral("MARKBAD"));
    bad->SetDataSource(&DataSource1);
    bad->SetDataField(QStringLiteral("MARKBAD"));
    g2->addWidget(bad, 21, 3);
    // Kept so that setMode and FormActivate can show or hide it by the SHOWMARK setting.
    badMark_ = bad;

    std::vector<Item> page3 = {
        {"GETDATE", QStringLiteral("上次收款日")},   {"SELLDATE", QStringLiteral("最後銷貨日")},
        {"BUYDATE", QStringLiteral("最後進貨日")},   {"DISCOUNT1", QStringLiteral("單據折扣％")},
        {"DISCOUNT2", QStringLiteral("月結折扣％")}, {"AMOUNT", QStringLiteral("交易總值")},
        {"MAXMONEY", QStringLiteral("安全額度")},    {"NOWMONEY", QStringLiteral("已使用額度")}};
    // The Item entries hold only const char* into these byte arrays, so the list must stay alive
    // until page has built the boxes. kind_.accountFields needs at least as many entries as
    // kAccountCaptions.
    QList<QByteArray> accountFields;
    for (const QString& f : kind_.accountFields) accountFields << f.toLatin1();
    for (int i = 0; i < kAccountCaptions.size(); ++i)
        page3.push_back({accountFields[i].constData(), kAccountCaptions[i]});
    page3.push_back({"GETWAY", QStringLiteral("結帳方式")});
    page3.push_back({"GETDAY", QStringLiteral("到貨後日數/月結日")});
    page3.push_back({"OTHER1", QStringLiteral("預留欄位")});
    auto [p3, g3] = page(QStringLiteral("第三頁"), page3);
    auto* note = NewNamed<DBMemo>("DBMemoNOTE", p3);
    note->SetDataSource(&DataSource1);
    note->SetDataField(QStringLiteral("NOTE"));
    note->SetReadOnly(true);
    g3->addWidget(new QLabel(QStringLiteral("備註"), p3), 20, 0);
    g3->addWidget(note, 20, 1, 1, 3);
    // Right-clicking the third page offers the credit-use detail of the current list row.
    creditMenu_ = new QMenu(this);
    QAction* credit = creditMenu_->addAction(kind_.creditMenuText);
    credit->setObjectName(QStringLiteral("CreditUseItem"));
    connect(credit, &QAction::triggered, this,
            [this] { Application::Guard([this] { CreditUseClick(); }); });
    p3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(p3, &QWidget::customContextMenuRequested, this,
            [this, p3](const QPoint& pos) { creditMenu_->popup(p3->mapToGlobal(pos)); });
    // The customer side offers it also on the advance-receipts account box and on the
    // used-credit condition box.
    if (kind_.creditKind == 1) {
        // value() gives null for a missing field or condition box, and such a box is skipped
        // below.
        QWidget* boxes[] = {dataBoxes_.value(kind_.accountFields.value(4)),
                            conditionBoxes_.value(QStringLiteral("NOWMONEY"))};
        for (QWidget* w : boxes) {
            if (!w) continue;
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, w](const QPoint& pos) { creditMenu_->popup(w->mapToGlobal(pos)); });
        }
    }

    // Name lists beside the three code boxes: the data side follows the row, the query side
    // puts the chosen code into its condition box.
    struct CodeList {
        const char* field;
        TDataSource* source;
        const char* key;
        const char* name;
        QGridLayout* grid;
        QWidget* page;
        const char* caption;
    };
    // Without the shared data there are no code tables, and the three code boxes stay plain boxes
    // with no name lists.
    if (NonShareData) {
        const CodeList lists[] = {
            {"CLASSNO", &NonShareData->DataSource1, "CLASSNO", "CLASSNAME", g1, p1, "等級名稱"},
            {"SALESID", &NonShareData->SALESRC, "SALESID", "NAMEA", g2, p2, "業務名稱"},
            {"GETWAY", &NonShareData->PAYWAYSRC, "WAYNO", "WAYNAME", g3, p3, "結帳方式名稱"},
        };
        for (const CodeList& l : lists) {
            const QString field = QString::fromLatin1(l.field);
            auto* cell = new QWidget(l.page);
            auto* stack = new QStackedLayout(cell);
            stack->setStackingMode(QStackedLayout::StackAll);
            // The data side shows the name of the row's code and follows DataSource1. It is
            // read-only until setMode allows changes.
            auto* combo = new DBLookupComboBox(cell);
            combo->setObjectName(QStringLiteral("Lookup") + field);
            combo->SetDataSource(&DataSource1);
            combo->SetDataField(field);
            combo->SetListSource(l.source);
            combo->SetKeyField(QString::fromLatin1(l.key));
            combo->SetListField(QString::fromLatin1(l.name));
            combo->SetReadOnly(true);
            stack->addWidget(combo);
            auto* names = new QComboBox(cell);
            names->setObjectName(QStringLiteral("CondList") + field);
            names->hide();
            stack->addWidget(names);
            codeLists_.insert(field, combo);
            conditionLists_.insert(field, names);
            cell->setToolTip(QString::fromUtf8(l.caption));
            // The list cell goes beside the code box in the box's grid cell.
            besideBox(l.grid, field, cell);
            QLineEdit* cond = conditionBoxes_.value(field);
            // Choosing a name writes its code into the condition box. A name not found in the code
            // table clears the box.
            connect(names, &QComboBox::activated, this, [this, names, cond, l] {
                const QVariant code = l.source->DataSet()->Lookup(
                    QString::fromLatin1(l.name), names->currentText(), QString::fromLatin1(l.key));
                cond->setText(code.isValid() ? code.toString() : QString());
            });
            // textEdited fires only on typing, not on the setText above, so choosing from the list
            // does not loop back here.
            connect(cond, &QLineEdit::textEdited, this, [names, cond, l] {
                // A code that is no number for a number key is simply not found.
                QVariant name;
                try {
                    name = l.source->DataSet()->Lookup(QString::fromLatin1(l.key), cond->text(),
                                                       QString::fromLatin1(l.name));
                } catch (const EDatabaseError&) {
                }
                // An unknown code leaves no name selected.
                names->setCurrentIndex(name.isValid() ? names->findText(name.toString()) : -1);
            });
        }
    }

    // The picture page shows PicSource, which partnerChanged ranges to the current partner.
    auto* p4 = new QWidget;
    auto* v4 = new QVBoxLayout(p4);
    picture_ = NewNamed<DBImage>("DBImage1", p4);
    picture_->SetDataSource(&PicSource);
    picture_->SetDataField(QStringLiteral("PIC"));
    v4->addWidget(picture_, 1);
    auto* picButtons = new QHBoxLayout;
    auto* load = new QPushButton(QStringLiteral("修改圖片"), p4);
    auto* clear = new QPushButton(QStringLiteral("清除圖片"), p4);
    connect(load, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { LoadPictureClick(); }); });
    connect(clear, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { ClearPictureClick(); }); });
    picButtons->addWidget(load);
    picButtons->addWidget(clear);
    picButtons->addStretch();
    v4->addLayout(picButtons);
    PageControl1->addTab(p4, QStringLiteral("第四頁"));

    // Only a kind with customer goods gets the fifth page and, in FormCreate, the goods table and
    // its rules.
    if (kind_.hasCustomerGoods) {
        auto* p5 = new QWidget;
        buildGoodsPage(p5);
        PageControl1->addTab(p5, QStringLiteral("第五頁"));
    }
}

void TCUSFACFORM::buildGoodsPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("客戶固定銷售的產品"), page));
    auto* nav = new QToolBar(page);
    auto navAction = [this, nav](const QString& name, const QString& hint,
                                 std::function<void()> fn) {
        QAction* a = nav->addAction(hint);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [fn] { Application::Guard(fn); });
        actions_.insert(name, a);
    };
    // The goods bar works on CusGoods directly and is not switched by setMode.
    navAction("GoodsInsert", QStringLiteral("新增"), [this] { CusGoods.Append(); });
    navAction("GoodsDelete", QStringLiteral("刪除"), [this] {
        // Deleting asks first, with No as the default button. An empty goods table is left alone
        // without asking.
        if (!CusGoods.IsEmpty() && MessageBox(QStringLiteral("確定刪除資料？"), kProductName,
                                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
            CusGoods.Delete();
    });
    navAction("GoodsEdit", QStringLiteral("編輯"), [this] { CusGoods.Edit(); });
    // Post and Cancel do nothing unless a line is being edited or added.
    navAction("GoodsPost", QStringLiteral("確定"), [this] {
        if (editing(CusGoods)) CusGoods.Post();
    });
    navAction("GoodsCancel", QStringLiteral("取消"), [this] {
        if (editing(CusGoods)) CusGoods.Cancel();
    });
    v->addWidget(nav);
    GoodsGrid = NewNamed<TDBGRIDW>("DBGRIDW2", page);
    v->addWidget(GoodsGrid, 1);
    GoodsGrid->OnColExit = [this] { goodsColExit(); };
    GoodsGrid->OnEditButtonClick = [this] { goodsEditButton(); };
    GoodsGrid->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        goodsMouseUp(x, y);
    };
}

// SYSTEMS is refreshed on every call, so each answer reflects the stored value at that moment.
// Only "Y" counts as on, and without the shared data every setting is off.
bool TCUSFACFORM::setting(const QString& field) {
    if (!NonShareData) return false;
    NonShareData->SYSTEMS.Refresh();
    return NonShareData->SYSTEMS.FieldByName(field)->AsString() == QStringLiteral("Y");
}

// The hooks of Table1 are set before Table1 opens, so every new row and every post of this form
// goes through rules_. The initial list is built before the first setMode.
void TCUSFACFORM::FormCreate() {
    LogFormUse(kind_.caption);
    WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    rules_ = std::make_unique<CusfacRules>(kind_, db);
    Table1.OnNewRecord = [this](TDataSet* ds) { rules_->Table1NewRecord(ds); };
    Table1.BeforePost = [this](TDataSet* ds) { rules_->Table1BeforePost(ds); };
    PageControl1->setCurrentIndex(0);
    Table1.Open();
    // The birthday field takes dates in the ROC form.
    UseRocDateEntry(Table1.FieldByName("BIRTHDAY"));
    // Partner numbers are kept in upper case.
    Table1.FieldByName("CUSFACNO")->OnSetText = [](TField* f, const QString& text) {
        // Typed text is stored upper-cased. For example, "c001a" is kept as "C001A".
        f->SetAsString(text.toUpper());
    };
    // When leaving the company address while adding, an empty delivery address gets a copy of it.
    // A delivery address already typed is kept.
    if (DBEdit* address = dataBoxes_.value("ADDRESS"))
        address->OnExit = [this, address] {
            if (mode_ != Adding) return;
            TField* delivery = Table1.FieldByName("TRADDRESS");
            if (delivery->AsString().isEmpty()) delivery->SetAsString(address->text());
        };
    PicTable.Open();
    if (kind_.hasCustomerGoods) {
        goodsRules_ = std::make_unique<CusGoodsRules>(db, CusGoods);
        goodsRules_->CurrentCusfacId = [this] { return currentCusfacId(); };
        // The store name is a lookup from StoreID into the shared STORE table. Both added fields
        // must exist before CusGoods opens.
        if (NonShareData)
            CusGoods.AddLookupField(QStringLiteral("StoreName"), ftString, 20,
                                    QStringLiteral("StoreID"), &NonShareData->STORE,
                                    QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
        // TOTAL is a calculated float field, not a stored one.
        CusGoods.AddCalcField(QStringLiteral("TOTAL"), ftFloat);
        CusGoods.Open();
        std::vector<DBGridColumn> cols = {{"SubNo", QStringLiteral("序"), 36},
                                          {"StoreName", QStringLiteral("倉庫"), 80},
                                          {"GoodsNo", QStringLiteral("產品編號"), 100},
                                          {"GoodsName", QStringLiteral("產品名稱"), 150},
                                          {"Formata", QStringLiteral("產品規格"), 100},
                                          {"Unit", QStringLiteral("單位"), 50},
                                          {"QtyU", QStringLiteral("數量"), 60},
                                          {"PriceU", QStringLiteral("單價"), 70},
                                          {"TOTAL", QStringLiteral("總計"), 80},
                                          {"Note", QStringLiteral("備註"), 100}};
        // Only these columns can be typed into; the rest are shown only. GoodsNo also gets an
        // ellipsis button that opens the goods picker.
        const QStringList editable = {"StoreName", "GoodsNo", "QtyU", "PriceU", "Note"};
        for (DBGridColumn& c : cols) {
            c.ReadOnly = !editable.contains(c.FieldName);
            if (c.FieldName == "GoodsNo") c.ButtonStyle = cbsEllipsis;
        }
        GoodsGrid->SetColumns(cols);
        GoodsGrid->SetDataSource(&GoodsSource);
    }
    // The first list is built without conditions.
    runList(nullptr, false);
    // Shown only when SHOWMARK is "Y", and hidden when there is no shared data.
    if (badMark_)
        badMark_->setVisible(NonShareData &&
                             NonShareData->SYSTEMS.FieldByName("SHOWMARK")->AsString() == "Y");
    setMode(Browsing);
    // Ranges the picture and goods to the first row shown.
    partnerChanged();
}

// Both are redone on every activation, so the mark and the name lists follow the current SYSTEMS
// row and code tables.
void TCUSFACFORM::FormActivate() {
    if (badMark_ && NonShareData)
        badMark_->setVisible(NonShareData->SYSTEMS.FieldByName("SHOWMARK")->AsString() == "Y");
    fillConditionLists();
}

// Each list is refilled with the names of its code table in table order. The table's row is kept
// by bookmark, and no name is left selected. An inactive table leaves its list empty.
void TCUSFACFORM::fillConditionLists() {
    if (!NonShareData) return;
    const std::pair<const char*, std::pair<TDataSet*, const char*>> lists[] = {
        {"CLASSNO", {&NonShareData->CFCLASS, "CLASSNAME"}},
        {"SALESID", {&NonShareData->SALES, "NAMEA"}},
        {"GETWAY", {&NonShareData->PAYWAYS, "WAYNAME"}},
    };
    for (const auto& [field, src] : lists) {
        QComboBox* combo = conditionLists_.value(QString::fromLatin1(field));
        if (!combo) continue;
        combo->clear();
        TDataSet* ds = src.first;
        if (!ds->Active()) continue;
        TBookmark mark = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next())
            combo->addItem(ds->FieldByName(QString::fromLatin1(src.second))->AsString());
        ds->GotoBookmark(mark);
        combo->setCurrentIndex(-1);
    }
}

// The count and the list come from the same CusfacListQuery, so the number shown matches the rows
// listed. With no query given, the list is limited only by the choice and stop settings.
void TCUSFACFORM::runList(const CusfacListQuery* query, bool queried) {
    CusfacListQuery plain(kind_, setting(kind_.choiceSetting), setting(kind_.stopSetting));
    const CusfacListQuery& q = query ? *query : plain;
    q.ApplyCount(CountQuery);
    CountQuery.Open();
    const int count = CountQuery.Fields()[0]->AsInteger();
    CountQuery.Close();
    q.ApplyList(Query1);
    Query1.Open();
    CountLabel->setText((queried ? QStringLiteral("查詢筆數：") : QStringLiteral("筆數：")) +
                        QString::number(count));
}

// 0 when there is no data set, it is closed, or it has no rows and no new row. During an insert it
// gives the new row's CUSFACID.
int TCUSFACFORM::currentCusfacId() {
    TDataSet* ds = DataSource1.DataSet();
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != dsInsert)) return 0;
    return ds->FieldByName("CUSFACID")->AsInteger();
}

void TCUSFACFORM::partnerChanged() {
    const int id = currentCusfacId();
    // Repeated events for the same partner do not re-range.
    if (id == shownCusfacId_) return;
    shownCusfacId_ = id;
    if (PicTable.Active()) PicTable.SetRange({id}, {id});
    if (kind_.hasCustomerGoods && CusGoods.Active()) {
        // A goods line still being edited belongs to the previous partner, so it is cancelled
        // before the range moves.
        if (editing(CusGoods)) CusGoods.Cancel();
        CusGoods.SetRange({id}, {id});
    }
}

// Browsing enables navigation and the row actions. Editing and Adding enable only Save and Cancel,
// and the list is disabled so the row cannot change under the edit. Querying enables Run and Clear
// and swaps the boxes for their conditions.
void TCUSFACFORM::setMode(TMode mode) {
    mode_ = mode;
    const bool browsing = mode == Browsing;
    const bool changing = mode == Editing || mode == Adding;
    const bool querying = mode == Querying;
    for (const char* n : {"nbFirst", "nbPrior", "nbNext", "nbLast", "AddBtn", "DeleteBtn",
                          "EditBtn", "QueryBtn", "CopyBtn", "PrintBtn", "ExportBtn"})
        actions_.value(QString::fromLatin1(n))->setEnabled(browsing);
    actions_.value("nbPost")->setEnabled(changing);
    actions_.value("nbCancel")->setEnabled(changing);
    actions_.value("PasteBtn")->setEnabled(mode == Adding);
    actions_.value("RunBtn")->setEnabled(querying);
    actions_.value("ClearBtn")->setEnabled(querying);
    ListGrid->setEnabled(!changing);
    for (auto it = dataBoxes_.begin(); it != dataBoxes_.end(); ++it) {
        const bool editable = it.value()->property("editable").toBool();
        bool writable = changing && editable;
        // The number can be typed only when adding, whatever its editable property says.
        if (it.key() == "CUSFACNO") writable = mode == Adding;
        it.value()->SetReadOnly(!writable);
    }
    for (QWidget* w : codeLists_) static_cast<DBLookupComboBox*>(w)->SetReadOnly(!changing);
    for (DBChoice* c : findChildren<DBChoice*>()) c->SetReadOnly(!changing);
    if (auto* note = findChild<DBMemo*>(QStringLiteral("DBMemoNOTE"))) note->SetReadOnly(!changing);
    for (QLineEdit* c : conditionBoxes_) c->setVisible(querying);
    for (QComboBox* c : conditionLists_) c->setVisible(querying);
    for (QWidget* w : codeLists_) w->setVisible(!querying);
    // The object name minus its six-letter "DBEdit" prefix is the field. For example, "DBEditCORP"
    // gives "CORP". A data box is hidden in query mode only where a condition box covers it.
    for (DBEdit* d : dataBoxes_)
        d->setVisible(!querying || !conditionBoxes_.contains(d->objectName().mid(6)));
    if (badMark_)
        badMark_->setVisible(NonShareData &&
                             NonShareData->SYSTEMS.FieldByName("SHOWMARK")->AsString() == "Y");
}

void TCUSFACFORM::switchToTable() {
    // With the choice setting on, every partner of the table is reachable. Otherwise the range
    // runs from the kind's letter to the letter followed by QChar(255), so every key that begins
    // with the letter falls in it.
    if (setting(kind_.choiceSetting))
        Table1.CancelRange();
    else
        Table1.SetRange({QString(kind_.letter)}, {QString(kind_.letter) + QChar(255)});
    // From here the data boxes show and change Table1 instead of the list row.
    DataSource1.SetDataSet(&Table1);
}

void TCUSFACFORM::switchToList() { DataSource1.SetDataSet(&Query1); }

void TCUSFACFORM::EditClick() {
    if (Query1.IsEmpty()) return;
    const int id = Query1.FieldByName("CUSFACID")->AsInteger();
    switchToTable();
    // A list row that is not inside the table's range is not edited, and the boxes return to the
    // list.
    if (!Table1.Locate(QStringLiteral("CUSFACID"), id)) {
        switchToList();
        return;
    }
    setMode(Editing);
    Table1.Edit();
}

// Append runs the rules' new-record hook. The focus then goes to the number box on the first page.
void TCUSFACFORM::AddClick() {
    switchToTable();
    setMode(Adding);
    Table1.Append();
    PageControl1->setCurrentIndex(0);
    dataBoxes_.value("CUSFACNO")->setFocus();
}

void TCUSFACFORM::SaveClick() {
    if (!editing(Table1)) return;
    // Post runs the rules' BeforePost. A refusal aborts here, before afterSaveOrCancel, so the
    // form stays in its editing mode.
    Table1.Post();
    afterSaveOrCancel(Table1.FieldByName("CUSFACID")->AsInteger());
}

void TCUSFACFORM::CancelClick() {
    if (editing(Table1)) Table1.Cancel();
    // After a cancel, the list returns to the row the table is on, or to id 0 when the table is
    // empty.
    afterSaveOrCancel(Table1.IsEmpty() ? 0 : Table1.FieldByName("CUSFACID")->AsInteger());
}

// The list is rebuilt so a new or changed partner shows in it, and then it moves to that partner.
void TCUSFACFORM::afterSaveOrCancel(int cusfacId) {
    switchToList();
    runList(nullptr, false);
    Query1.Locate(QStringLiteral("CUSFACID"), cusfacId);
    setMode(Browsing);
}

void TCUSFACFORM::DeleteClick() {
    if (Query1.IsEmpty()) return;
    const int id = Query1.FieldByName("CUSFACID")->AsInteger();
    // A partner in use is not deleted.
    if (CusfacInUse(id)) return;
    const int answer = MessageBox(QStringLiteral("確定要刪除？"), kProductName,
                                  MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    int stayOn = id;
    if (answer == IDYES) {
        // The list moves to the next row, or back to the prior one at the end, so the row after
        // the deleted one stays selected. When the deleted partner was the only row, stayOn is its
        // own id.
        Query1.Next();
        if (Query1.Eof()) Query1.Prior();
        stayOn = Query1.FieldByName("CUSFACID")->AsInteger();
        rules_->DeletePartner(id);
        Table1.Refresh();
    }
    // Runs whatever the answer was. After No, the list returns to the same partner.
    runList(nullptr, false);
    Query1.Locate(QStringLiteral("CUSFACID"), stayOn);
    setMode(Browsing);
}

void TCUSFACFORM::QueryModeClick() {
    setMode(Querying);
    actions_.value("QueryBtn")->setEnabled(false);
}

void TCUSFACFORM::ClearConditionsClick() {
    for (auto it = conditionBoxes_.begin(); it != conditionBoxes_.end(); ++it) {
        // The date boxes keep their contents.
        if (kDateFields.contains(it.key())) continue;
        it.value()->clear();
    }
    for (QComboBox* c : conditionLists_) c->setCurrentIndex(-1);
}

// Each condition box gives one entry keyed by its field. A date box is left out while it holds
// nothing once its slashes and blanks are removed. A filled date is passed as typed, slashes
// included.
void TCUSFACFORM::RunQueryClick() {
    QMap<QString, QString> conditions;
    for (auto it = conditionBoxes_.begin(); it != conditionBoxes_.end(); ++it) {
        QString text = it.value()->text();
        if (kDateFields.contains(it.key()) && text.remove('/').trimmed().isEmpty()) continue;
        conditions.insert(it.key(), it.value()->text());
    }
    const CusfacListQuery query(kind_, setting(kind_.choiceSetting), setting(kind_.stopSetting),
                                conditions);
    WaitCursor wait;
    // A condition text that does not fit its field stops the run with a message, and the form
    // stays in query mode.
    if (!query.Valid()) {
        ShowMsg(QStringLiteral("填入資料格式不符 系統發生錯誤 !"), kProductName, 3);
        Abort();
    }
    runList(&query, true);
    setMode(Browsing);
}

void TCUSFACFORM::CopyClick() {
    if (!Query1.IsEmpty()) rules_->Copy(&Query1);
}

// Pasting is done only into a new row.
void TCUSFACFORM::PasteClick() {
    if (Table1.State() == dsInsert) rules_->Paste(&Table1);
}

// An empty name opens the save dialog, and cancelling the dialog exports nothing.
void TCUSFACFORM::ExportClick(const QString& fileName) {
    QString name = fileName;
    if (name.isEmpty())
        name = QFileDialog::getSaveFileName(this, QString(), kind_.exportFile,
                                            QStringLiteral("Text (*.txt)"));
    if (name.isEmpty()) return;
    CusfacExport::Export(kind_, &Query1, name);
}

// The detail form is deleted when the modal window returns. The partner id is passed as text, and
// the form reads it back as a number.
void TCUSFACFORM::CreditUseClick() {
    if (Query1.IsEmpty()) return;
    std::unique_ptr<TCusAmtForm> detail(CreateForm<TCusAmtForm>());
    detail->AmtKind = kind_.creditKind;
    detail->AmtCusfacID = Query1.FieldByName("CUSFACID")->AsString();
    detail->ShowModal();
}

void TCUSFACFORM::LoadPictureClick(const QString& fileName) {
    if (Table1.IsEmpty()) return;
    // A pending edit is saved first. A refused save aborts before the picture is loaded.
    if (editing(Table1)) SaveClick();
    LoadPictureFile(this, PicTable, currentCusfacId(), fileName);
}

void TCUSFACFORM::ClearPictureClick() {
    // The pictures of the current partner are deleted directly in PIC2, and the refresh shows the
    // empty image.
    ExecBound(*ProgramContext().database, QStringLiteral("DELETE FROM PIC2 WHERE PICID=:ID"),
              {{QStringLiteral("ID"), currentCusfacId()}});
    PicTable.Refresh();
}

// Only leaving the GoodsNo column of an unposted line does anything. The typed number is looked up
// in the line's store; a match fills the line, and no match opens the picker.
void TCUSFACFORM::goodsColExit() {
    if (!goodsRules_ || !editing(CusGoods)) return;
    TField* field = GoodsGrid->SelectedField();
    if (!field || field->FieldName().compare("GoodsNo", Qt::CaseInsensitive) != 0) return;
    const QString number = CusGoods.FieldByName("GoodsNo")->AsString();
    goodsRules_->OpenGoodsByNumber(GoodsQuery, number,
                                   CusGoods.FieldByName("StoreID")->AsInteger());
    if (!GoodsQuery.IsEmpty())
        goodsRules_->FillGoodsLine(GoodsQuery);
    else
        goodsEditButton();
}

void TCUSFACFORM::goodsEditButton() {
    if (!goodsRules_) return;
    const int storeId = CusGoods.FieldByName("StoreID")->AsInteger();
    goodsRules_->OpenGoodsForPicker(GoodsQuery, storeId);
    TField* field = GoodsGrid->SelectedField();
    if (!field || field->FieldName().compare("GoodsNo", Qt::CaseInsensitive) != 0 ||
        !editing(CusGoods))
        return;
    // The picker lists GoodsQuery for the line's store, starting from the number already typed.
    // The line is filled only when a row was chosen and the query has rows.
    std::unique_ptr<TCHGOODSFORM> picker(CreateForm<TCHGOODSFORM>());
    picker->DataSource1.SetDataSet(&GoodsQuery);
    picker->StoreFilter = storeId;
    // As on a document's line: the picker lists the goods of the number typed.
    picker->Prefill(CusGoods.FieldByName("GoodsNo")->AsString());
    picker->ShowModal();
    if (picker->Chosen && !GoodsQuery.IsEmpty()) goodsRules_->FillGoodsLine(GoodsQuery);
}

void TCUSFACFORM::goodsMouseUp(int x, int y) {
    if (!goodsRules_ || CusGoods.IsEmpty()) return;
    // The column is taken from the x position of the mouse. A position outside every column shows
    // no menu.
    const int column = GoodsGrid->columnAt(x);
    if (column < 0 || column >= static_cast<int>(GoodsGrid->Columns().size())) return;
    const QString field = GoodsGrid->Columns()[static_cast<size_t>(column)].FieldName;
    const QPoint at = GoodsGrid->viewport()->mapToGlobal(QPoint(x, y));
    QMenu menu;
    // On the price column the menu offers the four price slots with their current values. Choosing
    // one applies that slot to the line.
    if (field == "PriceU") {
        goodsRules_->RefreshSlots();
        for (int i = 0; i < 4; ++i) {
            QAction* a = menu.addAction(CusGoodsRules::SlotNames()[i] + QStringLiteral("   ") +
                                        FormatFloat(MoneyFmt, goodsRules_->Slots()[i]));
            connect(a, &QAction::triggered, this,
                    [this, i] { Application::Guard([&] { goodsRules_->ApplySlot(i); }); });
        }
    } else if (field == "Unit") {
        const int goodsId = CusGoods.FieldByName("GoodsID")->AsInteger();
        auto units =
            OpenBound(*ProgramContext().database,
                      QStringLiteral("SELECT UNIT1, UNIT2, UNIT3 FROM GOODS WHERE GOODSID=:ID"),
                      {{QStringLiteral("ID"), goodsId}});
        if (units->IsEmpty()) return;
        // On the unit column each non-blank unit of the line's goods becomes an entry, numbered 1
        // to 3 by its column. Goods not found in GOODS show no menu.
        for (int unit = 1; unit <= 3; ++unit) {
            const QString name = units->Fields()[unit - 1]->AsString();
            if (name.trimmed().isEmpty()) continue;
            QAction* a = menu.addAction(name);
            connect(a, &QAction::triggered, this,
                    [this, unit] { Application::Guard([&] { goodsRules_->ChangeUnit(unit); }); });
        }
    } else {
        return;
    }
    menu.exec(at);
}

// Switches between the pages filling all but 30 pixels and the width they had before. For example,
// with a total of 800 and sizes 480 and 320, the first toggle remembers 480 and sets 770 and 30.
// The next toggle sees 770 and restores 480 and 320.
void TCUSFACFORM::PanelToggle() {
    QList<int> sizes = splitter_->sizes();
    if (sizes.size() != 2) return;
    const int total = sizes[0] + sizes[1];
    // A total under 30 gives the pages a width of 0 instead of a negative one.
    const int wide = std::max(0, total - 30);
    if (sizes[0] == wide && rememberedWidth_ > 0) {
        sizes = {rememberedWidth_, total - rememberedWidth_};
    } else {
        rememberedWidth_ = sizes[0];
        sizes = {wide, total - wide};
    }
    splitter_->setSizes(sizes);
}
