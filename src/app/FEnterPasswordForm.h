#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the password of a database that does not open with the built-in key.
class TEnterPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnterPasswordForm(QWidget* parent = nullptr);
    QString Password() const;

    QLineEdit* PassEdit = nullptr;

protected:
    // There is no close box; Escape does not close the window either.
    void reject() override {}
};
