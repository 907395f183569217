// The period statistics frame: party and goods rows, the export and the sheets.
#include "analyses/statform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfac1form.h"
#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/rounding.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportband.h"
#include "platform/report/reportfont.h"
#include "platform/report/reportitem.h"
#include "platform/ui/doubleclick.h"
#include "reports/csvtext.h"
#include "reports/sheetoutput.h"

// The all box counts only when the row has one; a name box that trims to empty also gives "%",
// which covers the single space a tick writes. goodsNo survives edits of the name box, so only
// blanking the name drops the last pick.
QString GoodsRow::condition() const {
    if ((all && all->isChecked()) || goodsNo.isEmpty() || name->text().trimmed().isEmpty())
        return QStringLiteral("%");
    return goodsNo;
}

// Builds the column header from the top down with y as the running height in millimetres: company
// 7, title 8 plus 1, 5 per condition line, print date 5 plus 1, then the headings; with a company
// and two condition lines the headings start at y = 32.
std::unique_ptr<ReportSheet> BuildStatSheet(const StatSheetSpec& spec, const ReportRows& rows) {
    auto sheet = std::make_unique<ReportSheet>();
    sheet->rows = rows;
    Report& r = sheet->report;
    r.page = PageSetup::a4().withMargins(10, 10, spec.sideMargin, spec.sideMargin);
    // The printable width: A4's 210 mm less both side margins, 190 with the default of 10.
    const double width = 210 - 2 * spec.sideMargin;
    ReportBand& head = r.columnHeader();
    double y = 0;
    ReportFont big;
    big.pointSize = 14;
    big.bold = true;
    if (!spec.company.isEmpty()) {
        head.addLabel(0, y, width, 7, spec.company, big, Qt::AlignCenter);
        y += 7;
    }
    head.addLabel(0, y, width, 8, spec.title, big, Qt::AlignCenter).name = QStringLiteral("TITLE");
    y += 9;
    for (const QString& line : spec.headerLines) {
        head.addLabel(0, y, width, 5, line);
        y += 5;
    }
    head.addLabel(0, y, width, 5, QStringLiteral("列印日期：") + ReportToday(), {},
                  Qt::AlignRight | Qt::AlignVCenter);
    y += 6;
    AddSheetColumns(head, y, r.detail(), 0, spec.columns);
    // Bands print as high as they are told: without heights every row lands on the heading.
    head.height = y + 6;
    r.detail().height = 5.5;
    // The page number sits right-aligned in the last 40 mm of the page header, after the spec's
    // caption.
    r.pageHeader().addSystemValue(width - 40, 0, 40, 5, ReportItem::System::PageNumber,
                                  spec.pageCaption, {}, Qt::AlignRight | Qt::AlignVCenter);
    r.pageHeader().height = 6;
    ReportBand& sum = r.summary();
    sum.addLabel(0, 1, 40, 5, spec.summaryTitle);
    double sy = 1;
    // Summary amounts start 1 mm down and step 6 mm; the band is at least 7 high so the summary
    // title still fits when there are no lines.
    for (const SummaryLine& line : spec.summary) {
        AddAmount(sum, 45, sy, 80, line.caption, line.amount);
        sy += 6;
    }
    sum.height = std::max(sy, 7.0);
    sheet->bind();
    return sheet;
}

StatReportForm::StatReportForm(const QString& name, const QString& caption,
                               const std::vector<LayoutRow>& conditions,
                               std::vector<ReportTab> tabs, QWidget* parent)
    : PeriodReportForm(name, caption, conditions, 2, std::move(tabs), parent) {}

// Static, so every form reads the program context's one database.
TDatabase& StatReportForm::db() { return *ProgramContext().database; }

// Reads both boxes of the DATE row; a blank one becomes kOpenStart or openEnd.
StatPeriod StatReportForm::period(const QString& openEnd) const {
    return BindPeriod(Conditions->text(QStringLiteral("DATE"), 0),
                      Conditions->text(QStringLiteral("DATE"), 1), openEnd);
}

void StatReportForm::inSnapshot(const std::function<void()>& work) {
    WithReadTransaction(db(), work);
}

// Only Return and Enter are handled: with a QTableWidget focused the key is left alone, otherwise
// it is zeroed and the focus moves to the next child.
void StatReportForm::enterMovesFocus() {
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        if (qobject_cast<QTableWidget*>(QApplication::focusWidget())) return;
        key = 0;
        focusNextChild();
    };
}

