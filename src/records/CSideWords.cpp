#include "records/CSideWords.h"

#include <QRegularExpression>

#include "records/CZelMachine.h"

namespace {

// "links"/"rechts" and the declined forms "linke", "linker", "linkes", "linken", "linkem" (and
// their right-hand twins); the stem changes, the ending stays.
const QRegularExpression& SideWord() {
    static const QRegularExpression expression(
        QStringLiteral("\\b(link|recht)(s|e|er|es|en|em)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// The other stem in the case the found stem was written: all capitals, a capital first, or small.
QString OtherStem(const QString& stem) {
    const bool left = stem.compare(QLatin1String("link"), Qt::CaseInsensitive) == 0;
    const QString other = left ? QStringLiteral("recht") : QStringLiteral("link");
    if (stem == stem.toUpper()) {
        return other.toUpper();
    }
    if (stem.at(0).isUpper()) {
        return other.at(0).toUpper() + other.mid(1);
    }
    return other;
}

}  // namespace

QString CSideWords::Swapped(const QString& name) {
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = SideWord().globalMatch(name);
    if (!it.hasNext()) {
        return {};
    }
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += name.mid(copied, match.capturedStart(1) - copied);
        result += OtherStem(match.captured(1));
        result += match.captured(2);
        copied = match.capturedEnd(2);
    }
    result += name.mid(copied);
    return result;
}

std::vector<const CZelMovement*> CSideWords::Partners(const CZelMachine& machine,
                                                      const std::vector<QString>& names) {
    std::vector<const CZelMovement*> partners;
    partners.reserve(names.size());
    for (const QString& name : names) {
        const QString wanted = Swapped(name);
        if (wanted.isEmpty()) {
            return {};
        }
        // The name as written first; a partner typed in another case still counts.
        const CZelMovement* partner = nullptr;
        for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (const CZelMovement& movement : machine.Movements()) {
                if (!partner && movement.MovementName.compare(wanted, sensitivity) == 0) {
                    partner = &movement;
                }
            }
        }
        if (!partner) {
            return {};
        }
        partners.push_back(partner);
    }
    return partners;
}
