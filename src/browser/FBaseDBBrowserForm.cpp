#include "browser/FBaseDBBrowserForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/CContentsList.h"
#include "browser/CaZelDBBrowserCtrl.h"
#include "data/CZelBDataManager.h"
#include "db/CaZelDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

constexpr int kTimerInterval = 5000;
constexpr int kInfoWidth = 177;

// The info panel's width: its usual 177 pixels, or what the buttons of the container view need
// with this font, so that none of them is cut.
int InfoPanelWidth(const QWidget* containerView) {
    return std::max(kInfoWidth, containerView->minimumSizeHint().width());
}

// The banner above the info panel, drawn rather than loaded.
QPixmap Banner(const QString& title, const QColor& colour) {
    // Wider than the panel, the end colour going on, for a panel widened by a large font.
    QPixmap pixmap(kInfoWidth * 3 / 2, 56);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, kInfoWidth, 56);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour);
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect().adjusted(10, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pixmap;
}

}  // namespace

TBaseDBBrowserForm::TBaseDBBrowserForm(QWidget* owner, CaZelDBBrowserCtrl& controller)
    : QWidget(owner), m_controller(controller) {
    setObjectName(QStringLiteral("BaseDBBrowserForm"));
    setWindowTitle(QStringLiteral("Datenbankverzeichnis"));
    resize(890, 600);
    BuildLayout();
    BuildMenus();
    TriggerTimer = new QTimer(this);
    TriggerTimer->setObjectName(QStringLiteral("TriggerTimer"));
    TriggerTimer->setInterval(kTimerInterval);
    connect(TriggerTimer, &QTimer::timeout, this, [this] {
        if (OnTimer) {
            OnTimer();
        }
    });
    SetViewKind(EView::Database);
}

TBaseDBBrowserForm::~TBaseDBBrowserForm() {
    // No selection callback may reach the controller while the trees go.
    m_closing = true;
    TriggerTimer->stop();
    DBTree->blockSignals(true);
    ContentsTree->blockSignals(true);
    DBTree->clear();
}

