// Every document kind through the same engine: finishing and restoring are exact inverses, a
// cancel leaves nothing, a failure at any statement of a save leaves the database as it was, and
// a program killed at any moment leaves no half-written document and no partner total out of step
// with its documents. A new kind joins by adding its traits to DocumentKindTypes; the registry test
// at the end fails until every kind of the registry that finishes by postings is here. The stock
// slips are finished and restored by their own button, each time in one write: their traits say so
// (kRestoresAtOnce) and name how a finished slip moves the stock (kMovedSql).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <random>

#include "borrowfixture.h"
#include "core/messageboxprompts.h"
#include "core/stockupdates.h"
#include "documents/documentkinds.h"
#include "documents/stockmovements.h"
#include "killloop.h"
#include "maintenance/expireddeletion.h"
#include "platform/db/engine/handle.h"
#include "platform/ui/messagebox.h"
#include "printing/lists/movementkinds.h"
#include "receivingfixture.h"
#include "returnfixture.h"
#include "salesreturnfixture.h"
#include "salesslipfixture.h"
#include "stock/recalc/recalcrules.h"
#include "stock/slips/adjustrules.h"
#include "stock/slips/goodsiorules.h"
#include "stock/slips/movearules.h"
#include "stockfixture.h"

namespace {

// What a kind's traits give the suite: a typical new document of two lines, the tables that
// hold the document and what its postings move, and the partner total that must follow them.
// Receivings of a purchase order: each copies what is still open and takes part of it, so the
// order's backlog follows every save, restore and delete.
struct ReceivingKind : ReceivingFixture {
    using Rules = TIndataRules;
    static constexpr const char* kHeader = "INDATA";
    static constexpr const char* kLines = "INDATAS";
    static constexpr const char* kNo = "INNO";
    static constexpr const char* kDate = "INDATE";
    static constexpr int kSign = 1;             // a finished line raises the stock
    static constexpr int kDeleteQuestions = 1;  // 確定刪除資料？
    void SeedRows() override {
        ReceivingFixture::SeedRows();
        exec(
            "INSERT INTO BUY (BUYNO, BUYDATE, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, TAX, MONEYA, "
            "DISCOUNT) VALUES ('PO0000001', '114/11/01', 100, 'F001', 'C', 0, 5, 0, 0)");
        exec(
            "INSERT INTO BUYS (BUYNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, PRICE, "
            "DISCOUNT, QTYWAIT, UNITID, QTYU, PRICEU) VALUES ('PO0000001', 1, 11, '0', 'G11', "
            "'螺絲', 100000, 8, 100, 100000, 3, 100000, 8), ('PO0000001', 1, 10, '1', 'G10', "
            "'墊片', 240000, 10, 100, 240000, 3, 240000, 10)");
    }
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.CopyInOrder(QStringLiteral("PO0000001"));
    }
    static void AddLines(Rules& r) {
        r.Table2.First();
        for (const double qty : {10.0, 24.0}) {
            r.Table2.Edit();
            r.Table2.SetFieldValue("QTYU", qty);
            r.Table2.Post();
            r.Table2.Next();
        }
    }
    static void RecalcPartner(const CoreContext& ctx, int id) { RecalcFacAmount(ctx, id); }
};

// A slip of sales order O1, its two lines copied from two of the order's lines: finishing takes
// them off the order's open quantities.
struct SalesSlipKind : SalesSlipFixture {
    using Rules = TOutdataRules;
    static constexpr const char* kHeader = "OUTDATA";
    static constexpr const char* kLines = "OUTDATAS";
    static constexpr const char* kNo = "OUTNO";
    static constexpr const char* kDate = "OUTDATE";
    static constexpr int kSign = -1;
    static constexpr int kDeleteQuestions = 1;
    // Order lines whose open quantity is not the ordered one less the finished slips' lines.
    static constexpr const char* kBacklogsOutOfStep =
        "SELECT COUNT(*) FROM ORDERS O WHERE ABS(O.QTYWAIT - O.QTY + COALESCE((SELECT SUM(L.QTY) "
        "FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE H.FINISH = 'Y' AND "
        "H.SALETYPE = 'O' AND H.ORDERNO = O.ORDERNO AND L.STOREID = O.STOREID AND L.GOODSID = "
        "O.GOODSID AND L.SN1 = O.SUBNO), 0)) > 1e-9";
    void SeedRows() override {
        SalesSlipFixture::SeedRows();
        exec(
            "INSERT INTO ORDERS (ORDERNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT) VALUES "
            "('O1', 2, 10, '2', 48, 48)");
    }
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.Table1.SetFieldValue("CUSFACNO", "C001");
        r.PartnerEntered("C001");
        r.Table1.SetFieldValue("SALETYPE", "O");
        r.Table1.SetFieldValue("ORDERNO", "O1");
    }
    // Half a piece on the first line: finer than the quantity decimals of the settings, so the
    // stock must move by exactly what the lines hold.
    static void AddLines(Rules& r) {
        r.CopyingIn = true;
        for (const auto& [store, goods, qty, price, subNo] :
             {std::tuple{1, 11, 4.5, 10.0, "0"}, std::tuple{2, 10, 24.0, 2.5, "2"}}) {
            r.Table2.Append();
            r.Table2.SetFieldValue("STOREID", store);
            r.Table2.SetFieldValue("UNITID", 3);
            r.Table2.SetFieldValue("SUBNO", subNo);
            r.Table2.SetFieldValue("SN1", subNo);
            r.FillGoodsLine(goods);
            r.Table2.SetFieldValue("QTYU", qty);
            r.Table2.SetFieldValue("PRICEU", price);
            r.Table2.Post();
        }
        r.CopyingIn = false;
    }
    static void RecalcPartner(const CoreContext& ctx, int id) { RecalcCusAmount(ctx, id); }
};

