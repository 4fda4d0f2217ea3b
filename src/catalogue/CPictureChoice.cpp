/*
 * Builds the drop-down's entries from the folder's files and the stored name, putting a stored
 * name that matches no file at the top.
 */
#include "catalogue/CPictureChoice.h"

QStringList CPictureChoice::Entries(const QStringList& files, const QString& stored, int& selected) {
    QStringList entries = files;
    if (stored.isEmpty()) {
        selected = entries.isEmpty() ? -1 : 0;
        return entries;
    }
    selected = int(entries.indexOf(stored));
    if (selected < 0) {
        entries.prepend(stored);
        selected = 0;
    }
    return entries;
}
