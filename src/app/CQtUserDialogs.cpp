#include "app/CQtUserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>

#include "app/FEnterPasswordForm.h"
#include "app/FNewPasswordForm.h"
#include "platform/CVersionInfo.h"

namespace {

// A message box must show the normal cursor even while the caller shows the hourglass.
class CNormalCursor {
public:
    CNormalCursor() : m_active(QGuiApplication::overrideCursor() != nullptr) {
        if (m_active) {
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        }
    }
    ~CNormalCursor() {
        if (m_active) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

private:
    bool m_active;
};

int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    CNormalCursor cursor;
    QMessageBox box(icon, CVersionInfo::ApplicationTitle(), text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
        yes->setText(QStringLiteral("&Ja"));
    }
    if (QAbstractButton* no = box.button(QMessageBox::No)) {
        no->setText(QStringLiteral("&Nein"));
    }
    return box.exec();
}

}  // namespace

QWidget* CQtUserDialogs::Parent() const {
    if (m_parent) {
        return m_parent;
    }
    return QApplication::activeWindow();
}

void CQtUserDialogs::Message(const QString& text) {
    ShowBox(Parent(), QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void CQtUserDialogs::Error(const QString& text) {
    ShowBox(Parent(), QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool CQtUserDialogs::Question(const QString& text, bool defaultYes) {
    return ShowBox(Parent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QString CQtUserDialogs::GetOpenFileName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    CNormalCursor cursor;
    return QFileDialog::getOpenFileName(Parent(), caption, folder, filter);
}

QString CQtUserDialogs::GetSaveFileName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    CNormalCursor cursor;
    return QFileDialog::getSaveFileName(Parent(), caption, folder, filter);
}

QString CQtUserDialogs::GetExistingDirectory(const QString& caption, const QString& folder) {
    CNormalCursor cursor;
    return QFileDialog::getExistingDirectory(Parent(), caption, folder);
}

bool CQtUserDialogs::EnterPassword(QString& password) {
    CNormalCursor cursor;
    TEnterPasswordForm form(Parent());
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    password = form.Password();
    return true;
}

bool CQtUserDialogs::EnterNewPassword(QString& password, QString& repeated) {
    CNormalCursor cursor;
    TNewPasswordForm form(Parent());
    if (form.exec() != QDialog::Accepted) {
        return false;
    }
    password = form.PassEdit1->text();
    repeated = form.PassEdit2->text();
    return true;
}
