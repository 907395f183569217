// Stock tests on a temporary installation, signed in as ZELVAR: no goods and warehouses 1 and 2
// (each fixture seeds its own goods in seed()), a context on the installation dated 2025-11-05
// and every message box scripted.
#pragma once

#include <QDate>
#include <memory>

#include "core/mainglobals.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

class StockStartFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        LoginUserID = QStringLiteral("ZELVAR");
        clearGoodsBesideTwoWarehouses();
        seed();
        ctx_.database = db_.get();
        ctx_.today = [] { return QDate(2025, 11, 5); };
        boxes_ = std::make_unique<ScriptedMessageBoxes>();
    }
    void TearDown() override {
        boxes_.reset();
        StartFixture::TearDown();
    }
    virtual void seed() = 0;

    CoreContext ctx_;
    std::unique_ptr<ScriptedMessageBoxes> boxes_;
};
