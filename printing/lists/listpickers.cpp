// The list forms' pickers.
#include "printing/lists/listpickers.h"

#include "basicdata/chgoodsform.h"
#include "basicdata/chgoodtypeform.h"
#include "basicdata/chstoreplaceform.h"
#include "core/corecontext.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {

template <class Picker, class Read>
bool showPicker(Read read) {
    auto* picker = CreateForm<Picker>();
    try {
        picker->ShowModal();
    } catch (...) {
        picker->Free();
        throw;
    }
    const bool chosen = read(*picker);
    picker->Free();
    return chosen;
}

}  // namespace

bool PickForList(ListPicker kind, Picked& picked, int storeId) {
    if (ListPickerHook) return ListPickerHook(kind, picked);
    switch (kind) {
        case ListPicker::Goods: {
            TQuery query;
            query.SetDatabaseName(ProgramContext().database->DatabaseName());
            auto* picker = CreateForm<TCHGOODSFORM>();
            picker->DataSource1.SetDataSet(&query);
            picker->EditW3->setText(QStringLiteral("N"));
            picker->EditW5->setText(QStringLiteral("B"));
            picker->EditW3->setEnabled(false);
            picker->EditW5->setEnabled(false);
            if (storeId > 0) picker->StoreFilter = storeId;
            try {
                picker->ShowModal();
            } catch (...) {
                picker->Free();
                throw;
            }
            const bool chosen = picker->Chosen && query.Active() && !query.IsEmpty();
            if (chosen) {
                picked.shown = query.FieldByName(QStringLiteral("GOODSNO"))->AsString();
                picked.name = query.FieldByName(QStringLiteral("GOODSNAME"))->AsString();
            }
            picker->Free();
            return chosen;
        }
        case ListPicker::Place:
            // Whatever the user did, the place picker's choice is taken (empty after a clear).
            return showPicker<TChstoreplaceForm>([&](TChstoreplaceForm& p) {
                picked.shown = p.ChosenPlaceName;
                picked.id =
                    p.ChosenPlaceID.isEmpty() ? QVariant() : QVariant(p.ChosenPlaceID.toInt());
                return true;
            });
        case ListPicker::GoodsType:
            return showPicker<TCHGoodTypeForm>([&](TCHGoodTypeForm& p) {
                picked.shown = p.ChosenTypeName;
                picked.id =
                    p.ChosenTypeID.isEmpty() ? QVariant() : QVariant(p.ChosenTypeID.toInt());
                return true;
            });
    }
    return false;
}
