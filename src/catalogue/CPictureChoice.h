#pragma once

#include <QString>
#include <QStringList>

// The entries of an editor's picture drop-down. The stored picture is selected when its file is there;
// a record without a picture gets the first file. A stored name whose file is missing here (pictures
// are shipped separately, and the name may come from another station) stays in the list and selected,
// so that saving the record does not lose it.
class CPictureChoice {
public:
    // files: the picture files of the folder, sorted. selected receives the entry to select, -1 for
    // none (no files and no stored name).
    static QStringList Entries(const QStringList& files, const QString& stored, int& selected);
};
