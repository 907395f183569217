// The rules' prompts as the tests wire them: questions and refusals go to the message boxes (so a
// test scripts them with ScriptedMessageBoxes as it scripts a form's boxes); tells go to the boxes
// too, or only into a list for fixtures that read what the rules told without answering a box.
#pragma once

#include <QStringList>
#include <functional>

#include "core/messageboxprompts.h"
#include "platform/db/database.h"

class TestPrompts : public UserPrompts {
  public:
    // Where tells are noted; with boxesToo, each is also shown as a box.
    QStringList* notes = nullptr;
    bool boxesToo = true;
    // Answers Yes/No questions instead of a box, when set.
    std::function<bool(const QString& question)> answer;

    void Tell(const QString& text, const QString& caption) override {
        if (notes) *notes << text;
        if (!notes || boxesToo)
            boxes()->Tell(text, caption);
        else
            TDatabase::PromptShown(text);
    }
    void Refuse(const QString& text, const QString& caption) override {
        if (notes) *notes << text;
        if (!notes || boxesToo)
            boxes()->Refuse(text, caption);
        else
            TDatabase::PromptShown(text);
    }
    bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) override {
        return answer ? answered(text) : boxes()->AskYesNo(text, caption, defaultYes);
    }
    bool AskOkCancel(const QString& text, const QString& caption) override {
        return answer ? answered(text) : boxes()->AskOkCancel(text, caption);
    }

  private:
    static UserPrompts* boxes() { return MessageBoxPrompts::Instance(); }
    // A question answered here stands for a box as much as one the boxes answer.
    bool answered(const QString& text) {
        TDatabase::PromptShown(text);
        return answer(text);
    }
};
