// The quantity adjustment form.
#include "stock/slips/adjustform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/postedcall.h"
#include "stock/count/recountform.h"

namespace {

TStockFormNames AdjustNames() {
    return {.formName = "ADJUSTFORM",
            .caption = "數量調整單",
            .helpContext = 30,
            .finishCaption = "執行調整",
            .restoreCaption = "還原調整",
            .keyField = "QTYADJNO",
            .dateField = "ADJDATE",
            .queryNoCaption = "調整單號",
            .queryDateCaption = "調整日期",
            .queryNameCaption = "倉庫",
            .queryNameField = "STORENAME",
            .querySql =
                "SELECT QTYADJNO,ADJDATE,STORENAME,ADJUST.NOTE FROM ADJUST,STORE WHERE "
                "ADJUST.STOREID=STORE.STOREID "};
}

}  // namespace

// The constructor builds the header fields in display order, then the buttons, the progress panel
// and the line grid with its handlers. openRules is called last, once every widget and the
// LoadProgress hook exist.
TADJUSTFORM::TADJUSTFORM(QWidget* parent)
    : TStockSlipForm(parent, std::make_unique<TAdjustRules>(ProgramContext()), AdjustNames()) {
    beginHeader();
    // NoEdit is kept as a member because UpdateState treats it apart from the other header edits
    // and its editingFinished signal is connected below.
    NoEdit = headerEdit("NoEdit", "QTYADJNO");
    place(QStringLiteral("調整單號"), NoEdit);
    CountNoEdit = headerEdit("CountNoEdit", "RECOUNTNO");
    CountNoEdit->setToolTip(QStringLiteral("按兩下可叫出盤點單"));
    place(QStringLiteral("盤點單號"), CountNoEdit);
    place(QStringLiteral("倉庫名稱"), storeLookup("StoreBox", "STOREID"));
    place(QStringLiteral("會計科目"), headerEdit("AccountEdit", "ADJUSTACCNO"));
    place(QStringLiteral("調整日期"), headerEdit("DateEdit", "ADJDATE"));
    // The SURE edit is shown but disabled. It is then popped from headerEdits_ so the read-only
    // loop in UpdateState never touches it. SURE changes only through the confirm and restore
    // actions.
    auto* sure = headerEdit("SureEdit", "SURE");
    sure->setEnabled(false);
    headerEdits_.pop_back();
    place(QStringLiteral("完成調整"), sure);
    place(QStringLiteral("備註、調整原因"), headerMemo(), 3);
    LoadButton = newButton("LoadButton", QStringLiteral("代入盤點單"));
    CountButton = newButton("CountButton", QStringLiteral("盤點單"));
    addButtons({LoadButton, CountButton});
    onClick(LoadButton, [this] { LoadClick(); });
    onClick(CountButton, [this] { OpenCountForm(QString()); });
    // The progress panel sits under the form's own layout and stays hidden until LoadProgress
    // reports done 0. LoadClick's HidePanel guard hides it again.
    ProgressPanel = NewNamed<QWidget>("ProgressPanel", this);
    auto* progressRow = new QHBoxLayout(ProgressPanel);
    progressRow->addWidget(new QLabel(QStringLiteral("代入盤點單進度"), ProgressPanel));
    ProgressBar1 = new QProgressBar(ProgressPanel);
    progressRow->addWidget(ProgressBar1, 1);
    ProgressPanel->hide();
    layout()->addWidget(ProgressPanel);
    // The range is reset on every call, since each call carries the total. For a count with 3
    // lines the calls are (0,3), (1,3), (2,3), (3,3), and only the first one shows the panel.
    AdjustRules().LoadProgress = [this](int done, int total) {
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(done);
        if (done == 0) ProgressPanel->show();
    };
    addLines(true);
    addGoodsLookups(false);
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 120).ButtonStyle =
        cbsEllipsis;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 200);
    // OLDQTY and ADJQTY are read-only in the grid. OLDQTY is filled by TakeGoods from stock or by
    // the count load. ADJQTY is computed in LineSaveChecks as NEWQTY minus OLDQTY.
    DBGrid1->AddColumn(QStringLiteral("OLDQTY"), QStringLiteral("原數量"), 80).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("NEWQTY"), QStringLiteral("新數量"), 80);
    DBGrid1->AddColumn(QStringLiteral("ADJQTY"), QStringLiteral("調整量"), 80).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("UNIT3L"), QStringLiteral("單位"), 60).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 120);
    DBGrid1->ApplyColumns();
    // The picker works only while the slip is unlocked. The current line is put into edit first so
    // the pick has a line to write into.
    DBGrid1->OnEditButtonClick = [this] {
        if (!Rules().HeaderEditing()) return;
        if (!Rules().LineEditing()) Table2().Edit();
        pickGoods(QString(), -1);
    };
    // On leaving GOODSNO during a line edit, a usable number is taken at once, which also fills
    // OLDQTY from the warehouse stock. An unknown number, or a stopped one when such goods are
    // refused, opens the picker instead.
    DBGrid1->OnColExit = [this] {
        TField* f = DBGrid1->SelectedField();
        if (!f || f->FieldName() != QStringLiteral("GOODSNO") || !Rules().LineEditing()) return;
        const int id = AdjustRules().FindUsableGoods(
            Table2().FieldValue(QStringLiteral("GOODSNO")).toString());
        if (id >= 0)
            AdjustRules().TakeGoods(id);
        else
            pickGoods(QString(), -1);
    };
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    // A double-click opens the count form at the RECOUNTNO held in the header record, or just
    // opens it when that field is blank.
    CountNoEdit->OnDblClick = [this] {
        OpenCountForm(Table1().FieldValue(QStringLiteral("RECOUNTNO")).toString());
    };
    // This is only the starting button set; UpdateState replaces it on every state change.
    DBNavigator1->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost});
    resize(900, 600);
    openRules();
}

void TADJUSTFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool confirmed = Rules().Finished();
    const bool unlocked = Rules().HeaderEditing();
    // Insert and Post are always offered. Delete and Edit appear only while the slip is not
    // confirmed.
    QList<TNavigateBtn> visible = {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbPost};
    if (!confirmed) visible << nbDelete << nbEdit;
    DBNavigator1->SetVisibleButtons(visible);
    if (LoadButton) LoadButton->setEnabled(unlocked);
    if (NewLineButton) NewLineButton->setEnabled(unlocked && !Rules().LineEditing());
    // Every header edit is read-only while the slip is locked. NoEdit is also read-only unless the
    // header is being inserted and DocNoKind is "4".
    for (QWidget* w : headerEdits_)
        if (auto* e = qobject_cast<DBEdit*>(w))
            e->SetReadOnly(!unlocked || (w == NoEdit && !(Table1().State() == dsInsert &&
                                                          Rules().DocNoKind == "4")));
    // A stored "N" slip is a restored one: it opens unlocked, to be confirmed or deleted.
    if (!unlocked && !confirmed && !Table1().IsEmpty() && !reopening_) {
        // The reopen runs later as a posted call, so a QPointer guards against the form being gone
        // by then. The conditions are checked again in case the state changed meanwhile.
        QPointer<TADJUSTFORM> self(this);
        PostCall(this, [self] {
            if (!self || self->Rules().HeaderEditing() || self->Rules().Finished() ||
                self->Table1().IsEmpty())
                return;
            // reopening_ stops the UpdateState that Edit may trigger from posting another reopen.
            // It is cleared only if the form still exists after Edit.
            self->reopening_ = true;
            Application::Guard([&] { self->Table1().Edit(); });
            if (self) self->reopening_ = false;
        });
    }
}

// open is the number of the record current in an already open count form, or empty if none is
// open. LoadRecount prefers a typed RECOUNTNO, so open matters only when that field is blank.
void TADJUSTFORM::LoadClick() {
    QString open;
    if (auto* count = dynamic_cast<TRECOUNTFORM*>(TForm::FindForm(QStringLiteral("RECOUNTFORM"))))
        open = count->Rules().DocNo();
    const QString typed = Table1().FieldValue(QStringLiteral("RECOUNTNO")).toString().trimmed();
    if (!typed.isEmpty() && !TForm::FindForm(QStringLiteral("RECOUNTFORM"))) OpenCountForm(typed);
    // However the load ends, the panel goes and the first line is selected.
    struct HidePanel {
        TADJUSTFORM* form;
        ~HidePanel() {
            form->ProgressPanel->hide();
            if (form->Table2().Active()) form->Table2().First();
        }
    } hide{this};
    // Controls are disabled so the grid does not redraw for each appended line.
    Table2().DisableControls();
    struct Enable {
        TTable& t;
        ~Enable() { t.EnableControls(); }
    } enable{Table2()};
    AdjustRules().LoadRecount(open);
    // The count form may have been opened over this one, so the form is brought back to the front.
    // Its buttons are then refreshed.
    BringToFront();
    UpdateState();
}

// An already open count form is reused, otherwise one is created through the registry. If neither
// yields a form, nothing happens.
void TADJUSTFORM::OpenCountForm(const QString& countNo) {
    TForm* count = TForm::FindForm(QStringLiteral("RECOUNTFORM"));
    if (!count) count = FormRegistry::Create(QStringLiteral("RECOUNTFORM"));
    if (!count) return;
    count->SetWindowState(wsMaximized);
    count->Show();
    // Locate is attempted only for a non-blank number and only when the form really is a
    // TRECOUNTFORM.
    if (!countNo.trimmed().isEmpty())
        if (auto* c = dynamic_cast<TRECOUNTFORM*>(count))
            c->Table1().Locate(QStringLiteral("RECOUNTNO"), countNo.trimmed());
}
