#include "app/FMainForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/CZelBMainCtrl.h"
#include "app/FAboutForm.h"
#include "maintenance/CZelParadoxImport.h"
#include "platform/CFolders.h"
#include "platform/CVersionInfo.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelPerson.h"
#include "service/ui/FGDAForm.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

// One owner-drawn panel of the status bar; the window paints it.
class TStatusPanel : public QWidget {
public:
    TStatusPanel(TMainForm& form, int index, int width, QWidget* parent)
        : QWidget(parent), m_form(form), m_index(index) {
        setObjectName(QStringLiteral("StatusPanel%1").arg(index));
        setFixedWidth(width);
        setMinimumHeight(20);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_form.DrawStatusPanel(painter, m_index, rect());
    }

private:
    TMainForm& m_form;
    int m_index;
};

namespace {

constexpr int kMenuButtonHeight = 21;
constexpr int kToolButtonHeight = 44;
constexpr int kUpperPanelHeight = 68;
// Tool-button images: beside the caption while the window is wide enough, smaller under it when not.
constexpr int kIconBeside = 24;
constexpr int kIconUnder = 16;

const QColor kMaleColour(0x2f, 0x6d, 0xb5);
const QColor kFemaleColour(0xc0, 0x4a, 0x6e);
const QColor kGroupColour(0x3c, 0x8d, 0x5a);

// A standing figure: head and shoulders.
void DrawFigure(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    const qreal head = box.width() * 0.42;
    painter.drawEllipse(QRectF(box.center().x() - head / 2, box.top(), head, head));
    QPainterPath body;
    const QRectF shoulders(box.left(), box.top() + head * 1.05, box.width(), box.height() - head * 1.05);
    body.addRoundedRect(shoulders.adjusted(0, 0, 0, shoulders.height() * 0.6), box.width() * 0.4,
                        box.width() * 0.4);
    painter.save();
    painter.setClipRect(box);
    painter.drawPath(body);
    painter.restore();
}

QPixmap NewPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap PersonPixmap(int size, const QColor& colour) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFigure(painter, QRectF(size * 0.18, size * 0.06, size * 0.64, size * 0.9), colour);
    return pixmap;
}

QPixmap GroupPixmap(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFigure(painter, QRectF(size * 0.02, size * 0.04, size * 0.56, size * 0.8), kGroupColour.lighter(130));
    DrawFigure(painter, QRectF(size * 0.42, size * 0.16, size * 0.56, size * 0.8), kGroupColour);
    return pixmap;
}

// Bars of a small force chart.
QPixmap TestPixmap(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), qMax(1.0, size / 16.0)));
    painter.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.95, size * 0.9));
    painter.drawLine(QPointF(size * 0.1, size * 0.9), QPointF(size * 0.1, size * 0.05));
    painter.setPen(Qt::NoPen);
    const qreal heights[] = {0.45, 0.75, 0.6};
    const QColor colours[] = {QColor(0xe0, 0x8a, 0x1e), QColor(0xc8, 0x3a, 0x2a), QColor(0x2f, 0x6d, 0xb5)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(colours[i]);
        const qreal x = size * (0.2 + i * 0.26);
        painter.drawRect(QRectF(x, size * (0.9 - heights[i]), size * 0.2, size * heights[i]));
    }
    return pixmap;
}

// A database drum.
QPixmap DatabasePixmap(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(0x6a, 0x7f, 0x99);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    const qreal left = size * 0.15, width = size * 0.7, ellipse = size * 0.24;
    painter.drawRect(QRectF(left, size * 0.15 + ellipse / 2, width, size * 0.65 - ellipse / 2));
    painter.drawEllipse(QRectF(left, size * 0.8 - ellipse / 2, width, ellipse));
    painter.setBrush(colour.lighter(140));
    painter.drawEllipse(QRectF(left, size * 0.15, width, ellipse));
    return pixmap;
}

QPixmap ArrowPixmap(int size) {
    QPixmap pixmap = NewPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x44, 0x44, 0x44));
    const QPointF points[] = {{size * 0.3, size * 0.2}, {size * 0.75, size * 0.5}, {size * 0.3, size * 0.8}};
    painter.drawPolygon(points, 3);
    return pixmap;
}

