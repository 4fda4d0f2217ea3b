/*
 * Builds and drives the browser window: on the left a header over a stack holding the database
 * tree, the search panel and the container panel, and on the right an info panel beside the
 * contents list. A change of the current item in either tree refreshes the contents list and info
 * panel from the focused tree node where the view allows it, and is reported to the controller.
 * Opening rows, context menus, drops on groups, searching and closing go through the controller or
 * through the window's On-callbacks, which do nothing while unset. The view kind decides whether a
 * tree change rebuilds the contents list: in the search and container views that list is left to
 * those panels.
 */
#include "browser/FBaseDBBrowserForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "browser/CBrowserInfoPanel.h"
#include "browser/CBrowserMenus.h"
#include "browser/CBrowserModePanels.h"
#include "browser/CContentsList.h"
#include "browser/CaZelDBBrowserCtrl.h"
#include "records/CZelPerson.h"

namespace {

// Interval of the trigger timer in milliseconds; the constructor sets it but does not start the
// timer.
constexpr int kTimerInterval = 5000;

}  // namespace

TBaseDBBrowserForm::TBaseDBBrowserForm(QWidget* owner, CaZelDBBrowserCtrl& controller)
    : QWidget(owner), m_controller(controller) {
    setObjectName(QStringLiteral("BaseDBBrowserForm"));
    setWindowTitle(QStringLiteral("Datenbankverzeichnis"));
    resize(890, 600);
    BuildLayout();
    new CBrowserMenus(*this, m_controller);  // owned by the window
    TriggerTimer = new QTimer(this);
    TriggerTimer->setObjectName(QStringLiteral("TriggerTimer"));
    TriggerTimer->setInterval(kTimerInterval);
    // Ticks do nothing until OnTimer is set, so the timer may run before an owner has hooked in.
    connect(TriggerTimer, &QTimer::timeout, this, [this] {
        if (OnTimer) {
            OnTimer();
        }
    });
    // This comes last because SetViewKind uses the info panel, which only exists once BuildLayout
    // has run.
    SetViewKind(EView::Database);
}

TBaseDBBrowserForm::~TBaseDBBrowserForm() {
    // No selection callback may reach the controller while the trees go.
    m_closing = true;
    TriggerTimer->stop();
    DBTree->blockSignals(true);
    ContentsTree->blockSignals(true);
    // The tree is cleared while its signals are blocked, so removing its items raises no
    // currentItemChanged that would reach DBTreeChange.
    DBTree->clear();
}

