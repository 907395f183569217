// The goods category form.
#include "basicdata/goodtypeform.h"

#include <QFormLayout>

#include "basicdata/codetablerules.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "platform/db/database.h"
#include "platform/ui/newnamed.h"

// The id edit is enabled only while inserting. AfterInsert fills it with the next category id, and
// BeforePost hands its text to CategoryBeforePost for checking.
TGoodTypeForm::TGoodTypeForm(QWidget* parent)
    : TCodeTableForm(QStringLiteral("GoodTypeForm"), QStringLiteral("產品類別維護"), 0,
                     QStringLiteral("PHRASE01"), parent) {
    logUse_ = false;
    openFailureMessage_ = true;
    Table1.SetIndexFieldNames(QStringLiteral("TypeID"));
    TypeIdEdit = NewNamed<TEditW>("EditTypeID", Panel1);
    TypeIdEdit->setMaxLength(10);
    TypeIdEdit->setEnabled(false);
    fields_->addRow(QStringLiteral("產品類別代號 :"), TypeIdEdit);
    addEdit(QStringLiteral("TYPEA"), QStringLiteral("產品類別名稱 :"));
    DBGrid1->SetColumns({{"TypeID", QStringLiteral("產品類別代號"), 110},
                         {"TYPEA", QStringLiteral("產品類別名稱"), 180}});
    // A new category starts with an empty name.
    Table1.OnNewRecord = [](TDataSet* ds) { ds->FieldByName(QStringLiteral("TYPEA"))->Clear(); };
    Table1.AfterInsert = [this](TDataSet* ds) {
        TypeIdEdit->setText(QString::number(CodeTableRules::NextCategoryId(*ds->databaseObject())));
    };
    Table1.BeforePost = [this](TDataSet* ds) {
        CodeTableRules::CategoryBeforePost(*ds, TypeIdEdit->text());
    };
    // Passes the current row's TypeID to the delete check before a category is deleted.
    DeleteCheck = [this] {
        CodeTableRules::CategoryDeleteCheck(
            *Table1.databaseObject(), Table1.FieldByName(QStringLiteral("TypeID"))->AsInteger());
    };
    // The id is refreshed only in browse state, so a scroll or change event never overwrites an id
    // being typed during an insert.
    DataSource1.Subscribe([this](TDataEvent e, TField*, int) {
        if ((e == deDataSetScroll || e == deDataSetChange) && Table1.State() == dsBrowse) showId();
    });
}

void TGoodTypeForm::showId() {
    // An inactive or empty table shows an empty id.
    TypeIdEdit->setText(Table1.Active() && !Table1.IsEmpty()
                            ? Table1.FieldByName(QStringLiteral("TypeID"))->AsString()
                            : QString());
}

void TGoodTypeForm::EditStateChanged() {
    TCodeTableForm::EditStateChanged();
    TypeIdEdit->setEnabled(Table1.State() == dsInsert);
    // The base class handles the state change first; then the edit is enabled for inserts only,
    // and the stored id is shown again when browsing resumes.
    if (Table1.State() == dsBrowse) showId();
}
