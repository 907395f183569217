// A save that meets the database server going away, on every kind of form that saves: the sales
// slip, the receiving, the settlement voucher, the transfer and the borrowing among the stock
// slips, the assembly order's receipt and the till. The server stays away longer than the
// workstation waits for it, either from before the click or from the moment the save's COMMIT
// was sent (so nothing tells whether it was stored). One click gets one box, with the true text,
// and once the server is back the workstation's next document is stored at once: the failed save
// keeps no other form out, its document still on screen.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "accounts/gmoneyform.h"
#include "basicdata/tchcusfacform.h"
#include "borrowfixture.h"
#include "core/messageboxprompts.h"
#include "formdriving.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/serverwait.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "programcontextfixture.h"
#include "purchasing/indataform.h"
#include "receivingfixture.h"
#include "retail/retailforms.h"
#include "retail/shift/countersigninpanel.h"
#include "retail/till/retailform.h"
#include "retail/till/retailslippanel.h"
#include "retailfixture.h"
#include "sales/outdataform.h"
#include "salesslipfixture.h"
#include "settlefixture.h"
#include "stock/borrowlend/borrowform.h"
#include "stock/slips/moveaform.h"
#include "stock/slips/movearules.h"
#include "stock/stockforms.h"
#include "stock/workorders/assembleform.h"
#include "stockfixture.h"
#include "workorderfixture.h"

namespace {

using namespace std::chrono_literals;

// A key as the form's key preview hands it on: its failures end in the program's handler.
void Key(TForm* form, int key) {
    Application::Guard([&] {
        int code = key;
        if (form->OnKeyDown) form->OnKeyDown(code, Qt::NoModifier);
    });
}
// A click as the application delivers it: what leaves the button's handler ends in the
// program's handler.
void Click(QAbstractButton* button) {
    Application::Guard([&] { button->click(); });
}
void Click(DBNavigator* navigator, TNavigateBtn which) { Click(navigator->Button(which)); }

// --- the kinds: each opens its form, types a document, saves it with one click (every question
// answered yes), and stores the next one; Stored() counts what it stored.

struct SalesSlipKind : AsProgramContext<SalesSlipFixture, true> {
    void Open() {
        exec("UPDATE STOCK SET STOCKQTY = 1000, STOCKSAFE = 0 WHERE STOREID = 1 AND GOODSID = 11");
        exec("UPDATE CUSFAC SET MAXMONEY = 100000000 WHERE CUSFACNO = 'C001'");
        form = CreateForm<TOUTDATAFORM>();
        form->Show();
        form->FormActivate();
    }
    // The line is left being typed: F12 saves it first.
    void Type() {
        PressKey(form, Qt::Key_F8);
        form->Table1().SetFieldValue("CUSFACNO", "C001");
        form->Rules().PartnerEntered(QStringLiteral("C001"));
        TypeCell(form, "GOODSNO", "G11");
        form->Table2().SetFieldValue("QTYU", 1);
    }
    void Save() {
        boxes_->Answer(IDYES);  // 是否確定完成？
        Key(form, Qt::Key_F12);
    }
    // The failed slip, its lines kept for a save once the server is back, is cancelled (while
    // it is typed it keeps the other forms out, as any slip being typed does); then another
    // form's slip is stored.
    void Next() {
        Application::Guard([&] { form->Table1().Cancel(); });
        TOutdataRules other(ctx_);
        other.Open(LoginUserID, LoginCompID);
        other.Table1.Append();
        other.Table1.SetFieldValue("CUSFACNO", "C001");
        other.PartnerEntered(QStringLiteral("C001"));
        other.Table2.Append();
        other.Table2.SetFieldValue("STOREID", 1);
        other.Table2.SetFieldValue("UNITID", 3);
        other.FillGoodsLine(11);
        other.Table2.SetFieldValue("QTYU", 1);
        other.Table2.SetFieldValue("PRICEU", 10);
        boxes_->Answer(IDYES);
        Application::Guard([&] { other.SaveAll(); });
    }
    int Stored() { return count("OUTDATA"); }
    ScriptedMessageBoxes& boxes() { return *boxes_; }
    void TearDown() override {
        if (form) form->Free();
        AsProgramContext::TearDown();
    }
    TOUTDATAFORM* form = nullptr;
};

struct ReceivingKind : AsProgramContext<ReceivingFixture, true> {
    void Open() {
        form = CreateForm<TINDATAFORM>();
        form->Show();
        form->FormActivate();
    }
    void Type() {
        PressKey(form, Qt::Key_F8);
        form->Table1().SetFieldValue("CUSFACNO", "F001");
        form->Rules().PartnerEntered(QStringLiteral("F001"));
        form->Table2().SetFieldValue("UNITID", 3);
        TypeCell(form, "GOODSNO", "G11");
        form->Table2().SetFieldValue("QTYU", 2);
        form->Table2().SetFieldValue("PRICEU", 5);
    }
    void Save() {
        boxes_->Answer(IDYES);
        Key(form, Qt::Key_F12);
    }
    void Next() {
        Application::Guard([&] { form->Table1().Cancel(); });
        TIndataRules other(ctx_);
        other.Open(LoginUserID, LoginCompID);
        other.Table1.Append();
        other.Table1.SetFieldValue("CUSFACNO", "F001");
        other.PartnerEntered(QStringLiteral("F001"));
        other.Table2.Append();
        other.Table2.SetFieldValue("UNITID", 3);
        other.FillGoodsLine(11);
        other.Table2.SetFieldValue("QTYU", 1);
        other.Table2.SetFieldValue("PRICEU", 5);
        boxes_->Answer(IDYES);
        Application::Guard([&] { other.SaveAll(); });
    }
    int Stored() { return count("INDATA"); }
    ScriptedMessageBoxes& boxes() { return *boxes_; }
    void TearDown() override {
        if (form) form->Free();
        AsProgramContext::TearDown();
    }
    TINDATAFORM* form = nullptr;
};

// A receipt of 100 from C001, settled against its oldest slip.
struct SettlementKind : AsProgramContext<SettleFixture, true> {
    void Open() {
        QTimer::singleShot(0, [] {
            auto* picker = qobject_cast<TCHCUSFACFORM*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->EditW1->setText("C001");
            picker->SearchClick();
            picker->Choose();
        });
        form = CreateForm<TGMONEYFORM>();
        form->Show();
    }
    void Type() {
        Click(form->InsertButton);
        Click(form->LineInsert);
        const int row = form->InGrid->rowCount() - 1;
        form->InGrid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("100")));
        form->InGrid->setCurrentCell(row, 1);
        Click(form->LinePost);
        form->PageControl1->setCurrentIndex(3);
        Click(form->AutoDocsButton);
    }
    void Save() { Click(form->PostButton); }
    // Another voucher, the failed one still on screen (leaving it would save it again), stored
    // as another workstation would (of the given date, else today's): its number.
    QString Next(const QString& date = {}) {
        TSettleRules other(ctx_, TSettleKind::Receivable());
        Application::Guard([&] {
            other.SetPartner(201);
            other.Insert();
            if (!date.isEmpty()) other.SetDate(date);
            other.PostMoneyLine(0, -1, CashLine(100));
            other.AutoAllocateDocs();
            other.Save();
        });
        return other.voucher().no;
    }
    int Stored() { return count("GMONEY"); }
    ScriptedMessageBoxes& boxes() { return *boxes_; }
    void TearDown() override {
        if (form) form->Free();
        QApplication::processEvents();
        AsProgramContext::TearDown();
    }
    TSettleForm* form = nullptr;
};

