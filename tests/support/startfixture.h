// An installation in a temporary folder: the base and shared aliases on one database folder with
// every table of the program and its seed rows, the current folder and the registry inside it,
// and the sign-in state reset, as the first run of the program leaves it.
//
// The engine is the fixture's one parameter: with ZELVAR_TEST_ENGINE=server (CTest registers the
// suites that run on both engines a second time so) the aliases name a fresh database of the
// test server instead (skipped when the test command started no server).
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/alltables.h"
#include "basicdata/basicdatatables.h"
#include "core/boundstatement.h"
#include "core/coretables.h"
#include "core/mainglobals.h"
#include "core/zelvarprogram.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/server/pgconnection.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "purchasing/purchasingtables.h"
#include "retail/retailtables.h"
#include "sales/salestables.h"
#include "servertestdatabase.h"
#include "stock/stocktables.h"

// Readable values in the test messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '"' << l.join("\", \"").toStdString() << '"';
}

class StartFixture : public ::testing::Test {
  protected:
    static bool onServer() { return qgetenv("ZELVAR_TEST_ENGINE") == "server"; }

    void SetUp() override {
        if (onServer() && !ServerTestDatabase::Available())
            GTEST_SKIP() << "no test server (ZELVAR_TEST_PG)";
        ASSERT_TRUE(dir_.isValid());
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        Registry::setStorageFolder(dir_.path() + "/registry");
        AliasConfig::SetConfigFile(dir_.path() + "/aliases.ini");
        SchemaRegistry::Clear();
        RegisterEveryTable();
        if (onServer()) {
            server_ = std::make_unique<ServerTestDatabase>();
            for (const QString& alias : {AliasConfig::BaseAlias(), AliasConfig::SharedAlias()})
                AliasConfig::SetAliasParams(alias, {{"SERVER", server_->conninfo()}});
            TDatabase::CreateServerDatabase(server_->conninfo());
            TDatabase schema(QStringLiteral("SCHEMA"), AliasConfig::BaseAlias());
            SchemaRegistry::CreateMissing(schema);
            QDir().mkpath(folder());  // where the cases write their files on either engine
        } else {
            AliasConfig::Add(AliasConfig::BaseAlias(), folder());
            AliasConfig::Add(AliasConfig::SharedAlias(), folder());
            TDatabase::CreateDatabase(folder());
            SchemaRegistry::CreateMissing(folder(), false);
        }
        RegisterCoreForms();
        LoginUserName.clear();
        LoginCompName.clear();
        LoginCompID = QStringLiteral("001");
        LoginUserID.clear();
        LoginID = -1;
        db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db_->Open();
    }

    void TearDown() override {
        if (std::exchange(boxHookReplaced_, false)) SetMessageBoxHook(std::move(previousBoxHook_));
        db_.reset();
        TDatabase::ReleaseAll();
        server_.reset();
        SchemaRegistry::Clear();
        if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
        Registry::setStorageFolder(QString());
    }

    QString folder() const { return dir_.path() + "/data"; }

