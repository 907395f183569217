// The lend slip's two layouts: the plain slip, and the values alone for paper that carries the
// captions, boxes and rules. Both read the slip joined with its customer, and its lines.
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "platform/report/reportcontext.h"
#include "platform/text/big5.h"
#include "stock/prints/printconditions.h"

namespace {

// Spaces that push a value past the caption the preprinted paper already carries.
QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// The slip's header row and its salesperson's name. value() formats a field through GeneralText
// and gives the text of an empty QVariant for a field the row lacks.
struct LendHeader {
    QVariantMap row;
    QString salesName;
    QString value(const char* f) const { return GeneralText(row.value(QString::fromLatin1(f))); }
};

// The EXISTS clause loads a slip only when it has at least one line. A slip without lines gives an
// empty row, the salesperson lookup is skipped, and every header value prints empty.
LendHeader LoadLendHeader(TDatabase& db, const QString& number) {
    LendHeader h;
    h.row = LoadPrintRow(
        db,
        QStringLiteral("SELECT LEND.LENDNO, LEND.LENDDATE, LEND.CUSFACNO, LEND.TRADDRESS, "
                       "LEND.NAME1, LEND.SALESID, LEND.NOTE, CUSFAC.CORP, CUSFAC.TELNUM1 FROM "
                       "LEND JOIN CUSFAC ON LEND.CUSFACID = CUSFAC.CUSFACID WHERE LEND.LENDNO = :N "
                       "AND EXISTS (SELECT 1 FROM LENDS WHERE LENDS.LENDNO = LEND.LENDNO)"),
        {{"N", number}});
    if (!h.row.isEmpty()) {
        const auto sales =
            LoadPrintRow(db, QStringLiteral("SELECT NAMEA FROM SALES WHERE SALESID = :S"),
                         {{"S", h.row.value("SALESID")}});
        h.salesName = sales.value("NAMEA").toString();
    }
    return h;
}

// The inner join with GOODS leaves out any line whose GOODSID has no goods row. Lines come in SQNO
// order, and NOTE is renamed NOTE_1, the name both layouts use for the line note.
std::unique_ptr<MemoryDataSource> LoadLendLines(TDatabase& db, const QString& number) {
    return LoadPrintRows(
        db,
        QStringLiteral("SELECT LENDS.GOODSNO, LENDS.GOODSNAME, LENDS.UNIT, LENDS.QTYU, LENDS.NOTE "
                       "AS NOTE_1 FROM LENDS JOIN GOODS ON LENDS.GOODSID = GOODS.GOODSID WHERE "
                       "LENDS.LENDNO = :N ORDER BY LENDS.SQNO"),
        {{"N", number}});
}

const QString kQtyMask;  // the general form

// The plain layout draws everything itself on letter paper. The page header holds the title,
// company, heading, page number and slip values. The lines go in boxed columns, and the summary
// holds the contact, salesperson, note, signature and a notice.
std::unique_ptr<PrintSheet> PlainLendSheet(const LendHeader& h,
                                           std::unique_ptr<MemoryDataSource> lines,
                                           const PrintOptions& options) {
    auto sheet = std::make_unique<PrintSheet>();
    Report& r = sheet->report;
    r.caption = QStringLiteral("借出單");
    r.page = PageSetup::letter().withMargins(3, 22, 10, 10);
    r.pageHeaderOnFirstPage = true;
    sheet->lines = std::move(lines);
    r.setSource(sheet->lines.get());
    const double width = r.page.contentWidth();
    const ReportFont text(QStringLiteral("新細明體"), 11);
    const ReportFont big(QStringLiteral("新細明體"), 14, true);

    ReportBand& head = r.pageHeader();
    head.height = 33;
    head.addLabel(0, 1, 60, 8, QStringLiteral("【 借 出 單 】"), big);
    // The company name is centred across the full width, so it shares its row with the left-hand
    // title.
    head.addLabel(0, 1, width, 8, LoginCompName, big, Qt::AlignCenter).name =
        QStringLiteral("RPTNM");
    head.addLabel(width - 60, 1, 60, 5, ReportHeadingShortLine(), text,
                  Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("PAGEHEAD");
    head.addSystemValue(width - 60, 6.5, 60, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁 次："), text, Qt::AlignRight | Qt::AlignVCenter);
    // Each value prints as one label, caption and value joined, for example "借出單號：" followed by
    // the slip number.
    auto value = [&](double x, double y, double w, const QString& caption, const QString& v,
                     const char* name) {
        head.addLabel(x, y, w, 6, caption + v, text).name = QString::fromLatin1(name);
    };
    value(0, 13, 80, QStringLiteral("借出單號："), h.value("LENDNO"), "LENDNO");
    value(0, 19.5, 120, QStringLiteral("貴  寶  號："), h.value("CORP"), "CORP");
    value(125, 19.5, width - 125, QStringLiteral("電話："), h.value("TELNUM1"), "TELNUM1");
    value(0, 26, 55, QStringLiteral("客戶編號："), h.value("CUSFACNO"), "CUSFACNO");
    value(55, 26, 50, QStringLiteral("借出日期："), h.value("LENDDATE"), "LENDDATE");
    value(105, 26, width - 105, QStringLiteral("交貨地址："), h.value("TRADDRESS"), "TRADDRESS");

    // Cost, discount and amount have no field, so they print as empty boxes for writing in.
    AddBoxedColumns(r,
                    {
                        {"產  品  編  號", "GOODSNO", 30, false},
                        {"產      品      名      稱", "GOODSNAME", 44, false},
                        {"單位", "UNIT", 12, false},
                        {"數      量", "QTYU", 20, true},
                        {"成       本", nullptr, 18, true},
                        {"折扣%", nullptr, 11, true},
                        {"金              額", nullptr, 30, true},
                        {"《備註》", "NOTE_1", 0, false},
                    },
                    ReportFont(QStringLiteral("新細明體"), 8),
                    ReportFont(QStringLiteral("新細明體"), 12), kQtyMask);

    // The summary prints once, after the last line. The total amount carries a caption but no
    // value.
    ReportBand& summary = r.summary();
    summary.height = 31;
    summary.addFrame(0, 0, width, 31);
    summary.addLabel(2, 1, 100, 6, QStringLiteral("總 金 額："), text);
    summary.addLabel(2, 7, 80, 6, QStringLiteral("聯絡人：") + h.value("NAME1"), text).name =
        QStringLiteral("NAME1");
    summary.addLabel(82, 7, 80, 6, QStringLiteral("業務員：") + h.salesName, text).name =
        QStringLiteral("SALESNAME");
    summary
        .addLabel(2, 13, 150, 6,
                  QStringLiteral("◎備 註：") + NoteLine(h.row.value("NOTE").toString(), 0), text)
        .name = QStringLiteral("NOTE");
    summary.addLine(0, 20, 155, 20);
    summary.addLabel(2, 22, 150, 6, options.signature, text).name = QStringLiteral("SIGNTXT");
    const ReportFont small(QStringLiteral("新細明體"), 7);
    summary.addLabel(158, 20.5, 36, 3, QStringLiteral("※"), small);
    summary.addLabel(158, 23.5, 36, 3, QStringLiteral("1. 上列貨品之名稱、規格、"), small);
    summary.addLabel(158, 26.5, 36, 3, QStringLiteral("數量經點收無誤。"), small);
    return sheet;
}

// The preprinted layout prints values alone on a 214 by 153 page and places each one by position.
// Continuous paper moves the slip number 4 blanks further right (24 blanks instead of 20).
std::unique_ptr<PrintSheet> PreprintedLendSheet(const LendHeader& h,
                                                std::unique_ptr<MemoryDataSource> lines,
                                                const PrintOptions& options) {
    auto sheet = std::make_unique<PrintSheet>();
    Report& r = sheet->report;
    r.caption = QStringLiteral("借出單");
    r.page = PageSetup::custom(214, 153).withMargins(1, 20, 10, 10);
    sheet->lines = std::move(lines);
    r.setSource(sheet->lines.get());
    const double width = r.page.contentWidth();
    const ReportFont text(QStringLiteral("新細明體"), 10);

    ReportBand& head = r.pageHeader();
    head.height = 28.8;
    head.addLabel(7.4, 0, 80, 7, QStringLiteral("●●●  【借 出單】"),
                  ReportFont(QStringLiteral("新細明體"), 16, true));
    head.addLabel(width - 80, 1.1, 80, 5, Blanks(10) + DateStrToRoc(ProgramContext().today()), text,
                  Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("PAGEHEAD");
    head.addSystemValue(183.6, 6.3, 11.9, 5, ReportItem::System::PageNumber, QString(), text,
                        Qt::AlignRight | Qt::AlignVCenter);
    auto value = [&](double x, double y, double w, const QString& v, const char* name) {
        head.addLabel(x, y, w, 5, v, text).name = QString::fromLatin1(name);
    };
    value(2.9, 6.1, 100, Blanks(options.continuous ? 24 : 20) + h.value("LENDNO"), "LENDNO");
    // The customer box of the paper holds 22 bytes.
    QString corp = h.value("CORP");
    // Length is counted in Big5 bytes. A name of 12 Chinese characters is 24 bytes, so it is cut
    // to 22 bytes, which is 11 characters.
    if (big5::byteLength(corp) >= 23) corp = big5::cut(corp, 22);
    value(2.1, 13.0, 80, Blanks(18) + corp, "CORP");
    value(49.7, 13.0, 60, Blanks(20) + h.value("CUSFACNO"), "CUSFACNO");
    value(150.3, 13.0, width - 150.3, Blanks(16) + h.value("TELNUM1"), "TELNUM1");
    value(49.7, 17.7, 60, Blanks(20) + h.value("LENDDATE"), "LENDDATE");
    value(99.7, 17.7, width - 99.7, Blanks(20) + h.value("TRADDRESS"), "TRADDRESS");
    // Filled yet never printed on this paper.
    ReportItem& company = head.addLabel(0, 0, 1, 1, LoginCompName, text);
    company.name = QStringLiteral("RPTNM");
    company.visible = false;

    // The column header keeps its height but holds nothing, since the paper carries the captions.
    r.columnHeader().height = 8.5;
    ReportBand& detail = r.detail();
    detail.height = 8.5;
    detail.addField(1.3, 1.3, 26, 5, QStringLiteral("GOODSNO"), {}, text).name =
        QStringLiteral("GOODSNO");
    detail.addField(27.8, 1.6, 43.4, 5, QStringLiteral("GOODSNAME"), {}, text).name =
        QStringLiteral("GOODSNAME");
    detail.addField(72.0, 1.3, 14, 5, QStringLiteral("UNIT"), {}, text).name =
        QStringLiteral("UNIT");
    detail
        .addField(87.0, 1.6, 14.0, 5, QStringLiteral("QTYU"), kQtyMask, text,
                  Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("QTYU");
    detail.addField(173.4, 1.7, width - 173.4, 5, QStringLiteral("NOTE_1"), {}, text).name =
        QStringLiteral("NOTE_1");

    // The contact, salesperson and note go on the last page alone, in the page footer's boxes.
    ReportBand& foot = r.pageFooter();
    foot.height = 25.9;
    // Pointers to these footer items are kept so that beforePrint can set their text page by page.
    ReportItem* contact = &foot.addLabel(21.7, 4.0, 80, 5, QString(), text);
    contact->name = QStringLiteral("NAME1");
    ReportItem* sales = &foot.addLabel(21.7, 8.2, 80, 5, QString(), text);
    sales->name = QStringLiteral("SALESNAME");
    ReportItem* note = &foot.addLabel(19.8, 15.6, 150, 5, QString(), text);
    note->name = QStringLiteral("NOTE");
    ReportItem& sign = foot.addLabel(0, 20, 1, 1, options.signature, text);
    sign.name = QStringLiteral("SIGNTXT");
    sign.visible = false;
    // The values are copied into locals so the footer lambda holds its own strings, not the header
    // passed in.
    const QString name1 = h.value("NAME1");
    const QString salesName = h.salesName;
    const QString noteLine = NoteLine(h.row.value("NOTE").toString(), 0);
    // This runs before each page footer and returns true every time. The three texts are blank on
    // every page but the last, where they are filled in.
    foot.beforePrint = [=](const ReportContext& context) {
        const bool last = context.isLastPage();
        contact->text = last ? name1 : QString();
        sales->text = last ? salesName : QString();
        note->text = last ? noteLine : QString();
        return true;
    };
    return sheet;
}

// Lines are loaded by the number the header query found. For an unknown or lineless slip that
// number is empty, so no lines come back. Layout 1 is the preprinted paper; any other value gives
// the plain slip.
std::unique_ptr<PrintSheet> LendSheet(TDatabase& db, const QString& number,
                                      const PrintOptions& options) {
    const LendHeader h = LoadLendHeader(db, number);
    auto lines = LoadLendLines(db, h.row.value("LENDNO").toString());
    if (options.layout == 1) return PreprintedLendSheet(h, std::move(lines), options);
    return PlainLendSheet(h, std::move(lines), options);
}

}  // namespace

// This print member is registered as QPG9FORM, the form the lend-out form's print button opens.
// Slips can be chosen by number range, by date range, or by customer number with a date.
PrintMember LendSlipMember() {
    return {
        .formName = "QPG9FORM",
        .caption = "借用單列印條件",
        .reportCode = "G4",
        .singleLabel = "借出單號：",
        .rangeSql = "SELECT LEND.LENDNO FROM LEND, CUSFAC WHERE LEND.CUSFACID = CUSFAC.CUSFACID",
        .rangeOrder = "LEND.LENDNO",
        .conditions = {Between("借出單號－借出單號", "LEND.LENDNO", false),
                       Between("借出日期－借出日期", "LEND.LENDDATE", true),
                       TextAndDate("客戶編號＋借出日期", QStringLiteral("LEND.CUSFACNO = :V"),
                                   "LEND.LENDDATE")},
        .makeSheet = LendSheet};
}