// The row's widgets are children of box, and PartyRow only points at them. customers_ chooses the
// picker pickParty opens. The box goes in at index 1 of layout_, and the goods rows insert below
// an existing party row, so in either order of calls the party row ends up above the goods row.
PartyRow* StatReportForm::addPartyRow(bool customers, bool withContact, const QString& caption) {
    customers_ = customers;
    party_ = std::make_unique<PartyRow>();
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto readOnly = [box] {
        auto* e = new QLineEdit(box);
        e->setReadOnly(true);
        return e;
    };
    party_->number = new QLineEdit(box);
    party_->number->setObjectName(QStringLiteral("EditsCustNo"));
    party_->number->setMaximumWidth(120);
    party_->pick = new QPushButton(QStringLiteral("..."), box);
    party_->pick->setMaximumWidth(30);
    party_->corp = readOnly();
    // A given caption replaces the number label and the "公司名稱" label is left out, leaving grid
    // column 3 empty.
    const QString numberCaption =
        !caption.isEmpty() ? caption
                           : (customers ? QStringLiteral("客戶") : QStringLiteral("廠商"));
    grid->addWidget(new QLabel(numberCaption, box), 0, 0);
    grid->addWidget(party_->number, 0, 1);
    grid->addWidget(party_->pick, 0, 2);
    if (caption.isEmpty()) grid->addWidget(new QLabel(QStringLiteral("公司名稱"), box), 0, 3);
    grid->addWidget(party_->corp, 0, 4);
    if (withContact) {
        party_->contact = readOnly();
        party_->phone = readOnly();
        grid->addWidget(new QLabel(QStringLiteral("聯絡人"), box), 0, 5);
        grid->addWidget(party_->contact, 0, 6);
        grid->addWidget(new QLabel(QStringLiteral("電話"), box), 0, 7);
        grid->addWidget(party_->phone, 0, 8);
    }
    grid->setColumnStretch(4, 1);
    layout_->insertWidget(1, box);
    connect(party_->pick, &QPushButton::clicked, this, [this] { pickParty(); });
    return party_.get();
}

// The picker type follows customers_, and the unique_ptr deletes the dialog on every path out.
// Contact and phone are written only when the row was built with them.
void StatReportForm::pickParty() {
    std::unique_ptr<TCHCUSFACFORM> picker(customers_ ? new TCHCUSFAC1FORM : new TCHCUSFACFORM);
    picker->DoCreate();
    picker->ShowModal();
    if (!picker->Chosen) return;
    auto field = [&](const char* f) { return picker->Query1.FieldByName(f)->AsString(); };
    party_->number->setText(field("CUSFACNO"));
    party_->corp->setText(field("CORP"));
    if (party_->contact) party_->contact->setText(field("NAME1"));
    if (party_->phone) party_->phone->setText(field("TELNUM1"));
}

// The number is trimmed before the lookup, and on a hit the box is rewritten with the stored
// CUSFACNO. Contact and phone are filled only when the row has them.
bool StatReportForm::lookUpParty() {
    const QString no = party_->number->text().trimmed();
    if (no.isEmpty()) return false;
    auto q = OpenBound(
        db(),
        QStringLiteral("SELECT CUSFACNO, CORP, NAME1, TELNUM1 FROM CUSFAC WHERE CUSFACNO = :N"),
        {{QStringLiteral("N"), no}});
    if (q->IsEmpty()) return false;
    party_->number->setText(q->FieldByName(QStringLiteral("CUSFACNO"))->AsString());
    party_->corp->setText(q->FieldByName(QStringLiteral("CORP"))->AsString());
    if (party_->contact)
        party_->contact->setText(q->FieldByName(QStringLiteral("NAME1"))->AsString());
    if (party_->phone)
        party_->phone->setText(q->FieldByName(QStringLiteral("TELNUM1"))->AsString());
    return true;
}

// Only the "..." button reports its pick to goodsPicked; a double-click on the name box picks
// without telling the member.
GoodsRow* StatReportForm::addGoodsRow(bool withAllBox, bool withButton) {
    goods_ = std::make_unique<GoodsRow>();
    auto* box = new QWidget(this);
    auto* row = new QGridLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    goods_->name = new QLineEdit(box);
    goods_->name->setObjectName(QStringLiteral("choseprcname"));
    goods_->name->setToolTip(QStringLiteral("按二下便可查詢"));
    row->addWidget(new QLabel(QStringLiteral("產品名稱"), box), 0, 0);
    row->addWidget(goods_->name, 0, 1);
    if (withButton) {
        goods_->pick = new QPushButton(QStringLiteral("..."), box);
        goods_->pick->setMaximumWidth(30);
        row->addWidget(goods_->pick, 0, 2);
        connect(goods_->pick, &QPushButton::clicked, this, [this] { goodsPicked(pickGoods()); });
    }
    if (withAllBox) {
        goods_->all = new QCheckBox(QStringLiteral("所有產品"), box);
        row->addWidget(goods_->all, 0, 3);
        // Ticking writes a single space and disables the name box. Unticking enables it again but
        // keeps the space, so condition() still gives "%" until a name is typed.
        connect(goods_->all, &QCheckBox::toggled, this, [this](bool on) {
            if (on) goods_->name->setText(QStringLiteral(" "));
            goods_->name->setEnabled(!on);
        });
    }
    row->setColumnStretch(1, 1);
    // Directly below the party row when there is one, else directly under the conditions.
    layout_->insertWidget(party_ ? 2 : 1, box);
    OnDoubleClick(goods_->name, [this] { pickGoods(); });
    return goods_.get();
}

