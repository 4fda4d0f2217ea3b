/*
 * Builds the main window and routes its menu items and tool buttons to the main controller. The
 * constructor builds menus, tool bar and status bar, disables the selection-dependent commands and
 * creates the controller under a wait cursor. It then runs the start-up: settings, the offer to
 * import the old database, the default machines. Enabling always goes through SetCommandEnabled,
 * which records what the rules want in m_wanted, so a command is enabled only when it is wanted
 * and not in m_unavailable. The handlers that call the controller check m_controller first,
 * because it stays empty after a failed start-up and is emptied first in the destructor.
 */
#include "app/FMainForm.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/CMainMenus.h"
#include "app/CMainStatusBar.h"
#include "app/CMainToolBar.h"
#include "app/CZelBMainCtrl.h"
#include "app/FAboutForm.h"
#include "maintenance/CZelParadoxImport.h"
#include "platform/CFolders.h"
#include "platform/CVersionInfo.h"
#include "platform/CaUserDialogs.h"
#include "service/ui/FGDAForm.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(CVersionInfo::ApplicationTitle());
    CMainMenus::Build(*this);
    m_toolBar = new CMainToolBar(*this);  // owned by the window
    CMainStatusBar::Build(*this);
    // Until the browser reports its first selection.
    for (QObject* command : std::initializer_list<QObject*>{
             PerformTestItem, ExportDataItem, PrintPreviewItem, PrintItem, DeleteObjectItem,
             EditGroupToolButton, AddPersonToolButton, EditPersonToolButton, DeleteToolButton,
             ExportDataToolButton, PrintToolButton, PrintPreviewToolButton, AnalyseToolButton,
             CompareToolButton}) {
        // Through SetCommandEnabled, so m_wanted holds false for these and making one available
        // again keeps it off until ApplyEnablingRules enables it.
        SetCommandEnabled(command, false);
    }
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(client);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_controller = std::make_unique<CZelBMainCtrl>(*this);
    } catch (...) {
        // What there was to say has been said on the way; the program ends.
        QGuiApplication::restoreOverrideCursor();
        // RequestTermination only queues the quit, so construction still returns normally;
        // IsTerminating then tells the caller that the start-up failed.
        m_controller.reset();
        RequestTermination();
        return;
    }
    // The browser starts in its database view.
    DatabaseToolButton->setChecked(false);
    // If the button is checkable, unchecking it first means the click leaves it checked and its
    // handler switches the view.
    DatabaseToolButton->click();
    QGuiApplication::restoreOverrideCursor();

    // The import of the old database is offered until it has been answered once.
    const bool paradoxImported = ZelSettings().GetParadoxImported();

    QString settingsFolder;
    // Settings count as present when the settings file is in the folder FindSettingsFolder found
    // (result 0 or more) or in the current folder. Without either, OpenSettings(0) runs and the
    // machine list is opened later.
    const bool settingsPresent =
        (CZelSettingsCtrl::FindSettingsFolder(settingsFolder) >= 0 &&
         QFileInfo::exists(settingsFolder + QLatin1Char('/') + CZelBMainCtrl::SettingsFileName())) ||
        QFileInfo::exists(CFolders::CurrentFolder() + QLatin1Char('/') + CZelBMainCtrl::SettingsFileName());
    if (!settingsPresent) {
        m_controller->OpenSettings(0);
    }
    if (CZelParadoxImport::OfferImportAtStart(CZelSettingsCtrl::ChosenDocumentsFolder(), paradoxImported)) {
        const bool import = UserDialogs().Question(QStringLiteral(
            "Möchten Sie Ihre alte Datenbank bevor Myodex Software Version 3.0.0 importieren?"));
        // Stored and saved before any import, so the offer counts as answered whichever answer was
        // given and even if the import then fails.
        ZelSettings().SetParadoxImported(true);
        m_controller->GetSettingsCtrl().Save();
        if (import) {
            m_controller->ImportOldDatabase();
        }
    }
    // Also after a failed or cancelled import: the import writes everything or nothing, so the
    // catalogue of a new database is still filled.
    m_controller->LoadDefaultMachines();
    if (!settingsPresent) {
        // A first start ends in the machine list, where the delivered machines are switched on; it
        // opens once the main window is on the screen.
        QTimer::singleShot(0, this, [this] {
            if (m_controller) {
                m_controller->EditMachines();
            }
        });
    }
}

