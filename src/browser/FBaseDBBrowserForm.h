#pragma once

#include <QWidget>
#include <functional>

#include "browser/CBrowserKinds.h"
#include "browser/CBrowserNode.h"
#include "browser/CBrowserTree.h"

class CaZelDBBrowserCtrl;
class CBrowserInfoPanel;
class CContentsList;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidgetItem;

// The browser window: groups and persons on the left (or the search or the container panel), the
// contents of the selection on the right with an info panel beside it. Records and the container
// belong to the controller; the window only shows them.
class TBaseDBBrowserForm : public QWidget {
    Q_OBJECT
public:
    // What the contents list and the info panel show: the contents of a tree node, or a list.
    enum class EView { Database, Group, Person, Search, Container };
    static EView ViewOf(ENodeKind kind);

    TBaseDBBrowserForm(QWidget* owner, CaZelDBBrowserCtrl& controller);
    ~TBaseDBBrowserForm() override;

    // What a node carries.
    static ENodeKind NodeKind(const QTreeWidgetItem* node) { return CBrowserNode::Kind(node); }
    // The record's address, for finding a node by its record.
    static void* NodeObject(const QTreeWidgetItem* node) { return CBrowserNode::Object(node); }
    // The node's record when the node is of T's kind, else none.
    template <class T>
    static T* NodeRecord(const QTreeWidgetItem* node) {
        return CBrowserNode::Record<T>(node);
    }
    static QString NodeCaption(const QTreeWidgetItem* node) { return CBrowserNode::Caption(node); }

    // Building the trees.
    QTreeWidgetItem* AddRootNode(ENodeKind kind, void* object, const QString& caption);
    QTreeWidgetItem* AddChildNode(QTreeWidgetItem* parent, ENodeKind kind, void* object,
                                  const QString& caption);
    QTreeWidgetItem* AddContentsRow(ENodeKind kind, void* object, const QString& caption);
    QTreeWidgetItem* CopyNodeToContents(const QTreeWidgetItem* node);
    // The group or person node of DBTree that shows the record.
    QTreeWidgetItem* FindDBNode(const void* object) const;
    void FocusDBNode(QTreeWidgetItem* node);
    // The caption of a person node and of a test row.
    static QString PersonCaption(const void* person);
    static QString TestCaption(const void* test);

    // A node's caption changed: its text, and its picture from the record (a person's sex).
    void UpdateNode(QTreeWidgetItem* node, const QString& caption);
    void SetViewKind(EView kind);
    EView GetViewKind() const { return m_viewKind; }
    // Fills the contents list and the info panel for the focused DBTree node (database view only).
    void RefreshViews();
    void ShowDatabasePanel();
    void ShowSearchPanel();
    void ShowContainerPanel();
    void SetContainerCountText(int count);
    // The count lines of the database view; a negative count hides its line.
    void SetCounts(int groups, int persons, int tests);
    // Sorts the contents list by the column; a click on the current column turns the direction.
    void SortByColumn(int column);
    // The copy-to-clipboard text of the contents list.
    QString ContentsListText() const;
    void CopyListToClipboard();
    void SearchNowButtonClick();

    // The controls. The side panels, the info panel and the popup menus are built into them by
    // CBrowserModePanels, CBrowserInfoPanel and CBrowserMenus.
    QWidget* BrowserPanel = nullptr;
    QLabel* BrowserLabel = nullptr;
    QToolButton* MoreSpeedButton = nullptr;
    QToolButton* CloseButton = nullptr;
    QStackedWidget* BrowserStack = nullptr;
    CBrowserTree* DBTree = nullptr;
    QWidget* SearchPanel = nullptr;
    QLineEdit* SearchNameEdit = nullptr;
    QRadioButton* StartsWithRadioButton = nullptr;
    QRadioButton* ContainsRadioButton = nullptr;
    QCheckBox* CaseSensitiveCheckBox = nullptr;
    QComboBox* SearchTypeComboBox = nullptr;
    QRadioButton* WholeDBRadioButton = nullptr;
    QRadioButton* RestrictedRadioButton = nullptr;
    QPushButton* SearchNowButton = nullptr;
    QPushButton* StopSearchButton = nullptr;
    QWidget* ContainerPanel = nullptr;
    QButtonGroup* ContainerNodesRadioGroup = nullptr;
    QWidget* InfoViewScrollBox = nullptr;
    QLabel* DatabaseImage = nullptr;
    QWidget* EditPanel = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* InfoLabel = nullptr;
    QLineEdit* InfoEdit = nullptr;
    QWidget* DatabaseViewPanel = nullptr;
    QLabel* GroupsLabel = nullptr;
    QLabel* GroupsCount = nullptr;
    QLabel* PersonsLabel = nullptr;
    QLabel* PersonsCount = nullptr;
    QLabel* TestsLabel = nullptr;
    QLabel* TestsCount = nullptr;
    QWidget* ContainerViewPanel = nullptr;
    QLabel* ContainerCountLabel = nullptr;
    QWidget* SearchViewPanel = nullptr;
    CBrowserTree* ContentsTree = nullptr;
    QTimer* TriggerTimer = nullptr;

    QMenu* GroupPopupMenu = nullptr;
    QMenu* PersonPopupMenu = nullptr;
    QMenu* TestPopupMenu = nullptr;
    QMenu* AssignTestMenu = nullptr;
    QMenu* GroupInContainerPopupMenu = nullptr;
    QMenu* PersonInContainerPopupMenu = nullptr;
    QMenu* TestInContainerPopupMenu = nullptr;
    QMenu* DBOptionsPopupMenu = nullptr;

    // The popup menu for a contents row (none for a database row).
    QMenu* PopupMenuFor(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* FocusedContents() const;
    // Opens the focused contents row: a test's analysis, or a group's or person's node in the tree.
    void OpenFocused(bool giveTreeFocus);

    // Called on every tick of TriggerTimer.
    std::function<void()> OnTimer;
    // A person was dropped on this group node of DBTree.
    std::function<void(QTreeWidgetItem*)> OnDropOnGroup;
    // Menu entries that reach beyond the browser (backup, synchronisation); unset ones stay disabled.
    std::function<void()> OnSynchronize;
    std::function<void()> OnBackup;
    // The close button of the panel header; unset, it only hides the panel.
    std::function<void()> OnClose;
    // Runs the search: text, type index, starts-with, case-sensitive, whole database.
    std::function<void(const QString&, int, bool, bool, bool)> OnSearch;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void DBTreeChange(QTreeWidgetItem* node);
    void ContentsTreeChange(QTreeWidgetItem* node);
    void ContentsPopup(const QPoint& pos);

    CaZelDBBrowserCtrl& m_controller;
    EView m_viewKind = EView::Database;
    // The contents list's columns, sorting and text; owned by ContentsTree.
    CContentsList* m_contents = nullptr;
    // The info panel's parts; owned by the window.
    CBrowserInfoPanel* m_info = nullptr;
    bool m_closing = false;
};
