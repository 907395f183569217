// The address label form.
#include "printing/labels/qpa3form.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "reports/sheetoutput.h"

namespace {

// Built once on first call; the third entry of each row is the key the form reads the control back
// by (NO, AREA, CLASS, SALES, STOPPED, ACROSS, WHICH).
const std::vector<LayoutRow>& conditionRows() {
    static const std::vector<LayoutRow> rows = {
        {QStringLiteral("編　　號"), LayoutControl::TextRange, "NO"},
        {QStringLiteral("區　　域"), LayoutControl::Edit, "AREA"},
        {QStringLiteral("等　　級"), LayoutControl::Combo, "CLASS"},
        {QStringLiteral("負責業務"), LayoutControl::Combo, "SALES"},
        {QStringLiteral("列印包含停用"), LayoutControl::Check, "STOPPED"},
        {QStringLiteral("欄　　數"),
         LayoutControl::Combo,
         "ACROSS",
         1,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("列印範圍"),
         LayoutControl::Radio,
         "WHICH",
         2,
         {QStringLiteral("全部列印"), QStringLiteral("只印挑選部分")}},
    };
    return rows;
}

// The caption takes the given column and the edit the next one, so each option uses two grid
// columns; the edit is returned so its text can be read at print time.
QLineEdit* optionEdit(QGridLayout* grid, int row, int column, const QString& caption,
                      const QString& value, QWidget* parent) {
    grid->addWidget(new QLabel(caption, parent), row, column);
    auto* e = new QLineEdit(value, parent);
    e->setMaximumWidth(60);
    grid->addWidget(e, row, column + 1);
    return e;
}

}  // namespace

// The fields a label grid column can switch to; the grid starts on the first three, and the label
// query selects every one of them.
const std::vector<GridColumn>& TQPA3FORM::ColumnChoices() {
    static const std::vector<GridColumn> choices = {
        {"CORP", QStringLiteral("名稱"), {}},
        {"NAMEA", QStringLiteral("負責人"), {}},
        {"ADDRESS", QStringLiteral("地址"), {}},
        {"SALEWHAT", QStringLiteral("營業項目"), {}},
        {"TRADDRESS", QStringLiteral("送貨地址"), {}},
        {"UNIFORM", QStringLiteral("統一編號"), {}},
        {"BILLCORP", QStringLiteral("發票公司名稱"), {}},
        {"BIADDRESS", QStringLiteral("發票地址"), {}},
        {"FAX1", QStringLiteral("傳真"), {}},
        {"EMAIL", QStringLiteral("E-MAIL帳號"), {}}};
    return choices;
}

