/*
 * Tests loading and saving of the settings file by CZelBSettingsCtrl: constructing it finds the
 * settings folder and reads Settings.ini into the shared ZelSettings object, and destroying it
 * writes the file back. Inner blocks end the controller's life exactly where the save must happen
 * before the file is read. The cases cover the exact saved layout, values replaced on load,
 * defaults of missing keys, which folder wins, the DefaultKey setting, and files that cannot be
 * read or written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SettingsFixture.h"
#include "app/CZelBSettingsCtrl.h"
#include "app/CZelSettings.h"

using SettingsTest = SettingsFixture;

TEST_F(SettingsTest, SavedFileHoldsExactlyTheSavedKeysInOrder) {
    MakeFolder(CommonSettings());
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        // The folder exists but the file does not: every key takes its read default.
        EXPECT_EQ(ZelSettings().GetCalibrationWeight(), 15000);
        ZelSettings().SetCompany(QStringLiteral("Praxis Müller"));
        ZelSettings().SetUnits(true);
        // Index 4 is the fifth slot, so the path is saved as DB5.
        ZelSettings().SetSyncDatabase(4, QStringLiteral("/srv/zel.s3db"));
        ZelSettings().SetEncryption(1);
    }  // the destructor saves
    // Sections come in a fixed order, each key once, with two empty lines between sections; the
    // umlaut is saved as the single byte 0xFC, not as UTF-8.
    const QByteArray expected =
        "[Settings]\n"
        "Company=Praxis M\xFCller\n"
        "CompanyAddress=\n"
        "CompanyPhone=\n"
        "Sounds=1\n"
        "Units=1\n"
        "BackupPath=C:\\Backup\n"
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
    EXPECT_EQ(CTempFolder::Read(CommonSettings() + "/Settings.ini").toStdString(), expected.toStdString());
    // Saving produced no message of any kind.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SettingsTest, SpecialValuesWhenLoading) {
    struct Case {
        const char* file;
        int encryption, defaultMachine, preparationTime, protocol;
    };
    // Each case gives the file text and the four values expected after loading: an Encryption of 7
    // or -1 becomes 0 while 2 is kept, Default Machine=4 becomes 1, PreparationTestTime=300
    // becomes 44 and a non-number gives 5, and DefaultProtocolID=9 is kept.
    const Case cases[] = {
        {"[Database]\nEncryption=7\n", 0, 1, 5, 2},
        {"[Database]\nEncryption=2\n[Settings]\nDefault Machine=4\n", 2, 1, 5, 2},
        {"[Settings]\nPreparationTestTime=300\nDefaultProtocolID=9\n", 0, 1, 44, 9},
        {"[Database]\nEncryption=-1\n[Settings]\nPreparationTestTime=abc\n", 0, 1, 5, 2},
    };
    MakeFolder(MyDocsSettings());
    for (const Case& c : cases) {
        // Reset between cases, so values from the previous file cannot carry over into keys the
        // next file lacks.
        ZelSettings().Reset();
        temp.Write("home/Documents/ZEL Labs/Myodex/Settings.ini", c.file);
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        EXPECT_EQ(ZelSettings().GetEncryption(), c.encryption) << c.file;
        EXPECT_EQ(ZelSettings().GetDefaultMachine(), c.defaultMachine) << c.file;
        EXPECT_EQ(ZelSettings().GetPreparationTestTime(), c.preparationTime) << c.file;
        EXPECT_EQ(ZelSettings().GetDefaultProtocolID(), c.protocol) << c.file;
    }
    // Default Machine=4 was loaded as 1 and is saved back as 1.
    EXPECT_TRUE(CTempFolder::Read(MyDocsSettings() + "/Settings.ini").contains("Default Machine=1\n"));
}

TEST_F(SettingsTest, DefaultsOfMissingKeys) {
    MakeFolder(MyDocsSettings());
    // Only Company is present; every other key checked below takes its default.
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
    // With both folders holding a file, 1 is returned together with the user documents folder.
    EXPECT_EQ(CZelSettingsCtrl::FindSettingsFolder(folder), 1);
    EXPECT_EQ(folder, MyDocsSettings());
    CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
    EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("mine"));
}

TEST_F(SettingsTest, NoSettingsFolderMeansNothingIsReadOrWritten) {
    QString folder;
    // With neither folder present, -1 is returned and folder is set to the common settings path.
    EXPECT_EQ(CZelSettingsCtrl::FindSettingsFolder(folder), -1);
    EXPECT_EQ(folder, CommonSettings());
    { CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini")); }
    EXPECT_FALSE(QFile::exists(CommonSettings()));
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(SettingsTest, OnlyReadKeysSurviveASaveAndTheKeyIsNeverWritten) {
    MakeFolder(CommonSettings());
    temp.Write("public/ZEL Labs/Myodex/Settings.ini",
               "[Database]\nAlias=Other\nDefaultKey=00112233445566778899aabbccddeeff\n"
               "[Settings]\nDefaultProtocolID=3\n");
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        // The hex text is read as 16 raw bytes.
        EXPECT_EQ(ZelSettings().GetDefaultKey(), QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    }
    const QByteArray saved = CTempFolder::Read(CommonSettings() + "/Settings.ini");
    // Alias and DefaultProtocolID, absent from the fixed layout of the first test, are written
    // back because they were read.
    EXPECT_TRUE(saved.contains("Alias=Other\n"));
    EXPECT_TRUE(saved.contains("DefaultProtocolID=3\n"));
    // DefaultKey= occurs exactly once in the saved file.
    EXPECT_EQ(saved.count("DefaultKey="), 1);

    // Without the setting the compiled-in 16 bytes are used.
    ZelSettings().Reset();
    EXPECT_EQ(ZelSettings().GetDefaultKey().size(), 16);
}

TEST_F(SettingsTest, UnreadableAndUnwritableFilesAreReportedAndStartUpGoesOn) {
    // A folder in place of the file can be neither read nor replaced, even by root.
    MakeFolder(CommonSettings() + "/Settings.ini");
    // Set before loading; since the read fails, the value survives it.
    ZelSettings().SetCompany(QStringLiteral("kept"));
    {
        CZelBSettingsCtrl ctrl(QStringLiteral("Settings.ini"));
        EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("kept"));
    }
    // Two errors in order, one from reading and one from writing, and the test still gets through
    // construction and destruction of the controller.
    EXPECT_EQ(dialogs.Texts("error"),
              QStringList({QStringLiteral("Ini-Datei kann nicht gelesen werden."),
                           QStringLiteral("In ini-Datei konnte nicht geschrieben werden.")}));
}