// Creates the widgets into the fields the rest of the window uses. The mode-panel builders fill
// SearchPanel and ContainerPanel, and the info panel fills InfoViewScrollBox; that is why each is
// added to a layout only after its builder has run.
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

    // Holds the tree, the search panel and the container panel; the Show-panel methods switch
    // between them by widget, not by index.
    BrowserStack = new QStackedWidget(BrowserPanel);
    left->addWidget(BrowserStack);

    DBTree = new CBrowserTree(BrowserStack);
    DBTree->setObjectName(QStringLiteral("DBTree"));
    DBTree->setHeaderHidden(true);
    DBTree->setColumnCount(1);
    DBTree->setDragEnabled(true);
    DBTree->setAcceptDrops(true);
    DBTree->setDropIndicatorShown(true);
    // The database tree is both drag source and drop target; CanDropOn below narrows the targets
    // to group nodes.
    DBTree->setDragDropMode(QAbstractItemView::DragDrop);
    BrowserStack->addWidget(DBTree);

    CBrowserModePanels::BuildSearchPanel(*this, BrowserStack);
    BrowserStack->addWidget(SearchPanel);
    CBrowserModePanels::BuildContainerPanel(*this, m_controller, BrowserStack);
    BrowserStack->addWidget(ContainerPanel);

    // Right: the info panel beside the contents list.
    auto* upper = new QWidget(splitter);
    upper->setObjectName(QStringLiteral("UpperViewPanel"));
    auto* right = new QHBoxLayout(upper);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_info = new CBrowserInfoPanel(*this, m_controller, upper);
    right->addWidget(InfoViewScrollBox);

    ContentsTree = new CBrowserTree(upper);
    ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
    // CContentsList works on the contents tree for its rows, columns, sorting and the text copied
    // to the clipboard.
    m_contents = new CContentsList(ContentsTree);
    ContentsTree->setDragEnabled(true);
    // Rows can be dragged out of the contents list, but nothing can be dropped onto it.
    ContentsTree->setDragDropMode(QAbstractItemView::DragOnly);
    ContentsTree->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(ContentsTree, 1);
    splitter->addWidget(BrowserPanel);
    splitter->addWidget(upper);
    splitter->setStretchFactor(1, 1);
    // Starting widths in pixels for the left panel and the right side; the stretch factor gives
    // any later extra width to the right side.
    splitter->setSizes({220, 670});

    // With an OnClose handler, hiding is left to that handler; without one, the button only hides
    // the left panel.
    connect(CloseButton, &QToolButton::clicked, this, [this] {
        if (OnClose) {
            OnClose();
        } else {
            BrowserPanel->hide();
        }
    });
    // The options menu opens just below the button: the point (0, height) is the button's
    // bottom-left corner, mapped to screen coordinates.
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
    // Drops are accepted only on group nodes; a null item, as when dropping on empty space, is
    // refused.
    DBTree->CanDropOn = [](QTreeWidgetItem* item) { return item && NodeKind(item) == ENodeKind::Group; };
    // Only the target item is handed on; the dragged node is not passed.
    DBTree->DroppedOn = [this](QTreeWidgetItem* item) {
        if (OnDropOnGroup) {
            OnDropOnGroup(item);
        }
    };
    connect(ContentsTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ContentsTreeChange(current); });
    // A double click opens the row without moving focus; Enter also sends focus back to the
    // database tree unless the row is a test (see OpenFocused).
    connect(ContentsTree, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFocused(false); });
    connect(ContentsTree, &CBrowserTree::EnterPressed, this, [this] { OpenFocused(true); });
    connect(ContentsTree, &QWidget::customContextMenuRequested, this, &TBaseDBBrowserForm::ContentsPopup);
    connect(ContentsTree->header(), &QHeaderView::sectionClicked, this, &TBaseDBBrowserForm::SortByColumn);
}

// Maps node kinds to info views; any kind other than group and person, such as the database node
// or a test, shows the database view.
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

// Tree nodes hold their records as untyped pointers, so these casts rely on the caller passing a
// person, respectively a test.
QString TBaseDBBrowserForm::PersonCaption(const void* person) {
    return CBrowserNode::PersonName(static_cast<const CZelPerson*>(person));
}

QString TBaseDBBrowserForm::TestCaption(const void* test) {
    return CBrowserNode::TestCaption(static_cast<const CZelTest*>(test));
}

// Besides the visible text in column 0, each node carries its kind, record and caption through
// CBrowserNode::Set; NodeKind, NodeObject and NodeCaption read them back.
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

// The contents row gets the same kind, record and caption as the tree node, so the menus and
// OpenItem treat it like that node.
QTreeWidgetItem* TBaseDBBrowserForm::CopyNodeToContents(const QTreeWidgetItem* node) {
    return AddContentsRow(NodeKind(node), NodeObject(node), NodeCaption(node));
}

// Looks only at the two levels below each root: its children as groups, and their children as
// persons; deeper nodes are not found. A null object returns null at once, so nodes without a
// record never match.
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

// A null node changes nothing; otherwise making it current fires currentItemChanged, which runs
// DBTreeChange and refreshes the views.
void TBaseDBBrowserForm::FocusDBNode(QTreeWidgetItem* node) {
    if (node) {
        DBTree->setCurrentItem(node);
        DBTree->scrollToItem(node);
    }
}

