// The sheets of the assembly work order, its material issue slip, the dismantling order and its
// issue: their header and line statements, header values, columns and totals, and their ranges.
#include <cmath>

#include "core/mainglobals.h"
#include "core/reportset.h"
#include "platform/text/formatfloat.h"
#include "stock/prints/printconditions.h"

namespace {

// Reads a field by its Latin-1 name and hands it to GeneralText. A field the row lacks comes in as
// an invalid QVariant.
QString Value(const QVariantMap& row, const char* field) {
    return GeneralText(row.value(QString::fromLatin1(field)));
}

// The sum of a column (or of a product of two) over the lines.
double SumOf(MemoryDataSource& rows, const QString& field, const QString& times = {}) {
    double sum = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const double v = rows.value(field).toDouble();
        sum += times.isEmpty() ? v : v * rows.value(times).toDouble();
    }
    // Rewinds the source, so the lines are back at their first row for the next SumOf and for
    // BuildAssemblySheet, which takes them afterwards.
    rows.first();
    return sum;
}

// Fills the parts shared by every sheet of this file. The note is split by NoteLine into its first
// and second print line, indexes 0 and 1.
AssemblySheetContent CommonContent(const PrintOptions& options, const QString& caption,
                                   const QString& title, const QString& note) {
    AssemblySheetContent c;
    c.caption = caption;
    c.title = title;
    c.pageHead = ReportHeadingLine(options.fileCode);
    c.company = LoginCompName;
    c.signature = options.signature;
    c.note1 = NoteLine(note, 0);
    c.note2 = NoteLine(note, 1);
    c.printCost = options.printCost;
    return c;
}

// Thousands separators and at most two decimals; it serves quantity columns and both kinds of
// totals, cost included.
const QString kQtyMask = QStringLiteral("#,##0.##");
// Used only for the unit cost (GOODSCOST) columns.
const QString kUnitCostMask = QStringLiteral("#,##.#0");

