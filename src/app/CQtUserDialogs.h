#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/CaUserDialogs.h"

// The application's dialogs: Qt message boxes and the program's password windows, with the
// application title as caption, centred on the main window.
class CQtUserDialogs final : public CaUserDialogs {
public:
    void SetParentWindow(QWidget* parent) { m_parent = parent; }

    void Message(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text, bool defaultYes) override;
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetExistingDirectory(const QString& caption, const QString& folder) override;
    bool EnterPassword(QString& password) override;
    bool EnterNewPassword(QString& password, QString& repeated) override;

private:
    QWidget* Parent() const;
    QPointer<QWidget> m_parent;
};
