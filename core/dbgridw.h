// TDBGRIDW: the program's data grid. Read-only columns are drawn in their own colour, the others in
// the default one; Enter walks the editable columns and goes on to the first column of the next
// row.
#pragma once

#include <QColor>

#include "platform/ui/dbgrid.h"

class TDBGRIDW : public DBGrid {
    Q_OBJECT
  public:
    explicit TDBGRIDW(QWidget* parent = nullptr);

    QColor DefColor() const { return defColor_; }
    void SetDefColor(const QColor& c) { setColor(defColor_, c); }
    QColor ReadOnlyColor() const { return readOnlyColor_; }
    void SetReadOnlyColor(const QColor& c) { setColor(readOnlyColor_, c); }
    // Kept for the form files; drawing does not use them.
    QColor InsColor() const { return insColor_; }
    void SetInsColor(const QColor& c) { setColor(insColor_, c); }
    QColor SelectColor() const { return selectColor_; }
    void SetSelectColor(const QColor& c) { setColor(selectColor_, c); }
    bool TwoColor() const { return twoColor_; }
    void SetTwoColor(bool v);
    QColor LowColor() const { return lowColor_; }
    void SetLowColor(const QColor& c) { setColor(lowColor_, c); }
    QColor HighColor() const { return highColor_; }
    void SetHighColor(const QColor& c) { setColor(highColor_, c); }

    // Whether a column counts as read-only: its own setting or its field's.
    bool ColumnReadOnly(int column) const;

    // The list of a picker: Enter chooses the current row as a double-click does, instead of
    // walking the columns.
    void ChooseWith(const std::function<void()>& choose);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    void setColor(QColor& slot, const QColor& c);
    void applyColumnColors();
    void enterNext();

    QColor defColor_;
    QColor readOnlyColor_;
    QColor insColor_;
    QColor selectColor_;
    bool twoColor_ = false;
    QColor lowColor_;
    QColor highColor_;
};
