/*
 * Builds each contents row's cells from the record it points to, each time the view asks for them,
 * so an edited record shows at once. Rows sort by a key per column rather than by the shown text:
 * a creation time numerically, the rest by text that ignores ASCII case only, with the caption
 * breaking ties. ListFields gives the same cells, trimmed per kind, for the copied list.
 */
#include "browser/CContentsItem.h"

#include <QTreeWidget>
#include <algorithm>
#include <cctype>

#include "browser/CBrowserNode.h"
#include "platform/CDayNumber.h"
#include "records/CZelGroup.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

constexpr int kCellCount = 5;

QString MachineName(const CZelTest* test) {
    return test && test->GetMachine() ? test->GetMachine()->MachineName : QString();
}

QString GroupName(const CZelPerson* person) {
    return person && person->GetGroup() ? person->GetGroup()->GetName() : QString();
}

}  // namespace

QStringList CContentsItem::Texts(ENodeKind kind, const void* object) {
    // Five empty strings to start with, so a row without a record, or of any other kind, still
    // yields a text for every column.
    QStringList texts(kCellCount);
    if (!object) {
        return texts;
    }
    switch (kind) {
        case ENodeKind::Group: {
            const auto* group = static_cast<const CZelGroup*>(object);
            texts = {group->GetName(), QStringLiteral("der Datenbank"), QStringLiteral("Gruppe"),
                     CDayNumber::FormatC(group->GetCreated()), QString()};
            break;
        }
        case ENodeKind::Person: {
            const auto* person = static_cast<const CZelPerson*>(object);
            texts = {CBrowserNode::PersonName(person), GroupName(person), QStringLiteral("Person"),
                     CDayNumber::FormatC(person->GetCreated()), person->GetCustomID()};
            break;
        }
        case ENodeKind::Test: {
            const auto* test = static_cast<const CZelTest*>(object);
            texts = {test->GetName(), CBrowserNode::PersonName(test->GetPerson()), MachineName(test),
                     CDayNumber::FormatC(test->GetCreated()), QString()};
            break;
        }
        default:
            break;
    }
    return texts;
}

QStringList CContentsItem::ListFields(const QTreeWidgetItem* row) {
    const ENodeKind kind = CBrowserNode::Kind(row);
    const void* object = CBrowserNode::Object(row);
    if (!object) {
        return {};
    }
    QStringList fields = Texts(kind, object);
    switch (kind) {
        case ENodeKind::Person:
            return fields;
        case ENodeKind::Test:
            // A test's first field is its caption rather than the name shown in the cell; mid(0,
            // 4) then drops the empty fifth field that tests and groups have.
            fields[0] = CBrowserNode::TestCaption(static_cast<const CZelTest*>(object));
            return fields.mid(0, kCellCount - 1);
        case ENodeKind::Group:
            return fields.mid(0, kCellCount - 1);
        default:
            return {};
    }
}

QVariant CContentsItem::SortKey(const QTreeWidgetItem* row, int column) {
    // A row without a record sorts as an empty string, so it comes before any named row.
    if (!CBrowserNode::Object(row)) {
        return QString();
    }
    const auto* group = CBrowserNode::Record<const CZelGroup>(row);
    const auto* person = CBrowserNode::Record<const CZelPerson>(row);
    const auto* test = CBrowserNode::Record<const CZelTest>(row);
    switch (column) {
        case 0:
            // A test sorts in this column by its creation time formatted with seconds, not by the
            // name its cell shows.
            return group    ? group->GetName()
                   : person ? CBrowserNode::PersonName(person)
                   : test   ? CDayNumber::FormatDateSeconds(test->GetCreated())
                            : QString();
        case 1:
            return group    ? QStringLiteral("der Datenbank")
                   : person ? GroupName(person)
                            : CBrowserNode::PersonName(test ? test->GetPerson() : nullptr);
        case 2:
            return group ? QStringLiteral("Gruppe") : person ? QStringLiteral("Person") : MachineName(test);
        case 3:
            // The ternary's common type with 0.0 is double, so this column yields a double, which
            // operator< compares as a number.
            return group    ? group->GetCreated()
                   : person ? person->GetCreated()
                   : test   ? test->GetCreated()
                            : 0.0;
        default:
            // Column 4 and beyond: only a person has a key (its customer number); every other row
            // sorts as empty.
            return person ? person->GetCustomID() : QString();
    }
}

// Code units below 128 are lowercased before comparing; any other character is compared by its
// code unit as it stands. Example: "abc" against "ABD" matches 'a' and 'b', then 'c' < 'd' gives
// -1; when one string is a prefix of the other, as with "ab" and "abc", the shorter comes first.
int CContentsItem::CompareText(const QString& a, const QString& b) {
    const int length = int(std::min(a.size(), b.size()));
    for (int i = 0; i < length; ++i) {
        QChar x = a[i];
        QChar y = b[i];
        if (x.unicode() < 128) {
            x = QChar(QLatin1Char(char(std::tolower(x.unicode()))));
        }
        if (y.unicode() < 128) {
            y = QChar(QLatin1Char(char(std::tolower(y.unicode()))));
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QVariant CContentsItem::data(int column, int role) const {
    if (column >= 0 && column < kCellCount && role == Qt::DisplayRole) {
        // Texts is read again on every paint, so the cell follows the record and never holds a
        // stale copy.
        return Texts(CBrowserNode::Kind(this), CBrowserNode::Object(this)).value(column);
    }
    if (column == 0 && role == Qt::DecorationRole) {
        return CBrowserNode::Icon(CBrowserNode::Kind(this), CBrowserNode::Object(this));
    }
    return QTreeWidgetItem::data(column, role);
}

bool CContentsItem::operator<(const QTreeWidgetItem& other) const {
    // A row outside any tree sorts by column 0.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = SortKey(this, column);
    const QVariant b = SortKey(&other, column);
    int result = 0;
    // Only two doubles, as from column 3, compare by number; a mix, or two texts, go through
    // CompareText.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        result = a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    } else {
        result = CompareText(a.toString(), b.toString());
    }
    // Rows with equal keys, such as two tests with the same owner, order by their captions.
    if (result == 0) {
        result = CompareText(CBrowserNode::Caption(this), CBrowserNode::Caption(&other));
    }
    return result < 0;
}