// A receiving of borrow slip B1, copied from what is still out: saving, restoring and deleting it
// keep the borrow lines' outstanding quantities.
struct BorrowReceivingKind : ReceivingKind {
    static constexpr const char* kBacklogsOutOfStep =
        "SELECT COUNT(*) FROM BORROWS B WHERE ABS(B.RETURNQTY - B.QTY + COALESCE((SELECT "
        "SUM(L.QTY) FROM INDATAS L WHERE L.INPUTTYPE = 'L' AND L.INPUTNO = B.BORROWNO AND "
        "L.STOREID = B.STOREID AND L.GOODSID = B.GOODSID AND L.SUBNO = B.SUBNO), 0)) > 1e-9";
    void SeedRows() override {
        ReceivingKind::SeedRows();
        exec(
            "INSERT INTO BORROW (BORROWNO, BORROWDATE, CUSFACID, CUSFACNO, FINISH) VALUES ('B1', "
            "'114/11/01', 100, 'F001', 'Y')");
        exec(
            "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, "
            "RETURNQTY, UNITID, QTYU) VALUES ('B1', 1, 11, '0', 'G11', '螺絲', 100000, 100000, 3, "
            "100000), ('B1', 1, 10, '1', 'G10', '墊片', 240000, 240000, 3, 240000)");
    }
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.CopyInBorrow(QStringLiteral("B1"));
    }
};

// A sales slip of lend slip L3, copied from what is still out: finishing takes it off the lend
// lines, restoring gives it back.
struct LendSalesSlipKind : SalesSlipKind {
    static constexpr const char* kBacklogsOutOfStep =
        "SELECT COUNT(*) FROM LENDS D WHERE ABS(D.RETURNQTY - D.QTY + COALESCE((SELECT SUM(L.QTY) "
        "FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO WHERE H.FINISH = 'Y' AND H.SALETYPE "
        "= 'L' AND H.ORDERNO = D.LENDNO AND L.STOREID = D.STOREID AND L.GOODSID = D.GOODSID AND "
        "L.SN1 = D.SUBNO), 0)) > 1e-9";
    void SeedRows() override {
        SalesSlipKind::SeedRows();
        exec(
            "INSERT INTO LEND (LENDNO, LENDDATE, CUSFACID, CUSFACNO, SALESID, FINISH) VALUES "
            "('L3', '114/11/01', 201, 'C001', 1, 'Y')");
        exec(
            "INSERT INTO LENDS (LENDNO, STOREID, GOODSID, SUBNO, GOODSNO, GOODSNAME, QTY, "
            "RETURNQTY) VALUES ('L3', 1, 11, '0', 'G11', '螺絲', 5, 5), ('L3', 2, 10, '1', 'G10', "
            "'墊片', 30, 30)");
    }
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.CopyLend(QStringLiteral("L3"));
    }
    static void AddLines(Rules& r) {
        r.Table2.Last();
        r.Table2.Edit();
        r.Table2.SetFieldValue("QTYU", 24.0);
        r.Table2.Post();
    }
};

// A return copied from a finished receiving of plenty, of a little of each of its two lines.
struct PurchaseReturnKind : PurchaseReturnFixture {
    using Rules = TIndatabRules;
    static constexpr const char* kHeader = "INDATAB";
    static constexpr const char* kLines = "INDATABS";
    static constexpr const char* kNo = "INBNO";
    static constexpr const char* kDate = "INBDATE";
    static constexpr int kSign = -1;            // a finished line lowers the stock
    static constexpr int kDeleteQuestions = 3;  // the header and each line
    void SeedRows() override {
        PurchaseReturnFixture::SeedRows();
        seedReceiving(QStringLiteral("114110001"), {{11, 100000, 8, 0}, {10, 100000, 2, 0}});
    }
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.CopyIn(QStringLiteral("114110001"));
    }
    static void AddLines(Rules& r) {
        r.Table2.First();
        for (const double qty : {3.0, 2.0}) {
            r.Table2.Edit();
            r.Table2.SetFieldValue("QTYU", qty);
            r.Table2.Post();
            r.Table2.Next();
        }
    }
    static void RecalcPartner(const CoreContext& ctx, int id) { RecalcFacAmount(ctx, id); }
};

