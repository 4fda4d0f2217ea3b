#pragma once

#include <QObject>

class CaZelDBBrowserCtrl;
class QMenu;
class TBaseDBBrowserForm;

// The popup menus of the browser window: for a group, a person and a test row, the same for the rows
// of the container, and the database options behind the "Datenbank" button. The menus are the
// window's children and stand in its menu members; the entries call the controller.
class CBrowserMenus : public QObject {
public:
    // Fills the window's menu members; owned by the window.
    CBrowserMenus(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller);

private:
    // A popup menu of the window.
    QMenu* NewMenu(const char* name);
    // The database options: change, synchronise, back up, import, information.
    void BuildDatabaseMenu();
    // Rebuilt each time the test menu opens: one entry per group, each with one per person.
    void BuildAssignTestMenu();

    TBaseDBBrowserForm& m_form;
    CaZelDBBrowserCtrl& m_controller;
};
