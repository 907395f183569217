// The consignment count form and its sheet.
#include "stock/borrowlend/prisetf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "basicdata/tchcusfac1form.h"
#include "core/corecontext.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/mprogresswnd.h"
#include "platform/db/database.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "stock/borrowlend/lendstockrules.h"

namespace {

// Shows `text` in an information box titled with the product name, with only an OK button.
void Say(const QString& text) { MessageBox(text, kProductName, MB_OK | MB_ICONINFORMATION); }

// Empties the table, then appends one row per record from First to Eof, taking the first `columns`
// fields as text. The query must have at least that many fields. An empty result leaves the table
// with zero rows.
void FillTable(QTableWidget* table, TQuery& q, int columns) {
    table->clearContents();
    table->setRowCount(0);
    for (q.First(); !q.Eof(); q.Next()) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < columns; ++c)
            table->setItem(row, c, new QTableWidgetItem(q.Fields()[c]->AsString()));
    }
}

// Builds a read-only table with one column per title. Selection is whole rows, one at a time, so
// currentRow() names exactly one record for SelectedCustomer and the period reads.
QTableWidget* List(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, titles.size(), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

// The order of this list is the order of the customer source's columns. BuildSheet pushes the
// values in this order, and SheetClick builds the source from the same list, so both stay in step.
const QStringList kCustomerFields = {"CUSFACNO", "CORP", "TRADDRESS", "NAME1", "TELNUM1"};
// CUSFACNO heads the row fields so BuildSheet can link each row to its customer; the order must
// match the values BuildSheet pushes.
const QStringList kRowFields = {"CUSFACNO", "STARTDATE", "STOPDATE",   "GOODSNO",   "GOODSNAME",
                                "LOWERQTY", "THISQTY",   "THISRETURN", "LENDTOTAL", "STOCKTCKING",
                                "TURNOUT",  "PRICE2",    "PRICE3"};

}  // namespace