// A small badge in the lower right corner of a tool-button picture: a plus or a pencil.
QIcon Badged(const QPixmap& base, bool plus) {
    QPixmap pixmap = base;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = pixmap.width();
    const QRectF badge(s * 0.56, s * 0.56, s * 0.42, s * 0.42);
    painter.setPen(QPen(Qt::white, s / 16.0));
    painter.setBrush(plus ? QColor(0x2e, 0x9b, 0x3c) : QColor(0xe0, 0x9a, 0x1e));
    painter.drawEllipse(badge);
    painter.setPen(QPen(Qt::white, s / 11.0, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = badge.center();
    const qreal arm = badge.width() * 0.26;
    if (plus) {
        painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    } else {
        painter.drawLine(QPointF(c.x() - arm, c.y() + arm), QPointF(c.x() + arm, c.y() - arm));
    }
    return QIcon(pixmap);
}

// The desktop's icon when it has one, else the style's.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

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

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(CVersionInfo::ApplicationTitle());
    CreateMenus();
    CreateToolButtons();
    CreateStatusBar();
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
    // The browser starts in its database view.
    DatabaseToolButton->setChecked(false);
    DatabaseToolButton->click();
    QGuiApplication::restoreOverrideCursor();

    // The import of the old database is offered until it has been answered once.
    const bool paradoxImported = ZelSettings().GetParadoxImported();

    QString settingsFolder;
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
    if (view->parentWidget() != client) {
        view->setParent(client);
        client->layout()->addWidget(view);
    }
}

void TMainForm::CreateMenus() {
    FilePopupMenu = new QMenu(this);
    FilePopupMenu->setObjectName(QStringLiteral("FilePopupMenu"));
    BasicDBMenu = FilePopupMenu->addMenu(QStringLiteral("Basis DB Operationen"));
    BasicDBMenu->setObjectName(QStringLiteral("BasicDBMenu"));
    AddGroupItem = AddItem(BasicDBMenu, "AddGroupItem", QStringLiteral("Gruppe hinzufügen"));
    DeleteGroupItem = AddItem(BasicDBMenu, "DeleteGroupItem", QStringLiteral("Gruppe löschen"));
    EditGroupItem = AddItem(BasicDBMenu, "EditGroupItem", QStringLiteral("Gruppe anzeigen/bearbeiten"));
    BasicDBMenu->addSeparator();
    AddPersonItem = AddItem(BasicDBMenu, "AddPersonItem", QStringLiteral("Person hinzufügen"));
    DeletePersonItem = AddItem(BasicDBMenu, "DeletePersonItem", QStringLiteral("Person löschen"));
    EditPersonItem = AddItem(BasicDBMenu, "EditPersonItem", QStringLiteral("Person anzeigen/bearbeiten"));
    ExtendedDBMenu = FilePopupMenu->addMenu(QStringLiteral("Erweiterte DB Operationen"));
    ExtendedDBMenu->setObjectName(QStringLiteral("ExtendedDBMenu"));
    ChangeDatabaseItem = AddItem(ExtendedDBMenu, "ChangeDatabaseItem", QStringLiteral("Datenbank wechseln"));
    SynchronizeItem = AddItem(ExtendedDBMenu, "SynchronizeItem", QStringLiteral("Synchronisieren"));
    BackupItem = AddItem(ExtendedDBMenu, "BackupItem", QStringLiteral("&Sicherheitskopie"));
    ImportParadoxItem =
        AddItem(ExtendedDBMenu, "ImportParadoxItem", QStringLiteral("Alte Paradox DB importieren"));
    DatabaseInfoItem = AddItem(ExtendedDBMenu, "DatabaseInfoItem", QStringLiteral("Information"));
    SettingsItem = AddItem(FilePopupMenu, "SettingsItem", QStringLiteral("&Einstellungen"));
    FilePopupMenu->addSeparator();
    ExportDataItem = AddItem(FilePopupMenu, "ExportDataItem", QStringLiteral("Daten exportieren"));
    PrinterSetupItem = AddItem(FilePopupMenu, "PrinterSetupItem", QStringLiteral("Drucker einrichten"));
    PrintPreviewItem = AddItem(FilePopupMenu, "PrintPreviewItem", QStringLiteral("Vor&schau drucken"));
    PrintItem = AddItem(FilePopupMenu, "PrintItem", QStringLiteral("&Drucken"));
    FilePopupMenu->addSeparator();
    ExitItem = AddItem(FilePopupMenu, "ExitItem", QStringLiteral("&Beenden"));

    EditPopupMenu = new QMenu(this);
    EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
    DeleteObjectItem = AddItem(EditPopupMenu, "DeleteObjectItem", QStringLiteral("&Objekt löschen"));

    PlatformPopupMenu = new QMenu(this);
    PlatformPopupMenu->setObjectName(QStringLiteral("PlatformPopupMenu"));
    IdentifyItem = AddItem(PlatformPopupMenu, "IdentifyItem", QStringLiteral("&Identifikation"));
    CalibrateItem = AddItem(PlatformPopupMenu, "CalibrateItem", QStringLiteral("&Kalibrieren"));
    GeneralAcquisitionItem =
        AddItem(PlatformPopupMenu, "GeneralAcquisitionItem", QStringLiteral("&Allgemeine Datenerfassung"));
    DeviceManagerItem =
        AddItem(PlatformPopupMenu, "DeviceManagerItem", QStringLiteral("Windows Gerätemanager"));
#ifndef Q_OS_WIN
    // There is no device manager to open here.
    DeviceManagerItem->setVisible(false);
#endif
    PlatformPopupMenu->addSeparator();
    EditMachinesItem = AddItem(PlatformPopupMenu, "EditMachinesItem", QStringLiteral("Geräte bearbeiten"));

    HelpPopupMenu = new QMenu(this);
    HelpPopupMenu->setObjectName(QStringLiteral("HelpPopupMenu"));
    HelpContentsItem = AddItem(HelpPopupMenu, "HelpContentsItem", QStringLiteral("Hilfe &Inhalt"));
    AboutItem = AddItem(HelpPopupMenu, "AboutItem", QStringLiteral("Info"));

    TestPopupMenu = new QMenu(this);
    TestPopupMenu->setObjectName(QStringLiteral("TestPopupMenu"));
    PerformTestItem = AddItem(TestPopupMenu, "PerformTestItem", QStringLiteral("Test durchführen"));
    AnalyseItem = AddItem(TestPopupMenu, "AnalyseItem", QStringLiteral("Analyse"));
    CompareItem = AddItem(TestPopupMenu, "CompareItem", QStringLiteral("Ergebnisse vergleichen"));

    connect(AddGroupItem, &QAction::triggered, this, &TMainForm::AddGroupClick);
    connect(DeleteGroupItem, &QAction::triggered, this, &TMainForm::DeleteClick);
    connect(EditGroupItem, &QAction::triggered, this, &TMainForm::EditGroupClick);
    connect(AddPersonItem, &QAction::triggered, this, &TMainForm::AddPersonClick);
    // "Person löschen" follows the person commands' state but has nothing of its own to do:
    // deleting goes through "Objekt löschen", which deletes whatever is selected.
    connect(EditPersonItem, &QAction::triggered, this, &TMainForm::EditPersonClick);
    connect(ChangeDatabaseItem, &QAction::triggered, this, &TMainForm::ChangeDatabaseItemClick);
    connect(SynchronizeItem, &QAction::triggered, this, &TMainForm::SynchronizeItemClick);
    connect(BackupItem, &QAction::triggered, this, &TMainForm::BackupItemClick);
    connect(ImportParadoxItem, &QAction::triggered, this, &TMainForm::ImportParadoxItemClick);
    connect(DatabaseInfoItem, &QAction::triggered, this, &TMainForm::DatabaseInfoItemClick);
    connect(SettingsItem, &QAction::triggered, this, &TMainForm::SettingsItemClick);
    connect(ExportDataItem, &QAction::triggered, this, [this] { ExportDataClick(ExportDataItem); });
    connect(PrinterSetupItem, &QAction::triggered, this, &TMainForm::PrinterSetupItemClick);
    connect(PrintPreviewItem, &QAction::triggered, this, &TMainForm::PrintPreviewClick);
    connect(PrintItem, &QAction::triggered, this, &TMainForm::PrintClick);
    connect(ExitItem, &QAction::triggered, this, &TMainForm::ExitItemClick);
    connect(DeleteObjectItem, &QAction::triggered, this, &TMainForm::DeleteClick);
    connect(IdentifyItem, &QAction::triggered, this, &TMainForm::IdentifyItemClick);
    connect(CalibrateItem, &QAction::triggered, this, &TMainForm::CalibrateItemClick);
    connect(GeneralAcquisitionItem, &QAction::triggered, this, &TMainForm::GeneralAcquisitionItemClick);
    connect(DeviceManagerItem, &QAction::triggered, this, &TMainForm::DeviceManagerItemClick);
    connect(EditMachinesItem, &QAction::triggered, this, &TMainForm::EditMachinesClick);
    connect(HelpContentsItem, &QAction::triggered, this, &TMainForm::HelpContentsItemClick);
    connect(AboutItem, &QAction::triggered, this, &TMainForm::AboutItemClick);
    connect(PerformTestItem, &QAction::triggered, this, &TMainForm::PerformTestClick);
    connect(AnalyseItem, &QAction::triggered, this, &TMainForm::AnalyseClick);
    connect(CompareItem, &QAction::triggered, this, &TMainForm::CompareClick);

    // Until the browser reports its first selection.
    for (QAction* item : {PerformTestItem, ExportDataItem, PrintPreviewItem, PrintItem, DeleteObjectItem}) {
        SetCommandEnabled(item, false);
    }
}

QToolButton* TMainForm::AddToolButton(QToolBar* group, const char* name, const QString& caption,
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
    auto* stand = new QAction(icon, menuText.isEmpty() ? caption.trimmed() : menuText, this);
    stand->setToolTip(hint);
    connect(stand, &QAction::triggered, button, &QToolButton::click);
    connect(button, &QToolButton::toggled, stand, [stand](bool down) {
        stand->setCheckable(true);
        stand->setChecked(down);
    });
    group->addWidget(button);
    m_standIns.insert(button, stand);
    return button;
}

void TMainForm::FillOverflowMenu(QMenu* menu) {
    // The bar itself offers only the buttons' separators here: buttons it did not create itself
    // have no entry of their own.
    menu->clear();
    bool separate = false;
    for (QAction* item : ButtonsToolBar->actions()) {
        if (item->isSeparator()) {
            separate = !menu->isEmpty();
            continue;
        }
        auto* button = qobject_cast<QToolButton*>(ButtonsToolBar->widgetForAction(item));
        QAction* stand = m_standIns.value(button);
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

void TMainForm::ArrangeToolButtons() {
    if (!m_overflowHooked) {
        if (auto* extension =
                ButtonsToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
            if (QMenu* menu = extension->menu()) {
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillOverflowMenu(menu); });
                m_overflowHooked = true;
            }
        }
    }
    // The width the captions need beside their images, measured while they stand there.
    if (m_standIns.isEmpty() || m_standIns.begin().key()->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        m_besideWidth = ButtonsToolBar->sizeHint().width();
    }
    const bool beside = ButtonsToolBar->width() >= m_besideWidth;
    const Qt::ToolButtonStyle style = beside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon;
    const int icon = beside ? kIconBeside : kIconUnder;
    ButtonsToolBar->setIconSize(QSize(icon, icon));
    for (QToolButton* button : m_standIns.keys()) {
        button->setToolButtonStyle(style);
        button->setIconSize(QSize(icon, icon));
    }
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ArrangeToolButtons();
}

void TMainForm::CreateToolButtons() {
    UpperPanel = new QWidget(this);
    UpperPanel->setObjectName(QStringLiteral("UpperPanel"));
    UpperPanel->setFixedHeight(kUpperPanelHeight);
    auto* upperLayout = new QVBoxLayout(UpperPanel);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(1);

    MenuToolBar = NewBar("MenuToolBar", UpperPanel);
    MenuToolBar->setFixedHeight(kMenuButtonHeight + 1);
    FileMenuButton = AddMenuButton(MenuToolBar, "FileMenuButton", QStringLiteral("Datei"), FilePopupMenu);
    EditMenuButton =
        AddMenuButton(MenuToolBar, "EditMenuButton", QStringLiteral("Bearbeiten"), EditPopupMenu);
    PlatformMenuButton =
        AddMenuButton(MenuToolBar, "PlatformMenuButton", QStringLiteral("Zubehör"), PlatformPopupMenu);
    HelpMenuButton = AddMenuButton(MenuToolBar, "HelpMenuButton", QStringLiteral("Hilfe"), HelpPopupMenu);
    upperLayout->addWidget(MenuToolBar);

    ButtonsToolBar = NewBar("ButtonsToolBar", UpperPanel);
    ButtonsToolBar->setFixedHeight(kUpperPanelHeight - kMenuButtonHeight - 2);
    ButtonsToolBar->setIconSize(QSize(kIconBeside, kIconBeside));
    upperLayout->addWidget(ButtonsToolBar);
    // The groups of buttons stand in one bar, parted by separators, so that the bar's overflow menu
    // ("»") can offer every button that has no room.
    const auto addGroup = [this] {
        if (!ButtonsToolBar->actions().isEmpty()) {
            ButtonsToolBar->addSeparator();
        }
        return ButtonsToolBar;
    };

    const QPixmap group = GroupPixmap(32);
    const QPixmap person = PersonPixmap(32, kMaleColour);

    QToolBar* bar = addGroup();
    DatabaseToolButton = AddToolButton(bar, "DatabaseToolButton", QStringLiteral("  Datenbank  "),
                                       QStringLiteral("DB Verzeichnis"), QIcon(DatabasePixmap(32)));
    SearchToolButton =
        AddToolButton(bar, "SearchToolButton", QStringLiteral("Suchen"), QStringLiteral("DB suchen"),
                      ThemeIcon("edit-find", QStyle::SP_FileDialogContentsView));
    ContainerToolButton = AddToolButton(bar, "ContainerToolButton", QStringLiteral("Container"),
                                        QStringLiteral("DB Shortcuts' Zwischenspeicher"),
                                        ThemeIcon("folder", QStyle::SP_DirClosedIcon));
    // One view button down at a time, or none: the browser hides itself when its button is raised.
    for (QToolButton* button : {DatabaseToolButton, SearchToolButton, ContainerToolButton}) {
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, [this, button](bool down) {
            if (!down) {
                return;
            }
            for (QToolButton* other : {DatabaseToolButton, SearchToolButton, ContainerToolButton}) {
                if (other != button) {
                    other->setChecked(false);
                }
            }
        });
    }

    bar = addGroup();
    AddGroupToolButton = AddToolButton(bar, "AddGroupToolButton", QStringLiteral("Hinzufügen"),
                                       QStringLiteral("Neue Gruppe hinzufügen"), Badged(group, true),
                                       QStringLiteral("Gruppe hinzufügen"));
    EditGroupToolButton = AddToolButton(bar, "EditGroupToolButton", QStringLiteral("Bearbeiten"),
                                        QStringLiteral("Bearbeiten der gewählten Gruppe"),
                                        Badged(group, false), QStringLiteral("Gruppe anzeigen/bearbeiten"));
    AddPersonToolButton = AddToolButton(bar, "AddPersonToolButton", QStringLiteral("Hinzufügen"),
                                        QStringLiteral("Neue Person zur gewählten Gruppe hinzufügen"),
                                        Badged(person, true), QStringLiteral("Person hinzufügen"));
    EditPersonToolButton = AddToolButton(bar, "EditPersonToolButton", QStringLiteral("Bearbeiten"),
                                         QStringLiteral("Bearbeiten der gewählten Person"),
                                         Badged(person, false), QStringLiteral("Person anzeigen/bearbeiten"));
    DeleteToolButton = AddToolButton(bar, "DeleteToolButton", QStringLiteral("Löschen"),
                                     QStringLiteral("Gewähltes Objekt löschen"),
                                     ThemeIcon("edit-delete", QStyle::SP_TrashIcon));

    bar = addGroup();
    ExportDataToolButton = AddToolButton(bar, "ExportDataToolButton", QStringLiteral("Export"),
                                         QStringLiteral("Daten exportieren"),
                                         ThemeIcon("document-export", QStyle::SP_DialogSaveButton));
    PrintToolButton =
        AddToolButton(bar, "PrintToolButton", QStringLiteral("Drucken"), QStringLiteral("Drucken"),
                      ThemeIcon("document-print", QStyle::SP_FileIcon));
    PrintPreviewToolButton = AddToolButton(
        bar, "PrintPreviewToolButton", QStringLiteral(" Vorschau "), QStringLiteral("Vorschau drucken"),
        ThemeIcon("document-print-preview", QStyle::SP_FileDialogContentsView));

    bar = addGroup();
    AnalyseToolButton = AddToolButton(bar, "AnalyseToolButton", QStringLiteral("  Analysieren  "),
                                      QStringLiteral("Gewählten Test analysieren"), QIcon(TestPixmap(32)));
    CompareToolButton = AddToolButton(bar, "CompareToolButton", QStringLiteral("Vergleichen"),
                                      QStringLiteral("Vorhandene Tests des gewählten Objekts vergleichen"),
                                      ThemeIcon("view-list-details", QStyle::SP_FileDialogDetailedView));

    bar = addGroup();
    PerformTestToolButton = AddToolButton(bar, "PerformTestToolButton", QStringLiteral("Test durchführen"),
                                          QStringLiteral("Test durchführen"),
                                          ThemeIcon("media-playback-start", QStyle::SP_MediaPlay));
    MachinesToolButton = AddToolButton(bar, "MachinesToolButton", QStringLiteral("Geräte"),
                                       QStringLiteral("Geräteliste durchsuchen"),
                                       ThemeIcon("computer", QStyle::SP_ComputerIcon));

    connect(AddGroupToolButton, &QToolButton::clicked, this, &TMainForm::AddGroupClick);
    connect(EditGroupToolButton, &QToolButton::clicked, this, &TMainForm::EditGroupClick);
    connect(AddPersonToolButton, &QToolButton::clicked, this, &TMainForm::AddPersonClick);
    connect(EditPersonToolButton, &QToolButton::clicked, this, &TMainForm::EditPersonClick);
    connect(DeleteToolButton, &QToolButton::clicked, this, &TMainForm::DeleteClick);
    connect(ExportDataToolButton, &QToolButton::clicked, this,
            [this] { ExportDataClick(ExportDataToolButton); });
    connect(PrintToolButton, &QToolButton::clicked, this, &TMainForm::PrintClick);
    connect(PrintPreviewToolButton, &QToolButton::clicked, this, &TMainForm::PrintPreviewClick);
    connect(AnalyseToolButton, &QToolButton::clicked, this, &TMainForm::AnalyseClick);
    connect(CompareToolButton, &QToolButton::clicked, this, &TMainForm::CompareClick);
    connect(PerformTestToolButton, &QToolButton::clicked, this, &TMainForm::PerformTestClick);
    connect(MachinesToolButton, &QToolButton::clicked, this, &TMainForm::EditMachinesClick);

    for (QToolButton* button : {EditGroupToolButton, AddPersonToolButton, EditPersonToolButton,
                                DeleteToolButton, ExportDataToolButton, PrintToolButton,
                                PrintPreviewToolButton, AnalyseToolButton, CompareToolButton}) {
        SetCommandEnabled(button, false);
    }
    setMenuWidget(UpperPanel);
}

