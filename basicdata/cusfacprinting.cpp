// The partner list printing behind the customer and vendor forms' "列印".
#include "basicdata/cusfacprinting.h"

#include "basicdata/tfrmcusprint.h"
#include "basicdata/tfrmcusprint1.h"
#include "basicdata/tpapersetupform.h"
#include "core/corecontext.h"
#include "core/floatedit.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "platform/db/dataset/dataset.h"
#include "platform/ui/messagebox.h"

namespace {

const QString kCustomerTitle = QStringLiteral("【 客  戶  名  單 】");
const QString kVendorTitle = QStringLiteral("【 廠  商  名  單 】");

// Reads one SYSTEMS flag afresh each call, refreshing first so that a setting changed since the
// last print counts. It is true only for the exact text "Y", and false when NonShareData is not
// set.
bool Setting(const QString& field) {
    if (!NonShareData) return false;
    NonShareData->SYSTEMS.Refresh();
    return NonShareData->SYSTEMS.FieldByName(field)->AsString() == QStringLiteral("Y");
}

// The vendor statements' common part: everything but the placeholder row "@".
void VendorStatement(TQuery& q, const QString& select) {
    // The same query is built twice, once to count and once to list. Close and Clear come first,
    // and the conditions added after the base statement begin with AND, so they extend its where
    // clause.
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(select + QStringLiteral(" from CUSFAC where CUSFACNO<> :CUSFACNO"));
    // Unless CHOICEC is "Y", only numbers starting with F are kept, which leaves the customers (C)
    // out.
    if (!Setting(QStringLiteral("CHOICEC"))) q.SQL().Add(QStringLiteral("AND CUSFACNO like 'F%'"));
    // Unless STOPF is "Y", rows whose MARKSTOP is not 'False' are left out.
    if (!Setting(QStringLiteral("STOPF"))) q.SQL().Add(QStringLiteral("AND MARKSTOP='False'"));
}

}  // namespace

void CusfacPrinting::CustomerPrint(TDataSet& list) {
    // MB_DEFBUTTON2 makes No the default, so pressing Enter gives the plain list.
    if (MessageBox(QStringLiteral("列印132行加長報表?"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        WideCustomerPrint(list);
        return;
    }
    TfrmCusPrint sheet;
    sheet.RPTNM->text = LoginCompName;
    sheet.qrlblType->text = kCustomerTitle;
    sheet.SetCount(list.RecordCount());
    sheet.SetDataSet(&list);
    sheet.Preview();
}

void CusfacPrinting::WideCustomerPrint(TDataSet& list) {
    // The design sheet lives only inside this block. Its page values are all that survive, so
    // every call offers the designed paper rather than the last one chosen.
    PageSetup page;
    {
        TfrmCusPrint1 design;
        page = design.Page();
    }
    double values[5] = {page.paperLength, page.topMargin, page.bottomMargin, page.leftMargin,
                        page.rightMargin};
    // The dialog is freed both on the normal path and in the catch block, which rethrows, so it is
    // released even if filling or showing it throws.
    auto* dialog = CreateForm<TPaperSetUpForm>();
    try {
        TFloatEdit* boxes[5] = {dialog->feLength, dialog->feTop, dialog->feBottom, dialog->feLeft,
                                dialog->feRight};
        for (int i = 0; i < 5; ++i) boxes[i]->SetValue(values[i]);
        dialog->ShowModal();
        // On cancel the values keep the design's numbers, and the wide sheet still previews with
        // them.
        if (dialog->Confirmed)
            for (int i = 0; i < 5; ++i) values[i] = boxes[i]->Value();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();

    TfrmCusPrint1 sheet;
    sheet.RPTNM->text = LoginCompName;
    sheet.qrlblType->text = kCustomerTitle;
    sheet.Page().paperLength = values[0];
    sheet.Page().withMargins(values[1], values[2], values[3], values[4]);
    sheet.SetCount(list.RecordCount());
    sheet.SetDataSet(&list);
    sheet.Preview();
}

void CusfacPrinting::VendorPrint() {
    TfrmCusPrint sheet;
    sheet.RPTNM->text = LoginCompName;
    sheet.qrlblType->text = kVendorTitle;
    TQuery& q = sheet.Query1;
    // The count and the rows use the same conditions and parameter, so the "筆數" label matches the
    // lines printed. The parameter is set again after each rebuild of the statement.
    VendorStatement(q, QStringLiteral("select COUNT(*)"));
    q.ParamByName(QStringLiteral("CUSFACNO"))->SetAsString(QStringLiteral("@"));
    q.Open();
    sheet.SetCount(q.Fields()[0]->AsInteger());
    VendorStatement(q, QStringLiteral("select *"));
    q.SQL().Add(QStringLiteral("order by cusfacno"));
    q.ParamByName(QStringLiteral("CUSFACNO"))->SetAsString(QStringLiteral("@"));
    q.Open();
    sheet.SetDataSet(&q);
    sheet.Preview();
    // The query is closed once the preview returns; the sheet owning it is destroyed when this
    // method returns.
    q.Close();
}
