#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "analysis/CChartPalette.h"

// The names of movements on charts, legends and table captions. Movements of the two sides differ
// only by their side word ("Extension links", "Extension rechts"), so a name is never cut at its end:
// where the whole name does not fit, the other words are shortened ("Ext. links") and the side word
// stays whole. The whole name belongs in the tooltip of a shortened one.
class CMovementLabels {
public:
    // The side the name's side word names ("links", "Linker", "rechts", ...; the words of
    // CSideWords); NoSide when it carries none.
    static CChartPalette::ESide Side(const QString& name);
    // The name with every word but the side word cut to `letters` letters and a full stop:
    // "Extension links" -> "Ext. links", "Linker Bizeps" -> "Linker Biz.". Words that would shrink by
    // less than two characters stay as they are ("Bauch", "Press"); so do numbers and words with marks.
    static QString Abbreviated(const QString& name, int letters = 3);
    // The whole name when it fits, else the longest abbreviation that fits, else the shortest one.
    static QString Fitted(const QString& name, const std::function<bool(const QString&)>& fits);
    // Fitted for each name, and distinct where the names are: two names whose abbreviations would
    // read alike keep more letters, up to their whole names.
    static QStringList FittedAll(const QStringList& names, const std::function<bool(const QString&)>& fits);
    // Fitted with a budget of characters.
    static QString Fitted(const QString& name, int maxChars);

    // For each name in order, its side and its rank among the earlier distinct names of that side:
    // the palette's colour and line style of the movement.
    struct CSlot {
        CChartPalette::ESide Side = CChartPalette::NoSide;
        std::size_t Rank = 0;
        unsigned Colour() const { return CChartPalette::Colour(Side, Rank); }
        Qt::PenStyle LineStyle() const { return CChartPalette::LineStyle(Rank); }
    };
    static std::vector<CSlot> Slots(const QStringList& names);
};
