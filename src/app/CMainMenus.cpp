/*
 * Builds the main form's five popup menus (file, edit, platform, help and test), stores each menu
 * and item in the form's public pointers, and then connects the items' triggered signals to the
 * form's handlers. Every item is created before any connection is made. Each menu is parented to
 * the form, and submenus and actions belong to their menus, so all of them are freed with the
 * form. Build creates new objects on each call and overwrites the pointers, so it is meant to run
 * once, before the form uses those pointers.
 */
#include "app/CMainMenus.h"

#include <QMenu>

#include "app/FMainForm.h"

namespace {

// Creates the action in the menu, which then owns it. The action gets an object name so findChild
// and style sheets can reach it.
QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

}  // namespace

void CMainMenus::Build(TMainForm& form) {
    form.FilePopupMenu = new QMenu(&form);
    form.FilePopupMenu->setObjectName(QStringLiteral("FilePopupMenu"));
    // addMenu creates the submenu as a child of the file menu and adds it as an entry there.
    form.BasicDBMenu = form.FilePopupMenu->addMenu(QStringLiteral("Basis DB Operationen"));
    form.BasicDBMenu->setObjectName(QStringLiteral("BasicDBMenu"));
    form.AddGroupItem = AddItem(form.BasicDBMenu, "AddGroupItem", QStringLiteral("Gruppe hinzufügen"));
    form.DeleteGroupItem = AddItem(form.BasicDBMenu, "DeleteGroupItem", QStringLiteral("Gruppe löschen"));
    form.EditGroupItem =
        AddItem(form.BasicDBMenu, "EditGroupItem", QStringLiteral("Gruppe anzeigen/bearbeiten"));
    form.BasicDBMenu->addSeparator();
    form.AddPersonItem = AddItem(form.BasicDBMenu, "AddPersonItem", QStringLiteral("Person hinzufügen"));
    form.DeletePersonItem = AddItem(form.BasicDBMenu, "DeletePersonItem", QStringLiteral("Person löschen"));
    form.EditPersonItem =
        AddItem(form.BasicDBMenu, "EditPersonItem", QStringLiteral("Person anzeigen/bearbeiten"));
    form.ExtendedDBMenu = form.FilePopupMenu->addMenu(QStringLiteral("Erweiterte DB Operationen"));
    form.ExtendedDBMenu->setObjectName(QStringLiteral("ExtendedDBMenu"));
    form.ChangeDatabaseItem =
        AddItem(form.ExtendedDBMenu, "ChangeDatabaseItem", QStringLiteral("Datenbank wechseln"));
    form.SynchronizeItem = AddItem(form.ExtendedDBMenu, "SynchronizeItem", QStringLiteral("Synchronisieren"));
    // An ampersand in a caption marks the next letter as the item's keyboard mnemonic.
    form.BackupItem = AddItem(form.ExtendedDBMenu, "BackupItem", QStringLiteral("&Sicherheitskopie"));
    form.ImportParadoxItem =
        AddItem(form.ExtendedDBMenu, "ImportParadoxItem", QStringLiteral("Alte Paradox DB importieren"));
    form.DatabaseInfoItem = AddItem(form.ExtendedDBMenu, "DatabaseInfoItem", QStringLiteral("Information"));
    // The settings item sits directly in the file menu, after both database submenus.
    form.SettingsItem = AddItem(form.FilePopupMenu, "SettingsItem", QStringLiteral("&Einstellungen"));
    form.FilePopupMenu->addSeparator();
    form.ExportDataItem = AddItem(form.FilePopupMenu, "ExportDataItem", QStringLiteral("Daten exportieren"));
    form.PrinterSetupItem =
        AddItem(form.FilePopupMenu, "PrinterSetupItem", QStringLiteral("Drucker einrichten"));
    form.PrintPreviewItem =
        AddItem(form.FilePopupMenu, "PrintPreviewItem", QStringLiteral("Vor&schau drucken"));
    form.PrintItem = AddItem(form.FilePopupMenu, "PrintItem", QStringLiteral("&Drucken"));
    form.FilePopupMenu->addSeparator();
    form.ExitItem = AddItem(form.FilePopupMenu, "ExitItem", QStringLiteral("&Beenden"));

    // This edit menu holds only the general delete command.
    form.EditPopupMenu = new QMenu(&form);
    form.EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
    form.DeleteObjectItem =
        AddItem(form.EditPopupMenu, "DeleteObjectItem", QStringLiteral("&Objekt löschen"));

    form.PlatformPopupMenu = new QMenu(&form);
    form.PlatformPopupMenu->setObjectName(QStringLiteral("PlatformPopupMenu"));
    form.IdentifyItem = AddItem(form.PlatformPopupMenu, "IdentifyItem", QStringLiteral("&Identifikation"));
    form.CalibrateItem = AddItem(form.PlatformPopupMenu, "CalibrateItem", QStringLiteral("&Kalibrieren"));
    form.GeneralAcquisitionItem = AddItem(form.PlatformPopupMenu, "GeneralAcquisitionItem",
                                          QStringLiteral("&Allgemeine Datenerfassung"));
    // The item is created and connected on every platform, so the form's pointer is never null;
    // off Windows it is hidden.
    form.DeviceManagerItem =
        AddItem(form.PlatformPopupMenu, "DeviceManagerItem", QStringLiteral("Windows Gerätemanager"));
#ifndef Q_OS_WIN
    // There is no device manager to open here.
    form.DeviceManagerItem->setVisible(false);
#endif
    // The separator sets the device list editor apart from the platform's acquisition commands.
    form.PlatformPopupMenu->addSeparator();
    form.EditMachinesItem =
        AddItem(form.PlatformPopupMenu, "EditMachinesItem", QStringLiteral("Geräte bearbeiten"));

    form.HelpPopupMenu = new QMenu(&form);
    form.HelpPopupMenu->setObjectName(QStringLiteral("HelpPopupMenu"));
    form.HelpContentsItem = AddItem(form.HelpPopupMenu, "HelpContentsItem", QStringLiteral("Hilfe &Inhalt"));
    form.AboutItem = AddItem(form.HelpPopupMenu, "AboutItem", QStringLiteral("Info"));

    // The test menu holds the commands for running, analysing and comparing tests.
    form.TestPopupMenu = new QMenu(&form);
    form.TestPopupMenu->setObjectName(QStringLiteral("TestPopupMenu"));
    form.PerformTestItem = AddItem(form.TestPopupMenu, "PerformTestItem", QStringLiteral("Test durchführen"));
    form.AnalyseItem = AddItem(form.TestPopupMenu, "AnalyseItem", QStringLiteral("Analyse"));
    form.CompareItem = AddItem(form.TestPopupMenu, "CompareItem", QStringLiteral("Ergebnisse vergleichen"));

    // Every connection uses the form as its context object, so it is removed when the form is
    // destroyed.
    QObject::connect(form.AddGroupItem, &QAction::triggered, &form, &TMainForm::AddGroupClick);
    // Deleting a group and "Objekt löschen" both go to DeleteClick.
    QObject::connect(form.DeleteGroupItem, &QAction::triggered, &form, &TMainForm::DeleteClick);
    QObject::connect(form.EditGroupItem, &QAction::triggered, &form, &TMainForm::EditGroupClick);
    QObject::connect(form.AddPersonItem, &QAction::triggered, &form, &TMainForm::AddPersonClick);
    // "Person löschen" follows the person commands' state but has nothing of its own to do:
    // deleting goes through "Objekt löschen", which deletes whatever is selected.
    QObject::connect(form.EditPersonItem, &QAction::triggered, &form, &TMainForm::EditPersonClick);
    QObject::connect(form.ChangeDatabaseItem, &QAction::triggered, &form,
                     &TMainForm::ChangeDatabaseItemClick);
    QObject::connect(form.SynchronizeItem, &QAction::triggered, &form, &TMainForm::SynchronizeItemClick);
    QObject::connect(form.BackupItem, &QAction::triggered, &form, &TMainForm::BackupItemClick);
    QObject::connect(form.ImportParadoxItem, &QAction::triggered, &form, &TMainForm::ImportParadoxItemClick);
    QObject::connect(form.DatabaseInfoItem, &QAction::triggered, &form, &TMainForm::DatabaseInfoItemClick);
    QObject::connect(form.SettingsItem, &QAction::triggered, &form, &TMainForm::SettingsItemClick);
    // The lambda passes the item itself as the sender to ExportDataClick. It captures the form by
    // reference, which stays valid because the form as context ends the connection when the form
    // is destroyed.
    QObject::connect(form.ExportDataItem, &QAction::triggered, &form,
                     [&form] { form.ExportDataClick(form.ExportDataItem); });
    QObject::connect(form.PrinterSetupItem, &QAction::triggered, &form, &TMainForm::PrinterSetupItemClick);
    QObject::connect(form.PrintPreviewItem, &QAction::triggered, &form, &TMainForm::PrintPreviewClick);
    QObject::connect(form.PrintItem, &QAction::triggered, &form, &TMainForm::PrintClick);
    QObject::connect(form.ExitItem, &QAction::triggered, &form, &TMainForm::ExitItemClick);
    QObject::connect(form.DeleteObjectItem, &QAction::triggered, &form, &TMainForm::DeleteClick);
    QObject::connect(form.IdentifyItem, &QAction::triggered, &form, &TMainForm::IdentifyItemClick);
    QObject::connect(form.CalibrateItem, &QAction::triggered, &form, &TMainForm::CalibrateItemClick);
    QObject::connect(form.GeneralAcquisitionItem, &QAction::triggered, &form,
                     &TMainForm::GeneralAcquisitionItemClick);
    // The device manager item is connected even where it is hidden, so the menu cannot show it
    // there.
    QObject::connect(form.DeviceManagerItem, &QAction::triggered, &form, &TMainForm::DeviceManagerItemClick);
    QObject::connect(form.EditMachinesItem, &QAction::triggered, &form, &TMainForm::EditMachinesClick);
    QObject::connect(form.HelpContentsItem, &QAction::triggered, &form, &TMainForm::HelpContentsItemClick);
    QObject::connect(form.AboutItem, &QAction::triggered, &form, &TMainForm::AboutItemClick);
    QObject::connect(form.PerformTestItem, &QAction::triggered, &form, &TMainForm::PerformTestClick);
    QObject::connect(form.AnalyseItem, &QAction::triggered, &form, &TMainForm::AnalyseClick);
    // The compare item is the last connection; after it, each item except the person delete item
    // has a handler.
    QObject::connect(form.CompareItem, &QAction::triggered, &form, &TMainForm::CompareClick);
}
