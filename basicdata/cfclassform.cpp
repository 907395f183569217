// The grade form.
#include "basicdata/cfclassform.h"

#include "basicdata/codetablerules.h"
#include "core/dbgridw.h"
#include "platform/db/dataset/abort.h"

TCFCLASSFORM::TCFCLASSFORM(QWidget* parent)
    : TCodeTableForm(QStringLiteral("CFCLASSFORM"), QStringLiteral("客戶廠商等級表"), 5,
                     QStringLiteral("CFCLASS"), parent) {
    addEdit(QStringLiteral("CLASSNO"), QStringLiteral("等級編號"));
    DBEdit* name = addEdit(QStringLiteral("CLASSNAME"), QStringLiteral("等級名稱"));
    // Passing true sends focus to the "連續新增" box after Enter in the name box has posted and
    // inserted.
    addContinuousAdd(name, true);
    useRecordKeys();
    DBGrid1->SetColumns({{"CLASSNO", QStringLiteral("等級編號"), 100},
                         {"CLASSNAME", QStringLiteral("等級名稱"), 160}});
    Table1.BeforePost = [this](TDataSet*) { Table1BeforePost(); };
}

// A row that CodeTableRules::GradeIsEmpty judges empty is never saved. Cancel discards the insert
// or edit, and Abort then ends the post that called this handler.
void TCFCLASSFORM::Table1BeforePost() {
    if (!CodeTableRules::GradeIsEmpty(Table1)) return;
    Table1.Cancel();
    Abort();
}
