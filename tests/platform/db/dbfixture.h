// A temporary database folder with the base and shared aliases on it, a work folder, and small
// helpers to create tables and run statements. On the server engine the two aliases name a fresh
// database of the test server instead of the folder (skipped when there is no test server).
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "servertestdatabase.h"

enum class Engine { Embedded, Server };

class DbFixture : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    QString dataFolder;
    QString workFolder;
    std::unique_ptr<ServerTestDatabase> server;

    virtual Engine engine() const { return Engine::Embedded; }
    bool onServer() const { return engine() == Engine::Server; }

    void SetUp() override {
        if (onServer() && !ServerTestDatabase::Available())
            GTEST_SKIP() << "no test server (ZELVAR_TEST_PG)";
        ASSERT_TRUE(tmp.isValid());
        dataFolder = tmp.path() + "/data";
        workFolder = tmp.path() + "/work";
        QDir().mkpath(workFolder);
        AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
        AliasConfig::Add("ZELVAR", dataFolder);
        AliasConfig::Add("ZelvarShare", dataFolder);
        TDatabase::SetWorkFolder(workFolder);
        TDatabase::SetAutonomousTables({"LOGIN", "LOGINUSE"});
        TDatabase::SetBusyTimeout(5000);
        if (onServer()) {
            server = std::make_unique<ServerTestDatabase>();
            for (const char* alias : {"ZELVAR", "ZelvarShare"})
                AliasConfig::SetAliasParams(alias, {{"SERVER", server->conninfo()}});
            TDatabase::CreateServerDatabase(server->conninfo());
            return;
        }
        TDatabase::CreateDatabase(dataFolder);
    }

    void TearDown() override {
        TDatabase::ReleaseAll();
        server.reset();
    }

    // Runs a statement of the engine's dialect on a database name ("ZELVAR" unless given).
    int exec(const QString& sql, const QString& database = "ZELVAR") {
        TQuery q;
        q.SetDatabaseName(database);
        q.SQL().Add(sql);
        q.ExecSQL();
        return q.RowsAffected();
    }

    // The first column of the first row of a query, or an invalid QVariant.
    QVariant scalar(const QString& sql, const QString& database = "ZELVAR") {
        TQuery q;
        q.SetDatabaseName(database);
        q.SQL().Add(sql);
        q.Open();
        if (q.IsEmpty()) return {};
        return q.Fields()[0]->AsVariant();
    }

    void createTable(const QString& name, std::vector<FieldDef> fields,
                     std::vector<IndexDef> indexes = {}, const QString& database = "ZELVAR") {
        TTable t;
        t.SetDatabaseName(database);
        t.SetTableName(name);
        t.FieldDefs() = std::move(fields);
        t.IndexDefs() = std::move(indexes);
        t.CreateTable();
    }

    // GOODS-like table: GOODSID number (primary), GOODSNO alpha 13 (unique index), NAME alpha 30,
    // PRICE number, QTY short.
    void createGoods(const QString& database = "ZELVAR") {
        createTable("GOODS",
                    {{"GOODSID", ftFloat},
                     {"GOODSNO", ftString, 13},
                     {"GOODSNAME", ftString, 30},
                     {"PRICE", ftFloat},
                     {"QTY", ftSmallint},
                     {"GOODSTYPE", ftString, 1}},
                    {IndexDef("", "GOODSID", ixPrimary), IndexDef("PM_GOODNO", "GOODSNO", ixUnique),
                     IndexDef("BYNAME", "GOODSNAME", ixCaseInsensitive)},
                    database);
    }
};

// A suite run on both engines: its cases are TEST_P, and ZELVAR_ON_BOTH_ENGINES(Suite) follows
// them.
template <class Base = DbFixture>
class OnBothEngines : public Base, public ::testing::WithParamInterface<Engine> {
  protected:
    Engine engine() const override { return this->GetParam(); }
};

#define ZELVAR_ON_BOTH_ENGINES(Suite)                                                      \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(Engine::Embedded, Engine::Server), \
                             [](const ::testing::TestParamInfo<Engine>& i) {               \
                                 return i.param == Engine::Server ? "Server" : "Embedded"; \
                             })
