/*
 * Holds the installed dialog service; UserDialogs falls back to a file-local quiet instance while
 * none is installed.
 */
#include "platform/CaUserDialogs.h"

#include "platform/CQuietUserDialogs.h"

namespace {

CQuietUserDialogs g_quietDialogs;
CaUserDialogs* g_dialogs = nullptr;

}  // namespace

CaUserDialogs& UserDialogs() {
    return g_dialogs ? *g_dialogs : g_quietDialogs;
}

void SetUserDialogs(CaUserDialogs* dialogs) {
    g_dialogs = dialogs;
}
