/*
 * The "TESTEINSTELLUNGEN" step: person details, a contraction count from 1 to 5, the connection
 * choice and a machine tree with the picture of the focused machine. A 200 ms timer drives a
 * background port search that starts on the first tick; later ticks copy the found ports into the
 * list and switch between "Computer" and "Manuell". Each tree row carries its machine ID, which is
 * used to look up the CZelMachine for the picture and for Continue. Continue first stops the
 * search, then hands port, machine and count to the controller. The sort column and direction are
 * shared by header clicks and Enter.
 */
#include "testrun/ui/FTestSettingsForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/CCataloguePictures.h"
#include "data/CZelBDataManager.h"
#include "device/CDeviceSearchSwitch.h"
#include "device/CaPortSearchThread.h"
#include "service/CDriverInfo.h"
#include "testrun/ui/CStepLayout.h"
#include "testrun/ui/CZelTestCtrl.h"

namespace {

// Holds the machine ID in column 0 of each row; FocusedMachineID and MachineTreeChange read it
// back with toInt.
constexpr int kMachineIdRole = Qt::UserRole;

// A machine node: sorted by the sort column's text without regard to case, ties by the name.
class CMachineItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems relies on this comparison and reverses it for descending order. If two rows have
    // the same model text while sorting by column 1, their names in column 0 decide the order,
    // again case-insensitively.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const int byColumn = text(column).compare(other.text(column), Qt::CaseInsensitive);
        if (byColumn != 0) {
            return byColumn < 0;
        }
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

// The placeholder "- - -" stays until other code sets the text; the object name makes the label
// reachable with findChild.
QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(QStringLiteral("- - -"), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// BuildLayout leaves "Manuell" checked and "Computer" and the port list disabled. With
// manualPortChoice, these are enabled up front and "Computer" is checked even though the list is
// still empty. The search itself only starts on the timer's first tick.
TTestSettingsForm::TTestSettingsForm(CZelTestCtrl& controller, bool manualPortChoice, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_manualPortChoice(manualPortChoice) {
    setObjectName(QStringLiteral("TestSettingsForm"));
    BuildLayout();
    // The unit speaks through an FTDI USB-serial adapter; another adapter or the simulator still
    // connects, so a missing module only informs.
    m_driverMissing = !CDriverInfo::ModulePresent(QStringLiteral("/"), QSysInfo::kernelVersion());
    if (m_driverMissing) {
        StatusLabel->setText(NoDriverText());
    }
    // The spin box clamps to its 1 to 5 range, so a controller count of 7 shows and is later
    // returned as 5.
    RepsUpDown->setValue(controller.Contractions());
    if (m_manualPortChoice) {
        COMComboBox->clear();
        COMComboBox->setEnabled(true);
        ComputerRadioButton->setEnabled(true);
        ComputerRadioButton->setChecked(true);
    }
    COMTimer.setInterval(200);
    connect(&COMTimer, &QTimer::timeout, this, &TTestSettingsForm::COMTimerTimer);
    COMTimer.start();
}

TTestSettingsForm::~TTestSettingsForm() {
    StopSearch();
}

void TTestSettingsForm::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(CStepLayout::Title(this, QStringLiteral("TESTEINSTELLUNGEN")));
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Wählen Sie das Testgerät aus der Liste aus und verbinden Sie den Myodex\n"
            "mit Ihrem Computer. Ohne Verbindung können die Ergebnisse manuell eingegeben werden."),
        this));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("Testinformation"), this);
    auto* infoGrid = new QGridLayout(info);
    infoGrid->addWidget(new QLabel(QStringLiteral("Testperson:"), info), 0, 0);
    infoGrid->addWidget(NameLabel = Value(info, "NameLabel"), 0, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("Alter der Person:"), info), 1, 0);
    infoGrid->addWidget(AgeLabel = Value(info, "AgeLabel"), 1, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("Letzter Test:"), info), 2, 0);
    infoGrid->addWidget(PreviousLabel = Value(info, "PreviousLabel"), 2, 1);
    infoGrid->addWidget(new QLabel(QStringLiteral("Kontraktionen:"), info), 3, 0);
    RepsUpDown = new QSpinBox(info);
    RepsUpDown->setObjectName(QStringLiteral("RepsUpDown"));
    // Without wrapping, stepping up at 5 stays at 5 instead of jumping to 1.
    RepsUpDown->setRange(1, 5);
    RepsUpDown->setWrapping(false);
    RepsUpDown->setMaximumWidth(70);
    infoGrid->addWidget(RepsUpDown, 3, 1, Qt::AlignLeft);
    infoGrid->setColumnStretch(1, 1);
    left->addWidget(info);

    auto* unit = new QGroupBox(QStringLiteral("Myodex"), this);
    auto* unitGrid = new QGridLayout(unit);
    unitGrid->addWidget(new QLabel(QStringLiteral("Status:"), unit), 0, 0);
    unitGrid->addWidget(StatusLabel = Value(unit, "StatusLabel"), 0, 1, 1, 2);
    unitGrid->addWidget(new QLabel(QStringLiteral("Verbindung:"), unit), 1, 0);
    ComputerRadioButton = new QRadioButton(QStringLiteral("Computer"), unit);
    ComputerRadioButton->setObjectName(QStringLiteral("ComputerRadioButton"));
    ComputerRadioButton->setEnabled(false);
    ManualRadioButton = new QRadioButton(QStringLiteral("Manuell"), unit);
    ManualRadioButton->setObjectName(QStringLiteral("ManualRadioButton"));
    ManualRadioButton->setChecked(true);
    unitGrid->addWidget(ComputerRadioButton, 1, 1);
    unitGrid->addWidget(ManualRadioButton, 1, 2);
    unitGrid->addWidget(new QLabel(QStringLiteral("Schnittstelle:"), unit), 2, 0);
    COMComboBox = new QComboBox(unit);
    COMComboBox->setObjectName(QStringLiteral("COMComboBox"));
    COMComboBox->setEnabled(false);
    COMComboBox->setMinimumContentsLength(14);
    // A port name such as "/dev/ttyUSB0" or a long by-id path is read whole: the box grows with its
    // entries and has the group's width to itself.
    COMComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The list gets its own row across all three grid columns, under the radio buttons.
    unitGrid->addWidget(COMComboBox, 3, 0, 1, 3);
    unitGrid->setColumnStretch(2, 1);
    left->addWidget(unit);
    left->addStretch();
    columns->addLayout(left, 1);

    auto* choice = new QGroupBox(QStringLiteral("Geräteauswahl"), this);
    auto* choiceLayout = new QHBoxLayout(choice);
    MachineTree = new QTreeWidget(choice);
    MachineTree->setObjectName(QStringLiteral("MachineTree"));
    MachineTree->setColumnCount(2);
    MachineTree->setHeaderLabels({QStringLiteral("Gerät"), QStringLiteral("Modell")});
    MachineTree->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    MachineTree->setRootIsDecorated(false);
    MachineTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    MachineTree->setSelectionMode(QAbstractItemView::SingleSelection);
    MachineTree->setColumnWidth(0, 174);
    MachineTree->setColumnWidth(1, 70);
    // Sorting is not switched on for the tree. The header only reports clicks, and ApplySort sorts
    // and sets the indicator. Rows added with AddMachineNode therefore stay at the end until the
    // next sort.
    MachineTree->header()->setSortIndicatorShown(true);
    MachineTree->header()->setSectionsClickable(true);
    // 174 + 70 + 24 gives a fixed width of 268 px. The picture panel, added with stretch 1, takes
    // all remaining width.
    MachineTree->setFixedWidth(174 + 70 + 24);
    choiceLayout->addWidget(MachineTree);
    auto* picture = new QWidget(choice);
    picture->setObjectName(QStringLiteral("PicturePanel"));
    picture->setAutoFillBackground(true);
    QPalette white = picture->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture->setPalette(white);
    auto* pictureLayout = new QVBoxLayout(picture);
    DeviceLabel = new QLabel(picture);
    DeviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
    QFont large = DeviceLabel->font();
    // The device name is drawn 1.3 times larger, for example 9 pt becomes 11.7 pt, and bold.
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setBold(true);
    DeviceLabel->setFont(large);
    DeviceLabel->setWordWrap(true);
    DeviceLabel->setAlignment(Qt::AlignCenter);
    MachineImage = new QLabel(picture);
    MachineImage->setObjectName(QStringLiteral("MachineImage"));
    MachineImage->setAlignment(Qt::AlignCenter);
    MachineImage->setMinimumSize(150, 180);
    pictureLayout->addWidget(DeviceLabel);
    pictureLayout->addWidget(MachineImage, 1);
    choiceLayout->addWidget(picture, 1);
    columns->addWidget(choice, 2);
    layout->addLayout(columns, 1);

    ContinueBitBtn = CStepLayout::Button(this, "ContinueBitBtn", QStringLiteral("Weiter"));
    CloseBitBtn = CStepLayout::Button(this, "CloseBitBtn", QStringLiteral("Schließen"));
    layout->addLayout(CStepLayout::ButtonRow({ContinueBitBtn, CloseBitBtn}));
    connect(ContinueBitBtn, &QPushButton::clicked, this, &TTestSettingsForm::ContinueBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TTestSettingsForm::CloseBitBtnClick);
    // Only the new current item is passed on; the previous one is ignored.
    connect(MachineTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { MachineTreeChange(current); });
    connect(MachineTree->header(), &QHeaderView::sectionClicked, this,
            &TTestSettingsForm::MachineTreeHeaderClick);
}

