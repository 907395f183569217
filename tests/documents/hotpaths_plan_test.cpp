// Every statement a receiving and a sales slip run on the way a user waits for (opening the rules,
// a new document, its lines, saving finished, restoring, saving again, cancelling, deleting) has a
// plan that reads no more rows than its document's own: no full scan of a stored table. Only the
// document's work copy and the one-row settings tables may be scanned whole.
#include <sqlite3.h>

#include <QComboBox>
#include <QRegularExpression>
#include <functional>
#include <map>

#include "core/mainglobals.h"
#include "core/maskeditw.h"
#include "documents/docprint.h"
#include "documents/docquery.h"
#include "orderfixture.h"
#include "planrecorder.h"
#include "platform/db/database.h"
#include "platform/db/engine/handle.h"
#include "platform/db/sqlite/sqliteconnection.h"
#include "platform/db/store.h"
#include "platform/ui/messagebox.h"
#include "receivingfixture.h"
#include "returnfixture.h"
#include "sales/salesprints.h"
#include "salesreturnfixture.h"
#include "salesslipfixture.h"
#include "stock/count/recountrules.h"
#include "stock/lists/queryqtyrules.h"
#include "stock/slips/adjustrules.h"
#include "stock/slips/goodsiorules.h"
#include "stock/slips/movearules.h"
#include "stockfixture.h"