void TBaseDBBrowserForm::BuildLayout() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    outer->addWidget(splitter);

    // Left: header, then the tree, the search or the container panel.
    BrowserPanel = new QWidget(splitter);
    BrowserPanel->setObjectName(QStringLiteral("BrowserPanel"));
    BrowserPanel->setMinimumWidth(250);
    auto* left = new QVBoxLayout(BrowserPanel);
    left->setContentsMargins(2, 2, 2, 2);
    auto* header = new QWidget(BrowserPanel);
    header->setObjectName(QStringLiteral("ModeHeaderPanel"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 2, 2, 2);
    BrowserLabel = new QLabel(header);
    BrowserLabel->setObjectName(QStringLiteral("BrowserLabel"));
    QFont bold = BrowserLabel->font();
    bold.setBold(true);
    BrowserLabel->setFont(bold);
    MoreSpeedButton = new QToolButton(header);
    MoreSpeedButton->setObjectName(QStringLiteral("MoreSpeedButton"));
    MoreSpeedButton->setText(QStringLiteral("Datenbank"));
    MoreSpeedButton->setToolTip(QStringLiteral("Klicken Sie hier für DB Optionen"));
    MoreSpeedButton->setAutoRaise(true);
    QFont underlined = bold;
    underlined.setUnderline(true);
    MoreSpeedButton->setFont(underlined);
    CloseButton = new QToolButton(header);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("×"));
    CloseButton->setAutoRaise(true);
    headerLayout->addWidget(BrowserLabel);
    headerLayout->addWidget(MoreSpeedButton);
    headerLayout->addStretch();
    headerLayout->addWidget(CloseButton);
    left->addWidget(header);

    BrowserStack = new QStackedWidget(BrowserPanel);
    left->addWidget(BrowserStack);

    DBTree = new CBrowserTree(BrowserStack);
    DBTree->setObjectName(QStringLiteral("DBTree"));
    DBTree->setHeaderHidden(true);
    DBTree->setColumnCount(1);
    DBTree->setDragEnabled(true);
    DBTree->setAcceptDrops(true);
    DBTree->setDropIndicatorShown(true);
    DBTree->setDragDropMode(QAbstractItemView::DragDrop);
    BrowserStack->addWidget(DBTree);

    SearchPanel = new QWidget(BrowserStack);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    {
        auto* layout = new QVBoxLayout(SearchPanel);
        auto* title = new QLabel(QStringLiteral("Suche nach Gruppen, Personen\nund Tests"), SearchPanel);
        title->setFont(bold);
        layout->addWidget(title);
        layout->addWidget(new QLabel(QStringLiteral("Suche nach:"), SearchPanel));
        SearchNameEdit = new QLineEdit(SearchPanel);
        SearchNameEdit->setObjectName(QStringLiteral("SearchNameEdit"));
        layout->addWidget(SearchNameEdit);
        auto* stringOptions = new QGroupBox(SearchPanel);
        stringOptions->setObjectName(QStringLiteral("SerchStringOptionsRadioGroup"));
        auto* stringLayout = new QVBoxLayout(stringOptions);
        StartsWithRadioButton = new QRadioButton(QStringLiteral("Beginnt mit o.g."), stringOptions);
        ContainsRadioButton = new QRadioButton(QStringLiteral("Enthält o.g."), stringOptions);
        StartsWithRadioButton->setChecked(true);
        stringLayout->addWidget(StartsWithRadioButton);
        stringLayout->addWidget(ContainsRadioButton);
        layout->addWidget(stringOptions);
        CaseSensitiveCheckBox = new QCheckBox(QStringLiteral("Groß-und Kleinschreibung"), SearchPanel);
        CaseSensitiveCheckBox->setObjectName(QStringLiteral("CaseSensitiveCheckBox"));
        layout->addWidget(CaseSensitiveCheckBox);
        layout->addWidget(new QLabel(QStringLiteral("Typ:"), SearchPanel));
        SearchTypeComboBox = new QComboBox(SearchPanel);
        SearchTypeComboBox->setObjectName(QStringLiteral("SearchTypeComboBox"));
        SearchTypeComboBox->addItems({QStringLiteral("Beliebig"), QStringLiteral("Gruppe"),
                                      QStringLiteral("Person"), QStringLiteral("Test")});
        layout->addWidget(SearchTypeComboBox);
        auto* scope = new QGroupBox(QStringLiteral("Suchoptionen"), SearchPanel);
        scope->setObjectName(QStringLiteral("SearchOptionsRadioGroup"));
        auto* scopeLayout = new QVBoxLayout(scope);
        WholeDBRadioButton = new QRadioButton(QStringLiteral("Gesamte DB"), scope);
        RestrictedRadioButton = new QRadioButton(QStringLiteral("Umgrenzter Bereich"), scope);
        WholeDBRadioButton->setChecked(true);
        scopeLayout->addWidget(WholeDBRadioButton);
        scopeLayout->addWidget(RestrictedRadioButton);
        layout->addWidget(scope);
        SearchNowButton = new QPushButton(QStringLiteral("Suche starten"), SearchPanel);
        SearchNowButton->setObjectName(QStringLiteral("SearchNowButton"));
        StopSearchButton = new QPushButton(QStringLiteral("Suche abbrechen"), SearchPanel);
        StopSearchButton->setObjectName(QStringLiteral("StopSearchButton"));
        // The search runs to its end on this thread; there is nothing to stop.
        StopSearchButton->setEnabled(false);
        layout->addWidget(SearchNowButton);
        layout->addWidget(StopSearchButton);
        layout->addStretch();
        connect(SearchNowButton, &QPushButton::clicked, this, &TBaseDBBrowserForm::SearchNowButtonClick);
        connect(SearchNameEdit, &QLineEdit::returnPressed, SearchNowButton, &QPushButton::click);
    }
    BrowserStack->addWidget(SearchPanel);

    ContainerPanel = new QWidget(BrowserStack);
    ContainerPanel->setObjectName(QStringLiteral("ContainerPanel"));
    {
        auto* layout = new QVBoxLayout(ContainerPanel);
        auto* title = new QLabel(QStringLiteral("Shortcuts zur DB\nObjekte"), ContainerPanel);
        title->setFont(bold);
        layout->addWidget(title);
        auto* filter = new QGroupBox(QStringLiteral("Filter"), ContainerPanel);
        filter->setObjectName(QStringLiteral("ContainerNodesRadioGroup"));
        auto* filterLayout = new QVBoxLayout(filter);
        ContainerNodesRadioGroup = new QButtonGroup(this);
        const QString captions[] = {QStringLiteral("Beliebig"), QStringLiteral("Gruppen"),
                                    QStringLiteral("Personen"), QStringLiteral("Tests")};
        for (int i = 0; i < 4; ++i) {
            auto* button = new QRadioButton(captions[i], filter);
            ContainerNodesRadioGroup->addButton(button, i);
            filterLayout->addWidget(button);
        }
        ContainerNodesRadioGroup->button(0)->setChecked(true);
        connect(ContainerNodesRadioGroup, &QButtonGroup::idClicked, this,
                [this](int id) { m_controller.SetContainerFilter(id); });
        layout->addWidget(filter);
        layout->addStretch();
    }
    BrowserStack->addWidget(ContainerPanel);

    // Right: the info panel beside the contents list.
    auto* upper = new QWidget(splitter);
    upper->setObjectName(QStringLiteral("UpperViewPanel"));
    auto* right = new QHBoxLayout(upper);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    InfoViewScrollBox = new QWidget(upper);
    InfoViewScrollBox->setObjectName(QStringLiteral("InfoViewScrollBox"));
    InfoViewScrollBox->setFixedWidth(kInfoWidth);
    auto* info = new QVBoxLayout(InfoViewScrollBox);
    info->setContentsMargins(0, 0, 0, 0);
    DatabaseImage = new QLabel(InfoViewScrollBox);
    // The banner is as wide as the panel, whatever the width of its picture.
    DatabaseImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    DatabaseImage->setObjectName(QStringLiteral("DatabaseImage"));
    info->addWidget(DatabaseImage);
    EditPanel = new QWidget(InfoViewScrollBox);
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    {
        auto* layout = new QVBoxLayout(EditPanel);
        layout->setContentsMargins(6, 4, 6, 4);
        NameLabel = new QLabel(EditPanel);
        NameEdit = new QLineEdit(EditPanel);
        NameEdit->setReadOnly(true);
        InfoLabel = new QLabel(EditPanel);
        InfoEdit = new QLineEdit(EditPanel);
        InfoEdit->setReadOnly(true);
        layout->addWidget(NameLabel);
        layout->addWidget(NameEdit);
        layout->addWidget(InfoLabel);
        layout->addWidget(InfoEdit);
    }
    info->addWidget(EditPanel);

    DatabaseViewPanel = new QWidget(InfoViewScrollBox);
    DatabaseViewPanel->setObjectName(QStringLiteral("DatabaseViewPanel"));
    DatabaseViewPanel->setFixedHeight(72);
    auto countLine = [this](QLabel*& label, QLabel*& count, const QString& caption) {
        label = new QLabel(caption, DatabaseViewPanel);
        count = new QLabel(DatabaseViewPanel);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->resize(90, 16);
        count->resize(60, 16);
    };
    countLine(GroupsLabel, GroupsCount, QStringLiteral("Gruppen:"));
    countLine(PersonsLabel, PersonsCount, QStringLiteral("Personen:"));
    countLine(TestsLabel, TestsCount, QStringLiteral("Tests:"));
    info->addWidget(DatabaseViewPanel);

    ContainerViewPanel = new QWidget(InfoViewScrollBox);
    ContainerViewPanel->setObjectName(QStringLiteral("ContainerViewPanel"));
    {
        auto* layout = new QVBoxLayout(ContainerViewPanel);
        ContainerCountLabel = new QLabel(QStringLiteral("Objekte im Zwischenspeicher:"), ContainerViewPanel);
        ContainerCountLabel->setObjectName(QStringLiteral("ContainerCountLabel"));
        ContainerCountLabel->setWordWrap(true);
        auto* clear = new QPushButton(QStringLiteral("Liste löschen"), ContainerViewPanel);
        auto* duplicates = new QPushButton(QStringLiteral("Doppelte Objekte entfernen"), ContainerViewPanel);
        connect(clear, &QPushButton::clicked, this, [this] { m_controller.ClearContainer(); });
        connect(duplicates, &QPushButton::clicked, this, [this] { m_controller.RemoveDuplicates(); });
        layout->addWidget(ContainerCountLabel);
        layout->addWidget(clear);
        layout->addWidget(duplicates);
    }
    info->addWidget(ContainerViewPanel);
    SearchViewPanel = new QWidget(InfoViewScrollBox);
    SearchViewPanel->setObjectName(QStringLiteral("SearchViewPanel"));
    info->addWidget(SearchViewPanel);
    info->addStretch();
    right->addWidget(InfoViewScrollBox);

    ContentsTree = new CBrowserTree(upper);
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    m_contents = new CContentsList(ContentsTree);
    ContentsTree->setDragEnabled(true);
    ContentsTree->setDragDropMode(QAbstractItemView::DragOnly);
    ContentsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(ContentsTree, 1);
    splitter->addWidget(BrowserPanel);
    splitter->addWidget(upper);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 670});

    connect(CloseButton, &QToolButton::clicked, this, [this] {
        if (OnClose) {
            OnClose();
        } else {
            BrowserPanel->hide();
        }
    });
    connect(MoreSpeedButton, &QToolButton::clicked, this, [this] {
        DBOptionsPopupMenu->popup(MoreSpeedButton->mapToGlobal(QPoint(0, MoreSpeedButton->height())));
    });
    connect(DBTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { DBTreeChange(current); });
    connect(DBTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // The database node stays open.
        if (NodeKind(item) == ENodeKind::Database) {
            DBTree->expandItem(item);
        }
    });
    DBTree->CanDropOn = [](QTreeWidgetItem* item) { return item && NodeKind(item) == ENodeKind::Group; };
    DBTree->DroppedOn = [this](QTreeWidgetItem* item) {
        if (OnDropOnGroup) {
            OnDropOnGroup(item);
        }
    };
    connect(ContentsTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ContentsTreeChange(current); });
    connect(ContentsTree, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFocused(false); });
    connect(ContentsTree, &CBrowserTree::EnterPressed, this, [this] { OpenFocused(true); });
    connect(ContentsTree, &QWidget::customContextMenuRequested, this, &TBaseDBBrowserForm::ContentsPopup);
    connect(ContentsTree->header(), &QHeaderView::sectionClicked, this, &TBaseDBBrowserForm::SortByColumn);
}