// The single tab starts with name, person and address columns, which is why buildSheet takes
// column 0 for the first line, 2 for the second and 1 for the third.
TQPA3FORM::TQPA3FORM(QWidget* parent)
    : PeriodReportForm(
          "QPA3FORM", QStringLiteral("標籤列印"), conditionRows(), 2,
          {{QStringLiteral("標籤"), {ColumnChoices()[0], ColumnChoices()[1], ColumnChoices()[2]}}},
          parent) {
    QueryButton->setText(QStringLiteral("執行查詢"));
    PrintButton->setText(QStringLiteral("列　　印"));
    TextButton->setText(QStringLiteral("存　　檔"));
    ExitButton->setText(QStringLiteral("離　　開"));
    // Every close frees the form rather than hiding it.
    OnClose = [](TCloseAction& action) { action = caFree; };
    // Each time the main window makes this the active child the query runs again, refilling the
    // grid.
    OnActivate = [this] { QueryClick(); };
    TDatabase& db = *ProgramContext().database;

    // Entry 0 of each combo is the "all" text paired with an empty class number (and below a null
    // sales id), so combo index i maps to element i and Conditions_ can skip index 0.
    QStringList grades{QStringLiteral("全部")};
    classNos_.push_back({});
    ReadBound(
        db, QStringLiteral("SELECT CLASSNO, CLASSNAME FROM CFCLASS ORDER BY SQNO"), {},
        [](const QStringList&) {},
        [&](QVariantList&& r) {
            classNos_.push_back(r[0].toString());
            grades << r[1].toString();
        });
    Conditions->setItems("CLASS", grades);
    QStringList sales{QStringLiteral("全部業務")};
    salesIds_.push_back({});
    ReadBound(
        db, QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SQNO"), {},
        [](const QStringList&) {},
        [&](QVariantList&& r) {
            salesIds_.push_back(r[0].toInt());
            sales << r[1].toString();
        });
    Conditions->setItems("SALES", sales);
    // Index 2 of the ACROSS list is "3"; buildSheet adds 1 to the index, matching LabelLayout's
    // default of three labels across.
    Conditions->setIndex("ACROSS", 2);
    // Stopped partners are included by default, as in LabelConditions.
    if (auto* c = qobject_cast<QCheckBox*>(Conditions->control("STOPPED"))) c->setChecked(true);

    auto* options = new QGroupBox(QStringLiteral("列印選項"), this);
    auto* og = new QGridLayout(options);
    og->addWidget(new QLabel(QStringLiteral("紙張規格"), options), 0, 0);
    // The starting texts match LabelSizes; the edits accept whole numbers only.
    PageLengthEdit = optionEdit(og, 0, 1, QStringLiteral("長"), QStringLiteral("296"), options);
    PageWidthEdit = optionEdit(og, 0, 3, QStringLiteral("寬"), QStringLiteral("210"), options);
    og->addWidget(new QLabel(QStringLiteral("標籤規格"), options), 1, 0);
    LabelHeightEdit = optionEdit(og, 1, 1, QStringLiteral("長"), QStringLiteral("37"), options);
    LabelWidthEdit = optionEdit(og, 1, 3, QStringLiteral("寬"), QStringLiteral("69"), options);
    og->addWidget(new QLabel(QStringLiteral("單位:mm"), options), 0, 5);
    og->addWidget(new QLabel(QStringLiteral("* 標籤規格：長 37.0 mm ，寬 69.9 mm。"), options), 2,
                  0, 1, 6);
    auto* sender = new QGridLayout;
    sender->addWidget(new QLabel(QStringLiteral("寄件人"), this), 0, 0);
    SenderEdit = new QLineEdit(this);
    sender->addWidget(SenderEdit, 0, 1);
    sender->addWidget(new QLabel(QStringLiteral("地址"), this), 1, 0);
    SenderAddressEdit = new QLineEdit(this);
    sender->addWidget(SenderAddressEdit, 1, 1);
    auto* below = new QHBoxLayout;
    below->addWidget(options);
    below->addLayout(sender, 1);
    layout_->insertLayout(1, below);
    // A double click in either sender edit opens the font chooser (see eventFilter), and the font
    // each edit ends up with is the one its sender line prints in.
    for (QLineEdit* e : {SenderEdit, SenderAddressEdit}) e->installEventFilter(this);
    auto company =
        OpenBound(db, QStringLiteral("SELECT COMPNAME, ADDRESS1 FROM COMPANY WHERE COMPID = :ID"),
                  {{QStringLiteral("ID"), LoginCompID}});
    // With no company row the sender edits stay empty for the user to fill in.
    if (!company->IsEmpty()) {
        SenderEdit->setText(company->Fields()[0]->AsString());
        SenderAddressEdit->setText(company->Fields()[1]->AsString());
    }

    QTableWidget* grid = Grids[0];
    // Several rows can be picked at once for printing only the picked part.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto [column, width] : {std::pair{0, 200}, {1, 100}, {2, 360}})
        grid->setColumnWidth(column, width);
    // One font per tab column, starting from the header font; gridsFilled and buildSheet index it
    // by column position.
    ColumnFonts.assign(tabs_[0].columns.size(), grid->horizontalHeader()->font());
    offerColumnChoices(0, ColumnChoices(),
                       [this](int column, int entry) { SwitchColumn(column, entry); });
    // Double-clicking a cell or a header picks the font of that column.
    connect(grid, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { ChooseColumnFont(column); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { ChooseColumnFont(column); });
}

void TQPA3FORM::SwitchColumn(int column, int entry) {
    // The same rows under the new field; the picked rows stay picked.
    const std::vector<int> chosen = ChosenGridRows();
    if (!replaceColumn(0, column, ColumnChoices(), entry)) return;
    for (int r : chosen)
        Grids[0]->selectionModel()->select(Grids[0]->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

namespace {
// A set chooser is asked instead of the font dialog; either way the caller keeps font only when
// this returns true.
bool chooseFont(const std::function<bool(QFont&)>& chooser, QFont& font, QWidget* parent) {
    bool ok = false;
    if (chooser)
        ok = chooser(font);
    else
        font = QFontDialog::getFont(&ok, font, parent);
    return ok;
}
}  // namespace

void TQPA3FORM::ChooseColumnFont(int column) {
    // Indices outside the tab's columns are ignored.
    if (column < 0 || column >= int(ColumnFonts.size())) return;
    QFont font = ColumnFonts[size_t(column)];
    if (!chooseFont(FontChooser, font, this)) return;
    ColumnFonts[size_t(column)] = font;
    // Re-applies every column font so the new one shows at once.
    gridsFilled();
}

void TQPA3FORM::ChooseEditFont(QLineEdit* edit) {
    QFont font = edit->font();
    if (chooseFont(FontChooser, font, this)) edit->setFont(font);
}

// A double click on any QLineEdit this form filters is consumed after the font chooser; every
// other event goes on to the base form.
bool TQPA3FORM::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            ChooseEditFont(e);
            return true;
        }
    return PeriodReportForm::eventFilter(watched, event);
}

// Columns beyond ColumnFonts keep their font; cells without an item are skipped.
void TQPA3FORM::gridsFilled() {
    QTableWidget* grid = Grids[0];
    for (int c = 0; c < grid->columnCount() && c < int(ColumnFonts.size()); ++c) {
        if (QTableWidgetItem* h = grid->horizontalHeaderItem(c)) h->setFont(ColumnFonts[size_t(c)]);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* i = grid->item(r, c)) i->setFont(ColumnFonts[size_t(c)]);
    }
}

