// How rules tell and ask the user. Rules and tables link no widgets: they speak through this
// interface, carried by their CoreContext. The program answers with message boxes
// (MessageBoxPrompts, in the form layer), so tests keep scripting the boxes as before; a program
// without windows gives a silent or recording implementation.
#pragma once

#include <QString>
#include <QStringList>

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
// and for rules tests that do not care about the boxes.
class RecordingPrompts : public UserPrompts {
  public:
    void Tell(const QString& text, const QString&) override { texts << text; }
    void Refuse(const QString& text, const QString&) override { texts << text; }
    bool AskYesNo(const QString& text, const QString&, bool defaultYes) override {
        texts << text;
        return defaultYes;
    }
    bool AskOkCancel(const QString& text, const QString&) override {
        texts << text;
        return true;
    }
    QStringList texts;
};
