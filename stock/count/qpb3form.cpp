// The count list conditions, the grid of count lines and the count list sheet.
#include "stock/count/qpb3form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/coretables.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "reports/sheetoutput.h"

namespace {

// B3 is the key of this report's REPORTSET rows: row 2 holds the report name and row 27 the file
// code. Only the first six grid columns have stored font groups.
const QString kReportCode = QStringLiteral("B3");
constexpr int kReportNameRow = 2;
constexpr int kFileCodeRow = 27;
constexpr int kFontColumns = 6;

// Ten titles make ten grid columns; fillGrid's cell array must list its values in this same order.
const char* const kTitles[] = {"產品編號", "產品名稱", "類別",     "存放位置", "庫存帳面量",
                               "盤點數量", "盤差數量", "平均成本", "盤差金額", "盤點單號"};

// A null or invalid value gives an empty cell rather than a formatted zero.
QString Number(const QVariant& v, const QString& mask) {
    return v.isNull() || !v.isValid() ? QString() : FormatFloat(mask, v.toDouble());
}

// BuildSheet adds values in this order. STOCKAMOUNT, last, is computed there rather than read.
const QStringList kSheetFields = {"RECOUNTNO", "GOODSNO",   "GOODSNAME",  "FORMATA",
                                  "TYPEA",     "WHEREA",    "STOCKQTY",   "RECOUNTQTY",
                                  "DIFFQTY",   "GOODSCOST", "DIFFAMOUNT", "STOCKAMOUNT"};

}  // namespace

TQPB3FORM::TQPB3FORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("QPB3FORM"));
    SetCaption(QStringLiteral("盤點報表列印條件"));
    SetDefaultCloseAction(caFree);
    WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    auto* layout = new QVBoxLayout(this);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto* head = new QHBoxLayout;
    edtReportName = edit("edtReportName");
    head->addWidget(new QLabel(QStringLiteral("報表名稱"), this));
    head->addWidget(edtReportName, 1);
    layout->addLayout(head);
    auto* group = new QGroupBox(QStringLiteral("列印條件"), this);
    auto* grid = new QGridLayout(group);
    edtNoFrom = edit("edtNoFrom");
    edtNoTo = edit("edtNoTo");
    edtType = edit("edtType");
    cbStore = NewNamed<QComboBox>("cbStore", this);
    // The warehouse box lists store names ordered by STOREID and starts on the first. With no
    // stores it has no selection, and Conditions passes an empty name.
    cbStore->addItems(
        LookupList(db, QStringLiteral("SELECT STORENAME FROM STORE ORDER BY STOREID")));
    cbStore->setCurrentIndex(cbStore->count() > 0 ? 0 : -1);
    edtGoodsName = edit("edtGoodsName");
    edtPlace = edit("edtPlace");
    chkStopped = new QCheckBox(QStringLiteral("列印包含停用產品"), this);
    chkFormat = new QCheckBox(QStringLiteral("列印產品規格"), this);
    AddRangeRow(grid, 0, new QLabel(QStringLiteral("盤點單號"), this), edtNoFrom, edtNoTo);
    AddCaptioned(grid, 1, 0, QStringLiteral("產品類別"), edtType);
    AddCaptioned(grid, 1, 2, QStringLiteral("倉　　庫"), cbStore);
    AddCaptioned(grid, 2, 0, QStringLiteral("產品名稱"), edtGoodsName);
    AddCaptioned(grid, 2, 2, QStringLiteral("貨        架"), edtPlace);
    grid->addWidget(chkStopped, 3, 1);
    grid->addWidget(chkFormat, 3, 3);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    btnExit = NewPlainButton(this, "btnExit", QStringLiteral("離　　開"));
    btnQuery = NewPlainButton(this, "btnQuery", QStringLiteral("執行查詢"));
    btnPrint = NewPlainButton(this, "btnPrint", QStringLiteral("列　　印"));
    btnExport = NewPlainButton(this, "btnExport", QStringLiteral("存　　檔"));
    btnSaveSet = NewPlainButton(this, "btnSaveSet", QStringLiteral("儲存設定"));
    for (QPushButton* b : {btnExit, btnQuery, btnPrint, btnExport, btnSaveSet})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    DBGrid1 = NewNamed<QTableWidget>("DBGrid1", this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumnCount(static_cast<int>(std::size(kTitles)));
    for (int i = 0; i < DBGrid1->columnCount(); ++i)
        DBGrid1->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::fromUtf8(kTitles[i])));
    layout->addWidget(DBGrid1, 1);
    auto* foot = new QHBoxLayout;
    lblTotal = NewNamed<QLabel>("lblTotal", this);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("盤差總計"), this));
    foot->addWidget(lblTotal);
    layout->addLayout(foot);

    // The installation seeds the rows; a database without them gets the shipped ones.
    EnsureReportSetRows(db, kReportCode, 1, ReportSetSeedTexts(kReportCode));
    // The file code goes into the sheet's top heading line; the report name fills the name box.
    fileCode_ = ReportSetText(db, kReportCode, kFileCodeRow).trimmed();
    edtReportName->setText(ReportSetText(db, kReportCode, kReportNameRow).trimmed());
    // For each of the six stored columns, the saved font goes onto the header. A stored size of 0
    // leaves the header at 10 points and marks the column so fillGrid gives its cells 8 points. A
    // missing color means black.
    for (int i = 0; i < kFontColumns; ++i) {
        const ReportFontGroup g = ReadReportFontGroup(db, kReportCode, i);
        QFont title = DBGrid1->horizontalHeader()->font();
        g.applyTo(title);
        if (g.size == 0) title.setPointSize(10);
        colors_[i] = g.hasColor ? g.color : QColor(Qt::black);
        noSize_[i] = g.size == 0;
        DBGrid1->horizontalHeaderItem(i)->setFont(title);
    }
    // Saving is enabled only after the name is edited or a column font changes.
    btnSaveSet->setEnabled(false);

    connect(edtReportName, &QLineEdit::textEdited, this, [this] { btnSaveSet->setEnabled(true); });
    auto guarded = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, [f] { Application::Guard(f); });
    };
    guarded(btnExit, [this] { Close(); });
    guarded(btnQuery, [this] { QueryClick(); });
    guarded(btnPrint, [this] { PrintClick(); });
    guarded(btnExport, [this] { ExportClick(); });
    guarded(btnSaveSet, [this] { SaveSettingsClick(); });
    // A double-click on a header section or on any cell picks the font of that column.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int c) { Application::Guard([this, c] { chooseColumnFont(c); }); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int, int c) { Application::Guard([this, c] { chooseColumnFont(c); }); });
    resize(1000, 700);
}

