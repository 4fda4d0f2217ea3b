/*
 * Answers modal windows in window tests. A 10 ms timer starts in the constructor and polls for the
 * active modal window. Each new window is passed to the next handler queued for its object name,
 * and a window with no handler is rejected or closed.
 */
#include "support/CModalScript.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

CModalScript::CModalScript() {
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &CModalScript::Poll);
    m_timer.start();
}

void CModalScript::On(const QString& objectName, Handler handler) {
    m_handlers[objectName].push_back(std::move(handler));
}

void CModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // m_last keeps a window that is still showing from being handled again. Because it is a
    // QPointer, it becomes null when that window is destroyed.
    if (!modal || modal == m_last) {
        return;
    }
    m_last = modal;
    const QString name = modal->objectName();
    seen << name;
    auto it = m_handlers.find(name);
    // A name whose queue has been used up counts as unexpected, just like a name that was never
    // registered.
    if (it == m_handlers.end() || it->empty()) {
        ++unexpected;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        return;
    }
    // The handler is taken off the queue before it runs, so it may add handlers or open another
    // modal window without touching the entry being used.
    Handler handler = std::move(it->front());
    it->pop_front();
    handler(modal);
}
