// The phrase maintenance form.
#include "basicdata/phraseform.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basicdata/closeguard.h"
#include "basicdata/phrasequery.h"
#include "core/bindtable.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/maskeditw.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {
// If the date box's text equals this, it counts as no date, and conditions() adds no date
// condition. Any other text, even a partly typed one, becomes the date bound as it stands.
const QString kBlankDate = QStringLiteral("   /  /  ");
}

TPHRASEForm::TPHRASEForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("PHRASEForm"));
    SetCaption(QStringLiteral("片語管理"));
    // DataSource1 starts on ownTable_, which is bound but never opened. This gives the navigator
    // and grid a dataset until the opener hands over its own phrase table.
    BindTable(ownTable_, QStringLiteral("ZELVAR"), QStringLiteral("PHRASE02"));
    DataSource1.SetDataSet(&ownTable_);
    Query1.SetName(QStringLiteral("Query1"));
    Query1.SetDatabaseName(QStringLiteral("ZELVAR"));

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("查詢條件"), this);
    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("片語"), group));
    Edit1 = NewNamed<TEditW>("Edit1", group);
    row->addWidget(Edit1, 1);
    row->addWidget(new QLabel(QStringLiteral("上次使用日期"), group));
    MaskEdit1 = NewNamed<TMaskEditW>("MaskEdit1", group);
    MaskEdit1->SetEditMask(QStringLiteral("!999/99/99;1;"));
    row->addWidget(MaskEdit1);
    QueryBtn = NewNamed<QPushButton>("QueryBtn", QStringLiteral("查詢"), group);
    DeleteBtn = NewNamed<QPushButton>("DeleteBtn", QStringLiteral("批次刪除"), group);
    // Batch delete is enabled only while the result tab (index 1) is current, so it is only
    // offered while the rows it would remove are in view.
    DeleteBtn->setEnabled(false);
    ExitBtn = NewNamed<QPushButton>("ExitBtn", QStringLiteral("離開"), group);
    for (QPushButton* b : {QueryBtn, DeleteBtn, ExitBtn}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addWidget(group);

    PageControl1 = NewNamed<QTabWidget>("PageControl1", this);
    auto* editTab = new QWidget;
    auto* editLayout = new QVBoxLayout(editTab);
    DBNavigator1 = NewNamed<DBNavigator>("DBNavigator1", editTab);
    DBNavigator1->SetDataSource(&DataSource1);
    editLayout->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", editTab);
    DBGrid1->SetDataSource(&DataSource1);
    editLayout->addWidget(DBGrid1, 1);
    PageControl1->addTab(editTab, QStringLiteral("片語"));
    // DBGrid2 is created without a parent; addTab reparents it into the tab widget.
    DBGrid2 = NewNamed<TDBGRIDW>("DBGrid2");
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetDataSource(&DataSource2);
    PageControl1->addTab(DBGrid2, QStringLiteral("查詢結果"));
    layout->addWidget(PageControl1, 1);
    resize(640, 480);

    connect(QueryBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { QueryBtnClick(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { DeleteBtnClick(); }); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { Close(); });
    // Any tab change re-evaluates the button: moving back to the edit tab disables it again.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { DeleteBtn->setEnabled(index == 1); });
    // The table is the opener's: whichever it hands over is checked at the close.
    RefuseCloseWhileEditing(*this, [this] { return AnyEditing({DataSource1.DataSet()}); });
}

// Builds the conditions from whichever dataset DataSource1 holds at the moment of the click. The
// table name comes from that dataset only when it is a TTable. The text and date field names come
// from its fields.
PhraseQuery TPHRASEForm::conditions() {
    auto* table = dynamic_cast<TTable*>(DataSource1.DataSet());
    PhraseQuery p =
        PhraseQuery::For(*DataSource1.DataSet(), table ? table->TableName() : QString());
    p.prefix = Edit1->text();
    const QString date = MaskEdit1->Text();
    if (date != kBlankDate) p.lastDate = date;
    return p;
}

void TPHRASEForm::QueryBtnClick() {
    // The result tab is shown first, so the list the batch delete will act on is the one in view.
    PageControl1->setCurrentIndex(1);
    DeleteBtn->setEnabled(true);
    WaitCursor wait;
    // List only rewrites Query1's statement and parameters. Open runs it, and DBGrid2 shows the
    // rows through DataSource2.
    conditions().List(Query1);
    Query1.Open();
}

void TPHRASEForm::DeleteBtnClick() {
    WaitCursor wait;
    // The same conditions as the list: exactly the listed rows go.
    conditions().BatchDelete(Query1);
    // Runs the DELETE statement that BatchDelete built; it returns no rows.
    Query1.ExecSQL();
    // The phrase dataset is closed and reopened so the edit tab stops showing deleted rows. With
    // no dataset set, this step is skipped.
    if (TDataSet* phrases = DataSource1.DataSet()) {
        phrases->Close();
        phrases->Open();
    }
}
