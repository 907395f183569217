// SYSTEMS, PAPERKEY and HISTORY: layouts and seed rows.
#include "core/coretables.h"

#include "core/menumap.h"
#include "core/permissions.h"
#include "platform/db/schemaregistry.h"
#include "platform/db/sqlquote.h"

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
    // Not unique: an older database may hold a key twice, and the upgrade must not refuse it.
    t.indexes = {IndexDef(QStringLiteral("PAPERKEY_KEYNO"), QStringLiteral("KEYNO"))};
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
    // A partner's price memory of a goods is read and written for every line entered and saved;
    // the latest purchase price of a goods and a goods by the partner's own code as well.
    t.indexes = {
        IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
        IndexDef(QStringLiteral("HISTORY_CUSGOODS"), QStringLiteral("CUSFACID;GOODSID")),
        IndexDef(QStringLiteral("HISTORY_GOODSUPD"), QStringLiteral("GOODSID;InUpdDate")),
        IndexDef(QStringLiteral("HISTORY_CFGOODSNO"), QStringLiteral("CUSFACID;CFGOODSNO"))};
    return t;
}

TableDef CompanyTableDef() {
    TableDef t;
    t.name = QStringLiteral("COMPANY");
    t.fields = {
        {"SQNO", ftAutoInc},           {"COMPID", ftString, 3},     {"COMPNAME", ftString, 30},
        {"NAME1", ftString, 8},        {"NAME2", ftString, 8},      {"TELNUM1", ftString, 20},
        {"TELNUM2", ftString, 20},     {"FAX1", ftString, 20},      {"FAX2", ftString, 20},
        {"AREA", ftString, 10},        {"ADDRESS1", ftString, 60},  {"ADDRESS2", ftString, 60},
        {"BILLCORP", ftString, 30},    {"BIADDRESS", ftString, 60}, {"UNIFORM", ftString, 8},
        {"PREACCNO", ftString, 7},     {"GETACCNO1", ftString, 7},  {"PAYACCNO1", ftString, 7},
        {"GETACCNO2", ftString, 7},    {"PAYACCNO2", ftString, 7},  {"ADJUSTACCNO", ftString, 7},
        {"GOODSIOACCNO", ftString, 7},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    t.seedSql = {QStringLiteral(
        "INSERT INTO COMPANY (COMPID, COMPNAME, BILLCORP) VALUES ('001', '範例公司', '範例公司')")};
    return t;
}

TableDef UserATableDef() {
    TableDef t;
    t.name = QStringLiteral("USERA");
    t.fields = {{"SQNO", ftAutoInc},      {"COMPID", ftString, 3}, {"USERID", ftString, 10},
                {"NAMEA", ftString, 8},   {"NOTE", ftMemo},        {"PASSWD", ftString, 10},
                {"CANAGREE", ftString, 5}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    // The default user: password "864" in its stored form.
    t.seedSql = {
        QStringLiteral("INSERT INTO USERA (COMPID, USERID, PASSWD, CANAGREE) VALUES "
                       "('001', 'ZELVAR', 'a864', 'True')")};
    return t;
}

TableDef PowerATableDef() {
    TableDef t;
    t.name = QStringLiteral("POWERA");
    t.fields = {{"SQNO", ftAutoInc},
                {"COMPID", ftString, 3},
                {"USERID", ftString, 10},
                {"FORMID", ftString, 30},
                {"POWERA", ftString, 20}};
    // Read each time a form opens.
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("POWERA_FORM"), QStringLiteral("USERID;COMPID;FORMID"))};
    // The default user holds every function of the menu.
    for (const QString& entry : BuildFunctionList(AllMenuItems())) {
        const PowerRow row = ParseFunctionEntry(entry);
        t.seedSql << QStringLiteral(
                         "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', "
                         "'ZELVAR', %1, %2)")
                         .arg(QuotedStr(row.formId), QuotedStr(row.right));
    }
    return t;
}

TableDef LoginTableDef() {
    TableDef t;
    t.name = QStringLiteral("LOGIN");
    t.fields = {{"SQNO", ftAutoInc},         {"LOGINID", ftFloat},
                {"COMPID", ftString, 3},     {"USERID", ftString, 10},
                {"LOGINDATE", ftString, 22}, {"LOGOUTDATE", ftString, 22}};
    // The unique sign-in id is what lets two workstations signing in at once draw distinct ids.
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("LOGIN_LOGINID"), QStringLiteral("LOGINID"), ixUnique)};
    t.autonomous = true;
    return t;
}

TableDef LoginUseTableDef() {
    TableDef t;
    t.name = QStringLiteral("LOGINUSE");
    t.fields = {{"SQNO", ftAutoInc},
                {"LOGINID", ftFloat},
                {"FORMID", ftString, 30},
                {"RUNTIME", ftString, 22}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("LOGINUSE_LOGINID"), QStringLiteral("LOGINID"))};
    t.autonomous = true;
    return t;
}