// Returns typed without a slip, beside the finished slips of the seed.
struct SalesReturnKind : SalesReturnFixture {
    using Rules = TOutdatbRules;
    static constexpr const char* kHeader = "OUTDATB";
    static constexpr const char* kLines = "OUTDATBS";
    static constexpr const char* kNo = "OUTBNO";
    static constexpr const char* kDate = "OUTBDATE";
    static constexpr int kSign = 1;  // a finished return raises the stock
    static constexpr int kDeleteQuestions = 1;
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.Table1.SetFieldValue("CUSFACNO", "C001");
        r.PartnerEntered("C001");
    }
    static void AddLines(Rules& r) {
        for (const auto& [store, goods, qty, price] :
             {std::tuple{1, 11, 5.0, 10.0}, std::tuple{2, 10, 24.0, 2.5}}) {
            r.Table2.Append();
            r.Table2.SetFieldValue("STOREID", store);
            r.FillGoodsLine(goods);
            r.Table2.SetFieldValue("QTYU", qty);
            r.Table2.SetFieldValue("PRICEU", price);
            r.Table2.Post();
        }
    }
    static void RecalcPartner(const CoreContext& ctx, int id) { RecalcCusAmount(ctx, id); }
};

// The stock slips: typed, then finished by their button (a slip being typed is saved finished in
// one write); restoring is stored at once.
template <class Rules, int FinishAnswer>
struct StockSlipKind : StockFixture<Rules> {
    static constexpr bool kRestoresAtOnce = true;
    static constexpr int kSign = 1;  // kMovedSql carries the sign
    static constexpr int kDeleteQuestions = 1;
    void saveFinished() {
        this->boxes_->Answer(FinishAnswer);
        this->rules_->bbtnFinishClick();
    }
    void restore() { saveFinished(); }
    static void RecalcPartner(const CoreContext&, int) {}
    // One round of the killed program: typed and finished, then kept, restored, or restored and
    // deleted.
    template <class Kind>
    static void Cycle(Rules& r, int i) {
        Kind::NewDocument(r);
        Kind::AddLines(r);
        r.bbtnFinishClick();
        if (i % 3 != 0) r.bbtnFinishClick();
        if (i % 3 == 2) r.DeleteSlip();
    }
};

struct TransferKind : StockSlipKind<TMoveaRules, IDOK> {
    using Rules = TMoveaRules;
    static constexpr const char* kHeader = "MOVEA";
    static constexpr const char* kLines = "MOVES";
    static constexpr const char* kNo = "MOVENO";
    static constexpr const char* kDate = "MOVEDATE";
    static constexpr const char* kFinish = "FINISH";
    static constexpr const char* kMovedSql =
        "SELECT H.SOURCE, L.GOODSID, -SUM(L.QTY) FROM MOVES L JOIN MOVEA H ON H.MOVENO = "
        "L.MOVENO WHERE H.FINISH = 'Y' GROUP BY 1, 2 UNION ALL SELECT H.TARGET, L.GOODSID, "
        "SUM(L.QTY) FROM MOVES L JOIN MOVEA H ON H.MOVENO = L.MOVENO WHERE H.FINISH = 'Y' "
        "GROUP BY 1, 2";
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.Table1.SetFieldValue("TARGET", 2);
    }
    static void AddLines(Rules& r) {
        for (const auto& [goods, qty] : {std::pair{"G11", 5.0}, std::pair{"G10", 2.0}}) {
            r.Table2.Append();
            r.Table2.SetFieldValue("GOODSNO", goods);
            r.Table2.SetFieldValue("QTY", qty);
            r.Table2.Post();
        }
    }
};

struct GoodsInOutKind : StockSlipKind<TGoodsioRules, IDOK> {
    using Rules = TGoodsioRules;
    static constexpr const char* kHeader = "GOODSIO";
    static constexpr const char* kLines = "GOODSIOS";
    static constexpr const char* kNo = "GOODSIONO";
    static constexpr const char* kDate = "GOODSIODATE";
    static constexpr const char* kFinish = "FINISH";
    static constexpr const char* kMovedSql =
        "SELECT L.STOREID, L.GOODSID, SUM(L.QTY) FROM GOODSIOS L JOIN GOODSIO H ON H.GOODSIONO = "
        "L.GOODSIONO WHERE H.FINISH = 'Y' GROUP BY 1, 2";
    static void NewDocument(Rules& r) {
        r.Table1.Append();
        r.Table1.SetFieldValue("REMARK", "盤虧");
    }
    static void AddLines(Rules& r) {
        for (const auto& [store, goods, qty] :
             {std::tuple{1, "G11", -5.0}, std::tuple{2, "G10", 3.0}, std::tuple{2, "G12", 1.0}}) {
            r.Table2.Append();
            r.Table2.SetFieldValue("STOREID", store);
            r.Table2.SetFieldValue("GOODSNO", goods);
            r.Table2.SetFieldValue("QTY", qty);
            r.Table2.Post();
        }
    }
};

struct AdjustmentKind : StockSlipKind<TAdjustRules, IDYES> {
    using Rules = TAdjustRules;
    static constexpr const char* kHeader = "ADJUST";
    static constexpr const char* kLines = "ADJUSTS";
    static constexpr const char* kNo = "QTYADJNO";
    static constexpr const char* kDate = "ADJDATE";
    static constexpr const char* kFinish = "SURE";
    static constexpr const char* kMovedSql =
        "SELECT H.STOREID, L.GOODSID, SUM(L.ADJQTY) FROM ADJUSTS L JOIN ADJUST H ON H.QTYADJNO = "
        "L.QTYADJNO WHERE H.SURE = 'Y' GROUP BY 1, 2";
    static void NewDocument(Rules& r) { r.Table1.Append(); }
    static void AddLines(Rules& r) {
        for (const auto& [goods, qty] : {std::pair{11, 12.0}, std::pair{10, 1.0}}) {
            r.Table2.Append();
            r.TakeGoods(goods);
            r.Table2.SetFieldValue("NEWQTY", qty);
            r.Table2.Post();
        }
    }
};

