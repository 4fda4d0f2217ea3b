/*
 * Checks the export file writer. Text goes to disk as Windows-1252 with CR LF line ends, and field
 * text has its tabs and line breaks flattened to blanks. A name without extension gets the one of
 * the chosen filter. A failed write or a target that cannot be opened leaves the disk as it was.
 * Each writing test drives CExportFile through Open, Write and Commit in that order and reads the
 * bytes back through the temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "analysis/export/CExportFile.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

// Runs one whole Open, Write, Commit cycle in a fresh temporary folder, so each case sees only its
// own output. The read happens in the return expression, before folder goes out of scope.
QByteArray Written(const QString& text) {
    CTempFolder folder;
    const QString path = folder.File(QStringLiteral("out.txt"));
    CExportFile file(path);
    EXPECT_TRUE(file.Open());
    EXPECT_TRUE(file.Write(text));
    EXPECT_TRUE(file.Commit());
    return CTempFolder::Read(path);
}

TEST(ExportFile, WritesWindows1252WithCrLfAndNeverCrCrLf) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // The cases cover a lone LF, a CR LF that must stay single, a lone CR followed by two LFs, and
    // a character outside Latin-1 that still ends up as one byte.
    const Case cases[] = {
        {QStringLiteral("Größe\n"), QByteArray("Gr\xF6\xDF"
                                               "e\r\n")},
        {QStringLiteral("a\r\nb\n"), QByteArray("a\r\nb\r\n")},
        {QStringLiteral("a\rb\n\n"), QByteArray("a\r\nb\r\n\r\n")},
        {QStringLiteral("1,5 €\t"), QByteArray("1,5 \x80\t")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(ExportFile, TabsAndLineBreaksInsideAFieldBecomeBlanks) {
    // Field only swaps separators for blanks. A CR LF pair becomes one blank, not two, as the
    // single spaces in the second case show.
    EXPECT_EQ(CExportFile::Field(QStringLiteral("B. Groß\tTeam")), QStringLiteral("B. Groß Team"));
    EXPECT_EQ(CExportFile::Field(QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3\rEnde")),
              QStringLiteral("Zeile 1 Zeile 2 Zeile 3 Ende"));
}

TEST(ExportFile, TheExtensionRuleLooksAtTheFileNameOnly) {
    struct Case {
        const char* chosen;
        const char* expected;
    };
    // Only the last path component counts. /data/v1.2/bericht has no dot in bericht, so it gets
    // .xls. An existing extension, a trailing dot and a name starting with a dot are all left as
    // given.
    const Case cases[] = {
        {"/home/u/.local/r", "/home/u/.local/r.xls"}, {"/data/v1.2/bericht", "/data/v1.2/bericht.xls"},
        {"/data/bericht.csv", "/data/bericht.csv"},   {"/data/bericht.", "/data/bericht."},
        {"/data/.hidden", "/data/.hidden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CExportFile::WithExtension(QString::fromUtf8(c.chosen), QStringLiteral(".xls")),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ExportFile, TheChosenFilterGivesTheExtension) {
    CScriptedUserDialogs dialogs;
    // Each ChooseTarget call takes the next file answer and the next filter answer. The filter
    // index picks from the parallel extensions list, so answer 1 turns /tmp/a into /tmp/a.txt and
    // is stored in filter.
    dialogs.fileAnswers = {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")};
    dialogs.filterAnswers = {1, 0};
    const QStringList filters = {QStringLiteral("Excel-Dateien (*.xls)"),
                                 QStringLiteral("Txt-Dateien (*.txt)")};
    const QStringList extensions = {QStringLiteral(".xls"), QStringLiteral(".txt")};
    int filter = 0;
    EXPECT_EQ(CExportFile::ChooseTarget(QStringLiteral("Export"), filters, extensions, filter),
              QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(filter, 1);
    EXPECT_EQ(CExportFile::ChooseTarget(QStringLiteral("Export"), filters, extensions, filter),
              QStringLiteral("/tmp/b.xls"));
    // Cancelled: no name.
    EXPECT_TRUE(CExportFile::ChooseTarget(QStringLiteral("Export"), filters, extensions, filter).isEmpty());
}

TEST(ExportFile, AFailedExportLeavesTheEarlierFileAsItWas) {
    CTempFolder folder;
    const QString path = folder.Write(QStringLiteral("old.xls"), QByteArray("earlier export\r\n"));
    {
        CExportFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QStringLiteral("first line\n")));
        // A character Windows-1252 cannot hold stops the export instead of turning into "?".
        EXPECT_FALSE(file.Write(QStringLiteral("中\n")));
        EXPECT_FALSE(file.ErrorText().isEmpty());
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(CTempFolder::Read(path), QByteArray("earlier export\r\n"));
    // Only the earlier file may remain in the folder, which rules out a leftover partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xls")});
}

TEST(ExportFile, AnUnwritableFolderFailsWithoutAFile) {
    CTempFolder folder;
    const QString path = folder.File(QStringLiteral("missing/sub/out.xls"));
    CExportFile file(path);
    // The parent folders do not exist, so Open fails, and the later Write and Commit calls must
    // report failure too rather than create the file.
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.Write(QStringLiteral("x\n")));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
