// How rules tell and ask the user. Rules and tables link no widgets: they speak through this
// interface, carried by their CoreContext. The program answers with message boxes
// (MessageBoxPrompts, in the form layer), so tests keep scripting the boxes as before; a program
// without windows gives a silent or recording implementation.
//
// No prompt while a write transaction is open: a box then keeps every other workstation's save
// waiting until the person answers it. Decide, end the transaction, then tell (DeferredTells
// holds what a write tells until it has ended). Every implementation that stands for the person
// passes the text to TDatabase::PromptShown, which the test programs turn into a failure while a
// write transaction is open.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/database.h"

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    // An information box; the operation goes on.
    virtual void Tell(const QString& text, const QString& caption) = 0;
    // A warning box; the caller abandons the operation.
    virtual void Refuse(const QString& text, const QString& caption) = 0;
    // An error box for input that cannot stand (an amount of zero, a missing cheque detail); the
    // caller abandons the operation. Prompts without boxes record it as any refusal.
    virtual void RefuseAsError(const QString& text, const QString& caption) {
        Refuse(text, caption);
    }
    // A Yes/No question; `defaultYes` is the preselected answer and the one a closed box gives.
    virtual bool AskYesNo(const QString& text, const QString& caption, bool defaultYes) = 0;
    // An OK/Cancel question; closing the box cancels.
    virtual bool AskOkCancel(const QString& text, const QString& caption) = 0;
};

// Answers every question with its default and records the texts: for programs without windows
// and for rules tests that do not care about the boxes. Each text stands for a prompt shown, so
// it is one while a write transaction is open as a box would be (TDatabase::PromptShown).
class RecordingPrompts : public UserPrompts {
  public:
    void Tell(const QString& text, const QString&) override { note(text); }
    void Refuse(const QString& text, const QString&) override { note(text); }
    bool AskYesNo(const QString& text, const QString&, bool defaultYes) override {
        note(text);
        return defaultYes;
    }
    bool AskOkCancel(const QString& text, const QString&) override {
        note(text);
        return true;
    }
    QStringList texts;

  private:
    void note(const QString& text) {
        TDatabase::PromptShown(text);
        texts << text;
    }
};
