// An installation with every table (the core start-up fixture), the main window's shared-alias
// query registered for the shared routines, a fixed today, and message boxes answered from a
// script.
#pragma once

#include "core/mainglobals.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

class BasicDataFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        query1_.SetDatabaseName(AliasConfig::SharedAlias());
        loginUse_.SetDatabaseName(AliasConfig::SharedAlias());
        loginUse_.SetTableName("LOGINUSE");
        SharedDataSets() = {&query1_, &loginUse_};
        savedToday_ = ProgramContext().today;
        ProgramContext().today = [] { return QDate(2025, 11, 5); };
    }
    void TearDown() override {
        ProgramContext().today = savedToday_;
        SharedDataSets() = {};
        query1_.Close();
        loginUse_.Close();
        StartFixture::TearDown();
    }
    // A table of the company alias, opened.
    static void openTable(TTable& t, const QString& name, const QString& index = {}) {
        t.SetDatabaseName(AliasConfig::BaseAlias());
        t.SetTableName(name);
        if (!index.isEmpty()) t.SetIndexFieldNames(index);
        t.Open();
    }

    TQuery query1_;
    TTable loginUse_;
    std::function<QDate()> savedToday_;
};
