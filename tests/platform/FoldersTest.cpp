#include <gtest/gtest.h>

#include "platform/CFolders.h"

// Paths from settings of the Windows program, and paths this program wrote itself.
TEST(Folders, LocalPathOfSettingsValues) {
    qputenv("MYODEX_COMMON_DOCUMENTS", "/srv/public");
    qunsetenv("ALLUSERSPROFILE");
    struct Case {
        QString path;
        bool usable;
        QString local;
    };
    const Case cases[] = {
        {QString(), true, QString()},
        {"/home/praxis/ZEL Labs/ZelDB30/zel.s3db", true, "/home/praxis/ZEL Labs/ZelDB30/zel.s3db"},
        // The token stands for the common documents folder; the rest is a Windows path.
        {"%ALLUSERSPROFILE%\\Documents\\ZEL Labs\\ZelDB30\\zel.s3db", true,
         "/srv/public/Documents/ZEL Labs/ZelDB30/zel.s3db"},
        {"%ALLUSERSPROFILE%\\\\Daten\\zel.s3db", true, "/srv/public/Daten/zel.s3db"},
        {"ZelDB30\\zel.s3db", true, "ZelDB30/zel.s3db"},
        // A backslash is part of a name in a path written here.
        {"/srv/a\\b/zel.s3db", true, "/srv/a\\b/zel.s3db"},
        // Places on a Windows machine.
        {"C:\\Users\\Praxis\\Documents\\zel.s3db", false, QString()},
        {"c:/Backup", false, QString()},
        {"D:zel.s3db", false, QString()},
        {"\\\\server\\daten\\zel.s3db", false, QString()},
        {"\\Daten\\zel.s3db", false, QString()},
    };
    for (const Case& c : cases) {
        QString local = QStringLiteral("stale");
        EXPECT_EQ(CFolders::LocalPath(c.path, local), c.usable) << c.path.toStdString();
        EXPECT_EQ(local, c.local) << c.path.toStdString();
    }

    // An all-users profile that came from Windows names a drive.
    qputenv("ALLUSERSPROFILE", "C:\\ProgramData");
    QString local;
    EXPECT_FALSE(CFolders::LocalPath("%ALLUSERSPROFILE%\\ZEL Labs\\zel.s3db", local));
    qputenv("ALLUSERSPROFILE", "/srv/all");
    EXPECT_TRUE(CFolders::LocalPath("%ALLUSERSPROFILE%\\ZEL Labs\\zel.s3db", local));
    EXPECT_EQ(local, QStringLiteral("/srv/all/ZEL Labs/zel.s3db"));
    qunsetenv("ALLUSERSPROFILE");
    qunsetenv("MYODEX_COMMON_DOCUMENTS");
}
