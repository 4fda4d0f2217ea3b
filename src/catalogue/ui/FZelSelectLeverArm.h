#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Auswahl Hebelarm": one radio button per lever arm of a machine; the first is chosen at the start.
class TSelectLeverArmForm : public QDialog {
public:
    explicit TSelectLeverArmForm(QWidget* parent = nullptr);
    ~TSelectLeverArmForm() override;

    // One item per text, in order; more than five are laid out in two columns. Item 0 is selected.
    void SetLeverArms(const QStringList& texts);
    // The selected item (from 0), -1 when the list is empty. Valid also after the window closed, however
    // it was closed.
    int SelectedIndex() const;
    int Columns() const { return m_columns; }

    QGroupBox* LeverArmRadioGroup = nullptr;
    QList<QRadioButton*> Items;
    QPushButton* OKButton = nullptr;

private:
    QGridLayout* m_grid = nullptr;
    QButtonGroup* m_buttons = nullptr;
    int m_columns = 1;
};
