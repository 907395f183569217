// Every test program fails a test that shows a prompt (a message box, a rule's tell or question)
// while one of its databases has a write transaction open: the box would keep every other
// workstation's save waiting until the person answers.
#include <gtest/gtest.h>

#include "platform/db/database.h"

namespace {

class PromptGuardEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        TDatabase::SetPromptInWriteTransactionHook([](const QString& text) {
            ADD_FAILURE() << "a prompt shown while a write transaction is open: "
                          << text.toStdString();
        });
    }
    void TearDown() override { TDatabase::SetPromptInWriteTransactionHook({}); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PromptGuardEnvironment);

}  // namespace
