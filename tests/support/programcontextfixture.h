// Forms under test use the program's context: the fixture's own stands in for the test, asking
// through real (scripted) message boxes where the forms' flow needs them, and the one before comes
// back after it. A deriving fixture frees its forms before calling this TearDown.
#pragma once

#include "core/mainglobals.h"
#include "core/messageboxprompts.h"

template <class Base, bool messageBoxes = false>
class AsProgramContext : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        if constexpr (messageBoxes) this->ctx_.prompts = MessageBoxPrompts::Instance();
        savedContext_ = ProgramContext();
        ProgramContext() = this->ctx_;
    }
    void TearDown() override {
        ProgramContext() = savedContext_;
        Base::TearDown();
    }

  private:
    CoreContext savedContext_;
};
