// The temporary company database of the core routine tests.
#include "coredbfixture.h"

#include "core/boundstatement.h"
#include "core/coretables.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/dataset/query.h"
#include "platform/db/schema/schemaregistry.h"

namespace {

// Builds a TableDef from a UTF-8 name, a field list and an optional index list. The vectors are
// moved in, so braced lists written at the call site are not copied a second time.
TableDef table(const char* name, std::vector<FieldDef> fields, std::vector<IndexDef> indexes = {}) {
    TableDef t;
    t.name = QString::fromUtf8(name);
    t.fields = std::move(fields);
    t.indexes = std::move(indexes);
    return t;
}

// Only the columns the routines use, with the names and types of the real layouts.
void registerFixtureTables() {
    // Each registration gives the table an auto-increment SQNO with a primary index on it. String
    // fields carry their width as the third value, and float fields carry none.
    SchemaRegistry::Register(table("GOODS",
                                   {{"SQNO", ftAutoInc},
                                    {"GOODSID", ftFloat},
                                    {"GOODSNO", ftString, 13},
                                    {"GOODSNAME", ftString, 30},
                                    {"GOODSTYPE", ftString, 1},
                                    {"UNIT12", ftFloat},
                                    {"UNIT23", ftFloat},
                                    {"GOODSCOST", ftFloat},
                                    {"OVERDATE", ftString, 10},
                                    {"STOPMARK", ftString, 5}},
                                   {IndexDef(QString(), "SQNO", ixPrimary)}));
    SchemaRegistry::Register(table("STOCK",
                                   {{"SQNO", ftAutoInc},
                                    {"STOREID", ftFloat},
                                    {"GOODSID", ftFloat},
                                    {"STOCKSAFE", ftFloat},
                                    {"STOCKQTY", ftFloat},
                                    {"STOCKMAX", ftFloat},
                                    {"OUTDATE", ftString, 10}},
                                   {IndexDef(QString(), "SQNO", ixPrimary)}));
    SchemaRegistry::Register(table("CUSFAC",
                                   {{"SQNO", ftAutoInc},
                                    {"CUSFACID", ftFloat},
                                    {"CUSFACNO", ftString, 9},
                                    {"CORP", ftString, 30},
                                    {"AMOUNT", ftFloat},
                                    {"NOWMONEY", ftFloat},
                                    {"MAXMONEY", ftFloat},
                                    {"BUYDATE", ftString, 10},
                                    {"SELLDATE", ftString, 10}},
                                   {IndexDef(QString(), "SQNO", ixPrimary)}));
    // The four document headers share one layout and differ only in the name of their number
    // column. Each one gets a unique index named "PK_" plus that column, next to the SQNO primary
    // index. The clash tests in docno_test insert a number twice and count on that unique index to
    // refuse the second insert.
    for (const char* header : {"OUTDATA", "OUTDATB", "INDATA", "INDATAB"}) {
        // Maps the header name to its number column: OUTDATA gives OUTNO, OUTDATB gives OUTBNO and
        // INDATA gives INNO. Any other name falls through to INBNO, and with this loop's list that
        // is only INDATAB.
        const QString no = QString::fromUtf8(header) == "OUTDATA"   ? "OUTNO"
                           : QString::fromUtf8(header) == "OUTDATB" ? "OUTBNO"
                           : QString::fromUtf8(header) == "INDATA"  ? "INNO"
                                                                    : "INBNO";
        SchemaRegistry::Register(table(
            header,
            {{"SQNO", ftAutoInc}, {no, ftString, 10}, {"CUSFACID", ftFloat}, {"TMONEY", ftFloat}},
            {IndexDef(QString(), "SQNO", ixPrimary), IndexDef("PK_" + no, no, ixUnique)}));
    }
    // The receipt and payment tables from here on are registered with an empty index list, so they
    // get no index at all.
    SchemaRegistry::Register(
        table("GMONEY", {{"GETMONEYNO", ftString, 10}, {"CUSFACID", ftFloat}}));
    SchemaRegistry::Register(table("GMONEYG", {{"GETMONEYNO", ftString, 10}, {"MONEYA", ftFloat}}));
    SchemaRegistry::Register(table("GMONEYP", {{"GETMONEYNO", ftString, 10}, {"MONEYA", ftFloat}}));
    SchemaRegistry::Register(
        table("PMONEY", {{"PAYMONEYNO", ftString, 10}, {"CUSFACID", ftFloat}}));
    SchemaRegistry::Register(table("PMONEYG", {{"PAYMONEYNO", ftString, 10}, {"MONEYA", ftFloat}}));
    SchemaRegistry::Register(table("PMONEYP", {{"PAYMONEYNO", ftString, 10}, {"MONEYA", ftFloat}}));
    SchemaRegistry::Register(table("BORROWS", {{"BORROWNO", ftString, 10},
                                               {"STOREID", ftFloat},
                                               {"GOODSID", ftFloat},
                                               {"GOODSNO", ftString, 13},
                                               {"GOODSNAME", ftString, 30},
                                               {"SUBNO", ftString, 1},
                                               {"QTY", ftFloat},
                                               {"RETURNQTY", ftFloat}}));
    SchemaRegistry::Register(table("INDATAS", {{"INNO", ftString, 10},
                                               {"STOREID", ftFloat},
                                               {"GOODSID", ftFloat},
                                               {"SUBNO", ftString, 1},
                                               {"QTY", ftFloat},
                                               {"InputNo", ftString, 10},
                                               {"InputType", ftString, 1}}));
    SchemaRegistry::Register(table("BORROWRS", {{"BORROWRNO", ftString, 10},
                                                {"STOREID", ftFloat},
                                                {"GOODSID", ftFloat},
                                                {"SUBNO", ftString, 1},
                                                {"QTY", ftFloat},
                                                {"INPUTNO", ftString, 10}}));
}

}  // namespace