TableDef Unit123TableDef() {
    TableDef t;
    t.name = QStringLiteral("UNIT123");
    t.fields = {{"ID", ftInteger}, {"UNITNAME", ftString, 2}};
    t.indexes = {IndexDef(QString(), QStringLiteral("ID"), ixPrimary)};
    t.seedRows = {{1, QStringLiteral("大")}, {2, QStringLiteral("中")}, {3, QStringLiteral("小")}};
    return t;
}

// Per-report settings: numbered texts of each report code (file code, title, signature and
// company lines, list column fonts). The print forms read them and write back what the user edits.
QStringList ReportSetSeedTexts(const QString& rptno) {
    const QString ten = QString(10, QChar(0x3000));
    const QString production = QStringLiteral("經理：") + ten + QStringLiteral("生管：") + ten +
                               QStringLiteral("倉管：") + ten + QStringLiteral("經手：");
    auto fontGroups = [](std::initializer_list<int> colors) {
        QStringList rows;
        for (int color : colors)
            rows << QStringLiteral("新細明體") << QStringLiteral("9") << QString::number(color)
                 << QStringLiteral("0000");
        return rows;
    };
    if (rptno == "B1")
        return QStringList{QStringLiteral("B1"), QStringLiteral("【庫存產品資料表】V2.0")} +
               fontGroups({0, 8421376, 0, 0, 8421376, 0, 8421376});
    if (rptno == "B3")
        return QStringList{QStringLiteral("經理：") + ten + QStringLiteral("倉管：") + ten +
                               QStringLiteral("助理：") + QString(2, QChar(0x3000)),
                           QStringLiteral("【倉庫盤點清冊】V2.0")} +
               fontGroups({255, 255, 255, 255, 255, 255}) + QStringList{QStringLiteral("B3")};
    if (rptno == "B4")
        return QStringList{QStringLiteral("經理：") + ten + QStringLiteral("採購：") + ten +
                               QStringLiteral("倉管：") + QString(36, QLatin1Char(' ')) +
                               QStringLiteral("經手："),
                           QStringLiteral("【滯銷產品分析】V2.0")} +
               fontGroups({8421376, 8421376, 65280, 255, 0, 65535, 255, 255}) +
               QStringList{QStringLiteral("B4")};
    if (rptno == "C2" || rptno == "C6") return {rptno, production};
    if (rptno == "G4")
        return {QStringLiteral("G4"),
                QStringLiteral("經理：") + ten + QStringLiteral("倉管：") + ten +
                    QStringLiteral("業務：") + ten + QStringLiteral("客戶："),
                QString()};
    return {};
}

TableDef ReportSetTableDef() {
    TableDef t;
    t.name = QStringLiteral("REPORTSET");
    t.fields = {{"RPTNO", ftString, 5}, {"SQ", ftFloat}, {"SETNM", ftString, 100}};
    t.indexes = {IndexDef(QStringLiteral("REPORTSET_RPTNO"), QStringLiteral("RPTNO;SQ"))};
    for (const char* code : {"B1", "C2", "B3", "B4", "C6", "G4"}) {
        const QStringList texts = ReportSetSeedTexts(QString::fromLatin1(code));
        for (int i = 0; i < texts.size(); ++i)
            t.seedRows.append(QVariantList{QString::fromLatin1(code), i + 1, texts.at(i)});
    }
    return t;
}

TableDef PayWaysTableDef(const QString& name) {
    TableDef t;
    t.name = name.toUpper();
    t.fields = {{"WAYNO", ftString, 1}, {"WAYNAME", ftString, 20}};
    const char* const payways[][2] = {
        {"C", "現金"}, {"A", "貨到幾日"}, {"M", "月結"}, {"O", "其他"}, {"L", "Local L/C"}};
    const char* const payways1[][2] = {{"M", "現金"}, {"C", "支票"}, {"P", "預付"},
                                       {"R", "訂金"}, {"O", "其它"}, {"B", "銀行存款"},
                                       {"L", "L/C"}};
    const char* const payways2[][2] = {{"M", "現金"},     {"C", "支票"}, {"B", "銀行存款"},
                                       {"P", "預先收支"}, {"R", "訂金"}, {"L", "L/C"},
                                       {"O", "其它"}};
    auto add = [&t](const auto& rows) {
        for (const auto& r : rows)
            t.seedRows.append(QVariantList{QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    };
    if (t.name == "PAYWAYS")
        add(payways);
    else if (t.name == "PAYWAYS1")
        add(payways1);
    else
        add(payways2);
    return t;
}

void RegisterCoreTables() {
    SchemaRegistry::Register(SystemsTableDef());
    SchemaRegistry::Register(PaperKeyTableDef());
    SchemaRegistry::Register(HistoryTableDef());
    SchemaRegistry::Register(CompanyTableDef());
    SchemaRegistry::Register(UserATableDef());
    SchemaRegistry::Register(PowerATableDef());
    SchemaRegistry::Register(LoginTableDef());
    SchemaRegistry::Register(LoginUseTableDef());
    SchemaRegistry::Register(Unit123TableDef());
    SchemaRegistry::Register(ReportSetTableDef());
    for (const char* name : {"PAYWAYS", "PAYWAYS1", "PAYWAYS2"})
        SchemaRegistry::Register(PayWaysTableDef(QString::fromLatin1(name)));
}