// When `chooseFont` is set, it replaces the font dialog. The chosen font is applied only when the
// chooser reports success.
void TQPB3FORM::chooseColumnFont(int column) {
    QFont font = ColumnFont(column);
    bool ok = false;
    if (chooseFont)
        ok = chooseFont(font);
    else
        font = QFontDialog::getFont(&ok, font, this);
    if (ok) SetColumnFont(column, font);
}

QFont TQPB3FORM::ColumnFont(int column) const {
    return DBGrid1->horizontalHeaderItem(column)->font();
}

// Sets the font on the header and on every filled cell of the column. For the six stored columns
// it clears the "no size" mark, so later fills keep this size instead of 8 points. Fonts of
// columns past the sixth are not saved.
void TQPB3FORM::SetColumnFont(int column, const QFont& font) {
    DBGrid1->horizontalHeaderItem(column)->setFont(font);
    if (column < kFontColumns) noSize_[column] = false;
    for (int r = 0; r < DBGrid1->rowCount(); ++r)
        if (QTableWidgetItem* item = DBGrid1->item(r, column)) item->setFont(font);
    btnSaveSet->setEnabled(true);
}

// Every text condition is trimmed except the warehouse name, which is taken as the box shows it.
TCountListConditions TQPB3FORM::Conditions() const {
    TCountListConditions c;
    c.noFrom = edtNoFrom->text().trimmed();
    c.noTo = edtNoTo->text().trimmed();
    c.typeText = edtType->text().trimmed();
    c.goodsName = edtGoodsName->text().trimmed();
    c.storeName = cbStore->currentText();
    c.place = edtPlace->text().trimmed();
    c.includeStopped = chkStopped->isChecked();
    return c;
}

// Reads the list with the third argument false, the same call ExportClick makes, fills the grid,
// and shows CountListTotal of those rows formatted "#,##0".
void TQPB3FORM::QueryClick() {
    WaitCursor wait;
    Rows = ReadCountList(*ProgramContext().database, Conditions(), false);
    fillGrid();
    lblTotal->setText(FormatFloat(QStringLiteral("#,##0"), CountListTotal(Rows)));
}