// Builds the tool bar, conditions, lists, navigator and grid, connects the signals, and only then
// calls OpenCustomers. The lists are filled only after every widget they touch exists.
TPriSetF::TPriSetF(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("PriSetF"));
    SetCaption(QStringLiteral("盤點單列印"));
    SetDefaultCloseAction(caFree);
    TDatabase& db = *ProgramContext().database;
    // Rows runs against the same database as the program context, so its live edits go to the
    // tables the statistics write.
    Rows.SetDatabaseName(db.DatabaseName());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    auto* tools = new QHBoxLayout(bar);
    btnStat = NewPlainButton(this, "btnStat", QStringLiteral("統計"));
    btnPreview = NewPlainButton(this, "btnPreview", QStringLiteral("預覽"));
    btnPrint = NewPlainButton(this, "btnPrint", QStringLiteral("列印"));
    btnExit = NewPlainButton(this, "btnExit", QStringLiteral("離開"));
    for (QPushButton* b : {btnStat, btnPreview, btnPrint, btnExit}) tools->addWidget(b, 1);
    // The tool bar's picture, when the program's folder has one.
    const QPixmap picture(QStringLiteral("CoolBmp.bmp"));
    // When the picture file is missing, the bar keeps its default palette.
    if (!picture.isNull()) {
        QPalette p = bar->palette();
        p.setBrush(QPalette::Window, picture);
        bar->setPalette(p);
        bar->setAutoFillBackground(true);
    }
    layout->addWidget(bar);

    auto* conditions = new QGridLayout;
    chkAll = NewNamed<QCheckBox>("chkAll", QStringLiteral("所有客戶"), this);
    edtCusfacNo = NewNamed<QLineEdit>("edtCusfacNo", this);
    btnPick = NewPlainButton(this, "btnPick", QStringLiteral("..."));
    lblLastStop = NewNamed<QLabel>("lblLastStop", this);
    // Each date box takes a three-digit year, month and day (999/99/99), with '_' shown for
    // unfilled places.
    auto date = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(QStringLiteral("999/99/99;_"));
        return e;
    };
    edtStart = date("edtStart");
    edtEnd = date("edtEnd");
    chkHistory = new QCheckBox(QStringLiteral("代入歷史資料"), this);
    // Past data is brought in by default; StatClick passes this flag as `run.history`.
    chkHistory->setChecked(true);
    chkZero = new QCheckBox(QStringLiteral("資料為零不顯示"), this);
    btnDelete = NewPlainButton(this, "btnDelete", QStringLiteral("刪除"));
    conditions->addWidget(chkAll, 0, 0);
    AddCaptioned(conditions, 0, 1, QStringLiteral("廠商/客戶編號"), edtCusfacNo);
    conditions->addWidget(btnPick, 0, 3);
    AddCaptioned(conditions, 0, 4, QStringLiteral("前次盤點截止日："), lblLastStop);
    AddRangeRow(conditions, 1, new QLabel(QStringLiteral("日期"), this), edtStart, edtEnd, 1);
    conditions->addWidget(chkHistory, 2, 1);
    conditions->addWidget(chkZero, 2, 2);
    conditions->addWidget(btnDelete, 2, 4);
    layout->addLayout(conditions);

    auto* lists = new QHBoxLayout;
    CusList = List(this, "CusList", {QStringLiteral("客戶編號"), QStringLiteral("公司名稱")});
    PeriodList = List(this, "PeriodList", {QStringLiteral("開始日期"), QStringLiteral("截止日期")});
    lists->addWidget(CusList);
    lists->addWidget(PeriodList);
    layout->addLayout(lists);
    Navigator = NewNamed<DBNavigator>("Navigator", this);
    Navigator->SetDataSource(&RowsSource);
    // Only the move, edit, post and cancel buttons are shown, so the grid can change existing
    // LENDSTOCK rows but never insert or delete them.
    Navigator->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbEdit, nbPost, nbCancel});
    // The hints go by position over the navigator's button list, so the ten entries, blanks
    // included, must keep their places.
    Navigator->SetHints({QStringLiteral("首筆"), QStringLiteral("上筆"), QStringLiteral("下筆"),
                         QStringLiteral("末筆"), QString(), QString(), QStringLiteral("修改"),
                         QStringLiteral("確定"), QStringLiteral("取消"), QString()});
    layout->addWidget(Navigator);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetDataSource(&RowsSource);
    const struct {
        const char* field;
        const char* title;
        bool typed;
    } columns[] = {{"GOODSNO", "品號", false},         {"GOODSNAME", "品名", false},
                   {"LOWERQTY", "前期餘量", false},    {"THISQTY", "本期借出量", false},
                   {"THISRETURN", "本期還入量", true}, {"LENDTOTAL", "借貸總量", false},
                   {"STOCKTCKING", "盤點量", true},    {"TURNOUT", "轉出量", true}};
    // Only the columns marked `typed` can be edited: THISRETURN, STOCKTCKING and TURNOUT. Every
    // column except the goods number and name takes the quantity format.
    for (const auto& c : columns) {
        DBGridColumn& col =
            DBGrid1->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 90);
        col.ReadOnly = !c.typed;
        if (QString::fromLatin1(c.field) != QStringLiteral("GOODSNO") &&
            QString::fromLatin1(c.field) != QStringLiteral("GOODSNAME"))
            col.DisplayFormat = QtyFmt;
    }
    DBGrid1->ApplyColumns();
    layout->addWidget(DBGrid1, 1);

    // Each button click runs through Application::Guard, so an exception from a handler is handled
    // there rather than escaping the Qt slot.
    auto guarded = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f] { Application::Guard(f); });
    };
    guarded(btnStat, [this] { StatClick(); });
    guarded(btnPreview, [this] { SheetClick(true); });
    guarded(btnPrint, [this] { SheetClick(false); });
    guarded(btnExit, [this] { Close(); });
    guarded(btnDelete, [this] { DeleteClick(); });
    guarded(btnPick, [this] { PickCustomerClick(); });
    connect(edtCusfacNo, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { CustomerLeft(); }); });
    // Checking "all customers" empties the customer box. Unchecking it leaves the box as it is.
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        if (on) edtCusfacNo->clear();
    });
    // Toggling the zero filter re-queries the grid rows for the current period.
    connect(chkZero, &QCheckBox::toggled, this,
            [this] { Application::Guard([this] { OpenRows(); }); });
    connect(edtStart, &QLineEdit::returnPressed, edtEnd, [this] { edtEnd->setFocus(); });
    // Selection drives a chain: a new customer reloads the periods, which reloads the rows; a new
    // period reloads only the rows.
    connect(CusList, &QTableWidget::currentCellChanged, this,
            [this] { Application::Guard([this] { OpenPeriods(); }); });
    connect(PeriodList, &QTableWidget::currentCellChanged, this,
            [this] { Application::Guard([this] { OpenRows(); }); });
    resize(1000, 700);
    OpenCustomers();
}

