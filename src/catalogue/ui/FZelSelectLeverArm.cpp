#include "catalogue/ui/FZelSelectLeverArm.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

TSelectLeverArmForm::TSelectLeverArmForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectLeverArmForm"));
    setWindowTitle(QStringLiteral("Auswahl Hebelarm"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral("Bitte wählen Sie den geeigneten Hebelarm aus"), this));

    LeverArmRadioGroup = new QGroupBox(QStringLiteral("Hebelarme"), this);
    LeverArmRadioGroup->setObjectName(QStringLiteral("LeverArmRadioGroup"));
    // The window is as small as its content; the title bar must still show its caption whole
    // ("Auswahl Hebelarm — Myodex 3": the desktop adds the program's name) beside the window
    // manager's icon and buttons (about 140 pixels of them), in the title bar's bold font.
    QFont titleFont = font();
    titleFont.setBold(true);
    QString caption = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty()) {
        caption += QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    }
    const QMargins margins = layout->contentsMargins();
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(caption) + 140;
    LeverArmRadioGroup->setMinimumWidth(std::max(260, titleWidth - margins.left() - margins.right()));
    m_grid = new QGridLayout(LeverArmRadioGroup);
    m_grid->setHorizontalSpacing(24);
    m_buttons = new QButtonGroup(this);
    layout->addWidget(LeverArmRadioGroup);

    auto* box = new QDialogButtonBox(this);
    OKButton = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(box, 0, Qt::AlignCenter);
}

TSelectLeverArmForm::~TSelectLeverArmForm() = default;

void TSelectLeverArmForm::SetLeverArms(const QStringList& texts) {
    for (QRadioButton* item : std::as_const(Items)) {
        m_buttons->removeButton(item);
        delete item;
    }
    Items.clear();
    m_columns = texts.size() > 5 ? 2 : 1;
    // Filled down the first column, then the second, as a radio group lays out its items.
    const int rows = int((texts.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QRadioButton(texts[i], LeverArmRadioGroup);
        item->setObjectName(QStringLiteral("LeverArmRadioButton%1").arg(i));
        m_buttons->addButton(item, i);
        m_grid->addWidget(item, i % rows, i / rows);
        Items << item;
    }
    if (!Items.isEmpty()) {
        Items.front()->setChecked(true);
    }
}

int TSelectLeverArmForm::SelectedIndex() const {
    return m_buttons->checkedId();
}
