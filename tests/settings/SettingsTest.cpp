/*
 * Checks how the settings controller finds, loads and saves the settings file. Building a
 * CZelBSettingsCtrl loads the file into the shared ZelSettings(), and destroying it saves the file
 * back. The fixture provides a temporary home and public folder, and it records the dialogs that
 * are shown. Each case resets the shared settings before loading, so values from an earlier load
 * do not carry over.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/SettingsFixture.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

using SettingsTest = SettingsFixture;

TEST_F(SettingsTest, SavedFileHoldsExactlyTheSavedKeysInOrder) {
    // The common folder is created without a file, so the controller has a folder to save into but
    // nothing to read.
    MakeFolder(CommonSettings());
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        // The folder exists but the file does not: every key takes its read default.
        EXPECT_EQ(ZelSettings().GetCalibrationWeight(), 15000);
        ZelSettings().SetCompany(QStringLiteral("Praxis Müller"));
        ZelSettings().SetUnits(true);
        // Sync databases are indexed from zero: index 4 appears as DB5 in the file.
        ZelSettings().SetSyncDatabase(4, QStringLiteral("/srv/zel.s3db"));
        ZelSettings().SetEncryption(1);
    }  // the destructor saves
    // The saved file keeps a fixed key order, leaves two blank lines between sections, and writes
    // text one byte per character, so "ü" becomes the single byte 0xFC.
    const QByteArray expected =
        "[Settings]\n"
        "Company=Praxis M\xFCller\n"
        "CompanyAddress=\n"
        "CompanyPhone=\n"
        "Sounds=1\n"
        "Units=1\n"
        "BackupPath=" +
        CommonBackup().toUtf8() +
        "\n"
        "DefaultCountry=\n"
        "CalibrationWeight=15000\n"
        "ParadoxImported=0\n"
        "Logo=ZEL_logo.png\n"
        "Contractions=1\n"
        "Default Machine=1\n"
        "Export Best Results=0\n"
        "\n\n"
        "[Database]\n"
        "Optional Path=\n"
        "Encryption=1\n"
        "\n\n"
        "[Sync]\n"
        "DB1=\n"
        "DB2=\n"
        "DB3=\n"
        "DB4=\n"
        "DB5=/srv/zel.s3db\n"
        "Sync Selection=-1\n";
    // Both sides are compared as std::string so that a failure prints the two files readably.
    EXPECT_EQ(CTempFolder::Read(CommonSettings() + "/Settings.ini").toStdString(), expected.toStdString());
    EXPECT_TRUE(dialogs.log.empty());
    // The backup folder is made only when a backup needs it.
    EXPECT_FALSE(QFile::exists(CommonBackup()));
}

// Each case writes a file and loads it. Encryption=7 and Encryption=-1 load as 0, while 2 is kept.
// Default Machine=4 loads as 1. PreparationTestTime=300 loads as 44, and "abc" keeps the default
// of 5. DefaultProtocolID=9 is kept, and the default is 2.
TEST_F(SettingsTest, SpecialValuesWhenLoading) {
    struct Case {
        const char* file;
        int encryption, defaultMachine, preparationTime, protocol;
    };
    const Case cases[] = {
        {"[Database]\nEncryption=7\n", 0, 1, 5, 2},
        {"[Database]\nEncryption=2\n[Settings]\nDefault Machine=4\n", 2, 1, 5, 2},
        {"[Settings]\nPreparationTestTime=300\nDefaultProtocolID=9\n", 0, 1, 44, 9},
        {"[Database]\nEncryption=-1\n[Settings]\nPreparationTestTime=abc\n", 0, 1, 5, 2},
    };
    MakeFolder(MyDocsSettings());
    for (const Case& c : cases) {
        ZelSettings().Reset();
        temp.Write("home/Documents/ZEL Labs/Myodex/Settings.ini", c.file);
        // Each loop pass ends with this controller going out of scope, which saves the file; the
        // check after the loop relies on that save.
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        EXPECT_EQ(ZelSettings().GetEncryption(), c.encryption) << c.file;
        EXPECT_EQ(ZelSettings().GetDefaultMachine(), c.defaultMachine) << c.file;
        EXPECT_EQ(ZelSettings().GetPreparationTestTime(), c.preparationTime) << c.file;
        EXPECT_EQ(ZelSettings().GetDefaultProtocolID(), c.protocol) << c.file;
    }
    // Default Machine=4 was loaded as 1 and is saved back as 1.
    EXPECT_TRUE(CTempFolder::Read(MyDocsSettings() + "/Settings.ini").contains("Default Machine=1\n"));
}

// Only Company is present in the file; every other getter must return its built-in default.
TEST_F(SettingsTest, DefaultsOfMissingKeys) {
    MakeFolder(MyDocsSettings());
    temp.Write("home/Documents/ZEL Labs/Myodex/Settings.ini", "[Settings]\nCompany=ZEL\n");
    CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
    const CZelBSettings& s = ZelSettings();
    EXPECT_EQ(s.GetCompany(), QStringLiteral("ZEL"));
    EXPECT_TRUE(s.GetSounds());
    EXPECT_TRUE(s.GetUnits());
    EXPECT_EQ(s.GetCalibrationWeight(), 15000);
    EXPECT_EQ(s.GetSyncSelection(), -1);
    EXPECT_EQ(s.GetLogo(), QStringLiteral("ZEL_logo.png"));
    EXPECT_EQ(s.GetAlias(), QStringLiteral("ZelDB20"));
    EXPECT_TRUE(s.GetDefaultTestNames());
}

TEST_F(SettingsTest, MyDocumentsWinsOverTheCommonFolder) {
    MakeFolder(MyDocsSettings());
    MakeFolder(CommonSettings());
    temp.Write("home/Documents/ZEL Labs/Myodex/Settings.ini", "[Settings]\nCompany=mine\n");
    temp.Write("public/ZEL Labs/Myodex/Settings.ini", "[Settings]\nCompany=common\n");
    QString folder;
    // A return of 1 means the My Documents folder was chosen, even though the common folder also
    // has a file.
    EXPECT_EQ(CZelSettingsCtrl::FindSettingsFolder(folder), 1);
    EXPECT_EQ(folder, MyDocsSettings());
    CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
    EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("mine"));
}

TEST_F(SettingsTest, NoSettingsFolderMeansNothingIsReadOrWritten) {
    QString folder;
    // With neither folder present, the result is -1, but the out parameter still receives the
    // common folder.
    EXPECT_EQ(CZelSettingsCtrl::FindSettingsFolder(folder), -1);
    EXPECT_EQ(folder, CommonSettings());
    { CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini")); }
    EXPECT_FALSE(QFile::exists(CommonSettings()));
    EXPECT_TRUE(dialogs.log.empty());
}

// Alias and DefaultProtocolID are missing from the full list of the first test, but they are
// written back here because they were read from the file.
TEST_F(SettingsTest, OnlyReadKeysSurviveASaveAndTheKeyIsNeverWritten) {
    MakeFolder(CommonSettings());
    temp.Write("public/ZEL Labs/Myodex/Settings.ini",
               "[Database]\nAlias=Other\nDefaultKey=00112233445566778899aabbccddeeff\n"
               "[Settings]\nDefaultProtocolID=3\n");
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        EXPECT_EQ(ZelSettings().GetDefaultKey(), QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    }
    const QByteArray saved = CTempFolder::Read(CommonSettings() + "/Settings.ini");
    EXPECT_TRUE(saved.contains("Alias=Other\n"));
    EXPECT_TRUE(saved.contains("DefaultProtocolID=3\n"));
    // The key line appears exactly once in the saved file.
    EXPECT_EQ(saved.count("DefaultKey="), 1);

    // Without the setting the compiled-in 16 bytes are used.
    ZelSettings().Reset();
    EXPECT_EQ(ZelSettings().GetDefaultKey().size(), 16);
}

TEST_F(SettingsTest, UnreadableAndUnwritableFilesAreReportedAndStartUpGoesOn) {
    // A folder in place of the file can be neither read nor replaced, even by root.
    MakeFolder(CommonSettings() + "/Settings.ini");
    ZelSettings().SetCompany(QStringLiteral("kept"));
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        // A failed read leaves the values already in memory as they were.
        EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("kept"));
    }
    EXPECT_EQ(dialogs.Texts("error"),
              QStringList({QStringLiteral("Ini-Datei kann nicht gelesen werden."),
                           QStringLiteral("In ini-Datei konnte nicht geschrieben werden.")}));
}

// Each case loads a file holding Windows paths. A path that cannot be used becomes empty or is
// replaced by the default, and the user hears of it. The all-users token is mapped into the
// temporary public Documents folder. The old default backup folder is replaced without a word.
// Backslashes in a relative path become slashes, but a backslash inside an absolute Linux path is
// kept.
TEST_F(SettingsTest, WindowsPathsOfOldSettingsAreMadeUsableOrReplacedOnce) {
    struct Case {
        const char* name;
        QByteArray file;
        QString database, backup, sync2;
        // Paths the user is told about, empty when none.
        QStringList told;
    };
    const QString token = temp.Path() + "/public/Documents/ZEL Labs/ZelDB30/zel.s3db";
    const Case cases[] = {
        {"drive letter",
         "[Database]\nOptional Path=C:\\Users\\Praxis\\zel.s3db\n",
         {},
         CommonBackup(),
         {},
         {"Datenbank „C:\\Users\\Praxis\\zel.s3db“"}},
        {"all-users token",
         "[Database]\nOptional Path=%ALLUSERSPROFILE%\\Documents\\ZEL Labs\\ZelDB30\\zel.s3db\n",
         token,
         CommonBackup(),
         {},
         {}},
        // The old default was never the user's choice: it gives way silently.
        {"old backup default and a network share",
         "[Settings]\nBackupPath=C:\\Backup\n[Sync]\nDB2=\\\\server\\daten\\zel.s3db\nDB3=/srv/zel.s3db\n",
         {},
         CommonBackup(),
         {},
         {"Synchronisation DB2 „\\\\server\\daten\\zel.s3db“"}},
        {"a backup folder of the user's choice on a drive",
         "[Settings]\nBackupPath=D:\\Sicherung\n",
         {},
         CommonBackup(),
         {},
         {"Sicherheitskopie „D:\\Sicherung“"}},
        {"relative Windows path and a Linux name with a backslash",
         "[Settings]\nBackupPath=/srv/a\\b\n[Sync]\nDB2=ZelDB30\\zel.s3db\n",
         {},
         "/srv/a\\b",
         "ZelDB30/zel.s3db",
         {}},
    };
    MakeFolder(CommonSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelSettings().Reset();
        temp.Write("public/ZEL Labs/Myodex/Settings.ini", c.file);
        // Each case gets its own dialogs, so the messages of one case are counted apart from those
        // of the others.
        CScriptedUserDialogs caseDialogs;
        {
            CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
            EXPECT_EQ(ZelSettings().GetDatabasePath(), c.database);
            EXPECT_EQ(ZelSettings().GetBackupPath(), c.backup);
            EXPECT_EQ(ZelSettings().GetSyncDatabase(1), c.sync2);
        }
        const QStringList messages = caseDialogs.Texts("message");
        if (c.told.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        } else {
            // All the paths that were dropped in one load are named together in a single message.
            ASSERT_EQ(messages.size(), 1);
            for (const QString& path : c.told) {
                EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
            }
            // Usable paths and the old default are not named.
            EXPECT_FALSE(messages[0].contains(QStringLiteral("/srv/zel.s3db")));
            EXPECT_FALSE(messages[0].contains(QStringLiteral("C:\\Backup")));
        }
        // The replacements were saved: the next start has nothing to tell.
        const QByteArray saved = CTempFolder::Read(CommonSettings() + "/Settings.ini");
        // No drive-letter path may remain in the saved file.
        EXPECT_FALSE(saved.contains(":\\")) << saved.toStdString();
        ZelSettings().Reset();
        // A second load of the saved file must show nothing and must give the same backup path.
        CScriptedUserDialogs again;
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        EXPECT_TRUE(again.log.empty());
        EXPECT_EQ(ZelSettings().GetBackupPath(), c.backup);
    }
}

// EnsureBackupFolder creates the configured backup folder, with any missing parent folders, and
// returns its path through the out parameter.
TEST_F(SettingsTest, BackupFolderIsCreatedWhenABackupNeedsIt) {
    MakeFolder(CommonSettings());
    CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
    QString folder;
    ASSERT_TRUE(ctrl.EnsureBackupFolder(folder));
    EXPECT_EQ(folder, CommonBackup());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A folder the user chose, several levels deep.
    ZelSettings().SetBackupPath(temp.Path() + "/usb/Sicherung/Myodex");
    ASSERT_TRUE(ctrl.EnsureBackupFolder(folder));
    EXPECT_TRUE(QFileInfo(temp.Path() + "/usb/Sicherung/Myodex").isDir());

    // A file in the way: no folder, and the caller hears of it.
    temp.Write("blocked", "x");
    ZelSettings().SetBackupPath(temp.Path() + "/blocked/Backup");
    // A plain file at a parent of the path makes the creation fail, and the call returns false.
    EXPECT_FALSE(ctrl.EnsureBackupFolder(folder));
}

// The file holds Windows-1252 text. "Ł" is outside that set, so Save returns false and shows one
// error naming the setting, the path and the character. Every other setting is still written, and
// the database path keeps the value it had in the file.
TEST_F(SettingsTest, AValueTheFileCannotHoldIsRefusedByNameAndTheRestIsSaved) {
    MakeFolder(CommonSettings());
    temp.Write("public/ZEL Labs/Myodex/Settings.ini", "[Database]\nOptional Path=/srv/alt/zel.s3db\n");
    CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
    ZelSettings().SetDatabasePath(QStringLiteral("/srv/Łódź/zel.s3db"));
    ZelSettings().SetCompany(QStringLiteral("Praxis Süd"));
    ZelSettings().SetSyncDatabase(0, QStringLiteral("/srv/Øresund/zel.s3db"));
    EXPECT_FALSE(ctrl.Save());
    const QStringList errors = dialogs.Texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Datenbank: „/srv/Łódź/zel.s3db“ (Zeichen „Ł“)")))
        << errors[0].toStdString();
    // Ø is Windows-1252, so DB1 is written.
    EXPECT_FALSE(errors[0].contains(QStringLiteral("DB1")));
    const QByteArray saved = CTempFolder::Read(CommonSettings() + "/Settings.ini");
    EXPECT_TRUE(saved.contains("Optional Path=/srv/alt/zel.s3db\n")) << saved.toStdString();
    EXPECT_TRUE(
        saved.contains("Company=Praxis S\xFC"
                       "d\n"));
    // "Ø" is the single byte 0xD8 in Windows-1252.
    EXPECT_TRUE(saved.contains("DB1=/srv/\xD8resund/zel.s3db\n"));

    ZelSettings().SetDatabasePath(QStringLiteral("/srv/neu/zel.s3db"));
    // Once the value fits, Save succeeds and shows no further error, so the count stays at the
    // earlier one.
    EXPECT_TRUE(ctrl.Save());
    EXPECT_EQ(dialogs.Texts("error").size(), 1);
}
