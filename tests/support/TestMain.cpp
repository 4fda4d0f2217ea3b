// One main for every test executable: a Qt application object exists (windows, timers and
// QStandardPaths need it) and the locale is pinned, so date and number texts do not depend on the
// machine running the tests.
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#ifdef MYODEX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Windows are tested off screen, also when the test list is read at build time.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
