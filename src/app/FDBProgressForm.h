#pragma once

#include <QDialog>

class QProgressBar;

// Shows the progress while the delivered machine catalogue is copied into a database.
class TDBProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TDBProgressForm(QWidget* parent = nullptr);

    // which = 0 is the machines bar; other values are ignored.
    void SetProgressRange(int which, int maximum);
    void StepProgress(int which);

    QProgressBar* MachineProgressBar = nullptr;
};
