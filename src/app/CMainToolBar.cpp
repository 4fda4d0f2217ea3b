#include "app/CMainToolBar.h"

#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CMainIcons.h"
#include "app/FMainForm.h"

namespace {

// The three heights fit together: the menu row takes 21 + 1 pixels, the layout spacing 1, and the
// button row 68 - 21 - 2 = 45, for 68 in total.
constexpr int kMenuButtonHeight = 21;
constexpr int kToolButtonHeight = 44;
constexpr int kUpperPanelHeight = 68;
// Tool-button images: beside the caption while the window is wide enough, smaller under it when not.
constexpr int kIconBeside = 24;
constexpr int kIconUnder = 16;

// InstantPopup opens the menu on pressing the button itself, with no separate arrow; the button
// shows text only.
QToolButton* AddMenuButton(QToolBar* bar, const char* name, const QString& caption, QMenu* menu) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(kMenuButtonHeight);
    bar->addWidget(button);
    return button;
}

// Zero margins and spacing keep the rows within their fixed heights, and the bars can be neither
// moved nor detached.
QToolBar* NewBar(const char* name, QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    return bar;
}

}  // namespace

// With the window as QObject parent, the window deletes this object.
CMainToolBar::CMainToolBar(TMainForm& form) : QObject(&form), m_form(form) {
    m_form.UpperPanel = new QWidget(&m_form);
    m_form.UpperPanel->setObjectName(QStringLiteral("UpperPanel"));
    m_form.UpperPanel->setFixedHeight(kUpperPanelHeight);
    auto* upperLayout = new QVBoxLayout(m_form.UpperPanel);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(1);

    m_form.MenuToolBar = NewBar("MenuToolBar", m_form.UpperPanel);
    m_form.MenuToolBar->setFixedHeight(kMenuButtonHeight + 1);
    // The menu pointers are read here, so a menu created later would not be attached to its
    // button.
    m_form.FileMenuButton =
        AddMenuButton(m_form.MenuToolBar, "FileMenuButton", QStringLiteral("Datei"), m_form.FilePopupMenu);
    m_form.EditMenuButton = AddMenuButton(m_form.MenuToolBar, "EditMenuButton", QStringLiteral("Bearbeiten"),
                                          m_form.EditPopupMenu);
    m_form.PlatformMenuButton = AddMenuButton(m_form.MenuToolBar, "PlatformMenuButton",
                                              QStringLiteral("Zubehör"), m_form.PlatformPopupMenu);
    m_form.HelpMenuButton =
        AddMenuButton(m_form.MenuToolBar, "HelpMenuButton", QStringLiteral("Hilfe"), m_form.HelpPopupMenu);
    upperLayout->addWidget(m_form.MenuToolBar);

    m_form.ButtonsToolBar = NewBar("ButtonsToolBar", m_form.UpperPanel);
    // 68 - 21 - 2 = 45 pixels, one more than a tool button's 44.
    m_form.ButtonsToolBar->setFixedHeight(kUpperPanelHeight - kMenuButtonHeight - 2);
    m_form.ButtonsToolBar->setIconSize(QSize(kIconBeside, kIconBeside));
    upperLayout->addWidget(m_form.ButtonsToolBar);
    // The groups of buttons stand in one bar, parted by separators, so that the bar's overflow menu
    // ("»") can offer every button that has no room.
    const auto addGroup = [this] {
        // A separator goes only between groups, never before the first one.
        if (!m_form.ButtonsToolBar->actions().isEmpty()) {
            m_form.ButtonsToolBar->addSeparator();
        }
        return m_form.ButtonsToolBar;
    };

    // The same group and person pictures are reused for the add and edit buttons.
    const QPixmap group = CMainIcons::Group(32);
    const QPixmap person = CMainIcons::Person(32, true);

    QToolBar* bar = addGroup();
    m_form.DatabaseToolButton =
        AddToolButton(bar, "DatabaseToolButton", QStringLiteral("  Datenbank  "),
                      QStringLiteral("DB Verzeichnis"), QIcon(CMainIcons::Database(32)));
    m_form.SearchToolButton =
        AddToolButton(bar, "SearchToolButton", QStringLiteral("Suchen"), QStringLiteral("DB suchen"),
                      CMainIcons::Theme("edit-find", QStyle::SP_FileDialogContentsView));
    m_form.ContainerToolButton = AddToolButton(bar, "ContainerToolButton", QStringLiteral("Container"),
                                               QStringLiteral("DB Shortcuts' Zwischenspeicher"),
                                               CMainIcons::Theme("folder", QStyle::SP_DirClosedIcon));
    // One view button down at a time, or none: the browser hides itself when its button is raised.
    for (QToolButton* button :
         {m_form.DatabaseToolButton, m_form.SearchToolButton, m_form.ContainerToolButton}) {
        // When one view button goes down, the others are raised. Each raise emits toggled(false),
        // which returns at once, so the handlers do not call each other in a loop.
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, [this, button](bool down) {
            if (!down) {
                return;
            }
            for (QToolButton* other :
                 {m_form.DatabaseToolButton, m_form.SearchToolButton, m_form.ContainerToolButton}) {
                if (other != button) {
                    other->setChecked(false);
                }
            }
        });
    }

    bar = addGroup();
    // menuText tells the two "Hinzufügen" and the two "Bearbeiten" buttons apart in the overflow
    // menu.
    m_form.AddGroupToolButton = AddToolButton(
        bar, "AddGroupToolButton", QStringLiteral("Hinzufügen"), QStringLiteral("Neue Gruppe hinzufügen"),
        CMainIcons::Badged(group, true), QStringLiteral("Gruppe hinzufügen"));
    m_form.EditGroupToolButton =
        AddToolButton(bar, "EditGroupToolButton", QStringLiteral("Bearbeiten"),
                      QStringLiteral("Bearbeiten der gewählten Gruppe"), CMainIcons::Badged(group, false),
                      QStringLiteral("Gruppe anzeigen/bearbeiten"));
    m_form.AddPersonToolButton =
        AddToolButton(bar, "AddPersonToolButton", QStringLiteral("Hinzufügen"),
                      QStringLiteral("Neue Person zur gewählten Gruppe hinzufügen"),
                      CMainIcons::Badged(person, true), QStringLiteral("Person hinzufügen"));
    m_form.EditPersonToolButton =
        AddToolButton(bar, "EditPersonToolButton", QStringLiteral("Bearbeiten"),
                      QStringLiteral("Bearbeiten der gewählten Person"), CMainIcons::Badged(person, false),
                      QStringLiteral("Person anzeigen/bearbeiten"));
    m_form.DeleteToolButton = AddToolButton(bar, "DeleteToolButton", QStringLiteral("Löschen"),
                                            QStringLiteral("Gewähltes Objekt löschen"),
                                            CMainIcons::Theme("edit-delete", QStyle::SP_TrashIcon));

    bar = addGroup();
    m_form.ExportDataToolButton = AddToolButton(
        bar, "ExportDataToolButton", QStringLiteral("Export"), QStringLiteral("Daten exportieren"),
        CMainIcons::Theme("document-export", QStyle::SP_DialogSaveButton));
    m_form.PrintToolButton =
        AddToolButton(bar, "PrintToolButton", QStringLiteral("Drucken"), QStringLiteral("Drucken"),
                      CMainIcons::Theme("document-print", QStyle::SP_FileIcon));
    m_form.PrintPreviewToolButton = AddToolButton(
        bar, "PrintPreviewToolButton", QStringLiteral(" Vorschau "), QStringLiteral("Vorschau drucken"),
        CMainIcons::Theme("document-print-preview", QStyle::SP_FileDialogContentsView));

    bar = addGroup();
    m_form.AnalyseToolButton =
        AddToolButton(bar, "AnalyseToolButton", QStringLiteral("  Analysieren  "),
                      QStringLiteral("Gewählten Test analysieren"), QIcon(CMainIcons::Test(32)));
    m_form.CompareToolButton =
        AddToolButton(bar, "CompareToolButton", QStringLiteral("Vergleichen"),
                      QStringLiteral("Vorhandene Tests des gewählten Objekts vergleichen"),
                      CMainIcons::Theme("view-list-details", QStyle::SP_FileDialogDetailedView));

    bar = addGroup();
    m_form.PerformTestToolButton = AddToolButton(
        bar, "PerformTestToolButton", QStringLiteral("Test durchführen"), QStringLiteral("Test durchführen"),
        CMainIcons::Theme("media-playback-start", QStyle::SP_MediaPlay));
    m_form.MachinesToolButton = AddToolButton(bar, "MachinesToolButton", QStringLiteral("Geräte"),
                                              QStringLiteral("Geräteliste durchsuchen"),
                                              CMainIcons::Theme("computer", QStyle::SP_ComputerIcon));

    // Only these buttons are connected to window commands here; the three view buttons only check
    // and uncheck each other.
    connect(m_form.AddGroupToolButton, &QToolButton::clicked, &m_form, &TMainForm::AddGroupClick);
    connect(m_form.EditGroupToolButton, &QToolButton::clicked, &m_form, &TMainForm::EditGroupClick);
    connect(m_form.AddPersonToolButton, &QToolButton::clicked, &m_form, &TMainForm::AddPersonClick);
    connect(m_form.EditPersonToolButton, &QToolButton::clicked, &m_form, &TMainForm::EditPersonClick);
    connect(m_form.DeleteToolButton, &QToolButton::clicked, &m_form, &TMainForm::DeleteClick);
    connect(m_form.ExportDataToolButton, &QToolButton::clicked, &m_form,
            [this] { m_form.ExportDataClick(m_form.ExportDataToolButton); });
    connect(m_form.PrintToolButton, &QToolButton::clicked, &m_form, &TMainForm::PrintClick);
    connect(m_form.PrintPreviewToolButton, &QToolButton::clicked, &m_form, &TMainForm::PrintPreviewClick);
    connect(m_form.AnalyseToolButton, &QToolButton::clicked, &m_form, &TMainForm::AnalyseClick);
    connect(m_form.CompareToolButton, &QToolButton::clicked, &m_form, &TMainForm::CompareClick);
    connect(m_form.PerformTestToolButton, &QToolButton::clicked, &m_form, &TMainForm::PerformTestClick);
    connect(m_form.MachinesToolButton, &QToolButton::clicked, &m_form, &TMainForm::EditMachinesClick);

    // setMenuWidget places the panel where a menu bar would stand, above the central widget.
    m_form.setMenuWidget(m_form.UpperPanel);
}

