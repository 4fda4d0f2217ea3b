#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelKeyProbe.h"
#include "support/CDatabaseFiles.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

using Outcome = CZelKeyProbe::Outcome;

const QByteArray kBuiltIn = QByteArray::fromHex("00112233445566778899aabbccddeeff");

QString Damage(const QString& path) {
    return QStringLiteral(
               "Die Datenbank %1 ist beschädigt: database disk image is malformed.\n"
               "Stellen Sie sie aus einer Sicherheitskopie wieder her.")
        .arg(QDir::toNativeSeparators(path));
}

QString NoDatabase(const QString& path) {
    return QStringLiteral(
               "Die Datei %1 enthält keine Datenbank.\nSoll darin eine neue, leere Datenbank "
               "angelegt werden?")
        .arg(QDir::toNativeSeparators(path));
}

}  // namespace

// Only a key that does not fit is a wrong password. A file cut short is damaged, whichever key reads
// it: the probe says so with the engine's words and asks no further password. A file of 0 or 1 byte,
// which the engine would take for an empty database, becomes one only after the user agreed; declined,
// it keeps every byte.
TEST(KeyProbeTest, TellsAWrongKeyFromADamagedOrEmptyFile) {
    CTempFolder folder;
    const auto sound = [](const QString& path) { return CDatabaseFiles::MakeSound(path); };
    const auto encrypted = [](const QString& path) {
        return CDatabaseFiles::MakeSound(path, QByteArray("Geheim"));
    };
    const auto bytes = [](const QByteArray& content) {
        return [content](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        };
    };
    const auto cut = [](const std::function<bool(const QString&)>& make, qint64 by) {
        return [make, by](const QString& path) { return make(path) && CDatabaseFiles::CutShort(path, by); };
    };
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* typed;  // the password answer; nullptr when no prompt is expected
        std::deque<bool> answers;
        Outcome outcome;
        int mode;
        bool damaged;  // the message names the damage, else "Falsches Passwort!" or none
    };
    const Case cases[] = {
        {"sound plain file", sound, nullptr, {}, Outcome::Opened, 0, false},
        {"sound encrypted file, right password", encrypted, "Geheim", {}, Outcome::Opened, 2, false},
        {"sound encrypted file, wrong password", encrypted, "geheim", {}, Outcome::WrongPassword, 2, false},
        {"plain file without its last 4 KB", cut(sound, 4096), nullptr, {}, Outcome::Damaged, 0, true},
        {"encrypted file without its last page, right password",
         cut(encrypted, CDatabaseFiles::kPageSize),
         "Geheim",
         {},
         Outcome::Damaged,
         2,
         true},
        {"0-byte file, declined", bytes({}), nullptr, {false}, Outcome::NotCreated, 0, false},
        {"1-byte file, declined", bytes("x"), nullptr, {false}, Outcome::NotCreated, 0, false},
        {"0-byte file, agreed", bytes({}), nullptr, {true}, Outcome::Opened, 0, false},
        {"1-byte file, agreed", bytes("x"), nullptr, {true}, Outcome::Opened, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.File(QStringLiteral("case%1/zel.s3db").arg(++n));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(c.make(path));
        const QStringList entries = QDir(QFileInfo(path).path()).entryList(QDir::Files);
        const QByteArray before = CTempFolder::Read(path);

        CScriptedUserDialogs dialogs;
        if (c.typed) {
            dialogs.passwordAnswers = {{true, QString::fromLatin1(c.typed), {}}};
        }
        dialogs.questionAnswers = c.answers;
        CZelDatabase_SQLite db(QStringLiteral("Zel Database"));
        const CZelKeyProbe::Result result = CZelKeyProbe::Probe(db, path, std::nullopt, kBuiltIn, dialogs);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.mode, c.mode);
        EXPECT_EQ(dialogs.Texts("password").size(), c.typed ? 1 : 0);
        EXPECT_EQ(dialogs.Texts("question"),
                  c.answers.empty() ? QStringList() : QStringList{NoDatabase(path)});
        EXPECT_EQ(dialogs.unexpected, 0);
        EXPECT_TRUE(dialogs.Texts("message").isEmpty() && dialogs.Texts("error").isEmpty());
        const QString message = CZelKeyProbe::FailureMessage(result, path);
        if (c.damaged) {
            EXPECT_EQ(message, Damage(path));
        } else if (c.outcome == Outcome::WrongPassword) {
            EXPECT_EQ(message, QStringLiteral("Falsches Passwort!"));
        } else {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        }

        if (c.outcome == Outcome::Opened) {
            // Ready for the tables of the data manager.
            EXPECT_TRUE(
                CSqlStatement(db.GetHandle(), QStringLiteral("CREATE TABLE Probe(ID integer)")).Execute());
            db.Close();
            CZelDatabase_SQLite again(QStringLiteral("again"));
            again.SetKey(c.mode == 2 ? std::optional<QByteArray>("Geheim") : std::nullopt);
            EXPECT_TRUE(again.Open(path) && again.IsReadable());
            EXPECT_EQ(again.IsTableMissing(QStringLiteral("Probe")), 0);
        } else {
            // Nothing is written to a file that did not open: no byte, no journal.
            EXPECT_EQ(db.GetHandle(), nullptr);
            EXPECT_EQ(CTempFolder::Read(path), before);
            EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), entries);
        }
    }
}

// Damage is told the same way when the caller names its own key (reopening the database that was open
// before a change), and a file that the engine refuses outright has no words of the probe.
TEST(KeyProbeTest, DamageUnderTheCallersKeyAndARefusedPath) {
    CTempFolder folder;
    CScriptedUserDialogs dialogs;
    const QString path = folder.File("zel.s3db");
    ASSERT_TRUE(CDatabaseFiles::MakeSound(path, QByteArray("Geheim")));
    ASSERT_TRUE(CDatabaseFiles::CutShort(path, CDatabaseFiles::kPageSize));
    CZelDatabase_SQLite db(QStringLiteral("Zel Database"));
    const CZelKeyProbe::Result damaged =
        CZelKeyProbe::Probe(db, path, QByteArray("Geheim"), kBuiltIn, dialogs);
    EXPECT_EQ(damaged.outcome, Outcome::Damaged);
    EXPECT_EQ(damaged.mode, 0);
    EXPECT_EQ(CZelKeyProbe::FailureMessage(damaged, path), Damage(path));
    EXPECT_TRUE(dialogs.log.empty());

    const QString nowhere = folder.File("kein/Ordner/zel.s3db");
    const CZelKeyProbe::Result refused = CZelKeyProbe::Probe(db, nowhere, std::nullopt, kBuiltIn, dialogs);
    EXPECT_EQ(refused.outcome, Outcome::CannotOpen);
    EXPECT_TRUE(CZelKeyProbe::FailureMessage(refused, nowhere).isEmpty());
    EXPECT_TRUE(dialogs.log.empty());
}
