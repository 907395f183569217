// The one builder of layout tables.
#include "platform/ui/layouttable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>

#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/maskedit.h"

namespace {

// Every date and month edit is capped at 100 pixels wide.
MaskEdit* dateEdit(QWidget* parent, const QString& mask) {
    auto* e = new MaskEdit(parent);
    e->SetEditMask(mask);
    e->setMaximumWidth(100);
    return e;
}

}  // namespace

namespace {

// Runs a look-up statement and hands each row to `row`.
void eachLookupRow(TDatabase& db, const QString& sql, const std::function<void(TQuery&)>& row) {
    // The query runs against the named database and hands over rows until Eof.
    TQuery q;
    q.SetDatabaseName(db.DatabaseName());
    q.SQL().Add(sql);
    q.Open();
    for (; !q.Eof(); q.Next()) row(q);
}

}  // namespace

QStringList LookupList(TDatabase& db, const QString& sql) {
    QStringList items;
    // Only the first column is read, as text.
    eachLookupRow(db, sql, [&](TQuery& q) { items << q.Fields()[0]->AsString(); });
    return items;
}

LookupRows LookupKeyed(TDatabase& db, const QString& sql) {
    LookupRows rows;
    eachLookupRow(db, sql, [&](TQuery& q) {
        // keys and texts stay parallel: the same index gives a row's key and its shown text.
        rows.keys << q.Fields()[0]->AsVariant();
        rows.texts << q.Fields()[1]->AsString();
    });
    return rows;
}

