// The salesperson form and its list print.
#include "basicdata/salesform.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "core/bindtable.h"
#include "core/dbgridw.h"
#include "platform/db/database.h"
#include "platform/report/datasetreportsource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/postedcall.h"

TSALESFORM::TSALESFORM(QWidget* parent)
    : TCodeTableForm(QStringLiteral("SALESFORM"), QStringLiteral("業務員"), 11,
                     QStringLiteral("SALES"), parent) {
    DBEdit* id = addEdit(QStringLiteral("SALESID"), QStringLiteral("業務員ID"));
    // The id is never typed. Its edit stays disabled and is kept out of protectedEdits_, the base
    // form's list of edits.
    id->setEnabled(false);
    protectedEdits_.removeAll(id);
    NameEdit = addEdit(QStringLiteral("NAMEA"), QStringLiteral("業務員姓名"));
    DBGrid1->SetColumns({{"SALESID", QStringLiteral("業務員ID"), 100},
                         {"NAMEA", QStringLiteral("業務員姓名"), 160}});
    auto* buttons = new QHBoxLayout;
    LeaveBtn = NewNamed<QPushButton>("LeaveBtn", QStringLiteral("離開"), Panel1);
    PrintBtn = NewNamed<QPushButton>("PrintBtn", QStringLiteral("列印"), Panel1);
    for (QPushButton* b : {PrintBtn, LeaveBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    fields_->addRow(QString(), buttons);
    connect(LeaveBtn, &QPushButton::clicked, this, [this] { Close(); });
    connect(PrintBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { PrintBtnClick(); }); });

    // Enter in the name box saves the row only while Table1 is editing or inserting. Setting key
    // to 0 swallows the key in that case. In any other state the key passes on unchanged.
    NameEdit->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        if (Table1.State() == dsEdit || Table1.State() == dsInsert) {
            key = 0;
            Table1.Post();
        }
    };
    // A new row gets a proposed SALESID at once, so the user sees an id before saving. This is
    // only a proposal; BeforePost draws the id again.
    Table1.OnNewRecord = [this](TDataSet* ds) {
        ds->FieldByName(QStringLiteral("SALESID"))
            ->SetAsInteger(CodeTableRules::ProposedId(
                *ds->databaseObject(), QStringLiteral("SALES"), QStringLiteral("SALESID")));
    };
    // Only inserts draw an id; edits of an existing row keep theirs. Each draw is then settled by
    // AfterPost (IdPosted) or by OnPostError (IdPostFailed).
    Table1.BeforePost = [this](TDataSet* ds) {
        if (ds->State() == dsInsert)
            rules_.DrawId(*ds, QStringLiteral("SALES"), QStringLiteral("SALESID"));
    };
    Table1.AfterPost = [this](TDataSet*) { rules_.IdPosted(); };
    Table1.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) {
        rules_.IdPostFailed();
    };
    // The delete check is given the current row's SALESID. SalesDeleteCheck decides from the
    // database whether this salesperson may go.
    DeleteCheck = [this] {
        CodeTableRules::SalesDeleteCheck(
            *Table1.databaseObject(), Table1.FieldByName(QStringLiteral("SALESID"))->AsInteger());
    };
    // The name edit gets the focus back after every navigator action.
    DBNavigator1->OnClick = [this](TNavigateBtn) {
        // The focus change is routed through PostCall on NameEdit rather than set directly inside
        // the navigator's click handler.
        PostCall(NameEdit, [e = NameEdit] { e->setFocus(); });
    };
}

// Prints from a separate TTable on SALES that is opened just for this, so the list is independent
// of Table1's position and state.
void TSALESFORM::PrintBtnClick() {
    Report report;
    report.caption = QStringLiteral("業務員明細表");
    report.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    report.printDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    TTable rows;
    BindTable(rows, QStringLiteral("ZELVAR"), QStringLiteral("SALES"));
    rows.Open();
    DataSetReportSource source(rows);
    report.setSource(&source);
    // The bold 11-point font is shared by the column titles and the name column.
    const ReportFont bold(QStringLiteral("新細明體"), 11, true);
    ReportBand& head = report.pageHeader();
    head.height = 22;
    head.addLabel(0, 2, 190, 9, QStringLiteral("業務員明細表"),
                  ReportFont(QStringLiteral("新細明體"), 16, true), Qt::AlignCenter);
    head.addLabel(10, 15, 40, 6, QStringLiteral("業務員ID"), bold);
    head.addLabel(60, 15, 60, 6, QStringLiteral("業務員姓名"), bold);
    ReportBand& detail = report.detail();
    detail.height = 6;
    detail.addField(10, 0, 40, 6, QStringLiteral("SALESID"), {},
                    ReportFont(QStringLiteral("新細明體"), 11, true, true));
    detail.addField(60, 0, 60, 6, QStringLiteral("NAMEA"), {}, bold);
    ReportBand& foot = report.pageFooter();
    foot.height = 8;
    foot.addSystemValue(0, 1, 190, 6, ReportItem::System::PageNumber, {}, {}, Qt::AlignCenter);
    // All the report objects are locals. preview.exec() blocks until the preview closes, which
    // keeps rows, source, report and document alive for as long as the preview reads them.
    ReportDocument document(report);
    ReportPreview preview(document);
    preview.setWindowTitle(report.caption);
    preview.exec();
}
