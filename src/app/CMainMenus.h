#pragma once

class TMainForm;

// The main window's drop-down menus "Datei", "Bearbeiten", "Zubehör" and "Hilfe", and the test menu
// that no button opens: their items, in their order, built into the window's members and connected
// to the window's commands.
class CMainMenus {
public:
    static void Build(TMainForm& form);
};
