/*
 * Builds the Qt application and returns what CMyodexApplication::Run returns for it.
 */
#include <QApplication>

#include "app/CMyodexApplication.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    return CMyodexApplication::Run(app);
}