std::unique_ptr<PrintSheet> AssemblyOrderSheet(TDatabase& db, const QString& number,
                                               const PrintOptions& options) {
    // The inner join to GOODS supplies the product's name, specification and unit, so an order
    // whose GOODSID has no goods row finds no header row.
    const QVariantMap h = LoadPrintRow(
        db,
        QStringLiteral("SELECT ASSE.ASSENO, ASSE.ASSEDATE, ASSE.FINISHDATE1, ASSE.GOODSNO, "
                       "ASSE.QTY, ASSE.NOTE, GOODS.GOODSNAME, GOODS.FORMATA, GOODS.UNIT3 FROM "
                       "ASSE, GOODS WHERE ASSE.GOODSID = GOODS.GOODSID AND ASSE.ASSENO = :N"),
        {{"N", number}});
    // Lines are fetched by the ASSENO the header returned. The left join keeps a material line
    // whose goods row is missing, with its name and unit blank, and SQNO keeps the lines in entry
    // order.
    auto lines = LoadPrintRows(
        db,
        QStringLiteral("SELECT ASSES.GOODSNO, GOODS.GOODSNAME, GOODS.UNIT3, ASSES.QTY, "
                       "ASSES.STOCKCOST, ASSES.TRUEQTY, ASSES.NOTE FROM ASSES LEFT JOIN GOODS ON "
                       "GOODS.GOODSID = ASSES.GOODSID WHERE ASSES.ASSENO = :N ORDER BY ASSES.SQNO"),
        {{"N", h.value("ASSENO").toString()}});
    AssemblySheetContent c =
        CommonContent(options, QStringLiteral("產品組合生產單"),
                      QStringLiteral("【 產 品 生 產 單 】"), h.value("NOTE").toString());
    // Each inner list is one header line; the quantity line carries the unit as a second cell.
    c.left = {{QStringLiteral("產品編號：") + Value(h, "GOODSNO")},
              {QStringLiteral("產品名稱：") + Value(h, "GOODSNAME")},
              {QStringLiteral("產品規格：") + Value(h, "FORMATA")},
              {QStringLiteral("生產數量：") + Value(h, "QTY"),
               QStringLiteral("單位：") + Value(h, "UNIT3")}};
    c.right = {{QStringLiteral("生產單號：") + Value(h, "ASSENO")},
               {QStringLiteral("生產日期：") + Value(h, "ASSEDATE")},
               {QStringLiteral("預計完成：") + Value(h, "FINISHDATE1")}};
    c.pageNumberRow = 3;
    // A column is a title, a field and a width, then for numbers a mask and a flag. The sixth flag
    // is set only on cost columns, as on every sheet here.
    c.columns = {
        {QStringLiteral("原料編號"), QStringLiteral("GOODSNO"), 28},
        {QStringLiteral("原料名稱"), QStringLiteral("GOODSNAME"), 42},
        {QStringLiteral("單位"), QStringLiteral("UNIT3"), 12},
        {QStringLiteral("應領數量"), QStringLiteral("QTY"), 20, kQtyMask, true},
        {QStringLiteral("成　　本"), QStringLiteral("STOCKCOST"), 20, kQtyMask, true, true},
        {QStringLiteral("實 領 量"), QStringLiteral("TRUEQTY"), 20, kQtyMask, true},
        {QStringLiteral("備　　　　　　　　註"), QStringLiteral("NOTE"), 48}};
    // The cost is of what was actually drawn: STOCKCOST × TRUEQTY summed, not the required QTY.
    // Lines (2.5, 4) and (3, 2) give 16.
    const double cost = SumOf(*lines, QStringLiteral("STOCKCOST"), QStringLiteral("TRUEQTY"));
    // The material quantity counts TRUEQTY and is printed through FloatToStr without the mask.
    const double qty = SumOf(*lines, QStringLiteral("TRUEQTY"));
    // The cost total carries the same flag as the cost columns.
    c.totals = {{{QStringLiteral("TOTALCOST"), QStringLiteral("總成本    ："),
                  FormatFloat(kQtyMask, cost), true}},
                {{QStringLiteral("TOTALQTY"), QStringLiteral("材料數量："), FloatToStr(qty)}}};
    return BuildAssemblySheet(c, std::move(lines));
}