// A return-in slip copied from lend slip L1, one line changed: every save takes its lines off
// what is still out on the lend, an edit or delete gives back what the stored slip took.
struct ReturnInKind : BorrowFixture<TLendrRules> {
    using Rules = TLendrRules;
    static constexpr const char* kHeader = "LENDR";
    static constexpr const char* kLines = "LENDRS";
    static constexpr const char* kNo = "LENDRNO";
    static constexpr const char* kDate = "LENDBDATE";
    static constexpr int kSign = 0;  // it moves no stock
    static constexpr int kDeleteQuestions = 1;
    static constexpr const char* kBacklogsOutOfStep =
        "SELECT COUNT(*) FROM LENDS D WHERE ABS(D.RETURNQTY - D.QTY + COALESCE((SELECT SUM(L.QTY) "
        "FROM LENDR H JOIN LENDRS L ON L.LENDRNO = H.LENDRNO WHERE H.FINISH = 'Y' AND H.LENDNO = "
        "D.LENDNO AND L.STOREID = D.STOREID AND L.GOODSID = D.GOODSID AND L.SN1 = D.SUBNO), 0)) "
        "> 1e-9";
    void SeedRows() override {
        BorrowFixture<TLendrRules>::SeedRows();
        storedSlip("LEND", "L1", {{11, 5, 5}, {10, 3, 3}});
    }
    static void NewDocument(Rules& r) { r.CopyInLend(QStringLiteral("L1")); }
    static void AddLines(Rules& r) {
        r.Table2.First();
        r.Table2.Edit();
        r.Table2.SetFieldValue("QTYU", 2.0);
        r.Table2.Post();
    }
    // Every save finishes it ("確定完成？" answered OK); an edit unfinishes it until saved.
    void saveFinished() {
        boxes_->Answer(IDOK);
        header().Post();
    }
    void restore() { header().Edit(); }
    static void RecalcPartner(const CoreContext&, int) {}
};

template <class Kind>
constexpr bool RestoresAtOnce() {
    if constexpr (requires { Kind::kRestoresAtOnce; })
        return Kind::kRestoresAtOnce;
    else
        return false;
}
template <class Kind>
QString FinishField() {
    if constexpr (requires { Kind::kFinish; })
        return QString::fromUtf8(Kind::kFinish);
    else
        return QStringLiteral("FINISH");
}

template <class Kind>
class DocumentKinds : public Kind {
  protected:
    using Rules = typename Kind::Rules;

    void newTypical() {
        Kind::NewDocument(*this->rules_);
        Kind::AddLines(*this->rules_);
    }

    // What finishing moves and the document tables; the price memory and the dates of the latest
    // movement are left out (finishing sets them, restoring leaves them), and so are a stock row
    // a receipt made and its restore emptied, and the average cost of goods none of which is
    // left (there is nothing to weigh it back against).
    QString postings() {
        QString all;
        for (const QString& sql :
             {QStringLiteral("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK WHERE STOCKQTY <> 0 "
                             "ORDER BY 1, 2"),
              QStringLiteral("SELECT GOODSID, GOODSCOST FROM GOODS WHERE GOODSID IN (SELECT "
                             "GOODSID FROM STOCK GROUP BY GOODSID HAVING SUM(STOCKQTY) <> 0) "
                             "ORDER BY 1"),
              QStringLiteral("SELECT CUSFACID, AMOUNT, NOWMONEY FROM CUSFAC ORDER BY 1"),
              QStringLiteral("SELECT * FROM ORDERS ORDER BY SQNO"),
              QStringLiteral("SELECT * FROM LENDS ORDER BY SQNO"),
              QStringLiteral("SELECT * FROM BUYS ORDER BY SQNO"),
              QStringLiteral("SELECT * FROM %1 ORDER BY SQNO").arg(Kind::kHeader),
              QStringLiteral("SELECT * FROM %1 ORDER BY SQNO").arg(Kind::kLines)})
            all += sql + QLatin1Char('\n') + this->rows(sql);
        return all;
    }
    // Everything, the price memory included.
    QString everything() {
        return postings() + this->rows(QStringLiteral("SELECT * FROM HISTORY ORDER BY SQNO")) +
               this->rows(QStringLiteral("SELECT * FROM STOCK ORDER BY SQNO"));
    }

    // A kind whose documents draw on source documents: every source line's open quantity is
    // what was ordered less the finished documents' lines.
    void expectBacklogsInStep() {
        if constexpr (requires { Kind::kBacklogsOutOfStep; }) {
            EXPECT_EQ(this->scalar(QString::fromUtf8(Kind::kBacklogsOutOfStep)).toInt(), 0);
        }
    }

