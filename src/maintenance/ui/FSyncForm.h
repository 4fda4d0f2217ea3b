#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class CaUserDialogs;
class CZelBDataManager;
class CZelBSettingsCtrl;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Datenbank synchronisieren": a second database file, the target, and the copying of what one side
// lacks from the other (Import: target into the open database, Export: the other way, Synchronisieren:
// both, import first). The five most recently chosen targets are kept in the settings.
class TSyncForm : public QDialog {
    Q_OBJECT
public:
    TSyncForm(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settingsCtrl,
              CZelBDataManager& openDatabase);
    // Writes the recent targets and the chosen one into the settings file.
    ~TSyncForm() override;

    // Runs the window modally. True when it closed after a merge (also one that stopped at a
    // failure): the open database's data manager then no longer matches its file, and the caller must
    // reload it (ReloadGroupsAndPersons, then OpenCatalogueAndTests) and rebuild every view that
    // holds its records. False when the window was closed without a merge; nothing was changed then.
    static bool Synchronize(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settingsCtrl,
                            CZelBDataManager& openDatabase);

    // Opens the file as the target. A missing folder, a refused file, a wrong password or a new file
    // the user does not want keeps the previous target; false then.
    bool OpenTarget(const QString& path);
    // The path of the open target; empty without one.
    QString TargetPath() const;
    CZelBDataManager* Target() const { return m_target.get(); }

    QComboBox* DBComboBox = nullptr;
    QPushButton* BrowseButton = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    QPushButton* SyncSpeedButton = nullptr;
    QPushButton* ExportSpeedButton = nullptr;
    QPushButton* ImportSpeedButton = nullptr;
    QPushButton* CloseSpeedButton = nullptr;
    QFrame* AnimationPanel = nullptr;
    QLabel* InfoLabel = nullptr;

    void DBComboBoxChange(int index);
    void BrowseButtonClick();
    void ImportSpeedButtonClick();
    void ExportSpeedButtonClick();
    void SyncSpeedButtonClick();
    void CloseSpeedButtonClick();
    // Refused while a merge runs: the merge would go on under a closed window.
    void reject() override;

private:
    enum class EDirection { Import, Export, Both };
    void RunMerges(EDirection direction);
    // One merge; false when it stopped (the reason has been shown).
    bool Merge(CZelBDataManager& sender, CZelBDataManager& receiver, const QString& failureText);
    void FillContents();
    void SetRunning(bool running);
    void UpdateButtons();
    // Selects the combo entry of the open target again, without opening it anew.
    void SelectTargetEntry();
    void WriteSettings();

    CaUserDialogs& m_dialogs;
    CZelBSettingsCtrl& m_settingsCtrl;
    CZelBDataManager& m_openDatabase;
    std::unique_ptr<CZelBDataManager> m_target;
    bool m_running = false;
};
