/*
 * Asks for the name and length of a new lever arm, in millimetres or in feet plus inches.
 * "Speichern" first checks that the name can be encoded in Windows-1252, then reads the length
 * through CEditMachineCtrl::ReadLength. The dialog is accepted only when both steps succeed, and
 * the length read is kept for LeverArmLength.
 */
#include "catalogue/ui/FZelNewLeverArm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "catalogue/CEditMachineCtrl.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "widgets/CDialogButtons.h"

namespace {

// Creates a narrow length field and gives it a validator owned by the edit, so both are deleted
// together.
QLineEdit* NewLengthEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(90);
    // Digits and the point while typing; a length with decimals is refused on saving with a message
    // rather than by a key that does nothing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    return edit;
}

}  // namespace

TLeverArmForm::TLeverArmForm(QWidget* parent, CaUserDialogs& dialogs, bool imperial)
    : QDialog(parent), m_dialogs(dialogs), m_imperial(imperial) {
    setObjectName(QStringLiteral("LeverArmForm"));
    setWindowTitle(QStringLiteral("Hebelarm hinzufügen"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setMinimumWidth(240);
    fields->addRow(QStringLiteral("Name der Hebelarmlänge"), NameEdit);

    LengthEdit = NewLengthEdit("LengthEdit", this);
    // The unit label is set once here, so the dialog cannot switch between the two kinds of unit
    // later.
    UnitLabel = new QLabel(imperial ? QStringLiteral("[ft]") : QStringLiteral("[mm]"), this);
    UnitLabel->setObjectName(QStringLiteral("UnitLabel"));
    InchEdit = NewLengthEdit("InchEdit", this);
    InchLabel = new QLabel(QStringLiteral("[in]"), this);
    InchLabel->setObjectName(QStringLiteral("InchLabel"));
    InchEdit->setVisible(imperial);
    InchLabel->setVisible(imperial);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(LengthEdit);
    lengthRow->addWidget(UnitLabel);
    lengthRow->addWidget(InchEdit);
    lengthRow->addWidget(InchLabel);
    lengthRow->addStretch(1);
    fields->addRow(QStringLiteral("Neue Hebelarmlänge"), lengthRow);

    const CDialogButtons buttons = CDialogButtons::AddTo(
        this, layout, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), QStringLiteral("SaveButton"));
    SaveButton = buttons.Ok;
    CancelButton = buttons.Cancel;
    connect(SaveButton, &QPushButton::clicked, this, &TLeverArmForm::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TLeverArmForm::CancelButtonClick);
    NameEdit->setFocus();
}

TLeverArmForm::~TLeverArmForm() = default;

QString TLeverArmForm::LeverArmName() const {
    return NameEdit->text();
}

void TLeverArmForm::SaveButtonClick() {
    QString bad;
    // On a name that cannot be stored, CWin1252 fills `bad`, and the refusal message is built from
    // it.
    if (!CWin1252::CanEncode(NameEdit->text(), &bad)) {
        m_dialogs.Error(CWin1252::RefusalMessage(bad));
        NameEdit->setFocus();
        return;
    }
    int length = 0;
    // In imperial units the feet and inch fields are read together into one length; m_length is
    // stored in millimetres either way.
    const bool read =
        m_imperial ? CEditMachineCtrl::ReadLength(m_dialogs, LengthEdit->text(), InchEdit->text(), length)
                   : CEditMachineCtrl::ReadLength(m_dialogs, LengthEdit->text(), length);
    // On a refused length the text is selected, so the next typing replaces it.
    if (!read) {
        LengthEdit->setFocus();
        LengthEdit->selectAll();
        return;
    }
    // Set only after both checks pass, so LeverArmLength stays 0 after a cancel or a refused save.
    m_length = length;
    accept();
}

void TLeverArmForm::CancelButtonClick() {
    reject();
}