void TBaseDBBrowserForm::BuildMenus() {
    auto focused = [this] { return FocusedContents(); };
    auto open = [this](QMenu* menu, const QString& caption) {
        menu->addAction(caption, this, [this] { OpenFocused(true); });
    };
    auto addDelete = [this](QMenu* menu) {
        menu->addAction(QStringLiteral("Löschen"), this, [this] { m_controller.DeleteSelected(); });
    };
    auto addCopy = [this](QMenu* menu) {
        menu->addAction(QStringLiteral("Liste in Zwischenablage kopieren"), this,
                        &TBaseDBBrowserForm::CopyListToClipboard);
    };
    auto addContainer = [this, focused](QMenu* menu, bool withTests) {
        menu->addAction(QStringLiteral("Zum Zwischenspeicher hinzufügen"), this,
                        [this, focused] { m_controller.AddToContainer(focused()); });
        menu->addAction(QStringLiteral("Alles in den Zwischenspeicher"), this,
                        [this] { m_controller.AddAllToContainer(); });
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
                if (auto* group = NodeRecord<CZelGroup>(node); group && kind == ENodeKind::Group) {
                    m_controller.ExportGroupResults(group);
                } else if (auto* person = NodeRecord<CZelPerson>(node); person && kind == ENodeKind::Person) {
                    m_controller.ExportPersonResults(person);
                }
            });
        action->setObjectName(QStringLiteral("ExportResultsItem"));
    };

    GroupPopupMenu = new QMenu(this);
    GroupPopupMenu->setObjectName(QStringLiteral("GroupPopupMenu"));
    open(GroupPopupMenu, QStringLiteral("Öffnen"));
    addEdit(GroupPopupMenu, ENodeKind::Group);
    addDelete(GroupPopupMenu);
    addPerson(GroupPopupMenu);
    addContainer(GroupPopupMenu, true);
    addExport(GroupPopupMenu, ENodeKind::Group);
    addCopy(GroupPopupMenu);

    PersonPopupMenu = new QMenu(this);
    PersonPopupMenu->setObjectName(QStringLiteral("PersonPopupMenu"));
    open(PersonPopupMenu, QStringLiteral("Öffnen"));
    addEdit(PersonPopupMenu, ENodeKind::Person);
    addDelete(PersonPopupMenu);
    addContainer(PersonPopupMenu, true);
    addExport(PersonPopupMenu, ENodeKind::Person);
    addCopy(PersonPopupMenu);

    TestPopupMenu = new QMenu(this);
    TestPopupMenu->setObjectName(QStringLiteral("TestPopupMenu"));
    open(TestPopupMenu, QStringLiteral("Analysieren"));
    addCompare(TestPopupMenu);
    addDelete(TestPopupMenu);
    addContainer(TestPopupMenu, false);
    addCopy(TestPopupMenu);
    QMenu* oops =
        TestPopupMenu->addMenu(QStringLiteral("Oops...Ich habe einen Fehler gemacht und möchte..."));
    oops->addAction(QStringLiteral("Tausche linke gegen die rechte performance"), this, [this, focused] {
        QTreeWidgetItem* node = focused();
        if (auto* test = NodeRecord<CZelTest>(node)) {
            m_controller.SwapLeftRight(test);
        }
    });
    AssignTestMenu = oops->addMenu(QStringLiteral("Weise diesen Test einer anderen Person zu"));
    connect(TestPopupMenu, &QMenu::aboutToShow, this, &TBaseDBBrowserForm::BuildAssignTestMenu);

    GroupInContainerPopupMenu = new QMenu(this);
    GroupInContainerPopupMenu->setObjectName(QStringLiteral("GroupInContainerPopupMenu"));
    removeFromContainer(GroupInContainerPopupMenu);
    open(GroupInContainerPopupMenu, QStringLiteral("Öffnen"));
    addEdit(GroupInContainerPopupMenu, ENodeKind::Group);
    addDelete(GroupInContainerPopupMenu);
    addPerson(GroupInContainerPopupMenu);
    addCopy(GroupInContainerPopupMenu);

    PersonInContainerPopupMenu = new QMenu(this);
    PersonInContainerPopupMenu->setObjectName(QStringLiteral("PersonInContainerPopupMenu"));
    removeFromContainer(PersonInContainerPopupMenu);
    open(PersonInContainerPopupMenu, QStringLiteral("Öffnen"));
    addEdit(PersonInContainerPopupMenu, ENodeKind::Person);
    addDelete(PersonInContainerPopupMenu);
    addCopy(PersonInContainerPopupMenu);

    TestInContainerPopupMenu = new QMenu(this);
    TestInContainerPopupMenu->setObjectName(QStringLiteral("TestInContainerPopupMenu"));
    removeFromContainer(TestInContainerPopupMenu);
    open(TestInContainerPopupMenu, QStringLiteral("Analysieren"));
    addCompare(TestInContainerPopupMenu);
    addDelete(TestInContainerPopupMenu);
    addCopy(TestInContainerPopupMenu);

    DBOptionsPopupMenu = new QMenu(this);
    DBOptionsPopupMenu->setObjectName(QStringLiteral("DBOptionsPopupMenu"));
    DBOptionsPopupMenu->addAction(QStringLiteral("Datenbank wechseln"), this, [this] {
        if (!m_controller.ChangeDatabase()) {
            m_controller.ReportDatabaseLost();
        }
    });
    QAction* synchronize = DBOptionsPopupMenu->addAction(QStringLiteral("Synchronisieren"), this, [this] {
        if (OnSynchronize) {
            OnSynchronize();
        }
    });
    QAction* backup = DBOptionsPopupMenu->addAction(QStringLiteral("Sicherheitskopie"), this, [this] {
        if (OnBackup) {
            OnBackup();
        }
    });
    QAction* import = DBOptionsPopupMenu->addAction(QStringLiteral("Paradox DB importieren"), this, [this] {
        const bool watching = TriggerTimer->isActive();
        TriggerTimer->stop();
        m_controller.ImportOldDatabase();
        if (watching) {
            TriggerTimer->start();
        }
    });
    // The Paradox import is not part of this version.
    import->setEnabled(false);
    DBOptionsPopupMenu->addAction(QStringLiteral("Information"), this,
                                  [this] { m_controller.ShowDatabaseInfo(); });
    connect(DBOptionsPopupMenu, &QMenu::aboutToShow, this, [this, synchronize, backup] {
        synchronize->setEnabled(bool(OnSynchronize));
        backup->setEnabled(bool(OnBackup));
    });
}

