#pragma once

#include <QTreeWidget>
#include <functional>

class QTreeWidgetItem;

// A tree of the browser window: drops of a person onto a group node are reported to the window.
class CBrowserTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CBrowserTree(QWidget* parent);
    // Asked while dragging: may the drop land on this item?
    std::function<bool(QTreeWidgetItem*)> CanDropOn;
    std::function<void(QTreeWidgetItem*)> DroppedOn;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

Q_SIGNALS:
    void EnterPressed();

private:
    bool Accepts(QDropEvent* event) const;
};
