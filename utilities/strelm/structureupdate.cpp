// The structure update's groups of steps: the upgrade with the first values of the fields it
// adds, the seed rewrites, the date conversion of the prepayments, the customers' and vendors'
// totals and the data repairs.
#include "utilities/strelm/structureupdate.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <map>

#include "core/boundstatement.h"
#include "core/userprompts.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/sqlite/sqliteconnection.h"
#include "utilities/strelm/shiftrenumbering.h"

namespace {

const QString kCaption = QStringLiteral("Velandor");

// The file names under which the steps name the tables they expect (not those they create).
const std::map<QString, QString>& expectedFiles() {
    static const std::map<QString, QString> files = {
        {"HISTORY", "History.db"},   {"RECALCS", "Recalcs.db"},   {"PREGET", "Preget.db"},
        {"PREPAYS", "Prepays.db"},   {"PREGETS", "Pregets.db"},   {"INDATAS", "InDatas.db"},
        {"OUTDATAS", "OutDatas.db"}, {"QUOTE", "Quote.db"},       {"QUERYA", "Querya.db"},
        {"OUTTEMPS", "OUTTEMPS.db"}, {"PAPERKEY", "PaperKey.db"}, {"BOM", "Bom.db"},
        {"SYSTEMS", "Systems.db"},   {"GMONEY", "GMoney.db"},     {"PMONEY", "PMoney.db"},
        {"GMONEYG", "gmoneyg.db"},   {"PREPAYTS", "prepayts.db"}, {"PREGETTS", "pregetts.db"},
        {"GMONEYP", "gmoneyp.db"},   {"PMONEYG", "pmoneyg.db"},   {"PMONEYP", "pmoneyp.db"},
        {"CUSFAC", "Cusfac.db"},     {"PHRASE01", "Phrase01.db"}, {"GOODS", "Goods.db"},
        {"STOCK", "Stock.db"},       {"RECOUNT", "RECOUNT.DB"},   {"RECOUNTS", "RECOUNTS.DB"},
        {"RECALC", "RECALC.DB"},     {"RETAILSS", "Retailss.db"}, {"RETAILU", "Retailu.db"},
        {"CHANGEA", "Changea.db"},   {"TURNOVER", "TurnOver.db"}, {"RETAILS", "RetailS.db"},
        {"QUOTES", "Quotes.db"},     {"QUERYS", "Querys.db"},     {"OUTDATBS", "OutDatBS.db"},
        {"ORDERS", "OrderS.db"},     {"INDATABS", "IndatabS.db"}, {"BUYS", "BuyS.db"},
        {"LENDS", "LendS.db"},       {"LENDRS", "LendrS.db"},     {"BORROWS", "BorrowS.db"},
        {"BORROWRS", "BorrowrS.db"}, {"INDATA", "InData.db"},     {"INDATAB", "InDataB.db"},
        {"OUTDATA", "OutData.db"},   {"OUTDATB", "OutDatB.db"},   {"PAYWAYS1", "Payways1.db"},
        {"PAYWAYS2", "Payways2.db"}, {"BORROWR", "Borrowr.db"},   {"ASSEIN", "Assein.db"},
    };
    return files;
}

// How an index failure names its table.
QString indexLabel(const QString& table) {
    static const std::map<QString, QString> labels = {
        {"CUSFAC", "客戶"},    {"GOODS", "產品"},          {"HISTORY", "歷史"},
        {"BORROWR", "還出單"}, {"PHRASE01", "產品類別檔"},
    };
    if (auto it = labels.find(table); it != labels.end()) return it->second;
    if (auto it = expectedFiles().find(table); it != expectedFiles().end()) return it->second;
    return table + QStringLiteral(".db");
}

// A counter list whose cash register is not row 0 "收銀台" is reseeded, and every row of the
// store then belongs to the register.
bool countersReseeded(TDatabase& db) {
    return db.TableNames().contains(QStringLiteral("RECEIVECOUNTER"), Qt::CaseInsensitive) &&
           ScalarBound(
               db, QStringLiteral("SELECT COUNT(*) FROM RECEIVECOUNTER WHERE Id = 0 AND Name = :N"),
               {{"N", QStringLiteral("收銀台")}}) == 0;
}

class Tables {
  public:
    explicit Tables(TDatabase& db) : db_(db), names_(db.TableNames()) {}
    bool has(const QString& table) const { return names_.contains(table, Qt::CaseInsensitive); }
    bool has(const QString& table, const QString& field) const {
        if (!has(table)) return false;
        TTable t;
        t.SetDatabaseName(db_.DatabaseName());
        t.SetTableName(table);
        return t.ReadDefinition().findField(field) != nullptr;
    }

