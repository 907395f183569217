// The shared pieces of the work order forms and their slip forms.
#include "stock/workorders/workorderparts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "core/systemsettings.h"
#include "documents/docform.h"
#include "documents/headerlinesdocument.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/tform.h"
#include "stock/workorders/workslipform.h"

// The stores table is opened here, before any lookup field or pick list is built on it;
// AddStoreNameField and StoreNames must then get this same table, and it must stay alive as long
// as the row tables.
void StartWorkForm(TForm& form, const QString& name, const QString& caption, TTable& stores) {
    form.SetName(name);
    form.SetCaption(caption);
    form.SetHelpContext(37);
    form.SetDefaultCloseAction(caFree);
    BindTable(stores, ProgramContext().database->DatabaseName(), QStringLiteral("STORE"));
    stores.Open();
}

// With nothing stored, reread runs bare, so whatever failure it raises reaches the caller as the
// action's own.
void RereadAfterWrite(bool stored, const std::function<void()>& reread) {
    if (stored)
        RefreshStored(ProgramContext(), reread);
    else
        reread();
}

// The handler is moved into the slot. Because owner is the connection's context object, the
// connection ends once owner is destroyed.
void OnWorkClick(QObject* owner, QPushButton* b, std::function<void()> handler) {
    QObject::connect(b, &QPushButton::clicked, owner,
                     [handler = std::move(handler)] { Application::Guard(handler); });
}

// The edit belongs to parent through Qt's parent ownership; the caller still has to place it in a
// layout.
TDBEditW* WorkEdit(QWidget* parent, const char* name, const QString& field, TDataSource* source) {
    auto* e = new TDBEditW(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
}

DBMemo* WorkNoteMemo(QWidget* parent, TDataSource* source) {
    auto* m = NewNamed<DBMemo>("NoteMemo", parent);
    m->SetDataSource(source);
    m->SetDataField(QStringLiteral("NOTE"));
    m->setMaximumHeight(50);
    return m;
}

// Deleting asks no confirmation here. The ten hints cover every button from first to refresh,
// delete included, whichever ones the caller makes visible.
DBNavigator* WorkOrderNavigator(QWidget* parent, TDataSource* source) {
    auto* n = NewNamed<DBNavigator>("DBNavigator1", parent);
    n->SetDataSource(source);
    n->SetConfirmDelete(false);
    n->SetHints(
        {"第一筆", "上一筆", "下一筆", "尾筆", "新增", "刪除", "編輯", "確定", "取消", "更新"});
    return n;
}

QList<TNavigateBtn> WorkOrderButtons(bool deletable) {
    QList<TNavigateBtn> visible = {nbFirst, nbPrior, nbNext,   nbLast,   nbInsert,
                                   nbEdit,  nbPost,  nbCancel, nbRefresh};
    // Index 5 of the nine buttons is nbEdit, so delete goes between insert and edit, as in the
    // hint order.
    if (deletable) visible.insert(5, nbDelete);
    return visible;
}

TDBGRIDW* AddOrderLinesGrid(QWidget* page, QVBoxLayout* pageLayout, const QString& prefix,
                            TDataSource* source) {
    auto* row = new QHBoxLayout;
    auto* bar = new QVBoxLayout;
    // With prefix "Material" the names are "MaterialPost" and "MaterialCancel". The Latin-1 bytes
    // are a temporary that lives only until the end of this statement, so OneButtonNavigator may
    // read the pointer only during the call.
    bar->addWidget(OneButtonNavigator(
        page, (prefix + QStringLiteral("Post")).toLatin1().constData(), source, nbPost));
    bar->addWidget(OneButtonNavigator(
        page, (prefix + QStringLiteral("Cancel")).toLatin1().constData(), source, nbCancel));
    bar->addStretch(1);
    row->addLayout(bar);
    auto* grid = new TDBGRIDW(page);
    grid->setObjectName(prefix + QStringLiteral("Grid"));
    grid->SetDataSource(source);
    row->addWidget(grid, 1);
    // Stretch 1 gives this row the page's spare height.
    pageLayout->addLayout(row, 1);
    return grid;
}

void AddGoodsNameField(TTable& rows) {
    rows.AddCalcField(QStringLiteral("GOODSNAMEL"), ftString, 30);
}

// This runs once per row each time fields are calculated, so it costs one query per row shown. An
// unknown GOODSID leaves GOODSNAMEL untouched.
void FillGoodsName(TTable& rows) {
    auto g = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSID = :G"),
                       {{QStringLiteral("G"), rows.FieldValue(QStringLiteral("GOODSID"))}});
    if (!g->IsEmpty())
        rows.SetFieldValue(QStringLiteral("GOODSNAMEL"), g->Fields()[0]->AsVariant());
}

void AddStoreNameField(TTable& rows, TTable& stores) {
    TField* store =
        rows.AddLookupField(QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"),
                            &stores, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    // The lambda captures rows and stores by reference, so both must outlive the field. A name not
    // found among the warehouses leaves STOREID as it was, and the same id is never written again.
    store->OnChange = [&rows, &stores](TField* f) {
        const QVariant id =
            stores.Lookup(QStringLiteral("STORENAME"), f->AsString(), QStringLiteral("STOREID"));
        if (id.isValid() && id != rows.FieldValue(QStringLiteral("STOREID")))
            rows.SetFieldValue(QStringLiteral("STOREID"), id);
    };
}

// This walks the table from its first row and leaves the cursor at the end. The names come in the
// table's order.
QStringList StoreNames(TTable& stores) {
    QStringList names;
    for (stores.First(); !stores.Eof(); stores.Next())
        names << stores.FieldValue(QStringLiteral("STORENAME")).toString();
    return names;
}

void SetDefaultStore(TTable& rows) {
    const QString store = ReadSystemsText(*ProgramContext().database, QStringLiteral("STOREID"));
    // The setting is converted with toInt, so text that is not a number stores 0.
    if (!store.isEmpty()) rows.SetFieldValue(QStringLiteral("STOREID"), store.toInt());
}

void ShowWorkSlip(const QString& formName, const std::function<TWorkSlipForm*()>& make,
                  const QString& openText, const QString& orderNo) {
    // There are three cases. With no form yet, a new one is made, and it finds its order by
    // itself. With a slip still open, the form only warns and keeps its order. Otherwise the
    // existing form follows orderNo. In every case the form is maximized and shown.
    auto* slip = qobject_cast<TWorkSlipForm*>(TForm::FindForm(formName));
    if (!slip) {
        slip = make();
        // A child window of the main window, as the menu's forms: never loose over the menu.
        FormRegistry::Adopt(slip);
    } else if (slip->SlipOpen()) {
        ShowMsg(openText, kProductName, 1);
    } else {
        slip->SetOrderNo(orderNo);
    }
    slip->SetWindowState(wsMaximized);
    slip->Show();
}
