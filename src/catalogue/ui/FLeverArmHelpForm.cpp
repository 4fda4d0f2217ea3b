/*
 * Defines the help window on the lever-arm length, built from the shared help frame with the
 * lever-arm drawing.
 */
#include "catalogue/ui/FLeverArmHelpForm.h"

// All content is passed to the base constructor. The three German paragraphs cover: what the
// length is measured between, where the measured and actual forces act, and why the set length
// matters.
TLeverArmHelpForm::TLeverArmHelpForm(QWidget* parent)
    : CCatalogueHelpForm(
          parent, QStringLiteral("LeverArmHelpForm"), QStringLiteral("Hebelarmlänge"),
          CHelpPicture::EKind::LeverArm,
          {QStringLiteral(
               "Die Hebelarmlänge ist der Abstand in Millimetern von der Drehachse des Geräts bis zu der "
               "Stelle, an der die Kraft aufgebracht wird, zum Beispiel bis zum Polster."),
           QStringLiteral(
               "Die gemessene Kraft ist die Kraft, die auf den Sensor wirkt. Die tatsächliche Kraft und "
               "das Drehmoment wirken dagegen am Ende des Hebelarms."),
           QStringLiteral(
               "Aus der Hebelarmlänge und dem Parameterwert berechnet das Programm das tatsächliche "
               "Drehmoment und die tatsächliche Kraft. Wählen Sie deshalb beim Test die Länge, die am "
               "Gerät eingestellt ist.")}) {}