  private:
    TDatabase& db_;
    QStringList names_;
};

// The line tables that carry units, in the order the update fills them.
const char* const kUnitLines[] = {"OUTDATBS", "ORDERS",   "INDATABS", "BUYS",
                                  "INDATAS",  "OUTDATAS", "QUOTES",   "QUERYS",
                                  "LENDS",    "LENDRS",   "BORROWS",  "BORROWRS"};

}  // namespace

StructureUpdate::StructureUpdate(QString alias, UserPrompts* prompts)
    : alias_(std::move(alias)), prompts_(prompts) {}

QString StructureUpdate::MissingTableText(const QString& file) {
    return QStringLiteral("找不到 ") + file +
           QStringLiteral(" 資料檔，請與軟體服務部聯繫。\r\n\r\n電話專線：請洽原購買廠商");
}

QString StructureUpdate::IndexFailureText(const QString& name) {
    return QStringLiteral("更新索引檔失敗！\r\n\r\n請檢查<") + name +
           QStringLiteral(">資料檔中是否有重覆。");
}

void StructureUpdate::tell(const QString& text) const {
    if (prompts_) prompts_->Tell(text, kCaption);
}

// A consistent copy of every database file into a new folder beside the database folder, taken
// through SQLite itself so that a workstation writing meanwhile cannot tear it.
void StructureUpdate::snapshot() {
    QDir here(folder_);
    const QString name = here.dirName() + QStringLiteral("-before-update-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QDir parent = here;
    parent.cdUp();
    QString target = parent.filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = parent.filePath(name + QLatin1Char('-') + QString::number(n));
    if (!parent.mkpath(target))
        throw EDatabaseError(dbeIoError, QStringLiteral("無法建立資料夾 ") + target);
    for (const QString& file : TDatabase::DatabaseFiles()) {
        const QString from = here.filePath(file);
        if (!QFileInfo::exists(from)) continue;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &db, SQLITE_OPEN_READONLY,
                                 nullptr);
        if (rc == SQLITE_OK) {
            // The copy rebuilds every index: the program's collations and functions must be
            // there.
            zelvar::db::registerSqlFunctions(db);
            sqlite3_busy_timeout(db, TDatabase::BusyTimeout());
            sqlite3_stmt* s = nullptr;
            rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                const QByteArray to = QDir(target).filePath(file).toUtf8();
                sqlite3_bind_text(s, 1, to.constData(), to.size(), SQLITE_TRANSIENT);
                rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
                sqlite3_finalize(s);
            }
        }
        const QString error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "");
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw EDatabaseError(dbeIoError, QStringLiteral("無法備份資料庫：") + error);
    }
    snapshot_ = QDir::toNativeSeparators(target);
}

bool StructureUpdate::group(TDatabase& db, const QString& name, int position,
                            const std::function<void()>& work, bool ownTransaction) {
    try {
        if (ownTransaction)
            WithTransaction(db, work);
        else
            work();
    } catch (const EDatabaseError& e) {
        failedGroup_ = name;
        tell(QStringLiteral("「%1」更新失敗，資料庫已回復到這一步之前。\r\n\r\n%2\r\n\r\n"
                            "更新前的資料庫備份在：%3")
                 .arg(name, e.Message(), snapshot_));
        return false;
    }
    if (overall) overall(position);
    return true;
}

void StructureUpdate::reportMissingTables(TDatabase& db) {
    const Tables t(db);
    for (const auto& [table, file] : expectedFiles())
        if (!t.has(table) && SchemaRegistry::Find(table)) tell(MissingTableText(file));
}

