#include "app/CMyodexApplication.h"

#include <QApplication>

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
            window.show();
            result = app.exec();
        }
    }
    SetUserDialogs(nullptr);
    return result;
}