// Returns the customer number in column 0 of the current row, or an empty string when no row is
// current or the cell has no item.
QString TPriSetF::SelectedCustomer() const {
    const int row = CusList->currentRow();
    return row >= 0 && CusList->item(row, 0) ? CusList->item(row, 0)->text() : QString();
}

// Reloads the customers that have LEND records and keeps the previous selection when that customer
// is still listed; otherwise it selects row 0. For example, if the previous customer is now at row
// 3, row 3 becomes current; if it is gone, the first row does.
void TPriSetF::OpenCustomers() {
    const QString keep = SelectedCustomer();
    auto q =
        OpenBound(*ProgramContext().database,
                  QStringLiteral("SELECT DISTINCT L.CUSFACNO, C.CORP FROM LEND L JOIN CUSFAC C "
                                 "ON C.CUSFACNO = L.CUSFACNO ORDER BY L.CUSFACNO"));
    {
        // The blocker stops setCurrentCell from firing OpenPeriods while the list is half-built.
        // OpenPeriods is then called once, explicitly, below.
        const QSignalBlocker block(CusList);
        FillTable(CusList, *q, 2);
        int row = 0;
        for (int i = 0; i < CusList->rowCount(); ++i)
            if (CusList->item(i, 0)->text() == keep) row = i;
        if (CusList->rowCount() > 0) CusList->setCurrentCell(row, 0);
    }
    OpenPeriods();
}

// Lists the selected customer's distinct LENDSTOCK periods ordered by stop date and selects the
// last row, which is the latest stop date. With no customer selected, an empty number is bound.
void TPriSetF::OpenPeriods() {
    auto q = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT DISTINCT STARTDATE, STOPDATE FROM LENDSTOCK WHERE "
                                      "CUSFACNO = :C ORDER BY STOPDATE, STARTDATE"),
                       {{"C", SelectedCustomer()}});
    {
        // Signals are blocked here for the same reason as in OpenCustomers, so OpenRows runs once,
        // after the list is complete.
        const QSignalBlocker block(PeriodList);
        FillTable(PeriodList, *q, 2);
        if (PeriodList->rowCount() > 0) PeriodList->setCurrentCell(PeriodList->rowCount() - 1, 0);
    }
    OpenRows();
}

// Re-opens Rows for the selected customer and period. When no period row is current, start and
// stop are bound as empty strings.
void TPriSetF::OpenRows() {
    const int row = PeriodList->currentRow();
    const QString start = row >= 0 ? PeriodList->item(row, 0)->text() : QString();
    const QString stop = row >= 0 ? PeriodList->item(row, 1)->text() : QString();
    Rows.Close();
    Rows.SQL().Clear();
    QString sql = QStringLiteral(
        "SELECT * FROM LENDSTOCK WHERE CUSFACNO = :C AND STARTDATE = :S AND STOPDATE = :E");
    // With the zero filter on, a row shows only when its previous balance or its lent quantity is
    // non-zero. A row with both at zero is hidden even if counts were typed into it.
    if (chkZero->isChecked()) sql += QStringLiteral(" AND (LOWERQTY <> 0 OR THISQTY <> 0)");
    Rows.SQL().Add(sql + QStringLiteral(" ORDER BY GOODSNO"));
    // A live request lets the navigator's edit and post write the typed columns back to LENDSTOCK.
    Rows.SetRequestLive(true);
    Rows.ParamByName(QStringLiteral("C"))->SetValue(SelectedCustomer());
    Rows.ParamByName(QStringLiteral("S"))->SetValue(start);
    Rows.ParamByName(QStringLiteral("E"))->SetValue(stop);
    Rows.Open();
}

