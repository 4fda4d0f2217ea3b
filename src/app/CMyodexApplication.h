#pragma once

class QApplication;
class QTranslator;

// Program entry: title, Qt's own texts in German, the application's dialogs, the main window and
// the message loop.
class CMyodexApplication {
public:
    static int Run(QApplication& app);

    // Loads Qt's German texts (file and folder choosers, page set-up, standard buttons) into the
    // translator and installs it; false when they are not installed on this machine, and Qt's own
    // dialogs then stay in English.
    static bool InstallQtTranslation(QTranslator& translator);
};
