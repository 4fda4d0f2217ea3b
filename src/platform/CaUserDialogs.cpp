#include "platform/CaUserDialogs.h"

#include <cstdio>

namespace {

class CQuietUserDialogs final : public CaUserDialogs {
public:
    void Message(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void Error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool Question(const QString& text, bool defaultYes) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultYes;
    }
    QString GetOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString GetExistingDirectory(const QString&, const QString&) override { return {}; }
    bool EnterPassword(QString&) override { return false; }
    bool EnterNewPassword(QString&, QString&) override { return false; }
};

CQuietUserDialogs g_quietDialogs;
CaUserDialogs* g_dialogs = nullptr;

}  // namespace

CaUserDialogs& UserDialogs() {
    return g_dialogs ? *g_dialogs : g_quietDialogs;
}

void SetUserDialogs(CaUserDialogs* dialogs) {
    g_dialogs = dialogs;
}
