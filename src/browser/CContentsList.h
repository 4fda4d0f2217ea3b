#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include "browser/CBrowserKinds.h"

class QTreeWidget;
class QTreeWidgetItem;

// The browser's contents list: its columns (the customer-number column comes and goes), their widths,
// which follow the texts, the sorting by a header click, and the list as text for the clipboard.
// Owned by the tree it serves.
class CContentsList : public QObject {
public:
    // Gives the tree the four columns "Name", "Eigentümer", "Typ", "Erstellt", sorted by the first.
    explicit CContentsList(QTreeWidget* tree);

    QTreeWidgetItem* AddRow(ENodeKind kind, void* object, const QString& caption);
    // Adds or removes the fifth column "Kundennummer"; the other columns make room for it.
    void ShowCustomerColumn(bool show);
    // Sorts by the column; a click on the current column turns the direction.
    void SortByColumn(int column);
    // The captions of the columns, each followed by a tab, then a line of tab-parted fields a row.
    QString Text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keeps the columns readable (see the definition).
    void FitColumns();

    QTreeWidget* m_tree;
    // Fits the columns again once the window is idle, so that a loop filling the list measures once.
    QTimer m_pending;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
};
