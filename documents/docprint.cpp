// The document print screens: rows, the three sheets and the dialog.
#include "documents/docprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/floatedit.h"
#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"

namespace {

// Fonts for the printed sheets: kLabel for the captions of the totals box, kValue for every
// printed value and the system date and page, kHead for the column heads of the ruled grid.
const ReportFont kLabel(QStringLiteral("標楷體"), 10);
const ReportFont kValue(QStringLiteral("新細明體"), 10);
const ReportFont kHead(QStringLiteral("標楷體"), 11);
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
// Line rows per page of one document, matching the eight rows of the ruled grid; a document of 20
// lines prints 8, 8 and 4 lines on three pages.
constexpr int kLinesPerPage = 8;
// Registry names of the two margins: FormCreate reads them into the margin edits, and saveMargins
// writes them back on close and on 存檔.
const QString kRegTop = QStringLiteral("RptOutTopMargin");
const QString kRegLeft = QStringLiteral("RptOutLeftMargin");
// Report-set code under which FormShow reads and btnSaveClick writes the signature line and the
// company line.
const QString kSignSetCode = QStringLiteral("G4");

// One column of the ruled grid: its head, and the line value printed in it.
struct TColumn {
    // head, headX and headW place the column's caption in the ruled grid; x and w place the line
    // value; right aligns that value right. Pre-printed columns leave the head empty because only
    // the value is placed.
    QString head;
    double headX, headW;
    QString field;
    double x, w;
    bool right;
};

// The due-day text for the totals box, present only for pay way "A" with a day set. Way "A " with
// day 30 gives "30日", 'g' with 10 digits drops the ".0", and 15.5 gives "15.5日". Any other way, or
// a null day, gives an empty text.
QString DayText(const QVariant& way, const QVariant& day) {
    if (way.toString().trimmed() != QLatin1String("A") || day.isNull()) return {};
    return QString::number(day.toDouble(), 'g', 10) + QStringLiteral("日");
}

// The display mask for a field. Money fields take the money format and QTYU the quantity format.
// DISCOUNT takes the kind's mask for this layout, since `layout` indexes discountMask. Every other
// field prints unformatted.
QString MaskOf(const QString& field, int layout, const TDocPrintKind& kind) {
    if (field == QLatin1String("PRICEU") || field == QLatin1String("TPRICE") ||
        field == QLatin1String("MONEYA"))
        return MoneyFmtOpt;
    if (field == QLatin1String("QTYU")) return QtyFmtOpt;
    if (field == QLatin1String("DISCOUNT")) return kind.discountMask[layout];
    return {};
}

}  // namespace

// Copies the searched headers into memory, with each column plus DAYTEXT. It then opens
// kind.linesSql once per header number and copies those lines, with each column plus DOCNO.
// Finally it links lines to headers by the kind's number field, so each document prints only its
// own lines. The headers are read in full before any lines query runs.
TSheetRows LoadSheetRows(TDatabase& db, const TDocPrintKind& kind, const TBuiltQuery& query) {
    TSheetRows rows;
    const auto head = OpenBound(db, query.sql, query.params);
    QStringList fields;
    for (int i = 0; i < head->FieldCount(); ++i) fields << head->Fields()[i]->FieldName();
    rows.headers = std::make_unique<MemoryDataSource>(fields + QStringList{"DAYTEXT"});
    QStringList numbers;
    for (; !head->Eof(); head->Next()) {
        QVariantList values;
        for (int i = 0; i < head->FieldCount(); ++i) values << head->Fields()[i]->AsVariant();
        values << DayText(head->FieldByName(kind.wayField)->AsVariant(),
                          head->FieldByName(kind.dayField)->AsVariant());
        rows.headers->addRow(values);
        numbers << head->FieldByName(kind.noField)->AsString();
    }
    QStringList lineFields;
    for (const QString& no : numbers) {
        const auto lines = OpenBound(db, kind.linesSql, {{"NO", no}});
        // The line columns come from the first lines query opened, even when that query returns no
        // rows; every later document fills the same columns.
        if (!rows.lines) {
            for (int i = 0; i < lines->FieldCount(); ++i)
                lineFields << lines->Fields()[i]->FieldName();
            rows.lines = std::make_unique<MemoryDataSource>(lineFields + QStringList{"DOCNO"});
        }
        for (; !lines->Eof(); lines->Next()) {
            QVariantList values;
            for (int i = 0; i < lines->FieldCount(); ++i) values << lines->Fields()[i]->AsVariant();
            values << no;
            rows.lines->addRow(values);
        }
    }
    // With no headers there were no lines queries, so the lines get a lone DOCNO column; this
    // still lets linkTo join on it.
    if (!rows.lines) rows.lines = std::make_unique<MemoryDataSource>(QStringList{"DOCNO"});
    rows.lines->linkTo(rows.headers.get(), kind.noField, QStringLiteral("DOCNO"));
    return rows;
}

