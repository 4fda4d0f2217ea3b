#pragma once

#include <QDialog>
#include <QString>

class CaUserDialogs;
class CBaseZelDataManager;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The import of the old Paradox database: the folder of its tables, what is taken over, and the
// progress while it runs.
class TDBConvertForm : public QDialog {
    Q_OBJECT
public:
    TDBConvertForm(CaUserDialogs& dialogs, CBaseZelDataManager& manager, const QString& folder,
                   QWidget* parent = nullptr);

    // Runs the whole import with this window: the user confirms or picks the folder and starts it,
    // the window shows the progress, and every message (a folder without the old tables, a damaged
    // table, the summary) is shown through dialogs. True when groups and persons were written (or
    // were all there already); the data manager's memory is then out of date and must be reloaded.
    // False when the window was closed without an import.
    static bool Import(QWidget* parent, CaUserDialogs& dialogs, CBaseZelDataManager& manager,
                       const QString& folder);

    // The folder the import reads, as shown (and typed) in DirEdit.
    QString Folder() const;
    bool Imported() const { return m_imported; }

    QLineEdit* DirEdit = nullptr;
    QPushButton* DirButton = nullptr;
    QCheckBox* GroupsCheckBox = nullptr;
    QPushButton* ConvertButton = nullptr;
    QLabel* ProgressLabel = nullptr;
    QProgressBar* ProgressBar = nullptr;

    void DirButtonClick();
    void ConvertButtonClick();
    void SetProgressText(const QString& text);
    void SetProgressPosition(int position, int maximum);
    // Refused while the import runs: closing the window would leave it running underneath.
    void reject() override;

private:
    void SetRunning(bool running);

    CaUserDialogs& m_dialogs;
    CBaseZelDataManager& m_manager;
    bool m_running = false;
    bool m_imported = false;
};