// The stock slips: the slip is typed on its form and saved by its navigator; the failed one is
// cancelled and the next one comes from another form's rules.
template <class Form, class Rules, class Fixture>
struct StockSlipKind : AsProgramContext<Fixture, true> {
    void Open() {
        RegisterStockForms();
        this->rules_.reset();
        form = CreateForm<Form>();
        form->Show();
    }
    void Save() {
        this->boxes_->Answer(IDYES);  // 是否確定完成？ (the borrowing)
        Click(form->DBNavigator1, nbPost);
    }
    void Next() {
        Application::Guard([&] { form->Table1().Cancel(); });
        Rules other(this->ctx_);
        other.Open(LoginUserID, LoginCompID);
        Application::Guard([&] {
            other.Table1.Append();
            typeHeader(other.Table1);
            other.Table2.Append();
            other.Table2.SetFieldValue("GOODSNO", "G11");
            other.Table2.SetFieldValue(qtyField(), 1);
            other.Table2.Post();
            this->boxes_->Answer(IDYES);
            other.Table1.Post();
        });
    }
    ScriptedMessageBoxes& boxes() { return *this->boxes_; }
    void TearDown() override {
        if (form) form->Free();
        AsProgramContext<Fixture, true>::TearDown();
    }
    void Type() {
        Click(form->DBNavigator1, nbInsert);
        typeHeader(form->Table1());
        Click(form->NewLineButton);
        form->Table2().SetFieldValue("GOODSNO", "G11");
        form->Table2().SetFieldValue(qtyField(), 1);
        Click(form->LinePost, nbPost);
    }
    virtual void typeHeader(TTable& header) = 0;
    virtual const char* qtyField() const = 0;
    Form* form = nullptr;
};

