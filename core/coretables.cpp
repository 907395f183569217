// SYSTEMS, PAPERKEY and HISTORY: layouts and seed rows.
#include "core/coretables.h"

#include "core/menumap.h"
#include "core/permissions.h"
#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/sqlquote.h"

using namespace tablebuild;

// SYSTEMS has no index. Its seed values follow the column order one to one: the seventh value, 95,
// goes to DISCOUNT and the fourteenth, the null, to CHAPASS. All 26 columns are covered.
TableDef SystemsTableDef() {
    TableDef t =
        Table("SYSTEMS",
              Columns("CHOICEF string(1), CHOICEC string(1), SHOWMARK string(1), STOPC string(1), "
                      "STOPF string(1), STOPP string(1), DISCOUNT float, STOREID float, "
                      "MFRAC float, MROUND string(12), QFRAC float, QROUND string(12), "
                      "COSTTYPE string(12), CHAPASS string(8), CHAMONEY float, "
                      "OPENMONEY string(5), HASINV string(5), CHANGUNIT string(1), "
                      "ISOUTFORMUSE string(1), InPiKind string(1), OutPiKind string(1), "
                      "GoodsNo_Is_BarCode string(1), CusGd string(1), Clear_GoodsCost string(1), "
                      "InTax smallint, OutTax smallint"),
              {});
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
    // Not unique: an older database may hold a key twice, and the upgrade must not refuse it.
    TableDef t =
        Table("PAPERKEY",
              Columns("KEYNO string(12), KEYNM string(16), AKIND string(40), Custom string(4)"),
              {Index("PAPERKEY_KEYNO", "KEYNO")});
    // Every key gets the same numbering text in AKIND.
    const QString daily = QStringLiteral("年2碼月日+流水號");
    const char* rows[][2] = {{"ASSENO", "組合單號"},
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
                             {"SALENO", "零售單號"}};
    // Each key row leaves its fourth column, Custom, null.
    for (const auto& r : rows)
        t.seedRows.append(
            QVariantList{QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), daily, QVariant()});
    return t;
}

TableDef HistoryTableDef() {
    // A partner's price memory of a goods is read and written for every line entered and saved;
    // the latest purchase price of a goods and a goods by the partner's own code as well.
    return Table("HISTORY",
                 Columns("SQNO autoinc, CUSFACID float, GOODSID float, CFGOODSNO string(13), "
                         "PRICE float, QTYBASE float, DISCOUNT float, QUDATE string(10), "
                         "QUBASEQTY float, QUSUPORTQTY float, QUPRICE float, QUARRIVEDAY float, "
                         "QUFROMAREA string(10), QUMUSTBILL string(1), QUPAYWAY string(1), "
                         "OutDate string(10), InDate string(10), OutPrice float, OutPriceM float, "
                         "OutPriceL float, InPrice float, InPriceM float, InPriceL float, "
                         "InUpdDate datetime"),
                 {Primary("SQNO"), Unique("PM_CUSGOD", "CUSFACID;GOODSID"),
                  Index("HISTORY_GOODSUPD", "GOODSID;InUpdDate"),
                  Index("HISTORY_CFGOODSNO", "CUSFACID;CFGOODSNO")});
}

TableDef CompanyTableDef() {
    TableDef t =
        Table("COMPANY",
              Columns("SQNO autoinc, COMPID string(3), COMPNAME string(30), NAME1 string(8), "
                      "NAME2 string(8), TELNUM1 string(20), TELNUM2 string(20), FAX1 string(20), "
                      "FAX2 string(20), AREA string(10), ADDRESS1 string(60), "
                      "ADDRESS2 string(60), BILLCORP string(30), BIADDRESS string(60), "
                      "UNIFORM string(8), PREACCNO string(7), GETACCNO1 string(7), "
                      "PAYACCNO1 string(7), GETACCNO2 string(7), PAYACCNO2 string(7), "
                      "ADJUSTACCNO string(7), GOODSIOACCNO string(7)"),
              {Primary("SQNO")});
    // Only COMPID, COMPNAME and BILLCORP are given. SQNO is filled by its autoinc column, and the
    // other columns stay null.
    t.seedSql = {QStringLiteral(
        "INSERT INTO COMPANY (COMPID, COMPNAME, BILLCORP) VALUES ('001', '範例公司', '範例公司')")};
    return t;
}

TableDef UserATableDef() {
    TableDef t =
        Table("USERA",
              Columns("SQNO autoinc, COMPID string(3), USERID string(10), NAMEA string(8), "
                      "NOTE memo, PASSWD string(10), CANAGREE string(5)"),
              {Primary("SQNO")});
    // The default user: password "864" in its stored form.
    t.seedSql = {
        QStringLiteral("INSERT INTO USERA (COMPID, USERID, PASSWD, CANAGREE) VALUES "
                       "('001', 'ZELVAR', 'a864', 'True')")};
    return t;
}

