// The start-up fixture with the main window's shared-alias datasets (the query and the LOGINUSE
// table the shared routines run on) registered, and unregistered and closed again afterwards.
#pragma once

#include "startfixture.h"

class SharedAliasFixture : public StartFixture {
  protected:
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        query1_.SetDatabaseName(AliasConfig::SharedAlias());
        loginUse_.SetDatabaseName(AliasConfig::SharedAlias());
        loginUse_.SetTableName("LOGINUSE");
        SharedDataSets() = {&query1_, &loginUse_};
    }
    void TearDown() override {
        SharedDataSets() = {};
        query1_.Close();
        loginUse_.Close();
        StartFixture::TearDown();
    }

    TQuery query1_;
    TTable loginUse_;
};
