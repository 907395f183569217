// The borrow-in and return-out forms: their headers, buttons and the return-out copy-in.
#include "stock/borrowlend/borrowform.h"

#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/messagebox.h"

namespace {

// These names feed the shared stock slip form: the form id, caption, help context, the header's
// number and date fields, and the query window's captions and SQL.
TStockFormNames BorrowNames() {
    return {.formName = "BORROWFORM",
            .caption = "借入單",
            .helpContext = 19,
            .keyField = "BORROWNO",
            .dateField = "BORROWDATE",
            .queryNoCaption = "借入單號",
            .queryDateCaption = "借入日期",
            .queryNameCaption = "廠商",
            .queryNameField = "CORP",
            .querySql =
                "SELECT BORROWNO,BORROWDATE,CORP,BORROW.NOTE FROM BORROW,CUSFAC WHERE "
                "BORROW.CUSFACID=CUSFAC.CUSFACID "};
}

TStockFormNames BorrowrNames() {
    // The return-out query has no partner join; its third column, shown under "借入單號", is the
    // borrow number the return names.
    return {.formName = "BORROWRFORM",
            .caption = "還出單",
            .helpContext = 20,
            .keyField = "BORROWRNO",
            .dateField = "BORROWRDATE",
            .queryNoCaption = "還出單號",
            .queryDateCaption = "還出日期",
            .queryNameCaption = "借入單號",
            .queryNameField = "BORROWNO",
            .querySql =
                "SELECT BORROWRNO,BORROWRDATE,BORROWNO,BORROWR.NOTE FROM BORROWR WHERE "
                "BORROWR.BORROWRNO <> '@' "};
}

}  // namespace

// The borrow-in header carries a vendor partner, delivery address, contact and salesperson, and
// its lines add the partner's goods code and the outstanding quantity.
TBORROWFORM::TBORROWFORM(QWidget* parent)
    : TBorrowLendForm(parent, std::make_unique<TBorrowRules>(ProgramContext()), BorrowNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "BORROWNO");
    place(QStringLiteral("借入單號"), NoEdit);
    place(QStringLiteral("借入日期"), headerEdit("DateEdit", "BORROWDATE"));
    place(QStringLiteral("預計還貨日期"), headerEdit("ReturnDateEdit", "RETURNDATE"));
    // false puts vendors, not customers, in the partner picker.
    placePartner(false);
    place(QStringLiteral("交貨地點"), headerEdit("AddressEdit", "ADDRESS2"));
    place(QStringLiteral("連絡人"), headerEdit("NameEdit", "NAME1"));
    placeSales();
    place(QStringLiteral("備註"), headerMemo(), 3);
    InButton = newButton("InButton", QStringLiteral("進貨單"));
    ReturnButton = newButton("ReturnButton", QStringLiteral("還出單"));
    RestoreButton = newButton("RestoreButton", QStringLiteral("還    原"));
    QueryReturnButton = newButton("QueryReturnButton", QStringLiteral("還貨查詢"));
    addButtons({InButton, ReturnButton, RestoreButton, QueryReturnButton});
    // The outstanding column is read-only and filled by the rules on each line save; true adds
    // CFGOODSNO, and false lets goods be picked from any warehouse.
    addSlipLines(QStringLiteral("未還量(小單位)"), true, false);
    // This must follow addSlipLines, because it hooks DBGrid1's mouse and key events and the
    // lines' UNITID field.
    bindUnitMenu();
    // An open header is posted before another form opens, so that form finds this slip stored; if
    // Post throws, showForm is never reached.
    auto saveFirst = [this] {
        if (Rules().HeaderEditing()) Table1().Post();
    };
    onClick(InButton, [saveFirst] {
        saveFirst();
        showForm(QStringLiteral("INDATAFORM"));
    });
    onClick(ReturnButton, [saveFirst] {
        saveFirst();
        showForm(QStringLiteral("BORROWRFORM"));
    });
    // Restore checks its own conditions and may do nothing; UpdateState runs either way to refresh
    // the buttons.
    onClick(RestoreButton, [this] {
        SlipRules().Restore();
        UpdateState();
    });
    onClick(QueryReturnButton, [this] {
        TForm* q = showForm(QStringLiteral("QBORROWFORM"));
        // ShowSlip is called by name through Qt's meta-object system, with the current slip
        // number; a form without such an invokable method simply ignores the call.
        if (q) QMetaObject::invokeMethod(q, "ShowSlip", Q_ARG(QString, Rules().DocNo()));
    });
    // Leaving the number box hands it to the rules' NumberLeft, wrapped in Application::Guard.
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(900, 560);
    openRules();
    // The neighbour buttons' rights are set once, here; nothing in this file sets them again
    // later.
    applyNeighbourRights();
}

