// The assembly usage detail: every issue, return and receipt of one work order gathered in the
// work table PRODTMP, with the order's required, issued, returned and net quantities and costs.
//
// PRODTMP is a temporary table of the connection, so two running programs never share or empty
// each other's rows; it is emptied before every order is gathered.
#include "stock/workorders/asseusage.h"

#include "core/mainglobals.h"
#include "core/reportset.h"
#include "platform/db/database.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"
#include "stock/prints/printconditions.h"

namespace {

// Creates PRODTMP on the connection when it is missing, then empties it. The temp. qualifier makes
// the DELETE reach the temporary table and not one of the same name in the main database.
void EmptyWorkTable(TDatabase& db) {
    ExecBound(db, QStringLiteral(
                      "CREATE TEMP TABLE IF NOT EXISTS PRODTMP (ASSENO VARCHAR(10), TYPEA "
                      "VARCHAR(4), GOODSNO VARCHAR(13), GOODSNM VARCHAR(30), LISTNO VARCHAR(10), "
                      "LISTDATE VARCHAR(10), LISTQTY FLOAT, LISTCOST FLOAT, STOREID FLOAT, NOTE "
                      "VARCHAR(12))"));
    ExecBound(db, QStringLiteral("DELETE FROM temp.PRODTMP"));
}

// Writes one work-table row. ASSENO is never filled, and the note is cut by big5::cut to 12, the
// width of the NOTE column.
void Append(TDatabase& db, const QString& type, const QVariant& goodsNo, const QVariant& goodsName,
            const QVariant& listNo, const QVariant& date, const QVariant& qty, const QVariant& cost,
            const QVariant& store, const QString& note) {
    ExecBound(db,
              QStringLiteral("INSERT INTO temp.PRODTMP (TYPEA, GOODSNO, GOODSNM, LISTNO, "
                             "LISTDATE, LISTQTY, LISTCOST, STOREID, NOTE) VALUES (:T, :G, :N, :L, "
                             ":D, :Q, :C, :S, :M)"),
              {{"T", type},
               {"G", goodsNo},
               {"N", goodsName},
               {"L", listNo},
               {"D", date},
               {"Q", qty},
               {"C", cost},
               {"S", store},
               {"M", big5::cut(note, 12)}});
}

// Issue or return lines of the order's slips.
void AppendSlipLines(TDatabase& db, const QString& type, const QString& sql, const QString& order) {
    // The statement must bind :N and return GOODSNO, GOODSNAME, LISTNO, LISTDATE, QTY, GOODSCOST,
    // STOREID and NOTE. Both callers alias the slip number and date to LISTNO and LISTDATE, and
    // NOTE is the slip header's.
    auto rows = LoadPrintRows(db, sql, {{"N", order}});
    for (rows->first(); !rows->eof(); rows->next())
        Append(db, type, rows->value("GOODSNO"), rows->value("GOODSNAME"), rows->value("LISTNO"),
               rows->value("LISTDATE"), rows->value("QTY"), rows->value("GOODSCOST"),
               rows->value("STOREID"), rows->value("NOTE").toString());
}

}  // namespace

