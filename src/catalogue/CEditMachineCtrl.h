#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "records/CZelLeverArm.h"

class CaUserDialogs;
class CZelMachine;

// What the machine editor does besides showing fields: its list of lever arms (copies, handed to the
// machine only when the editor is saved), the lengths typed for a new arm, and the parameter field,
// which is written back only when the user changed it so that the stored float keeps its exact bits.
class CEditMachineCtrl {
public:
    // machine: the machine whose lever arms and parameter fill the editor, or nullptr for a new one.
    CEditMachineCtrl(CaUserDialogs& dialogs, const CZelMachine* machine, bool imperial);

    bool Imperial() const { return m_imperial; }

    // The lever arms as the drop-down lists them, in list order.
    QStringList Entries() const;
    const std::vector<CZelLeverArm>& LeverArms() const { return m_leverArms; }
    // The selected entry, -1 for none.
    int Selected() const { return m_selected; }
    void Select(int index);
    // Adds a new arm (ID -1) and selects it; an arm with the same name and length already in the list is
    // selected instead, so the machine never gets the same arm twice. Returns the selected entry.
    int AddLeverArm(const QString& name, int length);
    // Removes the selected arm, then selects the first one, or none when the list is empty. Does nothing
    // when no arm is selected.
    void RemoveSelected();

    // A length typed in millimetres: a whole number greater than 0. Shows a message and returns false
    // otherwise; length is then untouched.
    static bool ReadLength(CaUserDialogs& dialogs, const QString& text, int& length);
    // A length typed in feet and inches (an empty field counts as 0); the total must be greater than 0.
    static bool ReadLength(CaUserDialogs& dialogs, const QString& feet, const QString& inches, int& length);
    // The length check without a message: true for a whole number >= 0 (empty counts as 0 when
    // emptyIsZero).
    static bool ParseWhole(const QString& text, bool emptyIsZero, int& value);
    static QString LengthRefusedMessage(const QString& text);

    // The parameter as the field shows it when the editor opens.
    QString ParameterText() const { return m_parameterText; }
    bool ParameterChanged(const QString& text) const { return text != m_parameterText; }
    // The check on saving: an unchanged field is always fine; a changed one must be a number, else the
    // message is shown and the result is false.
    bool CheckParameter(const QString& text) const;

    // The check on saving: a machine needs a name (blanks alone are none), since a nameless one would
    // stand as an empty row in the machine list. Shows the message and returns false without one.
    bool CheckName(const QString& name) const;
    static QString NameMissingMessage();

    // Writes the parameter (only when text differs from what the field showed) and replaces the
    // machine's lever arms by the editor's list, each referring back to target.
    void TakeOver(CZelMachine& target, const QString& parameterText) const;

private:
    CaUserDialogs& m_dialogs;
    bool m_imperial = false;
    std::vector<CZelLeverArm> m_leverArms;
    int m_selected = -1;
    QString m_parameterText;
};
