// The data-aware edit with Enter as Tab, dataset hot keys and the two-digit-year date check.
#include "core/dbeditw.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "core/controlcolors.h"
#include "core/maskeditw.h"
#include "core/rocdate.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/refocus.h"

TDBEditW::TDBEditW(QWidget* parent) : DBEdit(parent), FocusColors(this) {}

// The first hot key that matches acts; a hot key whose condition fails is still consumed.
bool TDBEditW::hotKey(int key) {
    const TFunctionKeys all[] = {PriorKey, NextKey, FirstKey,  LastKey,   AppendKey, InsertKey,
                                 EditWey,  PostKey, CancelKey, DeleteKey, RefreshKey};
    bool assigned = false;
    for (TFunctionKeys k : all)
        if (k != kNONE && FunctionKeyCode(k) == key) assigned = true;
    if (!assigned) return false;
    TDataSource* src = DataSource();
    TDataSet* ds = src ? src->DataSet() : nullptr;
    // With no active dataset, a hot key is still swallowed but does nothing.
    if (!ds || !ds->Active()) return true;
    // When two hot keys share a code, the else-if order decides: Prior, Next, First, Last, Append,
    // Insert, Edit, Post, Cancel, Delete, Refresh.
    const auto is = [key](TFunctionKeys k) { return k != kNONE && FunctionKeyCode(k) == key; };
    // A dataset call that throws, such as a refused Post, is handled by the Guard, and the key
    // still counts as consumed.
    Application::Guard([&] {
        if (is(PriorKey)) {
            if (!ds->IsEmpty() && !ds->Bof()) ds->Prior();
        } else if (is(NextKey)) {
            if (!ds->IsEmpty() && !ds->Eof()) ds->Next();
        } else if (is(FirstKey)) {
            if (!ds->IsEmpty() && !ds->Bof()) ds->First();
        } else if (is(LastKey)) {
            if (!ds->IsEmpty() && !ds->Eof()) ds->Last();
        } else if (is(AppendKey)) {
            ds->Append();
        } else if (is(InsertKey)) {
            ds->Insert();
        } else if (is(EditWey)) {
            ds->Edit();
        } else if (is(PostKey)) {
            ds->Post();
        } else if (is(CancelKey)) {
            ds->Cancel();
        } else if (is(DeleteKey)) {
            if (!ds->IsEmpty()) ds->Delete();
        } else if (is(RefreshKey)) {
            ds->Refresh();
        }
    });
    return true;
}

void TDBEditW::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (OnKeyDown) {
            Application::Guard([&] { OnKeyDown(key, event->modifiers()); });
            // A handler that sets key to 0 keeps focus where it is; the event then goes no further
            // here.
            if (key == 0) return;
        }
        // Enter goes no further than this: the form's default button never sees it.
        if (hasFocus()) focusNextChild();
        event->accept();
        return;
    }
    // Only keys pressed without modifiers are tried as hot keys; modified keys go straight to the
    // edit.
    if (event->modifiers() == Qt::NoModifier && hotKey(key)) {
        event->accept();
        return;
    }
    DBEdit::keyPressEvent(event);
}

void TDBEditW::focusInEvent(QFocusEvent* event) {
    showFocusColor();
    if (TField* f = Field(); f && f->DisplayWidth() > 0 && Mask().IsEmpty())
        setMaxLength(f->DisplayWidth());
    DBEdit::focusInEvent(event);
}

void TDBEditW::focusOutEvent(QFocusEvent* event) {
    // A focus loss that Refocus ignores keeps the focus colour and skips the date check and
    // DBEdit's own handling.
    if (Refocus::ExitIgnored(this, event)) return QLineEdit::focusOutEvent(event);
    showDefColor();
    // For a field with the two-digit-year mask whose text names no such date, DBEdit's focus-out
    // handling is skipped and RefuseRocDate deals with the text.
    if (TField* f = Field(); f && f->EditMask() == TMaskEditW::kShortRocMask &&
                             NamesNoShortRocDate(Text(), Mask().EmptyText())) {
        QLineEdit::focusOutEvent(event);
        RefuseRocDate(this, Text());
        return;
    }
    DBEdit::focusOutEvent(event);
}