std::unique_ptr<PrintSheet> MaterialIssueSheet(TDatabase& db, const QString& number,
                                               const PrintOptions& options) {
    // The slip joins its order with an inner join, so a slip whose order row is gone finds no
    // header. It joins the product with a left join.
    const QVariantMap h = LoadPrintRow(
        db,
        QStringLiteral("SELECT ASSEGET.ASSEGETNO, ASSEGET.ASSEGETDATE, ASSEGET.NOTE, "
                       "ASSE.ASSENO, ASSE.QTY, GOODS.GOODSNO, GOODS.GOODSNAME, GOODS.UNIT3 FROM "
                       "ASSEGET JOIN ASSE ON ASSE.ASSENO = ASSEGET.ASSENO LEFT JOIN GOODS ON "
                       "GOODS.GOODSID = ASSE.GOODSID WHERE ASSEGET.ASSEGETNO = :N"),
        {{"N", number}});
    // Every line joins the one order through :A, so each row carries the order's QTY for the sets
    // column. The line's own QTY is renamed QTY_1 to avoid the clash, and SumCost is GOODSCOST ×
    // QTY worked out in SQL.
    auto lines = LoadPrintRows(
        db,
        QStringLiteral("SELECT ASSEGETS.GOODSCOST, ASSEGETS.GOODSID, ASSEGETS.STOREID, "
                       "ASSEGETS.GOODSNO, GOODS.GOODSNAME, ASSE.QTY, ASSEGETS.QTY AS QTY_1, "
                       "ASSEGETS.NOTE, GOODS.UNIT3, ASSEGETS.GOODSCOST * ASSEGETS.QTY AS SumCost, "
                       "STORE.STORENAME AS STORENM FROM ASSEGETS JOIN ASSE ON ASSE.ASSENO = :A "
                       "LEFT JOIN GOODS ON GOODS.GOODSID = ASSEGETS.GOODSID LEFT JOIN STORE ON "
                       "STORE.STOREID = ASSEGETS.STOREID WHERE ASSEGETS.ASSEGETNO = :N ORDER BY "
                       "ASSEGETS.SQNO"),
        {{"N", h.value("ASSEGETNO").toString()}, {"A", h.value("ASSENO").toString()}});
    AssemblySheetContent c =
        CommonContent(options, QStringLiteral("產品組合領料單"),
                      QStringLiteral("【 產 品 領 料 單 】"), h.value("NOTE").toString());
    // Continuous printing and the export carry the short head line.
    if (options.continuous || options.exporting) c.pageHead = ReportHeadingShortLine();
    // Shown only when the header carries QTY, as 1234.5 → "1,234.5". The same text fills the
    // header line and the ORDERQTY total.
    const QString orderQty =
        h.contains("QTY") ? FormatFloat(kQtyMask, h.value("QTY").toDouble()) : QString();
    c.left = {
        {QStringLiteral("產品編號：") + Value(h, "GOODSNO")},
        {QStringLiteral("產品名稱：") + Value(h, "GOODSNAME")},
        {QStringLiteral("生產數量：") + orderQty, QStringLiteral("單位：") + Value(h, "UNIT3")}};
    c.right = {{QStringLiteral("生產單號：") + Value(h, "ASSENO")},
               {QStringLiteral("領料單號：") + Value(h, "ASSEGETNO")},
               {QStringLiteral("領料日期：") + Value(h, "ASSEGETDATE")}};
    c.pageNumberRow = 3;
    c.columns = {
        {QStringLiteral("原料編號"), QStringLiteral("GOODSNO"), 24},
        {QStringLiteral("原料名稱"), QStringLiteral("GOODSNAME"), 38},
        {QStringLiteral("單位"), QStringLiteral("UNIT3"), 11},
        {QStringLiteral("製造套數"), QStringLiteral("QTY"), 17, kQtyMask, true},
        {QStringLiteral("單位領用量"), QStringLiteral("QTY_1"), 20, kQtyMask, true},
        {QStringLiteral("單位成本"), QStringLiteral("GOODSCOST"), 18, kUnitCostMask, true, true},
        {QStringLiteral("合計成本"), QStringLiteral("SumCost"), 20, kQtyMask, true, true},
        {QStringLiteral("倉庫名稱"), QStringLiteral("STORENM"), 20},
        {QStringLiteral("備　　　註"), QStringLiteral("NOTE"), 22}};
    // Recomputes GOODSCOST × QTY_1 over the lines, which equals the sum of the SumCost column.
    const double cost = SumOf(*lines, QStringLiteral("GOODSCOST"), QStringLiteral("QTY_1"));
    const double qty = SumOf(*lines, QStringLiteral("QTY_1"));
    c.totals = {{{QStringLiteral("ORDERQTY"), QStringLiteral("製造數量："), orderQty}},
                {{QStringLiteral("TOTALCOST"), QStringLiteral("總成本    ："),
                  FormatFloat(kQtyMask, cost), true}},
                {{QStringLiteral("TOTALQTY"), QStringLiteral("本次數量："), FloatToStr(qty)}}};
    return BuildAssemblySheet(c, std::move(lines));
}

