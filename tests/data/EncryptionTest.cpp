/*
 * Tests that switching a database's encryption through CZelEncryptionCtrl rewrites the file and
 * records the chosen mode in the saved settings. SetUp creates the settings folder and a settings
 * controller, then opens a plain database holding a one-row Probe table. Each test applies modes
 * and checks the result from outside: by the file's header (StartsPlain) and by whether a fresh
 * connection with a given key can read Probe (ReadsWith). Password prompts are answered from the
 * scripted answers queued before each Apply.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "support/SettingsFixture.h"
#include "data/CZelEncryptionCtrl.h"
#include "db/CZelDatabase_SQLite.h"
#include "settings/CZelBSettingsCtrl.h"

namespace {

bool StartsPlain(const QString& path) {
    QFile file(path);
    // Compares all 16 bytes, including the trailing NUL, so the length is given explicitly; a file
    // that cannot be opened also counts as not plain.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Whether a fresh connection with that key reads the table written at the start.
bool ReadsWith(const QString& path, const std::optional<QByteArray>& key) {
    CZelDatabase_SQLite db(QStringLiteral("check"));
    db.SetKey(key);
    // IsTableMissing yields 0 when the table is present, so this only passes if the key actually
    // decrypts the schema.
    return db.Open(path) && db.IsReadable() && db.IsTableMissing(QStringLiteral("Probe")) == 0;
}

}  // namespace

class EncryptionTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        MakeFolder(CommonSettings());
        settings = std::make_unique<CZelBSettingsCtrl>(QStringLiteral("Settings.ini"));
        path = temp.Path() + "/zel.s3db";
        ASSERT_TRUE(db.Open(path));
        // The row is written while the file is still plain, so each later Apply must carry it
        // through the rewrite.
        ASSERT_EQ(sqlite3_exec(db.GetHandle(), "CREATE TABLE Probe(ID integer); INSERT INTO Probe VALUES(7);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    QByteArray SavedSettings() const { return CTempFolder::Read(CommonSettings() + "/Settings.ini"); }

    std::unique_ptr<CZelBSettingsCtrl> settings;
    CZelDatabase_SQLite db{QStringLiteral("Zel Database v.3.0")};
    QString path;
};

TEST_F(EncryptionTest, EveryDirectionChangesTheFile) {
    const QByteArray builtIn = ZelSettings().GetDefaultKey();
    CZelEncryptionCtrl encryption(db, *settings);

    ASSERT_TRUE(encryption.Apply(CZelEncryptionCtrl::kStandard));
    EXPECT_FALSE(StartsPlain(path));
    EXPECT_TRUE(ReadsWith(path, builtIn));
    EXPECT_FALSE(ReadsWith(path, std::nullopt));
    EXPECT_TRUE(SavedSettings().contains("Encryption=1\n"));

    // One confirmed answer whose password and repetition match, so the user-defined mode is
    // accepted.
    dialogs.passwordAnswers = {{true, QStringLiteral("Kraft"), QStringLiteral("Kraft")}};
    ASSERT_TRUE(encryption.Apply(CZelEncryptionCtrl::kUserDefined));
    EXPECT_TRUE(ReadsWith(path, QByteArray("Kraft")));
    EXPECT_FALSE(ReadsWith(path, builtIn));
    EXPECT_TRUE(SavedSettings().contains("Encryption=2\n"));

    ASSERT_TRUE(encryption.Apply(CZelEncryptionCtrl::kNone));
    EXPECT_TRUE(StartsPlain(path));
    EXPECT_TRUE(ReadsWith(path, std::nullopt));
    EXPECT_TRUE(SavedSettings().contains("Encryption=0\n"));
    // The open connection still works on the file.
    EXPECT_TRUE(db.IsReadable());
    // Only the user-defined step prompts for a new password; standard and none never ask.
    EXPECT_EQ(dialogs.Texts("newpassword").size(), 1);
    EXPECT_TRUE(dialogs.Texts("error").isEmpty());
    EXPECT_TRUE(dialogs.Texts("message").isEmpty());
}

TEST_F(EncryptionTest, RefusedPasswordsChangeNothingButTheSettingsAreSaved) {
    struct Case {
        CScriptedUserDialogs::PasswordAnswer answer;
        const char* error;  // nullptr: no message
    };
    const Case cases[] = {
        {{false, QStringLiteral("a"), QStringLiteral("a")}, nullptr},
        {{true, QStringLiteral("eins"), QStringLiteral("zwei")}, "Die Passwörter stimmen nicht überein!"},
        {{true, QString(), QString()}, "Ein leeres Passwort ist nicht erlaubt."},
        {{true, QStringLiteral("Ω"), QStringLiteral("Ω")}, "kann nicht gespeichert werden"},
    };
    for (const Case& c : cases) {
        // Removing the file first means the later contains check can only see what this
        // iteration's Apply wrote.
        QFile::remove(CommonSettings() + "/Settings.ini");
        dialogs.log.clear();
        dialogs.passwordAnswers = {c.answer};
        EXPECT_FALSE(CZelEncryptionCtrl(db, *settings).Apply(CZelEncryptionCtrl::kUserDefined));
        EXPECT_TRUE(StartsPlain(path));
        // A refused password leaves the mode at 0, and that value is still written to the settings
        // file.
        EXPECT_EQ(ZelSettings().GetEncryption(), 0);
        EXPECT_TRUE(SavedSettings().contains("Encryption=0\n"));
        if (c.error) {
            EXPECT_TRUE(dialogs.Saw("error", QString::fromUtf8(c.error))) << c.error;
        } else {
            EXPECT_TRUE(dialogs.Texts("error").isEmpty());
        }
    }
}