    // The save with a write failing at statement `at` (1 = the first write of the save); false
    // when the save wrote fewer statements and so succeeded.
    bool saveFailingAt(int at) {
        int seen = 0;
        zelvar::db::SetWriteFaultForTesting([&](const QString&) { return ++seen == at; });
        bool failed = false;
        try {
            this->saveFinished();
        } catch (const EDatabaseError&) {
            failed = true;
        }
        zelvar::db::SetWriteFaultForTesting({});
        return failed;
    }
};

using DocumentKindTypes =
    ::testing::Types<ReceivingKind, SalesSlipKind, PurchaseReturnKind, SalesReturnKind,
                     TransferKind, GoodsInOutKind, AdjustmentKind, BorrowReceivingKind,
                     LendSalesSlipKind, ReturnInKind>;
TYPED_TEST_SUITE(DocumentKinds, DocumentKindTypes);

TYPED_TEST(DocumentKinds, FinishThenRestoreAreExactInverses) {
    const QString before = this->postings();
    this->newTypical();
    this->saveFinished();
    const QString finished = this->postings();
    EXPECT_NE(finished, before);
    this->expectBacklogsInStep();

    if constexpr (RestoresAtOnce<TypeParam>()) {
        // Restored at once: the stock is as before, the slip stays, open.
        const QString stock = before.section(QStringLiteral("\nSELECT GOODSID"), 0, 0);
        this->restore();
        EXPECT_EQ(this->postings().section(QStringLiteral("\nSELECT GOODSID"), 0, 0), stock);
        EXPECT_NE(this->header().FieldValue(FinishField<TypeParam>()).toString(), "Y");
        this->saveFinished();
        EXPECT_EQ(this->postings(), finished);  // applied again: once, not twice
        this->restore();
        for (int i = 0; i < TypeParam::kDeleteQuestions; ++i) this->boxes_->Answer(IDYES);
        this->rules_->DeleteSlip();
        EXPECT_EQ(this->postings(), before);
        EXPECT_FALSE(this->db_->InTransaction());
        return;
    } else {
        // Restored, the document is stored as finished until it is saved again or deleted.
        this->restore();
        EXPECT_EQ(this->postings(), finished);
        this->header().Cancel();
        EXPECT_EQ(this->postings(), finished);
        this->restore();
        this->saveFinished();
        EXPECT_EQ(this->postings(), finished);  // reverted and applied again: once, not twice

        this->expectBacklogsInStep();

        this->restore();
        for (int i = 0; i < TypeParam::kDeleteQuestions; ++i) this->boxes_->Answer(IDYES);
        this->header().Delete();
        EXPECT_EQ(this->postings(), before);
        EXPECT_FALSE(this->db_->InTransaction());
    }
}

// The same documents end the same on both engines: a run of them (two finished, one restored
// and finished again) entered through the rules on the embedded database and then on a server
// database leaves equal stock, partner totals, backlogs, documents and price history, compared
// table by table. Runs in the embedded registration, when a test server is given.
TYPED_TEST(DocumentKinds, ARunOfDocumentsEndsTheSameOnTheServer) {
    if (StartFixture::onServer() || !ServerTestDatabase::Available())
        GTEST_SKIP() << "compares the embedded engine with a test server (ZELVAR_TEST_PG)";
    auto run = [this] {
        for (int i = 0; i < 2; ++i) {
            this->newTypical();
            this->saveFinished();
        }
        this->restore();
        this->saveFinished();
        this->expectBacklogsInStep();
        // The clock's time of each save (price history) is the one thing that may differ.
        static const QRegularExpression stamp(
            QStringLiteral("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"));
        return this->everything().replace(stamp, QStringLiteral("(time)"));
    };
    const QString embedded = run();
    const QString home = this->previousDir_;
    this->TearDown();
    qputenv("ZELVAR_TEST_ENGINE", "server");
    this->SetUp();
    qunsetenv("ZELVAR_TEST_ENGINE");
    this->previousDir_ = home;
    ASSERT_TRUE(this->server_);
    const QString server = run();
    const QStringList a = embedded.split('\n'), b = server.split('\n');
    ASSERT_EQ(b.size(), a.size()) << server.toStdString();
    for (int i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i]) << "line " << i;
}

// A document being typed holds no lock: another workstation writes and commits at once, and the
// document is saved after it with both writes kept.
TYPED_TEST(DocumentKinds, AnotherWorkstationWritesWhileADocumentIsTyped) {
    this->newTypical();
    ASSERT_TRUE(this->rules_->HeaderEditing());
    EXPECT_EQ(
        this->writeAsAnotherWorkstation("BEGIN IMMEDIATE; UPDATE STOCK SET STOCKSAFE = 7; COMMIT"),
        SQLITE_OK);
    this->saveFinished();
    EXPECT_FALSE(this->rules_->HeaderEditing());
    EXPECT_EQ(this->header().FieldValue(FinishField<TypeParam>()).toString(), "Y");
    EXPECT_EQ(this->scalar("SELECT COUNT(*) FROM STOCK WHERE STOCKSAFE <> 7").toInt(), 0);
}

TYPED_TEST(DocumentKinds, CancelOfANewDocumentLeavesNothing) {
    const QString before = this->everything();
    this->newTypical();
    EXPECT_FALSE(this->db_->InTransaction());
    EXPECT_EQ(this->everything(), before);  // typing writes nothing
    this->header().Cancel();
    EXPECT_EQ(this->everything(), before);
}

