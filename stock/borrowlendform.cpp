// The lines grid and the neighbour-form buttons of the borrow and lend forms.
#include "stock/borrowlendform.h"

#include "core/dbgridw.h"
#include "platform/db/abort.h"
#include "platform/ui/formregistry.h"

TBorrowLendForm::TBorrowLendForm(QWidget* parent, std::unique_ptr<TBorrowSlipBase> rules,
                                 TStockFormNames names)
    : TStockSlipForm(parent, std::move(rules), std::move(names)) {}

// Adds the base lines first, then a STORENM lookup on Table2 that maps STOREID to STORENAME
// through the stores dataset. The grid columns follow.
void TBorrowLendForm::addSlipLines(const QString& returnedCaption, bool partnerCode,
                                   bool lendStore) {
    addLines(true);
    TField* store = Table2().AddLookupField(QStringLiteral("STORENM"), ftString, 20,
                                            QStringLiteral("STOREID"), storesSource()->DataSet(),
                                            QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    // When a store name is chosen, its STOREID is looked up by name. It is written only when found
    // and different from the current one, so an unknown name leaves STOREID as it was.
    store->OnChange = [this](TField* f) {
        const QVariant id = storesSource()->DataSet()->Lookup(
            QStringLiteral("STORENAME"), f->AsString(), QStringLiteral("STOREID"));
        if (id.isValid() && id != Table2().FieldValue(QStringLiteral("STOREID")))
            Table2().SetFieldValue(QStringLiteral("STOREID"), id);
    };
    // The pick list is read from the stores dataset once, at setup.
    QStringList storeNames;
    TDataSet* stores = storesSource()->DataSet();
    for (stores->First(); !stores->Eof(); stores->Next())
        storeNames << stores->FieldValue(QStringLiteral("STORENAME")).toString();
    DBGrid1->AddColumn(QStringLiteral("STORENM"), QStringLiteral("倉庫"), 90).PickList =
        storeNames;
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 110).ButtonStyle =
        cbsEllipsis;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 180).ReadOnly =
        true;
    DBGrid1->AddColumn(QStringLiteral("FORMATA"), QStringLiteral("產品規格"), 120).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("UNIT"), QStringLiteral("單位"), 50).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("QTYU"), QStringLiteral("數量"), 70);
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 100);
    // The partner's goods number column is added only when `partnerCode` is set.
    if (partnerCode)
        DBGrid1->AddColumn(QStringLiteral("CFGOODSNO"), QStringLiteral("廠商產品編號"), 110);
    // An empty caption leaves out the outstanding-quantity column.
    if (!returnedCaption.isEmpty())
        DBGrid1->AddColumn(QStringLiteral("RETURNQTY"), returnedCaption, 100).ReadOnly = true;
    DBGrid1->ApplyColumns();
    // The lend forms offer the goods of the line's warehouse; the borrow forms any goods.
    auto pickStore = [this, lendStore] {
        return lendStore ? Table2().FieldValue(QStringLiteral("STOREID")).toInt() : -1;
    };
    // The ellipsis button does nothing unless openForLines allows it. It puts Table2 into edit
    // mode unless the rules already report line editing, then picks goods starting from the line's
    // current goods number.
    DBGrid1->OnEditButtonClick = [this, pickStore] {
        if (!openForLines()) return;
        if (!Rules().LineEditing()) Table2().Edit();
        pickGoods(Table2().FieldValue(QStringLiteral("GOODSNO")).toString(), pickStore());
    };
    // Leaving the GOODSNO column sends the typed number through goodsNumberTyped with the same
    // warehouse rule.
    DBGrid1->OnColExit = [this, pickStore] {
        TField* f = DBGrid1->SelectedField();
        if (f && f->FieldName() == QStringLiteral("GOODSNO")) goodsNumberTyped(pickStore());
    };
}

// Reuses an open form of that name or creates one from the registry. It returns null when neither
// works. LocateSlip is invoked by name only for a non-empty number, so a form without that
// invokable method is shown without being positioned.
TForm* TBorrowLendForm::showForm(const QString& name, const QString& no) {
    TForm* form = TForm::FindForm(name);
    if (!form) form = FormRegistry::Create(name);
    if (!form) return nullptr;
    if (!no.isEmpty()) QMetaObject::invokeMethod(form, "LocateSlip", Q_ARG(QString, no));
    form->SetWindowState(wsMaximized);
    form->Show();
    return form;
}
