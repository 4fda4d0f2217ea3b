#include "analysis/CMovementLabels.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "records/CSideWords.h"

namespace {

// Where the side word of a name stands: the first place where the name and its swapped twin
// differ is the stem of that word. -1 without a side word.
qsizetype SideWordStart(const QString& name, const QString& swapped) {
    if (swapped.isEmpty()) {
        return -1;
    }
    const qsizetype length = std::min(name.size(), swapped.size());
    for (qsizetype i = 0; i < length; ++i) {
        if (name.at(i) != swapped.at(i)) {
            // The stems "link" and "recht" share no first letter, so this is the word's start.
            return i;
        }
    }
    return -1;
}

QString CutWord(const QString& word, int letters) {
    qsizetype alphabetic = 0;
    for (const QChar c : word) {
        alphabetic += c.isLetter() ? 1 : 0;
    }
    // "Bein-" or "(Sitz)" keep their marks; only plain words are cut.
    if (alphabetic != word.size() || word.size() <= letters + 2) {
        return word;
    }
    return word.left(letters) + QLatin1Char('.');
}

}  // namespace

CChartPalette::ESide CMovementLabels::Side(const QString& name) {
    const qsizetype start = SideWordStart(name, CSideWords::Swapped(name));
    if (start < 0) {
        return CChartPalette::NoSide;
    }
    return name.at(start).toLower() == QLatin1Char('l') ? CChartPalette::Left : CChartPalette::Right;
}

QString CMovementLabels::Abbreviated(const QString& name, int letters) {
    const qsizetype side = SideWordStart(name, CSideWords::Swapped(name));
    QString result;
    qsizetype position = 0;
    static const QRegularExpression words(QStringLiteral("\\S+"));
    QRegularExpressionMatchIterator it = words.globalMatch(name);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += name.mid(position, match.capturedStart() - position);
        const bool sideWord = side >= match.capturedStart() && side < match.capturedEnd();
        result += sideWord ? match.captured() : CutWord(match.captured(), letters);
        position = match.capturedEnd();
    }
    result += name.mid(position);
    return result;
}

QString CMovementLabels::Fitted(const QString& name, const std::function<bool(const QString&)>& fits) {
    if (fits(name)) {
        return name;
    }
    QString shortest = name;
    // From the most letters kept down to three; fewer letters would no longer read as the word.
    for (int letters = 8; letters >= 3; --letters) {
        const QString candidate = Abbreviated(name, letters);
        if (candidate != name && fits(candidate)) {
            return candidate;
        }
        shortest = candidate;
    }
    return shortest;
}

QString CMovementLabels::Fitted(const QString& name, int maxChars) {
    return Fitted(name, [maxChars](const QString& text) { return text.size() <= maxChars; });
}

QStringList CMovementLabels::FittedAll(const QStringList& names,
                                       const std::function<bool(const QString&)>& fits) {
    QStringList labels;
    for (const QString& name : names) {
        labels << Fitted(name, fits);
    }
    // Two different names with one label: both get their whole names back. Whole names differ, so
    // one pass is enough.
    QSet<int> clashing;
    for (int i = 0; i < names.size(); ++i) {
        for (int j = i + 1; j < names.size(); ++j) {
            if (labels[i] == labels[j] && names[i] != names[j]) {
                clashing << i << j;
            }
        }
    }
    for (int i : clashing) {
        labels[i] = names[i];
    }
    return labels;
}

std::vector<CMovementLabels::CSlot> CMovementLabels::Slots(const QStringList& names) {
    std::vector<CSlot> result;
    QStringList seen[3];
    for (const QString& name : names) {
        CSlot slot;
        slot.Side = Side(name);
        QStringList& same = seen[slot.Side];
        qsizetype rank = same.indexOf(name);
        if (rank < 0) {
            rank = same.size();
            same << name;
        }
        slot.Rank = std::size_t(rank);
        result.push_back(slot);
    }
    return result;
}
