// The lend-out and return-in forms: their headers, buttons and the return-in copy-in.
#include "stock/borrowlend/lendform.h"

#include <algorithm>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "stock/prints/printcondform.h"

namespace {

// The lend-out form's settings for the shared slip form: slips are keyed by LENDNO and dated by
// LENDDATE. The query lists number, date, customer name and note, and the name comes from CUSFAC
// through the slip's CUSFACID.
TStockFormNames LendNames() {
    return {.formName = "LENDFORM",
            .caption = "借出單",
            .helpContext = 25,
            .keyField = "LENDNO",
            .dateField = "LENDDATE",
            .queryNoCaption = "借出單號",
            .queryDateCaption = "借出日期",
            .queryNameCaption = "客戶",
            .queryNameField = "CORP",
            .querySql =
                "SELECT LENDNO,LENDDATE,CORP,LEND.NOTE FROM LEND,CUSFAC WHERE "
                "LEND.CUSFACID=CUSFAC.CUSFACID "};
}

// The return-in form's settings: keyed by LENDRNO and dated by LENDBDATE. Its query reads LENDR
// alone, so the third column is the lend number rather than a customer name. Rows numbered '@' are
// left out.
TStockFormNames LendrNames() {
    return {.formName = "LENDRFORM",
            .caption = "還入單",
            .helpContext = 26,
            .keyField = "LENDRNO",
            .dateField = "LENDBDATE",
            .queryNoCaption = "還入單號",
            .queryDateCaption = "還入日期",
            .queryNameCaption = "借出單號",
            .queryNameField = "LENDNO",
            .querySql =
                "SELECT LENDRNO,LENDBDATE,LENDNO,LENDR.NOTE FROM LENDR WHERE LENDR.LENDRNO<>'@' "};
}

// The lend-out lines in the order the clerk reads them: the customer's own number beside ours,
// what is still out beside what was lent, the goods' 規格 last.
void OrderLendColumns(TDBGRIDW& grid) {
    // A column whose field is not in this list gets index -1 and so sorts ahead of every listed
    // one. stable_sort keeps such columns in the order they already had.
    static const QStringList order = {"STORENM", "GOODSNO",   "CFGOODSNO", "GOODSNAME", "UNIT",
                                      "QTYU",    "RETURNQTY", "NOTE",      "FORMATA"};
    auto& columns = grid.Columns();
    std::stable_sort(columns.begin(), columns.end(),
                     [](const DBGridColumn& a, const DBGridColumn& b) {
                         return order.indexOf(a.FieldName) < order.indexOf(b.FieldName);
                     });
    grid.ApplyColumns();
}

}  // namespace

// The header is placed top to bottom in call order. NoEdit is kept because UpdateState leaves it
// alone and its editingFinished handler reports the number.
TLENDFORM::TLENDFORM(QWidget* parent)
    : TBorrowLendForm(parent, std::make_unique<TLendRules>(ProgramContext()), LendNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "LENDNO");
    place(QStringLiteral("借出單號"), NoEdit);
    place(QStringLiteral("借出日期"), headerEdit("DateEdit", "LENDDATE"));
    place(QStringLiteral("預計還貨日期"), headerEdit("ReturnDateEdit", "RETURNDATE"));
    placePartner(true);
    place(QStringLiteral("交貨地點"), headerEdit("AddressEdit", "TRADDRESS"));
    place(QStringLiteral("連絡人"), headerEdit("NameEdit", "NAME1"));
    placeSales();
    place(QStringLiteral("備註"), headerMemo(), 3);
    SalesButton = newButton("SalesButton", QStringLiteral("銷貨單"));
    ReturnButton = newButton("ReturnButton", QStringLiteral("還入單"));
    QueryReturnButton = newButton("QueryReturnButton", QStringLiteral("還貨查詢"));
    PrintButton = newButton("PrintButton", QStringLiteral("列印"));
    addButtons({SalesButton, ReturnButton, QueryReturnButton, PrintButton});
    addSlipLines(QStringLiteral("未還數量"), true, true);
    // This runs after addSlipLines, so the grid it reorders already holds the line columns.
    OrderLendColumns(*DBGrid1);
    bindUnitMenu();
    // A header still in edit is posted before a neighbour form opens, so the slip is saved before
    // the user moves on.
    auto saveFirst = [this] {
        if (Rules().HeaderEditing()) Table1().Post();
    };
    onClick(SalesButton, [saveFirst] {
        saveFirst();
        showForm(QStringLiteral("OUTDATAFORM"));
    });
    onClick(ReturnButton, [saveFirst] {
        saveFirst();
        showForm(QStringLiteral("LENDRFORM"));
    });
    onClick(QueryReturnButton, [] { showForm(QStringLiteral("QLENDFORM")); });
    // Printing is offered only when the QPG9FORM print member is registered; LendSlipMember
    // supplies that name.
    PrintButton->setEnabled(FormRegistry::Registered(QStringLiteral("QPG9FORM")));
    // Prints the slip now shown, by its number, through the shared stock print form.
    onClick(PrintButton, [this] {
        OpenStockPrintForm(QStringLiteral("QPG9FORM"), Rules().DocNo(),
                           QStringLiteral("借用單列印條件"));
    });
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(900, 560);
    openRules();
    // This runs after openRules. It reads the user's permission rows for the two neighbour forms.
    applyNeighbourRights();
}

