#pragma once

class CZelTest;
class QWidget;

// The main controller as the browser sees it. The program's main controller (src/app) creates the
// browser and derives from this class, so the browser reaches its host without knowing the main
// window or any other window of the application.
class CZelMainCtrl {
public:
    virtual ~CZelMainCtrl() = default;

    // A hook without arguments; the program's main controller leaves it empty.
    virtual void Hook() = 0;
    // The main window's export command (menu item and tool button); true.
    virtual bool SetExportEnabled(bool enabled) = 0;
    // The main window's print and print preview commands; true.
    virtual bool SetPrintEnabled(bool enabled) = 0;
    // Merges the delivered machine catalogue into the open database and runs the catalogue upgrade.
    virtual void LoadDefaultMachines() = 0;
    // Runs the synchronisation window.
    virtual void Synchronize() = 0;

    // The window that owns the browser's form until the form is embedded.
    virtual QWidget* GetMainWindow() const = 0;
    // Hides the previously docked view and docks form into the main window's client area.
    virtual void ShowEmbeddedForm(QWidget* form) = 0;
    // Applies the enabling rules of the main window's commands to the browser's selection.
    virtual void UpdateCommands() = 0;
    // Opens the analysis window on the test.
    virtual void AnalyseTest(CZelTest* test) = 0;
    // Shows the database information window (modal).
    virtual void ShowDatabaseInfoWindow() = 0;
};
