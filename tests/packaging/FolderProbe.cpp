// Prints the program's data folder as the program finds it from the folder this executable lies in.
// The packaging test puts it beside the installed program, where it stands in for the program's
// own look-up (the program shows the folder nowhere without a user clicking through its windows).

#include <QCoreApplication>
#include <cstdio>

#include "platform/CFolders.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(CFolders::ProgramDataFolder()));
    return 0;
}