void TBaseDBBrowserForm::BuildAssignTestMenu() {
    AssignTestMenu->clear();
    CZelBDataManager& manager = m_controller.GetDataManager();
    for (CZelGroup* group = manager.FirstGroup(); group; group = manager.NextGroup()) {
        QMenu* groupMenu = AssignTestMenu->addMenu(group->GetName());
        for (CZelPerson& person : group->GetPersons()) {
            const int id = person.GetID();
            groupMenu->addAction(
                person.GetFirstName() + QLatin1Char(' ') + person.GetLastName(), this, [this, id] {
                    auto* test = NodeRecord<CZelTest>(FocusedContents());
                    if (!test) {
                        return;
                    }
                    CZelBDataManager& dataManager = m_controller.GetDataManager();
                    for (CZelGroup* g = dataManager.FirstGroup(); g; g = dataManager.NextGroup()) {
                        for (CZelPerson& p : g->GetPersons()) {
                            if (p.GetID() == id) {
                                m_controller.AssignTestToPerson(test, &p);
                                RefreshViews();
                                return;
                            }
                        }
                    }
                });
        }
    }
}

TBaseDBBrowserForm::EView TBaseDBBrowserForm::ViewOf(ENodeKind kind) {
    switch (kind) {
        case ENodeKind::Group:
            return EView::Group;
        case ENodeKind::Person:
            return EView::Person;
        default:
            return EView::Database;
    }
}