// With focus, setCurrentItem emits currentItemChanged, which updates the device name and picture
// through MachineTreeChange.
void TTestSettingsForm::AddMachineNode(const CZelMachine& machine, bool focus) {
    auto* item = new CMachineItem(MachineTree);
    item->setText(0, machine.MachineName);
    item->setText(1, machine.Model);
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setData(0, kMachineIdRole, machine.ID);
    if (focus) {
        MachineTree->setCurrentItem(item);
    }
}

// setCurrentItem signals only a change, so an item that was already current needs the explicit
// MachineTreeChange call to fill the picture panel. An empty tree is left as it is.
void TTestSettingsForm::FocusFirstMachineIfNone() {
    if (!MachineTree->currentItem() && MachineTree->topLevelItemCount() > 0) {
        MachineTree->setCurrentItem(MachineTree->topLevelItem(0));
    }
    if (QTreeWidgetItem* item = MachineTree->currentItem()) {
        MachineTreeChange(item);
    }
}

// Gives -1 when no row is current, for example in an empty tree.
int TTestSettingsForm::FocusedMachineID() const {
    const QTreeWidgetItem* item = MachineTree->currentItem();
    return item ? item->data(0, kMachineIdRole).toInt() : -1;
}

void TTestSettingsForm::Enter() {
    MachineTree->setFocus();
    if (QTreeWidgetItem* item = MachineTree->currentItem()) {
        item->setSelected(true);
    }
    // Column 0 is always the current sort column on the first call, so this click toggles the
    // direction. The first Enter sorts ascending, and a second Enter without header clicks in
    // between sorts descending.
    MachineTreeHeaderClick(0);
    if (QTreeWidgetItem* item = MachineTree->currentItem()) {
        // Sorting may have moved the current row out of view.
        MachineTree->scrollToItem(item);
    }
}

