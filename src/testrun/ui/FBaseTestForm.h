#pragma once

#include <QDialog>
#include <functional>

class QStackedWidget;

// "Myodex Test": the frame in which the steps of a test follow each other. Closing it from its
// system menu asks the controller, as the steps' own "Schließen" does.
class TBaseTestForm : public QDialog {
public:
    static constexpr int kStepWidth = 784;
    static constexpr int kStepHeight = 524;

    explicit TBaseTestForm(QWidget* parent = nullptr);

    // Called instead of closing when the user closes the window; the controller decides.
    std::function<void()> CloseRequested;

    // Shows one of the step panels held in BackPanel.
    void ShowPanel(QWidget* panel);
    // For the measuring step, which is read from the machine: the frame becomes resizable and fills
    // the screen's free area (maximised), never smaller than the other steps.
    void FillScreen();
    QStackedWidget* BackPanel = nullptr;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};
