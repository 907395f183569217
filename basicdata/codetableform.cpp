// The shared pattern of the code-table forms.
#include "basicdata/codetableform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "basicdata/closeguard.h"
#include "core/bindtable.h"
#include "core/corecontext.h"
#include "core/dbgridw.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"

TCodeTableForm::TCodeTableForm(const QString& name, const QString& caption, int helpContext,
                               const QString& tableName, QWidget* parent)
    : TMDIChild(parent) {
    SetName(name);
    SetCaption(caption);
    SetHelpContext(helpContext);
    setFont(QApplication::font());
    Table1.SetName(QStringLiteral("Table1"));
    BindTable(Table1, QStringLiteral("ZELVAR"), tableName);
    DataSource1.SetAutoEdit(false);  // editing starts only from the navigator
    // Every delete first runs the optional DeleteCheck, which can raise to refuse it, and then
    // ConfirmDelete. The navigator's own confirmation is turned off so the user is asked only
    // once.
    Table1.BeforeDelete = [this](TDataSet*) {
        if (DeleteCheck) DeleteCheck();
        ConfirmDelete();
    };

    body_ = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = NewNamed<DBNavigator>("DBNavigator1", this);
    DBNavigator1->SetConfirmDelete(false);
    DBNavigator1->SetDataSource(&DataSource1);
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);
    ExitBtn = NewNamed<QPushButton>("ExitBtn", QStringLiteral("結束"), this);
    ExitBtn->setAutoDefault(false);
    connect(ExitBtn, &QPushButton::clicked, this, [this] { Close(); });
    bar->addWidget(ExitBtn);
    body_->addLayout(bar);

    Panel1 = NewNamed<QWidget>("Panel1", this);
    auto* panelLayout = new QHBoxLayout(Panel1);
    fields_ = new QFormLayout;
    panelLayout->addLayout(fields_, 1);
    RecordLabel = NewNamed<QLabel>("RecordLabel", Panel1);
    panelLayout->addWidget(RecordLabel, 0, Qt::AlignBottom);
    body_->addWidget(Panel1);

    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    body_->addWidget(DBGrid1, 1);

    // A state change makes the edits writable or read-only again. Every event except a layout
    // change refreshes the record label, so scrolling, inserting and posting all update it.
    DataSource1.Subscribe([this](TDataEvent e, TField*, int) {
        if (e == deUpdateState) EditStateChanged();
        if (e != deLayoutChange) UpdateRecordLabel();
    });
    OnCreate = [this] { FormCreate(); };
    // Closing is refused while Table1 is inserting or editing.
    RefuseCloseWhileEditing(*this, [this] { return AnyEditing({&Table1}); });
}

// Each edit is bound to DataSource1, moves on with Enter and starts read-only. It joins edits_,
// which sets the focus after 連續新增, and protectedEdits_, which is unlocked only while a row is
// edited.
DBEdit* TCodeTableForm::addEdit(const QString& field, const QString& caption) {
    auto* e = new DBEdit(Panel1);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    e->SetDataSource(&DataSource1);
    e->SetDataField(field);
    e->SetEnterAsTab(true);
    e->SetReadOnly(true);
    fields_->addRow(caption, e);
    edits_ << e;
    protectedEdits_ << e;
    return e;
}

void TCodeTableForm::FormCreate() {
    if (logUse_) LogFormUse(Caption());
    // With openFailureMessage_ set, a database error on open is reported and the form stays up
    // with the table closed. Otherwise the error propagates.
    try {
        Table1.Open();
    } catch (const EDatabaseError&) {
        if (!openFailureMessage_) throw;
        MessageBox(QStringLiteral("資料庫內部錯誤 !\r請重新更新 !"), kProductName,
                   MB_OK | MB_ICONERROR);
    }
    // These run once here so the edits and the label match the table after the open, whether it
    // succeeded or not.
    EditStateChanged();
    UpdateRecordLabel();
}

void TCodeTableForm::EditStateChanged() {
    const bool editing = Table1.State() == dsEdit || Table1.State() == dsInsert;
    for (DBEdit* e : protectedEdits_) e->SetReadOnly(!editing);
}

void TCodeTableForm::UpdateRecordLabel() {
    if (!Table1.Active()) {
        RecordLabel->clear();
        return;
    }
    // A RecNo of 0 or less shows as 0. For example, row 3 of 12 reads 3/12.
    const int recNo = Table1.RecNo();
    RecordLabel->setText(QStringLiteral("目前筆數/所有筆數：") +
                         (recNo > 0 ? QString::number(recNo) : QStringLiteral("0")) +
                         QStringLiteral("/") + QString::number(Table1.RecordCount()));
}

void TCodeTableForm::addContinuousAdd(DBEdit* last, bool focusCheckBoxAfter) {
    ContinuousAdd = NewNamed<QCheckBox>("CheckBox1", QStringLiteral("連續新增"), Panel1);
    fields_->addRow(QString(), ContinuousAdd);
    last->OnKeyDown = [this, focusCheckBoxAfter](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        if (!ContinuousAdd->isChecked()) return;
        // Enter in the last edit acts only when 連續新增 is checked and a row is being edited.
        if (Table1.State() != dsEdit && Table1.State() != dsInsert) return;
        // An inserted row is always posted, but an edited row only if something changed. Then a
        // new row is inserted.
        if (Table1.Modified() || Table1.State() == dsInsert) Table1.Post();
        Table1.Insert();
        // Key is zeroed only when focus is moved, so with no edits the Enter goes on to its normal
        // handling.
        if (focusCheckBoxAfter) {
            key = 0;
            ContinuousAdd->setFocus();
        } else if (!edits_.isEmpty()) {
            key = 0;
            edits_.first()->setFocus();
        }
    };
}

void TCodeTableForm::useRecordKeys() {
    // Key preview lets the form see these keys before the focused edit does.
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { formKeyDown(key, shift); };
}

void TCodeTableForm::formKeyDown(int& key, Qt::KeyboardModifiers) {
    // With the table closed or the row modified, keys pass through untouched, so moving off a
    // changed row by key is not possible.
    if (!Table1.Active() || Table1.Modified()) return;
    switch (key) {
        case Qt::Key_Up:
            Table1.Prior();
            break;
        case Qt::Key_Down:
            Table1.Next();
            break;
        case Qt::Key_Home:
            Table1.First();
            break;
        case Qt::Key_End:
            Table1.Last();
            break;
        case Qt::Key_PageUp:
            // Page Up and Page Down move 20 rows.
            Table1.MoveBy(-20);
            break;
        case Qt::Key_PageDown:
            Table1.MoveBy(20);
            break;
        default:
            // Other keys return before key is zeroed, so they still reach the focused widget.
            return;
    }
    key = 0;
}
