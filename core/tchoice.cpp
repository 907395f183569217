// The dual-list chooser and its keypad code search.
#include "core/tchoice.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/corecontext.h"
#include "core/keyinnumform.h"
#include "core/sharedroutines.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"

namespace {

// Items move between the two lists by extended selection, buttons, double-click or drag. Dropping
// is decided in eventFilter. With sorting on, each list shows its items sorted whatever order they
// are added in.
QListWidget* makeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setCursor(Qt::PointingHandCursor);
    return list;
}

}  // namespace

TTCHOICE::TTCHOICE(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TCHOICE1"));
    resize(480, 320);
    auto* grid = new QGridLayout(this);
    text1 = NewNamed<QLabel>("text1", QStringLiteral("可選擇"), this);
    text2 = NewNamed<QLabel>("text2", QStringLiteral("已選擇"), this);
    source = makeList(this, "source");
    choice = makeList(this, "choice");
    choice->setStyleSheet(QStringLiteral("QListWidget { background: yellow; color: blue; }"));
    auto* buttons = new QVBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    SpeedButton1 = button("SpeedButton1", QStringLiteral(">>"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral(">"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("<"));
    SpeedButton4 = button("SpeedButton4", QStringLiteral("<<"));
    buttons->addStretch();
    grid->addWidget(text1, 0, 0);
    grid->addWidget(text2, 0, 2);
    grid->addWidget(source, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(choice, 1, 2);

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(source, &QListWidget::itemDoubleClicked, this, [this] { SpeedButton2Click(); });
    connect(choice, &QListWidget::itemDoubleClicked, this, [this] { SpeedButton3Click(); });
    // Key presses reach the list itself, but drag and drop events reach its viewport, so both are
    // filtered.
    for (QListWidget* list : {source, choice}) {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
}

QStringList TTCHOICE::SourceItems() const {
    QStringList items;
    for (int i = 0; i < source->count(); ++i) items << source->item(i)->text();
    return items;
}

QStringList TTCHOICE::ChoiceItems() const {
    QStringList items;
    for (int i = 0; i < choice->count(); ++i) items << choice->item(i)->text();
    return items;
}

// Only the source list is replaced; items already in the choice list stay, even if they also
// appear in the new items.
void TTCHOICE::SetSourceItems(const QStringList& items) {
    source->clear();
    source->addItems(items);
}

void TTCHOICE::moveSelected(QListWidget* from, QListWidget* to) {
    // Added in the source's order, then taken from the source from the last to the first.
    QList<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected()) rows << i;
    for (int row : rows) to->addItem(from->item(row)->text());
    // Rows are taken from the last to the first so the earlier row numbers stay valid. takeItem
    // hands the item over, so it is deleted here.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete from->takeItem(*it);
}

void TTCHOICE::moveAll(QListWidget* from, QListWidget* to) {
    for (int i = 0; i < from->count(); ++i) to->addItem(from->item(i)->text());
    from->clear();
}

void TTCHOICE::SpeedButton1Click() { moveAll(source, choice); }
void TTCHOICE::SpeedButton2Click() { moveSelected(source, choice); }
void TTCHOICE::SpeedButton3Click() { moveSelected(choice, source); }
void TTCHOICE::SpeedButton4Click() { moveAll(choice, source); }

// The code is compared from the item's second character onward. The first item in the list's
// sorted order that matches moves to the other list, one item per key. An empty code matches the
// first item. With no match, or an empty list, a message is shown and false is returned.
bool TTCHOICE::MoveByCode(QListWidget* list, const QString& code) {
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (text.mid(1, code.size()) == code) {
            other(list)->addItem(text);
            delete list->takeItem(i);
            return true;
        }
    }
    ShowMsg(QStringLiteral("無符合之代碼！"), kProductName, 1);
    return false;
}

bool TTCHOICE::eventFilter(QObject* watched, QEvent* event) {
    QListWidget* list = nullptr;
    for (QListWidget* l : {source, choice})
        if (watched == l || watched == l->viewport()) list = l;
    if (!list) return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        // Any answer other than the marker text is a code, and the key is consumed. The marker
        // lets the key go on to the list's own handling, such as arrow keys.
        const QString code = ShowKeyInNum(key->key(), keypad);
        if (code != QStringLiteral("!@#$")) {
            Application::Guard([&] { MoveByCode(list, code); });
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Drops: a list takes what is dragged from the other list; a drop on its own list does
    // nothing.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->source() == other(list))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Returning true keeps the list's own drag handling out, so items cannot be reordered by
        // dragging within one list.
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // The other list's whole selection moves, which is what the drag carries. IgnoreAction
        // tells the dragging list not to remove the rows itself as a move would, since
        // moveSelected has already removed them.
        if (drop->source() == other(list)) moveSelected(other(list), list);
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
