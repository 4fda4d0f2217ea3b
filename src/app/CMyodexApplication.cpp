#include "app/CMyodexApplication.h"

#include <QApplication>
#include <QScreen>

#include "app/CQtUserDialogs.h"
#include "app/FMainForm.h"
#include "platform/CVersionInfo.h"

int CMyodexApplication::Run(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("myodex"));
    QApplication::setApplicationDisplayName(CVersionInfo::ApplicationTitle());
    QApplication::setApplicationVersion(CVersionInfo::FileVersion());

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
