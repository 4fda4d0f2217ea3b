#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "platform/CaUserDialogs.h"

// The application's dialogs: Qt message boxes and the program's password windows, with the
// application title as caption, each owned by the window that asked.
class CQtUserDialogs final : public CaUserDialogs {
public:
    void SetParentWindow(QWidget* parent) { m_parent = parent; }

    void Message(const QString& text) override;
    void Error(const QString& text) override;
    bool Question(const QString& text, bool defaultYes) override;
    void ShowMessage(EIcon icon, const QString& text) override;
    void ShowCaptionedMessage(EIcon icon, const QString& caption, const QString& text) override;
    bool OkCancel(EIcon icon, const QString& caption, const QString& text) override;
    QString GetOpenFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetSaveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString GetExistingDirectory(const QString& caption, const QString& folder) override;
    QString GetSaveFileNameAndFilter(const QString& caption, const QString& folder, const QString& filter,
                                     int& filterIndex) override;
    bool EnterPassword(QString& password) override;
    bool EnterNewPassword(QString& password, QString& repeated) override;

private:
    // The open modal window, else the active window, else the main window.
    QWidget* Parent() const;
    static QMessageBox::Icon BoxIcon(EIcon icon);
    // The file and folder choosers: acceptMode and fileMode as QFileDialog names them. Empty when
    // cancelled.
    // filterIndex (optional) selects the filter offered first and receives the chosen one.
    QString ChooseFile(const QString& caption, const QString& folder, const QString& filter, int acceptMode,
                       int fileMode, int* filterIndex = nullptr);
    QPointer<QWidget> m_parent;
};
