#pragma once

#include "platform/CaUserDialogs.h"

// A dialog service for programs without windows (the stand-in before the application installs
// its own, helper programs, benchmarks): every text that would have been shown goes to Note,
// every question takes its default answer, and every chooser and password prompt is cancelled.
// Note counts the text, keeps the first one and writes it to standard error (unless told to keep
// quiet); a subclass may record it otherwise.
class CQuietUserDialogs : public CaUserDialogs {
public:
    explicit CQuietUserDialogs(bool toStandardError = true) : m_toStandardError(toStandardError) {}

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

    // How many texts were shown, and the first of them.
    int Shown() const { return m_shown; }
    QString FirstShown() const { return m_first; }

protected:
    // kind is "message", "error" or "question".
    virtual void Note(const QString& kind, const QString& text);

private:
    bool m_toStandardError;
    int m_shown = 0;
    QString m_first;
};
