#include "app/FMainForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CZelBMainCtrl.h"
#include "app/CZelBSettingsCtrl.h"
#include "app/CZelSettings.h"
#include "platform/CFolders.h"
#include "platform/CVersionInfo.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(CVersionInfo::ApplicationTitle());
    CreateMenus();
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
        m_controller.reset();
        RequestTermination();
        return;
    }
    QGuiApplication::restoreOverrideCursor();

    // The import question is asked at most once per settings file.
    ZelSettings().SetParadoxImported(true);

    QString settingsFolder;
    const bool settingsPresent =
        (CZelSettingsCtrl::FindSettingsFolder(settingsFolder) >= 0 &&
         QFileInfo::exists(settingsFolder + QLatin1Char('/') + CZelBMainCtrl::SettingsFileName())) ||
        QFileInfo::exists(CFolders::CurrentFolder() + QLatin1Char('/') + CZelBMainCtrl::SettingsFileName());
    if (!settingsPresent) {
        m_controller->OpenSettings(0);
    }
    m_controller->LoadDefaultMachines();
}

TMainForm::~TMainForm() = default;

void TMainForm::EmbedView(QWidget* view) {
    QWidget* client = centralWidget();
    if (view->parentWidget() != client) {
        view->setParent(client);
        client->layout()->addWidget(view);
    }
}

void TMainForm::CreateMenus() {
    UpperPanel = addToolBar(QStringLiteral("MenuToolBar"));
    UpperPanel->setObjectName(QStringLiteral("MenuToolBar"));
    UpperPanel->setMovable(false);

    FilePopupMenu = new QMenu(this);
    FilePopupMenu->setObjectName(QStringLiteral("FilePopupMenu"));
    SettingsItem = FilePopupMenu->addAction(QStringLiteral("&Einstellungen"));
    SettingsItem->setObjectName(QStringLiteral("SettingsItem"));
    connect(SettingsItem, &QAction::triggered, this, &TMainForm::SettingsItemClick);
    FilePopupMenu->addSeparator();
    ExitItem = FilePopupMenu->addAction(QStringLiteral("&Beenden"));
    ExitItem->setObjectName(QStringLiteral("ExitItem"));
    connect(ExitItem, &QAction::triggered, this, &TMainForm::ExitItemClick);

    FileToolButton = new QToolButton(UpperPanel);
    FileToolButton->setObjectName(QStringLiteral("FileToolButton"));
    FileToolButton->setText(QStringLiteral("Datei"));
    FileToolButton->setMenu(FilePopupMenu);
    FileToolButton->setPopupMode(QToolButton::InstantPopup);
    UpperPanel->addWidget(FileToolButton);
}

void TMainForm::SettingsItemClick() {
    if (m_controller) {
        m_controller->OpenSettings(1);
    }
}

void TMainForm::ExitItemClick() {
    close();
}

void TMainForm::RequestTermination() {
    m_terminating = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
