#include "app/CMyodexApplication.h"

#include <QApplication>
#include <QLibraryInfo>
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

int CMyodexApplication::Run(QApplication& app) {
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