// The caption lives both in the shown text and in the node data, so both are rewritten while kind
// and record are kept.
void TBaseDBBrowserForm::UpdateNode(QTreeWidgetItem* node, const QString& caption) {
    if (node) {
        node->setText(0, caption);
        CBrowserNode::Set(node, NodeKind(node), NodeObject(node), caption);
    }
}

QTreeWidgetItem* TBaseDBBrowserForm::FocusedContents() const {
    return ContentsTree->currentItem();
}

// The search and container views show the header label; the other views show the options button
// instead.
void TBaseDBBrowserForm::SetViewKind(EView kind) {
    m_viewKind = kind;
    const bool listView = kind == EView::Search || kind == EView::Container;
    MoreSpeedButton->setVisible(!listView);
    BrowserLabel->setVisible(listView);
    m_info->ShowView(kind);
}

// Rebuilds the right side from the focused tree node, and only in the database, group or person
// views. A person's tests come from the controller; for the database node or a group, the node's
// children are copied row by row. The customer-number column appears only for a group with at
// least one person whose customer ID is not empty: a group of three persons where one has an ID
// shows it, and a group where none has one hides it.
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
        // Painting is held off while the list is cleared and refilled, and turned back on once the
        // rows are in.
        ContentsTree->setUpdatesEnabled(false);
        ContentsTree->clear();
        bool customerNumbers = false;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            CopyNodeToContents(child);
            // Children that do not read as a person are skipped for the customer check.
            if (const auto* person = NodeRecord<const CZelPerson>(child);
                person && !person->GetCustomID().isEmpty()) {
                customerNumbers = true;
            }
        }
        m_contents->ShowCustomerColumn(kind == ENodeKind::Group && customerNumbers);
        ContentsTree->setUpdatesEnabled(true);
    }

    // The info panel's details follow the same node in every branch, whether it is a person, a
    // group or the database node.
    m_info->ShowDetails(node);
}

// The view kind is set to Database before RefreshViews, because RefreshViews returns early in the
// search and container views; it then picks the database, group or person view from the focused
// node.
void TBaseDBBrowserForm::ShowDatabasePanel() {
    BrowserLabel->setText(QStringLiteral("  Datenbank"));
    BrowserStack->setCurrentWidget(DBTree);
    m_viewKind = EView::Database;
    RefreshViews();
}

// Unlike the database panel, this leaves the contents list as it is.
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
    m_info->SetContainerCount(count);
}

void TBaseDBBrowserForm::SetCounts(int groups, int persons, int tests) {
    m_info->SetCounts(groups, persons, tests);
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
    // The controller is told after the search, so it works from the list the search left behind.
    m_controller.SelectionChanged();
}

// Picks the menu by node kind and by whether the container view is active, so a container row gets
// the container variant; any other kind, such as the database node, gets no menu.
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

// A right-click first makes the row under the pointer current, so the menu's commands act on that
// row; a click on empty space opens nothing.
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
    // The kind is read before OpenItem is called, so the focus decision below does not touch the
    // node afterwards.
    const ENodeKind kind = NodeKind(node);
    m_controller.OpenItem(node);
    if (giveTreeFocus && kind != ENodeKind::Test) {
        DBTree->setFocus();
    }
}

// Group and person nodes without a record are ignored entirely, so the controller hears nothing of
// them. In the search and container views the contents list stays as those panels filled it, and
// only the controller is told.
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

// A change in the contents list needs no refresh of the views; only the controller is told.
void TBaseDBBrowserForm::ContentsTreeChange(QTreeWidgetItem* node) {
    if (m_closing || !node) {
        return;
    }
    m_controller.SelectionChanged();
}

// Each showing of the window asks the controller to attach the mode buttons; CZelBDBBrowserCtrl's
// version is empty, since it connects the buttons when they are handed over.
void TBaseDBBrowserForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_controller.AttachModeButtons();
}