// The first values of the fields the upgrade added to tables that had rows before, as the older
// program's rows need them.
void StructureUpdate::fillAdded(TDatabase& db, const QStringList& added) {
    auto was = [&](const char* table, const char* field) {
        return added.contains(QString::fromLatin1(table) + QLatin1Char('.') +
                              QString::fromLatin1(field).toUpper());
    };
    auto run = [&](const QString& sql) { ExecBound(db, sql); };
    for (const char* t : {"INDATAS", "OUTDATAS"})
        if (was(t, "Qtyt3")) run(QStringLiteral("UPDATE %1 SET Qtyt3 = 0").arg(t));
    if (was("SYSTEMS", "InPiKind") || was("SYSTEMS", "OutPiKind"))
        run(QStringLiteral("UPDATE SYSTEMS SET InPiKind = '0', OutPiKind = '0'"));
    if (was("SYSTEMS", "GoodsNo_Is_BarCode"))
        run(QStringLiteral("UPDATE SYSTEMS SET GoodsNo_Is_BarCode = 'Y'"));
    if (was("SYSTEMS", "CusGd")) run(QStringLiteral("UPDATE SYSTEMS SET CusGd = 'N'"));
    if (was("SYSTEMS", "Clear_GoodsCost")) {
        // The one-time cut of the goods costs to whole numbers, as the older program's costs
        // were made whole when this field came.
        run(
            QStringLiteral("UPDATE GOODS SET GOODSCOST = CAST(CAST(GOODSCOST AS INTEGER) AS "
                           "NUMERIC) WHERE GOODSCOST IS NOT NULL"));
        run(QStringLiteral("UPDATE GOODS SET GOODSCOST = 0 WHERE GOODSCOST IS NULL"));
        run(QStringLiteral("UPDATE SYSTEMS SET Clear_GoodsCost = 'Y'"));
    }
    if (was("SYSTEMS", "InTax") || was("SYSTEMS", "OutTax"))
        run(QStringLiteral("UPDATE SYSTEMS SET InTax = 0, OutTax = 0"));
    for (const char* t : {"RETAILSS", "RETAILU", "CHANGEA", "TURNOVER", "RETAILS"})
        if (was(t, "CounterId")) run(QStringLiteral("UPDATE %1 SET CounterID = 0").arg(t));
    if (was("CHANGEA", "MoneyTypeID")) run(QStringLiteral("UPDATE CHANGEA SET MoneyTypeID = 'C'"));
    for (const char* t : kUnitLines) {
        if (was(t, "UNITID")) run(QStringLiteral("UPDATE %1 SET UNITID = 3").arg(t));
        // QTY and PRICE are kept in the small unit, so the small unit's name goes with them.
        if (was(t, "UNIT"))
            run(QStringLiteral(
                    "UPDATE %1 SET UNIT = (SELECT G.UNIT3 FROM GOODS G WHERE G.GOODSID = "
                    "%1.GOODSID) WHERE EXISTS (SELECT 1 FROM GOODS G WHERE G.GOODSID = "
                    "%1.GOODSID AND G.UNIT3 IS NOT NULL)")
                    .arg(t));
        if (was(t, "QTYU")) run(QStringLiteral("UPDATE %1 SET QTYU = QTY").arg(t));
        if (was(t, "PRICEU")) run(QStringLiteral("UPDATE %1 SET PRICEU = PRICE").arg(t));
        if (was(t, "SN1")) run(QStringLiteral("UPDATE %1 SET SN1 = CAST(SN AS CHAR(1))").arg(t));
    }
    if (was("QUOTES", "SGID")) run(QStringLiteral("UPDATE QUOTES SET SGID = 0"));
    // The quantity asked moves to the new field and the supported one takes its place; QUOTES
    // keeps its price in PRICE, QUERYS in PRICEU.
    for (const auto& [t, price] : {std::pair{"QUOTES", "PRICE"}, std::pair{"QUERYS", "PRICEU"}}) {
        if (was(t, "TMP_QTYU"))
            run(QStringLiteral("UPDATE %1 SET TMP_QTYU = QTYU, QTYU = QTYSUPORT").arg(t));
        if (was(t, "TMP_PRICEU"))
            run(QStringLiteral("UPDATE %1 SET TMP_PRICEU = %2").arg(t, price));
    }
}

