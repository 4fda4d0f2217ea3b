#include "catalogue/CLeverArmText.h"

#include "records/CZelLeverArm.h"
#include "settings/CZelConversions.h"

QString CLeverArmText::Format(const CZelLeverArm& arm, bool imperial) {
    if (imperial) {
        // The length is kept in millimetres; feet and inches are shown from whole centimetres.
        return arm.Name + QStringLiteral(" - ") + FormatFeetInches(arm.Length / 10);
    }
    return arm.Name + QStringLiteral(" - ") + QString::number(arm.Length) + QStringLiteral(" mm");
}
