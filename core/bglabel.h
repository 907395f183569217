// TBGLabel: a label whose background can be switched to show what lies behind it.
#pragma once

#include <QLabel>

class TBGLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TBGLabel(QWidget* parent = nullptr);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);

  private:
    bool transparent_ = false;
};