struct TransferKind : StockSlipKind<TMOVEAFORM, TMoveaRules, StockFixture<TMoveaRules>> {
    void typeHeader(TTable& header) override { header.SetFieldValue("TARGET", 2); }
    const char* qtyField() const override { return "QTY"; }
    int Stored() { return count("MOVEA"); }
};

// A slip that tells a text of its own when its save fails.
struct BorrowingKind : StockSlipKind<TBORROWFORM, TBorrowRules, BorrowFixture<TBorrowRules>> {
    void typeHeader(TTable& header) override { header.SetFieldValue("CUSFACNO", "F001"); }
    const char* qtyField() const override { return "QTYU"; }
    int Stored() { return count("BORROW"); }
};

// A receipt of the assembled goods on an order with its materials.
struct WorkOrderKind : AsProgramContext<WorkOrderFixture, true> {
    void Open() {
        form = CreateForm<TASSEFORM>();
        form->Show();
        Click(form->DBNavigator1, nbInsert);
        form->Table1.SetFieldValue("GOODSID", 20);
        form->Table1.SetFieldValue("GOODSNO", "P20");
        form->Table1.SetFieldValue("QTY", 100);
        Click(form->MakeButton);
        form->Pages->setCurrentIndex(1);
    }
    void Type() {
        Click(form->ReceiptInsert, nbInsert);
        form->Table3.SetFieldValue("QTY", 1);
    }
    void Save() { Click(form->ReceiptPost, nbPost); }
    void Next() {
        Type();
        Save();
    }
    int Stored() { return count("ASSEIN"); }
    ScriptedMessageBoxes& boxes() { return *boxes_; }
    void TearDown() override {
        if (form) form->Free();
        AsProgramContext::TearDown();
    }
    TASSEFORM* form = nullptr;
};

// A sale of one G1 paid in cash, completed with F12 and its question answered 是.
struct TillKind : AsProgramContext<RetailFixture, true> {
    void Open() {
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (1, '001', 'ZELVAR')");
        RegisterRetailForms();
        form = qobject_cast<TRETAILFORM*>(FormRegistry::Create("RETAILFORM"));
        ASSERT_NE(form, nullptr);
        form->Show();
        CounterSignInPanel* p = form->SignInPanel;
        p->CounterCombo->setCurrentText("收銀台");
        Click(p->QueryButton);
        p->StoreCombo->setCurrentIndex(p->StoreCombo->findText("主倉庫"));
        Click(p->SignInButton);
        ASSERT_TRUE(form->Shift().SignedIn());
    }
    void Type() {
        Key(form, Qt::Key_F8);
        TSaleRules* sale = form->SlipPanel->Rules();
        ASSERT_NE(sale, nullptr);
        ASSERT_TRUE(sale->Editing());
        ASSERT_GE(sale->AddGoods(sale->FindGoods(QStringLiteral("G1"))), 0);
        sale->SetSalesperson(7, QStringLiteral("王小明"));
        sale->SetTender(1, sale->sale().moneyA);
        form->SlipPanel->ShowSale();
    }
    void Save() {
        boxes_->Answer(IDYES);  // 是否確定完成零售單？
        Key(form, Qt::Key_F12);
    }
    // The failed sale is cancelled and the next one completed.
    void Next() {
        Click(form->SlipPanel->CancelButton);
        Type();
        Save();
    }
    int Stored() { return count("RETAILS"); }
    ScriptedMessageBoxes& boxes() { return *boxes_; }
    void TearDown() override {
        if (form) form->Free();
        QApplication::processEvents();
        boxes_.reset();
        AsProgramContext::TearDown();
    }
    TRETAILFORM* form = nullptr;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
};

// How the server goes away: before the click, with the save's COMMIT on its way (its answer
// lost), or just after the COMMIT was answered (what shows the document again fails). Either way
// it refuses every session until the case lets it back.
enum class Outage { BeforeTheClick, AtTheCommit, AfterTheCommit };

template <class Kind>
class SaveAtOutage : public Kind {
  protected:
    void SetUp() override {
        if (!Kind::onServer()) GTEST_SKIP() << "stops the test server's sessions";
        // The workstation waits a moment, not half a minute, for a session and an outcome.
        zelvar::db::ServerTimeouts t;
        t.connect = 1000ms;
        t.reconnect = 300ms;
        t.outcome = 800ms;
        zelvar::db::SetServerTimeouts(t);
        started_ = true;
        Kind::SetUp();
        if (this->IsSkipped()) return;
        this->Open();
    }
    void TearDown() override {
        if (!started_) return;
        zelvar::db::SetCommitAnswerLostForTesting({});
        if (away_) back();
        Kind::TearDown();
        zelvar::db::SetServerTimeouts({});
    }

