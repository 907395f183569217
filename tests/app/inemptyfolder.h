// The program started in an empty temporary folder of the test's own, holding its alias file;
// after the test every database is released and the working folder is the one before.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"

class InEmptyFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(tmp.path());
        AliasConfig::SetConfigFile(tmp.path() + "/config/aliases.ini");
    }
    void TearDown() override {
        TDatabase::ReleaseAll();
        QDir::setCurrent(saved);
    }

    QTemporaryDir tmp;
    QString saved;
};