// A line keeps the goods its number names, whatever id the grid left on it: a number typed and
// the picker left with Escape carries no goods id (the line then moved no stock), and a number
// naming no goods is refused with the kind's own text, the line as it was.
TYPED_TEST(DocumentKinds, ALineSavesOnlyTheGoodsItsNumberNames) {
    this->newTypical();
    TTable& lines = this->rules_->Table2;
    lines.First();
    const qint64 goods = lines.FieldValue("GOODSID").toLongLong();
    const QString number = lines.FieldValue("GOODSNO").toString();
    struct Case {
        const char* name;
        QString number;
        QVariant id;
        bool saved;
    };
    const Case cases[] = {
        {"its number, no id", number, QVariant(), true},
        {"its number, another goods' id", number, goods + 1000, true},
        {"a number naming no goods", QStringLiteral("ZZ9"), QVariant(), false},
        {"a number naming no goods, its id", QStringLiteral("ZZ9"), goods, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.Edit();
        lines.SetFieldValue("GOODSNO", c.number);
        lines.SetFieldValue("GOODSID", c.id);
        this->boxes_->Clear();
        if (c.saved) {
            lines.Post();
        } else {
            EXPECT_THROW(lines.Post(), EAbort);
            EXPECT_EQ(this->boxes_->Texts().size(), 1);
            lines.Cancel();
        }
        EXPECT_EQ(lines.FieldValue("GOODSID").toLongLong(), goods);
        EXPECT_EQ(lines.FieldValue("GOODSNO").toString(), number);
    }
    this->header().Cancel();
}

// 114/02/30 is no date: typed, the field refuses it and keeps its value; set otherwise, the save
// refuses it and stores nothing.
TYPED_TEST(DocumentKinds, AnImpossibleDateIsRefused) {
    const QString before = this->everything();
    this->newTypical();
    TField* date = this->header().FieldByName(TypeParam::kDate);
    const QString drawn = date->AsString();
    EXPECT_THROW(date->SetText("114/02/30"), EFieldValueError);
    EXPECT_EQ(date->AsString(), drawn);
    date->SetText("114/02/28");
    EXPECT_EQ(date->AsString(), "114/02/28");
    this->header().SetFieldValue(TypeParam::kDate, "114/02/30");
    this->boxes_->Clear();
    EXPECT_THROW(this->header().Post(), EAbort);
    EXPECT_EQ(this->boxes_->Texts(), QStringList{"114/02/30是無效的民國日期"});
    EXPECT_TRUE(this->rules_->HeaderEditing());
    // Year 000 and a blank date are no document dates either.
    EXPECT_THROW(date->SetText("000/01/05"), EFieldValueError);
    struct Case {
        const char* stored;
        const char* message;
    };
    for (const Case c : {Case{"000/01/05", "000/01/05是無效的民國日期"},
                         Case{"", "日期碼數不夠 ,請檢查輸入資料!"}}) {
        SCOPED_TRACE(c.stored);
        this->header().SetFieldValue(TypeParam::kDate, QString::fromUtf8(c.stored));
        this->boxes_->Clear();
        EXPECT_THROW(this->header().Post(), EAbort);
        EXPECT_EQ(this->boxes_->Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(this->rules_->HeaderEditing());
    }
    this->header().Cancel();
    EXPECT_EQ(this->everything(), before);
}

// A write failing at each statement of a save in turn (a full disk, a refused row, the commit
// itself): nothing of it stays, the document stays as typed and a later save succeeds.
TYPED_TEST(DocumentKinds, AFailureAtAnyStatementOfASaveLeavesTheDatabaseAsBefore) {
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "a restored document saved again" : "a new document finished");
        if (restoring) {
            this->newTypical();
            this->saveFinished();
        }
        QString before = this->everything();
        if (restoring)
            this->restore();
        else
            this->newTypical();
        // A stock slip's restore is a write of its own, before the finish that fails here.
        if (RestoresAtOnce<TypeParam>()) before = this->everything();
        const bool typing = this->rules_->HeaderEditing();
        int at = 1;
        for (; this->saveFailingAt(at); ++at) {
            SCOPED_TRACE(at);
            EXPECT_FALSE(this->db_->InTransaction());
            EXPECT_EQ(this->rules_->HeaderEditing(), typing);
            ASSERT_EQ(this->everything(), before);
        }
        // The save has that many writes at least, the commit among them (a restored stock slip
        // saved again: its header, the grouped stock move and append, the commit).
        EXPECT_GT(at, 4);
        EXPECT_FALSE(this->rules_->HeaderEditing());
        EXPECT_EQ(this->header().FieldValue(FinishField<TypeParam>()).toString(), "Y");
    }
}