void StructureUpdate::seeds(TDatabase& db) {
    const Tables t(db);
    // The payment ways hold exactly the rows the program ships, in its order.
    for (const char* name : {"PAYWAYS2", "PAYWAYS1"}) {
        const QString table = QString::fromLatin1(name);
        const TableDef* def = SchemaRegistry::Find(table);
        if (!def || !t.has(table)) continue;
        QStringList want, have;
        for (const QVariantList& row : def->seedRows)
            want << row.value(0).toString() + QLatin1Char('|') + row.value(1).toString();
        auto q = OpenBound(db, QStringLiteral("SELECT WAYNO, WAYNAME FROM ") + table);
        for (q->First(); !q->Eof(); q->Next())
            have << q->Fields()[0]->AsString() + QLatin1Char('|') + q->Fields()[1]->AsString();
        q.reset();
        if (have == want) continue;
        ExecBound(db, QStringLiteral("DELETE FROM ") + table);
        for (const QVariantList& row : def->seedRows)
            ExecBound(db,
                      QStringLiteral("INSERT INTO %1 (WAYNO, WAYNAME) VALUES (:N, :W)").arg(table),
                      {{"N", row.value(0)}, {"W", row.value(1)}});
    }

    // Indexes the older program kept that the program no longer has: a unique PM_CORP would
    // refuse two customers of one name.
    const std::pair<const char*, const char*> stale[] = {{"CUSFAC", "PM_CORP"},
                                                         {"ASSEIN", "Assein_Idx1"},
                                                         {"ASSEIN", "ASSEIN_IDX1"},
                                                         {"RETAILSS", "SALENO"},
                                                         {"PREPAYS", "PREPAYNO"}};
    for (const auto& [name, index] : stale) {
        const QString table = QString::fromLatin1(name);
        if (!t.has(table)) continue;
        const TableDef* registered = SchemaRegistry::Find(table);
        if (registered && std::any_of(registered->indexes.begin(), registered->indexes.end(),
                                      [&](const IndexDef& i) { return i.name == index; }))
            continue;
        TTable tbl;
        tbl.SetDatabaseName(db.DatabaseName());
        tbl.SetTableName(table);
        const TableDef stored = tbl.ReadDefinition();
        if (std::any_of(stored.indexes.begin(), stored.indexes.end(),
                        [&](const IndexDef& i) { return i.name == index; }))
            tbl.DeleteIndex(QString::fromLatin1(index));
    }
    // The statistics' scratch table is refilled in any order: it keeps no primary index.
    if (t.has(QStringLiteral("GOODSSUMVALUE"))) {
        TTable tbl;
        tbl.SetDatabaseName(db.DatabaseName());
        tbl.SetTableName(QStringLiteral("GOODSSUMVALUE"));
        if (tbl.ReadDefinition().primaryIndex()) tbl.DeleteIndex(QString());
    }

    if (countersReseeded(db)) {
        // The shifts of every counter become the register's: their numbers must not meet.
        RenumberRepeatedShifts(db, true);
        ExecBound(db, QStringLiteral("DELETE FROM RECEIVECOUNTER"));
        ExecBound(db,
                  QStringLiteral("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (0, :A), (1, :B)"),
                  {{"A", QStringLiteral("收銀台")}, {"B", QStringLiteral("補單台")}});
        // Every shift, counter cash row, slip and hand-over then belongs to the cash register;
        // a table without its counter field yet has nothing to move.
        for (const char* table : {"RETAILU", "CHANGEA", "RETAILS", "TURNOVER"})
            if (t.has(QString::fromLatin1(table), QStringLiteral("CounterID")))
                ExecBound(db, QStringLiteral("UPDATE %1 SET CounterID = 0").arg(table));
    }
}

// Prepayment dates the older program kept as dates become Minguo date texts; the upgrade has
// made the field text, keeping the calendar date as "yyyy-mm-dd".
void StructureUpdate::prepayDates(TDatabase& db) {
    if (!Tables(db).has(QStringLiteral("PREPAY"), QStringLiteral("PREPAYDATE"))) return;
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    auto q = OpenBound(db, QStringLiteral("SELECT DISTINCT PREPAYDATE FROM PREPAY WHERE PREPAYDATE "
                                          "LIKE '____-__-__%'"));
    QStringList dates;
    for (q->First(); !q->Eof(); q->Next()) dates << q->Fields()[0]->AsString();
    q.reset();
    for (const QString& date : dates) {
        const auto m = iso.match(date);
        if (!m.hasMatch()) continue;
        const QString roc = QStringLiteral("%1/%2/%3")
                                .arg(m.captured(1).toInt() - 1911, 3, 10, QLatin1Char('0'))
                                .arg(m.captured(2), m.captured(3));
        ExecBound(db, QStringLiteral("UPDATE PREPAY SET PREPAYDATE = :R WHERE PREPAYDATE = :D"),
                  {{"R", roc}, {"D", date}});
    }
}

