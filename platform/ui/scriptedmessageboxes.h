// Test hook for message boxes: answers them from a script in order and records each one, so a test
// drives a form through its confirmations and refusals. Installed for its lifetime.
//
//   ScriptedMessageBoxes boxes({IDNO});      // the first question gets No
//   form->Close();
//   EXPECT_EQ(boxes.Texts(), QStringList{"確定要離開？"});
//
// A box with no scripted answer left gets its default button and counts as unanswered.
#pragma once

#include <QStringList>
#include <deque>
#include <vector>

#include "platform/ui/messagebox.h"

class ScriptedMessageBoxes {
  public:
    explicit ScriptedMessageBoxes(std::initializer_list<int> answers = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void Answer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    QStringList Texts() const;
    QStringList Captions() const;
    int Count() const { return static_cast<int>(shown_.size()); }
    int Unanswered() const { return unanswered_; }
    int Pending() const { return static_cast<int>(answers_.size()); }
    void Clear();

  private:
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
    int unanswered_ = 0;
    MessageBoxHook previous_;
};