TMainForm::~TMainForm() {
    // The views and the status bar may still ask the controller while it is taken down; they find none.
    std::unique_ptr<CZelBMainCtrl> controller = std::move(m_controller);
    controller.reset();
}

void TMainForm::EmbedView(QWidget* view) {
    QWidget* client = centralWidget();
    // A view already in the client area is left alone, so embedding the same view twice adds it to
    // the layout only once.
    if (view->parentWidget() != client) {
        view->setParent(client);
        client->layout()->addWidget(view);
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_toolBar) {
        m_toolBar->Arrange();
    }
}

void TMainForm::SetCommandAvailable(QObject* command, bool available) {
    if (available) {
        m_unavailable.remove(command);
    } else {
        m_unavailable.insert(command);
    }
    // Re-applies the last wanted state, true when none was recorded. So a command made unavailable
    // and then available again returns only if the rules last wanted it.
    SetCommandEnabled(command, m_wanted.value(command, true));
}

void TMainForm::SetCommandEnabled(QObject* command, bool enabled) {
    m_wanted[command] = enabled;
    // Example: wanted true but listed in m_unavailable gives disabled, while true stays recorded
    // for when it becomes available.
    const bool state = enabled && !m_unavailable.contains(command);
    if (auto* item = qobject_cast<QAction*>(command)) {
        item->setEnabled(state);
    } else if (auto* widget = qobject_cast<QWidget*>(command)) {
        // The overflow menu's entry follows its button.
        if (QAction* stand = m_toolBar->StandIn(qobject_cast<QToolButton*>(widget))) {
            stand->setEnabled(state);
        }
        widget->setEnabled(state);
    }
}

void TMainForm::ApplyEnablingRules(int level) {
    // Each row sets its commands to one value for the level. At level 2 (person) every row but
    // Analyse is true; Analyse needs exactly level 3, and at level 0 only adding a group stays
    // enabled.
    const struct {
        QList<QObject*> commands;
        bool enabled;
    } rules[] = {
        {{AddGroupItem, AddGroupToolButton}, true},
        {{DeleteObjectItem, DeleteToolButton}, level > 0},
        {{DeleteGroupItem, EditGroupItem, EditGroupToolButton}, level > 0},
        {{AddPersonItem, AddPersonToolButton}, level > 0},
        {{DeletePersonItem, EditPersonItem, EditPersonToolButton}, level > 1},
        {{PerformTestItem, PerformTestToolButton}, level > 1},
        {{AnalyseItem, AnalyseToolButton}, level == 3},
        {{CompareItem, CompareToolButton}, level > 0},
    };
    for (const auto& rule : rules) {
        for (QObject* command : rule.commands) {
            SetCommandEnabled(command, rule.enabled);
        }
    }
    // Schedules a repaint of the status bar and both panels so they show the new selection.
    MainStatusBar->update();
    StatusPanel0->update();
    StatusPanel1->update();
}

void TMainForm::SetPrintExportEnabled(bool print, bool exportData) {
    SetPrintEnabled(print);
    SetExportEnabled(exportData);
}

void TMainForm::SetExportEnabled(bool enabled) {
    SetCommandEnabled(ExportDataItem, enabled);
    SetCommandEnabled(ExportDataToolButton, enabled);
}

void TMainForm::SetPrintEnabled(bool enabled) {
    for (QObject* command :
         {static_cast<QObject*>(PrintItem), static_cast<QObject*>(PrintPreviewItem),
          static_cast<QObject*>(PrintToolButton), static_cast<QObject*>(PrintPreviewToolButton)}) {
        SetCommandEnabled(command, enabled);
    }
}

void TMainForm::SetCommandHandlers(ExportHandlerFn exportHandler, PrintHandlerFn printHandler) {
    ExportHandler = std::move(exportHandler);
    PrintHandler = std::move(printHandler);
}

void TMainForm::AddGroupClick() {
    if (m_controller) {
        m_controller->AddGroup();
    }
}

void TMainForm::EditGroupClick() {
    if (m_controller) {
        m_controller->EditSelected(1);
    }
}

void TMainForm::AddPersonClick() {
    if (m_controller) {
        m_controller->AddPerson();
    }
}

void TMainForm::EditPersonClick() {
    if (m_controller) {
        m_controller->EditSelected(2);
    }
}

void TMainForm::DeleteClick() {
    if (m_controller) {
        m_controller->DeleteSelected();
    }
}

void TMainForm::ChangeDatabaseItemClick() {
    if (m_controller) {
        m_controller->ChangeDatabase();
    }
}

