#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QAction;
class QIcon;
class QMenu;
class QToolBar;
class QToolButton;
class TMainForm;

// The upper band of the main window: the row of drop-down menu buttons and the row of large tool
// buttons in their groups (view, navigation, file, analysis, test), each with its caption, hint and
// picture. A button without room in a narrow window is offered in the bar's overflow menu.
class CMainToolBar : public QObject {
public:
    // Builds the band into the window's members and connects the buttons to the window's commands;
    // owned by the window. The menus must exist.
    explicit CMainToolBar(TMainForm& form);

    // Captions beside the images when the window is wide enough for all buttons, else under them.
    void Arrange();
    // The button's entry in the bar's overflow menu, which follows the button's state; none for a
    // menu button.
    QAction* StandIn(QToolButton* button) const { return m_standIns.value(button); }

private:
    // menuText names the button in the overflow menu where its caption alone would be ambiguous.
    QToolButton* AddToolButton(QToolBar* group, const char* name, const QString& caption, const QString& hint,
                               const QIcon& icon, const QString& menuText = {});
    // Lists the tool buttons without room in the bar's overflow menu as it opens.
    void FillOverflowMenu(QMenu* menu);

    TMainForm& m_form;
    // Each tool button's entry in the bar's overflow menu.
    QHash<QToolButton*, QAction*> m_standIns;
    int m_besideWidth = 0;
    bool m_overflowHooked = false;
};
