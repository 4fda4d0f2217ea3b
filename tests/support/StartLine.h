#pragma once

#include <QFile>
#include <QString>
#include <QThread>

// Lets several helper programs start their work at the same moment: each writes "ready-<tag>" into
// the folder, then waits until the test writes "go" there. False when the folder cannot be written
// or no "go" comes within a minute.
inline bool WaitAtStartLine(const QString& folder, const QString& tag) {
    QFile ready(folder + QStringLiteral("/ready-") + tag);
    if (!ready.open(QIODevice::WriteOnly)) {
        return false;
    }
    ready.close();
    for (int waited = 0; !QFile::exists(folder + QStringLiteral("/go")); ++waited) {
        if (waited > 60000) {
            return false;
        }
        QThread::msleep(1);
    }
    return true;
}

// The test's side: waits (up to a minute) until the programs tagged P0 .. P<count - 1> are ready,
// then gives the "go".
inline void StartTogether(const QString& folder, int count) {
    for (int waited = 0; waited < 60000; waited += 5) {
        int ready = 0;
        for (int p = 0; p < count; ++p) {
            ready += QFile::exists(folder + QStringLiteral("/ready-P%1").arg(p)) ? 1 : 0;
        }
        if (ready == count) {
            break;
        }
        QThread::msleep(5);
    }
    QFile go(folder + QStringLiteral("/go"));
    go.open(QIODevice::WriteOnly);
}
