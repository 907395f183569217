// An installation with every table, a signed-in company's shared data module and the main
// window's shared-alias datasets, with message boxes answered from a script: what the partner and
// package rules and forms run on.
#pragma once

#include <memory>

#include "core/nonsharedata.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "sharedaliasfixture.h"

class PartnerFixture : public SharedAliasFixture {
  protected:
    void SetUp() override {
        SharedAliasFixture::SetUp();
        data_ = std::make_unique<TNonShareData>(db_.get());
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
    }
    void TearDown() override {
        boxes_.reset();
        data_.reset();
        SharedAliasFixture::TearDown();
    }

    void setting(const QString& field, const QString& value) {
        exec(QStringLiteral("UPDATE SYSTEMS SET ") + field + QStringLiteral("=:V"), {{"V", value}});
        data_->SYSTEMS.Refresh();
    }
    void partner(int id, const QString& no, const QString& corp, const QString& stop = "False") {
        exec(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MARKSTOP, MARKBAD, SALESID) VALUES "
            "(:ID, :NO, :CORP, :STOP, 'False', 1)",
            {{"ID", id}, {"NO", no}, {"CORP", corp}, {"STOP", stop}});
    }
    // Package 10 holds two A001 at a stock cost of 30 and gives one A001 costing 5.
    void package10Contents() {
        exec(
            "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES (10, 1, 'A001', "
            "2, "
            "30)");
        exec(
            "INSERT INTO GIFTS (GIFTID, GOODSID, GOODSNO, QTY, GOODSCOST) VALUES (10, 1, 'A001', "
            "1, "
            "5)");
    }
    void goods(int id, const QString& no, const QString& type, double cost = 0,
               const QString& start = {}, const QString& over = {}) {
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, GOODSCOST, UNIT12, UNIT23, "
            "STARTDATE, OVERDATE, STOPMARK, UNIT1, UNIT2, UNIT3) VALUES (:ID, :NO, :NAME, :T, :C, "
            "1, 1, :S, :O, 'False', '箱', '盒', '個')",
            {{"ID", id},
             {"NO", no},
             {"NAME", no + "名"},
             {"T", type},
             {"C", cost},
             {"S", start},
             {"O", over}});
    }

    std::unique_ptr<TNonShareData> data_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
};
