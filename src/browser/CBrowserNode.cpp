/*
 * Stores a node's kind, record address and caption on column 0 of a QTreeWidgetItem under three
 * user roles, and reads them back. The getters return the database kind, no record and an empty
 * caption for a null node. The record is kept as an integer address, so an item does not own its
 * record and must not be used after the record is freed. The five icons are painted once, on first
 * use, and chosen from the kind; a person's sex picks the man or the woman picture.
 */
#include "browser/CBrowserNode.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidgetItem>

#include "platform/CDayNumber.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

// Three consecutive user roles keep the browser's data apart from the item's own display data on
// column 0.
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kCaptionRole = Qt::UserRole + 2;

// The small pictures of both trees: 0 database, 1 group, 2 man, 3 woman, 4 test.
QIcon NodeIcon(int index) {
    // The array is static: the five icons are painted on the first call and reused after that. A
    // null first icon means painting has not happened yet.
    static QIcon icons[5];
    if (icons[0].isNull()) {
        const QColor colours[5] = {QColor(70, 110, 160), QColor(200, 150, 40), QColor(60, 120, 200),
                                   QColor(200, 80, 130), QColor(90, 150, 90)};
        for (int i = 0; i < 5; ++i) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(colours[i].darker(150));
            painter.setBrush(colours[i]);
            if (i == 0) {
                painter.drawRect(3, 4, 10, 9);
                painter.drawEllipse(3, 1, 10, 5);
            } else if (i == 1) {
                painter.drawRect(1, 4, 14, 10);
                painter.drawRect(1, 2, 6, 3);
            } else if (i < 4) {
                painter.drawEllipse(5, 1, 6, 6);
                painter.drawRoundedRect(2, 8, 12, 7, 3, 3);
            } else {
                painter.setBrush(Qt::white);
                painter.drawRect(2, 1, 12, 14);
                painter.drawLine(4, 12, 7, 6);
                painter.drawLine(7, 6, 9, 9);
                painter.drawLine(9, 9, 12, 3);
            }
            // The painter is ended before the pixmap becomes an icon, so the drawing is finished
            // by then.
            painter.end();
            icons[i] = QIcon(pixmap);
        }
    }
    return icons[index];
}

int IconIndex(ENodeKind kind, const void* object) {
    switch (kind) {
        case ENodeKind::Group:
            return 1;
        case ENodeKind::Person: {
            const auto* person = static_cast<const CZelPerson*>(object);
            // Any sex other than exactly "M", an empty one included, shows the woman picture. A
            // null person shows the man.
            return !person || person->GetSex() == QLatin1String("M") ? 2 : 3;
        }
        case ENodeKind::Test:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void CBrowserNode::Set(QTreeWidgetItem* item, ENodeKind kind, void* object, const QString& caption) {
    item->setData(0, kKindRole, KindNumber(kind));
    // The address is stored as a quintptr number, and Object casts it back the same way.
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    item->setData(0, kCaptionRole, caption);
    item->setIcon(0, Icon(kind, object));
}

ENodeKind CBrowserNode::Kind(const QTreeWidgetItem* node) {
    // A null node reads as the database kind. An item that never got the role also reads 0, which
    // is the database kind too.
    return node ? static_cast<ENodeKind>(node->data(0, kKindRole).toInt()) : ENodeKind::Database;
}

void* CBrowserNode::Object(const QTreeWidgetItem* node) {
    return node ? reinterpret_cast<void*>(node->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

QString CBrowserNode::Caption(const QTreeWidgetItem* node) {
    return node ? node->data(0, kCaptionRole).toString() : QString();
}

QIcon CBrowserNode::Icon(ENodeKind kind, const void* object) {
    return NodeIcon(IconIndex(kind, object));
}

QString CBrowserNode::PersonName(const CZelPerson* person) {
    return person ? person->GetLastName() + QLatin1Char(' ') + person->GetFirstName() : QString();
}

QString CBrowserNode::TestCaption(const CZelTest* test) {
    return test ? CDayNumber::FormatDateSeconds(test->GetCreated()) : QString();
}