    static void admin(const QString& sql) {
        PGconn* c = PQconnectdb(qgetenv("ZELVAR_TEST_PG").constData());
        PQclear(PQexec(c, sql.toUtf8().constData()));
        PQfinish(c);
    }
    void away() {
        away_ = true;
        admin(
            QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(this->server_->name()));
    }
    void back() {
        admin(
            QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(this->server_->name()));
        away_ = false;
    }
    void begin(Outage outage) {
        // New sessions are refused from now on; the workstation's own goes on until cut.
        away();
        if (outage == Outage::AtTheCommit) {
            // Cut at once: the server's answer to the COMMIT must not arrive first.
            zelvar::db::SetCommitAnswerLostForTesting([] { return true; });
            return;
        }
        if (outage == Outage::AfterTheCommit) {
            // The COMMIT done and answered, then the session ended.
            zelvar::db::SetCommitAnswerLostForTesting([this] {
                QThread::msleep(300);
                endSessions();
                return false;
            });
            return;
        }
        endSessions();
    }
    void endSessions() {
        admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                             "datname = '%1'")
                  .arg(this->server_->name()));
    }
    void end() {
        zelvar::db::SetCommitAnswerLostForTesting({});
        if (away_) back();
    }
    // What the boxes told (the questions answered left aside).
    QStringList told() {
        QStringList texts;
        for (const MessageBoxRequest& r : this->boxes().Shown())
            if (r.buttons.size() <= 1) texts << r.text;
        return texts;
    }

  private:
    bool started_ = false;
    bool away_ = false;
};

using Kinds = ::testing::Types<SalesSlipKind, ReceivingKind, SettlementKind, TransferKind,
                               BorrowingKind, WorkOrderKind, TillKind>;
TYPED_TEST_SUITE(SaveAtOutage, Kinds);

TYPED_TEST(SaveAtOutage, OneClickTellsOneTrueAnswerAndTheNextDocumentIsStored) {
    const struct {
        Outage outage;
        const char* what;
        const char* text;  // what the one box says
    } cases[] = {
        {Outage::BeforeTheClick, "the server went before the click", "與資料庫伺服器的連線中斷"},
        {Outage::AtTheCommit, "the server went with the save's commit",
         "無法確認剛才的動作是否已經存入"},
        {Outage::AfterTheCommit, "the server went after the save's commit", "已經存入，"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Typing may store what the last case left on screen (a voucher is saved when left).
        this->Type();
        const int before = this->Stored();
        this->boxes().Clear();
        this->begin(c.outage);
        this->Save();
        this->end();
        const QStringList told = this->told();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        // A commit whose answer came before the cut (a loaded machine) is stored, and saying so
        // is as true.
        const int now = this->Stored();
        if (c.outage == Outage::AfterTheCommit) {
            EXPECT_EQ(now, before + 1);
        }
        const bool storedAnswered = c.outage == Outage::AtTheCommit && now == before + 1 &&
                                    told.first().contains(QStringLiteral("已經存入，"));
        EXPECT_TRUE(storedAnswered || told.first().contains(QString::fromUtf8(c.text)))
            << told.first().toStdString() << " (stored " << before << " before, " << now
            << " after)";

        const int stored = this->Stored();
        this->boxes().Clear();
        this->Next();
        EXPECT_EQ(this->Stored(), stored + 1) << this->boxes().Texts().join(" | ").toStdString();
        EXPECT_TRUE(this->told().isEmpty()) << this->told().join(" | ").toStdString();
    }
}

}  // namespace

namespace {

// A voucher is saved when it is left. One whose COMMIT's answer was lost may be stored already:
// leaving it once the server is back must not store it a second time, nor drop it when it was
// not stored.
using SettlementAtOutage = SaveAtOutage<SettlementKind>;

TEST_F(SettlementAtOutage, AVoucherLeftAfterAnUnknownOutcomeIsStoredOnce) {
    const struct {
        bool taken;
        const char* what;
    } cases[] = {
        {false, "stored under the number drawn at +"},
        // The save draws the number again inside its write: the lookup needs that one.
        {true, "another workstation took the number drawn at + first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Type();
        // A voucher of the day before, stored by another workstation under the same number.
        if (c.taken) ASSERT_EQ(Next(QStringLiteral("114/11/04")), form->rules().voucher().no);
        const int before = Stored();
        boxes().Clear();
        begin(Outage::AtTheCommit);
        Save();
        end();
        ASSERT_EQ(told().size(), 1) << told().join(" | ").toStdString();
        const int afterSave = Stored();
        ASSERT_TRUE(afterSave == before || afterSave == before + 1);
        boxes().Clear();
        Click(form->InsertButton);
        EXPECT_EQ(Stored(), before + 1)
            << "stored " << before << " before, " << afterSave << " after the save";
        EXPECT_TRUE(told().isEmpty()) << told().join(" | ").toStdString();
    }
}

}  // namespace
