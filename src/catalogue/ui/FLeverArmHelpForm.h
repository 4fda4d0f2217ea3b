#pragma once

#include "catalogue/ui/CCatalogueHelpForm.h"

// "Hebelarmlänge": what the length of a lever arm is and why it matters for the results.
class TLeverArmHelpForm : public CCatalogueHelpForm {
public:
    explicit TLeverArmHelpForm(QWidget* parent = nullptr);
};
