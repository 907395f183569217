// A drop-down of the rows of a list dataset, writing the chosen row's key.
#include "platform/ui/dblookupcombobox.h"

#include <QKeyEvent>

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"

// Follows the list dataset: its rows are the items.
class DBLookupComboBox::ListLink : public TDataLink {
  public:
    explicit ListLink(DBLookupComboBox* owner) : owner_(owner) {}

  protected:
    // Activation or any content change of the list dataset rebuilds every item.
    void ActiveChanged() override { owner_->ReloadList(); }
    void DataSetChanged() override { owner_->ReloadList(); }
    // The items hold every row rather than the current one, so moving through the list rows
    // changes nothing.
    void DataSetScrolled(int) override {}

  private:
    DBLookupComboBox* owner_;
};

// When the record is written, OnUpdateData stores the key of the shown item, or clears the field
// when no item is shown. activated fires only when the user picks an item, so chosen() runs only
// for choices made by the user.
DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), list_(new ListLink(this)) {
    link_.OnDataChange = [this] { load(); };
    link_.OnUpdateData = [this] {
        TField* f = writeField();
        if (!f) return;
        const QVariant key = KeyValue();
        if (key.isValid())
            f->SetAsVariant(key);
        else
            f->Clear();
    };
    connect(this, &QComboBox::activated, this, [this](int i) { chosen(i); });
}

DBLookupComboBox::~DBLookupComboBox() { delete list_; }

TDataSource* DBLookupComboBox::ListSource() const { return list_->DataSource(); }

void DBLookupComboBox::SetListSource(TDataSource* source) {
    list_->SetDataSource(source);
    ReloadList();
}

void DBLookupComboBox::SetKeyField(const QString& name) {
    keyField_ = name;
    ReloadList();
}

void DBLookupComboBox::SetListField(const QString& names) {
    listField_ = names;
    ReloadList();
}

TField* DBLookupComboBox::writeField() const {
    TField* f = Field();
    // For a lookup field the key goes into the first of its KeyFields in the bound field's own
    // dataset. For example, "CustNo;Branch" writes to CustNo. Any other field is written itself.
    if (f && f->Lookup() && !f->KeyFields().isEmpty())
        return f->DataSet()->FindField(f->KeyFields().split(u';').first());
    return f;
}

void DBLookupComboBox::ReloadList() {
    // loading_ holds off chosen() while the items are rebuilt and the current item is picked
    // again.
    loading_ = true;
    clear();
    TDataSet* ds = list_->DataSet();
    // The list stays empty until the list dataset is active and both names are set. A name that
    // matches no field also leaves the list empty.
    if (ds && list_->Active() && !keyField_.isEmpty() && !listField_.isEmpty()) {
        TField* key = ds->FindField(keyField_);
        TField* shown = ds->FindField(listField_.split(u';').first());
        if (key && shown) {
            const int rows = ds->DisplayRowCount();
            for (int r = 0; r < rows; ++r)
                addItem(ds->DisplayTextAtRow(r, shown), ds->ValueAtRow(r, key));
        }
    }
    loading_ = false;
    // clear() dropped the selection, so the item is picked again from the field.
    load();
}

QVariant DBLookupComboBox::KeyValue() const {
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void DBLookupComboBox::load() {
    loading_ = true;
    TField* f = writeField();
    int index = -1;
    if (f && !f->IsNull()) {
        const QVariant v = f->AsVariant();
        for (int i = 0; i < count(); ++i) {
            const QVariant item = itemData(i);
            // Keys compare as the list stores them: numbers as numbers, texts as texts.
            const bool same = (item.canConvert<double>() && v.canConvert<double>() &&
                               item.typeId() != QMetaType::QString)
                                  ? item.toDouble() == v.toDouble()
                                  : item.toString() == v.toString();
            if (same) {
                index = i;
                break;
            }
        }
    }
    // When the field is null or nothing matches, index stays -1 and no item is shown.
    setCurrentIndex(index);
    loading_ = false;
}

void DBLookupComboBox::chosen(int index) {
    if (loading_) return;
    const bool ok = Application::Guard([this, index] {
        // Starting the edit reloads the control from the record: the choice is put back after.
        if (!link_.Edit()) {
            load();
            return;
        }
        // The reload caused by Edit may have moved the selection, so the chosen index is set again
        // before the record is written.
        setCurrentIndex(index);
        link_.SetModified();
        link_.UpdateRecord();
    });
    // When Guard reports failure, the shown item is reset from the record.
    if (!ok) load();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event) {
    // The handler receives key by reference. Setting it to 0 consumes the key press.
    int key = event->key();
    if (OnKeyDown) {
        Application::Guard([&] { OnKeyDown(key, event->modifiers()); });
        if (key == 0) return;
    }
    // Enter moves on as Tab does; a handler that sent the focus elsewhere has moved it already.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (hasFocus()) focusNextChild();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