// Places rows left to right across columns cells, wrapping to the next line as needed. Each row
// gets its own box with a horizontal layout, and its widgets are kept in entries_ under the field
// name for the accessors below.
LayoutPanel::LayoutPanel(const std::vector<LayoutRow>& rows, int columns, QWidget* parent,
                         const EditFactory& newEdit)
    : QWidget(parent) {
    // Without a factory, a plain QLineEdit is used.
    const EditFactory lineEdit = [&newEdit](QWidget* box, const QString& field) -> QLineEdit* {
        return newEdit ? newEdit(box, field) : new QLineEdit(box);
    };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    int line = 0, cell = 0;
    for (const LayoutRow& row : rows) {
        // The span is clamped to 1..columns: span 0 becomes 1, and span 3 with two columns becomes
        // 2.
        const int span = std::max(1, std::min(row.span, columns));
        // A row that does not fit in the cells left on the line starts a new line.
        if (cell + span > columns) {
            ++line;
            cell = 0;
        }
        auto* box = new QWidget(this);
        Entry e{row.control, {}, {}, box};
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel* label = nullptr;
        // A check box shows the caption itself, so it gets no separate label.
        if (row.control != LayoutControl::Check && !row.caption.isEmpty()) {
            label = new QLabel(row.caption, box);
            h->addWidget(label);
        }
        switch (row.control) {
            case LayoutControl::Edit:
                e.widgets.push_back(lineEdit(box, row.field));
                break;
            case LayoutControl::Date:
                e.widgets.push_back(dateEdit(box, QStringLiteral("!999/99/99;1;_")));
                break;
            case LayoutControl::Month:
                e.widgets.push_back(dateEdit(box, QStringLiteral("!999/99;1;")));
                break;
            case LayoutControl::Combo: {
                auto* c = new QComboBox(box);
                c->addItems(row.lookup);
                // activated fires only on a user choice, so filling or setting the combo from code
                // does not call onChange.
                connect(c, &QComboBox::activated, this, [this, f = row.field] {
                    if (onChange) onChange(f);
                });
                e.widgets.push_back(c);
                break;
            }
            case LayoutControl::Check: {
                auto* c = new QCheckBox(row.caption, box);
                connect(c, &QCheckBox::toggled, this, [this, f = row.field] {
                    if (onChange) onChange(f);
                });
                e.widgets.push_back(c);
                break;
            }
            case LayoutControl::Radio: {
                auto* group = new QButtonGroup(box);
                for (const QString& item : row.lookup) {
                    auto* r = new QRadioButton(item, box);
                    group->addButton(r);
                    e.widgets.push_back(r);
                    connect(r, &QRadioButton::toggled, this, [this, f = row.field](bool on) {
                        if (on && onChange) onChange(f);
                    });
                }
                // The first radio is checked so that a choice always exists; buttons records the
                // radio count used by index and setIndex.
                if (!e.widgets.empty()) static_cast<QRadioButton*>(e.widgets[0])->setChecked(true);
                e.buttons = int(e.widgets.size());
                break;
            }
            case LayoutControl::NumberRange:
                addNumberRange(row, e, box, lineEdit);
                break;
            case LayoutControl::TextRange:
            case LayoutControl::DateRange:
            case LayoutControl::MonthRange:
            case LayoutControl::PickerRange:
                // Each side of a range gets its own widget and an empty value slot; the joiner
                // label goes between side 0 and side 1.
                for (int side = 0; side < 2; ++side) {
                    if (side == 1) {
                        auto* joiner = new QLabel(QStringLiteral("～"), box);
                        joiner->setObjectName(row.field + "Joiner");
                        h->addWidget(joiner);
                    }
                    QLineEdit* edit = row.control == LayoutControl::DateRange
                                          ? dateEdit(box, QStringLiteral("!999/99/99;1;_"))
                                      : row.control == LayoutControl::MonthRange
                                          ? dateEdit(box, QStringLiteral("!999/99;1;"))
                                          : lineEdit(box, row.field);
                    e.widgets.push_back(edit);
                    e.values.emplace_back();
                    h->addWidget(edit);
                    // Only picker ranges are read-only with a pick button, so their text and value
                    // come through setPicked.
                    if (row.control != LayoutControl::PickerRange) continue;
                    edit->setReadOnly(true);
                    auto* pick = new QPushButton(QStringLiteral("..."), box);
                    pick->setObjectName(row.field + QString::number(side) + "Pick");
                    pick->setMaximumWidth(28);
                    h->addWidget(pick);
                    connect(pick, &QPushButton::clicked, this, [this, f = row.field, side] {
                        if (onPick) onPick(f, side);
                    });
                }
                break;
        }
        // Range widgets were already placed in their own loops, so only the other kinds are added
        // to the box here.
        if (row.control != LayoutControl::TextRange && row.control != LayoutControl::DateRange &&
            row.control != LayoutControl::MonthRange && row.control != LayoutControl::PickerRange &&
            row.control != LayoutControl::NumberRange)
            for (QWidget* w : e.widgets) h->addWidget(w);
        // Widgets are named field, field1, field2 and so on; number ranges are named in
        // addNumberRange.
        if (row.control != LayoutControl::NumberRange)
            for (size_t i = 0; i < e.widgets.size(); ++i)
                e.widgets[i]->setObjectName(row.field + (i ? QString::number(i) : QString()));
        // The caption's "&" marks its Alt key: it leads to the control and is not shown.
        if (label && !e.widgets.empty()) label->setBuddy(e.widgets[0]);
        h->addStretch();
        // The box spans span columns on the current line, starting at cell.
        grid->addWidget(box, line, cell, 1, span);
        entries_[row.field] = std::move(e);
        cell += span;
        if (cell >= columns) {
            ++line;
            cell = 0;
        }
    }
    // A stretching row under the last line keeps the rows at the top.
    grid->setRowStretch(line + 1, 1);
}

