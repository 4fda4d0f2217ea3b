#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

// Moves both documents folders into a temporary folder and starts from a new settings record.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        temp.UseForProgramFolders();
        // The all-users token then stands for the common documents folder above.
        qunsetenv("ALLUSERSPROFILE");
        // The program looks for settings of earlier versions in the current folder.
        QDir().mkpath(temp.Path() + "/cwd");
        previousFolder = QDir::currentPath();
        QDir::setCurrent(temp.Path() + "/cwd");
        ZelSettings().Reset();
    }
    void TearDown() override {
        QDir::setCurrent(previousFolder);
        ZelSettings().Reset();
    }

    QString MyDocsSettings() const { return temp.Path() + "/home/Documents/ZEL Labs/Myodex"; }
    QString CommonSettings() const { return temp.Path() + "/public/ZEL Labs/Myodex"; }
    QString CommonBackup() const { return temp.Path() + "/public/ZEL Labs/Backup"; }
    static void MakeFolder(const QString& path) { QDir().mkpath(path); }

    QString previousFolder;
    CTempFolder temp;
    CScriptedUserDialogs dialogs;
};
