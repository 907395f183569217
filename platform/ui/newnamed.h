// NewNamed: a child object made with its object name, the name its form's code and the tests find
// it by (one call where every form wrote the two lines); NewPlainButton: such a push button.
#pragma once

#include <QPushButton>
#include <QString>
#include <utility>

template <class W, class... Args>
W* NewNamed(const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named push button that Enter does not press (Enter moves on as Tab does on the forms).
inline QPushButton* NewPlainButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = NewNamed<QPushButton>(name, caption, parent);
    b->setAutoDefault(false);
    return b;
}
