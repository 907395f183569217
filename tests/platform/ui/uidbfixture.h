// A temporary database folder on the base alias with a goods table of a few rows, a table on it
// and a data source, for tests of bound controls.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "tempaliasfixture.h"

class UiDbFixture : public TempAliasFixture {
  protected:
    void SetUp() override {
        TempAliasFixture::SetUp();
        if (HasFatalFailure()) return;
        create("GOODS",
               {{"GOODSID", ftInteger},
                {"GOODSNAME", ftString, 30},
                {"PRICE", ftFloat},
                {"BUYDATE", ftString, 9},
                {"STOPMARK", ftString, 5},
                {"GOODSTYPE", ftString, 1}},
               "GOODSID");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (1, '鉛筆', 10, 'N')");
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (2, '橡皮擦', 5, "
            "'N')");
        exec("INSERT INTO GOODS (GOODSID, GOODSNAME, PRICE, GOODSTYPE) VALUES (3, '尺', 20, 'B')");
        bindTable("GOODS");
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