// The order of these steps matters. The alias file is pointed into the temporary folder before the
// base alias is added, so the alias lands in that file. The registry is cleared before
// registration so no table list is carried over from an earlier test. connect() must come before
// CreateMissing, because CreateMissing works on the open *db_.
void CoreDbTest::SetUp() {
    // A fatal failure here returns from SetUp, and gtest then skips the test body.
    ASSERT_TRUE(dir_.isValid());
    AliasConfig::SetConfigFile(dir_.path() + "/aliases.ini");
    AliasConfig::Add(AliasConfig::BaseAlias(), folder());
    TDatabase::CreateDatabase(folder());
    SchemaRegistry::Clear();
    RegisterCoreTables();
    registerFixtureTables();
    connect();
    SchemaRegistry::CreateMissing(*db_);
}

// Disconnects before clearing the registry, which mirrors the order in SetUp.
void CoreDbTest::TearDown() {
    disconnect();
    SchemaRegistry::Clear();
}

void CoreDbTest::connect() {
    // The connection runs on the base alias, which SetUp pointed at folder().
    db_ = std::make_unique<TDatabase>("TESTCOMPANY", AliasConfig::BaseAlias());
    db_->Open();
    ctx_.database = db_.get();
    // The lambda reads today_ on every call. A test that changes today_ is therefore seen by the
    // next routine call without reconnecting; the next-day case in docno_test does exactly this.
    ctx_.today = [this] { return today_; };
    // Notes from the prompts land in messages_, where tests such as the exhausted-serial case read
    // them back.
    prompts_.notes = &messages_;
    prompts_.boxesToo = false;
    ctx_.prompts = &prompts_;
}

// The context's pointer is cleared before the database object is destroyed, so ctx_ never holds a
// dangling pointer.
void CoreDbTest::disconnect() {
    ctx_.database = nullptr;
    db_.reset();
    TDatabase::ReleaseAll();
}

void CoreDbTest::exec(const QString& sql) { db_->Execute(sql); }

// Opens the statement as a bound query. An empty result gives a default-constructed, invalid
// QVariant. Otherwise the value comes from the first field of the first row.
QVariant CoreDbTest::scalar(const QString& sql) {
    auto q = OpenBound(*db_, sql);
    if (q->IsEmpty()) return {};
    return q->Fields()[0]->AsVariant();
}
