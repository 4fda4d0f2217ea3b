#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyle>

// The pictures of the main window's tool buttons and status bar, drawn rather than loaded, and the
// desktop's icons where it has them.
class CMainIcons {
public:
    // A standing figure, blue for a man, red for a woman.
    static QPixmap Person(int size, bool male);
    // Two figures.
    static QPixmap Group(int size);
    // Bars of a small force chart.
    static QPixmap Test(int size);
    // A database drum.
    static QPixmap Database(int size);
    static QPixmap Arrow(int size);
    // The picture with a small badge in its lower right corner: a plus or a pencil.
    static QIcon Badged(const QPixmap& base, bool plus);
    // The desktop's icon when it has one, else the style's.
    static QIcon Theme(const char* name, QStyle::StandardPixmap fallback);
};
