// TMaskEditW: the program's masked edit, made for two-digit-year Minguo dates ("!99/99/99;1;").
// Enter moves on as Tab does, the focused edit shows its focus colour, and with the date mask a
// filled-in text that names no date is refused when the edit is left.
#pragma once

#include <functional>

#include "core/focuscolors.h"
#include "platform/ui/maskedit.h"

class TMaskEditW : public MaskEdit, public FocusColors {
    Q_OBJECT
  public:
    static inline const QString kShortRocMask = QStringLiteral("!99/99/99;1;");

    explicit TMaskEditW(QWidget* parent = nullptr);

    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The text of a two-digit-year date edit is filled in but names no date.
bool NamesNoShortRocDate(const QString& text, const QString& emptyText);
// Tells that `text` is no Minguo date and brings the focus back to `edit`.
void RefuseRocDate(QWidget* edit, const QString& text);
