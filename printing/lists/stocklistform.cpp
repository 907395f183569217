// The shared part of the stock list forms.
#include "printing/lists/stocklistform.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

// tabs is moved into the base constructor, so everything below reads the columns from the stored
// tabs_[0] rather than from the parameter.
StockListForm::StockListForm(const QString& name, const QString& caption,
                             const std::vector<LayoutRow>& conditions, std::vector<ReportTab> tabs,
                             ListSettingsCode code, QWidget* parent)
    : PeriodReportForm(name, caption, conditions, 3, std::move(tabs), parent), code_(code) {
    QueryButton->setText(QStringLiteral("執行查詢"));
    PrintButton->setText(QStringLiteral("列　　印"));
    TextButton->setText(QStringLiteral("存　　檔"));
    ExitButton->setText(QStringLiteral("離　　開"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("報表名稱"), this));
    TitleEdit = new QLineEdit(this);
    titleRow->addWidget(TitleEdit, 1);
    layout_->insertLayout(1, titleRow);
    SaveSettingsButton = addButton(QStringLiteral("儲存設定"));
    connect(SaveSettingsButton, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });

    // The title and file code are read once here from the report's stored settings, each at its
    // own sequence number under code_.rptno.
    TDatabase& d = db();
    TitleEdit->setText(ReportSetText(d, code_.rptno, code_.titleSq));
    FileCode = ReportSetText(d, code_.rptno, code_.fileCodeSq);
    // Every font and colour vector gets one entry per column of the first tab, each starting as
    // the grid's own font and black.
    const int columns = int(tabs_[0].columns.size());
    QFont base = Grids[0]->font();
    ColumnFonts.assign(size_t(columns), base);
    CellFonts.assign(size_t(columns), base);
    ColumnColours.assign(size_t(columns), QColor(Qt::black));
    // Only the first fontGroups columns read stored settings. With 8 columns and fontGroups 5,
    // columns 5 to 7 keep the grid font and black.
    for (int k = 0; k < code_.fontGroups && k < columns; ++k) {
        const ReportFontGroup g = ReadReportFontGroup(d, code_.rptno, k);
        QFont f = base;
        g.applyTo(f);
        // The cell font starts as a copy of the title font, so the two differ only through the
        // size override below.
        QFont cell = f;
        // An empty size row gives the titles 10 points and the cells 8.
        if (g.size == 0 && code_.colours) {
            f.setPointSize(10);
            cell.setPointSize(8);
        }
        ColumnFonts[size_t(k)] = f;
        CellFonts[size_t(k)] = cell;
        // A colour is taken only when the code uses colours and the group stores one; otherwise
        // the column stays black.
        if (code_.colours && g.hasColor) ColumnColours[size_t(k)] = g.color;
    }
    // The button stays off until the title is edited or a column font is chosen, so an unchanged
    // form offers nothing to save.
    SaveSettingsButton->setEnabled(false);
    connect(TitleEdit, &QLineEdit::textEdited, this,
            [this] { SaveSettingsButton->setEnabled(true); });
    // Double-clicking a cell or a header section opens the font choice for that column.
    connect(Grids[0], &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { ChooseColumnFont(column); });
    connect(Grids[0]->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { ChooseColumnFont(column); });
    // Applies the fonts and colours at once to the header and to any items already in the first
    // grid.
    gridsFilled();
}

TDatabase& StockListForm::db() const { return *ProgramContext().database; }

QStringList StockListForm::warehouses() const {
    return LookupList(db(), QStringLiteral("SELECT STORENAME FROM STORE ORDER BY STOREID"));
}

void StockListForm::gridsFilled() {
    QTableWidget* grid = Grids[0];
    // Stops at whichever is shorter, the grid's columns or the font vector, so columns beyond the
    // first tab's count are left untouched.
    for (int c = 0; c < grid->columnCount() && c < int(ColumnFonts.size()); ++c) {
        const QFont& cell = CellFonts[size_t(c)];
        // Headers take the title font and cells the cell font, both in the column colour;
        // positions without an item are skipped.
        if (QTableWidgetItem* h = grid->horizontalHeaderItem(c)) {
            h->setFont(ColumnFonts[size_t(c)]);
            h->setForeground(ColumnColours[size_t(c)]);
        }
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem* i = grid->item(r, c)) {
                i->setFont(cell);
                i->setForeground(ColumnColours[size_t(c)]);
            }
    }
}

void StockListForm::ChooseColumnFont(int column) {
    // Any column position outside the font vector is ignored.
    if (column < 0 || column >= int(ColumnFonts.size())) return;
    QFont font = ColumnFonts[size_t(column)];
    bool ok = false;
    // A hook set in FontChooser replaces the dialog. Either way, ok false leaves every font
    // unchanged.
    if (FontChooser)
        ok = FontChooser(font);
    else
        font = QFontDialog::getFont(&ok, font, this);
    if (!ok) return;
    // Title and cells get the same font, so the smaller cell size given to a sizeless group is
    // dropped for this column.
    ColumnFonts[size_t(column)] = CellFonts[size_t(column)] = font;
    gridsFilled();
    SaveSettingsButton->setEnabled(true);
}

// The title and the first fontGroups title fonts and colours are written in one transaction. Cell
// fonts are not stored; on load they are rebuilt from the title fonts.
void StockListForm::SaveSettingsClick() {
    TDatabase& d = db();
    WithTransaction(d, [&] {
        SaveReportSetText(d, code_.rptno, code_.titleSq, TitleEdit->text());
        for (int k = 0; k < code_.fontGroups && k < int(ColumnFonts.size()); ++k)
            SaveReportFontGroup(d, code_.rptno, k, ColumnFonts[size_t(k)],
                                ColumnColours[size_t(k)]);
    });
    SaveSettingsButton->setEnabled(false);
}

// A column past the end of the font vector prints with a default QFont.
std::vector<ListColumn> StockListForm::listColumns() const {
    std::vector<ListColumn> out;
    const auto& cols = tabs_[0].columns;
    for (size_t i = 0; i < cols.size(); ++i)
        out.push_back(
            {cols[i].title, cols[i].field, i < ColumnFonts.size() ? ColumnFonts[i] : QFont()});
    return out;
}
