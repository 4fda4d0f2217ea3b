#pragma once

#include "platform/CaUserDialogs.h"

// A dialog service for programs without windows (the stand-in before the application installs
// its own, helper programs, benchmarks): every text that would have been shown goes to Note,
// every question takes its default answer, and every chooser and password prompt is cancelled.
// Note writes the text to standard error; a subclass may count or record it instead.
class CQuietUserDialogs : public CaUserDialogs {
public:
    void Message(const QString& text) override { Note(QStringLiteral("message"), text); }
    void Error(const QString& text) override { Note(QStringLiteral("error"), text); }
    bool Question(const QString& text, bool defaultYes) override {
        Note(QStringLiteral("question"), text);
        return defaultYes;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    bool EnterPassword(QString&) override { return false; }
    bool EnterNewPassword(QString&, QString&) override { return false; }

protected:
    // kind is "message", "error" or "question".
    virtual void Note(const QString& kind, const QString& text);
};
