#include "analysis/ui/FAnalysisWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <algorithm>

#include "analysis/ui/CAnalysisCommandHooks.h"

TAnalysisWindow::TAnalysisWindow(QWidget* owner, CaAnalysisHost* mainCtrl,
                                 std::function<void(QObject*)> exportHook,
                                 std::function<void(bool)> printHook)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_mainCtrl(mainCtrl),
      m_exportHook(std::move(exportHook)),
      m_printHook(std::move(printHook)) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TAnalysisWindow::~TAnalysisWindow() {
    FormClose();
}

void TAnalysisWindow::PlaceBelowOwnerBars(const QSize& wanted) {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    if (!owner) {
        resize(wanted.boundedTo(available.size()).expandedTo(minimumSize()));
        return;
    }
    // The lowest edge of the menu and the horizontal tool bars, on the screen.
    int barsBottom = owner->mapToGlobal(QPoint(0, 0)).y();
    for (QWidget* bar : owner->findChildren<QWidget*>()) {
        auto* toolBar = qobject_cast<QToolBar*>(bar);
        const bool horizontal = toolBar && toolBar->orientation() == Qt::Horizontal;
        if ((horizontal || qobject_cast<QMenuBar*>(bar)) && bar->isVisible()) {
            barsBottom = std::max(barsBottom, bar->mapToGlobal(QPoint(0, bar->height())).y());
        }
    }
    // The window's own title bar lies above its client area; before the first show the frame is not
    // known yet, so a usual title bar's height is allowed for.
    const int frame = isVisible() ? geometry().top() - frameGeometry().top() : 0;
    const int titleBar = std::max(frame, 32);
    const int left = std::max(available.left(), owner->mapToGlobal(QPoint(0, 0)).x() + 24);
    const int top = barsBottom + 8 + titleBar;
    const int width = std::min(wanted.width(), available.right() - left - 8);
    const int height = std::min(wanted.height(), available.bottom() - top - 8);
    resize(QSize(width, height).expandedTo(minimumSize()));
    // move() places the frame; setGeometry the client area, which is what the bars must stay above.
    setGeometry(QRect(QPoint(left, top), size()));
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
