// The count list layouts.
#include "stock/count/recountprint.h"

#include "platform/db/dataset/query.h"
#include "platform/report/report.h"
#include "platform/report/reportitem.h"
#include "stock/prints/stockprint.h"

// Closes and clears the query first, so the same TQuery can be reloaded for another count. The
// mixed-case aliases are the field names that the detail columns of BuildRecountReport read. The
// LEFT JOIN keeps a line whose goods row is missing, with an empty format. Lines sort by warehouse
// id, then by goods number.
void OpenRecountLines(TQuery& lines, const QString& recountNo) {
    lines.Close();
    lines.SQL().Clear();
    lines.SQL().Add(QStringLiteral(
        "SELECT RS.GOODSID AS GoodsID, RS.GOODSNO AS GoodsNo, R.STOREID AS StoreID, R.STORENAME "
        "AS StoreName, RS.GOODSNAME AS GoodsName, G.FORMATA AS Formata, RS.UNIT2 AS Unit2, "
        "RS.UNIT3 AS Unit3, RS.UNIT23 AS Unit23, RS.TypeA AS TypeA, RS.WHEREA AS WhereA, "
        "RS.STOCKQTY AS StockQty, RS.RECOUNTQTY AS RecountQty, RS.NOTE AS Note, RS.RECOUNTNO AS "
        "RecountNo FROM RECOUNTS RS JOIN RECOUNT R ON R.RECOUNTNO = RS.RECOUNTNO LEFT JOIN "
        "GOODS G ON G.GOODSID = RS.GOODSID WHERE RS.RECOUNTNO = :NO ORDER BY R.STOREID, "
        "RS.GOODSNO"));
    lines.ParamByName(QStringLiteral("NO"))->SetValue(recountNo);
    lines.Open();
}

void BuildRecountReport(Report& report, const QString& paperKind, const QVariantMap& header,
                        const QString& qtyFormat) {
    report.caption = QStringLiteral("盤點單明細表");
    // Paper kind DOT selects letter with 203.2 of printable width; any other kind selects A4 with
    // 197.3. Both use margins of 6.35.
    const bool dot = paperKind == QStringLiteral("DOT");
    report.page = (dot ? PageSetup::letter() : PageSetup::a4()).withMargins(6.35, 6.35, 6.35, 6.35);
    const double width = dot ? 203.2 : 197.3;  // the printable width
    // The header holds two label rows at 2 and 9, a rule at 17, the column titles from 19 and a
    // second rule at 26.
    ReportBand& head = report.pageHeader();
    head.height = 30;
    auto value = [&](const char* f) { return header.value(QString::fromLatin1(f)).toString(); };
    head.addLabel(0, 2, 100, 6, QStringLiteral("倉庫名稱：") + value("STORENAME"));
    head.addLabel(100, 2, 90, 6, QStringLiteral("盤點單號：") + value("RECOUNTNO"));
    head.addLabel(0, 9, 100, 6, QStringLiteral("盤點完成日：") + value("FINISHDATE"));
    head.addLabel(100, 9, 60, 6, QStringLiteral("盤點日期：") + value("RECOUNTDATE"));
    head.addSystemValue(160, 9, 37, 6, ReportItem::System::PageOfCount, QStringLiteral("頁數："));
    head.addLine(0, 17, width, 17);
    ReportBand& detail = report.detail();
    detail.height = 6;
    // The columns run edge to edge from 0 to 197, with Note at 176 plus 21. The two columns
    // flagged true are the quantities, and the format passed is qtyFormat, or "#,0" when it is
    // empty.
    AddListColumns(head, 19, detail,
                   {{"產品編號", "GoodsNo", 0, 26, false},
                    {"產品名稱", "GoodsName", 26, 44, false},
                    {"類別", "TypeA", 70, 16, false},
                    {"規格", "Formata", 86, 22, false},
                    {"小單位", "Unit3", 108, 12, false},
                    {"目前存量", "StockQty", 120, 18, true},
                    {"盤點數量", "RecountQty", 138, 18, true},
                    {"存放位置", "WhereA", 156, 20, false},
                    {"備註", "Note", 176, 21, false}},
                   qtyFormat.isEmpty() ? QStringLiteral("#,0") : qtyFormat);
    head.addLine(0, 26, width, 26);
}