AssemblyUsage GatherAssemblyUsage(TDatabase& db, const QString& order) {
    AssemblyUsage u;
    // The header is read outside the transaction and also feeds the receipt rows and the sheet.
    u.header = LoadPrintRow(
        db,
        QStringLiteral("SELECT ASSE.ASSENO, ASSE.GOODSNO, ASSE.QTY, ASSE.FINISHQTY, "
                       "ASSE.FINISHDATE1, ASSE.FINISHDATE2, ASSE.NOTE, GOODS.GOODSNAME, "
                       "GOODS.UNIT3, GOODS.GOODSCOST FROM ASSE, GOODS WHERE ASSE.GOODSID = "
                       "GOODS.GOODSID AND ASSE.ASSENO = :N"),
        {{"N", order}});
    // Emptying, the three fills and the read of the sorted rows run in one transaction.
    WithTransaction(db, [&] {
        EmptyWorkTable(db);
        // The inner join to GOODS leaves out lines whose goods row is missing. The order by slip
        // number and SQNO is the insertion order that ROWID keeps in the final sort.
        AppendSlipLines(
            db, QStringLiteral("領料"),
            QStringLiteral("SELECT S.GOODSNO, GOODS.GOODSNAME, H.ASSEGETNO AS LISTNO, "
                           "H.ASSEGETDATE AS LISTDATE, S.QTY, S.GOODSCOST, S.STOREID, H.NOTE "
                           "FROM ASSEGET H JOIN ASSEGETS S ON S.ASSEGETNO = H.ASSEGETNO JOIN "
                           "GOODS ON GOODS.GOODSID = S.GOODSID WHERE H.ASSENO = :N ORDER BY "
                           "H.ASSEGETNO, S.SQNO"),
            order);
        AppendSlipLines(
            db, QStringLiteral("退料"),
            QStringLiteral("SELECT S.GOODSNO, GOODS.GOODSNAME, H.ASSEBACKNO AS LISTNO, "
                           "H.ASSEBACKDATE AS LISTDATE, S.QTY, S.GOODSCOST, S.STOREID, H.NOTE "
                           "FROM ASSEBAK H JOIN ASSEBAKS S ON S.ASSEBACKNO = H.ASSEBACKNO JOIN "
                           "GOODS ON GOODS.GOODSID = S.GOODSID WHERE H.ASSENO = :N ORDER BY "
                           "H.ASSEBACKNO, S.SQNO"),
            order);
        // A receipt has no goods of its own, so each row takes the order's product number and
        // name. It also takes the product's current GOODSCOST as its cost.
        auto receipts = LoadPrintRows(
            db,
            QStringLiteral("SELECT ASSEINNO, ASSEINDATE, STOREID, QTY, NOTE FROM ASSEIN WHERE "
                           "ASSENO = :N ORDER BY ASSEINNO"),
            {{"N", order}});
        for (receipts->first(); !receipts->eof(); receipts->next())
            Append(db, QStringLiteral("入庫"), u.header.value("GOODSNO"),
                   u.header.value("GOODSNAME"), receipts->value("ASSEINNO"),
                   receipts->value("ASSEINDATE"), receipts->value("QTY"),
                   u.header.value("GOODSCOST"), receipts->value("STOREID"),
                   receipts->value("NOTE").toString());
        // The kinds sort as their Big5 bytes do: 入庫, 退料, 領料.
        u.rows = LoadPrintRows(
            db, QStringLiteral("SELECT P.TYPEA, P.GOODSNO, P.GOODSNM, P.LISTNO, P.LISTDATE, "
                               "P.LISTQTY, P.LISTCOST, P.STOREID, STORE.STORENAME AS STORENM, "
                               "P.NOTE FROM temp.PRODTMP P LEFT JOIN STORE ON STORE.STOREID = "
                               "P.STOREID ORDER BY CASE P.TYPEA WHEN '入庫' THEN 0 WHEN '退料' "
                               "THEN 1 ELSE 2 END, P.GOODSNO, P.ROWID"));
    });
    // One binding serves all five totals.
    const BoundParams n = {{"N", order}};
    // Sums the material lines' QTY, not the order's own QTY.
    u.required = ScalarBound(db, QStringLiteral("SELECT SUM(QTY) FROM ASSES WHERE ASSENO = :N"), n);
    u.issuedQty = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(S.QTY) FROM ASSEGET H JOIN ASSEGETS S ON S.ASSEGETNO = "
                       "H.ASSEGETNO WHERE H.ASSENO = :N"),
        n);
    // The sum of each line's QTY × GOODSCOST, so 4 at 2.5 and 2 at 3 give 16.
    u.issuedCost = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(S.QTY * S.GOODSCOST) FROM ASSEGET H JOIN ASSEGETS S ON "
                       "S.ASSEGETNO = H.ASSEGETNO WHERE H.ASSENO = :N"),
        n);
    // The returns' totals mirror the issues', over ASSEBAK and ASSEBAKS by ASSEBACKNO.
    u.returnedQty = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(S.QTY) FROM ASSEBAK H JOIN ASSEBAKS S ON S.ASSEBACKNO = "
                       "H.ASSEBACKNO WHERE H.ASSENO = :N"),
        n);
    u.returnedCost = ScalarBound(
        db,
        QStringLiteral("SELECT SUM(S.QTY * S.GOODSCOST) FROM ASSEBAK H JOIN ASSEBAKS S ON "
                       "S.ASSEBACKNO = H.ASSEBACKNO WHERE H.ASSENO = :N"),
        n);
    return u;
}

namespace {

// Quantity totals print whole with separators, as 1234 → "1,234"; costs print with two decimals,
// as "1,234.50".
QString QtyText(double v) { return FormatFloat(QStringLiteral("#,##0"), v); }
QString CostText(double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); }