std::unique_ptr<PrintSheet> DismantlingOrderSheet(TDatabase& db, const QString& number,
                                                  const PrintOptions& options) {
    // The header also brings the order's stored TRUEQTY and COST, and the totals print those
    // stored values instead of sums of the lines.
    const QVariantMap h = LoadPrintRow(
        db,
        QStringLiteral("SELECT DECOMP.DECOMPNO, DECOMP.DECOMPDATE, DECOMP.FINISHDATE1, "
                       "DECOMP.GOODSNO, DECOMP.QTY, DECOMP.TRUEQTY, DECOMP.COST, DECOMP.NOTE, "
                       "GOODS.GOODSNAME, GOODS.FORMATA, GOODS.UNIT3 FROM DECOMP, GOODS WHERE "
                       "DECOMP.GOODSID = GOODS.GOODSID AND DECOMP.DECOMPNO = :N"),
        {{"N", number}});
    // The left join keeps output lines whose goods row is missing, with blank name and unit.
    auto lines = LoadPrintRows(
        db,
        QStringLiteral("SELECT DECOMPS.GOODSNO, GOODS.GOODSNAME, GOODS.UNIT3, DECOMPS.QTY, "
                       "DECOMPS.TRUEQTY, DECOMPS.NOTE FROM DECOMPS LEFT JOIN GOODS ON "
                       "GOODS.GOODSID = DECOMPS.GOODSID WHERE DECOMPS.DECOMPNO = :N ORDER BY "
                       "DECOMPS.SQNO"),
        {{"N", h.value("DECOMPNO").toString()}});
    AssemblySheetContent c =
        CommonContent(options, QStringLiteral("產品拆解生產單"),
                      QStringLiteral("【 產 品 拆 解 單 】"), h.value("NOTE").toString());
    c.left = {{QStringLiteral("產品編號：") + Value(h, "GOODSNO")},
              {QStringLiteral("產品名稱：") + Value(h, "GOODSNAME")},
              {QStringLiteral("產品規格：") + Value(h, "FORMATA")},
              {QStringLiteral("拆解數量：") + Value(h, "QTY"),
               QStringLiteral("單位：") + Value(h, "UNIT3")}};
    c.right = {{QStringLiteral("拆解單號：") + Value(h, "DECOMPNO")},
               {QStringLiteral("拆解日期：") + Value(h, "DECOMPDATE")},
               {QStringLiteral("預計完成：") + Value(h, "FINISHDATE1")}};
    c.pageNumberRow = 3;
    // QTY and TRUEQTY have no mask here, unlike the quantity columns of the assembly sheets.
    c.columns = {{QStringLiteral("原料編號"), QStringLiteral("GOODSNO"), 30},
                 {QStringLiteral("原料名稱"), QStringLiteral("GOODSNAME"), 48},
                 {QStringLiteral("單位"), QStringLiteral("UNIT3"), 14},
                 {QStringLiteral("應產量"), QStringLiteral("QTY"), 22, QString(), true},
                 {QStringLiteral("實 產 量"), QStringLiteral("TRUEQTY"), 22, QString(), true},
                 {QStringLiteral("備　　　　　　　　註"), QStringLiteral("NOTE"), 54}};
    // Both totals go through Value, so they print as GeneralText renders them, not through
    // kQtyMask.
    c.totals = {{{QStringLiteral("TOTALCOST"), QStringLiteral("總成本："), Value(h, "COST"), true}},
                {{QStringLiteral("TRUEQTY"), QStringLiteral("實際數量："), Value(h, "TRUEQTY")}}};
    return BuildAssemblySheet(c, std::move(lines));
}

