/*
 * Shows the application's user dialogs through Qt: messages, yes/no and ok/cancel questions, file
 * and folder choosers, and password entry. Each dialog takes its parent from Parent, shows the
 * arrow cursor while an override cursor is active, and runs modally. Message boxes go through
 * ShowBox, which titles them with the program title unless a caption is given and puts German
 * texts on Yes, No and Cancel. File and folder choices go through ChooseFile, which starts save
 * dialogs where CSaveLocation says and remembers the file chosen.
 */
#include "app/CQtUserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

#include "app/FEnterPasswordForm.h"
#include "app/FNewPasswordForm.h"
#include "platform/CDialogOwner.h"
#include "platform/CSaveLocation.h"
#include "platform/CVersionInfo.h"

namespace {

// A message box must show the normal cursor even while the caller shows the hourglass.
class CNormalCursor {
public:
    // An arrow is pushed onto Qt's override-cursor stack only when the caller has one, and it is
    // popped again in the destructor, so the caller's cursor returns after the dialog.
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

// Returns exec()'s result, the StandardButton pressed, as an int.
int ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
            const QString& caption = QString()) {
    CNormalCursor cursor;
    QMessageBox box(icon, caption.isEmpty() ? CVersionInfo::ApplicationTitle() : caption, text, buttons,
                    parent);
    box.setDefaultButton(defaultButton);
    // Only buttons present in the box are renamed; "&" marks the keyboard accelerator.
    if (QAbstractButton* yes = box.button(QMessageBox::Yes)) {
        yes->setText(QStringLiteral("&Ja"));
    }
    if (QAbstractButton* no = box.button(QMessageBox::No)) {
        no->setText(QStringLiteral("&Nein"));
    }
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel)) {
        cancel->setText(QStringLiteral("Abbrechen"));
    }
    return box.exec();
}

}  // namespace

// Candidates are tried in order: the active modal widget, the visible dialog owner, the visible
// active window, and finally m_parent from SetParentWindow.
QWidget* CQtUserDialogs::Parent() const {
    // The box belongs to the window that asked: an open editor stays in view behind it instead of
    // dropping behind the main window while its message shows.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    // A command run for a window that is not the active one (the analysis window's export, started
    // from the main window's tool button) asks in front of that window.
    if (auto* owner = qobject_cast<QWidget*>(CDialogOwner::Window()); owner && owner->isVisible()) {
        return owner;
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) {
        return active;
    }
    return m_parent;
}

