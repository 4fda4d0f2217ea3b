#pragma once

#include <QWidget>
#include <functional>

class CaAnalysisHost;

// What the analysis and the comparison window share as windows beside the main window: normal windows
// (not kept on top, so that the main window's menu, its print and export buttons and every dialog can
// come in front of them), placed below the main window's menu and tool bars, freed when closed; while
// active they lend the main window their print and export hooks, and closing withdraws them.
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

    // Puts the window below the owner's menu and tool bars, so that it never covers them, and makes it
    // `wanted` large as far as the screen below them allows. Without an owner only the size is set.
    void PlaceBelowOwnerBars(const QSize& wanted);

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