void TBORROWFORM::applyNeighbourRights() {
    // Any row of the user for the neighbour's function opens the way to it.
    auto any = [](const char* formId) {
        // Only the presence of a POWERA row is tested, for the user, the company, and the
        // neighbour's form id as its menu caption with the "&" accelerator.
        return AnyPermissionRow(*ProgramContext().database, LoginUserID, LoginCompID,
                                QString::fromUtf8(formId));
    };
    InButton->setEnabled(any("進貨單(&N)"));
    ReturnButton->setEnabled(any("還出單(&R)"));
}

// The base sets its state first; every DBEdit among the header editors except NoEdit then follows
// the edit mode.
void TBORROWFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool editing = Rules().HeaderEditing();
    for (QWidget* w : headerEdits_)
        if (auto* e = qobject_cast<DBEdit*>(w); e && w != NoEdit) e->SetReadOnly(!editing);
    // The button mirrors Restore's own conditions, apart from its empty-table test.
    if (RestoreButton)
        RestoreButton->setEnabled(!editing && Rules().rights.finish && Rules().Finished());
    showPartnerName();
}

// The return-out header has no partner or salesperson; it names a borrow slip in BORROWNO, whose
// open lines CopyClick brings in.
TBORROWRFORM::TBORROWRFORM(QWidget* parent)
    : TBorrowLendForm(parent, std::make_unique<TBorrowrRules>(ProgramContext()), BorrowrNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "BORROWRNO");
    place(QStringLiteral("還出單號"), NoEdit);
    BorrowNoEdit = headerEdit("BorrowNoEdit", "BORROWNO");
    BorrowNoEdit->setToolTip(QStringLiteral("按兩下可叫出借入單"));
    place(QStringLiteral("借入單號"), BorrowNoEdit);
    place(QStringLiteral("還出日期"), headerEdit("DateEdit", "BORROWRDATE"));
    place(QStringLiteral("備註"), headerMemo(), 3);
    CopyButton = newButton("CopyButton", QStringLiteral("代入借入單"));
    RestoreButton = newButton("RestoreButton", QStringLiteral("還   原"));
    addButtons({CopyButton, RestoreButton});
    // An empty caption omits the outstanding column; there is no partner code, and goods may come
    // from any warehouse.
    addSlipLines(QString(), false, false);
    bindUnitMenu();
    onClick(CopyButton, [this] { CopyClick(); });
    onClick(RestoreButton, [this] {
        SlipRules().Restore();
        UpdateState();
        BorrowNoEdit->setFocus();
    });
    // A double-click opens the borrow-in form standing on the typed number; with an empty box, the
    // form opens without locating a slip.
    BorrowNoEdit->OnDblClick = Application::Guarded(
        [this] { showForm(QStringLiteral("BORROWFORM"), BorrowNoEdit->text().trimmed()); });
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(900, 560);
    openRules();
}

void TBORROWRFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool editing = Rules().HeaderEditing();
    for (QWidget* w : headerEdits_)
        if (auto* e = qobject_cast<DBEdit*>(w); e && w != NoEdit) e->SetReadOnly(!editing);
    if (RestoreButton)
        RestoreButton->setEnabled(!editing && Rules().rights.finish && Rules().Finished());
    // Copy-in needs the insert right, because it appends a new slip when none is being edited.
    if (CopyButton) CopyButton->setEnabled(Rules().rights.insert);
}

void TBORROWRFORM::CopyClick() {
    // The question follows the state: outside editing, a new slip will be started; with lines
    // already present, they will be replaced.
    const bool editing = Rules().HeaderEditing();
    const QString question =
        !editing ? QStringLiteral("目前的單號不在編輯狀態,即將新增一單號,確定要代入？")
        : Rules().LineCount() > 0 ? QStringLiteral("警告!已有還出單明細,確定要代入？")
                                  : QStringLiteral("確定要代入？");
    // MB_DEFBUTTON2 makes "No" the default, so pressing Enter cancels.
    if (MessageBox(question, kProductName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    QString no = BorrowNoEdit->text().trimmed();
    // With no number typed, the number shown on an open borrow-in form is taken through its
    // ShownSlipNo; if that call fails, no stays empty, and CopyInBorrow reports the number as not
    // found.
    if (no.isEmpty()) {
        if (TForm* borrow = TForm::FindForm(QStringLiteral("BORROWFORM")))
            QMetaObject::invokeMethod(borrow, "ShownSlipNo", Q_RETURN_ARG(QString, no));
        else {
            ShowMsg(QStringLiteral("請先進入單的畫面並移到欲代入的那筆"), kProductName, 1);
            return;
        }
    }
    BringToFront();
    // CopyInBorrow aborts on an empty or unknown number before it appends or changes anything.
    ReturnRules().CopyInBorrow(no);
    UpdateState();
}
