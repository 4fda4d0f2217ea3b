/*
 * Defines the parameter help window, built from the shared help frame with the parameter drawing.
 */
#include "catalogue/ui/FParameterHelpForm.h"

// The paragraphs say what the parameter means and where it is found. They also say that a value of
// 0 turns off the conversion to torque, and that it combines with the lever-arm length.
TParameterHelpForm::TParameterHelpForm(QWidget* parent)
    : CCatalogueHelpForm(
          parent, QStringLiteral("ParameterHelpForm"), QStringLiteral("Parameterwert"),
          CHelpPicture::EKind::Parameter,
          {QStringLiteral(
               "Der Parameterwert beschreibt die Mechanik eines Geräts: Er gibt an, wie viel Drehmoment "
               "(in Nm) ein Kilogramm der gemessenen Kraft an diesem Gerät bedeutet."),
           QStringLiteral(
               "Sie finden den Wert auf dem Typenschild am Gerät. Übernehmen Sie ihn genau so, wie er dort "
               "steht; bei einem Wert von 0 rechnet das Programm nicht in Drehmoment um."),
           QStringLiteral(
               "Zusammen mit der Hebelarmlänge ergibt der Parameterwert das tatsächliche Drehmoment und "
               "die tatsächliche Kraft, die bei einem Test angezeigt werden.")}) {}
