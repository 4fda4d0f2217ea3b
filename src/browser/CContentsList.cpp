#include "browser/CContentsList.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>

#include "browser/CBrowserNode.h"
#include "browser/CContentsItem.h"

namespace {

// The widths the contents columns start from: "Name", "Eigentümer", "Typ", "Erstellt",
// "Kundennummer".
constexpr int kContentsWidths[] = {190, 130, 130, 135, 80};

}  // namespace

CContentsList::CContentsList(QTreeWidget* tree) : QObject(tree), m_tree(tree) {
    tree->setRootIsDecorated(false);
    tree->setColumnCount(4);
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Eigentümer"), QStringLiteral("Typ"),
                           QStringLiteral("Erstellt")});
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    for (int i = 0; i < tree->columnCount(); ++i) {
        tree->setColumnWidth(i, kContentsWidths[i]);
    }
    // The measuring looks at a bounded number of rows, so a long list resizes as quickly as a short one.
    header->setResizeContentsPrecision(200);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::AscendingOrder);

    // The columns are fitted again when rows or columns come and go, and when the list is resized.
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &CContentsList::FitColumns);
    QAbstractItemModel* model = tree->model();
    const auto later = [this] { m_pending.start(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::columnsInserted, this, later);
    connect(model, &QAbstractItemModel::columnsRemoved, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    tree->viewport()->installEventFilter(this);
}

bool CContentsList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_tree->viewport()) {
        FitColumns();
    }
    return QObject::eventFilter(watched, event);
}

// Every column after the name starts at its usual width, or wider when its caption or a text needs
// it; where the names would be cut, those columns give up their unused part (never more) to the name
// column, and the name column takes what is left. So no text is cut while the list has room anywhere.
void CContentsList::FitColumns() {
    const auto* view = static_cast<const QAbstractItemView*>(m_tree);
    const QHeaderView* header = m_tree->header();
    const int count = m_tree->columnCount();
    QList<int> needed(count), widths(count);
    int neededSum = 0;
    int widthSum = 0;
    for (int i = 1; i < count; ++i) {
        const int start = i < int(std::size(kContentsWidths)) ? kContentsWidths[i] : 0;
        needed[i] = std::max(header->sectionSizeHint(i), view->sizeHintForColumn(i));
        widths[i] = std::max(start, needed[i]);
        neededSum += needed[i];
        widthSum += widths[i];
    }
    const int available = m_tree->viewport()->width();
    const int nameNeeds = std::max(header->sectionSizeHint(0), view->sizeHintForColumn(0));
    const int spare = widthSum - neededSum;
    const int shortfall = std::min(spare, nameNeeds - (available - widthSum));
    int others = 0;
    for (int i = 1; i < count; ++i) {
        if (shortfall > 0 && spare > 0) {
            widths[i] -= int(qint64(widths[i] - needed[i]) * shortfall / spare);
        }
        m_tree->setColumnWidth(i, widths[i]);
        others += widths[i];
    }
    m_tree->setColumnWidth(0, std::max(kContentsWidths[0], available - others));
}

QTreeWidgetItem* CContentsList::AddRow(ENodeKind kind, void* object, const QString& caption) {
    auto* item = new CContentsItem(m_tree, CContentsItem::Texts(kind, object));
    CBrowserNode::Set(item, kind, object, caption);
    return item;
}

void CContentsList::ShowCustomerColumn(bool show) {
    if (show) {
        if (m_tree->columnCount() == 4) {
            m_tree->setColumnCount(5);
            m_tree->headerItem()->setText(4, QStringLiteral("Kundennummer"));
        }
    } else if (m_tree->columnCount() == 5) {
        m_tree->setColumnCount(4);
    }
    // The widths follow the texts: the name column gives up what the customer numbers need.
    FitColumns();
}

void CContentsList::SortByColumn(int column) {
    if (column == m_sortColumn) {
        m_sortDescending = !m_sortDescending;
    } else {
        m_sortColumn = column;
        m_sortDescending = false;
    }
    const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_tree->header()->setSortIndicator(column, order);
    m_tree->sortItems(column, order);
}

QString CContentsList::Text() const {
    QString text;
    const QTreeWidgetItem* header = m_tree->headerItem();
    for (int c = 0; c < m_tree->columnCount(); ++c) {
        text += header->text(c) + QLatin1Char('\t');
    }
    for (int r = 0; r < m_tree->topLevelItemCount(); ++r) {
        text +=
            QLatin1Char('\n') + CContentsItem::ListFields(m_tree->topLevelItem(r)).join(QLatin1Char('\t'));
    }
    return text;
}