// AMOUNT and NOWMONEY of every customer and vendor from its documents, with the sums added in
// the order the older program added them (the results compare equal to its).
void StructureUpdate::totals(TDatabase& db) {
    const Tables t(db);
    const struct {
        const char* need[2];
        const char* sql;
    } sums[] = {
        {{"OUTDATA", ""}, "SELECT CusfacID, SUM(TMoney) FROM OUTDATA GROUP BY CusfacID"},
        {{"OUTDATB", ""}, "SELECT CusfacID, SUM(TMoney) FROM OUTDATB GROUP BY CusfacID"},
        {{"GMONEY", "GMONEYG"},
         "SELECT G.CusfacID, SUM(GG.MoneyA) FROM GMONEY G JOIN GMONEYG GG ON G.GETMONEYNO = "
         "GG.GETMONEYNO GROUP BY G.CusfacID"},
        {{"GMONEY", "GMONEYP"},
         "SELECT G.CusfacID, SUM(GP.MoneyA) FROM GMONEY G JOIN GMONEYP GP ON G.GETMONEYNO = "
         "GP.GETMONEYNO GROUP BY G.CusfacID"},
        {{"INDATA", ""}, "SELECT CusfacID, SUM(TMoney) FROM INDATA GROUP BY CusfacID"},
        {{"INDATAB", ""}, "SELECT CusfacID, SUM(TMoney) FROM INDATAB GROUP BY CusfacID"},
        {{"PMONEY", "PMONEYG"},
         "SELECT P.CusfacID, SUM(PG.MoneyA) FROM PMONEY P JOIN PMONEYG PG ON P.PAYMONEYNO = "
         "PG.PAYMONEYNO GROUP BY P.CusfacID"},
        {{"PMONEY", "PMONEYP"},
         "SELECT P.CusfacID, SUM(PP.MoneyA) FROM PMONEY P JOIN PMONEYP PP ON P.PAYMONEYNO = "
         "PP.PAYMONEYNO GROUP BY P.CusfacID"},
    };
    std::map<qint64, std::array<double, 8>> byPartner;
    for (size_t i = 0; i < std::size(sums); ++i) {
        if (!t.has(QString::fromLatin1(sums[i].need[0])) ||
            (*sums[i].need[1] && !t.has(QString::fromLatin1(sums[i].need[1]))))
            continue;
        auto q = OpenBound(db, QString::fromLatin1(sums[i].sql));
        for (q->First(); !q->Eof(); q->Next()) {
            if (q->Fields()[0]->IsNull()) continue;
            byPartner[static_cast<qint64>(q->Fields()[0]->AsFloat())][i] =
                q->Fields()[1]->AsFloat();
        }
    }
    std::vector<qint64> ids;
    auto q = OpenBound(db, QStringLiteral("SELECT CusfacID FROM CUSFAC"));
    for (q->First(); !q->Eof(); q->Next())
        if (!q->Fields()[0]->IsNull())
            ids.push_back(static_cast<qint64>(q->Fields()[0]->AsFloat()));
    q.reset();
    int done = 0;
    for (qint64 id : ids) {
        std::array<double, 8> v{};
        if (auto it = byPartner.find(id); it != byPartner.end()) v = it->second;
        const double& S = v[0];
        const double& R = v[1];
        const double& G = v[2];
        const double& P = v[3];
        const double& S2 = v[4];
        const double& R2 = v[5];
        const double& G2 = v[6];
        const double& P2 = v[7];
        const double amount = S + S2;
        const double now = S + S2 - R - G - R2 - G2 + P + P2;
        ExecBound(
            db, QStringLiteral("UPDATE CUSFAC SET AMOUNT = :A, NOWMONEY = :N WHERE CusfacID = :I"),
            {{"A", amount}, {"N", now}, {"I", id}});
        if (single) single(++done, static_cast<int>(ids.size()));
    }
}

