// SYSTEMS, PAPERKEY and HISTORY: layouts and seed rows.
#include "core/coretables.h"

#include "platform/db/schemaregistry.h"

TableDef SystemsTableDef() {
    TableDef t;
    t.name = QStringLiteral("SYSTEMS");
    t.fields = {
        {"CHOICEF", ftString, 1},
        {"CHOICEC", ftString, 1},
        {"SHOWMARK", ftString, 1},
        {"STOPC", ftString, 1},
        {"STOPF", ftString, 1},
        {"STOPP", ftString, 1},
        {"DISCOUNT", ftFloat},
        {"STOREID", ftFloat},
        {"MFRAC", ftFloat},
        {"MROUND", ftString, 12},
        {"QFRAC", ftFloat},
        {"QROUND", ftString, 12},
        {"COSTTYPE", ftString, 12},
        {"CHAPASS", ftString, 8},
        {"CHAMONEY", ftFloat},
        {"OPENMONEY", ftString, 5},
        {"HASINV", ftString, 5},
        {"CHANGUNIT", ftString, 1},
        {"ISOUTFORMUSE", ftString, 1},
        {"InPiKind", ftString, 1},
        {"OutPiKind", ftString, 1},
        {"GoodsNo_Is_BarCode", ftString, 1},
        {"CusGd", ftString, 1},
        {"Clear_GoodsCost", ftString, 1},
        {"InTax", ftSmallint},
        {"OutTax", ftSmallint},
    };
    // The one settings row; CHAPASS is read and written by nothing and ships empty here.
    t.seedRows = {{"N",
                   "N",
                   "N",
                   "N",
                   "N",
                   "N",
                   95,
                   1,
                   1,
                   QStringLiteral("四捨五入"),
                   0,
                   QStringLiteral("四捨五入"),
                   QStringLiteral("加權平均成本"),
                   QVariant(),
                   5000,
                   "False",
                   "False",
                   "N",
                   "N",
                   "0",
                   "0",
                   "N",
                   "N",
                   "Y",
                   0,
                   0}};
    return t;
}

TableDef PaperKeyTableDef() {
    TableDef t;
    t.name = QStringLiteral("PAPERKEY");
    t.fields = {{"KEYNO", ftString, 12},
                {"KEYNM", ftString, 16},
                {"AKIND", ftString, 40},
                {"Custom", ftString, 4}};
    const QString daily = QStringLiteral("年2碼月日+流水號");
    const char* rows[][2] = {
        {"ASSENO", "組合單號"},
        {"ASSEGETNO", "組合領料單號"},
        {"ASSEBACKNO", "組合退料單號"},
        {"ASSEINNO", "組合入庫單號"},
        {"DECOMPNO", "拆解單號"},
        {"DECGETNO", "拆解領料單號"},
        {"DECBACKNO", "拆解退料單號"},
        {"DECINNO", "拆解入庫單號"},
        {"MOVENO", "調撥單號"},
        {"RECOUNTNO", "盤點單號"},
        {"QTYADJNO", "數量調整單號"},
        {"RECALCNO", "驗算單號"},
        {"GOODSIONO", "收發單號"},
        {"QUERYNO", "詢價單號"},
        {"PREGETNO", "預收帳款收支編號"},
        {"PREGETTNO", "應收帳款訂金單號"},
        {"BUYNO", "採購單號"},
        {"INNO", "進貨單號"},
        {"INBNO", "進退單號"},
        {"BORROWNO", "借入單號"},
        {"BORROWRNO", "還出單號"},
        {"PREPAYNO", "預付帳款收支編號"},
        {"PREPAYTNO", "應付帳款訂金單號"},
        {"PAYMONEYNO", "應付帳款沖帳單號"},
        {"QUOTENO", "報價單號"},
        {"ORDERNO", "訂購單號"},
        {"OUTNO", "銷貨單號"},
        {"OUTBNO", "銷退單號"},
        {"LENDNO", "借出單號"},
        {"LENDRNO", "還入單號"},
        {"GETMONEYNO", "應收帳款沖帳單號"},
        {"SALENO", "零售單號"},
    };
    for (const auto& r : rows)
        t.seedRows.append(
            QVariantList{QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), daily, QVariant()});
    return t;
}

TableDef HistoryTableDef() {
    TableDef t;
    t.name = QStringLiteral("HISTORY");
    t.fields = {
        {"SQNO", ftAutoInc},          {"CUSFACID", ftFloat},       {"GOODSID", ftFloat},
        {"CFGOODSNO", ftString, 13},  {"PRICE", ftFloat},          {"QTYBASE", ftFloat},
        {"DISCOUNT", ftFloat},        {"QUDATE", ftString, 10},    {"QUBASEQTY", ftFloat},
        {"QUSUPORTQTY", ftFloat},     {"QUPRICE", ftFloat},        {"QUARRIVEDAY", ftFloat},
        {"QUFROMAREA", ftString, 10}, {"QUMUSTBILL", ftString, 1}, {"QUPAYWAY", ftString, 1},
        {"OutDate", ftString, 10},    {"InDate", ftString, 10},    {"OutPrice", ftFloat},
        {"OutPriceM", ftFloat},       {"OutPriceL", ftFloat},      {"InPrice", ftFloat},
        {"InPriceM", ftFloat},        {"InPriceL", ftFloat},       {"InUpdDate", ftDateTime},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

void RegisterCoreTables() {
    SchemaRegistry::Register(SystemsTableDef());
    SchemaRegistry::Register(PaperKeyTableDef());
    SchemaRegistry::Register(HistoryTableDef());
}
