#pragma once

#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

#include "browser/CBrowserKinds.h"

// A row of the browser's contents list: a group, a person or a test. Its cells are read from the
// record whenever they are shown, so that an edit shows at once; it sorts by what the column means
// rather than by what it shows.
class CContentsItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The five cells of a row: "Name", "Eigentümer", "Typ", "Erstellt", "Kundennummer"; empty
    // without a record.
    static QStringList Texts(ENodeKind kind, const void* object);
    // The row's fields in the copied list: as shown, but a test by its date instead of its name, and
    // the customer number only for a person.
    static QStringList ListFields(const QTreeWidgetItem* row);

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    // What a row sorts by in a column; a test sorts by its date, not by the name it shows.
    static QVariant SortKey(const QTreeWidgetItem* row, int column);
    // Case-insensitive for the ASCII letters only.
    static int CompareText(const QString& a, const QString& b);
};
