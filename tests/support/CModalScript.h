#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

// Answers the program's own modal windows in window tests: every few milliseconds it looks for the
// active modal window and hands it to the handler prepared for its object name. A window without a
// handler is closed and counted as unexpected.
class CModalScript : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    CModalScript();
    // Handlers for one object name are used in the order they were added.
    void On(const QString& objectName, Handler handler);

    QStringList seen;  // object names of the windows handled, in order
    int unexpected = 0;

private:
    void Poll();

    QTimer m_timer;
    QMap<QString, std::deque<Handler>> m_handlers;
    QPointer<QWidget> m_last;
};
