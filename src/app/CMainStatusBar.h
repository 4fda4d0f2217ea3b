#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

class CZelBMainCtrl;
class QFontMetrics;
class QPainter;
class TMainForm;

// The main window's status bar: the panel "DB Auswahl" with its two pictures, and the panel with the
// browser's selection (group, person, test), each part following the one before and cut where it
// does not fit. The layout is worked out apart from the painting.
class CMainStatusBar {
public:
    // One thing a panel shows.
    struct CItem {
        int image = -1;  // index into the selection images, or -1 for a text
        QRect rect;      // image rectangle or text box, relative to the panel
        QString text;    // the text as drawn (cut with an ellipsis)
    };

    // Builds the status bar with its two owner-drawn panels into the window's members.
    static void Build(TMainForm& form);

    static QList<CItem> LayoutCaptionPanel(const QFontMetrics& metrics, const QRect& panel);
    static QList<CItem> LayoutSelectionPanel(const QFontMetrics& metrics, const QRect& panel,
                                             const QString* groupName, const QString* personName, bool male,
                                             const QString* testTime);
    // The small pictures: 0, 1 beside "DB Auswahl", 2 group, 3 man, 4 woman, 5 test.
    static QPixmap SelectionImage(int index);
    // Paints panel 0 (the caption) or 1 (what the controller reports as selected).
    static void Paint(QPainter& painter, int index, const QRect& rect, CZelBMainCtrl& controller);
};

// One owner-drawn panel of the status bar; the window paints it.
class TStatusPanel : public QWidget {
public:
    TStatusPanel(TMainForm& form, int index, int width, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMainForm& m_form;
    int m_index;
};
