#include "device/CDeviceSearchSwitch.h"

#include <QCoreApplication>

bool CDeviceSearchSwitch::ManualSearch() {
    return ManualSearch(QCoreApplication::arguments());
}

bool CDeviceSearchSwitch::ManualSearch(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-msearch") || arguments[i] == QLatin1String("msearch")) {
            return true;
        }
    }
    return false;
}
