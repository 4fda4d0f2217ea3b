/*
 * Records a shown text: counts it, keeps the first one and echoes it to standard error when
 * enabled.
 */
#include "platform/CQuietUserDialogs.h"

#include <cstdio>

void CQuietUserDialogs::Note(const QString& /*kind*/, const QString& text) {
    // The post-increment makes only the very first call store its text.
    if (m_shown++ == 0) {
        m_first = text;
    }
    if (m_toStandardError) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
}
