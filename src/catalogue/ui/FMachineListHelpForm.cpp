/*
 * Defines the machine-list help window. It adds two links below the base frame's paragraphs. Each
 * link opens the parameter or lever-arm help as a modal child window, so the user returns here
 * after closing it.
 */
#include "catalogue/ui/FMachineListHelpForm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "catalogue/ui/FLeverArmHelpForm.h"
#include "catalogue/ui/FParameterHelpForm.h"

TMachineListHelpForm::TMachineListHelpForm(QWidget* parent)
    : CCatalogueHelpForm(
          parent, QStringLiteral("MachineListHelpForm"), QStringLiteral("Hilfe Geräteliste"),
          CHelpPicture::EKind::MachineList,
          {QStringLiteral(
               "Das Programm bringt eine fertige Liste der Geräte mit. Für Tests stehen nur die Geräte "
               "zur Verfügung, deren Kontrollkästchen angehakt ist."),
           QStringLiteral(
               "Sie können Geräte und ihre Bewegungen ändern, neue hinzufügen und nicht mehr benötigte "
               "löschen, solange mit ihnen noch keine Tests gespeichert sind."),
           QStringLiteral(
               "Ältere Geräte können andere Parameterwerte haben als die vorgegebenen. Vergleichen Sie "
               "den Wert mit dem Schild an Ihrem Gerät und passen Sie ihn bei Bedarf an.")}) {
    // NewHelpLink only creates the labels; the connections to the click handlers follow below.
    ParameterHelpLabel =
        NewHelpLink("ParameterHelpLabel", QStringLiteral("Was ist mit Parameterwert gemeint?"), this);
    LeverArmHelpLabel =
        NewHelpLink("LeverArmHelpLabel", QStringLiteral("Was ist mit Hebelarmlänge gemeint?"), this);
    // Below the paragraphs, above the stretch that keeps the texts at the top.
    TextColumn()->insertWidget(TextColumn()->count() - 1, ParameterHelpLabel);
    // The stretch is still last after the first insert, so count() - 1 now lands just after the
    // first link. The order becomes paragraphs, parameter link, lever-arm link, stretch.
    TextColumn()->insertWidget(TextColumn()->count() - 1, LeverArmHelpLabel);
    connect(ParameterHelpLabel, &QLabel::linkActivated, this, &TMachineListHelpForm::ParameterHelpLabelClick);
    connect(LeverArmHelpLabel, &QLabel::linkActivated, this, &TMachineListHelpForm::LeverArmHelpLabelClick);
}

void TMachineListHelpForm::ParameterHelpLabelClick() {
    // exec blocks until the child is closed; the window lives on the stack and is destroyed on
    // return.
    TParameterHelpForm form(this);
    form.exec();
}

void TMachineListHelpForm::LeverArmHelpLabelClick() {
    TLeverArmHelpForm form(this);
    form.exec();
}