// Builds the report for one layout over `rows`. `li` indexes the kind's per-layout arrays
// (discountMask, noteGated, amountFields). The report reads rows.headers and rows.lines through
// raw pointers, so `rows` must outlive the returned sheet.
std::unique_ptr<TDocSheet> BuildDocSheet(const TDocPrintKind& kind, TSheetLayout layout,
                                         const TSheetOptions& options, TSheetRows& rows) {
    auto sheet = std::make_unique<TDocSheet>();
    Report& report = sheet->report;
    const int li = int(layout);
    const bool pre = layout == TSheetLayout::PrePrinted;
    const bool withFormat = layout == TSheetLayout::Format;
    report.caption = kind.caption;
    report.printDate = options.printDate;
    // Top and left come from the screen's margins.
    report.page = PageSetup::custom(216, pre ? kind.prePrintedLength : 140)
                      .withMargins(options.topMargin, pre ? 0 : 6.35, options.leftMargin, 6.35);
    report.setSource(rows.headers.get());
    report.setSubDetailSource(rows.lines.get(), kLinesPerPage);

    // Grouping by document number puts each document on a new page, with its pages numbered from 1
    // and the group header repeated on each page.
    ReportGroup& doc = report.addGroup(kind.noField);
    doc.newPage = doc.restartPageNumbers = doc.repeatHeader = true;
    ReportBand& head = doc.header;
    ReportBand& frame = report.background();
    ReportBand& line = report.subDetail();
    // With the kind's paging rule, these totals print only on the last page of a document; the
    // beforePrint set further down makes this so.
    QStringList gated;  // printed on the document's last page only
    if (kind.pagingRule) {
        gated = {"MONEYA", "TAXMONEY", "TMONEY", "DISCOUNT", "TAX"};
        if (kind.noteGated[li]) gated << QStringLiteral("NOTE");
    }
    // 不要印金額 hides the price and amount of each line and the kind's amount fields for this layout;
    // the loop after both layouts applies it.
    QStringList hidden;  // "不要印金額"
    if (options.noAmounts) hidden = QStringList{"PRICEU", "TPRICE"} + kind.amountFields[li];

    // Adds a 5 mm high value field, left or right aligned. The item is named after its field so
    // that band.item(name) can find it later; the line columns are renamed LINE_<field> after
    // this.
    const auto field = [&](ReportBand& band, double x, double y, double w, const QString& name,
                           bool right = false, const QString& mask = {}) -> ReportItem& {
        ReportItem& item = band.addField(x, y, w, 5, name, mask, kValue,
                                         right ? kRight : Qt::AlignLeft | Qt::AlignVCenter);
        item.name = name;
        return item;
    };

    // The pre-printed paper carries its own captions, so only values are placed. PRINTDATE and
    // PAGE in kind.places are not data fields and become the system date and the page of count
    // within the document. A place without its own mask falls back to MaskOf.
    if (pre) {
        head.height = 30.96;
        for (const TSheetPlace& p : kind.places) {
            if (p.field == QLatin1String("PRINTDATE")) {
                frame.addSystemValue(p.x, p.y, p.w, 5, ReportItem::System::Date, {}, kValue);
            } else if (p.field == QLatin1String("PAGE")) {
                frame.addSystemValue(p.x, p.y, p.w, 5, ReportItem::System::GroupPageOfCount, {},
                                     kValue, kRight);
            } else {
                const QString mask = p.mask.isEmpty() ? MaskOf(p.field, li, kind) : p.mask;
                field(frame, p.x, p.y, p.w, p.field, p.right, mask).suffix = p.suffix;
            }
        }
        line.height = 8.43;
        const TColumn cols[] = {
            {{}, 0, 0, "GOODSNO", 7.7, 25.7, false}, {{}, 0, 0, "GOODSNAME", 34.4, 41.8, false},
            {{}, 0, 0, "UNIT", 78.1, 8, false},      {{}, 0, 0, "QTYU", 86.2, 11.5, true},
            {{}, 0, 0, "PRICEU", 99.0, 18.2, true},  {{}, 0, 0, "DISCOUNT", 125.0, 11, true},
            {{}, 0, 0, "TPRICE", 138.0, 22.1, true}, {{}, 0, 0, "NOTE", 177.8, 18.5, false}};
        for (const TColumn& c : cols)
            field(line, c.x, 1.5, c.w, c.field, c.right, MaskOf(c.field, li, kind)).name =
                QStringLiteral("LINE_") + c.field;
        // On pre-printed paper the discount column goes only when the kind allows it; the other
        // layouts always honour 不要印折扣.
        if (options.noDiscount && kind.discountOffOnPrePrinted)
            line.item("LINE_DISCOUNT")->visible = false;
    } else {
        head.height = 31.5;
        // The title is the company name followed by the kind's title word, which btnPrintClick
        // builds.
        head.addLabel(0, 0, 196.3, 6, options.title, ReportFont(QStringLiteral("標楷體"), 14, true),
                      Qt::AlignHCenter | Qt::AlignTop)
            .name = QStringLiteral("TITLE");
        head.addSystemValue(128, 3.2, 40, 5, ReportItem::System::Date, QStringLiteral("列印日期："),
                            kValue);
        head.addSystemValue(168, 3.2, 28, 5, ReportItem::System::GroupPageOfCount,
                            QStringLiteral("頁數："), kValue);
        // Each header row of the kind is a field whose text is the row's label.
        for (const TSheetText& t : kind.headerRows)
            field(head, t.x, t.y, t.w, t.field).text = t.label;

        // The ruled grid of eight line rows.
        frame.addFrame(0, 24.1, 196.3, 55.5);
        // The solid rule under the column heads. Below it, seven dotted rules split 31.2 to 79.6
        // mm into eight rows of about 6.05 mm, close to the 6.085 mm line height.
        frame.addLine(0, 31.2, 196.3, 31.2);
        for (double y : {36.8, 43.1, 49.2, 55.3, 61.4, 67.7, 73.8})
            frame.addLine(0, y, 196.3, y, Qt::DotLine, 0.1);
        std::vector<TColumn> cols;
        std::vector<double> rules;
        double discountRule = 0;
        // 要印產品規格 adds the FORMATA column and narrows the name column to make room. `rules` are the
        // vertical separators, and discountRule is the separator right of the discount column:
        // 110.5 + 10.9 = 121.4 here, and 126.7 + 11.1 = 137.8 without the spec column.
        if (withFormat) {
            cols = {{"產品編號", 1, 24.7, "GOODSNO", 1.9, 24.5, false},
                    {"產品名稱", 27.7, 37.4, "GOODSNAME", 28.3, 37.5, false},
                    {"單位", 67.1, 9.0, "UNIT", 68.0, 8.5, false},
                    {"數量", 78.0, 11.2, "QTYU", 77.5, 12.4, true},
                    {"單價", 91.2, 17.3, "PRICEU", 90.7, 18.5, true},
                    {"折扣", 110.5, 10.9, "DISCOUNT", 109.9, 11.2, true},
                    {"金 額", 128.059, 16, "TPRICE", 122.0, 22.4, true},
                    {"產品規格", 145.7, 31.1, "FORMATA", 146.1, 31.5, false},
                    {"備  註", 178.8, 17.5, "NOTE", 179.1, 16.6, false}};
            rules = {26.7, 66.1, 77.0, 90.2, 109.5, 121.4, 144.7, 177.8};
            discountRule = 121.4;
        } else {
            cols = {{"產品編號", 1, 24.7, "GOODSNO", 1.9, 25.1, false},
                    {"產品名稱", 27.7, 48, "GOODSNAME", 28.3, 47.6, false},
                    {"單位", 77.7, 10, "UNIT", 78.3, 9, false},
                    {"數量", 88.8, 13.9, "QTYU", 88.5, 13.7, true},
                    {"單價", 103.7, 22, "PRICEU", 103.5, 21.7, true},
                    {"折扣", 126.7, 11.1, "DISCOUNT", 126.5, 10.8, true},
                    {"金 額", 148.167, 18, "TPRICE", 138.5, 28.5, true},
                    {"備  註", 168.5, 27.8, "NOTE", 169.6, 26.2, false}};
            rules = {26.7, 76.7, 87.8, 102.7, 125.7, 137.8, 167.5};
            discountRule = 137.8;
        }
        for (double x : rules) {
            ReportItem& r = frame.addLine(x, 24.1, x, 79.6);
            // Only the separator whose x equals discountRule is named, so 不要印折扣 can hide it. The
            // exact comparison holds because both values come from the same literal.
            if (x == discountRule) r.name = QStringLiteral("DISCOUNTRULE");
        }
        for (const TColumn& c : cols) {
            // Only the amount head is left aligned, so moving its left edge when the discount goes
            // shifts its caption into the freed room.
            ReportItem& h =
                frame.addLabel(c.headX, 25, c.headW, 6, c.head, kHead,
                               c.field == QLatin1String("TPRICE") ? Qt::AlignLeft | Qt::AlignVCenter
                                                                  : Qt::AlignCenter);
            h.name = QStringLiteral("HEAD_") + c.field;
            field(line, c.x, 0.5, c.w, c.field, c.right, MaskOf(c.field, li, kind)).name =
                QStringLiteral("LINE_") + c.field;
        }
        line.height = 6.085;
        // The three discount items are found by the names given above; renaming any of them would
        // make item() return null here.
        if (options.noDiscount) {
            // The discount column goes and the amount head moves left into its room.
            line.item("LINE_DISCOUNT")->visible = false;
            frame.item("HEAD_DISCOUNT")->visible = false;
            frame.item("DISCOUNTRULE")->visible = false;
            frame.item("HEAD_TPRICE")->rect.moveLeft(withFormat ? 121.179 : 139.965);
        }

        // The totals box.
        frame.addFrame(0, 79.6, 196.3, 24.1);
        // Three rows of three cells. Each caption is 18 mm wide, and its value starts right after
        // it. An empty mask defers to MaskOf.
        const struct {
            double x, y;
            const char* label;
            const char* name;
            double w;
            bool right;
            const char* mask;
        } totals[] = {
            {1, 81.8, "傳票號碼：", "VOUCHERNO", 26, false, ""},
            {46, 81.8, "付款方式：", "WAYTEXT", 24, false, ""},
            {89, 81.8, "總金額：", "MONEYA", 42, true, ""},
            {1, 86.8, "聯絡人員：", "NAME1", 26, false, ""},
            {46, 86.8, "折讓金額：", "DISCOUNT", 24, true, "#,###.####"},
            {89, 86.8, "加值稅：", "TAXMONEY", 42, true, "#,##0"},
            {1, 91.8, "", "PERSON", 26, false, ""},
            {46, 91.8, "稅　　率：", "TAX", 24, false, ""},
            {89, 91.8, "含稅總計：", "TMONEY", 42, true, "#,##0"},
        };
        // With terms text the box's right part is theirs: values stop short of its rule.
        const double valueEnd = kind.terms.isEmpty() ? 196.3 : 134.5;
        // With terms, valueEnd is 134.5. MONEYA then starts at 89 + 18 = 107 and is cut to 134.5 −
        // 107 = 27.5 mm instead of 42. Without terms it keeps its 42 mm.
        for (const auto& t : totals) {
            const QString name = QString::fromUtf8(t.name);
            // The PERSON cell takes both its caption and its field from the kind.
            const QString label =
                name == QLatin1String("PERSON") ? kind.personCaption : QString::fromUtf8(t.label);
            frame.addLabel(t.x, t.y, 18, 5, label, kLabel);
            const double vx = t.x + 18;
            const double vw = std::min(t.w, valueEnd - vx);
            // The pay way is printed as its trimmed name followed by DAYTEXT from LoadSheetRows,
            // e.g. the name then "30日" for way "A" with 30 days.
            if (name == QLatin1String("WAYTEXT")) {
                frame
                    .addExpression(
                        vx, t.y, vw, 5,
                        [](const ReportDataSource& s) {
                            return QVariant(s.value("WAYNAME").toString().trimmed() +
                                            s.value("DAYTEXT").toString());
                        },
                        {}, kValue, Qt::AlignLeft | Qt::AlignVCenter)
                    .name = name;
            } else if (name == QLatin1String("PERSON")) {
                // The person value is placed without a name, so 不要印金額 and the paging rule never
                // reach it.
                field(frame, vx, t.y, vw, kind.personField);
            } else if (name == QLatin1String("VOUCHERNO") && !kind.voucherValue) {
                // The order prints the caption without a value.
            } else {
                const QString mask = *t.mask ? QString::fromUtf8(t.mask) : MaskOf(name, li, kind);
                ReportItem& v = field(frame, vx, t.y, vw, name, t.right, mask);
                if (name == QLatin1String("TAX")) v.suffix = QStringLiteral("%");
            }
        }
        frame.addLabel(1, 97.1, 18, 5, QStringLiteral("◎備註："), kLabel);
        ReportItem& note = field(frame, 19, 97.1, 110, QStringLiteral("NOTE"));
        // Only the note's first line prints, trimmed: "A \nB" prints "A".
        note.expression = [](const ReportDataSource& s) {
            return QVariant(s.value("NOTE").toString().section(QLatin1Char('\n'), 0, 0).trimmed());
        };
        if (!kind.terms.isEmpty()) {
            frame.addLine(135.5, 79.6, 135.5, 103.7);
            // Six lines of terms still fit inside the box.
            const double step = std::min(4.5, 23.0 / double(kind.terms.size()));
            double y = 80.4;
            for (const QString& t : kind.terms) {
                frame.addLabel(137.6, y, 56.6, step, t, ReportFont(QStringLiteral("標楷體"), 9));
                y += step;
            }
        }
        frame.addLabel(0, 105.3, 196.3, 5, options.companyLine, kValue).name =
            QStringLiteral("COMPANYLINE");
        frame.addLabel(0, 110.9, 196.3, 5, options.signLine, kValue).name =
            QStringLiteral("SIGNLINE");
    }

    // The hide list applies to both layouts. A name missing from a band is skipped, because item()
    // is checked before use.
    for (const QString& name : hidden) {
        if (ReportItem* item = frame.item(name)) item->visible = false;
        if (ReportItem* item = line.item(QStringLiteral("LINE_") + name)) item->visible = false;
    }
    if (!gated.isEmpty()) {
        // This runs before each page and resets the gated totals. A hidden total stays hidden
        // here; without the hidden check, beforePrint would turn 不要印金額 amounts back on for the
        // last page. It captures `report` by reference, and the report lives in the sheet.
        frame.beforePrint = [&report, gated, hidden](const ReportContext& c) {
            for (const QString& name : gated)
                if (ReportItem* item = report.background().item(name))
                    item->visible = c.isLastPageOfGroup() && !hidden.contains(name);
            return true;
        };
        // The 以下空白 mark follows a document's last line, and it is added only together with the
        // paging rule.
        ReportBand& footer = report.subDetailFooter();
        footer.height = pre ? 8.43 : 6.085;
        footer.addLabel(pre ? 60 : 60, 0.5, 40, 5, QStringLiteral("以下空白"),
                        ReportFont(QStringLiteral("新細明體"), 12, true, true));
    }
    // The document is prepared here, so the caller only previews or prints it.
    sheet->document = std::make_unique<ReportDocument>(report);
    sheet->document->prepare();
    return sheet;
}

