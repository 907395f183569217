// A temporary company database with a documents table (BUY) and a vendor table (CUSFAC), for the
// tests of the entry controls and the number lookup.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "tempaliasfixture.h"

class CoreUiFixture : public TempAliasFixture {
  protected:
    void SetUp() override {
        TempAliasFixture::SetUp();
        if (HasFatalFailure()) return;
        create("BUY",
               {{"BUYNO", ftString, 9},
                {"BUYDATE", ftString, 9},
                {"CUSFACID", ftInteger},
                {"SHORTDATE", ftString, 8},
                {"QTY", ftFloat},
                {"PRICE", ftFloat},
                {"NOTE", ftString, 40}},
               "BUYNO");
        create("CUSFAC", {{"CUSFACID", ftInteger}, {"CORP", ftString, 40}}, "CUSFACID");
        exec("INSERT INTO CUSFAC (CUSFACID, CORP) VALUES (1, '大華文具')");
        exec("INSERT INTO CUSFAC (CUSFACID, CORP) VALUES (2, 'O''Neil 公司')");
        const char* rows[][3] = {{"A00000001", "085/03/01", "1"},
                                 {"A00000002", "099/12/31", "2"},
                                 {"A00000003", "109/12/31", "1"},
                                 {"A00000004", "110/01/05", "2"},
                                 {"A00000005", "113/06/30", "1"}};
        for (auto& r : rows)
            exec(QString("INSERT INTO BUY (BUYNO, BUYDATE, CUSFACID, QTY, PRICE, NOTE) VALUES "
                         "('%1', '%2', %3, 1, 10, '備註%1')")
                     .arg(r[0], r[1], r[2]));
        bindTable("BUY");
    }
};

// Shows a top-level widget and makes it the active window, so focus moves as a person sees it.
inline void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Lets deferred focus returns and queued commits run.
inline void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
