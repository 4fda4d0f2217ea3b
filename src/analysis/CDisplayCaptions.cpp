/*
 * Turns the short captions of rate and level columns into the captions shown on screen and paper,
 * and into their tooltips; every other caption passes through with one word corrected. ParseShare
 * reads either caption form into a share, a unit and whether the value is a rate, and both Display
 * and ToolTip build their texts from that result, so a caption that is already a display caption
 * is recognised again.
 */
#include "analysis/CDisplayCaptions.h"

#include <QRegularExpression>

namespace {

// "0-30% [kg/s]", "30-60% [lbs]": the share where the column ends, the unit and whether it is a rate.
struct CShareCaption {
    bool Valid = false;
    bool Rate = false;
    QString Share;  // "30", "60", "90"
    QString Unit;   // "kg", "lbs"
};

CShareCaption ParseShare(const QString& caption) {
    // Only the share where the column ends is captured; the optional "/s" decides rate or level,
    // so "30-60% [kg/s]" gives share "60", unit "kg", rate true.
    static const QRegularExpression exported(QStringLiteral("^(?:0|30|60)-(30|60|90)% \\[(\\w+)(/s)?\\]$"));
    // Accepts the display forms too, so Display of a display caption returns it unchanged; groups
    // 1 and 2 belong to the rate form, 3 and 4 to the level form.
    static const QRegularExpression shown(
        QStringLiteral("^(?:Anstieg bis (30|60|90) % \\[(\\w+)/s\\]|(30|60|90) % Kraft \\[(\\w+)\\])$"));
    CShareCaption result;
    if (const QRegularExpressionMatch match = exported.match(caption); match.hasMatch()) {
        result = {true, match.hasCaptured(3), match.captured(1), match.captured(2)};
    } else if (const QRegularExpressionMatch other = shown.match(caption); other.hasMatch()) {
        const bool rate = other.hasCaptured(1);
        // Whichever alternative matched decides which pair of groups holds the share and the unit.
        result = {true, rate, other.captured(rate ? 1 : 3), other.captured(rate ? 2 : 4)};
    }
    return result;
}

}  // namespace

QString CDisplayCaptions::Display(const QString& caption) {
    const CShareCaption share = ParseShare(caption);
    if (share.Valid) {
        return share.Rate ? QStringLiteral("Anstieg bis %1 % [%2/s]").arg(share.Share, share.Unit)
                          : QStringLiteral("%1 % Kraft [%2]").arg(share.Share, share.Unit);
    }
    QString text = caption;
    text.replace(QStringLiteral("Tatsächlicher Drehmoment"), QStringLiteral("Tatsächliches Drehmoment"));
    return text;
}

QStringList CDisplayCaptions::Display(const QStringList& captions) {
    QStringList texts;
    texts.reserve(captions.size());
    for (const QString& caption : captions) {
        texts << Display(caption);
    }
    return texts;
}

QString CDisplayCaptions::Unit(const QString& caption) {
    const qsizetype open = caption.indexOf(QLatin1Char('['));
    // Searching after open keeps a "]" before the "[" from counting; with no "[" open is -1 and
    // the check below returns empty.
    const qsizetype close = caption.indexOf(QLatin1Char(']'), open + 1);
    return open >= 0 && close > open ? caption.mid(open + 1, close - open - 1) : QString();
}

QString CDisplayCaptions::ToolTip(const QString& caption) {
    const CShareCaption share = ParseShare(caption);
    if (!share.Valid) {
        return {};
    }
    if (share.Rate) {
        return QStringLiteral(
                   "Mittlerer Kraftanstieg vom Beginn der Messung, bis die Kraft %1 % des "
                   "Ergebnisses erreicht, in %2 pro Sekunde.")
            .arg(share.Share, share.Unit);
    }
    return QStringLiteral(
               "Die Kraft bei %1 % des Ergebnisses, gerechnet als tatsächliche Kraft (als gemessene "
               "Kraft bei Geräten ohne Umrechnung), in %2.")
        .arg(share.Share, share.Unit);
}
