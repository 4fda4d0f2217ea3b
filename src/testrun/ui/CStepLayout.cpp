/*
 * Creates the title label and buttons shared by the step panels, with the panel as Qt parent. The
 * button row is returned without a parent, for the caller to put into a layout.
 */
#include "testrun/ui/CStepLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QLabel* CStepLayout::Title(QWidget* panel, const QString& text) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(QStringLiteral("TitleLabel"));
    QFont font = label->font();
    // The title is 1.5 times the panel's current font size, in bold.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #1f4e8c;"));
    return label;
}

QPushButton* CStepLayout::Button(QWidget* panel, const char* objectName, const QString& text) {
    auto* button = new QPushButton(text, panel);
    button->setObjectName(QString::fromLatin1(objectName));
    // The minimum width keeps buttons with short texts as wide as the others in a row.
    button->setMinimumWidth(110);
    return button;
}

QBoxLayout* CStepLayout::ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch in front pushes every button to the right end.
    row->addStretch();
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}