// A neighbour the user has no permission row for is hidden, not just disabled. The form ids here
// are the menu captions with their accelerators.
void TLENDFORM::applyNeighbourRights() {
    // The neighbours a user may not open are not offered at all.
    auto any = [](const char* formId) {
        return AnyPermissionRow(*ProgramContext().database, LoginUserID, LoginCompID,
                                QString::fromUtf8(formId));
    };
    SalesButton->setVisible(any("銷貨單(&S)"));
    ReturnButton->setVisible(any("還入單(&R)"));
}

// Every header DBEdit except the number is writable only while the header is in edit. Widgets that
// are not DBEdits, such as the memo, are skipped.
void TLENDFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool editing = Rules().HeaderEditing();
    for (QWidget* w : headerEdits_)
        if (auto* e = qobject_cast<DBEdit*>(w); e && w != NoEdit) e->SetReadOnly(!editing);
    showPartnerName();
}

TLENDRFORM::TLENDRFORM(QWidget* parent)
    : TBorrowLendForm(parent, std::make_unique<TLendrRules>(ProgramContext()), LendrNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "LENDRNO");
    place(QStringLiteral("還入單號"), NoEdit);
    place(QStringLiteral("還入日期"), headerEdit("DateEdit", "LENDBDATE"));
    // Double-clicking this field opens the lend-out form at the lend number typed here.
    LendNoEdit = headerEdit("LendNoEdit", "LENDNO");
    LendNoEdit->setToolTip(QStringLiteral("按兩下可叫出借出單"));
    place(QStringLiteral("借出單號"), LendNoEdit);
    place(QStringLiteral("備註"), headerMemo(), 3);
    CopyButton = newButton("CopyButton", QStringLiteral("代入借出單"));
    addButtons({CopyButton});
    addSlipLines(QString(), false, true);
    bindUnitMenu();
    onClick(CopyButton, [this] { CopyClick(); });
    LendNoEdit->OnDblClick = Application::Guarded(
        [this] { showForm(QStringLiteral("LENDFORM"), LendNoEdit->text().trimmed()); });
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(900, 560);
    openRules();
}

// The lend number is locked as soon as the slip has any line, so it cannot change under lines
// already taken in. While the header is not in edit it is read-only in any case.
void TLENDRFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool editing = Rules().HeaderEditing();
    const bool noLines = Rules().LineCount() == 0;
    for (QWidget* w : headerEdits_)
        if (auto* e = qobject_cast<DBEdit*>(w); e && w != NoEdit)
            e->SetReadOnly(!editing || (w == LendNoEdit && !noLines));
    // The copy button follows only the insert right, whether or not a slip is being edited.
    if (CopyButton) CopyButton->setEnabled(Rules().rights.insert);
}

// The question defaults to No. The lend number comes from the field, or failing that from an open
// lend-out form through ShownSlipNo. With neither, the user is told to open that form on the
// wanted slip. UpdateState runs last so the lend-number lock reflects the copied lines.
void TLENDRFORM::CopyClick() {
    if (MessageBox(QStringLiteral("確定要代入？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    QString no = LendNoEdit->text().trimmed();
    if (no.isEmpty()) {
        // FindForm gives null when no lend-out form is open; "no" then stays empty and the message
        // below is shown.
        if (TForm* lend = TForm::FindForm(QStringLiteral("LENDFORM")))
            QMetaObject::invokeMethod(lend, "ShownSlipNo", Q_RETURN_ARG(QString, no));
        if (no.isEmpty()) {
            ShowMsg(QStringLiteral("請先進入借出單的畫面並移到欲代入的那筆"), kProductName, 1);
            return;
        }
    }
    BringToFront();
    ReturnRules().CopyInLend(no);
    UpdateState();
}
