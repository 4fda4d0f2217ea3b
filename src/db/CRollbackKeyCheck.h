#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;

// Guards a file that a crash left with a hot rollback journal, for example in the middle of a
// change of key or of a test being saved. The engine decrypts the journal's pages with the key of
// whoever opens the file next; under a wrong key (or none) their checksums fail, the engine takes
// that for the end of the journal, deletes it and leaves the half-written pages in the file: the
// database is lost. So before a key touches the real file, it rolls back a scratch copy of the
// journal's header and first record onto a page of noise: only a key whose rollback replaces the
// noise may open the real file.
class CRollbackKeyCheck {
public:
    enum class Verdict {
        NoJournal,  // nothing to roll back
        KeyFits,    // the key rolls the journal back
        KeyWrong,   // the key would stop the rollback at the first page and ruin the file
    };

    // openScratch opens a read-write handle on the scratch path with the codec, the given page
    // size and the key under test (nullptr on failure). pageSize receives the page size of the
    // journal when the verdict is KeyFits.
    static Verdict Check(const QString& databasePath,
                         const std::function<sqlite3*(const QString& path, int pageSize)>& openScratch,
                         int& pageSize);
};
