// Every statement of the receivable and payable queries and reports that names one partner, one
// salesperson or a period reads the rows it names by an index: no full read of a document, line,
// partner or money table. The aging and the unsettled accounts are left out: they list every
// open document of every customer, which no index narrows.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "accounts/accountreportforms.h"
#include "accounts/agingreport.h"
#include "accounts/collectionreport.h"
#include "accounts/receivablereport.h"
#include "core/systemsettings.h"
#include "planrecorder.h"
#include "platform/ui/maskedit.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reportfixture.h"

namespace {

class AccountPlans : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        SheetOutput::PreviewHook = [](ReportDocument&) {};
        SheetOutput::PrintHook = [](ReportDocument&) {};
    }
    void TearDown() override {
        SheetOutput::PreviewHook = nullptr;
        SheetOutput::PrintHook = nullptr;
        ReportFixture::TearDown();
    }
};

TEST_F(AccountPlans, NoQueryOrReportOfOnePartnerOrPeriodScansAStoredTable) {
    slip({.no = "S1", .date = "094/12/01", .moneyA = 1000, .tMoney = 1000});
    slip({.no = "S2", .date = "095/01/10", .cus = 202, .way = "A", .moneyA = 300, .tMoney = 300});
    ret({.no = "R1", .date = "095/01/13", .moneyA = 50, .tMoney = 50});
    receiving({.no = "I1", .date = "095/01/05", .cus = 301, .way = "M", .tMoney = 80});
    line("OUTDATAS", "OUTNO", "S1", "G1", 3, 100);
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 50);
    exec(
        "INSERT INTO INDATAS (INNO, GOODSNO, QTY, PRICE, DISCOUNT) VALUES ('I1', 'G1', 2, 40, "
        "100)");

    PlanRecorder recorder;
    for (const bool receivable : {true, false}) {
        DetailReportInput in;
        in.receivable = receivable;
        in.cusfacId = receivable ? 201 : 301;
        in.dateFrom = "095/01/01";
        in.dateTo = "095/12/31";
        AccountSheet sheet;
        ReadDetailReport(*db_, in, sheet);
        if (receivable)
            BuildReceivableLedger(*db_, in);
        else
            BuildPayableDetail(*db_, in);
        MoneyQueryConditions c;
        c.receivable = receivable;
        c.cusfacId = in.cusfacId;
        c.dateFrom = in.dateFrom;
        for (const bool settled : {false, true}) {
            c.showSettled = settled;
            for (TermTab t : kTermTabs)
                QueryTermTab(*db_, c, t, ReadRoundingSettings(*db_), QDate(2006, 1, 20));
        }
    }
    ReportRows rows;
    for (const bool offset : {false, true}) {
        CustomerAccountRows(*db_, "C001", offset, rows);
        MonthlyAccountRows(*db_, "095/01/01", "095/01/31", offset, false, rows);
    }
    SalesReceivableInput sales;
    sales.salesId = 11;
    sales.dateFrom = "095/01/01";
    SalesReceivableRows(*db_, sales);

    const QStringList scans = recorder.FullScans({"PAYWAYS", "SALES", "PAPERKEY"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    EXPECT_GT(recorder.Count(), 20u);
}

// The maturing cheques of one partner by due date or by the document's date. By the document's
// date the deposit and advance lines (listed only while no settlement holds them, so few) are
// read whole: without statistics the planner prefers them, each with its header by its unique
// number, to the header's date index.
TEST_F(AccountPlans, TheChequeQueryReadsItsPeriodByADateIndex) {
    for (const bool due : {true, false}) {
        SCOPED_TRACE(due);
        PlanRecorder recorder;
        for (const bool receivable : {true, false}) {
            ChequeQuery q;
            q.receivable = receivable;
            q.partyNo = receivable ? "C001" : "F001";
            q.docFrom = due ? QString() : "095/01/01";
            q.dueFrom = due ? "095/01/01" : QString();
            for (ChequeQuery::Kind k :
                 {ChequeQuery::Kind::Cheque, ChequeQuery::Kind::Cash, ChequeQuery::Kind::Other}) {
                q.kind = k;
                QueryCheques(*db_, q);
            }
        }
        const QStringList deposits =
            due ? QStringList() : QStringList{"PREGETTS", "PREGETS", "PREPAYTS", "PREPAYS"};
        const QStringList scans = recorder.FullScans(deposits);
        EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
        EXPECT_GE(recorder.Count(), 6u);
    }
}

// The query dialogs as a user drives them for one partner, salesperson or period: whatever they
// look up besides the reports' own statements reads by an index too.
TEST_F(AccountPlans, TheQueryDialogsOfOnePartnerReadByIndex) {
    slip({.no = "S1", .date = "095/01/10", .moneyA = 300, .tMoney = 300});
    line("OUTDATAS", "OUTNO", "S1", "G1", 3, 100);
    receiving({.no = "I1", .date = "095/01/05", .cus = 301, .way = "M", .tMoney = 80});
    ScriptedMessageBoxes boxes;
    PlanRecorder recorder;
    for (const bool receivable : {true, false}) {
        TMoneyQueryForm form(receivable);
        form.CusfacId = receivable ? 201 : 301;
        form.CusNoEdit->setText(receivable ? "C001" : "F001");
        form.Date1->SetText("095/01/01");
        form.QueryClick();
        form.PreviewClick();
        if (form.DetailRadio) form.DetailRadio->setChecked(true);
        form.PreviewClick();
        if (form.BriefBox) form.BriefBox->setChecked(true);
        form.PreviewClick();
    }
    TZ3FORM customer;
    customer.CusNoEdit->setText("C001");
    customer.PrintClick();
    TQrySalGForm sales;
    sales.SalesBox->setCurrentIndex(sales.SalesBox->findData(11));
    sales.Date1->SetText("095/01/01");
    sales.QueryClick();
    sales.PrintClick();
    TQPI4FORM cheques;
    cheques.CusNoEdit->setText("C001");
    cheques.DueFrom->SetText("095/01/01");
    cheques.QueryClick();
    cheques.PreviewClick();
    const QStringList scans = recorder.FullScans({"PAYWAYS", "SALES", "PAPERKEY"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    EXPECT_GT(recorder.Count(), 20u);
}

}  // namespace
