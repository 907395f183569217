// The list forms' pickers.
#include "printing/lists/listpickers.h"

#include "basicdata/chgoodsform.h"
#include "basicdata/chgoodtypeform.h"
#include "basicdata/chstoreplaceform.h"
#include "core/corecontext.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

namespace {

// Shows the picker modally after preset, reads it with read and frees it whatever happens.
template <class Picker, class Preset, class Read>
bool showPicker(Preset preset, Read read) {
    // If preset or the modal window throws, the picker is freed and the exception is passed on.
    // Otherwise read runs only after the window has closed, and the picker is freed after read has
    // taken what it needs.
    auto* picker = CreateForm<Picker>();
    try {
        preset(*picker);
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
    // When a hook is set, it answers every kind and no window opens.
    if (ListPickerHook) return ListPickerHook(kind, picked);
    switch (kind) {
        case ListPicker::Goods: {
            // The picker browses through this query. After it closes, the chosen goods is the
            // query's current row.
            TQuery query;
            query.SetDatabaseName(ProgramContext().database->DatabaseName());
            return showPicker<TCHGOODSFORM>(
                [&](TCHGOODSFORM& p) {
                    p.DataSource1.SetDataSet(&query);
                    // The two filter edits are preset and then disabled, so the user cannot widen
                    // the goods the picker offers.
                    p.EditW3->setText(QStringLiteral("N"));
                    p.EditW5->setText(QStringLiteral("B"));
                    p.EditW3->setEnabled(false);
                    p.EditW5->setEnabled(false);
                    // Only a positive store id narrows the list; the default of -1 leaves every
                    // warehouse's goods.
                    if (storeId > 0) p.StoreFilter = storeId;
                },
                [&](TCHGOODSFORM& p) {
                    // A cancel, an unopened query or an empty result all count as nothing chosen,
                    // and picked is left untouched.
                    if (!p.Chosen || !query.Active() || query.IsEmpty()) return false;
                    picked.shown = query.FieldByName(QStringLiteral("GOODSNO"))->AsString();
                    picked.name = query.FieldByName(QStringLiteral("GOODSNAME"))->AsString();
                    return true;
                });
        }
        case ListPicker::Place:
            // Whatever the user did, the place picker's choice is taken (empty after a clear).
            return showPicker<TChstoreplaceForm>(
                [](TChstoreplaceForm&) {},
                [&](TChstoreplaceForm& p) {
                    picked.shown = p.ChosenPlaceName;
                    // An empty id becomes a null QVariant rather than 0. Otherwise the text is
                    // read with toInt.
                    picked.id =
                        p.ChosenPlaceID.isEmpty() ? QVariant() : QVariant(p.ChosenPlaceID.toInt());
                    return true;
                });
        case ListPicker::GoodsType:
            return showPicker<TCHGoodTypeForm>(
                [](TCHGoodTypeForm&) {},
                [&](TCHGoodTypeForm& p) {
                    picked.shown = p.ChosenTypeName;
                    picked.id =
                        p.ChosenTypeID.isEmpty() ? QVariant() : QVariant(p.ChosenTypeID.toInt());
                    return true;
                });
    }
    // This is reached only for a kind outside the three cases.
    return false;
}
