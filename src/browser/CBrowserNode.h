#pragma once

#include <QIcon>
#include <QString>
#include <type_traits>

#include "browser/CBrowserKinds.h"

class QTreeWidgetItem;

// What a node of the browser's trees (and a row of its contents list) carries: its kind, the
// record it stands for and its caption, with the small picture that follows from them.
class CBrowserNode {
public:
    // Gives the item its kind, record, caption and picture.
    static void Set(QTreeWidgetItem* item, ENodeKind kind, void* object, const QString& caption);
    static ENodeKind Kind(const QTreeWidgetItem* node);
    // The record's address, for finding a node by its record.
    static void* Object(const QTreeWidgetItem* node);
    static QString Caption(const QTreeWidgetItem* node);
    // The node's record when the node is of T's kind, else none.
    template <class T>
    static T* Record(const QTreeWidgetItem* node) {
        return Kind(node) == CNodeKindOf<std::remove_const_t<T>>::Kind ? static_cast<T*>(Object(node))
                                                                       : nullptr;
    }

    // The small picture of both trees: database, group, man, woman or test. A person without a record
    // shows as a man.
    static QIcon Icon(ENodeKind kind, const void* object);

    // "Last name First name", as person nodes and the contents list show a person.
    static QString PersonName(const CZelPerson* person);
    // A test row's caption: its date and time.
    static QString TestCaption(const CZelTest* test);
};
