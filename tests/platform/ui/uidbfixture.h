// A temporary database folder on the base alias with a goods table of a few rows, a table on it
// and a data source, for tests of bound controls.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

class UiDbFixture : public ::testing::Test {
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
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("GOODS");
        t.FieldDefs() = {{"GOODSID", ftInteger},    {"GOODSNAME", ftString, 30},
                         {"PRICE", ftFloat},        {"BUYDATE", ftString, 9},
                         {"STOPMARK", ftString, 5}, {"GOODSTYPE", ftString, 1}};
        t.IndexDefs() = {IndexDef("", "GOODSID", ixPrimary)};
        t.CreateTable();
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (1, '鉛筆', 10, 'N')");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (2, '橡皮擦', 5, "
            "'N')");
        exec("INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (3, '尺', 20, 'B')");
        table = std::make_unique<TTable>();
        table->SetDatabaseName("ZELVAR");
        table->SetTableName("GOODS");
        source = std::make_unique<TDataSource>(table.get());
    }

    void TearDown() override {
        source.reset();
        table.reset();
        TDatabase::ReleaseAll();
    }

    int exec(const QString& sql) {
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add(sql);
        q.ExecSQL();
        return q.RowsAffected();
    }

    QVariant scalar(const QString& sql) {
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add(sql);
        q.Open();
        if (q.IsEmpty()) return {};
        return q.Fields()[0]->AsVariant();
    }
};