std::unique_ptr<PrintSheet> DismantlingIssueSheet(TDatabase& db, const QString& number,
                                                  const PrintOptions& options) {
    // One statement gives the header (its first row) and the lines: every issue row of the number.
    auto lines = LoadPrintRows(
        db,
        QStringLiteral("SELECT DECOMP.GOODSNO, GOODS.GOODSNAME, DECOMP.QTY, GOODS.UNIT3, "
                       "DECOMP.DECOMPNO, DECGET.NOTE, DECGET.DECGETNO, DECGET.DECGETDATE, "
                       "DECGET.QTY AS QTY_1, DECGET.GOODSCOST, STORE.STORENAME FROM DECGET JOIN "
                       "DECOMP ON DECGET.DECOMPNO = DECOMP.DECOMPNO JOIN GOODS ON DECOMP.GOODSID = "
                       "GOODS.GOODSID LEFT JOIN STORE ON STORE.STOREID = DECGET.STOREID WHERE "
                       "DECGET.DECGETNO = :N ORDER BY DECGET.SQNO"),
        {{"N", number}});
    // The header is taken from the first row only. With no rows it stays empty and the header
    // lines print without values. Its NOTE is the first issue row's DECGET.NOTE, not the
    // dismantling order's note.
    QVariantMap h;
    // Rewinds before the first row is read, since the source is handed on and summed afterwards.
    lines->first();
    if (!lines->eof())
        for (const char* f : {"GOODSNO", "GOODSNAME", "QTY", "UNIT3", "DECOMPNO", "NOTE"})
            h.insert(QString::fromLatin1(f), lines->value(QString::fromLatin1(f)));
    AssemblySheetContent c =
        CommonContent(options, QStringLiteral("產品拆解領料單"),
                      QStringLiteral("【 產 品 拆 解 單 】"), h.value("NOTE").toString());
    // The quantity to take apart prints whole, halves to the even neighbour.
    const QString qty =
        h.contains("QTY") ? FloatToStr(std::nearbyint(h.value("QTY").toDouble())) : QString();
    // The whole header goes on the left, with the dismantling number as a third cell of the
    // quantity line. So 2.5 prints as "2" and 3.5 as "4".
    c.left = {{QStringLiteral("產品編號：") + Value(h, "GOODSNO")},
              {QStringLiteral("產品名稱：") + Value(h, "GOODSNAME")},
              {QStringLiteral("拆解數量：") + qty, QStringLiteral("單位：") + Value(h, "UNIT3"),
               QStringLiteral("拆解單號：") + Value(h, "DECOMPNO")}};
    // No right block on this sheet.
    c.right = {};
    // 0 here, where the other order and slip sheets use 3 and the usage sheet 1.
    c.pageNumberRow = 0;
    c.columns = {
        {QStringLiteral("領料單號"), QStringLiteral("DECGETNO"), 28},
        {QStringLiteral("領料日期"), QStringLiteral("DECGETDATE"), 24},
        {QStringLiteral("本次領用量"), QStringLiteral("QTY_1"), 26, QString(), true},
        {QStringLiteral("成　　本"), QStringLiteral("GOODSCOST"), 26, kUnitCostMask, true, true},
        {QStringLiteral("倉庫名稱"), QStringLiteral("STORENAME"), 36},
        {QStringLiteral("備　　　　　　註"), QStringLiteral("NOTE"), 50}};
    // The issue's cost is already the row's total: its sum is the total cost.
    const double cost = SumOf(*lines, QStringLiteral("GOODSCOST"));
    // Adds QTY_1 over all issue rows of the number, printed without a mask.
    const double issued = SumOf(*lines, QStringLiteral("QTY_1"));
    c.totals = {{{QStringLiteral("TOTALCOST"), QStringLiteral("總成本："),
                  FormatFloat(kQtyMask, cost), true}},
                {{QStringLiteral("TOTALQTY"), QStringLiteral("本次數量："), FloatToStr(issued)}}};
    return BuildAssemblySheet(c, std::move(lines));
}

}  // namespace

// Shared by the assembly order sheet and the usage detail. The inner join to GOODS limits the
// range to orders whose product row exists, as the sheets' header queries do.
PrintMember AssemblyOrderRange(const QString& formName, const QString& reportCode) {
    PrintMember m;
    m.formName = formName;
    m.caption = QStringLiteral("列印條件");
    m.reportCode = reportCode;
    m.singleLabel = QStringLiteral("生產單號：");
    m.rangeSql =
        QStringLiteral("SELECT ASSE.ASSENO FROM ASSE, GOODS WHERE ASSE.GOODSID = GOODS.GOODSID");
    m.rangeOrder = QStringLiteral("ASSE.ASSENO");
    return m;
}

