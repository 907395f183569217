// One offscreen application object for the whole test program, made before the first test runs,
// and the program context's prompts answered by the (scriptable) message boxes, as in the program.
#include <gtest/gtest.h>

#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "platform/ui/application.h"

namespace {

class ApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "zelvar_test";
        static char* argv[] = {name, nullptr};
        app_ = new Application(argc, argv);
        app_->SetTitle(QStringLiteral("Merivo"));
        ProgramContext().prompts = MessageBoxPrompts::Instance();
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    Application* app_ = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
