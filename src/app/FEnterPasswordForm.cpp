/*
 * Builds a prompt with one masked line edit and an OK button; after exec returns, the caller reads
 * the typed text through Password.
 */
#include "app/FEnterPasswordForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEnterPasswordForm::TEnterPasswordForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EnterPasswordForm"));
    setWindowTitle(QStringLiteral("Passwort eingeben"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Geben Sie das Passwort zum Öffnen der Datenbank ein"), this));
    PassEdit = new QLineEdit(this);
    PassEdit->setObjectName(QStringLiteral("PassEdit"));
    PassEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(PassEdit);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Being the default button, OK also takes Enter; accept is the only way out, because the
    // overridden reject does nothing.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

QString TEnterPasswordForm::Password() const {
    return PassEdit->text();
}