// Builds a sub-grid with one line per lookup item: radio, from edit, joiner and to edit. All
// radios come first in widgets, then the edits in pairs, so item i's side sits at buttons + 2*i +
// side; showChoice and control rely on this.
void LayoutPanel::addNumberRange(const LayoutRow& row, Entry& e, QWidget* box,
                                 const EditFactory& lineEdit) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    static_cast<QHBoxLayout*>(box->layout())->addLayout(grid);
    auto* group = new QButtonGroup(box);
    const int items = int(row.lookup.size());
    std::vector<QWidget*> edits;
    for (int i = 0; i < items; ++i) {
        const QString& caption = row.lookup[i];
        auto* radio = new QRadioButton(caption, box);
        radio->setObjectName(row.field + QString::number(i));
        group->addButton(radio, i);
        e.widgets.push_back(radio);
        grid->addWidget(radio, i, 0);
        for (int side = 0; side < 2; ++side) {
            // sides gives the kind of each item's two edits at 2*i+side; a missing entry or a kind
            // other than Date gives a line edit.
            const size_t kind = size_t(2 * i + side);
            QLineEdit* edit = kind < row.sides.size() && row.sides[kind] == LayoutControl::Date
                                  ? dateEdit(box, QStringLiteral("!999/99/99;1;_"))
                                  : lineEdit(box, row.field);
            edit->setObjectName(row.field + (side ? "To" : "From") + QString::number(i));
            edits.push_back(edit);
            grid->addWidget(edit, i, 1 + 2 * side);
        }
        // The joiner shows one sign when the caption contains the character 0xFF0B and the other
        // sign otherwise.
        auto* joiner = new QLabel(
            caption.contains(QChar(0xFF0B)) ? QStringLiteral("＋") : QStringLiteral("－"), box);
        grid->addWidget(joiner, i, 2);
    }
    e.buttons = items;
    e.widgets.insert(e.widgets.end(), edits.begin(), edits.end());
    if (items) static_cast<QRadioButton*>(e.widgets[0])->setChecked(true);
    // At the start, only the first item's edits are visible.
    showChoice(e, 0);
    for (int i = 0; i < items; ++i)
        connect(static_cast<QRadioButton*>(e.widgets[size_t(i)]), &QRadioButton::toggled, this,
                [this, f = row.field, i](bool on) {
                    if (!on) return;
                    // The handler finds the entry by field because e is the constructor's local
                    // Entry, which is moved into entries_ after this returns.
                    showChoice(entries_.at(f), i);
                    if (onChange) onChange(f);
                });
}

// With 3 buttons and chosen 1, widgets 5 and 6 are shown, while 3, 4, 7 and 8 are hidden.
void LayoutPanel::showChoice(Entry& e, int chosen) {
    for (int i = 0; i < e.buttons; ++i)
        for (int side = 0; side < 2; ++side)
            e.widgets[size_t(e.buttons + 2 * i + side)]->setVisible(i == chosen);
}

const LayoutPanel::Entry* LayoutPanel::entry(const QString& field) const {
    auto it = entries_.find(field);
    return it == entries_.end() ? nullptr : &it->second;
}

// For a number range, side 0 or 1 maps to the chosen item's edits: with 3 buttons and the second
// item chosen, side 1 gives widget 3+2+1 = 6. For other kinds, side is the widget index itself.
QWidget* LayoutPanel::control(const QString& field, int side) const {
    const Entry* e = entry(field);
    if (e && e->control == LayoutControl::NumberRange) {
        if (side < 0 || side > 1 || e->buttons == 0) return nullptr;
        side += e->buttons + 2 * index(field);
    }
    if (!e || side < 0 || side >= int(e->widgets.size())) return nullptr;
    return e->widgets[size_t(side)];
}

// MaskEdit is tested before QLineEdit because a MaskEdit is also a QLineEdit, and its Text follows
// the mask.
QString LayoutPanel::text(const QString& field, int side) const {
    QWidget* w = control(field, side);
    if (auto* m = qobject_cast<MaskEdit*>(w)) return m->Text();
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    // For a radio row, the widget at side 0 is a radio button, so the text comes from whichever
    // radio is checked; the result is empty when none is.
    const Entry* e = entry(field);
    if (e && e->control == LayoutControl::Radio)
        for (QWidget* r : e->widgets)
            if (static_cast<QRadioButton*>(r)->isChecked())
                return static_cast<QRadioButton*>(r)->text();
    return {};
}

// Covers Date and DateRange rows only, every widget of each, in the map's field order.
QStringList LayoutPanel::dateTexts() const {
    QStringList texts;
    for (const auto& [field, e] : entries_)
        if (e.control == LayoutControl::Date || e.control == LayoutControl::DateRange)
            for (int side = 0; side < int(e.widgets.size()); ++side) texts << text(field, side);
    return texts;
}

// A combo text that is not found selects the first item.
void LayoutPanel::setText(const QString& field, const QString& text, int side) {
    QWidget* w = control(field, side);
    if (auto* m = qobject_cast<MaskEdit*>(w))
        m->SetText(text);
    else if (auto* l = qobject_cast<QLineEdit*>(w))
        l->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(std::max(0, c->findText(text)));
}

