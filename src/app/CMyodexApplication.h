#pragma once

class QApplication;

// Program entry: title, the application's dialogs, the main window and the message loop.
class CMyodexApplication {
public:
    static int Run(QApplication& app);
};