void TMainForm::SynchronizeItemClick() {
    if (m_controller) {
        m_controller->Synchronize();
    }
}

void TMainForm::BackupItemClick() {
    if (m_controller) {
        m_controller->BackupDatabase();
    }
}

void TMainForm::ImportParadoxItemClick() {
    if (m_controller) {
        m_controller->ImportOldDatabase();
    }
}

void TMainForm::DatabaseInfoItemClick() {
    if (m_controller) {
        m_controller->ShowDatabaseInfo();
    }
}

void TMainForm::SettingsItemClick() {
    if (m_controller) {
        m_controller->OpenSettings(1);
    }
}

void TMainForm::ExportDataClick(QObject* sender) {
    // Without a registered handler, the command does nothing.
    if (ExportHandler) {
        ExportHandler(sender);
    }
}

QPrinter& TMainForm::Printer() {
    // Created on first use and kept, so the page setup made through PrinterSetupItemClick carries
    // over to printing and preview.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void TMainForm::PrinterSetupItemClick() {
    QPageSetupDialog dialog(&Printer(), this);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    dialog.exec();
}

void TMainForm::PrintPreviewClick() {
    if (PrintHandler) {
        PrintHandler(true);
    }
}

void TMainForm::PrintClick() {
    if (PrintHandler) {
        PrintHandler(false);
    }
}

void TMainForm::ExitItemClick() {
    close();
}

void TMainForm::PerformTestClick() {
    if (m_controller) {
        m_controller->PerformTest();
    }
}

void TMainForm::AnalyseClick() {
    if (m_controller) {
        m_controller->AnalyseSelectedTest();
    }
}

void TMainForm::CompareClick() {
    if (!m_controller) {
        return;
    }
    // Browser mode 2 always compares the collected tests, whatever is selected. Otherwise the
    // selection level chooses: 1 group, 2 person, 3 collected tests; any other level does nothing.
    if (m_controller->GetBrowserMode() == 2) {
        m_controller->CompareCollectedTests();
        return;
    }
    switch (m_controller->GetSelectionLevel()) {
        case 1:
            m_controller->CompareGroupTests();
            break;
        case 2:
            m_controller->ComparePersonTests();
            break;
        case 3:
            m_controller->CompareCollectedTests();
            break;
        default:
            break;
    }
}

void TMainForm::IdentifyItemClick() {
    if (m_controller) {
        m_controller->IdentifyDevice();
    }
}

void TMainForm::CalibrateItemClick() {
    if (m_controller) {
        m_controller->Calibrate();
    }
}

// The general data acquisition window comes with the device service functions.
void TMainForm::GeneralAcquisitionItemClick() {
    TGDAForm::Run(this, UserDialogs());
}

void TMainForm::DeviceManagerItemClick() {
    // Hands the name to the desktop as a URL; whether anything opens is not checked.
    QDesktopServices::openUrl(QUrl(QStringLiteral("devmgmt.msc")));
}

void TMainForm::EditMachinesClick() {
    if (m_controller) {
        m_controller->EditMachines();
    }
}

void TMainForm::HelpContentsItemClick() {
    // The manual is looked up only in the program data folder; if no file is there, a warning
    // names it and nothing opens.
    const QString path = CFolders::ProgramDataFolder() + QLatin1Char('/') + ManualFileName();
    if (!QFileInfo(path).isFile()) {
        UserDialogs().Warning(QStringLiteral("Benutzerhandbuch") + QStringLiteral(" \"") + ManualFileName() +
                              QStringLiteral("\" ") + QStringLiteral("nicht gefunden!"));
        return;
    }
    // The desktop opens it with its PDF viewer; a desktop without one (no xdg-open) is said so, with
    // the place of the file, so that the user can open it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        UserDialogs().Warning(
            QStringLiteral("Das Benutzerhandbuch konnte nicht geöffnet werden. Es liegt in:\n") +
            QDir::toNativeSeparators(path));
    }
}

void TMainForm::AboutItemClick() {
    TAboutForm about(this);
    about.exec();
}

void TMainForm::RequestTermination() {
    m_terminating = true;
    // Queued, so quit runs once the event loop handles it; called from the constructor before the
    // loop starts, it takes effect as soon as exec begins.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TMainForm::DrawStatusPanel(QPainter& painter, int index, const QRect& rect) {
    if (m_controller) {
        // CMainStatusBar paints the panel from the controller's state.
        CMainStatusBar::Paint(painter, index, rect, *m_controller);
    }
}
