#pragma once

#include <QStringList>
#include <memory>

class CaPortSearchThread;

// The command-line switch "-msearch" (or "msearch"): the operator picks the port from the list of
// ports that open, instead of the automatic search for the unit. Read here and nowhere else.
class CDeviceSearchSwitch {
public:
    // From the running application's arguments.
    static bool ManualSearch();
    // From given arguments (the first is the program).
    static bool ManualSearch(const QStringList& arguments);
    // The search thread a window runs: the list of every port that opens (manual), or the search for
    // the unit. It starts at once.
    static std::unique_ptr<CaPortSearchThread> StartSearch(bool manual);
};