PrintMember AssemblyOrderMember() {
    PrintMember m = AssemblyOrderRange(QStringLiteral("QPC2FORM"), QStringLiteral("C2"));
    // Only date fields pass true as the third argument of Between. TextAndDate pairs a condition
    // bound to :V with a date field.
    m.conditions = {
        Between("生產單號－生產單號", "ASSE.ASSENO", false),
        Between("生產日期－生產日期", "ASSE.ASSEDATE", true),
        Between("預計完成日－預計完成日", "ASSE.FINISHDATE1", true),
        TextAndDate("產品編號＋生產日期", QStringLiteral("ASSE.GOODSNO = :V"), "ASSE.ASSEDATE"),
        TextAndDate("產品名稱＋預計完成日", kNameLike, "ASSE.FINISHDATE1"),
    };
    m.makeSheet = AssemblyOrderSheet;
    return m;
}

// Designated initializers must follow PrintMember's declaration order, so the fields keep that
// order here.
PrintMember MaterialIssueMember() {
    return {
        .formName = "QPC3FORM",
        .caption = "生產領料單列印條件",
        .reportCode = "C3",
        .singleLabel = "領料單號：",
        .rangeSql =
            "SELECT ASSEGET.ASSEGETNO FROM ASSEGET JOIN ASSE ON ASSE.ASSENO = ASSEGET.ASSENO LEFT "
            "JOIN GOODS ON GOODS.GOODSID = ASSE.GOODSID WHERE 1 = 1",
        .rangeOrder = "ASSEGET.ASSEGETNO",
        .conditions = {Between("生產單號－生產單號", "ASSEGET.ASSENO", false),
                       Between("領料單號－領料單號", "ASSEGET.ASSEGETNO", false),
                       Between("領料日期－領料日期", "ASSEGET.ASSEGETDATE", true),
                       TextAndDate("產品編號＋生產日期", QStringLiteral("GOODS.GOODSNO = :V"),
                                   "ASSE.ASSEDATE"),
                       TextAndDate("產品名稱＋領料日期", kNameLike, "ASSEGET.ASSEGETDATE"),
                       TextAndDate(
                           "領料倉庫＋領料日期",
                           QStringLiteral(
                               "EXISTS (SELECT 1 FROM ASSEGETS JOIN STORE ON "
                               "STORE.STOREID = ASSEGETS.STOREID WHERE ASSEGETS.ASSEGETNO = "
                               "ASSEGET.ASSEGETNO AND STORE.STORENAME LIKE :V || '%')"),
                           "ASSEGET.ASSEGETDATE")},
        .makeSheet = MaterialIssueSheet};
}

// Ranges over dismantling orders whose product row exists, as its sheet's header join requires.
PrintMember DismantlingOrderMember() {
    return {.formName = "QPC7FORM",
            .caption = "列印條件",
            .reportCode = "C7",
            .singleLabel = "拆解單號：",
            .rangeSql =
                "SELECT DECOMP.DECOMPNO FROM DECOMP, GOODS WHERE DECOMP.GOODSID = GOODS.GOODSID",
            .rangeOrder = "DECOMP.DECOMPNO",
            .conditions = {Between("拆解單號－拆解單號", "DECOMP.DECOMPNO", false),
                           Between("拆解日期－拆解日期", "DECOMP.DECOMPDATE", true),
                           Between("預計完成日－預計完成日", "DECOMP.FINISHDATE1", true),
                           TextAndDate("產品編號＋拆解日期", QStringLiteral("DECOMP.GOODSNO = :V"),
                                       "DECOMP.DECOMPDATE"),
                           TextAndDate("產品名稱＋預計完成日", kNameLike, "DECOMP.FINISHDATE1")},
            .makeSheet = DismantlingOrderSheet};
}

// Only the form, labels, sheet and continuous are set. rangeSql, rangeOrder and conditions keep
// PrintMember's defaults, and continuous printing is off.
PrintMember DismantlingIssueMember() {
    return {.formName = "QPC8FORM",
            .caption = "拆解領料單列印條件",
            .reportCode = "C8",
            .singleLabel = "領料單號：",
            .continuous = false,
            .makeSheet = DismantlingIssueSheet};
}
