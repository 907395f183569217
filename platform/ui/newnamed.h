// NewNamed: a child object made with its object name, the name its form's code and the tests find
// it by (one call where every form wrote the two lines).
#pragma once

#include <QString>
#include <utility>

template <class W, class... Args>
W* NewNamed(const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
