// What the rules need from the running program: the company connection, today's date and the
// prompts that tell and ask the user. The shared data module fills one at start-up; tests fill one
// with a fixed day and their own prompts.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "core/userprompts.h"

class TDatabase;

// The caption of the program's message boxes.
inline const QString kProductName = QStringLiteral("Merivo");

struct CoreContext {
    TDatabase* database = nullptr;  // the company connection; every document transaction is on it
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // How rules tell and ask the user. Unset: tells are dropped and questions get their default.
    UserPrompts* prompts = nullptr;

    void tell(const QString& text, const QString& caption = kProductName) const {
        if (prompts) prompts->Tell(text, caption);
    }
    void refuse(const QString& text, const QString& caption = kProductName) const {
        if (prompts) prompts->Refuse(text, caption);
    }
    void refuseAsError(const QString& text, const QString& caption = kProductName) const {
        if (prompts) prompts->RefuseAsError(text, caption);
    }
    bool askYesNo(const QString& text, const QString& caption = kProductName,
                  bool defaultYes = true) const {
        return prompts ? prompts->AskYesNo(text, caption, defaultYes) : defaultYes;
    }
    bool askOkCancel(const QString& text, const QString& caption = kProductName) const {
        return prompts ? prompts->AskOkCancel(text, caption) : true;
    }
};