// --- the screen

TDocPrintForm::TDocPrintForm(QWidget* parent, TDocPrintKind kind)
    : TForm(parent), kind_(std::move(kind)) {
    SetName(kind_.formName);
    SetCaption(kind_.caption);
    SetPosition(poScreenCenter);
    resize(900, 560);
    // The query runs on the program's database when there is one, and otherwise names a fixed
    // database.
    qryMData.SetDatabaseName(ProgramContext().database ? ProgramContext().database->DatabaseName()
                                                       : QStringLiteral("ZELVAR"));

    auto* top = new QGridLayout;
    Search = new TSearchRow(this, kind_.search, kind_.sortCaptions);
    Search->placeIn(top, 0, 0);
    btnQuery = new QPushButton(QStringLiteral("查詢"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnPrint = new QPushButton(QStringLiteral("列印"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("離開"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    top->addWidget(btnQuery, 0, 5);
    top->addWidget(btnPrint, 0, 6);
    top->addWidget(btnExit, 0, 7);
    auto* paper = new QGroupBox(QStringLiteral("紙張選擇"), this);
    auto* paperRow = new QHBoxLayout(paper);
    rbPreview = new QRadioButton(QStringLiteral("預覽列印"), paper);
    rbPrePrinted = new QRadioButton(QStringLiteral("直接套印"), paper);
    rbPreview->setChecked(true);
    paperRow->addWidget(rbPreview);
    paperRow->addWidget(rbPrePrinted);
    top->addWidget(paper, 1, 0, 1, 2);
    chkPrice = new QCheckBox(QStringLiteral("不要印金額"), this);
    chkDiscount = new QCheckBox(QStringLiteral("不要印折扣"), this);
    chkFormata = new QCheckBox(QStringLiteral("要印產品規格"), this);
    top->addWidget(chkPrice, 1, 2);
    top->addWidget(chkDiscount, 1, 3);
    top->addWidget(chkFormata, 1, 4);

    GridM = new TDBGRIDW(this);
    GridM->setObjectName(QStringLiteral("GridM"));
    GridM->SetDataSource(&sourceM_);
    GridM->SetReadOnly(true);
    // The kind's list columns are copied so the money columns can take the money format and the
    // tax and total columns whole-number grouping, without changing kind_.
    std::vector<DBGridColumn> columns = kind_.listColumns;
    for (DBGridColumn& c : columns) {
        if (c.FieldName == QLatin1String("MONEYA") || c.FieldName == QLatin1String("OKMONEY"))
            c.DisplayFormat = MoneyFmtOpt;
        if (c.FieldName == QLatin1String("TAXMONEY") || c.FieldName == QLatin1String("TMONEY"))
            c.DisplayFormat = QStringLiteral("#,##0");
    }
    GridM->SetColumns(columns);

    auto* bottom = new QHBoxLayout;
    edtCompName = new QLineEdit(this);
    edtCompName->setObjectName(QStringLiteral("edtCompName"));
    edtCompName->setMaxLength(100);
    edtSign = new QLineEdit(this);
    edtSign->setObjectName(QStringLiteral("edtSign"));
    edtSign->setMaxLength(100);
    bottom->addWidget(new QLabel(QStringLiteral("公司資料"), this));
    bottom->addWidget(edtCompName, 2);
    bottom->addWidget(new QLabel(QStringLiteral("簽名欄"), this));
    bottom->addWidget(edtSign, 2);
    auto* margins = new QGroupBox(QStringLiteral("邊界設定"), this);
    auto* marginRow = new QHBoxLayout(margins);
    feTop = new TFloatEdit(margins);
    feLeft = new TFloatEdit(margins);
    for (TFloatEdit* e : {feTop, feLeft}) {
        e->SetDigits(2);
        e->SetMin(0);
        e->SetMax(99999999.9);
        e->SetValue(0);
    }
    marginRow->addWidget(new QLabel(QStringLiteral("上邊界"), margins));
    marginRow->addWidget(feTop);
    marginRow->addWidget(new QLabel(QStringLiteral("mm"), margins));
    marginRow->addWidget(new QLabel(QStringLiteral("左邊界"), margins));
    marginRow->addWidget(feLeft);
    marginRow->addWidget(new QLabel(QStringLiteral("mm"), margins));
    bottom->addWidget(margins);
    btnSave = new QPushButton(QStringLiteral("存檔"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    bottom->addWidget(btnSave);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(GridM, 1);
    layout->addLayout(bottom);

    // Enter moves on through the search row to 查詢, then from the company line to the signature and
    // on to the top margin.
    Search->chainKeys(btnQuery);
    connect(edtCompName, &QLineEdit::returnPressed, this, [this] { edtSign->setFocus(); });
    connect(edtSign, &QLineEdit::returnPressed, this, [this] { feTop->setFocus(); });
    connect(
        Search->cbSelFields, &QComboBox::currentIndexChanged, this,
        Application::Guarded([this] { Search->cbSelFieldsChange(*ProgramContext().database); }));
    connect(btnQuery, &QPushButton::clicked, this,
            Application::Guarded([this] { btnQueryClick(); }));
    connect(btnPrint, &QPushButton::clicked, this,
            Application::Guarded([this] { btnPrintClick(); }));
    connect(btnSave, &QPushButton::clicked, this, Application::Guarded([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    // Closing the screen stores the margins even without 存檔.
    OnClose = [this](TCloseAction&) { saveMargins(); };
}

// GridM is a child widget, deleted by the base class after sourceM_ is gone, so it is detached
// first.
TDocPrintForm::~TDocPrintForm() { GridM->SetDataSource(nullptr); }

void TDocPrintForm::FormCreate() {
    // The edits' current values, 0 from the constructor, are passed in to be read into from the
    // registry.
    double top = feTop->Value(), left = feLeft->Value();
    ReadRegFloat(kRegTop, top);
    ReadRegFloat(kRegLeft, left);
    feTop->SetValue(top);
    feLeft->SetValue(left);
}

// Each show reloads the signature and company lines from the report set and resets the search to
// its first field and order. A DocNo set before the show (RunDocPrint does this) is typed into the
// first search box and queried at once.
void TDocPrintForm::FormShow() {
    TDatabase& db = *ProgramContext().database;
    edtSign->setText(ReportSetText(db, kSignSetCode, kReportSetSignature).trimmed());
    edtCompName->setText(ReportSetText(db, kSignSetCode, kReportSetCompanyLine).trimmed());
    Search->cbSelFields->setCurrentIndex(0);
    Search->cbOrder->setCurrentIndex(0);
    Search->cbSelFieldsChange(db);
    if (!DocNo.isEmpty()) {
        Search->edtText1->SetText(DocNo);
        btnQueryClick();
    }
}

// The built query is kept in lastQuery_, and LoadSheetRows runs it again at print time. What
// prints is therefore the last query run, not search fields edited since then.
void TDocPrintForm::btnQueryClick() {
    lastQuery_ = Search->build();
    qryMData.Close();
    qryMData.SQL().Clear();
    qryMData.SQL().Add(lastQuery_.sql);
    for (const auto& [name, value] : lastQuery_.params) qryMData.ParamByName(name)->SetValue(value);
    qryMData.Open();
    queried_ = true;
    GridM->setFocus();
}

void TDocPrintForm::btnPrintClick() {
    // Printing needs a query that has run and found rows; otherwise the user is told there is
    // nothing to print.
    if (!queried_ || !qryMData.Active() || qryMData.IsEmpty()) {
        ShowMessage(kNothingToPrint);
        return;
    }
    // 要印產品規格 picks the layout with the spec column. 直接套印 overrides either choice, unless the kind
    // refuses the spec column on pre-printed paper, in which case nothing prints.
    TSheetLayout layout = chkFormata->isChecked() ? TSheetLayout::Format : TSheetLayout::Plain;
    if (rbPrePrinted->isChecked()) {
        if (chkFormata->isChecked() && kind_.refusesFormatOnPrePrinted) {
            MessageBox(kNoFormatOnPrePrinted, QString(), MB_OK);
            return;
        }
        layout = TSheetLayout::PrePrinted;
    }
    TDatabase& db = *ProgramContext().database;
    TSheetOptions options;
    options.noAmounts = chkPrice->isChecked();
    options.noDiscount = chkDiscount->isChecked();
    options.topMargin = feTop->Value();
    options.leftMargin = feLeft->Value();
    const auto company = OpenBound(
        db, QStringLiteral("SELECT COMPNAME FROM COMPANY WHERE COMPID = :C"), {{"C", LoginCompID}});
    // When no company row has the login's id, the title is the kind's word alone.
    options.title = (company->IsEmpty() ? QString() : company->Fields()[0]->AsString().trimmed()) +
                    kind_.titleWord;
    options.companyLine = edtCompName->text();
    options.signLine = edtSign->text();
    options.printDate = RocToday(QDate::currentDate());
    TSheetRows rows = LoadSheetRows(db, kind_, lastQuery_);
    // The sheet and its rows go when the preview closes or the print ends.
    const auto sheet = BuildDocSheet(kind_, layout, options, rows);
    // A set PreviewHook takes the prepared document instead of the modal preview.
    if (PreviewHook) {
        PreviewHook(*sheet->document);
    } else {
        ReportPreview preview(*sheet->document, this);
        preview.setWindowTitle(kind_.caption);
        preview.exec();
    }
}

void TDocPrintForm::saveMargins() {
    WriteRegFloat(kRegTop, feTop->Value());
    WriteRegFloat(kRegLeft, feLeft->Value());
}

// The margins go to the registry first; the two texts are then written in one transaction so they
// change together.
void TDocPrintForm::btnSaveClick() {
    saveMargins();
    TDatabase& db = *ProgramContext().database;
    WithTransaction(db, [&] {
        SaveReportSetText(db, kSignSetCode, kReportSetSignature, edtSign->text());
        SaveReportSetText(db, kSignSetCode, kReportSetCompanyLine, edtCompName->text());
    });
}

// DocNo is set before ShowModal so FormShow opens on that document. The screen is freed once the
// modal run ends.
void RunDocPrint(const TDocPrintKind& kind, const QString& docNo) {
    auto* screen = CreateForm<TDocPrintForm>(nullptr, kind);
    screen->DocNo = docNo;
    screen->ShowModal();
    screen->Free();
}

// An open form of that name is reused, and otherwise one is made from the registry. A name that
// yields no TSheetConditionForm does nothing.
void CallUpSheetDialog(const QString& formName, const QString& caption, const QString& docNo) {
    TForm* form = TForm::FindForm(formName);
    if (!form) form = FormRegistry::Create(formName);
    auto* dialog = qobject_cast<TSheetConditionForm*>(form);
    if (!dialog) return;
    dialog->ShowFor(caption, docNo);
}

// Adds 單張列印 / 連續列印 and their two groups to `layout`. Single takes one number. Continuous offers a
// number range, a date range, or a partner with one date, and the number range is chosen first.
void TSheetRunChoice::addRunChoice(QWidget* owner, QBoxLayout* layout, const QString& noWord,
                                   const QString& dateWord, const QString& partnerWord) {
    auto* kindRow = new QHBoxLayout;
    rbSingle = new QRadioButton(QStringLiteral("單張列印"), owner);
    rbContinuous = new QRadioButton(QStringLiteral("連續列印"), owner);
    rbSingle->setChecked(true);
    kindRow->addWidget(rbSingle);
    kindRow->addWidget(rbContinuous);
    kindRow->addStretch(1);
    layout->addLayout(kindRow);

    auto* singleGroup = new QGroupBox(owner);
    singleGroup_ = singleGroup;
    auto* single = new QHBoxLayout(singleGroup);
    edtNo = new QLineEdit(singleGroup);
    edtNo->setObjectName(QStringLiteral("edtNo"));
    single->addWidget(new QLabel(noWord + QStringLiteral("："), singleGroup));
    single->addWidget(edtNo);
    layout->addWidget(singleGroup);

    auto* continuousGroup = new QGroupBox(owner);
    continuousGroup_ = continuousGroup;
    auto* grid = new QGridLayout(continuousGroup);
    rbNumbers = new QRadioButton(noWord + QStringLiteral("－") + noWord, continuousGroup);
    rbDates = new QRadioButton(dateWord + QStringLiteral("－") + dateWord, continuousGroup);
    rbPartnerDate =
        new QRadioButton(partnerWord + QStringLiteral("＋") + dateWord, continuousGroup);
    rbNumbers->setChecked(true);
    edtNoFrom = new QLineEdit(continuousGroup);
    edtNoTo = new QLineEdit(continuousGroup);
    edtDateFrom = new TMaskEditW(continuousGroup);
    edtDateTo = new TMaskEditW(continuousGroup);
    edtPartner = new QLineEdit(continuousGroup);
    edtPartnerDate = new TMaskEditW(continuousGroup);
    // Each date box takes three, two and two digits with two slashes between them, nine characters
    // in all.
    for (TMaskEditW* e : {edtDateFrom, edtDateTo, edtPartnerDate}) {
        e->SetEditMask(QStringLiteral("!999/99/99;1;_"));
        e->setMaxLength(9);
    }
    grid->addWidget(rbNumbers, 0, 0);
    grid->addWidget(edtNoFrom, 0, 1);
    grid->addWidget(edtNoTo, 0, 2);
    grid->addWidget(rbDates, 1, 0);
    grid->addWidget(edtDateFrom, 1, 1);
    grid->addWidget(edtDateTo, 1, 2);
    grid->addWidget(rbPartnerDate, 2, 0);
    grid->addWidget(edtPartner, 2, 1);
    grid->addWidget(edtPartnerDate, 2, 2);
    layout->addWidget(continuousGroup);
}
