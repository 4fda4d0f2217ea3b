#pragma once

#include <QDialog>

class QLineEdit;

// Takes a new database password twice; the caller compares the two texts.
class TNewPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewPasswordForm(QWidget* parent = nullptr);

    QLineEdit* PassEdit1 = nullptr;
    QLineEdit* PassEdit2 = nullptr;
};
