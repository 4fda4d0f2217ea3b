/*
 * Builds the picture choice shared by the machine and movement editors. The constructor puts a
 * drop-down into the caller's form and a fixed-size picture panel into a new column. It fills the
 * drop-down through CPictureChoice and shows the current entry. Only after that does it connect
 * later selections to ShowChosen.
 */
#include "catalogue/ui/CPictureChoiceBlock.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "catalogue/CPictureChoice.h"
#include "catalogue/ui/CPicturePanel.h"

CPictureChoiceBlock::CPictureChoiceBlock(QWidget* window, QFormLayout* fields, QBoxLayout* columns,
                                         CCataloguePictures::EKind kind, const QString& stored)
    : m_kind(kind) {
    m_comboBox = new QComboBox(window);
    m_comboBox->setObjectName(QStringLiteral("PictureComboBox"));
    fields->addRow(QStringLiteral("Bild-Datei:"), m_comboBox);

    m_panel = new CPicturePanel(window);
    m_panel->setObjectName(QStringLiteral("PicturePanel"));
    m_panel->setFixedSize(240, 240);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(m_panel);
    pictureColumn->addStretch(1);
    columns->addLayout(pictureColumn);

    // Filled before connecting, so that filling runs no handler.
    int selected = -1;
    // Entries reports through selected which entry stands for stored; setCurrentIndex then picks
    // that entry.
    m_comboBox->addItems(CPictureChoice::Entries(CCataloguePictures::Files(kind), stored, selected));
    m_comboBox->setCurrentIndex(selected);
    ShowChosen();
    // window is the connection's context, so the connection ends when window is destroyed.
    QObject::connect(m_comboBox, &QComboBox::currentIndexChanged, window, [this] { ShowChosen(); });
}

QString CPictureChoiceBlock::Chosen() const {
    return m_comboBox->currentText();
}

void CPictureChoiceBlock::ShowChosen() {
    // A missing or unreadable file leaves the panel empty; ShowFile's result is not used here.
    m_panel->ShowFile(CCataloguePictures::PathOf(m_kind, m_comboBox->currentText()));
}
