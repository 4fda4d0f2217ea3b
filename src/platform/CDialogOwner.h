#pragma once

#include <QObject>
#include <QPointer>

// The window on whose behalf the dialogs of a command are asked. A command started from a window
// that is not the active one (the analysis window's export, run from the main window's tool button)
// names its window for as long as it runs, so that its save dialog and its messages open in front of
// that window instead of behind it. Scopes nest; the outer owner comes back when the inner one ends.
class CDialogOwner {
public:
    explicit CDialogOwner(QObject* window) : m_previous(Current()) { Current() = window; }
    ~CDialogOwner() { Current() = m_previous; }
    CDialogOwner(const CDialogOwner&) = delete;
    CDialogOwner& operator=(const CDialogOwner&) = delete;

    // The window named by the innermost scope; none outside every scope or once it is gone.
    static QObject* Window() { return Current(); }

private:
    static QPointer<QObject>& Current() {
        static QPointer<QObject> current;
        return current;
    }
    QPointer<QObject> m_previous;
};