bool LayoutPanel::checked(const QString& field) const {
    auto* c = qobject_cast<QCheckBox*>(control(field));
    return c && c->isChecked();
}

// A combo gives its current index, and radio rows the first checked radio; any other kind gives
// -1.
int LayoutPanel::index(const QString& field) const {
    const Entry* e = entry(field);
    if (!e) return -1;
    if (auto* c = qobject_cast<QComboBox*>(e->widgets.empty() ? nullptr : e->widgets[0]))
        return c->currentIndex();
    for (int i = 0; i < e->buttons; ++i)
        if (static_cast<QRadioButton*>(e->widgets[size_t(i)])->isChecked()) return i;
    return -1;
}

// A radio index out of range is ignored, while a combo receives the index as given.
void LayoutPanel::setIndex(const QString& field, int index) {
    const Entry* e = entry(field);
    if (!e || e->widgets.empty()) return;
    if (auto* c = qobject_cast<QComboBox*>(e->widgets[0]))
        c->setCurrentIndex(index);
    else if (index >= 0 && index < e->buttons)
        static_cast<QRadioButton*>(e->widgets[size_t(index)])->setChecked(true);
}

void LayoutPanel::setRowVisible(const QString& field, bool visible) {
    if (const Entry* e = entry(field)) e->row->setVisible(visible);
}

// Line edits stretch in the row; a number range's sub-grid stretches too, along with its edit
// columns 1 and 3.
void LayoutPanel::setWide(const QString& field) {
    const Entry* e = entry(field);
    if (!e) return;
    auto* h = static_cast<QHBoxLayout*>(e->row->layout());
    for (QWidget* w : e->widgets)
        if (qobject_cast<QLineEdit*>(w)) h->setStretchFactor(w, 1);
    // Only a number range adds a nested grid layout to the box.
    for (int i = 0; i < h->count(); ++i)
        if (auto* grid = qobject_cast<QGridLayout*>(h->itemAt(i)->layout())) {
            h->setStretchFactor(grid, 1);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(3, 1);
        }
}

void LayoutPanel::setItems(const QString& field, const QStringList& items) {
    auto* c = qobject_cast<QComboBox*>(control(field));
    if (!c) return;
    c->clear();
    c->addItems(items);
    // An empty list leaves the combo with no selection.
    c->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

// Only range rows carry value slots, so other rows and out-of-range sides return an invalid value.
// An empty shown text also returns an invalid value, whatever was picked.
QVariant LayoutPanel::value(const QString& field, int side) const {
    const Entry* e = entry(field);
    if (!e || side < 0 || side >= int(e->values.size())) return {};
    // Emptying the shown name removes the bound.
    if (text(field, side).isEmpty()) return {};
    return e->values[size_t(side)];
}

// An unknown field or side is ignored; otherwise the value is stored before the text is shown.
void LayoutPanel::setPicked(const QString& field, int side, const QString& shown,
                            const QVariant& value) {
    auto it = entries_.find(field);
    if (it == entries_.end() || side < 0 || side >= int(it->second.values.size())) return;
    it->second.values[size_t(side)] = value;
    setText(field, shown, side);
}

// Resets every row: picked values are cleared, edits emptied, combos set to their first item and
// check boxes unchecked.
void LayoutPanel::clear() {
    for (auto& [field, e] : entries_) {
        for (QVariant& v : e.values) v.clear();
        for (QWidget* w : e.widgets) {
            if (auto* m = qobject_cast<MaskEdit*>(w))
                m->SetText(QString());
            else if (auto* l = qobject_cast<QLineEdit*>(w))
                l->clear();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                c->setCurrentIndex(c->count() ? 0 : -1);
            else if (auto* c = qobject_cast<QCheckBox*>(w))
                c->setChecked(false);
        }
        // Rechecks the first radio; for a number range this can also, through its toggled handler,
        // show the first item's edits and call onChange.
        if (e.buttons) static_cast<QRadioButton*>(e.widgets[0])->setChecked(true);
    }
}
