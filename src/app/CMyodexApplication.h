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
    // German dates and numbers on a machine without a locale of its own; any other locale is kept.
    static void ChooseLocale();
};
