#pragma once

#include <QString>

#include "catalogue/CCataloguePictures.h"

class CPicturePanel;
class QBoxLayout;
class QComboBox;
class QFormLayout;
class QWidget;

// The picture choice of the machine and movement editors: the "Bild-Datei:" drop-down in the
// editor's fields and the picture it names in a column of its own beside them. Choosing another
// file shows it at once; a stored name whose file is missing stays chosen (CPictureChoice).
class CPictureChoiceBlock {
public:
    // Adds the drop-down as a row of fields and the picture as a column of columns, both owned by
    // window; lists the kind's files with stored chosen and shows it.
    CPictureChoiceBlock(QWidget* window, QFormLayout* fields, QBoxLayout* columns,
                        CCataloguePictures::EKind kind, const QString& stored);

    QComboBox* ComboBox() const { return m_comboBox; }
    CPicturePanel* Panel() const { return m_panel; }
    // The file name chosen, to be stored with the record.
    QString Chosen() const;

private:
    void ShowChosen();

    CCataloguePictures::EKind m_kind;
    QComboBox* m_comboBox = nullptr;
    CPicturePanel* m_panel = nullptr;
};