// Sizes the grid to the rows and writes ten cells per row. Columns 4 to 8 are the numbers and are
// right-aligned.
void TQPB3FORM::fillGrid() {
    DBGrid1->clearContents();
    DBGrid1->setRowCount(static_cast<int>(Rows.size()));
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        const TCountListRow& r = Rows[i];
        const QString cells[] = {r.goodsNo,
                                 r.nameWithFormat(),
                                 r.typeA,
                                 r.whereA,
                                 Number(r.stockQty, QtyFmt),
                                 Number(r.recountQty, QtyFmt),
                                 Number(r.diffQty, QtyFmt),
                                 Number(r.goodsCost, MoneyFmt),
                                 Number(r.diffAmount, MoneyFmt),
                                 r.recountNo};
        for (int k = 0; k < DBGrid1->columnCount(); ++k) {
            auto* item = new QTableWidgetItem(cells[k]);
            if (k >= 4 && k <= 8) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k < kFontColumns) {
                // The cells take the column's font, 8 points where the row gives no size.
                QFont f = ColumnFont(k);
                if (noSize_[k]) f.setPointSize(8);
                item->setFont(f);
            }
            DBGrid1->setItem(i, k, item);
        }
    }
}

// Writes the report name and the six column fonts with their colors inside one transaction, then
// disables saving. An exception from the transaction skips that, so the button stays enabled.
void TQPB3FORM::SaveSettingsClick() {
    WaitCursor wait;
    TDatabase& db = *ProgramContext().database;
    WithTransaction(db, [&] {
        SaveReportSetText(db, kReportCode, kReportNameRow, edtReportName->text());
        for (int i = 0; i < kFontColumns; ++i)
            SaveReportFontGroup(db, kReportCode, i, ColumnFont(i), colors_[i]);
    });
    btnSaveSet->setEnabled(false);
}

// Adds one source row per count line. STOCKAMOUNT is the stock quantity times the average cost,
// which the group footer sums as the stock value.
void TQPB3FORM::BuildSheet(Report& report, MemoryDataSource& source,
                           const std::vector<TCountListRow>& rows) {
    for (const TCountListRow& r : rows)
        source.addRow({r.recountNo, r.goodsNo, r.goodsName, r.formata, r.typeA, r.whereA,
                       r.stockQty, r.recountQty, r.diffQty, r.goodsCost, r.diffAmount,
                       r.stockQty * r.goodsCost});
    // With the specification option, each detail line is 10 mm instead of 5, leaving room for
    // FORMATA under the name.
    const bool format = chkFormat->isChecked();
    report.caption = edtReportName->text();
    report.page = PageSetup::a4().withMargins(10, 10, 10, 10);
    report.setSource(&source);
    // 190 mm is the A4 width of 210 mm less the 10 mm left and right margins; the last column ends
    // at 164 + 26 = 190.
    const double width = 190;
    const ReportFont small(QStringLiteral("新細明體"), 8);
    const ReportFont plain(QStringLiteral("新細明體"), 9);
    const ReportFont bold(QStringLiteral("新細明體"), 9, true);
    ReportBand& head = report.pageHeader();
    head.height = 18;
    head.addLabel(0, 0, width, 4, ReportHeadingLine(fileCode_), small,
                  Qt::AlignRight | Qt::AlignVCenter);
    head.addSystemValue(0, 4, 40, 5, ReportItem::System::PageNumber, kReportPageCaption, plain);
    head.addLabel(0, 9, width, 8, ReportTitleText(edtReportName->text()),
                  ReportFont(QStringLiteral("新細明體"), 14, true), Qt::AlignCenter);

    struct Column {
        const char* field;
        double x, w;
        bool number;
        QString mask;
    };
    const Column columns[] = {
        {"GOODSNO", 0, 24, false, {}},
        {"GOODSNAME", 24, 38, false, {}},
        {"TYPEA", 62, 16, false, {}},
        {"WHEREA", 78, 16, false, {}},
        {"STOCKQTY", 94, 16, true, QtyFmt},
        {"RECOUNTQTY", 110, 16, true, QtyFmt},
        {"DIFFQTY", 126, 16, true, QtyFmt},
        {"GOODSCOST", 142, 22, true, MoneyFmt},
        {"DIFFAMOUNT", 164, 26, true, MoneyFmt},
    };
    // One group per count slip number. Its header holds the slip number, then the column captions
    // at 7 mm; with the specification option the header is 18 mm rather than 13.
    ReportGroup& count = report.addGroup(QStringLiteral("RECOUNTNO"));
    count.header.height = format ? 18 : 13;
    count.header.addField(0, 1, 80, 5, QStringLiteral("RECOUNTNO"), {}, bold).text =
        QStringLiteral("盤點單號：");
    ReportBand& detail = report.detail();
    detail.height = format ? 10 : 5;
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
        const Column& c = columns[i];
        // The first six captions are the grid's header texts. Columns 6 to 8 take fixed captions.
        const QString caption = i < kFontColumns ? DBGrid1->horizontalHeaderItem(i)->text()
                                                 : QString::fromUtf8(i == 6   ? "盤差數量"
                                                                     : i == 7 ? "單位成本"
                                                                              : "盤差金額");
        const Qt::Alignment align =
            c.number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        count.header.addLabel(c.x, 7, c.w, 5, caption, bold, align);
        detail.addField(c.x, 0, c.w, 5, QString::fromLatin1(c.field),
                        c.mask.isEmpty() ? QStringLiteral("#,0.##") : c.mask, plain, align);
    }
    // The specification caption sits under the name caption at 12 mm, and the value on the
    // detail's second line at 5 mm.
    if (format) {
        count.header.addLabel(24, 12, 38, 5, QStringLiteral("產品規格"), bold);
        detail.addField(24, 5, 70, 5, QStringLiteral("FORMATA"), {}, plain);
    }
    // The rule is drawn half a millimetre above the header's bottom, so it follows whichever
    // header height was chosen.
    count.header.addLine(0, count.header.height - 0.5, width, count.header.height - 0.5);
    count.footer.height = 22;
    count.footer.addLine(0, 0.5, width, 0.5);
    count.footer.addLabel(0, 2, 24, 5, QStringLiteral("合計庫存量:"), bold);
    // The footer sums STOCKQTY, STOCKAMOUNT and DIFFAMOUNT over the detail lines of one count
    // slip. The summary below totals DIFFAMOUNT over the whole report.
    count.footer.addSum(24, 2, 30, 5, detail, QStringLiteral("STOCKQTY"), QStringLiteral("#,##0"),
                        plain);
    count.footer.addLabel(60, 2, 28, 5, QStringLiteral("合計庫存金額:"), bold);
    count.footer.addSum(88, 2, 36, 5, detail, QStringLiteral("STOCKAMOUNT"),
                        QStringLiteral("NT$ #,##0"), plain);
    count.footer.addLabel(128, 2, 28, 5, QStringLiteral("合計盤差金額:"), bold);
    count.footer.addSum(156, 2, 34, 5, detail, QStringLiteral("DIFFAMOUNT"),
                        QStringLiteral("#,##0"), plain);
    count.footer.addLabel(0, 12, 60, 5, QStringLiteral("經理:"), plain);
    count.footer.addLabel(65, 12, 60, 5, QStringLiteral("倉管:"), plain);
    count.footer.addLabel(130, 12, 60, 5, QStringLiteral("助理:"), plain);
    ReportBand& summary = report.summary();
    summary.height = 8;
    summary.addLabel(110, 2, 34, 5, QStringLiteral("總盤差金額:"), bold);
    summary.addSum(144, 2, 46, 5, detail, QStringLiteral("DIFFAMOUNT"), QStringLiteral("NT$ #,##0"),
                   bold);
}

