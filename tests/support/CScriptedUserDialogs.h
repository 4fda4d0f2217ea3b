#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "platform/CaUserDialogs.h"

// Stands in for the application's dialogs in tests: records every message and question and
// answers from prepared queues. A question without a prepared answer takes its default and is
// counted as unexpected, so a test notices a question it did not plan for.
class CScriptedUserDialogs final : public CaUserDialogs {
public:
    struct Entry {
        QString kind;  // "message", "error", "question", "password", "newpassword", "file", "folder"
        QString text;
        // The symbol of a message box: messages of every symbol but the error are kind "message".
        EIcon icon = EIcon::None;
        // The caption of a box with its own; empty for the application title.
        QString caption = QString();
    };

    CScriptedUserDialogs();            // installs itself
    ~CScriptedUserDialogs() override;  // restores the quiet stand-in

    void Message(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text, bool defaultYes) override;
    void ShowMessage(EIcon icon, const QString& text) override;
    // Logged as "message"/"error" and "question" with their caption; OkCancel takes its answer from
    // questionAnswers (true = OK).
    void ShowCaptionedMessage(EIcon icon, const QString& caption, const QString& text) override;
    bool OkCancel(EIcon icon, const QString& caption, const QString& text) override;
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetExistingDirectory(const QString& caption, const QString& folder) override;
    // Answers from fileAnswers; the chosen filter comes from filterAnswers (the offered one when
    // none is prepared). The offered filter list is logged as the entry's caption.
    QString GetSaveFileNameAndFilter(const QString& caption, const QString& folder, const QString& filter,
                                     int& filterIndex) override;
    bool EnterPassword(QString& password) override;
    bool EnterNewPassword(QString& password, QString& repeated) override;

    // Prepared answers, taken in order.
    std::deque<bool> questionAnswers;
    std::deque<QString> fileAnswers;
    std::deque<int> filterAnswers;
    // A password answer: ok = false means the window was cancelled.
    struct PasswordAnswer {
        bool ok = true;
        QString first;
        QString second;
    };
    std::deque<PasswordAnswer> passwordAnswers;

    std::vector<Entry> log;
    int unexpected = 0;

    // The texts of all entries of one kind, in order.
    QStringList Texts(const QString& kind) const;
    // True if any entry of the kind contains the text.
    bool Saw(const QString& kind, const QString& text) const;
    // The symbol of the first message box (of any kind) containing the text; nullopt when none did.
    std::optional<EIcon> IconOf(const QString& text) const;
};
