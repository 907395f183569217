// Component names, tags and lookup on the Qt object tree.
#include "platform/ui/component.h"

#include <QVariant>

namespace {
const char* const kTagProperty = "Tag";

// Unnamed objects are skipped, but their children are still searched; each child comes before its
// own children.
void collect(const QObject* owner, QList<QObject*>& out) {
    for (QObject* child : owner->children()) {
        if (!child->objectName().isEmpty()) out << child;
        collect(child, out);
    }
}
}  // namespace

// An object never given a Tag reads 0, the int value of an invalid QVariant.
int Tag(const QObject* component) { return component->property(kTagProperty).toInt(); }

void SetTag(QObject* component, int tag) { component->setProperty(kTagProperty, tag); }

QObject* FindComponent(const QObject* owner, const QString& name) {
    if (!owner || name.isEmpty()) return nullptr;
    // Direct children are matched first, so one owned directly wins over a deeper namesake; each
    // child's subtree is searched after that, in order.
    for (QObject* child : owner->children()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    }
    for (QObject* child : owner->children())
        if (QObject* found = FindComponent(child, name)) return found;
    return nullptr;
}

QList<QObject*> Components(const QObject* owner) {
    QList<QObject*> out;
    if (owner) collect(owner, out);
    return out;
}
