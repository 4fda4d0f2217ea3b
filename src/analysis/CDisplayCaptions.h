#pragma once

#include <QString>
#include <QStringList>

// The captions of values as the windows and the printed reports show them. The tables and the
// exports carry the short captions of the export files ("0-30% [kg/s]", which the export's readers'
// spreadsheets rely on); on screen and on paper those read as what they hold:
//   "0-30% [kg/s]"  -> "Anstieg bis 30 % [kg/s]"  (and "30-60%" -> "bis 60 %": every rate is the mean
//                      rate from the start of the recording to that share of the result)
//   "0-30% [kg]"    -> "30 % Kraft [kg]"          (a level, 30 % of the actual force, not a range)
//   "Tatsächlicher Drehmoment [Nm]" -> "Tatsächliches Drehmoment [Nm]"
// Units stay as they are ("lbs" in imperial mode); every other caption is passed through.
class CDisplayCaptions {
public:
    // The caption for the screen or the page.
    static QString Display(const QString& caption);
    static QStringList Display(const QStringList& captions);
    // One German sentence on what a rate or level column holds; empty for every other caption. Takes
    // the export caption or the display caption.
    static QString ToolTip(const QString& caption);
    // The unit between the brackets of a caption: "kg" of "Gemessene Kraft [kg]"; empty without one.
    static QString Unit(const QString& caption);
};
