#include "app/CMyodexApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "app/CQtUserDialogs.h"
#include "app/FMainForm.h"
#include "platform/CVersionInfo.h"

bool CMyodexApplication::InstallQtTranslation(QTranslator& translator) {
    // The program speaks German whatever the desktop's language, so Qt's dialogs do as well.
    if (!translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

void CMyodexApplication::ChooseLocale() {
    // Dates and numbers follow the desktop's locale. A machine without one (the "C" locale of a
    // fresh installation or a service account) would show English month names in a German program.
    if (QLocale::system().language() == QLocale::C) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
}

int CMyodexApplication::Run(QApplication& app) {
    ChooseLocale();
    QApplication::setApplicationName(QStringLiteral("myodex"));
    QApplication::setApplicationDisplayName(CVersionInfo::ApplicationTitle());
    QApplication::setApplicationVersion(CVersionInfo::FileVersion());
    QTranslator qtTexts;
    InstallQtTranslation(qtTexts);

    CQtUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    int result = 1;
    {
        TMainForm window;
        dialogs.SetParentWindow(&window);
        if (!window.IsTerminating()) {
            // Without a window manager "maximised" means nothing; the screen's size does.
            if (QScreen* screen = window.screen()) {
                window.setGeometry(screen->availableGeometry());
            }
            window.showMaximized();
            result = app.exec();
        }
    }
    SetUserDialogs(nullptr);
    return result;
}
