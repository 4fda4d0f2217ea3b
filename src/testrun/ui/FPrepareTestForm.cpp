/*
 * Shows the checklist before a test in a vertical layout: a title, the steps to take, a red
 * warning block, and then Weiter and Schließen at the bottom. Weiter asks the controller for the
 * Settings step. Schließen hands closing to the controller, which may ask the user first. The form
 * keeps no state of its own beyond its buttons.
 */
#include "testrun/ui/FPrepareTestForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "testrun/ui/CStepLayout.h"
#include "testrun/ui/CZelTestCtrl.h"

namespace {

// A bold caption, shared by the two blocks.
QLabel* Heading(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

TPrepareTestForm::TPrepareTestForm(CZelTestCtrl& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("PrepareTestForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(CStepLayout::Title(this, QStringLiteral("TESTVORBEREITUNGEN")));
    layout->addSpacing(16);
    layout->addWidget(Heading(this, QStringLiteral("Vor der Testdurchführung:")));
    // The texts hold umlauts and ß as UTF-8 bytes, so they are read with fromUtf8.
    for (const char* line : {"- Lassen Sie mit Hilfe der Minus-Taste den Druck ab",
                             "- Bringen Sie den Myodex ordnungsgemäß am isometrischen Testgerät an",
                             "- Prüfen Sie, ob die Batterie des Myodexs ausreichend geladen ist",
                             "- Prüfen Sie, ob das USB-Kabel ordnungsgemäß am Computer angeschlossen ist."}) {
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    }
    layout->addSpacing(16);
    auto* warning = Heading(this, QStringLiteral("Achtung!"));
    warning->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(warning);
    // One warning is split over two entries, so it shows as two labels with only the first
    // starting with a dash.
    for (const char* line :
         {"- Wenn das Kabel getrennt wird oder die Batterie leer ist, gehen die Testergebnisse verloren!",
          "- Die Vernachlässigung der Sicherheitshinweise kann zu erheblichen Gefahren für den",
          "Benutzer führen!",
          "- Unsachgemäße Testvorbereitungen können zu falschen Testergebnissen führen!"}) {
        layout->addWidget(new QLabel(QString::fromUtf8(line), this));
    }
    // The stretch pushes the button row to the bottom of the panel.
    layout->addStretch();
    ContinueBitBtn = CStepLayout::Button(this, "ContinueBitBtn", QStringLiteral("Weiter"));
    CloseBitBtn = CStepLayout::Button(this, "CloseBitBtn", QStringLiteral("Schließen"));
    layout->addLayout(CStepLayout::ButtonRow({ContinueBitBtn, CloseBitBtn}));
    connect(ContinueBitBtn, &QPushButton::clicked, this, &TPrepareTestForm::ContinueBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TPrepareTestForm::CloseBitBtnClick);
}

void TPrepareTestForm::ContinueBitBtnClick() {
    // The form only switches steps; what the set-up shows is up to the controller.
    m_controller.ShowStep(CZelTestCtrl::Settings);
}

void TPrepareTestForm::CloseBitBtnClick() {
    // The controller may ask for confirmation before the frame closes.
    m_controller.Close();
}