QString TBaseDBBrowserForm::PersonCaption(const void* person) {
    return CBrowserNode::PersonName(static_cast<const CZelPerson*>(person));
}

QString TBaseDBBrowserForm::TestCaption(const void* test) {
    return CBrowserNode::TestCaption(static_cast<const CZelTest*>(test));
}

QTreeWidgetItem* TBaseDBBrowserForm::AddRootNode(ENodeKind kind, void* object, const QString& caption) {
    auto* item = new QTreeWidgetItem(DBTree, {caption});
    CBrowserNode::Set(item, kind, object, caption);
    return item;
}

QTreeWidgetItem* TBaseDBBrowserForm::AddChildNode(QTreeWidgetItem* parent, ENodeKind kind, void* object,
                                                  const QString& caption) {
    auto* item = new QTreeWidgetItem(parent, {caption});
    CBrowserNode::Set(item, kind, object, caption);
    return item;
}

QTreeWidgetItem* TBaseDBBrowserForm::AddContentsRow(ENodeKind kind, void* object, const QString& caption) {
    return m_contents->AddRow(kind, object, caption);
}

QTreeWidgetItem* TBaseDBBrowserForm::CopyNodeToContents(const QTreeWidgetItem* node) {
    return AddContentsRow(NodeKind(node), NodeObject(node), NodeCaption(node));
}

