// DBChoice: a field shown as a choice among fixed values: a drop-down, a group of radio buttons or
// a check box, each item a caption and the value stored for it. Choosing starts an edit through
// the data source (refused while the source does not allow it) and writes the value at once.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "platform/ui/fielddatalink.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class TDataSource;

class DBChoice : public QWidget {
    Q_OBJECT
  public:
    enum Style { ComboBox, RadioGroup, CheckBox };
    using Item = QPair<QString, QString>;  // caption, stored value

    // A check box takes two items: unchecked first, checked second.
    DBChoice(Style style, const QString& caption, const QList<Item>& items,
             QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    void SetDataField(const QString& field) { link_.SetFieldName(field); }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }
    // The stored value of the shown choice; empty when none matches.
    QString Value() const;
    // Chooses as the user does (the value of an item).
    void Choose(const QString& value);

  private:
    void reload();
    void chosen(int index);

    Style style_;
    QList<Item> items_;
    FieldDataLink link_;
    QComboBox* combo_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QCheckBox* check_ = nullptr;
    bool loading_ = false;
};
