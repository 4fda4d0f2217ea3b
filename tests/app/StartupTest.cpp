/*
 * Drives the main window's start-up through scripted dialogs and checks what it leaves on disk and
 * in the saved settings. Each test builds a TMainForm inside its own scope, so the window is
 * destroyed before the database file and Settings.ini are inspected. `modal` answers windows by
 * their object name and records them in `seen`. The fixture's `dialogs`, or a per-case
 * CScriptedUserDialogs, supplies answers to questions, passwords and files and logs every text
 * shown. Tests that start several times call ZelSettings().Reset() first, so each start reads the
 * settings file afresh.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

#include "support/SettingsFixture.h"
#include "app/CZelBMainCtrl.h"
#include "app/FMainForm.h"
#include "catalogue/CMachineListCtrl.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "support/CDatabaseFiles.h"
#include "support/CModalScript.h"

namespace {

// Makes a database file with one table, encrypted with key when one is given.
void MakeDatabase(const QString& path, const std::optional<QByteArray>& key) {
    CZelDatabase_SQLite db(QStringLiteral("test"));
    db.SetKey(key);
    // A failing ASSERT here returns only from this helper, not from the calling test. `db` closes
    // when it goes out of scope at the end of the function.
    ASSERT_TRUE(db.Open(path));
    // Writing one table through the raw handle leaves a file with a real schema, unlike the empty
    // and 1-byte files that the encryption test builds by hand.
    ASSERT_EQ(sqlite3_exec(db.GetHandle(), "CREATE TABLE Probe(ID integer);", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

void ClickOk(QWidget* window, const char* button) {
    // Buttons are looked up by object name, and their spelling differs between forms ("OKButton",
    // "OkButton", "CloseButton"), so each caller passes the exact name.
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

}  // namespace

class StartupTest : public SettingsFixture {
protected:
    // Settings that name a database file, as after an earlier start.
    void WriteSettings(const QByteArray& extra = {}) {
        // The folder is created first because temp.Write is given a path inside it.
        MakeFolder(CommonSettings());
        // `extra` goes after the path inside the [Database] section. For example,
        // WriteSettings("Encryption=1\n") writes "[Database]\nOptional
        // Path=<temp>/db/zel.s3db\nEncryption=1\n".
        temp.Write("public/ZEL Labs/Myodex/Settings.ini",
                   "[Database]\nOptional Path=" + DatabasePath().toUtf8() + "\n" + extra);
    }
    // The db folder is not created here. The folder-question test depends on it being missing, and
    // other tests make it themselves with MakeFolder.
    QString DatabasePath() const { return temp.Path() + "/db/zel.s3db"; }
    // Reads the file the program saved back, not the one WriteSettings wrote.
    QByteArray SavedSettings() const { return CTempFolder::Read(CommonSettings() + "/Settings.ini"); }

    CModalScript modal;
};

TEST_F(StartupTest, FirstStartWithoutSettingsAnywhere) {
    QPoint offCentre;
    modal.On("SettingsDirectoryForm", [&](QWidget* w) {
        // The main window is not up yet: the choice opens in the middle of the screen.
        offCentre = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        ClickOk(w, "OKButton");
    });
    // Accepts the settings window with whatever defaults it shows.
    modal.On("BSettingsForm", [](QWidget* w) { ClickOk(w, "OkButton"); });
    // The first start ends in the machine list, where the user switches a machine on.
    modal.On("MachinesForm", [](QWidget* w) {
        // Exactly one machine is switched on, so the active-machine query later expects the single
        // name "Leg Press".
        auto* tree = w->findChild<QTreeWidget*>("MachineTree");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == QStringLiteral("Leg Press")) {
                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
            }
        }
        ClickOk(w, "CloseButton");
    });
    {
        TMainForm window;
        ASSERT_NE(window.GetController(), nullptr);
        EXPECT_FALSE(window.IsTerminating());
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Myodex 3"));
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        // The list opens once the main window is up, not during its construction.
        EXPECT_EQ(modal.seen, QStringList({"SettingsDirectoryForm", "BSettingsForm"}));
        // Polls for at most 50 × 20 ms until the machine list has appeared.
        for (int i = 0; i < 50 && modal.seen.size() < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Once only.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Checked after the window is destroyed, so nothing shown during teardown escapes the check.
    EXPECT_EQ(modal.seen, QStringList({"SettingsDirectoryForm", "BSettingsForm", "MachinesForm"}));
    EXPECT_EQ(modal.unexpected, 0);
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    // The log is cleared after this check, so the final empty-log check covers only the reads that
    // follow.
    EXPECT_EQ(dialogs.Texts("message"), QStringList{CMachineListCtrl::NoActiveMessage()});
    dialogs.log.clear();
    // With no settings anywhere, the database goes under the common "public" folder.
    const QString database = temp.Path() + "/public/ZEL Labs/ZelDB30/zel.s3db";
    ASSERT_TRUE(QFile::exists(database));
    CZelDatabase_SQLite check(QStringLiteral("check"));
    EXPECT_TRUE(check.Open(database) && check.IsReadable());
    // The delivered catalogue and the built-in machine were copied in.
    CSqlStatement machines(check.GetHandle(), QStringLiteral("SELECT COUNT(*) FROM MyodexMachines"));
    ASSERT_EQ(machines.Step(), CSqlStatement::StepResult::Row);
    EXPECT_EQ(machines.ColumnInt(0), 17);
    CSqlStatement active(
        check.GetHandle(),
        QStringLiteral("SELECT group_concat(MachineName) FROM MyodexMachines WHERE Active <> 0"));
    ASSERT_EQ(active.Step(), CSqlStatement::StepResult::Row);
    EXPECT_EQ(active.ColumnText(0), QStringLiteral("Leg Press"));
    const QByteArray saved = SavedSettings();
    // The path that was actually opened is written back to the settings.
    EXPECT_TRUE(saved.contains("Optional Path=" + database.toUtf8() + "\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Encryption=0\n"));
    // No import was offered, so none is recorded as done.
    EXPECT_TRUE(saved.contains("ParadoxImported=0\n"));
    // A first start saves the defaults, not the empty values of a new record.
    EXPECT_TRUE(saved.contains("CalibrationWeight=15000\n"));
    EXPECT_TRUE(saved.contains("Units=1\n"));
    EXPECT_TRUE(saved.contains("BackupPath=" + (temp.Path() + "/public/ZEL Labs/Backup").toUtf8() + "\n"));
    // The keys only this program reads take their defaults at once, not at the next start.
    EXPECT_EQ(ZelSettings().GetDefaultProtocolID(), 2);
    EXPECT_EQ(ZelSettings().GetPreparationTestTime(), 5);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(StartupTest, MyDocumentsChosenAndOldSettingsCopiedFromTheCurrentFolder) {
    // An old Settings.ini in the current folder stands in for earlier settings. Its
    // PreparationTestTime of 7 must win over the default of 5 seen in the first test.
    temp.Write("cwd/Settings.ini", "[Settings]\nCompany=Alte Praxis\nPreparationTestTime=7\n");
    modal.On("SettingsDirectoryForm", [](QWidget* w) {
        // Choosing My Documents moves both the settings and the database under home/Documents.
        w->findChild<QRadioButton*>("MyDocumentsRadio")->setChecked(true);
        ClickOk(w, "OKButton");
    });
    {
        TMainForm window;
        ASSERT_NE(window.GetController(), nullptr);
    }
    // The old file counts as present settings: no settings window.
    EXPECT_EQ(modal.seen, QStringList({"SettingsDirectoryForm"}));
    const QByteArray saved = CTempFolder::Read(MyDocsSettings() + "/Settings.ini");
    EXPECT_TRUE(saved.contains("Company=Alte Praxis\n"));
    EXPECT_TRUE(QFile::exists(temp.Path() + "/home/Documents/ZEL Labs/ZelDB30/zel.s3db"));
    // The key from the old file is kept.
    EXPECT_EQ(ZelSettings().GetPreparationTestTime(), 7);
    // A key the old file lacks still takes its default.
    EXPECT_EQ(ZelSettings().GetDefaultProtocolID(), 2);
}

TEST_F(StartupTest, DatabasePathOfOldWindowsSettings) {
    struct Case {
        const char* name;
        QByteArray optionalPath;
        QString opened;
        // Whether a message naming the unusable path is expected, on the first start only.
        bool told;
    };
    const Case cases[] = {
        // A drive names nothing here: the default database, and the user hears of it once.
        {"drive letter", "C:\\Users\\Praxis\\Documents\\ZEL Labs\\ZelDB30\\zel.s3db",
         temp.Path() + "/public/ZEL Labs/ZelDB30/zel.s3db", true},
        {"all-users token", "%ALLUSERSPROFILE%\\Documents\\ZEL Labs\\ZelDB30\\zel.s3db",
         temp.Path() + "/public/Documents/ZEL Labs/ZelDB30/zel.s3db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder of the database that is expected to open is created in advance.
        MakeFolder(QFileInfo(c.opened).path());
        MakeFolder(CommonSettings());
        temp.Write("public/ZEL Labs/Myodex/Settings.ini",
                   "[Database]\nOptional Path=" + c.optionalPath + "\n");
        // The second start reads the path written back by the first, so it must not repeat the
        // message.
        for (int start = 0; start < 2; ++start) {
            ZelSettings().Reset();
            CScriptedUserDialogs caseDialogs;
            {
                TMainForm window;
                ASSERT_NE(window.GetController(), nullptr);
            }
            const QStringList messages = caseDialogs.Texts("message");
            if (c.told && start == 0) {
                EXPECT_EQ(messages.size(), 1);
                // The message has to quote the path exactly as the old settings spelled it.
                EXPECT_TRUE(messages.join('|').contains(QString::fromLatin1(c.optionalPath)))
                    << messages.join('|').toStdString();
            } else {
                EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            }
            EXPECT_TRUE(caseDialogs.Texts("question").isEmpty());
            EXPECT_TRUE(QFile::exists(c.opened));
            EXPECT_TRUE(SavedSettings().contains("Optional Path=" + c.opened.toUtf8() + "\n"))
                << SavedSettings().toStdString();
        }
        // Nothing was created under a Windows name beside the folders.
        EXPECT_EQ(QDir(temp.Path()).entryList(QDir::Files).size(), 0);
        EXPECT_EQ(QDir(temp.Path() + "/cwd").entryList(QDir::Files).size(), 0);
    }
    EXPECT_EQ(modal.unexpected, 0);
}

TEST_F(StartupTest, NoToTheFolderQuestionEndsWithoutOpening) {
    // The settings name <temp>/db/zel.s3db, but the db folder does not exist, so the program asks
    // whether to create it.
    WriteSettings();
    // "No" is the only scripted answer, so the start ends before any database is made.
    dialogs.questionAnswers = {false};
    TMainForm window;
    EXPECT_EQ(window.GetController(), nullptr);
    EXPECT_TRUE(window.IsTerminating());
    ASSERT_EQ(dialogs.Texts("question").size(), 1);
    EXPECT_TRUE(dialogs.Texts("question")[0].startsWith("Das Verzeichnis:\n"));
    EXPECT_TRUE(dialogs.Texts("question")[0].endsWith("\nexistiert nicht. Möchten Sie es erstellen?"));
    EXPECT_FALSE(QFile::exists(DatabasePath()));
}

TEST_F(StartupTest, TheOldDatabaseIsOfferedOnceWhenItsTablesAreThere) {
    WriteSettings();
    MakeFolder(QFileInfo(DatabasePath()).path());
    const QString question =
        QStringLiteral("Möchten Sie Ihre alte Datenbank bevor Myodex Software Version 3.0.0 importieren?");
    struct Start {
        const char* what;
        bool oldTables;
        QStringList questions;
    };
    // The starts run in order and share the saved settings: the third start sees the
    // ParadoxImported=1 written by the second.
    const Start starts[] = {
        {"no old folder", false, {}},
        {"old tables, answered No", true, {question}},
        {"answered before", true, {}},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        if (start.oldTables) {
            // The file only has to exist for the question to appear. Its content is never parsed,
            // because the answer is No.
            temp.Write("public/ZelDB20/groups.db", "not read: the answer is No");
        }
        ZelSettings().Reset();
        CScriptedUserDialogs startDialogs;
        startDialogs.questionAnswers = {false};
        {
            TMainForm window;
            ASSERT_NE(window.GetController(), nullptr);
        }
        EXPECT_EQ(startDialogs.Texts("question"), start.questions);
        // Answered either way, the question is not asked again.
        EXPECT_TRUE(SavedSettings().contains(start.oldTables ? "ParadoxImported=1\n" : "ParadoxImported=0\n"))
            << SavedSettings().toStdString();
    }
    EXPECT_EQ(modal.unexpected, 0);
}

// A wrong password and a damaged file both end the program, each with its own words: a file cut short
// is never called a wrong password. An existing empty file is made a database only when the user
// agrees; declined, the program ends and the file keeps its bytes.
TEST_F(StartupTest, EncryptionIsFoundAndRecorded) {
    enum class EError { None, WrongPassword, Damaged };
    struct Case {
        const char* name;
        std::optional<QByteArray> key;
        // The password dialogs' answers, one for each prompt, in order.
        std::deque<CScriptedUserDialogs::PasswordAnswer> passwords;
        bool opens;
        const char* recorded;
        // The number of password prompts that are expected.
        int prompts;
        EError error = EError::None;
        qint64 cut = 0;               // bytes cut off the end of the file
        const char* bytes = nullptr;  // the whole file instead of a database
        std::deque<bool> answers = {};
    };
    // Databases encrypted with this key must open without a prompt and be recorded as
    // Encryption=1.
    const QByteArray builtIn = ZelSettings().GetDefaultKey();
    const Case cases[] = {
        {"plain", std::nullopt, {}, true, "Encryption=0\n", 0},
        {"built-in key", builtIn, {}, true, "Encryption=1\n", 0},
        {"password",
         QByteArray("Geheim\xE4"),
         {{true, QStringLiteral("Geheimä"), {}}},
         true,
         "Encryption=2\n",
         1},
        {"wrong password",
         QByteArray("Geheim"),
         {{true, QStringLiteral("geheim"), {}}},
         false,
         "Encryption=1\n",
         1,
         EError::WrongPassword},
        {"plain, without its last 4 KB", std::nullopt, {}, false, "Encryption=1\n", 0, EError::Damaged, 4096},
        {"password, without its last page",
         QByteArray("Geheim"),
         {{true, QStringLiteral("Geheim"), {}}},
         false,
         "Encryption=1\n",
         1,
         EError::Damaged,
         CDatabaseFiles::kPageSize},
        {"empty file, declined", std::nullopt, {}, false, "Encryption=1\n", 0, EError::None, 0, "", {false}},
        {"1-byte file, agreed", std::nullopt, {}, true, "Encryption=0\n", 0, EError::None, 0, "x", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file left by the previous case, so each case starts from its own bytes.
        QFile::remove(DatabasePath());
        MakeFolder(temp.Path() + "/db");
        if (c.bytes) {
            temp.Write("db/zel.s3db", c.bytes);
        } else if (c.cut > 0) {
            ASSERT_TRUE(CDatabaseFiles::MakeSound(DatabasePath(), c.key));
            ASSERT_TRUE(CDatabaseFiles::CutShort(DatabasePath(), c.cut));
        } else {
            MakeDatabase(DatabasePath(), c.key);
        }
        // A snapshot of the file, used to prove that a refused file is left byte for byte
        // unchanged.
        const QByteArray file = CTempFolder::Read(DatabasePath());
        // The settings claim the built-in key, so a change of mode must be written.
        WriteSettings("Encryption=1\n");
        // Without this reset, the previous case's settings would still be held in memory.
        ZelSettings().Reset();
        CScriptedUserDialogs caseDialogs;
        caseDialogs.passwordAnswers = c.passwords;
        caseDialogs.questionAnswers = c.answers;
        {
            TMainForm window;
            EXPECT_EQ(window.GetController() != nullptr, c.opens);
            EXPECT_EQ(window.IsTerminating(), !c.opens);
        }
        // The cast makes both sides size_t for EXPECT_EQ.
        EXPECT_EQ(caseDialogs.Texts("password").size(), size_t(c.prompts));
        EXPECT_EQ(caseDialogs.Texts("question").size(), c.answers.size());
        EXPECT_EQ(caseDialogs.unexpected, 0);
        EXPECT_TRUE(SavedSettings().contains(c.recorded)) << SavedSettings().toStdString();
        // Refusals are reported as errors, never as plain messages.
        EXPECT_TRUE(caseDialogs.Texts("message").isEmpty());
        switch (c.error) {
            case EError::None:
                EXPECT_TRUE(caseDialogs.Texts("error").isEmpty());
                break;
            case EError::WrongPassword:
                EXPECT_EQ(caseDialogs.Texts("error"), QStringList({"Falsches Passwort!"}));
                break;
            case EError::Damaged:
                EXPECT_EQ(
                    caseDialogs.Texts("error"),
                    QStringList({QStringLiteral("Die Datenbank %1 ist beschädigt: database disk image is "
                                                "malformed.\nStellen Sie sie aus einer Sicherheitskopie "
                                                "wieder her.")
                                     .arg(QDir::toNativeSeparators(DatabasePath()))}));
                break;
        }
        if (!c.opens) {
            // Applies to the cut-short and declined-empty-file cases as well as the wrong
            // password.
            EXPECT_EQ(CTempFolder::Read(DatabasePath()), file);
        }
    }
    EXPECT_EQ(modal.unexpected, 0);
}

TEST_F(StartupTest, ADatabaseThatCannotBeLoadedEndsTheProgramWithAnExplanation) {
    MakeFolder(temp.Path() + "/db");
    {
        // A separate connection, closed at the end of this block, before the program opens the
        // file.
        CZelDatabase_SQLite db(QStringLiteral("other"));
        ASSERT_TRUE(db.Open(DatabasePath()));
        ASSERT_TRUE(
            CSqlStatement(db.GetHandle(), QStringLiteral("CREATE VIEW Groups AS SELECT 1 AS ID")).Execute());
    }
    WriteSettings();
    TMainForm window;
    EXPECT_EQ(window.GetController(), nullptr);
    EXPECT_TRUE(window.IsTerminating());
    const QStringList messages = dialogs.Texts("error");
    ASSERT_FALSE(messages.isEmpty());
    // Only the end of the last error is fixed. The engine's own words come before it.
    EXPECT_TRUE(messages.last().endsWith(
        "\n\nStellen Sie sicher, dass Sie über Lese-/Schreiberlaubnis für die Datenbank und die "
        "Programmverzeichnisse verfügen.\n\nDie Anwendung wird jetzt beendet."))
        << messages.last().toStdString();
}
