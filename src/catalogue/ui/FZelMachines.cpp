/*
 * Shows the catalogue's machines and their movements as a two-level tree in a modal dialog, with
 * the focused node's name, info text and picture on the right. Each tree item carries only IDs in
 * two item-data roles, and every action reads those IDs, asks the controller `m_ctrl` for copies
 * or changes, and then calls RebuildTree to refill the whole tree from the controller's rows and
 * focus the node by ID again. The `m_filling` flag marks check-state changes made by the code, so
 * that MachineTreeChecking only acts on clicks by the user. Focus changes drive the right-hand
 * fields and whether the buttons that need a machine are enabled.
 */
#include "catalogue/ui/FZelMachines.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/CCataloguePictures.h"
#include "catalogue/ui/CPicturePanel.h"
#include "catalogue/ui/FMachineListHelpForm.h"
#include "catalogue/ui/FZelEditMachine.h"
#include "catalogue/ui/FZelEditMovement.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"

namespace {

// Item data: the machine's ID, and the movement's ID (-1 on a machine node).
constexpr int kMachineRole = Qt::UserRole + 1;
// FocusNode, FocusedIds and MachineTreeChecking compare this role against -1 to tell a machine
// node from a movement node.
constexpr int kMovementRole = Qt::UserRole + 2;

// Gives each button an object name as well as its caption, so it can be found by name like the
// other widgets of the form.
QPushButton* NewButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TMachinesForm::TMachinesForm(QWidget* parent, CZelBDataManager& dataManager, CaUserDialogs& dialogs,
                             bool imperial)
    : QDialog(parent), m_dialogs(dialogs), m_ctrl(dataManager, dialogs), m_imperial(imperial) {
    setObjectName(QStringLiteral("MachinesForm"));
    setWindowTitle(QStringLiteral("Geräteliste"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    MachineTree = new QTreeWidget(left);
    MachineTree->setObjectName(QStringLiteral("MachineTree"));
    MachineTree->setColumnCount(CMachineListCtrl::ColumnCount);
    MachineTree->setHeaderLabels({QStringLiteral("Gerät"), QStringLiteral("Modell"),
                                  QStringLiteral("Parameter"), QStringLiteral("Hebelarme"),
                                  QStringLiteral("Tests")});
    // Starts at the model column, so the name column's header keeps its default alignment while
    // the other headers are centred.
    for (int column = CMachineListCtrl::ColumnModel; column < CMachineListCtrl::ColumnCount; ++column) {
        MachineTree->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    }
    MachineTree->header()->setSectionsClickable(true);
    MachineTree->header()->setSortIndicatorShown(true);
    MachineTree->header()->setStretchLastSection(false);
    MachineTree->setAllColumnsShowFocus(true);
    MachineTree->setSelectionMode(QAbstractItemView::SingleSelection);
    MachineTree->setMinimumWidth(480);
    leftLayout->addWidget(MachineTree, 1);

    auto* buttons = new QHBoxLayout;
    AddMachineButton = NewButton("AddMachineButton", QStringLiteral("Gerät hinzufügen"), left);
    AddMovementButton = NewButton("AddMovementButton", QStringLiteral("Bewegung hinzufügen"), left);
    EditButton = NewButton("EditButton", QStringLiteral("Bearbeiten"), left);
    DeleteButton = NewButton("DeleteButton", QStringLiteral("Löschen"), left);
    for (QPushButton* button : {AddMachineButton, AddMovementButton, EditButton, DeleteButton}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    NameTitleLabel = new QLabel(QStringLiteral("Name des Geräts"), right);
    NameTitleLabel->setObjectName(QStringLiteral("NameTitleLabel"));
    NameEdit = new QLineEdit(right);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setReadOnly(true);
    InfoTitleLabel = new QLabel(QStringLiteral("Geräteinformation"), right);
    InfoTitleLabel->setObjectName(QStringLiteral("InfoTitleLabel"));
    InfoMemo = new QPlainTextEdit(right);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setReadOnly(true);
    InfoMemo->setFixedHeight(110);
    PicturePanel = new CPicturePanel(right);
    PicturePanel->setObjectName(QStringLiteral("PicturePanel"));
    PicturePanel->setMinimumSize(300, 240);
    rightLayout->addWidget(NameTitleLabel);
    rightLayout->addWidget(NameEdit);
    rightLayout->addWidget(InfoTitleLabel);
    rightLayout->addWidget(InfoMemo);
    rightLayout->addWidget(PicturePanel, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* foot = new QHBoxLayout;
    HelpLabel = new QLabel(QStringLiteral("<a href=\"#\">Wie nutze ich die Geräteliste?</a>"), this);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    HelpLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    CloseButton = NewButton("CloseButton", QStringLiteral("Schließen"), this);
    foot->addWidget(HelpLabel);
    foot->addStretch(1);
    foot->addWidget(CloseButton);
    layout->addLayout(foot);

    connect(AddMachineButton, &QPushButton::clicked, this, &TMachinesForm::AddMachineButtonClick);
    connect(AddMovementButton, &QPushButton::clicked, this, &TMachinesForm::AddMovementButtonClick);
    connect(EditButton, &QPushButton::clicked, this, &TMachinesForm::EditButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TMachinesForm::DeleteButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpLabel, &QLabel::linkActivated, this, [this] { HelpLabelClick(); });
    connect(MachineTree->header(), &QHeaderView::sectionClicked, this,
            &TMachinesForm::MachineTreeHeaderClick);
    connect(MachineTree, &QTreeWidget::currentItemChanged, this, [this] { MachineTreeChange(); });
    connect(MachineTree, &QTreeWidget::itemChanged, this, &TMachinesForm::MachineTreeChecking);
    connect(MachineTree, &QTreeWidget::itemDoubleClicked, this, [this] { EditButtonClick(); });

    // The list opens sorted by model, ascending.
    MachineTreeHeaderClick(CMachineListCtrl::ColumnModel);
    // The call above has already filled the tree, so this focuses the first machine when the
    // catalogue has any, and otherwise leaves the tree without a current item.
    if (MachineTree->topLevelItemCount() > 0) {
        MachineTree->setCurrentItem(MachineTree->topLevelItem(0));
    }
    // Wide enough for every column, as far as the screen allows; the fields on the right keep their
    // room.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1280, 800);
    // The header length is the sum of the column widths set by resizeColumnToContents in
    // RebuildTree; for example 600 plus a 17-pixel scroll bar, 2 pixels of frame and 8 gives 627.
    const int treeWidth = MachineTree->header()->length() +
                          MachineTree->verticalScrollBar()->sizeHint().width() +
                          2 * MachineTree->frameWidth() + 8;
    const int rightWidth = 340;
    // With a tree width of 627 on a 1920-pixel screen: min(627 + 340 + 40, 1728) = 1007, so the
    // dialog becomes 1007 wide and the splitter gives 667 to the tree and 340 to the fields.
    const int width = std::min(treeWidth + rightWidth + 40, screen.width() * 9 / 10);
    resize(std::max(width, 900), std::min(720, screen.height() * 85 / 100));
    splitter->setSizes({width - rightWidth, rightWidth});
}

TMachinesForm::~TMachinesForm() = default;

void TMachinesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, but the start message and the initial focus are wanted only on
    // the first one.
    if (!m_shownOnce) {
        m_shownOnce = true;
        MachineTree->setFocus();
        // After the window appeared, so the message stands in front of the list it speaks of.
        QTimer::singleShot(0, this, [this] { ShowStartMessage(); });
    }
}

// Checks the controller's rows, so a user who switches off every machine sees the message only
// when the dialog is opened again.
void TMachinesForm::ShowStartMessage() {
    if (!m_ctrl.AnyActive()) {
        m_dialogs.Information(CMachineListCtrl::NoActiveMessage());
    }
}

// The focused IDs are read before clear(), because clear() deletes the items that hold them.
void TMachinesForm::RebuildTree() {
    int machineId = -1;
    int movementId = -1;
    const bool hadFocus = FocusedIds(machineId, movementId);
    // Set while the tree is filled, so the itemChanged signals from setCheckState below are
    // ignored by MachineTreeChecking and are not taken as user clicks.
    m_filling = true;
    MachineTree->clear();
    const QBrush machineBackground(QColor(0xD2, 0xE9, 0xFF));
    for (const CMachineRow& row : m_ctrl.Rows()) {
        auto* item = new QTreeWidgetItem(MachineTree);
        item->setData(0, kMachineRole, row.ID);
        item->setData(0, kMovementRole, -1);
        item->setText(CMachineListCtrl::ColumnName, row.Name);
        item->setText(CMachineListCtrl::ColumnModel, row.Model);
        item->setText(CMachineListCtrl::ColumnParameter, row.ParameterText);
        item->setText(CMachineListCtrl::ColumnLeverArms, row.LeverArms);
        item->setText(CMachineListCtrl::ColumnTests,
                      row.HasTests ? QStringLiteral("1") : QStringLiteral("0"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.Active ? Qt::Checked : Qt::Unchecked);
        for (int column = 0; column < CMachineListCtrl::ColumnCount; ++column) {
            item->setBackground(column, machineBackground);
            if (column != CMachineListCtrl::ColumnName) {
                item->setTextAlignment(column, Qt::AlignCenter);
            }
        }
        // Movement nodes get the IDs of their machine and of the movement, and no check box, so
        // MachineTreeChecking and the buttons treat them apart from machines.
        for (const CMovementRow& movement : row.Movements) {
            auto* child = new QTreeWidgetItem(item);
            child->setData(0, kMachineRole, row.ID);
            child->setData(0, kMovementRole, movement.ID);
            child->setText(CMachineListCtrl::ColumnName, movement.Name);
            child->setFlags(child->flags() & ~Qt::ItemIsUserCheckable);
        }
        item->setExpanded(true);
    }
    MachineTree->header()->setSortIndicator(m_ctrl.SortColumn(),
                                            m_ctrl.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (int column = 0; column < CMachineListCtrl::ColumnCount; ++column) {
        MachineTree->resizeColumnToContents(column);
    }
    m_filling = false;
    // Without an earlier focus, clearing and refilling leaves no current item; a caller such as
    // the constructor then picks the node to focus.
    if (hadFocus) {
        FocusNode(machineId, movementId);
    }
    // Called directly because restoring the same node may not emit currentItemChanged, and the
    // right-hand fields must show the freshly loaded row either way.
    MachineTreeChange();
}

// If no machine matches, the focus is left as it is; if the movement is not among the machine's
// children, the machine node itself is focused.
void TMachinesForm::FocusNode(int machineId, int movementId) {
    for (int i = 0; i < MachineTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = MachineTree->topLevelItem(i);
        if (item->data(0, kMachineRole).toInt() != machineId) {
            continue;
        }
        QTreeWidgetItem* target = item;
        for (int j = 0; movementId >= 0 && j < item->childCount(); ++j) {
            if (item->child(j)->data(0, kMovementRole).toInt() == movementId) {
                target = item->child(j);
            }
        }
        MachineTree->setCurrentItem(target);
        MachineTree->scrollToItem(target);
        return;
    }
}

// Returns the IDs stored on the item, not a pointer, because RebuildTree replaces every item.
bool TMachinesForm::FocusedIds(int& machineId, int& movementId) const {
    const QTreeWidgetItem* item = MachineTree->currentItem();
    if (!item) {
        return false;
    }
    machineId = item->data(0, kMachineRole).toInt();
    movementId = item->data(0, kMovementRole).toInt();
    return true;
}

// Hands the clicked column to the controller and rebuilds the tree; RebuildTree then sets the
// header's sort indicator from the controller's column and order.
void TMachinesForm::MachineTreeHeaderClick(int column) {
    m_ctrl.HeaderClick(column);
    RebuildTree();
}

// A movement is shown only when the focused node's movement ID is found among the machine's
// movements. Otherwise, as on a machine node, the machine is shown, or empty fields when no
// machine is focused.
void TMachinesForm::MachineTreeChange() {
    int machineId = -1;
    int movementId = -1;
    const CMachineRow* machine = FocusedIds(machineId, movementId) ? m_ctrl.Row(machineId) : nullptr;
    const CMovementRow* movement = nullptr;
    for (int i = 0; machine && i < machine->Movements.size(); ++i) {
        if (machine->Movements[i].ID == movementId) {
            movement = &machine->Movements[i];
        }
    }
    if (movement) {
        NameTitleLabel->setText(QStringLiteral("Name der Bewegung"));
        InfoTitleLabel->setText(QStringLiteral("Bewegungsinformation"));
        NameEdit->setText(movement->Name);
        InfoMemo->setPlainText(movement->Info);
        PicturePanel->SetCaption(QString());
        PicturePanel->ShowFile(
            CCataloguePictures::PathOf(CCataloguePictures::EKind::Movement, movement->Picture));
    } else {
        NameTitleLabel->setText(QStringLiteral("Name des Geräts"));
        InfoTitleLabel->setText(QStringLiteral("Geräteinformation"));
        NameEdit->setText(machine ? machine->Name : QString());
        InfoMemo->setPlainText(machine ? machine->Info : QString());
        PicturePanel->SetCaption(machine ? machine->Name : QString());
        PicturePanel->ShowFile(
            machine ? CCataloguePictures::PathOf(CCataloguePictures::EKind::Machine, machine->Picture)
                    : QString());
    }
    // Adding a movement, editing and deleting all need a machine; on a movement node they act on
    // that node's machine, or on the movement itself.
    const bool any = machine != nullptr;
    AddMovementButton->setEnabled(any);
    EditButton->setEnabled(any);
    DeleteButton->setEnabled(any);
}

void TMachinesForm::MachineTreeChecking(QTreeWidgetItem* item, int column) {
    // Returns early for changes made while filling, for changes outside column 0, and for movement
    // nodes, which carry no check box.
    if (m_filling || column != 0 || item->data(0, kMovementRole).toInt() >= 0) {
        return;
    }
    const int machineId = item->data(0, kMachineRole).toInt();
    const bool active = item->checkState(0) == Qt::Checked;
    const CMachineRow* row = m_ctrl.Row(machineId);
    // itemChanged also fires for changes other than the check box, so nothing is stored unless the
    // check state differs from the controller's row.
    if (!row || row->Active == active) {
        return;
    }
    if (!m_ctrl.SetActive(machineId, active)) {
        // Not stored: the box shows what the database holds.
        m_filling = true;
        // Resets the box to its previous state; the flag stops this change from coming back here
        // as a new click.
        item->setCheckState(0, active ? Qt::Unchecked : Qt::Checked);
        m_filling = false;
    }
}

// Passing nullptr opens the editor for a new machine. The tree is rebuilt even when the controller
// refuses to add it, and an ID of -1 leaves the earlier focus in place.
void TMachinesForm::AddMachineButtonClick() {
    TEditMachineForm editor(this, m_dialogs, nullptr, m_imperial);
    if (editor.exec() != QDialog::Accepted) {
        return;
    }
    CZelMachine machine;
    editor.TakeOver(machine);
    const int id = m_ctrl.AddMachine(machine);
    RebuildTree();
    if (id >= 0) {
        FocusNode(id);
    }
    MachineTree->setFocus();
}

// Works from a movement node too: the movement is added to the focused node's machine, and the
// editor gets a copy of that machine.
void TMachinesForm::AddMovementButtonClick() {
    int machineId = -1;
    int movementId = -1;
    CZelMachine machine;
    if (!FocusedIds(machineId, movementId) || !m_ctrl.CopyMachine(machineId, machine)) {
        return;
    }
    TEditMovementForm editor(this, m_dialogs, machine, nullptr);
    if (editor.exec() != QDialog::Accepted) {
        return;
    }
    CZelMovement movement;
    editor.TakeOver(movement);
    const int id = m_ctrl.AddMovement(machineId, movement);
    RebuildTree();
    if (id >= 0) {
        FocusNode(machineId, id);
    }
    MachineTree->setFocus();
}

// The editors work on copies taken from the controller, which stores them only after "OK"; after a
// cancel the tree is neither rebuilt nor refocused.
void TMachinesForm::EditButtonClick() {
    int machineId = -1;
    int movementId = -1;
    CZelMachine machine;
    if (!FocusedIds(machineId, movementId) || !m_ctrl.CopyMachine(machineId, machine)) {
        return;
    }
    if (movementId < 0) {
        TEditMachineForm editor(this, m_dialogs, &machine, m_imperial);
        if (editor.exec() != QDialog::Accepted) {
            return;
        }
        editor.TakeOver(machine);
        m_ctrl.UpdateMachine(machineId, machine);
    } else {
        CZelMovement movement;
        if (!m_ctrl.CopyMovement(machineId, movementId, movement)) {
            return;
        }
        TEditMovementForm editor(this, m_dialogs, machine, &movement);
        if (editor.exec() != QDialog::Accepted) {
            return;
        }
        editor.TakeOver(movement);
        m_ctrl.UpdateMovement(machineId, movementId, movement);
    }
    RebuildTree();
    FocusNode(machineId, movementId);
    MachineTree->setFocus();
}

// The node above the deleted one is remembered before deleting, because the deleted item is gone
// after the rebuild. That can be the machine itself when deleting its first movement, or the last
// movement of the previous machine.
void TMachinesForm::DeleteButtonClick() {
    int machineId = -1;
    int movementId = -1;
    if (!FocusedIds(machineId, movementId)) {
        return;
    }
    const QTreeWidgetItem* current = MachineTree->currentItem();
    const QTreeWidgetItem* above = MachineTree->itemAbove(current);
    int nextMachine = above ? above->data(0, kMachineRole).toInt() : -1;
    int nextMovement = above ? above->data(0, kMovementRole).toInt() : -1;
    const bool deleted =
        movementId < 0 ? m_ctrl.DeleteMachine(machineId) : m_ctrl.DeleteMovement(machineId, movementId);
    if (!deleted) {
        return;
    }
    if (!above) {
        nextMachine = -1;
    }
    RebuildTree();
    // With no node above, the deleted node was the first one, so focus goes to the new first
    // machine, if any is left.
    if (nextMachine >= 0) {
        FocusNode(nextMachine, nextMovement);
    } else if (MachineTree->topLevelItemCount() > 0) {
        MachineTree->setCurrentItem(MachineTree->topLevelItem(0));
    }
    MachineTree->setFocus();
}

void TMachinesForm::HelpLabelClick() {
    TMachineListHelpForm help(this);
    help.exec();
}
