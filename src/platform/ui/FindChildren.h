// Lookups of child widgets by their class in this layer. Qt's findChild and
// findChildren cast by meta-object, and the classes here add none of their own:
// findChildren<TEntryField*>() answers every QLineEdit. These answer only
// objects of the class asked for (or one derived from it).
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <type_traits>

namespace ui {

// Every descendant of parent (only its children with FindDirectChildrenOnly)
// that is a T, named name unless name is null, in findChildren's order.
template <typename T>
QList<T*> FindChildren(const QObject* parent, const QString& name = QString(),
                       Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
    QList<T*> found;
    for (QObject* child : parent->findChildren<QObject*>(name, options)) {
        // A T is an object of T's nearest meta-object class: asking the meta-object
        // first spares the dynamic cast for the many children that cannot be one.
        if constexpr (std::is_base_of_v<QObject, T>)
            if (T::staticMetaObject.cast(child) == nullptr) continue;
        if (auto* object = dynamic_cast<T*>(child)) found.append(object);
    }
    return found;
}

// The first such object as findChild finds it: the children first, then
// each child's descendants in turn; null when there is none.
template <typename T>
T* FindChild(const QObject* parent, const QString& name = QString(),
             Qt::FindChildOptions options = Qt::FindChildrenRecursively) {
    const QList<T*> direct = FindChildren<T>(parent, name, Qt::FindDirectChildrenOnly);
    if (!direct.isEmpty() || options == Qt::FindDirectChildrenOnly) return direct.value(0, nullptr);
    for (QObject* child : parent->children())
        if (T* object = FindChild<T>(child, name, options)) return object;
    return nullptr;
}

}  // namespace ui
