// The keeper and buyer form.
#include "basicdata/buyerform.h"

#include "core/dbgridw.h"
#include "platform/ui/dbedit.h"

// The id box is disabled because the id is never typed. BeforePost draws it from BUYER into
// BUYERID only for a row being inserted, so an edited row keeps its id.
TBUYERFORM::TBUYERFORM(QWidget* parent)
    : TCodeTableForm(QStringLiteral("BUYERFORM"), QStringLiteral("倉管採購員"), 11,
                     QStringLiteral("BUYER"), parent) {
    DBEdit* id = addEdit(QStringLiteral("BUYERID"), QStringLiteral("倉管採購ID"));
    id->setEnabled(false);
    DBEdit* name = addEdit(QStringLiteral("NAMEA"), QStringLiteral("倉管採購姓名"));
    addContinuousAdd(name, false);
    useRecordKeys();
    DBGrid1->SetColumns({{"BUYERID", QStringLiteral("倉管採購ID"), 100},
                         {"NAMEA", QStringLiteral("倉管採購姓名"), 160}});
    Table1.BeforePost = [this](TDataSet* ds) {
        if (ds->State() == dsInsert)
            rules_.DrawId(*ds, QStringLiteral("BUYER"), QStringLiteral("BUYERID"));
    };
    // rules_ hears how each post ends: AfterPost reports the drawn id as posted, and OnPostError
    // reports that posting it failed.
    Table1.AfterPost = [this](TDataSet*) { rules_.IdPosted(); };
    Table1.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) {
        rules_.IdPostFailed();
    };
}
