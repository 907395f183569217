// An edit bound to a field.
#include "platform/ui/dbedit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/refocus.h"

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    link_.OnDataChange = [this] { loadFromField(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        TField* f = Field();
        if (!f) return;
        try {
            f->SetText(Text());
        } catch (const EFieldValueError& e) {
            throw e.Renamed(Caption());
        }
    };
    link_.OnFocusControl = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QLineEdit::textEdited, this, [this] {
        // An alpha field holds its size in Big5 bytes: typing stops there rather than the field
        // cutting the text silently when the record is posted.
        TField* f = Field();
        if (f && f->DataType() == ftString && f->Size() > 0 && mask_.IsEmpty())
            FitBig5(this, f->Size());
        link_.SetModified();
    });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!loading_ && OnChange) Application::Guard(OnChange);
    });
    updateReadOnly();
}

QString BuddyCaption(const QWidget* box) {
    for (const QLabel* label : box->window()->findChildren<QLabel*>()) {
        if (label->buddy() != box) continue;
        // "稅率(&R)" names the box "稅率": the key letter is the label's, not the field's.
        static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
        QString text = label->text();
        text.remove(mnemonic);
        return text.remove(u'&').remove(u'：').remove(u':').trimmed();
    }
    return {};
}

QString DBEdit::Caption() const {
    if (!caption_.isEmpty()) return caption_;
    if (QString label = BuddyCaption(this); !label.isEmpty()) return label;
    const TField* f = Field();
    return f ? f->DisplayLabel() : QString();
}

void DBEdit::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    updateReadOnly();
}

void DBEdit::updateReadOnly() {
    // Without AutoEdit the dataset must already be editing for typing to be taken.
    const TDataSource* src = link_.DataSource();
    const bool canType = link_.CanModify() && (link_.Editing() || (src && src->AutoEdit()));
    setReadOnly(!canType);
}

void DBEdit::loadFromField() {
    loading_ = true;
    TField* f = Field();
    const QString wantedMask = f ? f->EditMask() : QString();
    if (wantedMask != mask_.Source()) {
        mask_ = EditMask::Parse(wantedMask);
        setInputMask(mask_.InputMask());
    }
    // setMaxLength resets the selection even when unchanged: only when it changes.
    const int maxLen =
        (f && f->DataType() == ftString && f->Size() > 0 && mask_.IsEmpty()) ? f->Size() : 32767;
    if (mask_.IsEmpty() && maxLength() != maxLen) setMaxLength(maxLen);
    QString text;
    if (f) text = hasFocus() ? f->Text() : f->DisplayText();
    // The same text is left alone so that the selection and the cursor survive an edit start.
    if (text != Text()) mask_.SetTextOf(this, text);
    loading_ = false;
    updateReadOnly();
}

bool DBEdit::modifyingKey(QKeyEvent* event) const {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (OnKeyDown) {
        Application::Guard([&] { OnKeyDown(key, event->modifiers()); });
        if (key == 0) return;
    }
    if (key == Qt::Key_Escape && link_.Modified()) {
        link_.Reset();
        selectAll();
        return;
    }
    if (enterAsTab_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    if (modifyingKey(event)) {
        if (!startEdit()) return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Chinese entry arrives as composed text, not as key presses.
    if (!event->commitString().isEmpty()) {
        if (!startEdit()) {
            event->accept();
            return;
        }
        const QString before = text();
        QLineEdit::inputMethodEvent(event);
        if (text() != before) link_.SetModified();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!link_.Modified()) loadFromField();
    mask_.CaretOnFocus(this, event->reason());
    if (OnEnter) Application::Guard(OnEnter);
}

void DBEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    mask_.CaretAfterClick(this);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    exitReason_ = event->reason();
    QLineEdit::focusOutEvent(event);
    if (Refocus::ExitIgnored(this, event)) return;
    if (!Application::Guard([this] { link_.UpdateRecord(); })) {
        Refocus::Later(this);
        return;
    }
    if (!link_.Modified()) loadFromField();
    if (OnExit && !Application::Guard(OnExit)) Refocus::Later(this);
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (OnDblClick) Application::Guard(OnDblClick);
}

void DBEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The menu's paste and cut change the text: the dataset must be editing first.
    if (!isReadOnly()) Application::Guard([this] { link_.Edit(); });
    QLineEdit::contextMenuEvent(event);
}
