#pragma once

#include <QDialog>

class QLabel;

// The program's version, build time and maker.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // The maker's web address, opened by a click on the link.
    static QString WebAddress() { return QStringLiteral("https://www.example.com"); }
    // The executable's last-write time in local time, in the default date-time text; empty when unknown.
    static QString BuildTimeText();

    QLabel* VersionLabel = nullptr;
    QLabel* CreatedLabel = nullptr;
    QLabel* LinkLabel = nullptr;
};
