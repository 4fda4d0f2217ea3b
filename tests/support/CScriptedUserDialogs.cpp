/*
 * Records dialog calls for tests and answers them from prepared queues. The constructor installs
 * the instance as the application's dialogs, and the destructor passes null to SetUserDialogs.
 * Every call adds an entry to the log. A question, file, folder or password request that finds its
 * queue empty returns a fixed fallback and increments unexpected. Open, save and folder requests
 * all take their answers from fileAnswers, so answers must be queued in the order these calls
 * occur.
 */
#include "support/CScriptedUserDialogs.h"

CScriptedUserDialogs::CScriptedUserDialogs() {
    SetUserDialogs(this);
}

CScriptedUserDialogs::~CScriptedUserDialogs() {
    SetUserDialogs(nullptr);
}

// Message and Error go through ShowMessage, so they are logged with the icons None and Error.
void CScriptedUserDialogs::Message(const QString& text) {
    ShowMessage(EIcon::None, text);
}

void CScriptedUserDialogs::Error(const QString& text) {
    ShowMessage(EIcon::Error, text);
}

// Every icon except Error is logged with the kind "message".
void CScriptedUserDialogs::ShowMessage(EIcon icon, const QString& text) {
    log.push_back({icon == EIcon::Error ? QStringLiteral("error") : QStringLiteral("message"), text, icon});
}

void CScriptedUserDialogs::ShowCaptionedMessage(EIcon icon, const QString& caption, const QString& text) {
    log.push_back(
        {icon == EIcon::Error ? QStringLiteral("error") : QStringLiteral("message"), text, icon, caption});
}

// With no prepared answer, OkCancel returns true, which stands for OK.
bool CScriptedUserDialogs::OkCancel(EIcon icon, const QString& caption, const QString& text) {
    log.push_back({QStringLiteral("question"), text, icon, caption});
    if (questionAnswers.empty()) {
        ++unexpected;
        return true;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

bool CScriptedUserDialogs::Question(const QString& text, bool defaultYes) {
    log.push_back({QStringLiteral("question"), text, EIcon::Question});
    if (questionAnswers.empty()) {
        ++unexpected;
        // With no prepared answer, the caller's default is returned.
        return defaultYes;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

QString CScriptedUserDialogs::GetOpenFileName(const QString& caption, const QString&, const QString&) {
    log.push_back({QStringLiteral("file"), caption});
    if (fileAnswers.empty()) {
        ++unexpected;
        return {};
    }
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString CScriptedUserDialogs::GetSaveFileName(const QString& caption, const QString& folder,
                                              const QString& filter) {
    // A save request is logged and answered exactly like an open request.
    return GetOpenFileName(caption, folder, filter);
}

QString CScriptedUserDialogs::GetSaveFileNameAndFilter(const QString& caption, const QString&,
                                                       const QString& filter, int& filterIndex) {
    log.push_back({QStringLiteral("file"), caption, EIcon::None, filter});
    // When no filter answer is prepared, filterIndex is left as the caller set it.
    if (!filterAnswers.empty()) {
        filterIndex = filterAnswers.front();
        filterAnswers.pop_front();
    }
    if (fileAnswers.empty()) {
        ++unexpected;
        return {};
    }
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString CScriptedUserDialogs::GetExistingDirectory(const QString& caption, const QString&) {
    log.push_back({QStringLiteral("folder"), caption});
    if (fileAnswers.empty()) {
        ++unexpected;
        return {};
    }
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool CScriptedUserDialogs::EnterPassword(QString& password) {
    log.push_back({QStringLiteral("password"), QString()});
    if (passwordAnswers.empty()) {
        ++unexpected;
        return false;
    }
    // The password is written even when ok is false, so a cancelled answer still hands back its
    // text.
    const PasswordAnswer answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    password = answer.first;
    return answer.ok;
}

bool CScriptedUserDialogs::EnterNewPassword(QString& password, QString& repeated) {
    log.push_back({QStringLiteral("newpassword"), QString()});
    if (passwordAnswers.empty()) {
        ++unexpected;
        return false;
    }
    const PasswordAnswer answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    password = answer.first;
    // The second string of the answer fills the repeated field.
    repeated = answer.second;
    return answer.ok;
}

QStringList CScriptedUserDialogs::Texts(const QString& kind) const {
    QStringList texts;
    for (const Entry& e : log) {
        if (e.kind == kind) {
            texts << e.text;
        }
    }
    return texts;
}

// The match is on part of the text, not on the whole text.
bool CScriptedUserDialogs::Saw(const QString& kind, const QString& text) const {
    for (const Entry& e : log) {
        if (e.kind == kind && e.text.contains(text)) {
            return true;
        }
    }
    return false;
}

std::optional<CaUserDialogs::EIcon> CScriptedUserDialogs::IconOf(const QString& text) const {
    for (const Entry& e : log) {
        // File, folder and password entries are skipped. The first matching entry wins, even if a
        // later one has a different icon.
        if ((e.kind == QLatin1String("message") || e.kind == QLatin1String("error") ||
             e.kind == QLatin1String("question")) &&
            e.text.contains(text)) {
            return e.icon;
        }
    }
    return std::nullopt;
}
