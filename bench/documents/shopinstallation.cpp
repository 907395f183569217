// The seeded shop installation of the document benchmarks.
#include "bench/documents/shopinstallation.h"

#include <QDir>
#include <stdexcept>

#include "app/alltables.h"
#include "basicdata/basicdatatables.h"
#include "core/coretables.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/rocdate.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/sqlite/sqliteconnection.h"
#include "platform/registry/registry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "purchasing/purchasingtables.h"
#include "retail/retailtables.h"
#include "sales/salestables.h"
#include "stock/stocktables.h"

namespace {

// Vendor ids start above this value, so PartnerNo() can tell a vendor (id > 100000) from a
// customer. Customer ids run from 1 to the number of customers and must stay at or below it.
constexpr int kFirstVendorId = 100000;
// Goods ids start one above this value: with 200 goods they run from 1001 to 1200.
constexpr int kFirstGoodsId = 1000;
// Sets how many seeded documents share a day; seed() derives the first seeded day from it, and
// dailyNo() numbers each day's documents from 1 to 30.
constexpr int kDocumentsPerDay = 30;
// The day the benchmarks start typing on; the seeded documents end the day before.
const QDate kFirstBenchDay(2025, 11, 5);

// Accepts SQLITE_OK, SQLITE_DONE and SQLITE_ROW alike, so one helper serves prepare, exec and
// step. Any other code throws with the handle's current error message.
void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// One prepared INSERT, bound column by column from the left, stepped and reset by row().
class Insert {
  public:
    // A failed prepare throws here, before any row is bound.
    Insert(sqlite3* db, const char* sql) : db_(db) {
        check(db, sqlite3_prepare_v2(db, sql, -1, &s_, nullptr));
    }
    ~Insert() { sqlite3_finalize(s_); }
    // Every operator<< binds the next placeholder. col_ is pre-incremented from 0, which gives the
    // 1-based index SQLite expects.
    Insert& operator<<(double v) {
        sqlite3_bind_double(s_, ++col_, v);
        return *this;
    }
    Insert& operator<<(int v) {
        sqlite3_bind_int(s_, ++col_, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer u goes away when this
    // call returns.
    Insert& operator<<(const QString& v) {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(s_, ++col_, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Resetting col_ makes the next row bind from the first placeholder again. Every row must bind
    // all of its placeholders, because reset does not clear the old values.
    void row() {
        check(db_, sqlite3_step(s_));
        sqlite3_reset(s_);
        col_ = 0;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int col_ = 0;
};

// The daily number of a document: year (2 digits), month, day, serial of 3.
QString dailyNo(const QDate& day, int serial) {
    // For example, 2025-11-04 is "114/11/04", and with serial 7 this gives "141104007": the year's
    // first digit is dropped and the serial is padded to three digits.
    const QString roc = RocToday(day);  // YYY/MM/DD
    return roc.mid(1, 2) + roc.mid(4, 2) + roc.mid(7, 2) +
           QStringLiteral("%1").arg(serial, 3, 10, QLatin1Char('0'));
}

// Gives prices 10 to 59; goods 1001 costs 10 + 1 = 11.
double goodsPrice(int goodsId) { return 10 + goodsId % 50; }

}  // namespace

// The tables are created through the program's schema, then seeded through the raw handle. The
// company connection is opened only after the seeding has committed.
ShopInstallation::ShopInstallation(const ShopSize& size) : size_(size), today_(kFirstBenchDay) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    // The destructor restores this working folder.
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    const QString folder = dir_.path() + "/data";
    Registry::setStorageFolder(dir_.path() + "/registry");
    AliasConfig::SetConfigFile(dir_.path() + "/aliases.ini");
    // The base alias and the shared alias both name the same data folder.
    AliasConfig::Add(AliasConfig::BaseAlias(), folder);
    AliasConfig::Add(AliasConfig::SharedAlias(), folder);
    TDatabase::CreateDatabase(folder);
    SchemaRegistry::Clear();
    RegisterEveryTable();
    SchemaRegistry::CreateMissing(folder, false);
    LoginCompID = QStringLiteral("001");
    LoginUserID = QStringLiteral("ZELVAR");

    // The file is opened read-write without SQLITE_OPEN_CREATE, so the database created above must
    // already exist here.
    check(raw_, sqlite3_open_v2((folder + "/" + TDatabase::DatabaseFileName()).toUtf8().constData(),
                                &raw_, SQLITE_OPEN_READWRITE, nullptr));
    zelvar::db::registerSqlFunctions(raw_);
    // The raw handle waits up to 5 seconds when the company connection holds a lock on the same
    // file.
    sqlite3_busy_timeout(raw_, 5000);
    // A negative cache_size is counted in KiB, so this sets a 16 MiB cache.
    exec(raw_, "PRAGMA synchronous=FULL; PRAGMA cache_size=-16384");
    seed();

    db_ = std::make_unique<TDatabase>(QStringLiteral("BENCHDB"), AliasConfig::BaseAlias());
    db_->Open();
    ctx_.database = db_.get();
    // The lambda captures this, so every later Today() follows NextDay(). Copies of the context,
    // such as the one ServerShop keeps, must not outlive this installation.
    ctx_.today = [this] { return today_; };
    // As the program installs them: the questions reach the scripted message boxes.
    ctx_.prompts = MessageBoxPrompts::Instance();
    boxes_ = std::make_unique<ScriptedMessageBoxes>();
}

// Teardown runs in reverse order of set-up. dir_ is removed after this body as a member, unless
// Keep() was called.
ShopInstallation::~ShopInstallation() {
    boxes_.reset();
    db_.reset();
    TDatabase::ReleaseAll();
    SchemaRegistry::Clear();
    sqlite3_close_v2(raw_);
    QDir::setCurrent(previousDir_);
    Registry::setStorageFolder(QString());
}

// For example, with 40 customers, n = 45 gives 1 + 5 = 6. Sizes of zero would divide by zero.
int ShopInstallation::CustomerId(int n) const { return 1 + n % size_.customers; }
// For example, with 10 vendors, n = 23 gives 100004.
int ShopInstallation::VendorId(int n) const { return kFirstVendorId + 1 + n % size_.vendors; }
// Vendor 100004 becomes "F00004" and customer 6 becomes "C00006".
QString ShopInstallation::PartnerNo(int id) {
    return id > kFirstVendorId
               ? QStringLiteral("F%1").arg(id - kFirstVendorId, 5, 10, QLatin1Char('0'))
               : QStringLiteral("C%1").arg(id, 5, 10, QLatin1Char('0'));
}
// For example, with 200 goods, n = 205 gives 1006, whose number GoodsNo() makes "G001006".
int ShopInstallation::GoodsId(int n) const { return kFirstGoodsId + 1 + n % size_.goods; }
QString ShopInstallation::GoodsNo(int goodsId) {
    return QStringLiteral("G%1").arg(goodsId, 6, 10, QLatin1Char('0'));
}

void ShopInstallation::SetSynchronous(const char* mode) {
    const QString pragma = QStringLiteral("PRAGMA synchronous=%1").arg(QLatin1String(mode));
    db_->ExecuteNative(pragma);
    exec(raw_, pragma.toUtf8().constData());
}

// All seeding happens in one transaction between BEGIN and COMMIT.
void ShopInstallation::seed() {
    exec(raw_, "BEGIN");
    exec(raw_,
         "UPDATE SYSTEMS SET OutTax = 5, InTax = 5, STOREID = 1, STOPP = 'Y', OutPiKind = '1', "
         "InPiKind = '0', CusGd = 'N', COSTTYPE = '加權平均成本'");
    {
        // Each item's selling prices are 1.5 and 1.4 times its base price, and its cost is 0.8
        // times it.
        Insert goods(raw_,
                     "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT1, UNIT2, "
                     "UNIT3, UNIT12, UNIT23, PRICE2, PRICE3, PRICE3A, GOODSCOST, STOPMARK) VALUES "
                     "(?, ?, ?, 'N', '個', '個', '個', 1, 1, ?, ?, ?, ?, 'False')");
        // Each item gets 1,000,000 in stock at store kStoreId.
        Insert stock(raw_,
                     "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) VALUES "
                     "(?, ?, 1000000, 0, 0)");
        for (int n = 0; n < size_.goods; ++n) {
            const int id = GoodsId(n);
            const double price = goodsPrice(id);
            goods << id << GoodsNo(id) << QStringLiteral("商品%1").arg(id) << price << price * 1.5
                  << price * 1.4 << price * 0.8;
            goods.row();
            stock << kStoreId << id;
            stock.row();
        }
    }
    {
        Insert partner(raw_,
                       "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, NAME1, TRADDRESS, SALESID, "
                       "GETWAY, GETDAY, AMOUNT, NOWMONEY, MAXMONEY, MARKSTOP) VALUES (?, ?, ?, "
                       "'王先生', '台北市', 1, 'C', 0, 0, 0, 1e12, 'False')");
        // Customers are inserted first; then n - customers numbers the vendors from 0, so every id
        // is inserted exactly once.
        for (int n = 0; n < size_.customers + size_.vendors; ++n) {
            const int id = n < size_.customers ? CustomerId(n) : VendorId(n - size_.customers);
            partner << id << PartnerNo(id) << QStringLiteral("公司%1").arg(id);
            partner.row();
        }
    }
    // Finished documents, kDocumentsPerDay a day up to the day before the benchmarks start.
    const QDate firstDay = kFirstBenchDay.addDays(-1 - (size_.documents - 1) / kDocumentsPerDay);
    {
        Insert out(raw_,
                   "INSERT INTO OUTDATA (OUTNO, SALETYPE, OUTDATE, CUSFACID, CUSFACNO, NAME1, "
                   "SALESID, GETWAY, GETDAY, TAX, MONEYA, OKMONEY, DISCOUNT, FINISH, TMONEY, YM) "
                   "VALUES (?, 'N', ?, ?, ?, '王先生', 1, 'C', 0, 5, ?, 0, 0, 'Y', ?, ?)");
        Insert outLine(raw_,
                       "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, "
                       "QTY, PRICE, GOODSCOST, DISCOUNT, SQ1, SQ2, QTYT1, QTYT2, Qtyt3, UNITID, "
                       "UNIT, QTYU, PRICEU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 100, ?, 1, 0, 1, "
                       "0, 3, '個', ?, ?)");
        Insert in(raw_,
                  "INSERT INTO INDATA (INNO, SALETYPE, INDATE, CUSFACID, CUSFACNO, NAME1, PAYWAY, "
                  "PAYDAY, TAX, MONEYA, OKMONEY, DISCOUNT, FINISH, TMONEY) VALUES (?, 'N', ?, ?, "
                  "?, '王先生', 'C', 0, 5, ?, 0, 0, 'Y', ?)");
        Insert inLine(raw_,
                      "INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, "
                      "QTY, PRICE, DISCOUNT, QTYT1, QTYT2, Qtyt3, UNITID, UNIT, QTYU, PRICEU, "
                      "InputType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 100, 0, 0, 0, 3, '個', ?, ?, "
                      "'N')");
        for (int i = 0; i < size_.documents; ++i) {
            const QDate day = firstDay.addDays(i / kDocumentsPerDay);
            const QString date = RocToday(day);
            const QString no = dailyNo(day, 1 + i % kDocumentsPerDay);
            double outSum = 0, inSum = 0;
            for (int j = 0; j < kLinesPerDocument; ++j) {
                // Lines step through the goods by 13 and documents by 7, wrapping over the seeded
                // goods.
                const int goodsId = GoodsId(i * 7 + j * 13);
                const double price = goodsPrice(goodsId);
                // Quantities cycle through 1 to 5.
                const double qty = 1 + (i + j) % 5;
                const QString subNo = QString::number(j);
                const QString name = QStringLiteral("商品%1").arg(goodsId);
                // SQ1 is the 1-based line number. QTYU and PRICEU repeat the quantity and the sale
                // price.
                outLine << no << kStoreId << goodsId << subNo << GoodsNo(goodsId) << name << qty
                        << price * 1.5 << price * 0.8 << j + 1 << qty << price * 1.5;
                outLine.row();
                inLine << no << kStoreId << goodsId << subNo << GoodsNo(goodsId) << name << qty
                       << price << qty << price;
                inLine.row();
                // The totals are before tax; the document's TMONEY adds the 5% tax as the sum
                // times 1.05.
                outSum += qty * price * 1.5;
                inSum += qty * price;
            }
            const int customer = CustomerId(i);
            // YM is the year/month part of the date, such as "114/11".
            out << no << date << customer << PartnerNo(customer) << outSum << outSum * 1.05
                << date.left(6);
            out.row();
            const int vendor = VendorId(i);
            in << no << date << vendor << PartnerNo(vendor) << inSum << inSum * 1.05;
            in.row();
        }
    }
    {
        // Distinct (partner, goods) pairs, one per document of each kind.
        Insert outHistory(raw_,
                          "INSERT INTO HISTORY (CUSFACID, GOODSID, OutDate, OutPrice, QTYBASE, "
                          "DISCOUNT) VALUES (?, ?, '114/11/04', ?, 1, 100)");
        Insert inHistory(raw_,
                         "INSERT INTO HISTORY (CUSFACID, GOODSID, InDate, InPrice, InUpdDate) "
                         "VALUES (?, ?, '114/11/04', ?, ?)");
        // The customer cycles with p while the goods step every `customers` documents. With 40
        // customers, p = 45 gives customer 6 with goods 1002.
        for (int p = 0; p < size_.documents; ++p) {
            const int outGoods = GoodsId(p / size_.customers);
            outHistory << CustomerId(p) << outGoods << goodsPrice(outGoods) * 1.5;
            outHistory.row();
            const int inGoods = GoodsId(p / size_.vendors);
            inHistory
                << VendorId(p) << inGoods << goodsPrice(inGoods)
                << QStringLiteral("2025-11-04 10:%1:00.000").arg(p % 60, 2, 10, QLatin1Char('0'));
            inHistory.row();
        }
    }
    // Makes all seeded rows visible at once, before the company connection opens.
    exec(raw_, "COMMIT");
}
