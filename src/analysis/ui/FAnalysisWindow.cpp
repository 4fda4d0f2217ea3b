#include "analysis/ui/FAnalysisWindow.h"

#include <QCloseEvent>
#include <QEvent>

#include "analysis/ui/CAnalysisCommandHooks.h"

TAnalysisWindow::TAnalysisWindow(QWidget* owner, CaAnalysisHost* mainCtrl,
                                 std::function<void(QObject*)> exportHook,
                                 std::function<void(bool)> printHook)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_mainCtrl(mainCtrl),
      m_exportHook(std::move(exportHook)),
      m_printHook(std::move(printHook)) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TAnalysisWindow::~TAnalysisWindow() {
    FormClose();
}

void TAnalysisWindow::FormActivate() {
    CAnalysisCommandHooks::Register(m_mainCtrl, this, m_exportHook, m_printHook);
}

void TAnalysisWindow::FormClose() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    FormClosing();
    CAnalysisCommandHooks::Withdraw(m_mainCtrl, this);
}

void TAnalysisWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closed) {
        FormActivate();
    }
    QWidget::changeEvent(event);
}

void TAnalysisWindow::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}
