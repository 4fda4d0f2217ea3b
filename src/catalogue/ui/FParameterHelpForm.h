#pragma once

#include "catalogue/ui/CCatalogueHelpForm.h"

// "Parameterwert": what a machine's parameter is and where to find it.
class TParameterHelpForm : public CCatalogueHelpForm {
public:
    explicit TParameterHelpForm(QWidget* parent = nullptr);
};
