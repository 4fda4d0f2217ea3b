/*
 * Builds the browser window's popup menus once, in the constructor, and stores each one in the
 * form's menu members. Every entry is a lambda that calls the controller or the form. Entries that
 * act on a row read the focused contents item when they are triggered, not when the menu is built,
 * so they act on whichever row has focus at that moment. The test menu's assign submenu is rebuilt
 * from the data manager each time the test menu is about to show. The database menu enables its
 * synchronise and backup entries only while the form's matching callbacks are set.
 */
#include "browser/CBrowserMenus.h"

#include <QMenu>
#include <QTimer>

#include "browser/CBrowserNode.h"
#include "browser/CaZelDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"
#include "data/CZelBDataManager.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

QMenu* CBrowserMenus::NewMenu(const char* name) {
    // The menu's parent is the window, so Qt deletes it together with the window. The object name
    // lets the menu be found by name.
    auto* menu = new QMenu(&m_form);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

CBrowserMenus::CBrowserMenus(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller)
    : QObject(&form), m_form(form), m_controller(controller) {
    // This lambda is copied into the entry lambdas, so the focused row is looked up at click time,
    // not when the menus are built.
    auto focused = [this] { return m_form.FocusedContents(); };
    auto open = [this](QMenu* menu, const QString& caption) {
        // Every open entry calls OpenFocused with true. Only the caption differs: Öffnen for
        // groups and persons, Analysieren for tests.
        menu->addAction(caption, this, [this] { m_form.OpenFocused(true); });
    };
    auto addDelete = [this](QMenu* menu) {
        menu->addAction(QStringLiteral("Löschen"), this, [this] { m_controller.DeleteSelected(); });
    };
    auto addCopy = [this](QMenu* menu) {
        menu->addAction(QStringLiteral("Liste in Zwischenablage kopieren"), &m_form,
                        &TBaseDBBrowserForm::CopyListToClipboard);
    };
    auto addContainer = [this, focused](QMenu* menu, bool withTests) {
        menu->addAction(QStringLiteral("Zum Zwischenspeicher hinzufügen"), this,
                        [this, focused] { m_controller.AddToContainer(focused()); });
        menu->addAction(QStringLiteral("Alles in den Zwischenspeicher"), this,
                        [this] { m_controller.AddAllToContainer(); });
        // withTests is true for the group and person menus and false for the test menu, so a test
        // row offers no "all tests" entry.
        if (withTests) {
            menu->addAction(QStringLiteral("Alle Tests in den Zwischenspeicher"), this,
                            [this, focused] { m_controller.AddTestsToContainer(focused()); });
        }
    };
    auto removeFromContainer = [this, focused](QMenu* menu) {
        menu->addAction(QStringLiteral("&Aus dem Zwischenspeicher löschen"), this,
                        [this, focused] { m_controller.RemoveFromContainer(focused()); });
    };
    auto addEdit = [this](QMenu* menu, ENodeKind kind) {
        // The controller takes the kind as its number, 1 for a group and 2 for a person. Any kind
        // other than Group gets the person caption.
        menu->addAction(kind == ENodeKind::Group ? QStringLiteral("Gruppe bearbeiten")
                                                 : QStringLiteral("Person bearbeiten"),
                        this, [this, kind] { m_controller.EditSelected(KindNumber(kind)); });
    };
    auto addPerson = [this](QMenu* menu) {
        menu->addAction(QStringLiteral("Person hinzufügen"), this, [this] { m_controller.AddPerson(); });
    };
    auto addCompare = [this, focused](QMenu* menu) {
        menu->addAction(QStringLiteral("Ergebnisse vergleichen"), this,
                        [this, focused] { m_controller.CompareSelected(focused()); });
    };
    auto addExport = [this, focused](QMenu* menu, ENodeKind kind) {
        QAction* action =
            menu->addAction(QStringLiteral("Alle Ergebnisse exportieren"), this, [this, focused, kind] {
                QTreeWidgetItem* node = focused();
                // Record returns null unless the node is of that type, and the kind captured at
                // build time must match as well. So a group menu's export on a person row, for
                // example, does nothing.
                if (auto* group = CBrowserNode::Record<CZelGroup>(node); group && kind == ENodeKind::Group) {
                    m_controller.ExportGroupResults(group);
                } else if (auto* person = CBrowserNode::Record<CZelPerson>(node);
                           person && kind == ENodeKind::Person) {
                    m_controller.ExportPersonResults(person);
                }
            });
        // The object name lets this entry be found among the menu's actions.
        action->setObjectName(QStringLiteral("ExportResultsItem"));
    };

    QMenu* menu = m_form.GroupPopupMenu = NewMenu("GroupPopupMenu");
    open(menu, QStringLiteral("Öffnen"));
    addEdit(menu, ENodeKind::Group);
    addDelete(menu);
    addPerson(menu);
    addContainer(menu, true);
    addExport(menu, ENodeKind::Group);
    addCopy(menu);

    menu = m_form.PersonPopupMenu = NewMenu("PersonPopupMenu");
    open(menu, QStringLiteral("Öffnen"));
    addEdit(menu, ENodeKind::Person);
    addDelete(menu);
    addContainer(menu, true);
    addExport(menu, ENodeKind::Person);
    addCopy(menu);

    menu = m_form.TestPopupMenu = NewMenu("TestPopupMenu");
    open(menu, QStringLiteral("Analysieren"));
    addCompare(menu);
    addDelete(menu);
    addContainer(menu, false);
    addCopy(menu);
    // This correction submenu exists only in the tree's test menu; the container's test menu has
    // none.
    QMenu* oops = menu->addMenu(QStringLiteral("Oops...Ich habe einen Fehler gemacht und möchte..."));
    oops->addAction(QStringLiteral("Tausche linke gegen die rechte performance"), this, [this, focused] {
        QTreeWidgetItem* node = focused();
        if (auto* test = CBrowserNode::Record<CZelTest>(node)) {
            m_controller.SwapLeftRight(test);
        }
    });
    // The assign submenu is left empty here; BuildAssignTestMenu fills it.
    m_form.AssignTestMenu = oops->addMenu(QStringLiteral("Weise diesen Test einer anderen Person zu"));
    // aboutToShow fires before every opening, so the group and person entries match the data at
    // that moment.
    connect(menu, &QMenu::aboutToShow, this, &CBrowserMenus::BuildAssignTestMenu);

    // The container menus start with the remove entry and have no container-add or export entries.
    menu = m_form.GroupInContainerPopupMenu = NewMenu("GroupInContainerPopupMenu");
    removeFromContainer(menu);
    open(menu, QStringLiteral("Öffnen"));
    addEdit(menu, ENodeKind::Group);
    addDelete(menu);
    addPerson(menu);
    addCopy(menu);

    menu = m_form.PersonInContainerPopupMenu = NewMenu("PersonInContainerPopupMenu");
    removeFromContainer(menu);
    open(menu, QStringLiteral("Öffnen"));
    addEdit(menu, ENodeKind::Person);
    addDelete(menu);
    addCopy(menu);

    menu = m_form.TestInContainerPopupMenu = NewMenu("TestInContainerPopupMenu");
    removeFromContainer(menu);
    open(menu, QStringLiteral("Analysieren"));
    addCompare(menu);
    addDelete(menu);
    addCopy(menu);

    BuildDatabaseMenu();
}

void CBrowserMenus::BuildDatabaseMenu() {
    QMenu* menu = m_form.DBOptionsPopupMenu = NewMenu("DBOptionsPopupMenu");
    menu->addAction(QStringLiteral("Datenbank wechseln"), this, [this] {
        // A false result from ChangeDatabase is treated as the database being lost and is reported
        // through the controller.
        if (!m_controller.ChangeDatabase()) {
            m_controller.ReportDatabaseLost();
        }
    });
    QAction* synchronize = menu->addAction(QStringLiteral("Synchronisieren"), this, [this] {
        // The callback is checked again at click time, because the form's callbacks may be unset.
        if (m_form.OnSynchronize) {
            m_form.OnSynchronize();
        }
    });
    QAction* backup = menu->addAction(QStringLiteral("Sicherheitskopie"), this, [this] {
        if (m_form.OnBackup) {
            m_form.OnBackup();
        }
    });
    QAction* import = menu->addAction(QStringLiteral("Paradox DB importieren"), this, [this] {
        // The trigger timer is stopped during the import and restarted only if it was running
        // before, so the import never starts a watch that was off.
        const bool watching = m_form.TriggerTimer->isActive();
        m_form.TriggerTimer->stop();
        m_controller.ImportOldDatabase();
        if (watching) {
            m_form.TriggerTimer->start();
        }
    });
    // The Paradox import is not part of this version.
    import->setEnabled(false);
    menu->addAction(QStringLiteral("Information"), this, [this] { m_controller.ShowDatabaseInfo(); });
    // The enabled states are set on every opening, from whether the form's callbacks are set at
    // that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, synchronize, backup] {
        synchronize->setEnabled(bool(m_form.OnSynchronize));
        backup->setEnabled(bool(m_form.OnBackup));
    });
}

