// An installation with every table (the core start-up fixture), the main window's shared-alias
// query registered for the shared routines, a fixed today, and message boxes answered from a
// script.
#pragma once

#include "core/mainglobals.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "sharedaliasfixture.h"

class BasicDataFixture : public SharedAliasFixture {
  protected:
    void SetUp() override {
        SharedAliasFixture::SetUp();
        savedToday_ = ProgramContext().today;
        ProgramContext().today = [] { return QDate(2025, 11, 5); };
    }
    void TearDown() override {
        ProgramContext().today = savedToday_;
        SharedAliasFixture::TearDown();
    }
    // A table of the company alias, opened.
    static void openTable(TTable& t, const QString& name, const QString& index = {}) {
        t.SetDatabaseName(AliasConfig::BaseAlias());
        t.SetTableName(name);
        if (!index.isEmpty()) t.SetIndexFieldNames(index);
        t.Open();
    }

    std::function<QDate()> savedToday_;
};
