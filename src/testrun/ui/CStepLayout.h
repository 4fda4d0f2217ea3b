#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// What the step panels of a test share: the large title at the top and the row of buttons at the
// bottom right.
class CStepLayout {
public:
    static QLabel* Title(QWidget* panel, const QString& text);
    static QPushButton* Button(QWidget* panel, const char* objectName, const QString& text);
    // A row with the buttons at its right end.
    static QBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
};