// Shows the last count stop date for the typed customer, or clears the label when the box is
// empty. Typing a customer unchecks "all customers".
void TPriSetF::CustomerLeft() {
    const QString no = edtCusfacNo->text().trimmed();
    lblLastStop->setText(no.isEmpty() ? QString()
                                      : LastLendStockStop(*ProgramContext().database, no));
    if (!no.isEmpty()) chkAll->setChecked(false);
}

// Opens the customer picker modally and copies CUSFACNO from the picker's current record only when
// `Chosen` is set. The picker is freed before CustomerLeft, which runs even when the pick was
// cancelled.
void TPriSetF::PickCustomerClick() {
    auto* picker = CreateForm<TCHCUSFAC1FORM>();
    picker->ShowModal();
    if (picker->Chosen)
        edtCusfacNo->setText(picker->Query1.FieldByName(QStringLiteral("CUSFACNO"))->AsString());
    picker->Free();
    CustomerLeft();
}

// Resolves the customer first. When neither "all customers" nor a typed number is given, the
// selected list row is used, and an empty list stops with a message. Dates then come from the
// boxes through LendStockDate. When both boxes are blank and a period is selected, that period's
// stored dates are used instead. After that, an empty start or end stops with a message.
void TPriSetF::StatClick() {
    TDatabase& db = *ProgramContext().database;
    if (!chkAll->isChecked() && edtCusfacNo->text().trimmed().isEmpty()) {
        if (CusList->rowCount() == 0) return Say(QStringLiteral("請選擇客戶或勾選所有客戶！"));
        edtCusfacNo->setText(SelectedCustomer());
    }
    QString start = LendStockDate(edtStart->text());
    QString end = LendStockDate(edtEnd->text());
    // A date box counts as blank when nothing but slashes and spaces remain in its text.
    const auto blank = [](const QLineEdit* e) {
        QString t = e->text();
        t.remove(QLatin1Char('/'));
        return t.trimmed().isEmpty();
    };
    if (blank(edtStart) && blank(edtEnd) && PeriodList->currentRow() >= 0) {
        start = PeriodList->item(PeriodList->currentRow(), 0)->text();
        end = PeriodList->item(PeriodList->currentRow(), 1)->text();
    }
    if (start.isEmpty()) return Say(QStringLiteral("請輸入開始日期！"));
    if (end.isEmpty()) return Say(QStringLiteral("請輸入截止日期！"));
    TLendStockRun run;
    run.customer = edtCusfacNo->text().trimmed();
    run.allCustomers = chkAll->isChecked();
    run.start = start;
    run.end = end;
    run.history = chkHistory->isChecked();
    {
        WaitCursor wait;
        TmProgressWnd progress(this);
        progress.SetCaption(QStringLiteral("資料處理中，請稍待！"));
        // The progress maximum is the number of customers the run covers, but at least 1, so an
        // empty run never gets a zero maximum.
        progress.SetMax(std::max(1, static_cast<int>(LendStockCustomers(db, run).size())));
        progress.Show();
        // The cleanup lives in a destructor, so it runs whether ComputeLendStockAll returns or
        // throws. It is declared after `progress`, so it is destroyed first and can still close
        // it.
        struct Finally {
            std::function<void()> f;
            ~Finally() { f(); }
        } finally{[&] {
            progress.Close();
            edtCusfacNo->clear();
            edtStart->clear();
            edtEnd->clear();
            OpenCustomers();
        }};
        // Only the count of finished customers moves the bar; the callback ignores the second
        // (total) argument.
        ComputeLendStockAll(db, run, [&](int done, int) { progress.SetPosition(done); });
    }
}

