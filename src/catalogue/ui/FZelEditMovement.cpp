/*
 * Edits one movement of a machine in a modal dialog. The movement's name and instruction are
 * editable text fields; the machine's model and name are shown read-only for orientation. The
 * picture is chosen through a CPictureChoiceBlock. "Speichern" closes the dialog only if both
 * texts can be encoded. The caller then reads the values back with TakeOver.
 */
#include "catalogue/ui/FZelEditMovement.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "catalogue/CCataloguePictures.h"
#include "catalogue/ui/CPictureChoiceBlock.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "records/CZelMovement.h"
#include "widgets/CDialogButtons.h"

TEditMovementForm::TEditMovementForm(QWidget* parent, CaUserDialogs& dialogs, const CZelMachine& machine,
                                     const CZelMovement* movement)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("EditMovementForm"));
    setWindowTitle(QStringLiteral("Bewegungsinformation"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);
    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    columns->addLayout(fields, 1);

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setMinimumWidth(280);
    fields->addRow(QStringLiteral("Name der Bewegung:"), NameEdit);

    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setMinimumHeight(90);
    // Tab moves focus onward instead of writing a tab character into the text.
    InfoMemo->setTabChangesFocus(true);  // Tab moves on rather than writing a tab into the text
    fields->addRow(QStringLiteral("Bewegungsinformation:"), InfoMemo);

    // The machine's values are shown only. TakeOver does not write them anywhere, so editing them
    // here would have no effect.
    ModelEdit = new QLineEdit(machine.Model, this);
    ModelEdit->setObjectName(QStringLiteral("ModelEdit"));
    ModelEdit->setReadOnly(true);
    fields->addRow(QStringLiteral("Modell:"), ModelEdit);

    MachineNameEdit = new QLineEdit(machine.MachineName, this);
    MachineNameEdit->setObjectName(QStringLiteral("MachineNameEdit"));
    MachineNameEdit->setReadOnly(true);
    fields->addRow(QStringLiteral("Name des Geräts:"), MachineNameEdit);

    m_picture = std::make_unique<CPictureChoiceBlock>(this, fields, columns, CCataloguePictures::EKind::Movement,
                                                      movement ? movement->Picture : QString());
    PictureComboBox = m_picture->ComboBox();
    PicturePanel = m_picture->Panel();

    const CDialogButtons buttons = CDialogButtons::AddTo(
        this, layout, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), QStringLiteral("SaveButton"));
    SaveButton = buttons.Ok;
    CancelButton = buttons.Cancel;

    // Without a movement the fields stay empty, for a new record.
    if (movement) {
        NameEdit->setText(movement->MovementName);
        InfoMemo->setPlainText(movement->MovementInfo);
    }

    // The buttons call the handlers directly, so "Speichern" can refuse before the dialog closes.
    connect(SaveButton, &QPushButton::clicked, this, &TEditMovementForm::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEditMovementForm::CancelButtonClick);
    NameEdit->setFocus();
}

TEditMovementForm::~TEditMovementForm() = default;

void TEditMovementForm::SaveButtonClick() {
    // Encoding is the only check here. The read-only machine fields are not checked, since this
    // dialog does not store them.
    const std::pair<QWidget*, QString> texts[] = {
        {NameEdit, NameEdit->text()},
        {InfoMemo, InfoMemo->toPlainText()},
    };
    for (const auto& [control, text] : texts) {
        QString bad;
        // The first text that cannot be encoded is named, its field gets focus, and the dialog
        // stays open with everything typed.
        if (!CWin1252::CanEncode(text, &bad)) {
            m_dialogs.Error(CWin1252::RefusalMessage(bad));
            control->setFocus();
            return;
        }
    }
    accept();
}

void TEditMovementForm::CancelButtonClick() {
    // Nothing typed is kept; the caller's record is only changed through TakeOver.
    reject();
}

void TEditMovementForm::TakeOver(CZelMovement& target) const {
    target.MovementName = NameEdit->text();
    target.MovementInfo = InfoMemo->toPlainText();
    // The chosen file name is stored even when its file is missing, as CPictureChoice keeps such a
    // name in the list.
    target.Picture = m_picture->Chosen();
}