// The program is killed at random moments while it types, finishes, restores and deletes
// documents: afterwards no document is half written, the stock holds every finished movement
// and each partner's totals are those of its documents.
TYPED_TEST(DocumentKinds, AKilledProgramLeavesNoHalfWrittenDocument) {
    // No stock or credit question stops the typing.
    this->exec("UPDATE STOCK SET STOCKQTY = 1000000");
    this->exec("UPDATE CUSFAC SET MAXMONEY = 1000000000");
    std::map<std::pair<int, int>, double> opening;
    {
        auto q = OpenBound(*this->db_, "SELECT STOREID, GOODSID, STOCKQTY FROM STOCK");
        for (q->First(); !q->Eof(); q->Next())
            opening[{q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger()}] =
                q->Fields()[2]->AsFloat();
    }
    CoreContext ctx = this->ctx_;
    this->rules_.reset();
    this->db_.reset();
    KillWhileWorkingOnTestDatabase(6, 20261212, 30, 400, 1, ctx, [&](KillClock& clock) {
        typename TestFixture::Rules rules(ctx);
        rules.Open(LoginUserID, LoginCompID);
        clock.Started();
        for (int i = 0;; ++i) {
            try {
                if constexpr (RestoresAtOnce<TypeParam>()) {
                    TypeParam::template Cycle<TypeParam>(rules, i);
                    clock.Saved();
                    continue;
                }
                TypeParam::NewDocument(rules);
                TypeParam::AddLines(rules);
                rules.Table1.Post();
                if (i % 3 == 1) {
                    rules.bbtnFinishClick();  // restore
                    rules.Table1.Post();
                }
                if (i % 3 == 2) {
                    rules.bbtnFinishClick();
                    rules.Table1.Delete();
                }
                clock.Saved();
            } catch (...) {
                if (rules.HeaderEditing()) rules.Table1.Cancel();
            }
        }
    });
    this->db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    this->db_->Open();
    this->ctx_.database = this->db_.get();
    const QString header = QString::fromUtf8(TypeParam::kHeader);
    const QString lines = QString::fromUtf8(TypeParam::kLines);
    const QString no = QString::fromUtf8(TypeParam::kNo);
    EXPECT_GT(this->count(header), 0);
    EXPECT_EQ(this->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %3 NOT IN (SELECT %3 "
                                          "FROM %2)")
                               .arg(lines, header, no))
                  .toInt(),
              0);
    EXPECT_EQ(this->scalar(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %3 NOT IN (SELECT %3 "
                                          "FROM %1)")
                               .arg(lines, header, no))
                  .toInt(),
              0);
    // Stock: the opening quantity plus every finished line.
    QString movedSql = QStringLiteral(
                           "SELECT L.STOREID, L.GOODSID, SUM(L.QTY) FROM %1 L JOIN %2 "
                           "H ON H.%3 = L.%3 WHERE H.FINISH = 'Y' GROUP BY 1, 2")
                           .arg(lines, header, no);
    if constexpr (requires { TypeParam::kMovedSql; })
        movedSql = QString::fromUtf8(TypeParam::kMovedSql);
    auto moved = OpenBound(*this->db_, movedSql);
    std::map<std::pair<int, int>, double> expected = opening;
    for (moved->First(); !moved->Eof(); moved->Next())
        expected[{moved->Fields()[0]->AsInteger(), moved->Fields()[1]->AsInteger()}] +=
            TypeParam::kSign * moved->Fields()[2]->AsFloat();
    for (const auto& [key, qty] : expected)
        EXPECT_DOUBLE_EQ(this->scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = :S AND "
                                      "GOODSID = :G",
                                      {{"S", key.first}, {"G", key.second}})
                             .toDouble(),
                         qty)
            << key.first << "/" << key.second;
    // Order backlogs: ordered less every dated receiving of the order's line.
    EXPECT_EQ(this->scalar("SELECT COUNT(*) FROM BUYS B WHERE ABS(B.QTYWAIT - (B.QTY - "
                           "COALESCE((SELECT SUM(L.QTY) FROM INDATA H, INDATAS L WHERE H.INNO = "
                           "L.INNO AND H.SALETYPE = 'O' AND H.INDATE IS NOT NULL AND H.BUYNO = "
                           "B.BUYNO AND L.STOREID = B.STOREID AND L.GOODSID = B.GOODSID AND "
                           "L.SUBNO = B.SUBNO), 0))) > 0.000001")
                  .toInt(),
              0);
    // Partner totals: what they hold is what rebuilding them from the documents gives.
    auto partners = OpenBound(*this->db_, "SELECT CUSFACID, AMOUNT, NOWMONEY FROM CUSFAC");
    std::vector<std::tuple<int, double, double>> stored;
    for (partners->First(); !partners->Eof(); partners->Next())
        stored.emplace_back(partners->Fields()[0]->AsInteger(), partners->Fields()[1]->AsFloat(),
                            partners->Fields()[2]->AsFloat());
    for (const auto& [id, amount, now] : stored) {
        TypeParam::RecalcPartner(this->ctx_, id);
        EXPECT_DOUBLE_EQ(
            this->scalar("SELECT AMOUNT FROM CUSFAC WHERE CUSFACID = :I", {{"I", id}}).toDouble(),
            amount)
            << id;
        EXPECT_DOUBLE_EQ(
            this->scalar("SELECT NOWMONEY FROM CUSFAC WHERE CUSFACID = :I", {{"I", id}}).toDouble(),
            now)
            << id;
    }
    this->expectBacklogsInStep();
}

