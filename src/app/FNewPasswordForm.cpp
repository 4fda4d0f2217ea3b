/*
 * Builds a dialog with two masked entries and OK and Cancel buttons from CDialogButtons. It checks
 * nothing itself: after accept, the caller reads PassEdit1 and PassEdit2 and compares them.
 */
#include "app/FNewPasswordForm.h"
#include "widgets/CDialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewPasswordForm::TNewPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NewPasswordForm"));
    setWindowTitle(QStringLiteral("Passwort eingeben"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Geben Sie ein neues Passwort für die Datenbank ein."), this));
    // The form layout puts each caption beside its entry and goes into the vertical layout below
    // the prompt label.
    auto* form = new QFormLayout;
    PassEdit1 = new QLineEdit(this);
    PassEdit1->setObjectName(QStringLiteral("PassEdit1"));
    PassEdit1->setEchoMode(QLineEdit::Password);
    PassEdit2 = new QLineEdit(this);
    PassEdit2->setObjectName(QStringLiteral("PassEdit2"));
    PassEdit2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Passwort eingeben:"), PassEdit1);
    form->addRow(QStringLiteral("Passwort wiederholen:"), PassEdit2);
    layout->addLayout(form);
    // CDialogButtons places the buttons in the layout. Only their clicks are wired here: OK to
    // accept, Cancel to reject, so Cancel and Escape both end with a rejected result.
    const CDialogButtons buttons = CDialogButtons::AddTo(this, layout);
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(380);
}
