#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QProgressBar;

// The small status pop-up of the service windows while the unit is being woken or written: a
// caption, its texts and a running busy bar, on top of its owner and without border icons.
class TPopUpForm final : public QDialog {
public:
    // The connection pop-up ("Verbindungsstatus...").
    static TPopUpForm* Connecting(QWidget* parent);
    // The calibration pop-up ("Status").
    static TPopUpForm* Calibrating(QWidget* parent);

    TPopUpForm(QWidget* parent, const QString& caption, const QStringList& texts);

    // Shows the pop-up and paints it at once: it is shown around short blocking unit transactions.
    void ShowNow();
};