void TMainForm::CreateStatusBar() {
    MainStatusBar = new QStatusBar(this);
    MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    MainStatusBar->setSizeGripEnabled(true);
    StatusPanel0 = new TStatusPanel(*this, 0, 105, MainStatusBar);
    StatusPanel1 = new TStatusPanel(*this, 1, 400, MainStatusBar);
    MainStatusBar->addWidget(StatusPanel0);
    MainStatusBar->addWidget(StatusPanel1);
    setStatusBar(MainStatusBar);
}

void TMainForm::SetCommandAvailable(QObject* command, bool available) {
    if (available) {
        m_unavailable.remove(command);
    } else {
        m_unavailable.insert(command);
    }
    SetCommandEnabled(command, m_wanted.value(command, true));
}

void TMainForm::SetCommandEnabled(QObject* command, bool enabled) {
    m_wanted[command] = enabled;
    const bool state = enabled && !m_unavailable.contains(command);
    if (auto* item = qobject_cast<QAction*>(command)) {
        item->setEnabled(state);
    } else if (auto* widget = qobject_cast<QWidget*>(command)) {
        // The overflow menu's entry follows its button.
        if (QAction* stand = m_standIns.value(qobject_cast<QToolButton*>(widget))) {
            stand->setEnabled(state);
        }
        widget->setEnabled(state);
    }
}

