#pragma once

#include <QString>
#include <vector>

class CZelMachine;
class CZelMovement;

// The side of the body in a movement's name ("Chest Press links", "Linker Bizeps") and its
// partner on the other side. Used by the corrections that swap a test's left and right when the
// person sat the wrong way round.
class CSideWords {
public:
    // The name with its side word turned to the other side, written in the same case:
    // "Chest Press links" -> "Chest Press rechts", "Linker Bizeps" -> "Rechter Bizeps",
    // "LINKS" -> "RECHTS". The word may stand anywhere, but only as a word of its own
    // ("Linksdrehung" is not one). Empty when the name carries no side word.
    static QString Swapped(const QString& name);

    // For each name in order, the machine's movement named with the other side; empty when any
    // name carries no side word or its partner is not on the machine, so that a test is swapped
    // whole or not at all.
    static std::vector<const CZelMovement*> Partners(const CZelMachine& machine,
                                                     const std::vector<QString>& names);
};
