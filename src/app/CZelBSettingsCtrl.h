#pragma once

#include "app/CZelSettingsCtrl.h"

class CZelBDataManager;
class CZelBSettings;

// The program's settings controller: the process's record, the two keys only this program reads,
// saving, and the data manager that the settings window lists the catalogue from.
class CZelBSettingsCtrl : public CZelSettingsCtrl {
public:
    explicit CZelBSettingsCtrl(const QString& fileName);
    // Saves the settings file.
    ~CZelBSettingsCtrl() override;

    // Reads every key again (after a settings file was copied in).
    void Load();
    // Writes every saved key; other keys of the file stay as they are.
    void Save();

    void SetDataManager(CZelBDataManager* dataManager) { m_dataManager = dataManager; }
    CZelBDataManager* GetDataManager() const { return m_dataManager; }
    CZelBSettings& GetRecord() const;

private:
    CZelBDataManager* m_dataManager = nullptr;
};
