// TEditW: the program's plain edit. Enter moves on as Tab does (and never reaches a default
// button), the focused edit shows its focus colour, and an integer or number edit checks its text
// on every change.
#pragma once

#include <QLineEdit>
#include <functional>

enum TDataTypes { AString, AInteger, AFloat };

#include "core/focuscolors.h"

class TEditW : public QLineEdit, public FocusColors {
    Q_OBJECT
  public:
    explicit TEditW(QWidget* parent = nullptr);

    // Integer and number edits start at "0"; a text edit is emptied.
    TDataTypes ADataType() const { return dataType_; }
    void SetADataType(TDataTypes t);
    // The value read at the last change of the text; setting them leaves the text alone.
    int AsInteger() const { return asInteger_; }
    void SetAsInteger(int v) { asInteger_ = v; }
    double AsFloat() const { return asFloat_; }
    void SetAsFloat(double v) { asFloat_ = v; }

    QString Text() const { return text(); }
    void SetText(const QString& t) { setText(t); }

    std::function<void()> OnEnter;
    std::function<void()> OnExit;    // raise to refuse leaving: the focus comes back
    std::function<void()> OnChange;  // after the value check
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void textChangedCheck();

    TDataTypes dataType_ = AString;
    int asInteger_ = 0;
    double asFloat_ = 0;
};
