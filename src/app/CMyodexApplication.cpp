#include "app/CMyodexApplication.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/CVersionInfo.h"

int CMyodexApplication::Run(QApplication& app) {
    QApplication::setApplicationName(CVersionInfo::ApplicationTitle());
    QApplication::setApplicationDisplayName(CVersionInfo::ApplicationTitle());
    QApplication::setApplicationVersion(CVersionInfo::FileVersion());
    QMainWindow window;
    window.setWindowTitle(CVersionInfo::ApplicationTitle());
    window.showMaximized();
    return app.exec();
}