void TMainForm::ApplyEnablingRules(int level) {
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
    if (ExportHandler) {
        ExportHandler(sender);
    }
}

QPrinter& TMainForm::Printer() {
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
    QDesktopServices::openUrl(QUrl(QStringLiteral("devmgmt.msc")));
}

void TMainForm::EditMachinesClick() {
    if (m_controller) {
        m_controller->EditMachines();
    }
}

void TMainForm::HelpContentsItemClick() {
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
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QPixmap TMainForm::SelectionImage(int index) {
    constexpr int size = 16;
    switch (index) {
        case 0:
            return ArrowPixmap(size);
        case 1:
            return DatabasePixmap(size);
        case 2:
            return GroupPixmap(size);
        case 3:
            return PersonPixmap(size, kMaleColour);
        case 4:
            return PersonPixmap(size, kFemaleColour);
        case 5:
            return TestPixmap(size);
        default:
            return {};
    }
}

namespace {

constexpr int kImageSize = 16;

QRect ImageRect(const QRect& inner, int x) {
    return QRect(inner.left() + x, inner.top() + (inner.height() - kImageSize) / 2, kImageSize, kImageSize);
}

}  // namespace

QList<TMainForm::CStatusItem> TMainForm::LayoutCaptionPanel(const QFontMetrics& metrics, const QRect& panel) {
    const QRect inner = panel.adjusted(1, 1, -1, -1);
    const QString caption = QStringLiteral("DB Auswahl");
    const int textWidth = metrics.horizontalAdvance(caption);
    QList<CStatusItem> items;
    items.append({-1, QRect(inner.left(), inner.top(), textWidth, inner.height()), caption});
    items.append({1, ImageRect(inner, textWidth + 2), {}});
    items.append({0, ImageRect(inner, textWidth + 20), {}});
    return items;
}

QList<TMainForm::CStatusItem> TMainForm::LayoutSelectionPanel(const QFontMetrics& metrics, const QRect& panel,
                                                              const QString* groupName,
                                                              const QString* personName, bool male,
                                                              const QString* testTime) {
    // Positions count from one pixel inside the panel; each part only follows the one before.
    const QRect inner = panel.adjusted(1, 1, -1, -1);
    const auto textBox = [&](int x, int maxWidth, const QString& text) {
        const int textWidth = metrics.horizontalAdvance(text);
        const int width = qMax(0, qMin(textWidth, maxWidth));
        const QRect box(inner.left() + x, inner.top(), width, inner.height());
        // A text that fits stays whole: eliding at its own rounded width may cut its last letters.
        return CStatusItem{-1, box,
                           textWidth <= width ? text : metrics.elidedText(text, Qt::ElideRight, width)};
    };
    QList<CStatusItem> items;
    if (!groupName) {
        return items;
    }
    items.append({2, ImageRect(inner, 2), {}});
    const CStatusItem group = textBox(18, 200, *groupName);
    items.append(group);
    if (!personName) {
        return items;
    }
    int imageX = group.rect.right() + 1 - inner.left();
    items.append({male ? 3 : 4, ImageRect(inner, imageX), {}});
    if (inner.width() - imageX < 16) {
        return items;
    }
    const CStatusItem person = textBox(imageX + 16, 250, *personName);
    items.append(person);
    if (!testTime) {
        return items;
    }
    imageX = person.rect.right() + 1 - inner.left();
    items.append({5, ImageRect(inner, imageX), {}});
    if (inner.width() - imageX < 16) {
        return items;
    }
    items.append(textBox(imageX + 16, inner.width() - imageX - 16, *testTime));
    return items;
}

void TMainForm::DrawStatusPanel(QPainter& painter, int index, const QRect& rect) {
    if (!m_controller) {
        return;
    }
    const QFontMetrics metrics = painter.fontMetrics();
    QList<CStatusItem> items;
    if (index == 0) {
        items = LayoutCaptionPanel(metrics, rect);
    } else {
        QString group, person, time;
        const bool hasGroup = m_controller->GetSelectedGroupName(group);
        const bool hasPerson = m_controller->GetSelectedPersonName(person);
        const bool hasTest = m_controller->GetSelectedTestTime(time);
        const CZelPerson* selected = m_controller->GetSelectedPerson();
        const bool male = selected && selected->GetSex() == QStringLiteral("M");
        items = LayoutSelectionPanel(metrics, rect, hasGroup ? &group : nullptr,
                                     hasPerson ? &person : nullptr, male, hasTest ? &time : nullptr);
    }
    painter.setPen(Qt::black);
    for (const CStatusItem& item : items) {
        if (item.image >= 0) {
            painter.drawPixmap(item.rect.topLeft(), SelectionImage(item.image));
        } else {
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        }
    }
}
