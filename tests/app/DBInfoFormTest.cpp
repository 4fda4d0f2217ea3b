/*
 * Checks the database information window. Byte counts are formatted as exact Bytes or whole KB,
 * and unreadable files give empty size text. The form fills its general, software and
 * table-reference lists from an opened CZelBDataManager. The fixture points MYODEX_DATA_DIR into a
 * temporary folder. Open creates a SQLite file there, plain or keyed, and wraps it in a manager
 * that owns the connection.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

#include "app/FDBInfoForm.h"
#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "db/CZelTestrefDataCtrl.h"
#include "db/CZelVersionDataCtrl.h"
#include "platform/CDayNumber.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Reads one row's text column by column. A row index with no item yields an empty list, because
// the loop stops on a null item.
QStringList Row(const QTreeWidget* list, int row) {
    QStringList texts;
    const QTreeWidgetItem* item = list->topLevelItem(row);
    for (int column = 0; item && column < list->columnCount(); ++column) {
        texts << item->text(column);
    }
    return texts;
}

}  // namespace

// Below 1024 bytes the exact count is shown; from 1024 on, whole kilobytes rounded down. For
// example, 2047 gives 1 KB and 5,000,000 / 1024 = 4882.8 gives 4882 KB.
TEST(DBInfoSizeTest, BytesBelowOneKilobyteElseWholeKilobytes) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"}, {1023, "1023 Bytes"}, {1024, "1 KB"},         {1025, "1 KB"},
        {2047, "1 KB"}, {2048, "2 KB"},       {5'000'000, "4882 KB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDBInfoForm::SizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST(DBInfoSizeTest, FileSizeOrEmptyWhenTheFileCannotBeExamined) {
    CTempFolder temp;
    // A real file of 1023 bytes and one of 2047 bytes follow the same limits. A missing file and
    // an empty path give empty text, not "0 Bytes".
    EXPECT_EQ(TDBInfoForm::FileSizeText(temp.Write("small", QByteArray(1023, 'x'))), "1023 Bytes");
    EXPECT_EQ(TDBInfoForm::FileSizeText(temp.Write("large", QByteArray(2047, 'x'))), "1 KB");
    EXPECT_EQ(TDBInfoForm::FileSizeText(temp.File("missing")), "");
    EXPECT_EQ(TDBInfoForm::FileSizeText(QString()), "");
}

class DBInfoFormTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("MYODEX_DATA_DIR", (temp.Path() + "/data").toUtf8()); }
    void TearDown() override { qunsetenv("MYODEX_DATA_DIR"); }

    // Creates the file's parent folders first, because the name may include subfolders. EXPECT is
    // used instead of ASSERT since ASSERT cannot return from a function that returns a value.
    std::unique_ptr<CZelBDataManager> Open(const std::optional<QByteArray>& key,
                                           const QString& name = QStringLiteral("zel.s3db")) {
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        connection->SetKey(key);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(temp.File(name)).path()));
        EXPECT_TRUE(connection->Open(temp.File(name)));
        return std::make_unique<CZelBDataManager>(std::move(connection));
    }

    CTempFolder temp;
    CScriptedUserDialogs dialogs;
};

TEST_F(DBInfoFormTest, PlainAndEncryptedDatabases) {
    const struct {
        const char* name;
        std::optional<QByteArray> key;
        const char* encryption;
    } cases[] = {
        {"plain", std::nullopt, "Aus"},
        {"with key", QByteArray("0123456789abcdef"), "Ein"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file before each case, so the keyed case creates a new encrypted file
        // instead of opening the plain one.
        QFile::remove(temp.File("zel.s3db"));
        auto manager = Open(c.key);
        const TDBInfoForm form(nullptr, *manager);
        const QTreeWidget* general = form.GeneralInformationListView;
        ASSERT_EQ(general->topLevelItemCount(), 5);
        // The rows in their order; the encryption comes last.
        EXPECT_EQ(Row(general, 0), QStringList({"Physische Lokalisation", manager->GetDatabase().GetPath()}));
        EXPECT_EQ(Row(general, 1), QStringList({"Datenbank-Version", "3.6.15"}));
        EXPECT_EQ(Row(general, 2), QStringList({"Datenbank-Engine", "SQLite 3.53.2, AES-128"}));
        EXPECT_EQ(Row(general, 3).value(0), "Größe der Datenbankdatei");
        // The exact size depends on the file, so only the unit is checked.
        EXPECT_TRUE(Row(general, 3).value(1).endsWith(" KB")) << Row(general, 3).value(1).toStdString();
        EXPECT_EQ(Row(general, 4), QStringList({"Verschlüsselung", QString::fromLatin1(c.encryption)}));
    }
    // Filling the form must not raise any dialog.
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(DBInfoFormTest, EveryProgramOfTheFileIsListed) {
    // The block scopes the two controllers; afterwards the file holds two programs and two table
    // references.
    auto manager = Open(std::nullopt);
    {
        CZelVersionDataCtrl versions(manager->GetDatabase());
        ASSERT_TRUE(versions.AddVersion("Andere Software", "1.5"));
        CZelTestref ref;
        ref.Software = QStringLiteral("Andere Software");
        ref.TableName = QStringLiteral("AndereTests");
        ASSERT_TRUE(CZelTestrefDataCtrl(manager->GetDatabase()).AddTestref(ref));
    }
    QStringList software, version;
    QList<double> created, changed;
    // The expected rows come from the manager's own lists, so the check follows their order and
    // formats the dates with FormatC.
    ASSERT_TRUE(manager->GetAllVersions(software, version, created, changed));
    QList<CZelTestref> refs;
    ASSERT_TRUE(manager->GetAllTestrefs(refs));
    ASSERT_EQ(software.size(), 2);
    ASSERT_EQ(refs.size(), 2);

    const TDBInfoForm form(nullptr, *manager);
    ASSERT_EQ(form.SoftwaresListView->topLevelItemCount(), 2);
    ASSERT_EQ(form.TestRefListView->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Row(form.SoftwaresListView, i),
                  QStringList({software[i], version[i], CDayNumber::FormatC(created[i]),
                               CDayNumber::FormatC(changed[i])}));
        EXPECT_EQ(Row(form.TestRefListView, i),
                  QStringList({refs[i].Software, refs[i].TableName, CDayNumber::FormatC(refs[i].Created)}));
    }
    // The added program must appear in one of the rows; this check does not depend on which one.
    EXPECT_TRUE(Row(form.SoftwaresListView, 1).contains("Andere Software") ||
                Row(form.SoftwaresListView, 0).contains("Andere Software"));
    EXPECT_EQ(form.SoftwaresListView->headerItem()->text(3), "Letzte Aktualisierung");
    EXPECT_EQ(form.TestRefListView->headerItem()->text(1), "Tabelle");
}

// At the size the window opens with, every caption and every text is shown whole, also a long
// path to the database file.
TEST_F(DBInfoFormTest, OpensWideEnoughForEveryCaptionAndText) {
    // A long nested path makes the location text wide enough to test the window's opening width.
    auto manager = Open(std::nullopt, QStringLiteral("Gemeinsame Dokumente/ZEL Labs/ZelDB30/zel.s3db"));
    TDBInfoForm form(nullptr, *manager);
    form.show();
    // Lets the shown window lay out, so the header sections have their final sizes before they are
    // measured.
    QApplication::processEvents();
    for (const QTreeWidget* list :
         {form.GeneralInformationListView, form.SoftwaresListView, form.TestRefListView}) {
        SCOPED_TRACE(list->objectName().toStdString());
        const QHeaderView* header = list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            // What the column shows of its width: the last one ends at the list's edge.
            const int shown = column + 1 < list->columnCount()
                                  ? header->sectionSize(column)
                                  : list->viewport()->width() - header->sectionViewportPosition(column);
            const QString caption = list->headerItem()->text(column);
            // The comparison is strict, so each caption and text must be narrower than the width
            // its column shows.
            EXPECT_LT(header->fontMetrics().horizontalAdvance(caption), shown) << caption.toStdString();
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QString text = list->topLevelItem(row)->text(column);
                EXPECT_LT(list->fontMetrics().horizontalAdvance(text), shown) << text.toStdString();
            }
        }
    }
}
