// A combo box bound to a text field.
#include "platform/ui/dbcombobox.h"

#include <QLineEdit>

#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/refocus.h"

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    link_.OnDataChange = [this] { load(); };
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetText(currentText());
    };
    connect(this, &QComboBox::activated, this, [this] { chosen(); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (loading_) return;
        // A typed text stops at the field's size in Big5 bytes, visibly, as in an edit.
        TField* f = Field();
        if (f && f->DataType() == ftString && f->Size() > 0 && lineEdit())
            FitBig5(lineEdit(), f->Size());
        // Starting the edit reloads the box from the record: what was typed is put back after.
        const QString typed = currentText();
        const int cursor = lineEdit() ? lineEdit()->cursorPosition() : 0;
        if (!startEdit()) {
            load();
            return;
        }
        if (currentText() != typed) {
            loading_ = true;
            setEditText(typed);
            if (lineEdit()) lineEdit()->setCursorPosition(cursor);
            loading_ = false;
        }
        link_.SetModified();
    });
}

void DBComboBox::SetItems(const QStringList& items) {
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    load();
}

void DBComboBox::load() {
    loading_ = true;
    TField* f = Field();
    const QString text = f ? f->Text() : QString();
    const int i = findText(text);
    if (isEditable()) setEditText(text);
    setCurrentIndex(i);
    if (isEditable() && i < 0) setEditText(text);
    loading_ = false;
}

void DBComboBox::chosen() {
    const QString text = currentText();
    const bool ok = Application::Guard([this, &text] {
        // Starting the edit reloads the control from the record: the choice is put back after.
        if (!link_.Edit()) {
            load();
            return;
        }
        loading_ = true;
        setCurrentIndex(findText(text));
        if (isEditable()) setEditText(text);
        loading_ = false;
        link_.SetModified();
        link_.UpdateRecord();
    });
    if (!ok) load();
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (Refocus::ExitIgnored(this, event)) return;
    if (!Application::Guard([this] { link_.UpdateRecord(); })) Refocus::Later(this);
}