QTreeWidgetItem* TBaseDBBrowserForm::FindDBNode(const void* object) const {
    if (!object) {
        return nullptr;
    }
    for (int r = 0; r < DBTree->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = DBTree->topLevelItem(r);
        for (int g = 0; g < root->childCount(); ++g) {
            QTreeWidgetItem* group = root->child(g);
            if (NodeObject(group) == object) {
                return group;
            }
            for (int p = 0; p < group->childCount(); ++p) {
                if (NodeObject(group->child(p)) == object) {
                    return group->child(p);
                }
            }
        }
    }
    return nullptr;
}

void TBaseDBBrowserForm::FocusDBNode(QTreeWidgetItem* node) {
    if (node) {
        DBTree->setCurrentItem(node);
        DBTree->scrollToItem(node);
    }
}

void TBaseDBBrowserForm::UpdateNode(QTreeWidgetItem* node, const QString& caption) {
    if (node) {
        node->setText(0, caption);
        CBrowserNode::Set(node, NodeKind(node), NodeObject(node), caption);
    }
}

QTreeWidgetItem* TBaseDBBrowserForm::FocusedContents() const {
    return ContentsTree->currentItem();
}

void TBaseDBBrowserForm::SetViewKind(EView kind) {
    m_viewKind = kind;
    const bool listView = kind == EView::Search || kind == EView::Container;
    MoreSpeedButton->setVisible(!listView);
    BrowserLabel->setVisible(listView);
    EditPanel->setVisible(!listView);
    DatabaseViewPanel->setVisible(!listView);
    ContainerViewPanel->setVisible(kind == EView::Container);
    SearchViewPanel->setVisible(kind == EView::Search);
    switch (kind) {
        case EView::Container:
            DatabaseImage->setPixmap(Banner(QStringLiteral("Container"), QColor(120, 90, 150)));
            break;
        case EView::Search:
            DatabaseImage->setPixmap(Banner(QStringLiteral("Suchergebnisse"), QColor(60, 130, 120)));
            break;
        case EView::Group:
            DatabaseImage->setPixmap(Banner(QStringLiteral("Gruppe"), QColor(190, 130, 30)));
            break;
        case EView::Person:
            DatabaseImage->setPixmap(Banner(QStringLiteral("Person"), QColor(50, 100, 180)));
            break;
        default:
            DatabaseImage->setPixmap(Banner(QStringLiteral("Datenbank"), QColor(60, 90, 140)));
            break;
    }
    InfoViewScrollBox->setFixedWidth(InfoPanelWidth(ContainerViewPanel));
    InfoViewScrollBox->setVisible(true);
}

