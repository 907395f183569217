// DBEdit: an edit bound to a field. It shows the field's display text, or its edit text while it
// has the focus, and carries the field's edit mask. Typing starts an edit through the data source
// (refused while the source does not allow it); leaving the control writes the field, and a value
// the field refuses keeps the focus there.
#pragma once

#include <QLineEdit>
#include <functional>

#include "platform/ui/editmask.h"
#include "platform/ui/fieldboundcontrol.h"

class TDataSource;
class TField;

// The text of the label whose buddy box is, without its key letter and colon ("稅率(&R)：" gives
// "稅率"); empty when no label names it.
QString BuddyCaption(const QWidget* box);

class DBEdit : public QLineEdit, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBEdit(QWidget* parent = nullptr);

    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool v);
    const EditMask& Mask() const { return mask_; }
    // The text as the mask defines it.
    QString Text() const { return mask_.TextOf(this); }

    // The name of the field as the form shows it, for messages about a value the field refuses;
    // empty: the text of a label whose buddy this edit is, else the field's display label.
    QString Caption() const;
    void SetCaption(const QString& caption) { caption_ = caption; }

    bool EnterAsTab() const { return enterAsTab_; }
    void SetEnterAsTab(bool v) { enterAsTab_ = v; }

    std::function<void()> OnEnter;
    std::function<void()> OnExit;  // raise to refuse leaving: the focus comes back
    // Why the focus left, for an exit handler that moves the focus on only after a key (a click
    // has chosen where the focus goes).
    Qt::FocusReason ExitReason() const { return exitReason_; }
    std::function<void()> OnChange;
    std::function<void()> OnDblClick;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Pasting with the mouse menu goes through here too.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void loadFromField();
    void updateReadOnly();
    bool modifyingKey(QKeyEvent* event) const;

    EditMask mask_;
    QString caption_;
    bool enterAsTab_ = true;  // Enter moves on as Tab does, on every data-entry form
    Qt::FocusReason exitReason_ = Qt::OtherFocusReason;
    bool loading_ = false;
};
