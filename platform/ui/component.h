// Components on Qt objects: the name is the objectName, the owner is the parent (what an owner
// owns is freed with it), and the Tag is an integer kept on the object.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

int Tag(const QObject* component);
void SetTag(QObject* component, int tag);

// The component of that name among everything owner owns, at any depth, ignoring case; nullptr
// when there is none.
QObject* FindComponent(const QObject* owner, const QString& name);

// Every named component that owner owns, in creation order, depth first.
QList<QObject*> Components(const QObject* owner);
