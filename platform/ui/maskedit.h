// MaskEdit: an edit with an edit mask of the forms' kind (see editmask.h), Enter optionally moving
// to the next control, and an exit check that keeps the focus when it refuses (OnExit raising,
// EAbort included after its own message).
#pragma once

#include <QLineEdit>
#include <functional>

#include "platform/ui/editmask.h"

class MaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit MaskEdit(QWidget* parent = nullptr);

    QString EditMaskText() const { return mask_.Source(); }
    void SetEditMask(const QString& mask);
    const EditMask& Mask() const { return mask_; }

    // The text as the mask defines it ("  /  /  " when untouched).
    QString Text() const { return mask_.TextOf(this); }
    void SetText(const QString& text) { mask_.SetTextOf(this, text); }

    bool EnterAsTab() const { return enterAsTab_; }
    void SetEnterAsTab(bool v) { enterAsTab_ = v; }

    std::function<void()> OnEnter;
    std::function<void()> OnExit;  // raise to refuse leaving: the focus comes back
    std::function<void()> OnChange;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    EditMask mask_;
    bool enterAsTab_ = false;
};