void CBrowserMenus::BuildAssignTestMenu() {
    // Clearing first drops the previous opening's entries, so each opening lists the groups
    // afresh.
    m_form.AssignTestMenu->clear();
    CZelBDataManager& manager = m_controller.GetDataManager();
    for (CZelGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        QMenu* groupMenu = m_form.AssignTestMenu->addMenu(group->GetName());
        for (CZelPerson& person : group->GetPersons()) {
            // Only the person's ID is captured, not its address. The data may be read again
            // between the opening and the click, so the person is looked up again by ID when
            // chosen.
            const int id = person.GetID();
            groupMenu->addAction(
                person.GetFirstName() + QLatin1Char(' ') + person.GetLastName(), this, [this, id] {
                    // The test is the focused row's record at click time. A row that is not a test
                    // makes the entry do nothing.
                    auto* test = CBrowserNode::Record<CZelTest>(m_form.FocusedContents());
                    if (!test) {
                        return;
                    }
                    CZelBDataManager& dataManager = m_controller.GetDataManager();
                    for (CZelGroup* g = dataManager.FirstGroup(); g; g = dataManager.NextGroup()) {
                        for (CZelPerson& p : g->GetPersons()) {
                            // The first person with that ID gets the test and the walk stops. When
                            // no person has the ID, nothing changes and the views are not
                            // refreshed.
                            if (p.GetID() == id) {
                                m_controller.AssignTestToPerson(test, &p);
                                m_form.RefreshViews();
                                return;
                            }
                        }
                    }
                });
        }
    }
}