    int exec(const QString& sql, const BoundParams& params = {}) {
        return ExecBound(*db_, sql, params);
    }
    QVariant scalar(const QString& sql, const BoundParams& params = {}) {
        auto q = OpenBound(*db_, sql, params);
        if (q->IsEmpty()) return {};
        return q->Fields()[0]->AsVariant();
    }
    int count(const QString& table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // No goods and no stock rows, and warehouse 2 分倉 beside the main one: where the stock
    // fixtures seed their own goods.
    void clearGoodsBesideTwoWarehouses() {
        exec("DELETE FROM STOCK");
        exec("DELETE FROM GOODS");
        exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '分倉')");
    }
    // A goods' stock in a warehouse (0 without a row).
    double stockQty(int store, int goods) {
        return scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = :S AND GOODSID = :G",
                      {{"S", store}, {"G", goods}})
            .toDouble();
    }
    // The rows a query reads, one line each, fields separated by "|".
    QString rows(const QString& sql, const BoundParams& params = {}) {
        auto q = OpenBound(*db_, sql, params);
        QString all;
        for (q->First(); !q->Eof(); q->Next()) {
            for (int i = 0; i < q->FieldCount(); ++i)
                all += q->Fields()[i]->AsString() + QLatin1Char('|');
            all += QLatin1Char('\n');
        }
        return all;
    }
    // Every row of the tables, in SQNO order, as text: two readings are equal when nothing
    // between them left a trace.
    QString tables(std::initializer_list<const char*> names) {
        QString all;
        for (const char* table : names)
            all +=
                QString::fromUtf8(table) + ":\n" +
                rows(
                    QStringLiteral("SELECT * FROM %1 ORDER BY SQNO").arg(QString::fromUtf8(table)));
        return all;
    }

    // Every write of one kind to a table (when: "BEFORE UPDATE ON STOCK") fails with message
    // until allowWrites(), as a full disk or a damaged file fails it; on either engine.
    void refuseWrites(const QString& when, const QString& message) {
        if (server_) {
            server_->Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuses() RETURNS trigger "
                                         "LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '%1'; END$$")
                              .arg(message));
            server_->Exec(
                QStringLiteral("CREATE TRIGGER refuses %1 FOR EACH ROW EXECUTE FUNCTION refuses()")
                    .arg(when));
            refusing_ = when.section(QLatin1Char(' '), -1);
        } else {
            db_->Execute(
                QStringLiteral("CREATE TRIGGER REFUSES %1 BEGIN SELECT RAISE(ABORT, '%2'); END")
                    .arg(when, message));
        }
    }
    void allowWrites() {
        if (server_)
            server_->Exec(QStringLiteral("DROP TRIGGER refuses ON %1").arg(refusing_));
        else
            db_->Execute(QStringLiteral("DROP TRIGGER REFUSES"));
    }

    // Runs sql on a connection of its own that waits not a moment for a lock, as another
    // workstation would; the SQLite result code (SQLITE_OK when nothing held the database).
    int writeAsAnotherWorkstation(const char* sql) {
        if (server_) {
            // A write transaction as the layer takes it there, waiting not a moment.
            QByteArray body(sql);  // its own transaction verbs are SQLite's
            body.replace("BEGIN IMMEDIATE;", "").replace("COMMIT", "");
            PGconn* c = PQconnectdb(server_->conninfo().toUtf8().constData());
            const QByteArray all = "SET lock_timeout = 1; BEGIN; " +
                                   zelvar::db::PgConnection::writeLockSql() + "; " + body +
                                   "; COMMIT";
            PGresult* r = PQexec(c, all.constData());
            const QByteArray state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            PQfinish(c);
            return ok ? SQLITE_OK : state == "55P03" ? SQLITE_BUSY : SQLITE_ERROR;
        }
        sqlite3* other = nullptr;
        if (sqlite3_open((folder() + "/" + TDatabase::DatabaseFileName()).toUtf8().constData(),
                         &other) != SQLITE_OK)
            return SQLITE_CANTOPEN;
        sqlite3_busy_timeout(other, 0);
        const int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return rc;
    }

    // Another workstation holding the write lock (in a write transaction of its own) until the
    // returned object goes.
    std::shared_ptr<void> holdWriteLockAsAnotherWorkstation() {
        if (server_) {
            PGconn* c = PQconnectdb(server_->conninfo().toUtf8().constData());
            PQclear(PQexec(c, "BEGIN; " + zelvar::db::PgConnection::writeLockSql()));
            return std::shared_ptr<void>(c, [](void* p) {
                PQclear(PQexec(static_cast<PGconn*>(p), "ROLLBACK"));
                PQfinish(static_cast<PGconn*>(p));
            });
        }
        sqlite3* other = nullptr;
        sqlite3_open((folder() + "/" + TDatabase::DatabaseFileName()).toUtf8().constData(), &other);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return std::shared_ptr<void>(other, [](void* p) {
            sqlite3_exec(static_cast<sqlite3*>(p), "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(static_cast<sqlite3*>(p));
        });
    }

    // From now until the test ends, every message box stands until another workstation has tried
    // a write of its own, and the test fails unless that write went through; then the box gives
    // its default answer; boxTexts_ gathers the texts. A box shown inside a write transaction
    // would keep the other workstations waiting until the person answered it.
    void writeAsAnotherWorkstationAtEveryBox() {
        MessageBoxHook previous = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            boxTexts_ << r.text;
            EXPECT_EQ(writeAsAnotherWorkstation(
                          "BEGIN IMMEDIATE; UPDATE STORE SET STORENAME = STORENAME; COMMIT"),
                      SQLITE_OK)
                << "another workstation waited while this box stood: " << r.text.toStdString();
            return r.defaultButton;
        });
        if (!boxHookReplaced_) previousBoxHook_ = std::move(previous);
        boxHookReplaced_ = true;
    }

    // Runs statements on the database file as another program (an older one) would, with the
    // layer's connections closed; db_ is opened again afterwards.
    void runAsAnotherProgram(std::initializer_list<const char*> statements) {
        db_.reset();
        TDatabase::ReleaseAll();
        const QByteArray file = (folder() + "/" + TDatabase::DatabaseFileName()).toUtf8();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.constData(), &other), SQLITE_OK);
        for (const char* sql : statements)
            EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(other);
        db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db_->Open();
    }

    // Runs action with its at-th write failing; false when it wrote fewer and so succeeded.
    static bool failingAt(int at, const std::function<void()>& action) {
        int seen = 0;
        zelvar::db::SetWriteFaultForTesting([&](const QString&) { return ++seen == at; });
        bool failed = false;
        try {
            action();
        } catch (const EDatabaseError&) {
            failed = true;
        }
        zelvar::db::SetWriteFaultForTesting({});
        return failed;
    }

    // Runs action with the at-th write failing, for at = 1, 2, ... until it runs through; each
    // failure must leave the tables as they were. Returns the number of writes that failed.
    template <class Action>
    int failEveryWrite(std::initializer_list<const char*> watched, Action action) {
        const QString before = tables(watched);
        int at = 1;
        for (;; ++at) {
            if (!failingAt(at, action)) break;
            EXPECT_FALSE(db_->InTransaction());
            EXPECT_EQ(tables(watched), before) << "write " << at;
        }
        return at - 1;
    }

    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<ServerTestDatabase> server_;
    std::unique_ptr<TDatabase> db_;
    QString refusing_;                // the table refuseWrites() made refuse on the server
    MessageBoxHook previousBoxHook_;  // replaced by writeAsAnotherWorkstationAtEveryBox()
    QStringList boxTexts_;
    bool boxHookReplaced_ = false;
};
