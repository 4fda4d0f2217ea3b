#pragma once

class CZelGroup;
class CZelPerson;
class CZelTest;

// What a node of the browser's trees stands for. The numbers are the ones the main window and the
// container's shortcuts use (1 group, 2 person, 3 test; 0 the database node); inside the browser
// only the names are used.
enum class ENodeKind { Database = 0, Group = 1, Person = 2, Test = 3 };

// What the browser panel shows. The numbers are the ones the main window asks for.
enum class EBrowserMode { Database = 0, Search = 1, Container = 2 };

constexpr int KindNumber(ENodeKind kind) {
    return static_cast<int>(kind);
}

constexpr int ModeNumber(EBrowserMode mode) {
    return static_cast<int>(mode);
}

// The node kind that carries a record type.
template <class T>
struct CNodeKindOf;
template <>
struct CNodeKindOf<CZelGroup> {
    static constexpr ENodeKind Kind = ENodeKind::Group;
};
template <>
struct CNodeKindOf<CZelPerson> {
    static constexpr ENodeKind Kind = ENodeKind::Person;
};
template <>
struct CNodeKindOf<CZelTest> {
    static constexpr ENodeKind Kind = ENodeKind::Test;
};
