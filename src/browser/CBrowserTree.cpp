/*
 * Lets a drop through only when it comes from a CBrowserTree in the same window and CanDropOn
 * accepts the item under the cursor; the tree itself never moves anything, and DroppedOn gets the
 * target item. Return and Enter raise EnterPressed instead of reaching the default key handling.
 */
#include "browser/CBrowserTree.h"

#include <QDragMoveEvent>
#include <QKeyEvent>

CBrowserTree::CBrowserTree(QWidget* parent) : QTreeWidget(parent) {}

bool CBrowserTree::Accepts(QDropEvent* event) const {
    auto* source = qobject_cast<CBrowserTree*>(event->source());
    // A drag from another window, or a tree with no CanDropOn set, is refused.
    if (!source || source->window() != window() || !CanDropOn) {
        return false;
    }
    return CanDropOn(itemAt(event->position().toPoint()));
}

void CBrowserTree::dragEnterEvent(QDragEnterEvent* event) {
    if (qobject_cast<CBrowserTree*>(event->source())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CBrowserTree::dragMoveEvent(QDragMoveEvent* event) {
    if (Accepts(event)) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void CBrowserTree::dropEvent(QDropEvent* event) {
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    // The tree itself must not move any item: the controller rebuilds what changed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (DroppedOn) {
        DroppedOn(itemAt(event->position().toPoint()));
    }
}

void CBrowserTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT EnterPressed();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
