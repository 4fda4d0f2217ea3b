/*
 * Builds the info panel's widgets straight into the browser form's members and afterwards only
 * sets their contents, so the constructor must run before the other methods. One vertical layout
 * stacks the banner label, the read-only name and detail edits, a fixed-height panel of three
 * hand-placed count lines, the container panel whose two buttons call the controller, and an empty
 * search panel. ShowView picks which parts are visible and paints the banner; ShowDetails and
 * SetCounts fill the tree view's parts; SetContainerCount fills the container's line.
 */
#include "browser/CBrowserInfoPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browser/CBrowserNode.h"
#include "browser/CaZelDBBrowserCtrl.h"
#include "data/CZelBDataManager.h"
#include "db/CaZelDatabase.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"

namespace {

// The base width in pixels; the banner gradient and the count column are measured from it too.
constexpr int kInfoWidth = 177;

// The panel's width: its usual 177 pixels, or what the buttons of the container view need with this
// font, so that none of them is cut.
int InfoPanelWidth(const QWidget* containerView) {
    // The container view's minimumSizeHint comes from its layout, so its longest button text
    // decides: a hint of 200 gives 200, a hint of 150 leaves 177.
    return std::max(kInfoWidth, containerView->minimumSizeHint().width());
}

// The banner above the panel, drawn rather than loaded.
QPixmap Banner(const QString& title, const QColor& colour) {
    // Wider than the panel, the end colour going on, for a panel widened by a large font.
    QPixmap pixmap(kInfoWidth * 3 / 2, 56);
    QPainter painter(&pixmap);
    // The diagonal gradient reaches its end colour at x 177; the rest of the 265-pixel pixmap (177
    // * 3 / 2 in integers) is filled with that end colour, as QLinearGradient pads by default.
    QLinearGradient gradient(0, 0, kInfoWidth, 56);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour);
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Ten pixels of margin on the left and six on the right; the title is centred in the 56-pixel
    // height.
    painter.drawText(pixmap.rect().adjusted(10, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    return pixmap;
}

}  // namespace

CBrowserInfoPanel::CBrowserInfoPanel(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller,
                                     QWidget* parent)
    : QObject(&form), m_form(form), m_controller(controller) {
    // The panel is also stored in the form, where ShowView widens it later.
    QWidget* panel = form.InfoViewScrollBox = new QWidget(parent);
    panel->setObjectName(QStringLiteral("InfoViewScrollBox"));
    panel->setFixedWidth(kInfoWidth);
    auto* info = new QVBoxLayout(panel);
    info->setContentsMargins(0, 0, 0, 0);
    form.DatabaseImage = new QLabel(panel);
    // The banner is as wide as the panel, whatever the width of its picture.
    form.DatabaseImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form.DatabaseImage->setObjectName(QStringLiteral("DatabaseImage"));
    info->addWidget(form.DatabaseImage);

    form.EditPanel = new QWidget(panel);
    form.EditPanel->setObjectName(QStringLiteral("EditPanel"));
    auto* edits = new QVBoxLayout(form.EditPanel);
    edits->setContentsMargins(6, 4, 6, 4);
    form.NameLabel = new QLabel(form.EditPanel);
    form.NameEdit = new QLineEdit(form.EditPanel);
    form.NameEdit->setReadOnly(true);
    form.InfoLabel = new QLabel(form.EditPanel);
    form.InfoEdit = new QLineEdit(form.EditPanel);
    form.InfoEdit->setReadOnly(true);
    edits->addWidget(form.NameLabel);
    edits->addWidget(form.NameEdit);
    edits->addWidget(form.InfoLabel);
    edits->addWidget(form.InfoEdit);
    info->addWidget(form.EditPanel);

    form.DatabaseViewPanel = new QWidget(panel);
    form.DatabaseViewPanel->setObjectName(QStringLiteral("DatabaseViewPanel"));
    // Fixed height of 72 for up to three 16-pixel lines; the panel has no layout, so SetCounts
    // positions the labels by hand.
    form.DatabaseViewPanel->setFixedHeight(72);
    auto countLine = [&form](QLabel*& label, QLabel*& count, const QString& caption) {
        label = new QLabel(caption, form.DatabaseViewPanel);
        count = new QLabel(form.DatabaseViewPanel);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->resize(90, 16);
        count->resize(60, 16);
    };
    countLine(form.GroupsLabel, form.GroupsCount, QStringLiteral("Gruppen:"));
    countLine(form.PersonsLabel, form.PersonsCount, QStringLiteral("Personen:"));
    countLine(form.TestsLabel, form.TestsCount, QStringLiteral("Tests:"));
    info->addWidget(form.DatabaseViewPanel);

    form.ContainerViewPanel = new QWidget(panel);
    form.ContainerViewPanel->setObjectName(QStringLiteral("ContainerViewPanel"));
    auto* container = new QVBoxLayout(form.ContainerViewPanel);
    form.ContainerCountLabel =
        new QLabel(QStringLiteral("Objekte im Zwischenspeicher:"), form.ContainerViewPanel);
    form.ContainerCountLabel->setObjectName(QStringLiteral("ContainerCountLabel"));
    form.ContainerCountLabel->setWordWrap(true);
    auto* clear = new QPushButton(QStringLiteral("Liste löschen"), form.ContainerViewPanel);
    auto* duplicates = new QPushButton(QStringLiteral("Doppelte Objekte entfernen"), form.ContainerViewPanel);
    // The buttons act through the controller, not on the container directly.
    connect(clear, &QPushButton::clicked, this, [this] { m_controller.ClearContainer(); });
    connect(duplicates, &QPushButton::clicked, this, [this] { m_controller.RemoveDuplicates(); });
    container->addWidget(form.ContainerCountLabel);
    container->addWidget(clear);
    container->addWidget(duplicates);
    info->addWidget(form.ContainerViewPanel);

    form.SearchViewPanel = new QWidget(panel);
    form.SearchViewPanel->setObjectName(QStringLiteral("SearchViewPanel"));
    info->addWidget(form.SearchViewPanel);
    info->addStretch();
}

void CBrowserInfoPanel::ShowView(TBaseDBBrowserForm::EView kind) {
    using EView = TBaseDBBrowserForm::EView;
    // Search and Container are list views: they hide the name/detail and count panels, and every
    // other view shows those and hides both list panels.
    const bool listView = kind == EView::Search || kind == EView::Container;
    m_form.EditPanel->setVisible(!listView);
    m_form.DatabaseViewPanel->setVisible(!listView);
    m_form.ContainerViewPanel->setVisible(kind == EView::Container);
    m_form.SearchViewPanel->setVisible(kind == EView::Search);
    switch (kind) {
        case EView::Container:
            m_form.DatabaseImage->setPixmap(Banner(QStringLiteral("Container"), QColor(120, 90, 150)));
            break;
        case EView::Search:
            m_form.DatabaseImage->setPixmap(Banner(QStringLiteral("Suchergebnisse"), QColor(60, 130, 120)));
            break;
        case EView::Group:
            m_form.DatabaseImage->setPixmap(Banner(QStringLiteral("Gruppe"), QColor(190, 130, 30)));
            break;
        case EView::Person:
            m_form.DatabaseImage->setPixmap(Banner(QStringLiteral("Person"), QColor(50, 100, 180)));
            break;
        // Any other view, the database view among them, gets the database banner.
        default:
            m_form.DatabaseImage->setPixmap(Banner(QStringLiteral("Datenbank"), QColor(60, 90, 140)));
            break;
    }
    // The width is measured again on every view change, from the container panel's hint even while
    // that panel is hidden.
    m_form.InfoViewScrollBox->setFixedWidth(InfoPanelWidth(m_form.ContainerViewPanel));
    m_form.InfoViewScrollBox->setVisible(true);
}

void CBrowserInfoPanel::ShowDetails(const QTreeWidgetItem* node) {
    QLabel* nameLabel = m_form.NameLabel;
    QLineEdit* nameEdit = m_form.NameEdit;
    QLabel* infoLabel = m_form.InfoLabel;
    QLineEdit* infoEdit = m_form.InfoEdit;
    // The first branch whose record lookup succeeds fills the fields; a node that is neither
    // group, person nor database leaves the previous texts in place.
    if (const auto* group = CBrowserNode::Record<const CZelGroup>(node)) {
        nameLabel->setText(QStringLiteral("Gruppenname:"));
        nameEdit->setText(group->GetName());
        infoLabel->setText(QStringLiteral("Kontaktperson:"));
        // The contact is written last name first, unlike the person's name below.
        infoEdit->setText(group->GetContactLastName() + QLatin1Char(' ') + group->GetContactFirstName());
    } else if (const auto* person = CBrowserNode::Record<const CZelPerson>(node)) {
        nameLabel->setText(QStringLiteral("Personenname:"));
        nameEdit->setText(person->GetFirstName() + QLatin1Char(' ') + person->GetLastName());
        infoLabel->setText(QStringLiteral("Telefon:"));
        infoEdit->setText(person->GetPhone());
    } else if (CBrowserNode::Kind(node) == ENodeKind::Database) {
        nameLabel->setText(QStringLiteral("Datenbank-Version:"));
        nameEdit->setText(m_controller.GetDataManager().GetDatabase().GetEngineVersion());
        infoLabel->setText(QStringLiteral("Physische Lokalisation:"));
        infoEdit->setText(m_controller.GetDatabaseLocation());
        // The cursor goes to the start so that a long path shows its beginning.
        infoEdit->setCursorPosition(0);
    }
}

void CBrowserInfoPanel::SetCounts(int groups, int persons, int tests) {
    int y = 16;
    auto place = [&y](QLabel* label, QLabel* count, int value) {
        label->setVisible(value >= 0);
        count->setVisible(value >= 0);
        if (value < 0) {
            return;
        }
        count->setText(QString::number(value));
        label->move(8, y - 14);
        // The count column starts 70 pixels left of the base width, at x 107, whatever the panel's
        // actual width.
        count->move(kInfoWidth - 70, y - 14);
        y += 16;
    };
    place(m_form.GroupsLabel, m_form.GroupsCount, groups);
    place(m_form.PersonsLabel, m_form.PersonsCount, persons);
    place(m_form.TestsLabel, m_form.TestsCount, tests);
}

void CBrowserInfoPanel::SetContainerCount(int count) {
    // Replaces the whole text, so the caption given in the constructor is repeated here.
    m_form.ContainerCountLabel->setText(QStringLiteral("Objekte im Zwischenspeicher: ") +
                                        QString::number(count));
}