// Clicking the same column flips the direction; a new column starts ascending. For example, after
// "Gerät" ascending, a click on "Modell" sorts it ascending, and a second click sorts it
// descending.
void TTestSettingsForm::MachineTreeHeaderClick(int column) {
    if (column == m_sortColumn) {
        m_sortDescending = m_sortDescending == 1 ? 0 : 1;
    } else {
        m_sortColumn = column;
        m_sortDescending = 0;
    }
    ApplySort();
}

void TTestSettingsForm::ApplySort() {
    const Qt::SortOrder order = m_sortDescending == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    MachineTree->sortItems(m_sortColumn, order);
    MachineTree->header()->setSortIndicator(m_sortColumn, order);
}

// A null item, as when the tree is cleared, changes nothing. The loop leaves the new current row
// as the only selected one.
void TTestSettingsForm::MachineTreeChange(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    for (int i = 0; i < MachineTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* other = MachineTree->topLevelItem(i);
        if (other != item) {
            other->setSelected(false);
        }
    }
    const CZelMachine* machine =
        m_controller.DataManager().FindMachine(item->data(0, kMachineIdRole).toInt());
    // An ID the data manager does not know leaves the label and picture as they were.
    if (!machine) {
        return;
    }
    DeviceLabel->setText(machine->MachineName);
    // A machine without a picture file keeps the picture shown before.
    const QString path = CCataloguePictures::PathOf(CCataloguePictures::EKind::Machine, machine->Picture);
    const QPixmap pixmap(path);
    // A QPixmap built from an empty or unreadable path is null, so both checks keep the previous
    // picture.
    if (!path.isEmpty() && !pixmap.isNull()) {
        // The target is the label's size but at least 150×180, keeping the aspect ratio. With a
        // 120×100 label, a 300×300 picture is scaled to 150×150.
        MachineImage->setPixmap(pixmap.scaled(MachineImage->size().expandedTo(QSize(150, 180)),
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TTestSettingsForm::COMTimerTimer() {
    // Once set, manual choice stays on: the switch can only turn it on, never off.
    m_manualPortChoice = CDeviceSearchSwitch::ManualSearch() || m_manualPortChoice;
    // The first tick only starts the search, so found ports appear from the second tick, about 400
    // ms after construction, at the earliest.
    if (!m_searchStarted) {
        m_searchStarted = true;
        m_search = CDeviceSearchSwitch::StartSearch(m_manualPortChoice);
        return;
    }
    // If StartSearch gave no search, the timer keeps ticking but every later tick returns here.
    if (!m_search) {
        return;
    }
    const QStringList ports = m_search->CopyPorts();
    // When no port is found, the form falls back to "Manuell". The missing-driver message is kept
    // in place of "Nicht verbunden".
    if (ports.isEmpty()) {
        COMComboBox->clear();
        ComputerRadioButton->setChecked(false);
        ComputerRadioButton->setEnabled(false);
        ManualRadioButton->setChecked(true);
        COMComboBox->setEnabled(false);
        if (!m_driverMissing) {
            StatusLabel->setText(NotConnectedText());
        }
        return;
    }
    // The list is rebuilt only when a found port is not yet listed, so the operator's pick
    // survives ticks that find the same ports. For example, with the list A, B and found B, C,
    // port C is missing: the list becomes B, C and its first entry becomes current.
    bool missing = false;
    for (const QString& port : ports) {
        missing = missing || COMComboBox->findText(port) < 0;
    }
    if (missing) {
        COMComboBox->clear();
        COMComboBox->addItems(ports);
    }
    // This overwrites the missing-driver message too, since a port was found anyway.
    StatusLabel->setText(ConnectedText());
    // The switch to "Computer" happens only when the radio button was disabled. An operator who
    // picks "Manuell" while ports are present is not overridden on every tick.
    if (!ComputerRadioButton->isEnabled()) {
        ComputerRadioButton->setEnabled(true);
        ComputerRadioButton->setChecked(true);
        ManualRadioButton->setChecked(false);
        COMComboBox->setEnabled(true);
        COMComboBox->setCurrentIndex(0);
    }
}

void TTestSettingsForm::StopSearch() {
    COMTimer.stop();
    // The search's destructor ends its thread and waits for it; the port it probed is closed then.
    m_search.reset();
}

// Without a known machine the click does nothing, and the port watch goes on.
void TTestSettingsForm::ContinueBitBtnClick() {
    CZelMachine* machine = m_controller.DataManager().FindMachine(FocusedMachineID());
    if (!machine) {
        return;
    }
    // The measurement opens the port for itself alone: the search must have let go of it.
    StopSearch();
    // An empty list has current index -1, and the controller then gets an empty port name.
    m_controller.SetPortName(COMComboBox->currentIndex() >= 0 ? COMComboBox->currentText() : QString());
    m_controller.SetMachine(machine);
    m_controller.SetContractions(RepsUpDown->value());
    // The radio button decides the next step: "Computer" measures, "Manuell" lets results be
    // entered by hand.
    m_controller.ShowStep(ComputerRadioButton->isChecked() ? CZelTestCtrl::Measure : CZelTestCtrl::Manual);
}

void TTestSettingsForm::CloseBitBtnClick() {
    StopSearch();
    m_controller.Close();
}