QToolButton* CMainToolBar::AddToolButton(QToolBar* group, const char* name, const QString& caption,
                                         const QString& hint, const QIcon& icon, const QString& menuText) {
    auto* button = new QToolButton(group);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFixedHeight(kToolButtonHeight);
    // An entry of the bar's overflow menu stands for the button when the window is too narrow to
    // show it; choosing it there is a click on the button.
    auto* stand = new QAction(icon, menuText.isEmpty() ? caption.trimmed() : menuText, &m_form);
    stand->setToolTip(hint);
    // Choosing the entry clicks the button, so a checkable button toggles and the button's clicked
    // connections run as usual.
    connect(stand, &QAction::triggered, button, &QToolButton::click);
    // The entry becomes checkable only when the button first toggles, which happens only for
    // checkable buttons. From then on, its check mark follows the button.
    connect(button, &QToolButton::toggled, stand, [stand](bool down) {
        stand->setCheckable(true);
        stand->setChecked(down);
    });
    group->addWidget(button);
    // The button is the key; Arrange restyles every key, and FillOverflowMenu looks up entries by
    // button.
    m_standIns.insert(button, stand);
    return button;
}

// Separators are added lazily: passing one only sets separate when the menu already has an entry,
// and the flag is spent before the next entry added. If only Export and "Test durchführen" lack
// room, the menu shows Export, one separator, then "Test durchführen".
void CMainToolBar::FillOverflowMenu(QMenu* menu) {
    // The bar itself offers only the buttons' separators here: buttons it did not create itself
    // have no entry of their own.
    menu->clear();
    bool separate = false;
    for (QAction* item : m_form.ButtonsToolBar->actions()) {
        if (item->isSeparator()) {
            separate = !menu->isEmpty();
            continue;
        }
        // The button is found through its widget action; a widget not in m_standIns yields no
        // entry and is skipped.
        auto* button = qobject_cast<QToolButton*>(m_form.ButtonsToolBar->widgetForAction(item));
        QAction* stand = m_standIns.value(button);
        // The toolbar hides the buttons it has no room for, so only invisible buttons are listed.
        if (!stand || button->isVisible()) {
            continue;
        }
        if (separate) {
            menu->addSeparator();
            separate = false;
        }
        menu->addAction(stand);
    }
}

void CMainToolBar::Arrange() {
    // The extension button is found by Qt's internal object name. Until it and its menu exist,
    // each call of Arrange tries again.
    if (!m_overflowHooked) {
        if (auto* extension =
                m_form.ButtonsToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
            if (QMenu* menu = extension->menu()) {
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillOverflowMenu(menu); });
                m_overflowHooked = true;
            }
        }
    }
    // The width the captions need beside their images, measured while they stand there.
    if (m_standIns.isEmpty() || m_standIns.begin().key()->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        m_besideWidth = m_form.ButtonsToolBar->sizeHint().width();
    }
    // With a measured 900 and a bar of 850, captions go under with 16-pixel pictures; once the bar
    // reaches 900 again, they go back beside at 24.
    const bool beside = m_form.ButtonsToolBar->width() >= m_besideWidth;
    const Qt::ToolButtonStyle style = beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon;
    const int icon = beside ? kIconBeside : kIconUnder;
    m_form.ButtonsToolBar->setIconSize(QSize(icon, icon));
    // Only the tool buttons are restyled; the menu buttons are not in the hash.
    for (QToolButton* button : m_standIns.keys()) {
        button->setToolButtonStyle(style);
        button->setIconSize(QSize(icon, icon));
    }
}
