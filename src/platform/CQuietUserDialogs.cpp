#include "platform/CQuietUserDialogs.h"

#include <cstdio>

void CQuietUserDialogs::Note(const QString& /*kind*/, const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}
