// The storage place form.
#include "basicdata/storeplaceform.h"

#include "core/dbgridw.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/postedcall.h"

TStorePlaceForm::TStorePlaceForm(QWidget* parent)
    : TCodeTableForm(QStringLiteral("StorePlaceForm"), QStringLiteral("存放位置維護"), 0,
                     QStringLiteral("STOREPLACE"), parent) {
    // logUse_ and openFailureMessage_ are base-form switches, set here before any of the form's
    // setup runs.
    logUse_ = false;
    openFailureMessage_ = true;
    DBEdit* id = addEdit(QStringLiteral("PlaceID"), QStringLiteral("存放位置代號 :"));
    addEdit(QStringLiteral("PlaceName"), QStringLiteral("存放位置名稱 :"));
    DBGrid1->SetColumns({{"PlaceID", QStringLiteral("存放位置編號"), 110},
                         {"PlaceName", QStringLiteral("存放位置名稱"), 180}});
    // After every insert, the focus goes to the id edit, because here the id is typed by the user.
    // The key of STOREPLACE refuses an id that already exists.
    Table1.AfterInsert = [id](TDataSet*) { PostCall(id, [id] { id->setFocus(); }); };
}
