// The transfer slip sheet, on half-size paper of 214 × 153 mm: the slip's number, date and
// warehouses, its lines in boxed columns and its note.
#include "core/mainglobals.h"
#include "core/reportset.h"
#include "core/rocdate.h"
#include "stock/prints/printconditions.h"

namespace {

// The print options are not used. The sheet is built from the slip row and its lines, both read by
// number.
std::unique_ptr<PrintSheet> TransferSheet(TDatabase& db, const QString& number,
                                          const PrintOptions&) {
    // The header comes from the slip itself, so a slip without lines still shows its values.
    const QVariantMap h = LoadPrintRow(
        db,
        QStringLiteral(
            "SELECT MOVENO, MOVEDATE, SOURCE, TARGET, NOTE FROM MOVEA WHERE MOVENO = :N"),
        {{"N", number}});
    // "\x01" is the marker for "no warehouse name": a null or invalid id, or an id with no STORE
    // row. The labels below compare against it.
    auto storeName = [&db](const QVariant& id) -> QString {
        if (id.isNull() || !id.isValid()) return QStringLiteral("\x01");
        const auto row = LoadPrintRow(
            db, QStringLiteral("SELECT STORENAME FROM STORE WHERE STOREID = :S"), {{"S", id}});
        return row.isEmpty() ? QStringLiteral("\x01") : row.value("STORENAME").toString();
    };
    auto sheet = std::make_unique<PrintSheet>();
    // Lines come in SQNO order with the goods data joined in. The line note is read as NOTE_1, the
    // name the last boxed column binds.
    sheet->lines = LoadPrintRows(
        db,
        QStringLiteral("SELECT GOODS.GOODSNO, GOODS.GOODSNAME, GOODS.UNIT3, MOVES.QTY, "
                       "MOVES.NOTE AS NOTE_1 FROM MOVES JOIN GOODS ON MOVES.GOODSID = "
                       "GOODS.GOODSID WHERE MOVES.MOVENO = :N ORDER BY MOVES.SQNO"),
        {{"N", number}});
    Report& r = sheet->report;
    r.caption = QStringLiteral("調撥單");
    r.page = PageSetup::custom(214, 153).withMargins(10, 10, 10, 10);
    // printWhenEmpty keeps the header and note band even when the lines query returns nothing.
    r.printWhenEmpty = true;  // a slip without lines still prints
    r.setSource(sheet->lines.get());
    const double width = r.page.contentWidth();
    const ReportFont text(QStringLiteral("新細明體"), 11);
    const ReportFont lineFont(QStringLiteral("新細明體"), 12);

    ReportBand& head = r.pageHeader();
    // The band is 27 high so the two label rows at 13 and 20, each 6 high, fit inside it.
    head.height = 27;
    head.addLabel(0, 0, 50, 7, QStringLiteral("【 調  撥  單 】"), text);
    // The company name is centred across the full width, over the same top row as the left-hand
    // title.
    head.addLabel(0, 0, width, 7, LoginCompName, ReportFont(QStringLiteral("新細明體"), 14),
                  Qt::AlignCenter)
        .name = QStringLiteral("RPTNM");
    head.addLabel(width - 55, 0, 55, 5, ReportHeadingShortLine(), text,
                  Qt::AlignRight | Qt::AlignVCenter)
        .name = QStringLiteral("PAGEHEAD");
    head.addSystemValue(width - 55, 5.5, 55, 5, ReportItem::System::PageNumber,
                        QStringLiteral("頁 次："), text, Qt::AlignRight | Qt::AlignVCenter);
    // found is false when no MOVEA row matched. Every label then shows its bare caption.
    const bool found = !h.isEmpty();
    auto label = [&](double x, double y, const QString& text_, const char* name) {
        head.addLabel(x, y, 95, 6, text_, text).name = QString::fromLatin1(name);
    };
    label(0, 13,
          found ? QStringLiteral("調撥單號：") + h.value("MOVENO").toString()
                : QStringLiteral("調撥單號"),
          "lblNO");
    label(0, 20,
          found ? QStringLiteral("調撥日期：") + h.value("MOVEDATE").toString()
                : QStringLiteral("調撥日期"),
          "lblDate");
    // A warehouse that is gone leaves the label's own caption, without a colon.
    const QString source = found ? storeName(h.value("SOURCE")) : QStringLiteral("\x01");
    const QString target = found ? storeName(h.value("TARGET")) : QStringLiteral("\x01");
    label(100, 13,
          source == QStringLiteral("\x01") ? QStringLiteral("貨源之倉庫")
                                           : QStringLiteral("貨源之倉庫：") + source,
          "lblSourceStore");
    label(100, 20,
          target == QStringLiteral("\x01") ? QStringLiteral("儲存之倉庫")
                                           : QStringLiteral("儲存之倉庫：") + target,
          "lblDestStore");

    AddBoxedColumns(r,
                    {
                        {"產  品  編  號", "GOODSNO", 34, false},
                        {"產             品               名           稱", "GOODSNAME", 78, false},
                        {"單位", "UNIT3", 16, false},
                        {"數      量", "QTY", 26, true},
                        {"《備註》", "NOTE_1", 0, false},
                    },
                    text, lineFont);

    // The whole note, however many lines it has.
    QString note = h.value("NOTE").toString();
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Windows line breaks are first turned into "\n" so each counts once. An empty note still
    // splits into one element, and max keeps at least one line either way.
    const int noteLines = std::max<qsizetype>(1, note.split(QLatin1Char('\n')).size());
    ReportBand& summary = r.summary();
    // Each note line takes 5.5, plus 2 for padding. A three-line note gives 2 + 16.5 = 18.5, and
    // the frame and the wrapped label follow that height.
    summary.height = 2 + 5.5 * noteLines;
    summary.addFrame(0, 0, width, summary.height);
    ReportItem& memo =
        summary.addLabel(2, 1, width - 4, summary.height - 2, QStringLiteral("備註：") + note, text,
                         Qt::AlignLeft | Qt::AlignTop);
    memo.name = QStringLiteral("lblMemo");
    memo.wordWrap = true;
    return sheet;
}

}  // namespace

// formName "MovePrint" is the name the transfer form looks up in the registry before enabling its
// print button. The form prints slips picked by number range and date range.
PrintMember TransferSlipMember() {
    return {.formName = "MovePrint",
            .caption = "調撥單列印條件",
            .singleLabel = "調撥單號：",
            .rangeSql = "SELECT MOVEA.MOVENO FROM MOVEA WHERE 1 = 1",
            .rangeOrder = "MOVEA.MOVENO",
            .conditions = {Between("調撥單號－調撥單號", "MOVEA.MOVENO", false),
                           Between("調撥日期－調撥日期", "MOVEA.MOVEDATE", true)},
            // Both bounds always take part: an empty "to" selects nothing.
            .everyBound = true,
            .makeSheet = TransferSheet};
}