TableDef PowerATableDef() {
    // Read each time a form opens.
    TableDef t =
        Table("POWERA",
              Columns("SQNO autoinc, COMPID string(3), USERID string(10), FORMID string(30), "
                      "POWERA string(20)"),
              {Primary("SQNO"), Index("POWERA_FORM", "USERID;COMPID;FORMID")});
    // The default user holds every function of the menu.
    for (const QString& entry : BuildFunctionList(AllMenuItems())) {
        const PowerRow row = ParseFunctionEntry(entry);
        // One insert per entry of the menu's function list. ParseFunctionEntry splits the entry
        // into form id and right, and QuotedStr turns each into an SQL string literal before it
        // enters the text.
        t.seedSql << QStringLiteral(
                         "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', "
                         "'ZELVAR', %1, %2)")
                         .arg(QuotedStr(row.formId), QuotedStr(row.right));
    }
    return t;
}

TableDef LoginTableDef() {
    // The unique sign-in id is what lets two workstations signing in at once draw distinct ids.
    TableDef t = Table("LOGIN",
                       Columns("SQNO autoinc, LOGINID float, COMPID string(3), USERID string(10), "
                               "LOGINDATE string(22), LOGOUTDATE string(22)"),
                       {Primary("SQNO"), Unique("LOGIN_LOGINID", "LOGINID")});
    t.autonomous = true;
    return t;
}

TableDef LoginUseTableDef() {
    TableDef t = Table(
        "LOGINUSE", Columns("SQNO autoinc, LOGINID float, FORMID string(30), RUNTIME string(22)"),
        {Primary("SQNO"), Index("LOGINUSE_LOGINID", "LOGINID")});
    t.autonomous = true;
    return t;
}

TableDef Unit123TableDef() {
    TableDef t = Table("UNIT123", Columns("ID integer, UNITNAME string(2)"), {Primary("ID")});
    // The ids 1 to 3 are the primary key, each with a one-character unit name.
    t.seedRows = {{1, QStringLiteral("大")}, {2, QStringLiteral("中")}, {3, QStringLiteral("小")}};
    return t;
}

// Per-report settings: numbered texts of each report code (file code, title, signature and
// company lines, list column fonts). The print forms read them and write back what the user edits.
QStringList ReportSetSeedTexts(const QString& rptno) {
    // Ten ideographic spaces (U+3000) separate the signature captions.
    const QString ten = QString(10, QChar(0x3000));
    const QString production = QStringLiteral("經理：") + ten + QStringLiteral("生管：") + ten +
                               QStringLiteral("倉管：") + ten + QStringLiteral("經手：");
    // Each colour gives four texts: font name, size "9", the colour as a decimal number and
    // "0000". For example, B1's seven colours give 28 texts after its two leading ones, 30 in all.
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
    // B3 and B4 begin with the signature line and end with the report code, unlike B1, which
    // begins with its code. B3 yields 27 texts and B4 yields 35.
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
    // Any other code gets no texts and so no seed rows.
    return {};
}

TableDef ReportSetTableDef() {
    TableDef t = Table("REPORTSET", Columns("RPTNO string(5), SQ float, SETNM string(100)"),
                       {Index("REPORTSET_RPTNO", "RPTNO;SQ")});
    for (const char* code : {"B1", "C2", "B3", "B4", "C6", "G4"}) {
        const QStringList texts = ReportSetSeedTexts(QString::fromLatin1(code));
        // SQ numbers each code's texts from 1 in list order. For example, C2 seeds (C2, 1, "C2")
        // and (C2, 2, the production line).
        for (int i = 0; i < texts.size(); ++i)
            t.seedRows.append(QVariantList{QString::fromLatin1(code), i + 1, texts.at(i)});
    }
    return t;
}

TableDef PayWaysTableDef(const QString& name) {
    // The name is upper-cased before the tests. "PAYWAYS" and "PAYWAYS1" get their own lists, and
    // any other name, "PAYWAYS2" included, gets the third. The same letter can name different
    // ways: "M" is 月結 in PAYWAYS but 現金 in the other two.
    TableDef t = Table(name.toUpper(), Columns("WAYNO string(1), WAYNAME string(20)"), {});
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
    Register({SystemsTableDef(), PaperKeyTableDef(), HistoryTableDef(), CompanyTableDef(),
              UserATableDef(), PowerATableDef(), LoginTableDef(), LoginUseTableDef(),
              Unit123TableDef(), ReportSetTableDef()});
    // The three pay-way tables share one builder and are registered one at a time by name.
    for (const char* name : {"PAYWAYS", "PAYWAYS1", "PAYWAYS2"})
        SchemaRegistry::Register(PayWaysTableDef(QString::fromLatin1(name)));
}
