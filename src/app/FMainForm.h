#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

#include "app/CMainStatusBar.h"

class CMainToolBar;
class CZelBMainCtrl;
class QAction;
class QFontMetrics;
class QMenu;
class QPainter;
class QPrinter;
class QResizeEvent;
class QStatusBar;
class QToolBar;
class QToolButton;

// The program's only top-level window: drop-down menus, the large tool buttons, the docked view and
// the status bar with the browser's selection. It creates the main controller, which runs the start-up.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // false = print, true = print preview.
    using PrintHandlerFn = std::function<void(bool preview)>;
    // Gets the control that sent the command.
    using ExportHandlerFn = std::function<void(QObject* sender)>;

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // None when the start-up failed; the program is then ending.
    CZelBMainCtrl* GetController() const { return m_controller.get(); }
    // Ends the program as soon as the message loop runs (or keeps it from starting).
    void RequestTermination();
    bool IsTerminating() const { return m_terminating; }

    // Puts a view into the client area, filling it.
    void EmbedView(QWidget* view);

    // The enabling rules for a selection level (0 database, 1 group, 2 person, 3 test); the status
    // bar is repainted afterwards.
    void ApplyEnablingRules(int level);
    // The analysis and comparison windows switch the print and export commands when they become
    // active and when they close.
    void SetPrintExportEnabled(bool print, bool exportData);
    void SetExportEnabled(bool enabled);
    void SetPrintEnabled(bool enabled);
    // Replaces both handlers; they stay registered when their window closes (the disabled commands
    // keep them from being called).
    void SetCommandHandlers(ExportHandlerFn exportHandler, PrintHandlerFn printHandler);

    // Commands whose windows are not part of the program yet stay disabled whatever the rules say.
    void SetCommandAvailable(QObject* command, bool available);
    bool IsCommandAvailable(QObject* command) const { return !m_unavailable.contains(command); }
    QList<QObject*> UnavailableCommands() const { return m_unavailable.values(); }

    // The printer that "Drucker einrichten" sets up and that printing and the print preview use,
    // kept for the program's run.
    QPrinter& Printer();

    // The manual beside the program's data; a missing file is reported.
    static QString ManualFileName() { return QStringLiteral("Myodex Software.pdf"); }

    // What the selection panel of the status bar shows, worked out apart from the painting.
    using CStatusItem = CMainStatusBar::CItem;
    static QList<CStatusItem> LayoutSelectionPanel(const QFontMetrics& metrics, const QRect& panel,
                                                   const QString* groupName, const QString* personName,
                                                   bool male, const QString* testTime) {
        return CMainStatusBar::LayoutSelectionPanel(metrics, panel, groupName, personName, male, testTime);
    }
    static QList<CStatusItem> LayoutCaptionPanel(const QFontMetrics& metrics, const QRect& panel) {
        return CMainStatusBar::LayoutCaptionPanel(metrics, panel);
    }
    // The small pictures of the status bar: 0, 1 beside "DB Auswahl", 2 group, 3 man, 4 woman, 5 test.
    static QPixmap SelectionImage(int index) { return CMainStatusBar::SelectionImage(index); }

    // Layout. CMainToolBar, CMainMenus and CMainStatusBar build the controls into these members.
    QWidget* UpperPanel = nullptr;
    QToolBar* MenuToolBar = nullptr;
    QToolButton* FileMenuButton = nullptr;
    QToolButton* EditMenuButton = nullptr;
    QToolButton* PlatformMenuButton = nullptr;
    QToolButton* HelpMenuButton = nullptr;
    // The tool buttons in their groups (view, navigation, file, analysis, test), parted by separators.
    QToolBar* ButtonsToolBar = nullptr;
    QStatusBar* MainStatusBar = nullptr;
    TStatusPanel* StatusPanel0 = nullptr;
    TStatusPanel* StatusPanel1 = nullptr;

    // Tool buttons.
    QToolButton* DatabaseToolButton = nullptr;
    QToolButton* SearchToolButton = nullptr;
    QToolButton* ContainerToolButton = nullptr;
    QToolButton* AddGroupToolButton = nullptr;
    QToolButton* EditGroupToolButton = nullptr;
    QToolButton* AddPersonToolButton = nullptr;
    QToolButton* EditPersonToolButton = nullptr;
    QToolButton* DeleteToolButton = nullptr;
    QToolButton* ExportDataToolButton = nullptr;
    QToolButton* PrintToolButton = nullptr;
    QToolButton* PrintPreviewToolButton = nullptr;
    QToolButton* AnalyseToolButton = nullptr;
    QToolButton* CompareToolButton = nullptr;
    QToolButton* PerformTestToolButton = nullptr;
    QToolButton* MachinesToolButton = nullptr;

    // Menus and their items.
    QMenu* FilePopupMenu = nullptr;
    QMenu* BasicDBMenu = nullptr;
    QAction* AddGroupItem = nullptr;
    QAction* DeleteGroupItem = nullptr;
    QAction* EditGroupItem = nullptr;
    QAction* AddPersonItem = nullptr;
    QAction* DeletePersonItem = nullptr;
    QAction* EditPersonItem = nullptr;
    QMenu* ExtendedDBMenu = nullptr;
    QAction* ChangeDatabaseItem = nullptr;
    QAction* SynchronizeItem = nullptr;
    QAction* BackupItem = nullptr;
    QAction* ImportParadoxItem = nullptr;
    QAction* DatabaseInfoItem = nullptr;
    QAction* SettingsItem = nullptr;
    QAction* ExportDataItem = nullptr;
    QAction* PrinterSetupItem = nullptr;
    QAction* PrintPreviewItem = nullptr;
    QAction* PrintItem = nullptr;
    QAction* ExitItem = nullptr;
    QMenu* EditPopupMenu = nullptr;
    QAction* DeleteObjectItem = nullptr;
    QMenu* PlatformPopupMenu = nullptr;
    QAction* IdentifyItem = nullptr;
    QAction* CalibrateItem = nullptr;
    QAction* GeneralAcquisitionItem = nullptr;
    QAction* DeviceManagerItem = nullptr;
    QAction* EditMachinesItem = nullptr;
    QMenu* HelpPopupMenu = nullptr;
    QAction* HelpContentsItem = nullptr;
    QAction* AboutItem = nullptr;
    QMenu* TestPopupMenu = nullptr;
    QAction* PerformTestItem = nullptr;
    QAction* AnalyseItem = nullptr;
    QAction* CompareItem = nullptr;

    // Command handlers.
    void AddGroupClick();
    void EditGroupClick();
    void AddPersonClick();
    void EditPersonClick();
    void DeleteClick();
    void ChangeDatabaseItemClick();
    void SynchronizeItemClick();
    void BackupItemClick();
    void ImportParadoxItemClick();
    void DatabaseInfoItemClick();
    void SettingsItemClick();
    void ExportDataClick(QObject* sender);
    void PrinterSetupItemClick();
    void PrintPreviewClick();
    void PrintClick();
    void ExitItemClick();
    void PerformTestClick();
    void AnalyseClick();
    void CompareClick();
    void IdentifyItemClick();
    void CalibrateItemClick();
    void GeneralAcquisitionItemClick();
    void DeviceManagerItemClick();
    void EditMachinesClick();
    void HelpContentsItemClick();
    void AboutItemClick();

    // Paints one status-bar panel; nothing while there is no controller.
    void DrawStatusPanel(QPainter& painter, int index, const QRect& rect);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCommandEnabled(QObject* command, bool enabled);

    std::unique_ptr<CZelBMainCtrl> m_controller;
    bool m_terminating = false;
    PrintHandlerFn PrintHandler;
    ExportHandlerFn ExportHandler;
    QSet<QObject*> m_unavailable;
    // What the rules last asked for, applied when a command becomes available.
    QHash<QObject*, bool> m_wanted;
    // The menu buttons and tool buttons with their overflow menu; owned by the window.
    CMainToolBar* m_toolBar = nullptr;
    std::unique_ptr<QPrinter> m_printer;
};
