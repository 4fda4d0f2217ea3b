/*
 * Builds the frame dialog that holds the test steps in a stacked panel, one step visible at a
 * time. A step panel is added the first time ShowPanel gets it and is only raised after that.
 * Escape and the window's close button both go to CloseRequested when it is set, so the controller
 * decides whether the frame really closes.
 */
#include "testrun/ui/FBaseTestForm.h"

#include <QCloseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

TBaseTestForm::TBaseTestForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("BaseTestForm"));
    setWindowTitle(QStringLiteral("Myodex Test"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BackPanel = new QStackedWidget(this);
    BackPanel->setObjectName(QStringLiteral("BackPanel"));
    layout->addWidget(BackPanel);
    // Fixed until FillScreen unlocks it for the measuring step.
    setFixedSize(kStepWidth, kStepHeight);
}

void TBaseTestForm::ShowPanel(QWidget* panel) {
    // indexOf is -1 for a panel not yet in the stack, so showing the same panel again adds no
    // second copy.
    if (BackPanel->indexOf(panel) < 0) {
        BackPanel->addWidget(panel);
    }
    BackPanel->setCurrentWidget(panel);
}

void TBaseTestForm::FillScreen() {
    setMinimumSize(kStepWidth, kStepHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QScreen* shown = screen()) {
        // Without a window manager the maximised state alone changes nothing: the size is set too.
        const QRect area = shown->availableGeometry();
        setGeometry(QRect(area.topLeft(), area.size().expandedTo(minimumSize())));
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TBaseTestForm::reject() {
    // Escape lands here through QDialog; with a handler set, the dialog stays open unless the
    // controller closes it.
    if (CloseRequested) {
        CloseRequested();
    } else {
        QDialog::reject();
    }
}

void TBaseTestForm::closeEvent(QCloseEvent* event) {
    // Only a visible frame asks; once hidden, a close goes through without calling back into the
    // controller.
    if (CloseRequested && isVisible()) {
        // The controller closes the frame itself once it agrees.
        event->ignore();
        CloseRequested();
        return;
    }
    QDialog::closeEvent(event);
}