namespace {

TEST(HotPathPlans, ScanOfAGrownTableIsNamedAndAnIndexedReadIsNot) {
    struct Case {
        const char* line;
        const char* sql;
        const char* scanned;
    } cases[] = {
        {"SCAN HISTORY", "SELECT 1", "HISTORY"},
        {"SCAN G", "SELECT 1", "G"},
        {"SCAN main.HISTORY", "SELECT 1", "HISTORY"},
        {"SCAN L", "SELECT L.QTY FROM RETAILS H JOIN RETAILSS L ON H.SALENO = L.SALENO",
         "RETAILSS"},
        {"SCAN OUTDATA USING INDEX PX_OUTDATE", "SELECT rowid, OUTNO FROM OUTDATA ORDER BY OUTDATE",
         ""},
        {"SCAN SALES USING COVERING INDEX S", "SELECT SALESID FROM SALES LIMIT 2", ""},
        // Every number of the key walked through: the index is read whole.
        {"SCAN OUTDATA USING COVERING INDEX PK_OUTDATA",
         "SELECT OUTNO FROM OUTDATA WHERE OUTNO LIKE :P ORDER BY OUTNO DESC", "OUTDATA"},
        {"SEARCH HISTORY USING INDEX HISTORY_CUSGOODS (CUSFACID=? AND GOODSID=?)", "SELECT 1", ""},
        // "x IS NOT NULL" alone searched in an index: every number of the key walked through.
        {"SEARCH H USING INDEX PK_OUTDATA (OUTNO>?)",
         "SELECT H.OUTNO FROM OUTDATA H WHERE H.OUTNO IS NOT NULL AND H.CUSFACNO LIKE :V",
         "OUTDATA"},
        {"SEARCH OUTDATA USING COVERING INDEX PK_OUTDATA (OUTNO>?)",
         "SELECT rowid, OUTNO FROM OUTDATA WHERE OUTNO IS NOT NULL ORDER BY OUTNO LIMIT 20", ""},
        {"SEARCH OUTDATA USING INDEX PX_OUTDATE (OUTDATE>?)",
         "SELECT OUTNO FROM OUTDATA WHERE OUTDATE > :D", ""},
        // A subquery kept whole by "LIMIT -1" is no limit: its walk reads every number.
        {"SEARCH OUT USING INDEX OUTDATA$PK_OUTDATA (OUTNO>?)",
         "SELECT * FROM (SELECT DISTINCT OUT.OUTNO OUTNO FROM OUTDATA OUT WHERE OUT.OUTNO IS NOT "
         "NULL AND OUT.CUSFACNO LIKE :V ESCAPE '\\' LIMIT -1 OFFSET 0) ORDER BY OUTNO",
         "OUTDATA"},
        {"SCAN OUT USING INDEX OUTDATA$PK_OUTDATA",
         "SELECT * FROM (SELECT DISTINCT OUT.OUTNO OUTNO FROM OUTDATA OUT WHERE OUT.CUSFACNO LIKE "
         ":V LIMIT -1) ORDER BY OUTNO",
         "OUTDATA"},
        {"SCAN OUTDATA USING INDEX PX_OUTDATE",
         "SELECT OUTNO FROM OUTDATA ORDER BY OUTDATE LIMIT 5", ""},
        {"SCAN temp.WORK_OUTDATAS", "SELECT 1", ""},
        {"SCAN SYSTEMS", "SELECT 1", ""},
        {"SCAN CONSTANT ROW", "SELECT 1", ""},
        // The rows a grouped write binds (a VALUES list).
        {"SCAN 20 CONSTANT ROWS", "SELECT v.column1 FROM (VALUES (?), (?)) AS v", ""},
        {"USE TEMP B-TREE FOR ORDER BY", "SELECT 1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grownTableScanned(QString::fromUtf8(c.line), QString::fromUtf8(c.sql)),
                  QString::fromUtf8(c.scanned))
            << c.line;
}

class ReceivingPlans : public ReceivingFixture {
  protected:
    void SeedRows() override {
        ReceivingFixture::SeedRows();
        exec(
            "INSERT INTO BUYS (BUYNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT) VALUES "
            "('B1', 1, 11, '0', 10, 10)");
        exec(
            "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, SUBNO, QTY, RETURNQTY) VALUES "
            "('R1', 1, 11, '0', 10, 10)");
    }
    void copiedLine(int goodsId, double qty, const QString& subNo) {
        rules_->CopyingIn = true;
        lines().Append();
        lines().SetFieldValue("UNITID", 3);
        lines().SetFieldValue("SUBNO", subNo);
        rules_->FillGoodsLine(goodsId);
        lines().SetFieldValue("QTYU", qty);
        lines().Post();
        rules_->CopyingIn = false;
    }
};

// A receiving of each kind (typed lines, a purchase order's, a borrow note's) through its life.
TEST_F(ReceivingPlans, NoStatementScansAStoredTable) {
    PlanRecorder recorder;
    rules_ = std::make_unique<TIndataRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    struct Kind {
        const char* saleType;
        const char* source;
    } kinds[] = {{"N", ""}, {"O", "B1"}, {"L", "R1"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.saleType);
        newReceiving();
        header().SetFieldValue("SALETYPE", k.saleType);
        header().SetFieldValue("BUYNO", k.source);
        if (*k.source) {
            copiedLine(11, 4, "0");
        } else {
            // The goods typed by number and by the vendor's own code.
            EXPECT_EQ(rules_->FindGoodsNo("G11"), 11);
            EXPECT_EQ(rules_->FindGoodsByVendorCode("V11"), -1);
            addLine(11, 4, 8);
            addLine(10, 1, 240, 1);
        }
        saveFinished();
        restoreEditCancelAndDelete(3);
    }
    newReceiving();
    addLine(11, 1, 8);
    header().Cancel();
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// A sales slip of each kind (typed lines with a gift package, a sales order's, a lend note's).
using SalesSlipPlans = SalesSlipFixture;

TEST_F(SalesSlipPlans, NoStatementScansAStoredTable) {
    PlanRecorder recorder;
    rules_ = std::make_unique<TOutdataRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    struct Kind {
        const char* saleType;
        const char* source;
    } kinds[] = {{"N", ""}, {"O", "O1"}, {"L", "L1"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.saleType);
        newSlip();
        header().SetFieldValue("SALETYPE", k.saleType);
        header().SetFieldValue("ORDERNO", k.source);
        if (*k.source) {
            addCopiedLine(11, 2, 10, "0");
        } else {
            EXPECT_EQ(rules_->FindGoodsNo("G11", 1), 11);
            EXPECT_EQ(rules_->FindGoodsNo("P30", 1), 30);  // a package valid today
            EXPECT_EQ(rules_->FindGoodsByCfNo("C11", 1), -1);
            addLine(11, 2, 10);
            addLine(30, 1, 0);
            addLine(10, 1, 30, 2, 2);
        }
        saveFinished();
        restoreEditCancelAndDelete(1);
    }
    newSlip();
    addLine(11, 1, 10);
    header().Cancel();
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// On the file, each run of a statement while it lives: its text as prepared, the prepared
// statement itself (the layer's cache hands the same one back for the same text) and the steps of
// its program, the engine's own count of the work of that run. Nothing on a server.
class FileStatementRuns {
  public:
    struct Run {
        QString sql;
        const void* statement;
        int steps;
    };
    explicit FileStatementRuns(TDatabase& db) {
        auto* file =
            dynamic_cast<zelvar::db::SqliteConnection*>(&db.ensureStore()->main().connection());
        if (!file) return;
        db_ = file->db();
        sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &FileStatementRuns::ended, this);
    }
    ~FileStatementRuns() {
        if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    }
    FileStatementRuns(const FileStatementRuns&) = delete;
    FileStatementRuns& operator=(const FileStatementRuns&) = delete;

    bool onFile() const { return db_ != nullptr; }
    // The runs ended since the last call whose text has part, in the order they ended.
    std::vector<Run> take(const QString& part) {
        std::vector<Run> out;
        for (Run& r : runs_)
            if (r.sql.contains(part)) out.push_back(std::move(r));
        runs_.clear();
        return out;
    }

  private:
    static int ended(unsigned, void* self, void* p, void*) {
        auto* s = static_cast<sqlite3_stmt*>(p);
        const QString sql = QString::fromUtf8(sqlite3_sql(s));
        // A plan asked for (the plan recorder's) is no run of the statement.
        if (!sql.startsWith(QStringLiteral("EXPLAIN")))
            static_cast<FileStatementRuns*>(self)->runs_.push_back(
                {sql, s, sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1)});
        return 0;
    }
    sqlite3* db_ = nullptr;
    std::vector<Run> runs_;
};

// The query and print screens' search by the start of a number (the document's, the customer's,
// the invoice's, the slip a return is of) over a shop grown past a few documents, each run as the
// screen runs it: typed empty first (every document, after its question), so that the statement is
// prepared for that, then the start "c", the same statement handed back by the layer's cache with
// the new value bound. The documents found are the same; the number's own search index finds them
// on either engine, not a walk of every document's number (the screens' "IS NOT NULL", or the
// unique number's order that the file's planner chose for a DISTINCT), which a subquery's "LIMIT
// -1" had hidden from the plan check. On the file the engine's own count of the run's steps says
// no more than a few documents were read.
TEST_F(SalesSlipPlans, APrefixSearchOfTheDocumentScreensReadsTheSearchIndex) {
    constexpr int kGrown = 2000;
    QStringList typedC;
    WithTransaction(*db_, [&] {
        for (int i = 1; i <= kGrown + 3; ++i) {
            const QString no = QString(QLatin1Char(i <= 3 ? 'C' : 'X')) +
                               QString::number(i).rightJustified(5, QLatin1Char('0'));
            if (i <= 3) typedC << no;
            const BoundParams n = {{"N", no}};
            exec(
                "INSERT INTO OUTDATA (OUTNO, SALETYPE, OUTDATE, CUSFACID, CUSFACNO, BILLNO, "
                "SALESID, GETWAY) VALUES (:N, 'N', '114/11/01', 201, :N, :N, 1, 'C')",
                n);
            exec(
                "INSERT INTO OUTDATB (OUTBNO, OUTNO, OUTBDATE, CUSFACID, CUSFACNO, BILLNO, "
                "SALESID, PAYWAY) VALUES (:N, :N, '114/11/01', 201, :N, :N, 1, 'C')",
                n);
        }
    });
    const CoreContext saved = ProgramContext();
    ProgramContext() = ctx_;
    PlanRecorder recorder(PlanRecorder::Values::Bound);
    FileStatementRuns runs(*db_);
    int searched = 0;
    // Every field of the screen's search matched by its start, typed empty and then "c".
    auto searchEach = [&](const QString& screen, const TDocSearch& search, TSearchRow& row,
                          TQuery& found, const QString& noField, bool asksFirst,
                          const std::function<void()>& query) {
        for (size_t f = 0; f < search.fields.size(); ++f) {
            if (search.fields[f].match != TMatch::Prefix) continue;
            SCOPED_TRACE((screen + QLatin1Char(' ') + search.fields[f].caption).toStdString());
            ++searched;
            row.cbSelFields->setCurrentIndex(int(f));
            row.edtText1->SetText(QString());
            if (asksFirst) boxes_->Answer(mrOk);
            query();
            EXPECT_EQ(found.RecordCount(), kGrown + 3);
            row.edtText1->SetText(QStringLiteral("c"));
            query();
            QStringList numbers;
            for (found.First(); !found.Eof(); found.Next())
                numbers << found.FieldByName(noField)->AsString();
            EXPECT_EQ(numbers, typedC);
            if (!runs.onFile()) continue;
            const std::vector<FileStatementRuns::Run> ran = runs.take(QStringLiteral(" LIKE "));
            ASSERT_EQ(ran.size(), 2u);
            EXPECT_EQ(ran[1].statement, ran[0].statement) << "not the cached statement";
            // Every document read costs a step or more: the empty start read them all.
            EXPECT_GT(ran[0].steps, kGrown);
            EXPECT_LT(ran[1].steps, kGrown) << ran[1].sql.toStdString();
        }
    };
    for (const TDocQueryKind& kind : {OutdataQueryKind(), OutdatbQueryKind()}) {
        auto* dialog = CreateForm<TDocQueryForm>(nullptr, kind);
        dialog->Show();
        dialog->FormShow();
        searchEach(kind.caption, kind.search, *dialog->Search, dialog->qryMData, kind.noField, true,
                   [dialog] { dialog->btnQueryClick(); });
        dialog->Free();
    }
    for (const TDocPrintKind& kind : {OutdataPrintKind(), OutdatbPrintKind()}) {
        auto* screen = CreateForm<TDocPrintForm>(nullptr, kind);
        screen->Show();
        screen->FormShow();
        searchEach(kind.caption, kind.search, *screen->Search, screen->qryMData, kind.noField,
                   false, [screen] { screen->btnQueryClick(); });
        screen->Free();
    }
    ProgramContext() = saved;
    // The slip's number, customer and invoice, the return's, its customer, invoice and slip, on
    // the query screens; the customer and invoice on both print screens, the return's number too.
    EXPECT_EQ(searched, 3 + 4 + 2 + 3);
    EXPECT_EQ(boxes_->Unanswered(), 0);
    // The ways of payment are a code table of a few rows, read whole by the server.
    const QStringList scans = recorder.FullScans({QStringLiteral("PAYWAYS")});
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// A purchase order through its life: typed, saved, received, locked, restored and cancelled; and
// an inquiry typed and read for the copy-in.
using PurchaseOrderPlans = OrderFixture;

TEST_F(PurchaseOrderPlans, NoStatementScansAStoredTable) {
    PlanRecorder recorder;
    rules_ = std::make_unique<TBuyRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    newOrder();
    addLine(11, 10, 8);
    addLine(10, 1, 240, 1);
    saveFinished();
    const QString no = header().FieldValue("BUYNO").toString();
    {
        TIndataRules receiving(ctx_);
        receiving.Open(LoginUserID, LoginCompID);
        receiving.Table1.Append();
        receiving.CopyInOrder(no);
        boxes_->Answer(IDYES);
        receiving.Table1.Post();
    }
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 12);
    EXPECT_THROW(lines().Post(), EAbort);
    lines().Cancel();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Delete(), EAbort);
    boxes_->Answer(IDYES);
    header().Cancel();

    TQueryaRules inquiry(ctx_);
    inquiry.Open(LoginUserID, LoginCompID);
    inquiry.Table1.Append();
    inquiry.Table1.SetFieldValue("CUSFACNO", "F001");
    inquiry.PartnerEntered("F001");
    inquiry.Table2.Append();
    inquiry.FillGoodsLine(11);
    inquiry.Table2.Post();
    boxes_->Answer(IDYES);
    inquiry.Table1.Post();
    EXPECT_EQ(inquiry.CurrentLines().size(), 1u);
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// The returns: copied from their source, changed, finished, restored, cancelled and deleted.
using PurchaseReturnPlans = PurchaseReturnFixture;

TEST_F(PurchaseReturnPlans, NoStatementScansAStoredTable) {
    seedReceiving(QStringLiteral("114110001"), {{11, 100, 8, 0}, {10, 100, 2, 0}});
    PlanRecorder recorder;
    rules_ = std::make_unique<TIndatabRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    header().Append();
    rules_->CopyIn(QStringLiteral("114110001"));
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 3);
    lines().Post();
    saveFinished();
    restore();
    saveFinished();
    restore();
    for (int i = 0; i < 3; ++i) boxes_->Answer(IDYES);  // the header and each line
    header().Delete();
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

using SalesReturnPlans = SalesReturnFixture;

TEST_F(SalesReturnPlans, NoStatementScansAStoredTable) {
    PlanRecorder recorder;
    rules_ = std::make_unique<TOutdatbRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    header().Append();
    header().SetFieldValue("OUTNO", "S1");
    ASSERT_TRUE(importSlip(QStringLiteral("S1")));
    saveFinished();
    restore();
    saveFinished();
    restore();
    header().Cancel();
    restore();
    boxes_->Answer(IDYES);
    header().Delete();
    // A return typed without a slip takes the cost of the goods' latest sale.
    header().Append();
    header().SetFieldValue("CUSFACNO", "C001");
    rules_->PartnerEntered("C001");
    lines().Append();
    lines().SetFieldValue("STOREID", 1);
    rules_->FillGoodsLine(11);
    lines().SetFieldValue("QTYU", 1);
    lines().Post();
    header().Cancel();
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

// The stock slips: a transfer and an other goods in and out typed, finished, restored and
// deleted; a count filled, saved and completed; an adjustment loaded from it, confirmed,
// restored and deleted; the stock query by goods number.
using StockSlipPlans = StockFixture<TMoveaRules>;

TEST_F(StockSlipPlans, NoStatementScansAStoredTable) {
    PlanRecorder recorder;
    auto slip = [&](auto& r, const char* qtyField) {
        r.Open(LoginUserID, LoginCompID);
        r.Table1.Append();
        r.Table2.Append();
        r.Table2.SetFieldValue("GOODSNO", "G11");
        r.Table2.SetFieldValue(qtyField, 2);
        r.Table2.Post();
        r.Table1.Post();
        r.Table1.Edit();
        r.Table1.Post();
        for (int i = 0; i < 2; ++i) {
            boxes_->Answer(IDOK);
            r.bbtnFinishClick();
        }
        boxes_->Answer(IDYES);
        r.DeleteSlip();
    };
    rules_.reset();
    {
        TMoveaRules transfer(ctx_);
        slip(transfer, "QTY");
        EXPECT_EQ(transfer.FirstGoodsLike("G1"), 10);
    }
    {
        TGoodsioRules io(ctx_);
        io.Open(LoginUserID, LoginCompID);
        io.Table1.Append();
        io.Table1.SetFieldValue("REMARK", "報廢");
        io.Table1.Post();
    }
    {
        TRecountRules count(ctx_);
        count.Open(LoginUserID, LoginCompID);
        count.Table1.Append();
        count.Table1.SetFieldValue("GOODSNO1", "G10");
        boxes_->Answer(IDOK);
        count.Fill();
        count.Table1.Post();
        boxes_->Answer(IDOK);
        count.Complete();
    }
    {
        TAdjustRules adjust(ctx_);
        adjust.Open(LoginUserID, LoginCompID);
        adjust.Table1.Append();
        adjust.Table2.Append();
        adjust.TakeGoods(11);
        adjust.Table2.SetFieldValue("NEWQTY", 3);
        adjust.Table2.Post();
        for (int i = 0; i < 2; ++i) {
            boxes_->Answer(IDYES);
            adjust.bbtnFinishClick();
        }
        boxes_->Answer(IDYES);
        adjust.DeleteSlip();
    }
    BoundParams params;
    TQtyConditions byNumber;
    byNumber.goodsNo = QStringLiteral("G1");
    OpenBound(*db_, QueryQtySql(*db_, byNumber, params), params);
    ASSERT_GT(recorder.Count(), 0u);
    const QStringList scans = recorder.FullScans();
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
