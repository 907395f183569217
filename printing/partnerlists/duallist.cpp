// The pair of choice lists.
#include "printing/partnerlists/duallist.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Collects the texts of the selected entries in list order; an empty result makes add() return
// without moving anything.
QStringList selectedTexts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out << list->item(i)->text();
    return out;
}

// Every entry of from whose text is among texts is deleted, walking from the end so that removing
// an item never shifts an index still to be visited; the texts are then added to the other list
// and it is sorted again.
void moveEntries(QListWidget* from, QListWidget* to, const QStringList& texts) {
    for (int i = from->count() - 1; i >= 0; --i)
        if (texts.contains(from->item(i)->text())) delete from->takeItem(i);
    to->addItems(texts);
    to->sortItems();
}

}  // namespace

// Both lists allow extended selection and keep themselves sorted; the arrow buttons and a double
// click on either list move that list's selection to the other side.
DualList::DualList(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    Available = new QListWidget(this);
    Chosen = new QListWidget(this);
    for (QListWidget* l : {Available, Chosen}) {
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(true);
    }
    AddButton = new QPushButton(QStringLiteral("→"), this);
    RemoveButton = new QPushButton(QStringLiteral("←"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    row->addWidget(Available, 1);
    row->addLayout(buttons);
    row->addWidget(Chosen, 1);
    connect(AddButton, &QPushButton::clicked, this, [this] { add(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(Available, &QListWidget::itemDoubleClicked, this, [this] { add(); });
    connect(Chosen, &QListWidget::itemDoubleClicked, this, [this] { remove(); });
}

// Chosen entries are dropped, not returned to the available list, so after a reset only the given
// values are present.
void DualList::reset(const QStringList& available) {
    Available->clear();
    Chosen->clear();
    Available->addItems(available);
}

QStringList DualList::chosen() const {
    QStringList out;
    for (int i = 0; i < Chosen->count(); ++i) out << Chosen->item(i)->text();
    return out;
}

// canAdd is consulted only when it is set; when it returns false nothing moves and the selection
// stays as it was.
void DualList::add() {
    const QStringList adding = selectedTexts(Available);
    if (adding.isEmpty() || (canAdd && !canAdd(adding))) return;
    moveEntries(Available, Chosen, adding);
}

void DualList::remove() { moveEntries(Chosen, Available, selectedTexts(Chosen)); }

// Entries not named are deselected, so a following add() moves exactly the named entries that are
// present.
void DualList::select(const QStringList& entries) {
    for (int i = 0; i < Available->count(); ++i)
        Available->item(i)->setSelected(entries.contains(Available->item(i)->text()));
}
