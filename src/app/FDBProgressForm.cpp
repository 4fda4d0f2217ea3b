/*
 * Builds a window with one progress bar for work that runs on the GUI thread. SetProgressRange
 * resets the bar to zero with a new maximum. Each StepProgress call then moves it one step and
 * lets pending events run, so the range is set before stepping.
 */
#include "app/FDBProgressForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TDBProgressForm::TDBProgressForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DBProgressForm"));
    setWindowTitle(QStringLiteral("Standarddaten erstellen..."));
    // A title bar without close or system buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Geräte"), this));
    MachineProgressBar = new QProgressBar(this);
    MachineProgressBar->setObjectName(QStringLiteral("MachineProgressBar"));
    MachineProgressBar->setRange(0, 100);
    MachineProgressBar->setValue(0);
    layout->addWidget(MachineProgressBar);
    setMinimumWidth(360);
}

void TDBProgressForm::SetProgressRange(int which, int maximum) {
    if (which != 0) {
        return;
    }
    MachineProgressBar->setRange(0, maximum);
    MachineProgressBar->setValue(0);
    // repaint paints at once, whereas update would wait for the event loop that the running work
    // is holding up.
    MachineProgressBar->repaint();
    repaint();
}

void TDBProgressForm::StepProgress(int which) {
    if (which != 0) {
        return;
    }
    // Capped at the maximum: with a range of 0..3, a fourth step leaves the bar at 3.
    MachineProgressBar->setValue(qMin(MachineProgressBar->value() + 1, MachineProgressBar->maximum()));
    MachineProgressBar->repaint();
    repaint();
    // The copy runs on this thread; let the window paint and stay responsive in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
