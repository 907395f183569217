// Edit and dataset actions that act on the focused control.
#include "platform/ui/standardactions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/ui/actions.h"
#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/dbedit.h"

// Every action is parented to this object through make, so they live as long as it does.
StandardActions::StandardActions(QObject* owner) : QObject(owner) {
    // Builds each edit handler from three member pointers, one per edit class; modifies marks cut
    // and paste, for which a bound edit is first put into edit state and afterwards marked
    // modified.
    auto onEdit = [this](auto lineOp, auto plainOp, auto textOp, bool modifies) {
        return [=, this] {
            QWidget* w = focusedEdit();
            if (!w) return;
            // A bound edit must be editing before the text may change.
            if (auto* db = qobject_cast<DBEdit*>(w); db && modifies && !db->DataLink().Edit())
                return;
            // The three casts are tried in turn on the same widget, and the operation of whichever
            // class matches runs.
            if (auto* e = qobject_cast<QLineEdit*>(w)) (e->*lineOp)();
            if (auto* e = qobject_cast<QPlainTextEdit*>(w)) (e->*plainOp)();
            if (auto* e = qobject_cast<QTextEdit*>(w)) (e->*textOp)();
            // Marked after the text changed, so the link records the field as modified; copy never
            // marks it.
            if (auto* db = qobject_cast<DBEdit*>(w); db && modifies) db->DataLink().SetModified();
        };
    };
    EditCopy = make("EditCopy", QStringLiteral("複製(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C),
                    onEdit(&QLineEdit::copy, &QPlainTextEdit::copy, &QTextEdit::copy, false));
    EditCut = make("EditCut", QStringLiteral("剪下(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X),
                   onEdit(&QLineEdit::cut, &QPlainTextEdit::cut, &QTextEdit::cut, true));
    EditPaste = make("EditPaste", QStringLiteral("貼上(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V),
                     onEdit(&QLineEdit::paste, &QPlainTextEdit::paste, &QTextEdit::paste, true));
    // Dataset handlers take a TDataSet member function; with no target or an inactive one the call
    // is skipped, and Update runs either way so the enabled states follow the new record or state.
    auto onData = [this](void (TDataSet::*op)()) {
        return [this, op] {
            if (TDataSet* ds = TargetDataSet(); ds && ds->Active()) (ds->*op)();
            Update();
        };
    };
    DataFirst = make("DataFirst", QStringLiteral("第一筆(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F),
                     onData(&TDataSet::First));
    DataPrior = make("DataPrior", QStringLiteral("上一筆(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P),
                     onData(&TDataSet::Prior));
    DataNext = make("DataNext", QStringLiteral("下一筆(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N),
                    onData(&TDataSet::Next));
    DataLast = make("DataLast", QStringLiteral("最後一筆(&L)"), QKeySequence(Qt::CTRL | Qt::Key_L),
                    onData(&TDataSet::Last));
    DataInsert = make("DataInsert", QStringLiteral("新增(&I)"),
                      QKeySequence(Qt::SHIFT | Qt::Key_Insert), onData(&TDataSet::Insert));
    DataDelete = make("DataDelete", QStringLiteral("刪除(&D)"),
                      QKeySequence(Qt::SHIFT | Qt::Key_Delete), onData(&TDataSet::Delete));
    DataEdit = make("DataEdit", QStringLiteral("編輯修改(&E)"), QKeySequence(Qt::Key_F2),
                    onData(&TDataSet::Edit));
    DataPost = make("DataPost", QStringLiteral("完成登錄(&O)"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F10), onData(&TDataSet::Post));
    DataCancel = make("DataCancel", QStringLiteral("取消(&C)"), QKeySequence(Qt::CTRL | Qt::Key_A),
                      onData(&TDataSet::Cancel));
    DataRefresh = make("DataRefresh", QStringLiteral("資料更新(&R)"), QKeySequence(Qt::Key_F9),
                       onData(&TDataSet::Refresh));
}

QAction* StandardActions::make(const char* name, const QString& caption, const QKeySequence& key,
                               std::function<void()> run) {
    QAction* a = NewAction(this, QString::fromLatin1(name), caption, key, {}, 0, std::move(run));
    // The shortcuts belong to the window the actions are placed in, not to the whole program.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return a;
}

// Only the three text edit classes count; focus on any other widget, or on none, gives nullptr,
// and the edit handlers then return at once.
QWidget* StandardActions::focusedEdit() const {
    QWidget* w = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QTextEdit*>(w))
        return w;
    return nullptr;
}

TDataSet* StandardActions::TargetDataSet() const {
    // A fixed source set by SetDataSource wins over the focus, and its dataset is returned even
    // when null.
    if (fixed_) return fixed_->DataSet();
    // Walks up from the focused widget to the nearest data-aware control; the search ends there
    // even when that control has no bound source, giving nullptr instead of looking at outer
    // controls.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<DataAwareControl*>(w))
            return control->BoundSource() ? control->BoundSource()->DataSet() : nullptr;
    return nullptr;
}

// With no focused edit, readOnly stays true and hasSelection false, so all three edit actions end
// up disabled.
void StandardActions::Update() {
    QWidget* edit = focusedEdit();
    bool readOnly = true;
    bool hasSelection = false;
    if (auto* e = qobject_cast<QLineEdit*>(edit)) {
        readOnly = e->isReadOnly();
        hasSelection = e->hasSelectedText();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(edit)) {
        readOnly = p->isReadOnly();
        hasSelection = p->textCursor().hasSelection();
    } else if (auto* t = qobject_cast<QTextEdit*>(edit)) {
        readOnly = t->isReadOnly();
        hasSelection = t->textCursor().hasSelection();
    }
    EditCopy->setEnabled(hasSelection);
    EditCut->setEnabled(hasSelection && !readOnly);
    // Paste needs no selection, only a writable edit.
    EditPaste->setEnabled(edit && !readOnly);

    TDataSet* ds = TargetDataSet();
    const bool active = ds && ds->Active();
    // Editing means dsEdit or dsInsert; State() is asked only when the dataset is active.
    const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool canModify = active && ds->CanModify();
    // Empty means both ends at once: Bof and Eof both true.
    const bool empty = active && ds->Bof() && ds->Eof();
    // ds is dereferenced only when active is true, as && stops first; while editing, moving stays
    // enabled even at an end. On the first of three records, not editing, First and Prior are off
    // while Next and Last are on.
    DataFirst->setEnabled(active && (!ds->Bof() || editing));
    DataPrior->setEnabled(active && (!ds->Bof() || editing));
    DataNext->setEnabled(active && (!ds->Eof() || editing));
    DataLast->setEnabled(active && (!ds->Eof() || editing));
    DataInsert->setEnabled(canModify);
    // Delete and Edit need a record and a modifiable dataset; Edit also needs it not already
    // editing, while Post and Cancel need it editing.
    DataDelete->setEnabled(canModify && !empty);
    DataEdit->setEnabled(canModify && !editing && !empty);
    DataPost->setEnabled(canModify && editing);
    DataCancel->setEnabled(canModify && editing);
    // Refresh is off while editing and on for any active dataset otherwise, read-only ones
    // included.
    DataRefresh->setEnabled(active && !editing);
}

// The enabled states are computed when the menu opens, from the focus at that moment; the
// connection ends when either the menu or these actions are destroyed.
void StandardActions::UpdateOnShow(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &StandardActions::Update);
}