std::unique_ptr<PrintSheet> AssemblyUsageSheet(TDatabase& db, const QString& number,
                                               const PrintOptions& options) {
    AssemblyUsage u = GatherAssemblyUsage(db, number);
    const QVariantMap& h = u.header;
    auto value = [&h](const char* f) { return GeneralText(h.value(QString::fromLatin1(f))); };
    // Filled by hand with the same shared parts CommonContent sets, since CommonContent sits in
    // the other file's anonymous namespace and cannot be reached from here.
    AssemblySheetContent c;
    c.caption = QStringLiteral("產品組合用料明細表");
    c.title = QStringLiteral("【 產品生產領料退料入庫明細表 】");
    c.pageHead = ReportHeadingLine(options.fileCode);
    c.company = LoginCompName;
    c.signature = options.signature;
    c.note1 = NoteLine(h.value("NOTE").toString(), 0);
    c.note2 = NoteLine(h.value("NOTE").toString(), 1);
    c.printCost = options.printCost;
    c.left = {{QStringLiteral("產品編號：") + value("GOODSNO")},
              {QStringLiteral("產品名稱：") + value("GOODSNAME")},
              {QStringLiteral("生產數量：") + value("QTY"),
               QStringLiteral("已入庫數量：") + value("FINISHQTY"),
               QStringLiteral("單位：") + value("UNIT3")}};
    c.right = {{QStringLiteral("生產單號：") + value("ASSENO")},
               {QStringLiteral("預計完成日期：") + value("FINISHDATE1")},
               {QStringLiteral("實際結案日期：") + value("FINISHDATE2")}};
    c.pageNumberRow = 1;
    c.columns = {{QStringLiteral("類別"), QStringLiteral("TYPEA"), 12},
                 {QStringLiteral("原料(產品)編號"), QStringLiteral("GOODSNO"), 25},
                 {QStringLiteral("原料(產品)名稱"), QStringLiteral("GOODSNM"), 34},
                 {QStringLiteral("單據號碼"), QStringLiteral("LISTNO"), 21},
                 {QStringLiteral("日期"), QStringLiteral("LISTDATE"), 18},
                 {QStringLiteral("數量"), QStringLiteral("LISTQTY"), 15, QString(), true},
                 {QStringLiteral("成　　本"), QStringLiteral("LISTCOST"), 17,
                  QStringLiteral("#,##0"), true, true},
                 {QStringLiteral("倉庫名稱"), QStringLiteral("STORENM"), 22},
                 {QStringLiteral("備　　註"), QStringLiteral("NOTE"), 26}};
    // Three rows of three cells. The two empty cells put USEDCOST in the third place, under
    // RETURNEDCOST. Used quantity is issued minus returned, so 10 and 3 give 7.
    c.totals = {
        {{QStringLiteral("ISSUEDQTY"), QStringLiteral("領用數量："), QtyText(u.issuedQty)},
         {QStringLiteral("RETURNEDQTY"), QStringLiteral("退料數量："), QtyText(u.returnedQty)},
         {QStringLiteral("USEDQTY"), QStringLiteral("實際用料數量："), QtyText(u.usedQty())}},
        {{QStringLiteral("REQUIREDQTY"), QStringLiteral("應領數量："), QtyText(u.required)},
         {QStringLiteral("ISSUEDCOST"), QStringLiteral("領料成本："), CostText(u.issuedCost), true},
         {QStringLiteral("RETURNEDCOST"), QStringLiteral("退料成本："), CostText(u.returnedCost),
          true}},
        {{},
         {},
         {QStringLiteral("USEDCOST"), QStringLiteral("實際領料成本："), CostText(u.usedCost()),
          true}},
    };
    // The rows move into the sheet, and u.rows is empty afterwards.
    return BuildAssemblySheet(c, std::move(u.rows));
}

}  // namespace

// Reuses the order range with a smaller condition set; the last condition filters by closing date
// FINISHDATE2.
PrintMember AssemblyUsageMember() {
    PrintMember m = AssemblyOrderRange(QStringLiteral("QPC6FORM"), QStringLiteral("C6"));
    m.conditions = {
        Between("生產單號－生產單號", "ASSE.ASSENO", false),
        TextAndDate("產品編號＋生產日期", QStringLiteral("ASSE.GOODSNO = :V"), "ASSE.ASSEDATE"),
        TextAndDate("產品名稱＋結案日期", kNameLike, "ASSE.FINISHDATE2"),
    };
    m.makeSheet = AssemblyUsageSheet;
    return m;
}
