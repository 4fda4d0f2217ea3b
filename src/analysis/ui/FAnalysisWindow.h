#pragma once

#include <QWidget>
#include <functional>

class CaAnalysisHost;

// What the analysis and the comparison window share as windows beside the main window: they stay on
// top and free themselves when closed; while active they lend the main window their print and export
// hooks, and closing withdraws them.
class TAnalysisWindow : public QWidget {
    Q_OBJECT
public:
    ~TAnalysisWindow() override;

    CaAnalysisHost* Host() const { return m_mainCtrl; }

    // Hands the window's hooks to the main window's commands.
    void FormActivate();
    // Withdraws the hooks, once; activation does nothing afterwards.
    void FormClose();

protected:
    // mainCtrl may be none (then no hooks are registered). The hooks are the window's own print
    // (true = preview) and export (the sending control).
    TAnalysisWindow(QWidget* owner, CaAnalysisHost* mainCtrl, std::function<void(QObject*)> exportHook,
                    std::function<void(bool)> printHook);

    // What a window does on closing before its hooks are withdrawn. A window that overrides it calls
    // FormClose in its own destructor, while it is still that window.
    virtual void FormClosing() {}

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CaAnalysisHost* m_mainCtrl = nullptr;
    std::function<void(QObject*)> m_exportHook;
    std::function<void(bool)> m_printHook;
    bool m_closed = false;
};
