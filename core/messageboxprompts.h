// The program's answer to the rules' prompts: message boxes with the product's caption. Tests
// script these boxes through ScriptedMessageBoxes as they script any other box.
#pragma once

#include "core/userprompts.h"

class MessageBoxPrompts : public UserPrompts {
  public:
    void Tell(const QString& text, const QString& caption) override;
    void Refuse(const QString& text, const QString& caption) override;
    void RefuseAsError(const QString& text, const QString& caption) override;
    bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) override;
    bool AskOkCancel(const QString& text, const QString& caption) override;

    // The one instance the program and the form tests hand to their contexts.
    static MessageBoxPrompts* Instance();
};