// Deletes the selected customer's selected period and reloads the periods, which selects the
// latest one left. It does nothing without both a period row and a customer.
void TPriSetF::DeleteClick() {
    const int row = PeriodList->currentRow();
    if (row < 0 || SelectedCustomer().isEmpty()) return;
    DeleteLendStockPeriod(*ProgramContext().database, SelectedCustomer(),
                          PeriodList->item(row, 0)->text(), PeriodList->item(row, 1)->text());
    OpenPeriods();
}

// Fills both memory sources in the field lists' order and links rows to customers by CUSFACNO, so
// the detail band prints each customer once and the sub-detail bands print that customer's rows.
void TPriSetF::BuildSheet(Report& report, MemoryDataSource& customers, MemoryDataSource& rows,
                          const TLendSheetData& data) {
    for (const QVariantMap& c : data.customers) {
        QVariantList values;
        for (const QString& f : kCustomerFields) values << c.value(f);
        customers.addRow(values);
    }
    for (const QVariantMap& r : data.rows) {
        QVariantList values;
        for (const QString& f : kRowFields) values << r.value(f);
        rows.addRow(values);
    }
    rows.linkTo(&customers, QStringLiteral("CUSFACNO"), QStringLiteral("CUSFACNO"));
    report.caption = QStringLiteral("經銷商寄賣明細表");
    report.page = PageSetup::letter().withMargins(5, 10, 10, 5);
    report.setSource(&customers);
    report.setSubDetailSource(&rows);
    // The width is the letter page width (215.9 mm) minus 10 and 5 mm of margin, 200.9 mm in all;
    // the heading labels are centred across it.
    const double width = 215.9 - 10 - 5;
    const ReportFont plain(QStringLiteral("新細明體"), 9);
    const ReportFont bold(QStringLiteral("新細明體"), 9, true);
    ReportBand& head = report.pageHeader();
    head.height = 17;
    head.addLabel(0, 0, width, 8, LoginCompName, ReportFont(QStringLiteral("新細明體"), 14, true),
                  Qt::AlignCenter);
    head.addLabel(0, 8, width, 8, QStringLiteral("經銷商寄賣明細表"),
                  ReportFont(QStringLiteral("新細明體"), 13, true), Qt::AlignCenter);
    // Each customer after the first on a page of its own.
    ReportGroup& customer = report.addGroup(QStringLiteral("CUSFACNO"));
    customer.newPage = true;
    customer.header.height = 0;
    ReportBand& info = report.detail();
    info.height = 19;
    // The period: that of the customer's rows (one period a customer).
    info.addExpression(
            0, 1, 90, 5,
            [&rows](const ReportDataSource&) -> QVariant {
                // The expression saves the rows source's position, reads STARTDATE and STOPDATE
                // from the first row it yields, then seeks back so the sub-detail pass is not
                // moved. An empty source gives a null value.
                MemoryDataSource& r = const_cast<MemoryDataSource&>(rows);
                const qint64 at = r.position();
                r.first();
                const QVariant text =
                    r.eof() ? QVariant()
                            : QVariant(r.value(QStringLiteral("STARTDATE")).toString() +
                                       QStringLiteral("～") +
                                       r.value(QStringLiteral("STOPDATE")).toString());
                r.seek(at);
                return text;
            },
            {}, plain, Qt::AlignLeft | Qt::AlignVCenter)
        .text = QStringLiteral("盤點日期：");
    // Each `.text` set on a field is the caption printed with that field's value, for example
    // "客戶名稱：" before CORP.
    info.addField(100, 1, 100, 5, QStringLiteral("CORP"), {}, plain).text =
        QStringLiteral("客戶名稱：");
    info.addField(0, 7, 90, 5, QStringLiteral("CUSFACNO"), {}, plain).text =
        QStringLiteral("客戶編號：");
    info.addField(100, 7, 100, 5, QStringLiteral("NAME1"), {}, plain).text =
        QStringLiteral("聯 絡 人：");
    info.addField(0, 13, 130, 5, QStringLiteral("TRADDRESS"), {}, plain).text =
        QStringLiteral("住    址：");
    info.addField(130, 13, 70, 5, QStringLiteral("TELNUM1"), {}, plain).text =
        QStringLiteral("電    話：");
    struct Column {
        const char* title;
        const char* field;
        double w;
    };
    // The 補入量 column has no field, so it prints only its title and an empty frame. The widths add
    // up to 191.9 mm, so column x positions run 0, 24, 64, 77 and so on.
    const Column columns[] = {
        {"品    號", "GOODSNO", 24},
        {"品    名", "GOODSNAME", 40},
        {"前期\n餘量", "LOWERQTY", 13},
        {"本期\n借出", "THISQTY", 13},
        {"本期\n還入", "THISRETURN", 13},
        {"借貨\n總量", "LENDTOTAL", 13},
        {"盤點量", "STOCKTCKING", 13},
        {"轉出量", "TURNOUT", 13},
        {"補入量", "", 13},
        {"單位成本", "PRICE2", 18},
        {"建議售價", "PRICE3", 18.9},
    };
    ReportBand& colHead = report.subDetailHeader();
    colHead.height = 10;
    ReportBand& line = report.subDetail();
    line.height = 6;
    double x = 0;
    // For each column: a wrapped title and a frame in the header, and a frame in the line. The
    // value sits inset 0.8 mm on each side, right-aligned with "#,0.##" for every field except the
    // goods number and name.
    for (const Column& c : columns) {
        auto& title =
            colHead.addLabel(x, 0, c.w, 10, QString::fromUtf8(c.title), bold, Qt::AlignCenter);
        title.wordWrap = true;
        colHead.addFrame(x, 0, c.w, 10);
        line.addFrame(x, 0, c.w, 6);
        const bool number =
            std::string_view(c.field) != "GOODSNO" && std::string_view(c.field) != "GOODSNAME";
        // An empty field string skips the value, leaving only the frame.
        if (*c.field)
            line.addField(
                x + 0.8, 0, c.w - 1.6, 6, QString::fromLatin1(c.field),
                number ? QStringLiteral("#,0.##") : QString(), plain,
                number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        x += c.w;
    }
    // The footer after each customer's rows carries the four signature captions.
    ReportBand& sign = report.subDetailFooter();
    sign.height = 16;
    sign.addLabel(0, 8, 50, 6, QStringLiteral("盤 點 員："), plain);
    sign.addLabel(50, 8, 50, 6, QStringLiteral("會 點 員："), plain);
    sign.addLabel(100, 8, 50, 6, QStringLiteral("盤 點 日："), plain);
    sign.addLabel(150, 8, 50, 6, QStringLiteral("業務承辦人："), plain);
}

// Reads the sheet data for the selected customer and the selected period's stop date (empty when
// no period is selected), with the all-customers and zero flags. When `onSheet` is set, it
// receives the document in place of preview or print. A print failure with an empty error message
// shows nothing.
void TPriSetF::SheetClick(bool preview) {
    const int row = PeriodList->currentRow();
    const QString stop = row >= 0 ? PeriodList->item(row, 1)->text() : QString();
    const TLendSheetData data = ReadLendSheet(*ProgramContext().database, SelectedCustomer(), stop,
                                              chkAll->isChecked(), chkZero->isChecked());
    Report report;
    MemoryDataSource customers(kCustomerFields), rows(kRowFields);
    BuildSheet(report, customers, rows, data);
    ReportDocument document(report);
    if (onSheet) return onSheet(document);
    if (preview) {
        ReportPreview view(document, this);
        view.exec();
    } else {
        QPrinter printer;
        QString error;
        if (!ReportPrinter::print(document, printer, &error) && !error.isEmpty()) Say(error);
    }
}