GoodsRow* StatReportForm::addGoodsNumberRow(const QString& numberName, const QString& nameName) {
    goods_ = std::make_unique<GoodsRow>();
    auto* box = new QWidget(this);
    auto* row = new QGridLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    goods_->number = new QLineEdit(box);
    goods_->number->setObjectName(numberName);
    goods_->number->setMaximumWidth(160);
    goods_->pick = new QPushButton(QStringLiteral("..."), box);
    goods_->pick->setMaximumWidth(30);
    goods_->name = new QLineEdit(box);
    goods_->name->setObjectName(nameName);
    goods_->name->setReadOnly(true);
    row->addWidget(new QLabel(QStringLiteral("產品編號"), box), 0, 0);
    row->addWidget(goods_->number, 0, 1);
    row->addWidget(goods_->pick, 0, 2);
    row->addWidget(new QLabel(QStringLiteral("產品名稱"), box), 0, 3);
    row->addWidget(goods_->name, 0, 4);
    row->setColumnStretch(4, 1);
    layout_->insertWidget(party_ ? 2 : 1, box);
    connect(goods_->pick, &QPushButton::clicked, this, [this] { goodsPicked(pickGoods()); });
    return goods_.get();
}

// The picker browses a query of goods of type N or B, with its type boxes preset to these and
// disabled so the choice cannot widen. query is declared before picker, so it is destroyed after
// the dialog that browses it.
bool StatReportForm::pickGoods() {
    TQuery query;
    query.SetDatabaseName(db().DatabaseName());
    query.SQL().Add(QStringLiteral("SELECT * FROM GOODS WHERE GOODSTYPE IN ('N', 'B')"));
    query.Open();
    std::unique_ptr<TCHGOODSFORM> picker(CreateForm<TCHGOODSFORM>());
    picker->DataSource1.SetDataSet(&query);
    picker->Edit1->clear();
    picker->EditW3->setText(QStringLiteral("N"));
    picker->EditW5->setText(QStringLiteral("B"));
    picker->EditW3->setEnabled(false);
    picker->EditW5->setEnabled(false);
    picker->ShowModal();
    // After a pick the query's current row is the chosen goods item; an empty query has none.
    if (!picker->Chosen || query.IsEmpty()) return false;
    goods_->goodsNo = query.FieldByName(QStringLiteral("GOODSNO"))->AsString();
    goods_->name->setText(query.FieldByName(QStringLiteral("GOODSNAME"))->AsString());
    if (goods_->number) goods_->number->setText(goods_->goodsNo);
    return true;
}

// Each evaluation of the total rounds the figure afresh, to four decimals, before the mask formats
// it.
PanelTotal CurrTotal(const QString& caption, std::function<double()> figure, const QString& mask) {
    return {caption, [figure = std::move(figure)] { return RoundDec(4, figure()); }, mask};
}

// When SheetOutput::SaveNameHook is set, it supplies the file name in place of the dialog. An
// empty name ends the export silently; a failed write reports the file name and says nothing of
// success.
void SaveCsvExport(QWidget* parent, const QString& proposed, const QStringList& titles,
                   const std::vector<QStringList>& rows, CsvCleaner clean) {
    const QString file = SheetOutput::SaveNameHook
                             ? SheetOutput::SaveNameHook()
                             : SheetOutput::AskSaveName(parent, QDir::home().filePath(proposed),
                                                        QStringLiteral("文字檔 (*.txt)"));
    if (file.isEmpty()) return;
    if (!WriteCsvText(file, titles, rows, clean)) {
        ShowMsg(QStringLiteral("無法寫入檔案：") + file, kProductName, 1);
        return;
    }
    ShowMsg(QStringLiteral("已經將資料轉到") + file + QStringLiteral("了"), kProductName, 1);
}

// Runs the query first when needed and stops if that fails. With dropCommas the titles go out as
// they are and the writer cleans with CsvCleanDrop; otherwise the titles are pre-cleaned with
// CsvCleanBlank and the writer cleans with it too.
void StatReportForm::exportCsv(int tab, const QString& proposed, bool dropCommas) {
    if (!ensureQueried()) return;
    const ReportTab& t = tabs_.at(size_t(tab));
    const ReportRows& rows = Rows(tab);
    QStringList titles;
    for (const GridColumn& c : t.columns) titles << (dropCommas ? c.title : CsvCleanBlank(c.title));
    std::vector<QStringList> lines;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList values;
        for (const GridColumn& c : t.columns) {
            const QVariant v = rows.value(r, c.field);
            // Doubles keep 15 significant digits: 0.1 + 0.2 prints as "0.3", but 1e15 prints as
            // "1e+15"; every other type goes through toString.
            values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                       : v.toString());
        }
        lines.push_back(values);
    }
    SaveCsvExport(this, proposed, titles, lines, dropCommas ? CsvCleanDrop : CsvCleanBlank);
}
