#pragma once

#include "settings/CZelSettingsCtrl.h"

class CZelBDataManager;
class CZelBSettings;

// The program's settings controller: the process's record, the two keys only this program reads,
// saving, and the data manager that the settings window lists the catalogue from.
class CZelBSettingsCtrl : public CZelSettingsCtrl {
public:
    explicit CZelBSettingsCtrl(const QString& fileName);
    // Saves the settings file.
    ~CZelBSettingsCtrl() override;

    // Reads every key again (after the settings folder was created or a settings file copied in).
    void Load();
    // Writes every saved key; other keys of the file stay as they are. False, with the user told,
    // when the file cannot be written or a value cannot be held by it (that key keeps its old
    // value, the others are written). Without a settings folder nothing is written: true.
    bool Save();

    void SetDataManager(CZelBDataManager* dataManager) { m_dataManager = dataManager; }
    CZelBDataManager* GetDataManager() const { return m_dataManager; }
    CZelBSettings& GetRecord() const;

private:
    // "DefaultProtocolID" and "PreparationTestTime".
    void ReadOwnKeys(const CIniFile& ini);

    CZelBDataManager* m_dataManager = nullptr;
};
