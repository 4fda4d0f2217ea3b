#pragma once

#include <type_traits>

#include "browser/CBrowserKinds.h"

// One shortcut of the browser's container: the kind of record (1 group, 2 person, 3 test) and the
// record itself, which belongs to the data manager. The ID is kept beside the pointer so that the
// shortcut can be found again after the data manager has reloaded its records.
struct CDataReference {
    int kind = 0;
    void* object = nullptr;
    int id = -1;

    ENodeKind Kind() const { return static_cast<ENodeKind>(kind); }
    // The record when the shortcut is of T's kind, else none.
    template <class T>
    T* Record() const {
        return Kind() == CNodeKindOf<std::remove_const_t<T>>::Kind ? static_cast<T*>(object) : nullptr;
    }

    friend bool operator==(const CDataReference& a, const CDataReference& b) {
        return a.kind == b.kind && a.object == b.object;
    }
    // Shortcuts sort by the record's address alone, so that equal ones end up side by side.
    friend bool operator<(const CDataReference& a, const CDataReference& b) { return a.object < b.object; }
};