// Index 0 and any index past the read lists leave classNo empty and salesId null, which adds no
// condition.
LabelConditions TQPA3FORM::Conditions_() const {
    LabelConditions c;
    c.noFrom = Conditions->text("NO", 0);
    c.noTo = Conditions->text("NO", 1);
    c.address = Conditions->text("AREA");
    const int grade = Conditions->index("CLASS");
    if (grade > 0 && grade < int(classNos_.size())) c.classNo = classNos_[size_t(grade)];
    const int sales = Conditions->index("SALES");
    if (sales > 0 && sales < int(salesIds_.size())) c.salesId = salesIds_[size_t(sales)];
    c.includeStopped = Conditions->checked("STOPPED");
    return c;
}

std::vector<int> TQPA3FORM::ChosenGridRows() const {
    std::vector<int> rows;
    // Sorted ascending so the rows come in grid order, not the order they were picked in.
    for (const QModelIndex& i : Grids[0]->selectionModel()->selectedRows()) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<ReportRows> TQPA3FORM::query(ReportProgress&) {
    // A new result drops the rows picked in the last one.
    Grids[0]->clearSelection();
    return {ReadLabelRows(*ProgramContext().database, Conditions_())};
}

// Without applyOptions the layout keeps its designed sizes (297 by 210 page, 37 by 69.9 label);
// with it the four typed sizes replace them, or a message shows and null is returned.
std::unique_ptr<ReportSheet> TQPA3FORM::buildSheet(bool applyOptions) {
    LabelLayout layout;
    if (applyOptions) {
        LabelSizes sizes;
        if (!ReadLabelSizes(PageLengthEdit->text(), PageWidthEdit->text(), LabelHeightEdit->text(),
                            LabelWidthEdit->text(), sizes)) {
            ShowMsg(kNotIntegerMessage, kProductName, 1);
            return nullptr;
        }
        layout.pageLength = sizes.pageLength;
        layout.pageWidth = sizes.pageWidth;
        layout.labelHeight = sizes.labelHeight;
        layout.labelWidth = sizes.labelWidth;
    }
    // Each line follows a column position, not a field, so whatever field a column was switched to
    // prints on that line.
    const auto& cols = tabs_[0].columns;
    layout.name = {cols[0].field, ColumnFonts[0]};
    layout.address = {cols[2].field, ColumnFonts[2]};
    layout.person = {cols[1].field, ColumnFonts[1]};
    layout.sender = SenderEdit->text();
    layout.senderAddress = SenderAddressEdit->text();
    layout.senderFont = SenderEdit->font();
    layout.senderAddressFont = SenderAddressEdit->font();
    // ACROSS index 0 to 2 gives 1 to 3 labels side by side.
    layout.across = Conditions->index("ACROSS") + 1;
    // WHICH index 1 prints only the picked rows; with none picked the sheet has no labels.
    const bool chosenOnly = Conditions->index("WHICH") == 1;
    return LabelSheet(chosenOnly ? ChosenRows(Rows(0), ChosenGridRows()) : Rows(0), layout);
}

// Printing applies the typed sizes, so this returns null when one of them is not a whole number
// above zero.
std::unique_ptr<ReportSheet> TQPA3FORM::sheet(int) { return buildSheet(true); }

// The export keeps the sheet as designed: the print options shape only the printed labels.
void TQPA3FORM::saveText(int) {
    const QString file = SheetOutput::AskSaveName(this);
    // An empty name means the save was cancelled, and no sheet is built.
    if (file.isEmpty()) return;
    auto s = buildSheet(false);
    QString error;
    if (!ExportSheetText(s->report, file, &error)) ShowMsg(error, kProductName, 1);
}
