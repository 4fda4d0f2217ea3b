#pragma once

#include <QString>

// Every message box, question, file chooser and password prompt of the program goes through this
// service, so that core code can report and ask without knowing about windows, and tests can
// answer without a modal box ever appearing.
class CaUserDialogs {
public:
    // The symbol a message box carries.
    enum class EIcon { None, Information, Warning, Error, Question };

    virtual ~CaUserDialogs() = default;

    // The plain message window (caption = application title, OK button, no symbol).
    virtual void Message(const QString& text) = 0;
    // The error box (caption = application title, error icon).
    virtual void Error(const QString& text) = 0;
    // A Yes/No question with a question icon; returns true for Yes.
    virtual bool Question(const QString& text, bool defaultYes = true) = 0;

    // A message box with the given symbol (caption = application title, OK button). A service
    // that knows no symbols shows it as the plain message, or as the error box for an error.
    virtual void ShowMessage(EIcon icon, const QString& text) {
        if (icon == EIcon::Error) {
            Error(text);
        } else {
            Message(text);
        }
    }
    // A message box with its own caption instead of the application title ("Status der
    // Kalibrierung"). A service that knows no captions shows it as ShowMessage.
    virtual void ShowCaptionedMessage(EIcon icon, const QString& caption, const QString& text) {
        (void)caption;
        ShowMessage(icon, text);
    }
    // An OK/Cancel question with its own caption and symbol, OK as default; true for OK. A service
    // that knows no such box asks it as the Yes/No question.
    virtual bool OkCancel(EIcon icon, const QString& caption, const QString& text) {
        (void)icon;
        (void)caption;
        return Question(text, true);
    }
    void Information(const QString& text) { ShowMessage(EIcon::Information, text); }
    void Warning(const QString& text) { ShowMessage(EIcon::Warning, text); }

    // File and folder choosers; an empty result means the user cancelled.
    virtual QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString GetExistingDirectory(const QString& caption, const QString& folder) = 0;
    // The save chooser that also tells which filter the user chose: filter holds the filters
    // separated by ";;", filterIndex the one offered first on entry and the one chosen on return
    // (from 0). A service that cannot tell asks the plain chooser and leaves filterIndex as it was.
    virtual QString GetSaveFileNameAndFilter(const QString& caption, const QString& folder,
                                             const QString& filter, int& filterIndex) {
        (void)filterIndex;
        return GetSaveFileName(caption, folder, filter);
    }

    // The password prompt shown when a database does not open with the built-in key.
    virtual bool EnterPassword(QString& password) = 0;
    // The new-password window: two texts typed by the user, compared by the caller.
    virtual bool EnterNewPassword(QString& password, QString& repeated) = 0;
};

// The service in use. Until one is installed, a quiet stand-in writes messages to standard error
// and answers every question with its default, so that core code never blocks on a missing window.
CaUserDialogs& UserDialogs();
// Installs the service (not owned; it must outlive its use). nullptr restores the quiet stand-in.
void SetUserDialogs(CaUserDialogs* dialogs);
