/*
 * Decides from the command line whether the port search is manual, and creates the search thread
 * that fits that choice.
 */
#include "device/CDeviceSearchSwitch.h"

#include <QCoreApplication>

#include "device/ComSearchThread.h"
#include "device/SimpleComSearchThread.h"

bool CDeviceSearchSwitch::ManualSearch() {
    return ManualSearch(QCoreApplication::arguments());
}

bool CDeviceSearchSwitch::ManualSearch(const QStringList& arguments) {
    // Index 0 is the program itself; a match must be exact and is case-sensitive.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-msearch") || arguments[i] == QLatin1String("msearch")) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<CaPortSearchThread> CDeviceSearchSwitch::StartSearch(bool manual) {
    if (manual) {
        return std::make_unique<SimpleComSearchThread>();
    }
    return std::make_unique<ComSearchThread>();
}
