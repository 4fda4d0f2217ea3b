#pragma once

#include <QDialog>

class CaUserDialogs;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

// Chooses the folder for the backups: a folder typed or picked in the list; a folder that does not
// exist yet is created after a question.
class TFZelSelectDirectoryForm : public QDialog {
    Q_OBJECT
public:
    TFZelSelectDirectoryForm(QWidget* owner, const QString& startFolder, CaUserDialogs& dialogs);

    // The text of DirectoryEdit.
    QString GetDirectory() const;

    QLineEdit* DirectoryEdit = nullptr;
    QTreeView* DirectoryListBox = nullptr;
    QListWidget* FileListBox = nullptr;
    QComboBox* DriveComboBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OkButtonClick();
    void DirectoryListBoxClick(const QString& path);
    void DriveComboBoxChange();

private:
    // Shows the folder in the list, selects it and puts it into DirectoryEdit.
    void OpenFolder(const QString& path);
    void FillFiles(const QString& path);

    CaUserDialogs& m_dialogs;
    QFileSystemModel* m_model = nullptr;
    QString m_current;
};
