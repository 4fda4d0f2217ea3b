#pragma once

#include <QList>
#include <QString>

#include "db/CZelTestref.h"

class CaZelDatabase;

// The TestReferences table. Several programs may share the file, each with its own tests table
// (every one with a PersonID column); a person must not be deleted while another program still
// keeps tests for it.
class CZelTestrefDataCtrl {
public:
    // Creates the table when it is missing; a failure shows only at the first statement.
    explicit CZelTestrefDataCtrl(CaZelDatabase& db);

    // Allocates the ID and inserts the row under one write lock; when Created is 0, stamps it with
    // now.
    bool AddTestref(CZelTestref& ref);
    bool DeleteTestref(const CZelTestref& ref);
    bool GetAllTestrefs(QList<CZelTestref>& refs);
    // Whether the reference's tests table holds a test of the person. A table that cannot be
    // asked (no PersonID column, a name that cannot be quoted) counts as holding none.
    bool PersonHasTests(const CZelTestref& ref, int personId);
    // Keeps the references whose table exists; deletes the rows of tables that are gone. A table
    // that cannot be checked is left out of the list but keeps its row.
    bool PruneTestrefs(QList<CZelTestref>& refs);

    // Reads the references and prunes them in a transaction of its own, before a person's deletion
    // begins: a refused deletion then does not take the cleanup back with it.
    bool PruneStaleTestrefs();

    // Asked before a person's tests are deleted, inside the deletion's transaction: false, after
    // telling the user which program still has tests of the person, when the deletion must not go
    // on. The message is shown once that transaction has ended.
    bool MayDeletePersonTests(int personId, const QString& firstName, const QString& lastName);

private:
    CaZelDatabase& m_db;
};