// None, and any value not listed, gives a box without an icon.
QMessageBox::Icon CQtUserDialogs::BoxIcon(EIcon icon) {
    switch (icon) {
        case EIcon::Information:
            return QMessageBox::Information;
        case EIcon::Warning:
            return QMessageBox::Warning;
        case EIcon::Error:
            return QMessageBox::Critical;
        case EIcon::Question:
            return QMessageBox::Question;
        case EIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

void CQtUserDialogs::Message(const QString& text) {
    ShowMessage(EIcon::None, text);
}

void CQtUserDialogs::Error(const QString& text) {
    ShowMessage(EIcon::Error, text);
}

void CQtUserDialogs::ShowMessage(EIcon icon, const QString& text) {
    ShowBox(Parent(), BoxIcon(icon), text, QMessageBox::Ok, QMessageBox::Ok);
}

void CQtUserDialogs::ShowCaptionedMessage(EIcon icon, const QString& caption, const QString& text) {
    ShowBox(Parent(), BoxIcon(icon), text, QMessageBox::Ok, QMessageBox::Ok, caption);
}

bool CQtUserDialogs::OkCancel(EIcon icon, const QString& caption, const QString& text) {
    // Only Ok gives true; Cancel, or any other result, gives false.
    return ShowBox(Parent(), BoxIcon(icon), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                   caption) == QMessageBox::Ok;
}

bool CQtUserDialogs::Question(const QString& text, bool defaultYes) {
    // defaultYes picks the button that Enter presses.
    return ShowBox(Parent(), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QString CQtUserDialogs::GetOpenFileName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    return ChooseFile(caption, folder, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString CQtUserDialogs::GetSaveFileName(const QString& caption, const QString& folder,
                                        const QString& filter) {
    return ChooseFile(caption, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString CQtUserDialogs::GetExistingDirectory(const QString& caption, const QString& folder) {
    return ChooseFile(caption, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

QString CQtUserDialogs::GetSaveFileNameAndFilter(const QString& caption, const QString& folder,
                                                 const QString& filter, int& filterIndex) {
    return ChooseFile(caption, folder, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile, &filterIndex);
}

// acceptMode and fileMode are QFileDialog enum values passed as int. filterIndex is both input and
// output, and it is read and written only when it is not null.
QString CQtUserDialogs::ChooseFile(const QString& caption, const QString& folder, const QString& filter,
                                   int acceptMode, int fileMode, int* filterIndex) {
    CNormalCursor cursor;
    // A save dialog of a report or an export opens where the user saves such files, with a name.
    const bool save = acceptMode == QFileDialog::AcceptSave;
    // Only save dialogs start from CSaveLocation::StartPath(folder); open and folder dialogs start
    // at folder as given.
    QFileDialog dialog(Parent(), caption, save ? CSaveLocation::StartPath(folder) : folder, filter);
    const QStringList filters = dialog.nameFilters();
    // An index outside the filter list leaves the dialog's own default filter selected.
    if (filterIndex && *filterIndex >= 0 && *filterIndex < filters.size()) {
        dialog.selectNameFilter(filters.at(*filterIndex));
    }
    if (filterIndex && acceptMode == QFileDialog::AcceptSave) {
        // A name typed without extension gets the chosen filter's one before the dialog asks whether
        // to replace an existing file, so the question is about the file that will be written.
        const auto suffixOf = [&dialog](const QString& nameFilter) {
            // Takes the one extension in "(*.ext)"; for example, "PDF (*.pdf)" gives "pdf".
            // "(*.csv *.txt)" does not match and gives an empty suffix, which sets none.
            static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
            dialog.setDefaultSuffix(pattern.match(nameFilter).captured(1).toLower());
        };
        suffixOf(dialog.selectedNameFilter());
        // The suffix is recomputed each time the user picks another filter.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixOf);
    }
    dialog.setAcceptMode(QFileDialog::AcceptMode(acceptMode));
    dialog.setFileMode(QFileDialog::FileMode(fileMode));
    if (fileMode == QFileDialog::Directory) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    // Qt's own dialog (where the desktop offers none) opens so small that sizes and dates are cut.
    const QScreen* screen = dialog.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // A 1920×1080 work area gives 900×560; an 800×600 one gives 720×480.
    dialog.resize(std::min(900, room.width() * 9 / 10), std::min(560, room.height() * 8 / 10));
    // When no child with this name exists, the columns are left as they are.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Size, kind and date whole; the name takes the rest.
        const QFontMetrics metrics(details->font());
        // Columns 1 to 3 take the width of a sample value plus 24 pixels of margin.
        details->header()->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("9999,9 KiB")) + 24);
        details->header()->resizeSection(2,
                                         metrics.horizontalAdvance(QStringLiteral("SQLite-Datenbank")) + 24);
        details->header()->resizeSection(
            3, metrics.horizontalAdvance(QStringLiteral("31.12.2026 23:59:59")) + 24);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        // Without stretching the last section, the date column keeps its width and the name column
        // alone absorbs resizing.
        details->header()->setStretchLastSection(false);
    }
    // On cancel or an empty selection, the result is an empty string and filterIndex is not
    // changed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (filterIndex) {
        // The index is written back only if the chosen filter appears in the list read before the
        // dialog ran.
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0) {
            *filterIndex = int(chosen);
        }
    }
    if (save) {
        // Only saved files are remembered as the next start location.
        CSaveLocation::Remember(dialog.selectedFiles().constFirst());
    }
    return dialog.selectedFiles().constFirst();
}

bool CQtUserDialogs::EnterPassword(QString& password) {
    CNormalCursor cursor;
    TEnterPasswordForm form(Parent());
    // On cancel, the function returns false and password keeps its old value.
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
    // Both entries are returned exactly as typed; comparing them is up to the caller.
    password = form.PassEdit1->text();
    repeated = form.PassEdit2->text();
    return true;
}