void TBaseDBBrowserForm::RefreshViews() {
    QTreeWidgetItem* node = DBTree->currentItem();
    if (m_closing || m_viewKind == EView::Search || m_viewKind == EView::Container || !node) {
        return;
    }
    const ENodeKind kind = NodeKind(node);
    SetViewKind(ViewOf(kind));
    if (kind == ENodeKind::Person) {
        m_contents->ShowCustomerColumn(false);
        m_controller.ShowPersonTests(node);
    } else {
        ContentsTree->setUpdatesEnabled(false);
        ContentsTree->clear();
        bool customerNumbers = false;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            CopyNodeToContents(child);
            if (const auto* person = NodeRecord<const CZelPerson>(child);
                person && !person->GetCustomID().isEmpty()) {
                customerNumbers = true;
            }
        }
        m_contents->ShowCustomerColumn(kind == ENodeKind::Group && customerNumbers);
        ContentsTree->setUpdatesEnabled(true);
    }

    if (const auto* group = NodeRecord<const CZelGroup>(node)) {
        NameLabel->setText(QStringLiteral("Gruppenname:"));
        NameEdit->setText(group->GetName());
        InfoLabel->setText(QStringLiteral("Kontaktperson:"));
        InfoEdit->setText(group->GetContactLastName() + QLatin1Char(' ') + group->GetContactFirstName());
    } else if (const auto* person = NodeRecord<const CZelPerson>(node)) {
        NameLabel->setText(QStringLiteral("Personenname:"));
        NameEdit->setText(person->GetFirstName() + QLatin1Char(' ') + person->GetLastName());
        InfoLabel->setText(QStringLiteral("Telefon:"));
        InfoEdit->setText(person->GetPhone());
    } else if (kind == ENodeKind::Database) {
        NameLabel->setText(QStringLiteral("Datenbank-Version:"));
        NameEdit->setText(m_controller.GetDataManager().GetDatabase().GetEngineVersion());
        InfoLabel->setText(QStringLiteral("Physische Lokalisation:"));
        InfoEdit->setText(m_controller.GetDatabaseLocation());
        InfoEdit->setCursorPosition(0);
    }
}

void TBaseDBBrowserForm::ShowDatabasePanel() {
    BrowserLabel->setText(QStringLiteral("  Datenbank"));
    BrowserStack->setCurrentWidget(DBTree);
    m_viewKind = EView::Database;
    RefreshViews();
}

void TBaseDBBrowserForm::ShowSearchPanel() {
    BrowserLabel->setText(QStringLiteral("  Suchen"));
    BrowserStack->setCurrentWidget(SearchPanel);
    SetViewKind(EView::Search);
}