// A random mix of documents finished, restored and finished again, restored and deleted, or left
// restored: recalculating every stock row from its opening quantity and the documents then
// finds each quantity where the documents left it.
TYPED_TEST(DocumentKinds, RecalculatingTheStockChangesNoQuantity) {
    this->exec("UPDATE STOCK SET STOCKQTY = 1000000");
    this->exec("UPDATE CUSFAC SET MAXMONEY = 1000000000");
    auto stockRows = [this] {
        std::vector<TStockRow> rows;
        auto q = OpenBound(*this->db_, "SELECT STOREID, GOODSID, STARTQTY FROM STOCK");
        for (q->First(); !q->Eof(); q->Next())
            rows.push_back({q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger(),
                            q->Fields()[2]->AsFloat()});
        return rows;
    };
    // The opening quantities that agree with the seed's own documents.
    for (const TStockRow& r : stockRows())
        this->exec("UPDATE STOCK SET STARTQTY = STOCKQTY - :M WHERE STOREID = :S AND GOODSID = :G",
                   {{"M", RecalculatedQty(*this->db_, r.storeId, r.goodsId, 0)},
                    {"S", r.storeId},
                    {"G", r.goodsId}});
    SetMessageBoxHook(
        [](const MessageBoxRequest& r) { return r.buttons.contains(IDYES) ? IDYES : IDOK; });
    std::mt19937 random(20261213);
    for (int i = 0; i < 40; ++i) {
        try {
            this->newTypical();
            this->saveFinished();
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 1:
                    this->restore();
                    this->saveFinished();
                    break;
                case 2:
                    this->restore();
                    if constexpr (RestoresAtOnce<TypeParam>())
                        this->rules_->DeleteSlip();
                    else
                        this->header().Delete();
                    break;
                case 3:
                    this->restore();
                    if (this->rules_->HeaderEditing()) this->header().Cancel();
                    break;
                default:
                    break;
            }
        } catch (...) {
            if (this->rules_->HeaderEditing()) this->header().Cancel();
        }
    }
    if (TypeParam::kSign != 0) {
        EXPECT_GT(this->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Y'")
                                   .arg(TypeParam::kHeader, FinishField<TypeParam>()))
                      .toInt(),
                  0);
    }
    const QString sql =
        QStringLiteral("SELECT STOREID, GOODSID, STOCKQTY FROM STOCK ORDER BY 1, 2");
    const QString before = this->rows(sql);
    EXPECT_EQ(RecalcStockQty(*this->db_, stockRows()), static_cast<int>(stockRows().size()));
    EXPECT_EQ(this->rows(sql), before);
}

// The typed suite's kinds by their header tables.
template <class... Kinds>
QStringList HeadersOf(::testing::Types<Kinds...>*) {
    return {QString::fromUtf8(Kinds::kHeader)...};
}

// Every kind of the registry reaches each place that walks the kinds: the expired-document
// deletion lists it once, a kind whose finishing posts is proven by the typed suite, and every
// stock fold the recalculation counts is a ledger movement of the same sign over the same
// warehouse, so that the ledger's closing quantity is the recalculated stock.
TEST(DocumentKindRegistry, EveryKindReachesEveryReader) {
    const QStringList typed = HeadersOf(static_cast<DocumentKindTypes*>(nullptr));
    // Held in memory while typed rather than in a header/lines session: the till's own suite
    // (SaleRules in tests/retail) proves finish and delete, failures at any write and the
    // recalculation.
    const QStringList provenElsewhere = {QStringLiteral("RETAILS")};
    QStringList deleted;
    for (const DocumentKind& k : ExpiredKinds()) deleted << k.header;
    EXPECT_EQ(deleted.size(), static_cast<int>(::DocumentKinds().size()));
    for (const DocumentKind& k : ::DocumentKinds()) {
        SCOPED_TRACE(k.header.toStdString());
        EXPECT_EQ(deleted.count(k.header), 1) << "not once in the expired-document deletion";
        EXPECT_EQ(k.postings, typed.contains(k.header) || provenElsewhere.contains(k.header))
            << "finishing by postings and the typed suite disagree";
        for (const TQtySource& s : k.stock) {
            SCOPED_TRACE(s.title.toStdString());
            EXPECT_EQ(s.docTable, k.header);
            EXPECT_EQ(std::count_if(QtySources().begin(), QtySources().end(),
                                    [&](const TQtySource& q) {
                                        return q.title == s.title && q.from == s.from;
                                    }),
                      1)
                << "not counted by the stock recalculation";
            EXPECT_EQ(std::count_if(LedgerKinds().begin(), LedgerKinds().end(),
                                    [&](const MovementKind& m) {
                                        return m.tables == s.tables && m.store == s.storeCol &&
                                               m.qty == s.qtyCol && m.sign == s.sign;
                                    }),
                      1)
                << "not in the stock ledger with its sign";
        }
    }
    for (const QString& header : typed) {
        const DocumentKind* k = FindDocumentKind(header);
        ASSERT_NE(k, nullptr) << header.toStdString() << " is not registered";
        EXPECT_TRUE(k->postings) << header.toStdString();
    }
    // The ledger lists only registered movements, each borrowing and lending among them.
    size_t ledgerMoves = 0;
    for (const DocumentKind& k : ::DocumentKinds()) ledgerMoves += k.ledger.size();
    EXPECT_EQ(LedgerKinds().size(), ledgerMoves);
}

}  // namespace
