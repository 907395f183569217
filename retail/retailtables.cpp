// The retail store tables: fields in stored order, keys, indexes and seed rows. The slip header
// carries a unique index on its number, which the numbering retry relies on; a shift number is
// unique per counter, so two tills signing in at once never share one.
#include "retail/retailtables.h"

#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"

using namespace tablebuild;

// Counters are keyed by a small integer Id. The two seed rows give a fresh database counters 0 and
// 1 before anything is entered.
TableDef ReceivecounterTableDef() {
    TableDef t = Table("RECEIVECOUNTER", Columns("Id smallint, Name string(20), Remark string(40)"),
                       {Primary("Id")});
    // Only Id and Name are given, so Remark is left unset in both seed rows.
    t.seedSql = {QStringLiteral("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (0, '收銀台')"),
                 QStringLiteral("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (1, '補單台')")};
    return t;
}

// Shift headers use the surrogate autoinc SQNO as the primary key. Despite its name, PK_RETAILU is
// a unique index, and it alone makes an insert with an already used (CounterId, RETAILID) pair
// fail.
TableDef RetailuTableDef() {
    return Table("RETAILU",
                 Columns("SQNO autoinc, RETAILID float, STARTDATE string(10), USERID string(10), "
                         "MONEYA float, PREVID float, PREVMONEY float, NOTE memo, "
                         "STARTTIME string(10), STOREID float, PREVSALE float, CounterId integer"),
                 {Primary("SQNO"), Unique("PK_RETAILU", "CounterId;RETAILID")});
}

// Counter-cash rows of a shift. The (CounterId, RETAILID) index serves lookups by counter and
// shift, such as the panel's load ordered by CHANGEID. The RETAILID-only index serves reads that
// ignore the counter.
TableDef ChangeaTableDef() {
    return Table("CHANGEA",
                 Columns("SQNO autoinc, RETAILID float, CHANGEID float, CHANGEDATE string(10), "
                         "SUBJECT string(10), AGREEID string(10), INMONEY float, OUTMONEY float, "
                         "REMARK string(30), CHANGETIME string(10), NOTE memo, "
                         "MoneyTypeID string(2), CounterId integer"),
                 {Primary("SQNO"), Index("CHANGEA_IDX1", "RETAILID"),
                  Index("Chcr_Indxe", "CounterId;RETAILID")});
}

// PK_RETAILS is unique on SALENO alone, so a slip number is unique across all counters, not per
// counter. SALEDATE is stored as string(10) and indexed, so a sale-date period is matched by
// comparing texts.
TableDef RetailsTableDef() {
    return Table(
        "RETAILS",
        Columns("SQNO autoinc, RETAILID float, SALENO string(10), OLDSALENO string(10), "
                "NEWSALENO string(10), SALEDATE string(10), CUSTOMTYPE string(8), "
                "UNIFORM string(8), MONEYA float, DISCOUNT float, TAX float, "
                "FREEMONEY float, MONEY1 float, MONEY2 float, MONEY3 float, MONEY4 float, "
                "MONEY5 float, MONEY6 float, MONEY7 float, MONEY8 float, MONEY9 float, "
                "NOTE memo, STOREID float, SALENAME string(12), SALETIME string(10), "
                "TIMENO float, SalesID float, CounterId integer"),
        {Primary("SQNO"), Unique("PK_RETAILS", "SALENO"), Index("RETAILS_IDX1", "RETAILID"),
         Index("PX_SALEDATE", "SALEDATE"), Index("Rscr_Index", "CounterId;RETAILID")});
}

// Lines link to their slip by SALENO. Each line also repeats RETAILID and CounterId. SALENO is
// indexed twice: ascending with SQ1, and descending on its own.
TableDef RetailssTableDef() {
    // The lines of one slip are read in entry order by (SALENO, SQ1).
    // A goods' movement list reads its store sales by goods.
    return Table(
        "RETAILSS",
        Columns("SQNO autoinc, RETAILID float, SALENO string(10), GOODSID float, "
                "GOODSNO string(13), GOODSCOST float, PRICE float, QTY float, MONEYA float, "
                "PERCENT float, NOTE string(12), GOODSTYPE string(1), CounterId integer, "
                "SubNo integer, SQ1 integer, SQ2 integer"),
        {Primary("SQNO"), Index("Rss_Index1", "SQ1;SQ2"), Index("RETAILSS_IDX1", "SALENO;SQ1"),
         Index("RETAILSS_GOODSID", "GOODSID"), Index("Rsssa_Index", "SALENO", ixDescending)});
}

// Keyed by counter, shift and hand-over number: two counters whose shifts carry the same number
// each keep their own hand-overs.
TableDef TurnoverTableDef() {
    // Unlike the other tables there is no autoinc column. A row's identity is the three key
    // columns, so an insert with a triple already taken fails. One shift can hold several
    // hand-overs, told apart by TurnId.
    return Table(
        "TURNOVER",
        Columns("RETAILID float, TurnId float, TurnDate string(10), TurnTime string(10), "
                "ShouldMoney float, RealMoney float, BalMoney float, TraMoney float, "
                "HoldMoney float, SaMoney float, MoMoney float, CMoney float, VMoney float, "
                "BMoney float, OMoney float, CheckC1 float, CheckC2 float, CheckC3 float, "
                "CheckC4 float, CheckC5 float, CheckC6 float, CheckC7 float, "
                "CheckVisa float, CheckBill float, CheckOther float, TurnName string(10), "
                "CounterId integer"),
        {Primary("CounterId;RETAILID;TurnId"), Index("TurnIDX_1", "CounterId;RETAILID;TurnId")});
}

// The panel lists these subjects ordered by Id, so the seed Ids 1 to 4 set their order in its
// combo. CHANGEA.SUBJECT stores the subject text, not this Id.
TableDef Phrase08TableDef() {
    TableDef t = Table("PHRASE08", Columns("Id smallint, Subject string(10)"), {Primary("Id")});
    t.seedSql = {QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (1, '收入現金')"),
                 QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (2, '支出現金')"),
                 QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (3, '收入刷卡')"),
                 QStringLiteral("INSERT INTO PHRASE08 (Id, Subject) VALUES (4, '收入支票')")};
    return t;
}

// The Ids are single letters that fit CHANGEA.MoneyTypeID string(2), the column that stores them.
// Because the panel orders by Id, its combo shows B, C, O, V in that order.
TableDef Phrase09TableDef() {
    TableDef t = Table("PHRASE09", Columns("Id string(2), Name string(10)"), {Primary("Id")});
    t.seedSql = {QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('B', '票據')"),
                 QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('C', '現金')"),
                 QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('O', '其他')"),
                 QStringLiteral("INSERT INTO PHRASE09 (Id, Name) VALUES ('V', '刷卡')")};
    return t;
}

// All eight definitions are passed in one call.
void RegisterRetailTables() {
    Register({ReceivecounterTableDef(), RetailuTableDef(), ChangeaTableDef(), RetailsTableDef(),
              RetailssTableDef(), TurnoverTableDef(), Phrase08TableDef(), Phrase09TableDef()});
}