void StructureUpdate::repairs(TDatabase& db) {
    const Tables t(db);
    auto run = [&](const QString& sql, const BoundParams& p = {}) { ExecBound(db, sql, p); };
    // The lines carry their header's source number and kind.
    const struct {
        const char *lines, *header, *key, *source, *type;
    } inputs[] = {
        {"OUTDATAS", "OUTDATA", "OUTNO", "ORDERNO", "SALETYPE"},
        {"INDATAS", "INDATA", "INNO", "BUYNO", "SALETYPE"},
        {"OUTDATBS", "OUTDATB", "OUTBNO", "OUTNO", nullptr},
        {"INDATABS", "INDATAB", "INBNO", "INNO", nullptr},
        {"BORROWRS", "BORROWR", "BORROWRNO", "BORROWNO", nullptr},
    };
    for (const auto& in : inputs) {
        const QString lines = QString::fromLatin1(in.lines);
        const QString header = QString::fromLatin1(in.header);
        if (!t.has(header) || !t.has(lines, QStringLiteral("INPUTNO"))) continue;
        run(QStringLiteral("UPDATE %1 SET INPUTNO = (SELECT H.%4 FROM %2 H WHERE H.%3 = %1.%3) "
                           "WHERE %3 IN (SELECT %3 FROM %2 WHERE %4 IS NOT NULL)")
                .arg(lines, header, QString::fromLatin1(in.key), QString::fromLatin1(in.source)));
        if (in.type) {
            run(QStringLiteral("UPDATE %1 SET INPUTTYPE = 'N'").arg(lines));
            run(QStringLiteral("UPDATE %1 SET INPUTTYPE = (SELECT H.%4 FROM %2 H WHERE H.%3 = "
                               "%1.%3) WHERE %3 IN (SELECT %3 FROM %2 WHERE %4 <> 'N')")
                    .arg(lines, header, QString::fromLatin1(in.key), QString::fromLatin1(in.type)));
        }
        if (overall && lines == QStringLiteral("OUTDATAS")) overall(71);
    }
    if (t.has(QStringLiteral("GOODS"), QStringLiteral("NEWCOST")))
        run(QStringLiteral("UPDATE GOODS SET NEWCOST = 0 WHERE NEWCOST IS NULL"));
    // Prices and costs of sales lines cut to four decimals: the division is by a real number, so
    // the cut keeps the decimals it should (0.123456 becomes 0.1234, not 0).
    for (const auto& [table, field] :
         {std::pair{"OUTDATAS", "PRICE"}, {"OUTDATAS", "GOODSCOST"}, {"OUTDATBS", "GOODSCOST"}})
        if (t.has(QString::fromLatin1(table), QString::fromLatin1(field)))
            run(QStringLiteral("UPDATE %1 SET %2 = CAST(%2 * 10000 AS INTEGER) / 10000.0 WHERE %2 "
                               "IS NOT NULL")
                    .arg(table, field));

    // Documents and customers whose salesperson no longer exists go to "超級業務".
    const std::pair<const char*, const char*> owners[] = {
        {"OUTDATA", "OUTNO"},  {"OUTDATB", "OUTBNO"},  {"RETAILS", "SALENO"},
        {"ORDERA", "ORDERNO"}, {"BORROW", "BORROWNO"}, {"CUSFAC", "CUSFACNO"},
        {"LEND", "LENDNO"}};
    QStringList orphaned;
    if (t.has(QStringLiteral("SALES")))
        for (const auto& [table, no] : owners)
            if (t.has(QString::fromLatin1(table), QStringLiteral("SALESID")) &&
                ScalarBound(db,
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SALESID NOT IN "
                                           "(SELECT SALESID FROM SALES WHERE SALESID IS NOT NULL)")
                                .arg(table)) > 0)
                orphaned << QString::fromLatin1(table);
    if (!orphaned.isEmpty()) {
        const QString name = QStringLiteral("超級業務");
        auto found = OpenBound(db, QStringLiteral("SELECT SALESID FROM SALES WHERE NAMEA = :N"),
                               {{"N", name}});
        qint64 id = 0;
        if (!found->IsEmpty()) {
            id = static_cast<qint64>(found->Fields()[0]->AsFloat());
            found.reset();
        } else {
            found.reset();
            id = static_cast<qint64>(
                     ScalarBound(db, QStringLiteral("SELECT MAX(SALESID) FROM SALES"))) +
                 1;
            run(QStringLiteral("INSERT INTO SALES (SALESID, NAMEA) VALUES (:I, :N)"),
                {{"I", id}, {"N", name}});
        }
        for (const QString& table : orphaned)
            run(QStringLiteral("UPDATE %1 SET SALESID = :I WHERE SALESID NOT IN (SELECT SALESID "
                               "FROM SALES WHERE SALESID IS NOT NULL)")
                    .arg(table),
                {{"I", id}});
    }
    if (overall) overall(72);

    // Terms that the payment ways do not list become "O" (其它).
    if (t.has(QStringLiteral("PAYWAYS"))) {
        if (t.has(QStringLiteral("BUY"), QStringLiteral("PAYWAY")))
            run(
                QStringLiteral("UPDATE BUY SET PAYWAY = 'O' WHERE PAYWAY NOT IN (SELECT WAYNO FROM "
                               "PAYWAYS WHERE WAYNO IS NOT NULL)"));
        if (t.has(QStringLiteral("ORDERA"), QStringLiteral("GETWAY")))
            run(
                QStringLiteral("UPDATE ORDERA SET GETWAY = 'O' WHERE GETWAY NOT IN (SELECT WAYNO "
                               "FROM PAYWAYS WHERE WAYNO IS NOT NULL)"));
    }
}