// Reads the list with the third argument true, unlike the grid and the export. When `onPrint` is
// set, it receives the document in place of the preview.
void TQPB3FORM::PrintClick() {
    WaitCursor wait;
    const auto rows = ReadCountList(*ProgramContext().database, Conditions(), true);
    Report report;
    MemoryDataSource source(kSheetFields);
    BuildSheet(report, source, rows);
    ReportDocument document(report);
    if (onPrint) return onPrint(document);
    ReportPreview preview(document, this);
    preview.exec();
}

// A given file name skips the save dialog, and a cancelled dialog does nothing. A failed export
// shows its error text in an error box.
void TQPB3FORM::ExportClick(const QString& fileName) {
    QString name = fileName;
    if (name.isEmpty())
        name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                            QStringLiteral("EXCEL檔 (*.XLS);;文字檔 (*.TXT)"));
    if (name.isEmpty()) return;
    // The export lists what the grid lists: the selected warehouse and the listing's conditions.
    const auto rows = ReadCountList(*ProgramContext().database, Conditions(), false);
    Report report;
    MemoryDataSource source(kSheetFields);
    BuildSheet(report, source, rows);
    ReportDocument document(report);
    QString error;
    if (!SheetOutput::ExportText(document, name, &error))
        MessageBox(error, kProductName, MB_OK | MB_ICONERROR);
}

// Keeps a single instance: an open QPB3FORM is shown again, maximised, rather than a second one
// created.
void OpenCountListConditions() {
    TForm* form = TForm::FindForm(QStringLiteral("QPB3FORM"));
    if (!form) form = CreateForm<TQPB3FORM>();
    form->SetWindowState(wsMaximized);
    form->Show();
}
