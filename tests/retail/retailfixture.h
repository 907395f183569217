// A store on a temporary installation, on 2025-11-05 at 14:30, every question scripted.
// Warehouse 1 stocks G1 (id 11) (100, member 90), G2 (50, member 45) and the assembled B1 (200),
// ten of each. P1 (14) is a special-sale package of two G1 and one G2; F1 (15) a gift goods holding
// one G1 as its special-sale content and one G2 as its gift. Salesperson 7 is 王小明.
#pragma once

#include <deque>
#include <memory>

#include "core/userprompts.h"
#include "pseudoterminal.h"
#include "retail/shift/shiftrules.h"
#include "retail/till/salerules.h"
#include "startfixture.h"

// Answers questions from a script (default: the question's default) and records every text.
class ScriptedPrompts : public UserPrompts {
  public:
    void Tell(const QString& text, const QString&) override { note(text); }
    void Refuse(const QString& text, const QString&) override { note(text); }
    bool AskYesNo(const QString& text, const QString&, bool defaultYes) override {
        note(text);
        return next(defaultYes);
    }
    bool AskOkCancel(const QString& text, const QString&) override {
        note(text);
        return next(true);
    }
    void Answer(bool yes) { answers.push_back(yes); }
    QStringList texts;
    std::deque<bool> answers;

  private:
    void note(const QString& text) {
        TDatabase::PromptShown(text);
        texts << text;
    }
    bool next(bool fallback) {
        if (answers.empty()) return fallback;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RetailFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT3, PRICE3, PRICE3A, "
            "GOODSCOST, STOPMARK, STARTDATE, OVERDATE) VALUES "
            "(11, 'G1', '原子筆', 'N', '支', 100, 90, 60, 'False', NULL, NULL), "
            "(12, 'G2', '筆記本', 'N', '本', 50, 45, 30, 'False', NULL, NULL), "
            "(13, 'B1', '文具組', 'B', '組', 200, 180, 120, 'False', NULL, NULL), "
            "(14, 'P1', '特賣組', 'S', '組', 220, 200, 0, 'False', '114/01/01', '114/12/31'), "
            "(15, 'F1', '贈品組', 'G', '組', 100, 100, 0, 'False', '114/01/01', '114/12/31')");
        exec(
            "INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STARTQTY) VALUES (1, 11, 10, 10), "
            "(1, 12, 10, 10), (1, 13, 10, 10)");
        exec(
            "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES (14, 11, 'G1', "
            "2, "
            "55), (14, 12, 'G2', 1, 25), (15, 11, 'G1', 1, 55)");
        exec(
            "INSERT INTO GIFTS (GIFTID, GOODSID, GOODSNO, QTY, GOODSCOST) VALUES (15, 12, 'G2', 1, "
            "28)");
        exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (7, '王小明')");
        ctx_.database = db_.get();
        ctx_.today = [] { return QDate(2025, 11, 5); };
        ctx_.prompts = &prompts_;
    }
    void TearDown() override {
        sale_.reset();
        shift_.reset();
        StartFixture::TearDown();
    }

    // Counter 0 signed in on warehouse 1.
    void signIn(const QString& counter = QStringLiteral("收銀台")) {
        shift_ = std::make_unique<TShiftRules>(ctx_);
        shift_->now = [] { return QTime(14, 30, 5); };
        ASSERT_TRUE(shift_->QueryCounter(counter));
        shift_->NewShift().storeId = 1;
        ASSERT_TRUE(shift_->SignIn());
        sale_ = std::make_unique<TSaleRules>(
            ctx_, TTillShift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()});
        sale_->now = [] { return QTime(14, 30, 5); };
    }
    // A new slip of the goods (by number, one each), paid in cash, sold by 王小明.
    void ringUp(std::initializer_list<const char*> goods) {
        ASSERT_TRUE(sale_->NewSale());
        for (const char* no : goods) ASSERT_GE(sale_->AddGoods(sale_->FindGoods(no)), 0) << no;
        sale_->SetSalesperson(7, QStringLiteral("王小明"));
        sale_->SetTender(1, sale_->sale().moneyA);
    }
    double stock(int goodsId) {
        return scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = :G",
                      {{"G", goodsId}})
            .toDouble();
    }

    CoreContext ctx_;
    ScriptedPrompts prompts_;
    std::unique_ptr<TShiftRules> shift_;
    std::unique_ptr<TSaleRules> sale_;
};