bool StructureUpdate::Run(bool skipTotals) {
    failedGroup_.clear();
    if (overall) overall(0);
    if (alias_.isEmpty()) {
        failedGroup_ = QStringLiteral("開啟資料庫");
        tell(QStringLiteral("請選擇欲更新之資料庫名稱"));
        return false;
    }
    folder_ = AliasConfig::AliasPath(alias_);
    const bool server = !AliasConfig::ServerConnection(alias_).isEmpty();
    if (!server && (folder_.isEmpty() || !TDatabase::DatabaseExists(folder_))) {
        failedGroup_ = QStringLiteral("開啟資料庫");
        tell(QStringLiteral("找不到資料庫別名 %1 的資料庫。").arg(alias_));
        return false;
    }
    try {
        // The copy beside the folder is of files; a server database is backed up by the backup
        // program, and each step below is all or nothing there too.
        if (server)
            snapshot_ = QStringLiteral("（伺服器資料庫：請以備份程式備份）");
        else
            snapshot();
    } catch (const EDatabaseError& e) {
        failedGroup_ = QStringLiteral("備份資料庫");
        tell(QStringLiteral("更新前無法備份資料庫，沒有做任何更新。\r\n\r\n") + e.Message());
        return false;
    }
    TDatabase db(QStringLiteral("STRELM"), alias_);
    try {
        db.Open();
    } catch (const EDatabaseError& e) {
        failedGroup_ = QStringLiteral("開啟資料庫");
        tell(e.Message());
        return false;
    }
    bool ok = true;
    reportMissingTables(db);
    // Tables, fields, indexes and the first values of the new fields: one step, all or nothing.
    ok = group(
        db, QStringLiteral("資料表結構"), 60,
        [&] {
            try {
                // Repeated shift numbers are mended before the unique shift index is made, with
                // the counters as the reseed of the counter list will leave them.
                SchemaRegistry::Upgrade(
                    db, [&](const QStringList& added) { fillAdded(db, added); },
                    [&] { RenumberRepeatedShifts(db, countersReseeded(db)); });
            } catch (const EDatabaseError& e) {
                if (e.Code() != dbeKeyViolation) throw;
                // Name the table whose rows keep a unique index from being made.
                for (const TableDef& def : SchemaRegistry::Tables()) {
                    if (!Tables(db).has(def.name)) continue;
                    for (const IndexDef& i : def.indexes) {
                        if (!i.unique && !i.primary) continue;
                        const QString cols = i.fields.join(QStringLiteral(", "));
                        // A key with a blank part repeats nothing: the index takes it.
                        const QString set = i.fields.join(QStringLiteral(" IS NOT NULL AND ")) +
                                            QStringLiteral(" IS NOT NULL");
                        if (ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 "
                                                           "WHERE %3 GROUP BY %2 HAVING COUNT(*) "
                                                           "> 1) X")
                                                .arg(def.name, cols, set)) > 0) {
                            tell(IndexFailureText(indexLabel(def.name.toUpper())));
                            throw;
                        }
                    }
                }
                throw;
            }
        },
        false);
    ok = ok && group(db, QStringLiteral("基本資料"), 66, [&] { seeds(db); });
    ok = ok && group(db, QStringLiteral("預付款日期"), 68, [&] { prepayDates(db); });
    if (ok && !skipTotals) ok = group(db, QStringLiteral("客戶廠商帳款"), 69, [&] { totals(db); });
    if (ok && skipTotals && overall) overall(69);
    ok = ok && group(db, QStringLiteral("單據資料修正"), kOverall, [&] { repairs(db); });
    db.Close();
    if (ok) tell(SuccessText() + QStringLiteral("\r\n\r\n更新前的資料庫備份在：") + snapshot_);
    return ok;
}
