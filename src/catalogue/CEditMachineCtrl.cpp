/*
 * Keeps the machine editor's working state apart from the machine. The constructor copies the
 * lever arms and formats the parameter once. Entries, Select, AddLeverArm and RemoveSelected
 * change only that copy. The check calls show a message and return false on bad input. TakeOver is
 * the one place that writes back into a machine. ReadLength and ParseWhole are static, so a form
 * can check typed lengths before adding an arm.
 */
#include "catalogue/CEditMachineCtrl.h"

#include "catalogue/CLeverArmText.h"
#include "catalogue/CParameterText.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "settings/CZelConversions.h"

CEditMachineCtrl::CEditMachineCtrl(CaUserDialogs& dialogs, const CZelMachine* machine, bool imperial)
    : m_dialogs(dialogs), m_imperial(imperial) {
    if (machine) {
        m_leverArms.assign(machine->LeverArms().begin(), machine->LeverArms().end());
    }
    // The first arm starts selected so the drop-down shows one; -1 marks an empty list.
    m_selected = m_leverArms.empty() ? -1 : 0;
    // A new machine shows 0 formatted, e.g. "0.00"; this exact text is what ParameterChanged later
    // compares the field against.
    m_parameterText = CParameterText::Format(machine ? machine->Parameter : 0.0f);
}

QStringList CEditMachineCtrl::Entries() const {
    QStringList entries;
    for (const CZelLeverArm& arm : m_leverArms) {
        entries << CLeverArmText::Format(arm, m_imperial);
    }
    return entries;
}

void CEditMachineCtrl::Select(int index) {
    // Any index outside the list, such as -1 from a cleared drop-down, means no selection.
    m_selected = (index >= 0 && index < int(m_leverArms.size())) ? index : -1;
}

int CEditMachineCtrl::AddLeverArm(const QString& name, int length) {
    for (int i = 0; i < int(m_leverArms.size()); ++i) {
        // Duplicates match on name and length together: "Standard" at 395 and at 400 are two arms.
        if (m_leverArms[std::size_t(i)].Name == name && m_leverArms[std::size_t(i)].Length == length) {
            m_selected = i;
            return m_selected;
        }
    }
    CZelLeverArm arm;
    arm.ID = -1;
    arm.Name = name;
    arm.Length = length;
    m_leverArms.push_back(arm);
    m_selected = int(m_leverArms.size()) - 1;
    return m_selected;
}

void CEditMachineCtrl::RemoveSelected() {
    if (m_selected < 0 || m_selected >= int(m_leverArms.size())) {
        return;
    }
    m_leverArms.erase(m_leverArms.begin() + m_selected);
    m_selected = m_leverArms.empty() ? -1 : 0;
}

bool CEditMachineCtrl::ParseWhole(const QString& text, bool emptyIsZero, int& value) {
    const QString plain = text.trimmed();
    if (plain.isEmpty()) {
        if (!emptyIsZero) {
            return false;
        }
        value = 0;
        return true;
    }
    // Digits only: no sign, no decimals; QString::toInt alone would take "+5" and " 5".
    for (const QChar c : plain) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    bool ok = false;
    const int read = plain.toInt(&ok);
    if (!ok) {
        return false;  // too large for the table's integer column
    }
    value = read;
    return true;
}

QString CEditMachineCtrl::LengthRefusedMessage(const QString& text) {
    return QStringLiteral(
               "\"%1\" ist keine gültige Hebelarmlänge.\n"
               "Bitte geben Sie eine ganze Zahl größer als 0 ein.")
        .arg(text);
}

bool CEditMachineCtrl::ReadLength(CaUserDialogs& dialogs, const QString& text, int& length) {
    int value = 0;
    if (!ParseWhole(text, false, value) || value <= 0) {
        dialogs.Information(LengthRefusedMessage(text));
        return false;
    }
    length = value;
    return true;
}

bool CEditMachineCtrl::ReadLength(CaUserDialogs& dialogs, const QString& feet, const QString& inches,
                                  int& length) {
    int wholeFeet = 0;
    int wholeInches = 0;
    // The refusal message shows both fields as typed: feet "1" and inches "4" read 1' 4".
    const QString shown = QStringLiteral("%1' %2\"").arg(feet.trimmed(), inches.trimmed());
    // Bounded so that the sum in inches cannot overflow; no machine has an arm of 1000 feet.
    if (!ParseWhole(feet, true, wholeFeet) || !ParseWhole(inches, true, wholeInches) || wholeFeet > 1000 ||
        wholeInches > 12000) {
        dialogs.Information(LengthRefusedMessage(shown));
        return false;
    }
    // Two empty fields both count as 0, so the total is 0 and the next check refuses it.
    const int value = FeetInchesToMm(wholeFeet, wholeInches);
    if (value <= 0) {
        dialogs.Information(LengthRefusedMessage(shown));
        return false;
    }
    length = value;
    return true;
}

bool CEditMachineCtrl::CheckParameter(const QString& text) const {
    // An untouched field never reaches Parse, so even text that Parse would refuse, such as the
    // "inf" of a non-finite parameter, passes.
    if (!ParameterChanged(text)) {
        return true;
    }
    float ignored = 0.0f;
    if (CParameterText::Parse(text, ignored)) {
        return true;
    }
    m_dialogs.Information(CParameterText::RefusedMessage(text));
    return false;
}

QString CEditMachineCtrl::NameMissingMessage() {
    return QStringLiteral("Bitte geben Sie einen Namen für das Gerät ein.");
}

bool CEditMachineCtrl::CheckName(const QString& name) const {
    if (!name.trimmed().isEmpty()) {
        return true;
    }
    m_dialogs.Information(NameMissingMessage());
    return false;
}

void CEditMachineCtrl::TakeOver(CZelMachine& target, const QString& parameterText) const {
    // A changed text that Parse refuses leaves the old parameter in place without a message;
    // CheckParameter before TakeOver is what reports it.
    if (ParameterChanged(parameterText)) {
        float value = 0.0f;
        if (CParameterText::Parse(parameterText, value)) {
            target.Parameter = value;
        }
    }
    // Clearing first makes the editor's list the whole result: an arm removed in the editor is
    // gone from target, not left behind.
    target.ClearLeverArms();
    for (const CZelLeverArm& arm : m_leverArms) {
        target.AppendLeverArm(arm);
    }
}
