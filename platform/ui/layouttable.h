// Condition panels and other plain screens as data: a table of rows (caption, control, field,
// span, look-up list) read by one builder, instead of a constructor that places every widget.
//
//   static const std::vector<LayoutRow> kRows = {
//       {"產品編號", LayoutControl::TextRange, "GOODSNO"},
//       {"倉　　庫", LayoutControl::Combo, "STORE", 1, {}},      // list filled by the form
//       {"列印包含停用產品", LayoutControl::Check, "STOPPED"},
//   };
//   auto* panel = new LayoutPanel(kRows, 2, this);
//   panel->setItems("STORE", storeNames);
//   panel->text("GOODSNO", 0);  panel->text("GOODSNO", 1);  panel->checked("STOPPED");
//
// A row takes span cells of a grid of columns cells a line; its caption, when it has one, stands
// before its control. Ranges have two sides (0 from, 1 to); a picker side is a read-only box with a
// "..." button (onPick is called with the field and side) and a hidden value the form sets.
//
// A number range offers several ways of choosing documents, one radio button each, every one
// with its own two edits; only the chosen one's edits show, and the panel reads and sets its
// sides (text, setText, control) and its choice (index, setIndex):
//
//   {"", LayoutControl::NumberRange, "RANGE", 1, {"生產單號－生產單號", "產品編號＋生產日期"},
//    {LayoutControl::Edit, LayoutControl::Edit, LayoutControl::Edit, LayoutControl::Date}}
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QLineEdit;
class QComboBox;
class QCheckBox;
class TDatabase;

// The first column of every row of a statement without values, as the items of a look-up list
// ("SELECT STORENAME FROM STORE ORDER BY STOREID").
QStringList LookupList(TDatabase& db, const QString& sql);

// The rows of a two-column statement without values: each row's key (the first column) and the
// text its look-up list shows (the second), in the statement's order.
struct LookupRows {
    QVariantList keys;
    QStringList texts;
};
LookupRows LookupKeyed(TDatabase& db, const QString& sql);

enum class LayoutControl {
    Edit,         // a line edit
    Date,         // a Minguo date edit, "!999/99/99;1;_"
    Month,        // a Minguo month edit, "!999/99;1;"
    Combo,        // a drop-down list of the look-up items, the first one chosen
    Check,        // a check box captioned by the row's caption
    Radio,        // one radio button per look-up item, the first one chosen
    TextRange,    // two line edits joined by "～"
    DateRange,    // two date edits joined by "～"
    MonthRange,   // two month edits joined by "～"
    PickerRange,  // two read-only boxes, each with a "..." button and a hidden value
    NumberRange,  // a radio button per look-up item, each with two edits joined by "－" ("＋"
                  // where its caption joins its two parts by "＋"); the first item chosen
};

struct LayoutRow {
    QString caption;
    LayoutControl control = LayoutControl::Edit;
    QString field;       // the name the form reads the row by
    int span = 1;        // cells of the grid taken
    QStringList lookup;  // items of a Combo, Radio or NumberRange
    // NumberRange: the control of each item's two sides in turn, Edit or Date (none: Edit).
    std::vector<LayoutControl> sides;

    LayoutRow(QString caption, LayoutControl control, QString field, int span = 1,
              QStringList lookup = {}, std::vector<LayoutControl> sides = {})
        : caption(std::move(caption)),
          control(control),
          field(std::move(field)),
          span(span),
          lookup(std::move(lookup)),
          sides(std::move(sides)) {}
};

class LayoutPanel : public QWidget {
    Q_OBJECT
  public:
    // Makes the line edits of a field's Edit row or the text sides of its range (none:
    // QLineEdit), so that a form's edits behave as its others do.
    using EditFactory = std::function<QLineEdit*(QWidget* parent, const QString& field)>;

    LayoutPanel(const std::vector<LayoutRow>& rows, int columns, QWidget* parent = nullptr,
                const EditFactory& newEdit = {});

    // The control of a field's side (0, or 1 for the second of a range; a number range's chosen
    // item); null when unknown.
    QWidget* control(const QString& field, int side = 0) const;
    // Edits and boxes: their text (a masked edit's text with its blanks); Combo: the chosen
    // item; Radio: the chosen item's caption; Check: "True" or "False".
    QString text(const QString& field, int side = 0) const;
    void setText(const QString& field, const QString& text, int side = 0);
    bool checked(const QString& field) const;
    // Combo: the chosen index; Radio and NumberRange: the index of the chosen button.
    int index(const QString& field) const;
    void setIndex(const QString& field, int index);
    // Shows or hides a field's row, caption and all.
    void setRowVisible(const QString& field, bool visible);
    // The field's line edits take the width its row leaves (a long text in a one-column panel).
    void setWide(const QString& field);
    // Replaces the items of a Combo (the first one chosen).
    void setItems(const QString& field, const QStringList& items);
    // The hidden value of a picker side, cleared when its box is emptied.
    QVariant value(const QString& field, int side = 0) const;
    void setPicked(const QString& field, int side, const QString& shown, const QVariant& value);
    // Every field back to its state when built (empty edits, first items, unchecked).
    void clear();
    // What is typed in every date edit (Date rows, both sides of DateRange rows), blanks included.
    QStringList dateTexts() const;

    std::function<void(const QString& field, int side)> onPick;
    // A value of a Combo or Radio chosen, a box ticked.
    std::function<void(const QString& field)> onChange;

  private:
    struct Entry {
        LayoutControl control;
        std::vector<QWidget*> widgets;  // a NumberRange: its buttons, then each item's two edits
        std::vector<QVariant> values;
        QWidget* row = nullptr;
        int buttons = 0;  // the radio buttons leading widgets
    };
    void addNumberRange(const LayoutRow& row, Entry& e, QWidget* box, const EditFactory& newEdit);
    void showChoice(Entry& e, int chosen);
    const Entry* entry(const QString& field) const;
    std::map<QString, Entry> entries_;
};