void TBaseDBBrowserForm::ShowContainerPanel() {
    BrowserLabel->setText(QStringLiteral("  Container"));
    BrowserStack->setCurrentWidget(ContainerPanel);
    SetViewKind(EView::Container);
}

void TBaseDBBrowserForm::SetContainerCountText(int count) {
    ContainerCountLabel->setText(QStringLiteral("Objekte im Zwischenspeicher: ") + QString::number(count));
}

void TBaseDBBrowserForm::SetCounts(int groups, int persons, int tests) {
    int y = 16;
    auto place = [&y](QLabel* label, QLabel* count, int value) {
        label->setVisible(value >= 0);
        count->setVisible(value >= 0);
        if (value < 0) {
            return;
        }
        count->setText(QString::number(value));
        label->move(8, y - 14);
        count->move(kInfoWidth - 70, y - 14);
        y += 16;
    };
    place(GroupsLabel, GroupsCount, groups);
    place(PersonsLabel, PersonsCount, persons);
    place(TestsLabel, TestsCount, tests);
}

void TBaseDBBrowserForm::SortByColumn(int column) {
    m_contents->SortByColumn(column);
}

QString TBaseDBBrowserForm::ContentsListText() const {
    return m_contents->Text();
}

void TBaseDBBrowserForm::CopyListToClipboard() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ContentsListText());
}

void TBaseDBBrowserForm::SearchNowButtonClick() {
    SetViewKind(EView::Search);
    // A whole-database search starts from an empty list; a restricted one narrows the list shown.
    StopSearchButton->setEnabled(true);
    SearchNowButton->setEnabled(false);
    if (OnSearch) {
        OnSearch(SearchNameEdit->text(), SearchTypeComboBox->currentIndex(),
                 StartsWithRadioButton->isChecked(), CaseSensitiveCheckBox->isChecked(),
                 WholeDBRadioButton->isChecked());
    }
    StopSearchButton->setEnabled(false);
    SearchNowButton->setEnabled(true);
    m_controller.SelectionChanged();
}

QMenu* TBaseDBBrowserForm::PopupMenuFor(const QTreeWidgetItem* node) const {
    if (!node) {
        return nullptr;
    }
    const bool inContainer = m_viewKind == EView::Container;
    switch (NodeKind(node)) {
        case ENodeKind::Group:
            return inContainer ? GroupInContainerPopupMenu : GroupPopupMenu;
        case ENodeKind::Person:
            return inContainer ? PersonInContainerPopupMenu : PersonPopupMenu;
        case ENodeKind::Test:
            return inContainer ? TestInContainerPopupMenu : TestPopupMenu;
        default:
            return nullptr;
    }
}

void TBaseDBBrowserForm::ContentsPopup(const QPoint& pos) {
    QTreeWidgetItem* node = ContentsTree->itemAt(pos);
    if (!node) {
        return;
    }
    ContentsTree->setCurrentItem(node);
    if (QMenu* menu = PopupMenuFor(node)) {
        menu->popup(ContentsTree->viewport()->mapToGlobal(pos));
    }
}

void TBaseDBBrowserForm::OpenFocused(bool giveTreeFocus) {
    QTreeWidgetItem* node = FocusedContents();
    if (!node) {
        return;
    }
    const ENodeKind kind = NodeKind(node);
    m_controller.OpenItem(node);
    if (giveTreeFocus && kind != ENodeKind::Test) {
        DBTree->setFocus();
    }
}

void TBaseDBBrowserForm::DBTreeChange(QTreeWidgetItem* node) {
    if (m_closing || !node) {
        return;
    }
    const ENodeKind kind = NodeKind(node);
    if ((kind == ENodeKind::Group || kind == ENodeKind::Person) && !NodeObject(node)) {
        return;
    }
    if (m_viewKind != EView::Search && m_viewKind != EView::Container) {
        RefreshViews();
    }
    m_controller.SelectionChanged();
}

void TBaseDBBrowserForm::ContentsTreeChange(QTreeWidgetItem* node) {
    if (m_closing || !node) {
        return;
    }
    m_controller.SelectionChanged();
}

void TBaseDBBrowserForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.AttachModeButtons();
}
