/*
 * A fixed-size "Test speichern" dialog with two single-line edits, each capped at kMaxTextLength
 * characters, and a multi-line memo, with a Save button that accepts and a Cancel button that
 * rejects. The edits and buttons are public members. Each time the dialog is shown it raises and
 * activates itself and puts the cursor in the name field.
 */
#include "testrun/ui/FTestInfoForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Because the flags are given explicitly, only title, system menu and close button hints are set.
// Minimize and maximize buttons are therefore not requested.
TTestInfoForm::TTestInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("TestInfoForm"));
    setWindowTitle(QStringLiteral("Test speichern"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EditTestName = new QLineEdit(this);
    EditTestName->setObjectName(QStringLiteral("EditTestName"));
    // Typed, pasted and programmatically set text is cut at 75 characters, so an 80-character name
    // keeps only its first 75.
    EditTestName->setMaxLength(kMaxTextLength);
    EditSupervisor = new QLineEdit(this);
    EditSupervisor->setObjectName(QStringLiteral("EditSupervisor"));
    EditSupervisor->setMaxLength(kMaxTextLength);
    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    // Tab leaves the memo instead of inserting a tab character, so the keyboard can still reach
    // the buttons.
    MemoInfo->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Name des Tests:"), EditTestName);
    form->addRow(QStringLiteral("Supervisor:"), EditSupervisor);
    form->addRow(QStringLiteral("Zusätzliche Info:"), MemoInfo);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new QPushButton(QStringLiteral("Speichern"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    // As the default button, Save is triggered by Enter pressed in either line edit.
    SaveButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 300);
}

// The base event runs first, then FormShow. This happens on every show, not only the first one.
void TTestInfoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TTestInfoForm::FormShow() {
    raise();
    activateWindow();
    EditTestName->setFocus();
}
