// A company database in a temporary folder with the core tables and small stand-ins of the
// goods, stock, partner and document tables that the shared routines read and write.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "core/corecontext.h"
#include "platform/db/database.h"
#include "tests/support/testprompts.h"

class CoreDbTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement of fixture data (no user values).
    void exec(const QString& sql);
    // The first field of the first row; an invalid QVariant when there is none.
    QVariant scalar(const QString& sql);

    // Opens (or reopens) the connection on the fixture folder.
    void connect();
    void disconnect();

    QString folder() const { return dir_.path() + "/db"; }

    QTemporaryDir dir_;
    std::unique_ptr<TDatabase> db_;
    CoreContext ctx_;
    QDate today_{2025, 11, 5};
    QStringList messages_;
    TestPrompts prompts_;
};
