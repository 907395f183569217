// A temporary database folder under the alias ZELVAR, without an installation: the member creates
// its tables, then binds `table` (with its data source) to one of them. For the tests of controls
// that need a dataset and nothing else.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

class TempAliasFixture : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    std::unique_ptr<TTable> table;
    std::unique_ptr<TDataSource> source;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        const QString data = tmp.path() + "/data";
        AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
        AliasConfig::Add("ZELVAR", data);
        TDatabase::SetWorkFolder(tmp.path());
        TDatabase::CreateDatabase(data);
    }
    void TearDown() override {
        source.reset();
        table.reset();
        TDatabase::ReleaseAll();
    }

    void bindTable(const QString& name) {
        table = std::make_unique<TTable>();
        table->SetDatabaseName("ZELVAR");
        table->SetTableName(name);
        source = std::make_unique<TDataSource>(table.get());
    }
    // A table of these fields keyed by `key`.
    static void create(const QString& name, const std::vector<FieldDef>& fields,
                       const QString& key) {
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName(name);
        t.FieldDefs() = fields;
        t.IndexDefs() = {IndexDef("", key, ixPrimary)};
        t.CreateTable();
    }
    static int exec(const QString& sql) {
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add(sql);
        q.ExecSQL();
        return q.RowsAffected();
    }
};
