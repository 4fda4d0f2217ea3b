#pragma once

#include "catalogue/ui/CCatalogueHelpForm.h"

class QLabel;

// "Hilfe Geräteliste": how the machine list is used; it also leads to the help on the parameter and on
// the lever-arm length.
class TMachineListHelpForm : public CCatalogueHelpForm {
public:
    explicit TMachineListHelpForm(QWidget* parent = nullptr);

    QLabel* ParameterHelpLabel = nullptr;
    QLabel* LeverArmHelpLabel = nullptr;

    void ParameterHelpLabelClick();
    void LeverArmHelpLabelClick();
};
