// Stock on a temporary installation for the stock lists: warehouses 1 "總倉" and 2 "門市",
// goods G1 to G3 (G3 stopped), buyer 7 "王採購", and documents of every movement kind made by
// one call each.
#pragma once

#include <QVariantMap>

#include "core/corecontext.h"
#include "core/displayformats.h"
#include "core/mainglobals.h"
#include "startfixture.h"

// Seeds a temporary installation with a small stock world and swaps some process-wide settings for
// the length of each test. SetUp empties six tables, then inserts two warehouses, one buyer, two
// phrase rows, two shelf places and three goods. It saves and replaces the money and quantity
// formats and the program context, which gets this database and a fixed today, and sets the
// company name. TearDown puts back the saved context and formats and empties the name before the
// base teardown runs. Tests add further rows with stock, which writes one STOCK row, and movement,
// which writes one header and one line of a chosen kind, both passing values as named parameters.
class ListsFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        // When the base setup skips the test, none of the seeding below runs.
        if (::testing::Test::IsSkipped()) return;
        // The installation's own rows make way for the lists' small world.
        for (const char* t : {"STORE", "BUYER", "PHRASE01", "STOREPLACE", "GOODS", "STOCK"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        exec("INSERT INTO STORE (STOREID, STORENAME) VALUES (1, '總倉'), (2, '門市')");
        exec("INSERT INTO BUYER (BUYERID, NAMEA) VALUES (7, '王採購')");
        exec("INSERT INTO PHRASE01 (TYPEA, TYPEID) VALUES ('飲料', 1), ('零食', 2)");
        exec("INSERT INTO STOREPLACE (PLACEID, PLACENAME) VALUES (1, 'A架'), (2, 'B架')");
        // STOPMARK is given as the text 'False' for G1, NULL for G2 and 'True' for G3, so lists
        // meet all three forms; G2's cost of 20.5 carries a fraction.
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, FORMATA, GOODSCOST, "
            "PRICE2, STOPMARK, TYPEID) VALUES "
            "(1, 'G1', '綠茶,大', 'N', '600ml', 10, 25, 'False', 1), "
            "(2, 'G2', '洋芋片', 'N', '', 20.5, 40, NULL, 2), "
            "(3, 'G3', '舊貨', 'N', '', 5, 9, 'True', 1)");
        // Both formats are saved before they are overwritten, because TearDown puts them back.
        savedMoney_ = MoneyFmt;
        savedQty_ = QtyFmt;
        MoneyFmt = QtyFmt = "#,##0.##";
        // The whole context is copied before its database and today fields change, and TearDown
        // assigns the copy back.
        saved_ = ProgramContext();
        ProgramContext().database = db_.get();
        // A fixed date keeps any output that depends on today the same on every run.
        ProgramContext().today = [] { return QDate(2000, 5, 10); };  // 089/05/10
        LoginCompName = QStringLiteral("範例公司");
        // The store's tables, as the store registers them, for the retail kind.
        exec("CREATE TABLE IF NOT EXISTS RETAILS (SALENO TEXT, SALEDATE TEXT, STOREID INTEGER)");
        // IF NOT EXISTS leaves the retail tables as they are when the installation already has
        // them.
        exec("CREATE TABLE IF NOT EXISTS RETAILSS (SALENO TEXT, GOODSID INTEGER, QTY REAL)");
    }
    void TearDown() override {
        ProgramContext() = saved_;
        MoneyFmt = savedMoney_;
        QtyFmt = savedQty_;
        // The company name is emptied rather than put back to what it held before SetUp.
        LoginCompName.clear();
        StartFixture::TearDown();
    }

    // The map is taken by value, so the caller's map is untouched, and the keys S, G, SQ and Q
    // overwrite any entries of the same names. For example, stock(1, 1, 5, 3) writes store 1,
    // goods 1, start quantity 5, quantity 3 and nulls for the four optional columns.
    void stock(int store, int goods, double startQty, double qty, QVariantMap more = {}) {
        more["S"] = store;
        more["G"] = goods;
        more["SQ"] = startQty;
        more["Q"] = qty;
        // Optional columns the caller left out get a null value, so every placeholder in the
        // statement has a binding.
        for (const char* f : {"BUYER", "PLACEID", "OUTDATE", "STOCKRENUM"})
            if (!more.contains(f)) more[f] = QVariant();
        BoundParams p;
        // The map yields its keys in sorted order, which does not matter here because each value
        // is bound by its name.
        for (auto it = more.begin(); it != more.end(); ++it) p.push_back({it.key(), it.value()});
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, STOCKQTY, BUYER, PLACEID, OUTDATE, "
            "STOCKRENUM) VALUES (:S, :G, :SQ, :Q, :BUYER, :PLACEID, :OUTDATE, :STOCKRENUM)",
            p);
    }

    // One document of the kind (its place in the ledger's order, 1 to 19) with one line.
    void movement(int kind, const QString& no, const QString& date, double qty, bool done = true,
                  int store = 1, int goods = 1, int target = 2) {
        struct Sql {
            const char* header;
            const char* line;
        };
        // Nineteen pairs, one for each kind, in the kind's order. Kinds 8 and 9 both write a
        // DECOMP header, and kinds 12 and 13 both write MOVEA. Kind 12 binds :T as the source and
        // :S as the target, so with the defaults it moves from store 2 into store 1; kind 13 moves
        // from 1 to 2. Headers without FINISH or SURE ignore done. Borrow and lend lines store the
        // returned quantity equal to the quantity.
        static const Sql sql[] = {
            {"INSERT INTO INDATA (INNO, INDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO INDATAS (INNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO INDATAB (INBNO, INBDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO INDATABS (INBNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO OUTDATA (OUTNO, OUTDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO OUTDATB (OUTBNO, OUTBDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO OUTDATBS (OUTBNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO ASSEGET (ASSEGETNO, ASSEGETDATE) VALUES (:NO, :D)",
             "INSERT INTO ASSEGETS (ASSEGETNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO ASSEBAK (ASSEBACKNO, ASSEBACKDATE) VALUES (:NO, :D)",
             "INSERT INTO ASSEBAKS (ASSEBACKNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO ASSE (ASSENO, ASSEDATE, GOODSID) VALUES (:NO, :D, :G)",
             "INSERT INTO ASSEIN (ASSEINNO, ASSENO, ASSEINDATE, STOREID, QTY) "
             "VALUES (:NO, :NO, :D, :S, :Q)"},
            {"INSERT INTO DECOMP (DECOMPNO, DECOMPDATE, GOODSID) VALUES (:NO, :D, :G)",
             "INSERT INTO DECGET (DECGETNO, DECOMPNO, DECGETDATE, STOREID, QTY) "
             "VALUES (:NO, :NO, :D, :S, :Q)"},
            {"INSERT INTO DECOMP (DECOMPNO, DECOMPDATE, GOODSID) VALUES (:NO, :D, :G)",
             "INSERT INTO DECBACK (DECBACKNO, DECOMPNO, DECBACKDATE, STOREID, QTY) "
             "VALUES (:NO, :NO, :D, :S, :Q)"},
            {"INSERT INTO DECIN (DECINNO, DECINDATE) VALUES (:NO, :D)",
             "INSERT INTO DECINS (DECINNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO RETAILS (SALENO, SALEDATE, STOREID) VALUES (:NO, :D, :S)",
             "INSERT INTO RETAILSS (SALENO, GOODSID, QTY) VALUES (:NO, :G, :Q)"},
            {"INSERT INTO MOVEA (MOVENO, MOVEDATE, SOURCE, TARGET, FINISH) "
             "VALUES (:NO, :D, :T, :S, :F)",
             "INSERT INTO MOVES (MOVENO, GOODSID, QTY) VALUES (:NO, :G, :Q)"},
            {"INSERT INTO MOVEA (MOVENO, MOVEDATE, SOURCE, TARGET, FINISH) "
             "VALUES (:NO, :D, :S, :T, :F)",
             "INSERT INTO MOVES (MOVENO, GOODSID, QTY) VALUES (:NO, :G, :Q)"},
            {"INSERT INTO BORROW (BORROWNO, BORROWDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, QTY, RETURNQTY) "
             "VALUES (:NO, :S, :G, :Q, :Q)"},
            {"INSERT INTO BORROWR (BORROWRNO, BORROWRDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO BORROWRS (BORROWRNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO LEND (LENDNO, LENDDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO LENDS (LENDNO, STOREID, GOODSID, QTY, RETURNQTY) "
             "VALUES (:NO, :S, :G, :Q, :Q)"},
            {"INSERT INTO LENDR (LENDRNO, LENDBDATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO LENDRS (LENDRNO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
            {"INSERT INTO ADJUST (QTYADJNO, ADJDATE, STOREID, SURE) VALUES (:NO, :D, :S, :F)",
             "INSERT INTO ADJUSTS (QTYADJNO, GOODSID, ADJQTY) VALUES (:NO, :G, :Q)"},
            {"INSERT INTO GOODSIO (GOODSIONO, GOODSIODATE, FINISH) VALUES (:NO, :D, :F)",
             "INSERT INTO GOODSIOS (GOODSIONO, STOREID, GOODSID, QTY) VALUES (:NO, :S, :G, :Q)"},
        };
        // kind must be 1 to 19, since the index is kind - 1 and the array is not bounds-checked.
        const Sql& s = sql[kind - 1];
        // F carries done as "Y" or "N", whether the header names it FINISH or SURE.
        const BoundParams p = {{"NO", no},   {"D", date},  {"F", done ? "Y" : "N"},
                               {"S", store}, {"G", goods}, {"Q", qty},
                               {"T", target}};
        // Each statement gets only the parameters its text names. For example, the RETAILS header
        // receives NO, D and S. A name used twice, as :NO in ASSEIN, is still bound once.
        auto used = [&](const char* text) {
            BoundParams only;
            for (const auto& [name, value] : p)
                if (QString::fromLatin1(text).contains(":" + name)) only.push_back({name, value});
            return only;
        };
        // The header is written before its line.
        exec(QString::fromLatin1(s.header), used(s.header));
        // The document is written as these two inserts and nothing else.
        exec(QString::fromLatin1(s.line), used(s.line));
    }

    CoreContext saved_;
    QString savedMoney_, savedQty_;
};
