/*
 * Edits one machine record in a modal dialog. The record's texts go straight into widgets. The
 * parameter and the lever-arm list are held by a CEditMachineCtrl, which the lever-arm buttons and
 * the drop-down drive. The picture drop-down is a CPictureChoiceBlock. "Speichern" checks the
 * fields and closes the dialog only if all pass. The caller then calls TakeOver to copy the values
 * into a record. Fields are filled before any signal is connected.
 */
#include "catalogue/ui/FZelEditMachine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "catalogue/CCataloguePictures.h"
#include "catalogue/CEditMachineCtrl.h"
#include "catalogue/ui/CCatalogueHelpForm.h"
#include "catalogue/ui/CPictureChoiceBlock.h"
#include "catalogue/ui/FLeverArmHelpForm.h"
#include "catalogue/ui/FParameterHelpForm.h"
#include "catalogue/ui/FZelNewLeverArm.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "widgets/CDialogButtons.h"

TEditMachineForm::TEditMachineForm(QWidget* parent, CaUserDialogs& dialogs, const CZelMachine* machine,
                                   bool imperial)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_ctrl(std::make_unique<CEditMachineCtrl>(dialogs, machine, imperial)) {
    setObjectName(QStringLiteral("EditMachineForm"));
    setWindowTitle(QStringLiteral("Geräteinformation"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    // Stretch 1 lets the fields and the picture column take the extra height, leaving the buttons
    // at their natural size.
    layout->addLayout(columns, 1);

    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    columns->addLayout(fields, 1);

    ModelEdit = new QLineEdit(this);
    ModelEdit->setObjectName(QStringLiteral("ModelEdit"));
    fields->addRow(QStringLiteral("Modell:"), ModelEdit);

    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setMinimumWidth(280);
    fields->addRow(QStringLiteral("Name des Geräts:"), NameEdit);

    InfoMemo = new QPlainTextEdit(this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setMinimumHeight(90);
    // Tab moves focus onward instead of writing a tab character into the text.
    InfoMemo->setTabChangesFocus(true);  // Tab moves on rather than writing a tab into the text
    fields->addRow(QStringLiteral("Geräteinformation:"), InfoMemo);

    ParameterEdit = new QLineEdit(this);
    ParameterEdit->setObjectName(QStringLiteral("ParameterEdit"));
    // Typing takes digits and either decimal character; a pasted or odd text is checked on saving.
    ParameterEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), ParameterEdit));
    ParameterHelpLabel = CCatalogueHelpForm::NewHelpLink(
        "ParameterHelpLabel", QStringLiteral("Was ist mit Parameterwert gemeint?"), this);
    auto* parameterRow = new QHBoxLayout;
    parameterRow->addWidget(ParameterEdit);
    parameterRow->addWidget(ParameterHelpLabel);
    parameterRow->addStretch(1);
    fields->addRow(QStringLiteral("Parameterwert:"), parameterRow);

    LeverArmComboBox = new QComboBox(this);
    LeverArmComboBox->setObjectName(QStringLiteral("LeverArmComboBox"));
    LeverArmComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    LeverArmComboBox->setMinimumContentsLength(24);
    AddLeverArmButton = new QPushButton(QStringLiteral("Hinzufügen"), this);
    AddLeverArmButton->setObjectName(QStringLiteral("AddLeverArmButton"));
    // Without auto-default, Enter in a field does not trigger adding or deleting a lever arm.
    AddLeverArmButton->setAutoDefault(false);
    DeleteLeverArmButton = new QPushButton(QStringLiteral("Löschen"), this);
    DeleteLeverArmButton->setObjectName(QStringLiteral("DeleteLeverArmButton"));
    DeleteLeverArmButton->setAutoDefault(false);
    auto* leverArmRow = new QHBoxLayout;
    leverArmRow->addWidget(LeverArmComboBox, 1);
    leverArmRow->addWidget(AddLeverArmButton);
    leverArmRow->addWidget(DeleteLeverArmButton);
    auto* leverArmColumn = new QVBoxLayout;
    leverArmColumn->addLayout(leverArmRow);
    LeverArmHelpLabel = CCatalogueHelpForm::NewHelpLink(
        "LeverArmHelpLabel", QStringLiteral("Was ist mit Hebelarmlänge gemeint?"), this);
    leverArmColumn->addWidget(LeverArmHelpLabel);
    fields->addRow(QStringLiteral("Hebelarmlänge:"), leverArmColumn);

    m_picture = std::make_unique<CPictureChoiceBlock>(this, fields, columns, CCataloguePictures::EKind::Machine,
                                                      machine ? machine->Picture : QString());
    PictureComboBox = m_picture->ComboBox();
    PicturePanel = m_picture->Panel();

    const CDialogButtons buttons = CDialogButtons::AddTo(
        this, layout, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), QStringLiteral("SaveButton"));
    SaveButton = buttons.Ok;
    CancelButton = buttons.Cancel;

    // Fill before connecting, so that filling runs no handler.
    if (machine) {
        ModelEdit->setText(machine->Model);
        NameEdit->setText(machine->MachineName);
        InfoMemo->setPlainText(machine->MachineInfo);
    }
    // The text comes from the controller for new machines too, so the field and the controller
    // start from the same text.
    ParameterEdit->setText(m_ctrl->ParameterText());
    // Fills the drop-down before its signal is connected below, so filling calls no Select.
    ShowLeverArms();

    // The buttons call the handlers themselves: "Speichern" must not close the window before its check.
    connect(SaveButton, &QPushButton::clicked, this, &TEditMachineForm::SaveButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEditMachineForm::CancelButtonClick);
    connect(AddLeverArmButton, &QPushButton::clicked, this, &TEditMachineForm::AddLeverArmButtonClick);
    connect(DeleteLeverArmButton, &QPushButton::clicked, this, &TEditMachineForm::DeleteLeverArmButtonClick);
    connect(LeverArmComboBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_ctrl->Select(index); });
    connect(ParameterHelpLabel, &QLabel::linkActivated, this, &TEditMachineForm::ParameterHelpLabelClick);
    connect(LeverArmHelpLabel, &QLabel::linkActivated, this, &TEditMachineForm::LeverArmHelpLabelClick);
    // Typing starts in the name field, not the first field in the form.
    NameEdit->setFocus();
}

TEditMachineForm::~TEditMachineForm() = default;

void TEditMachineForm::ShowLeverArms() {
    // The blocker holds until the method returns. clear() would otherwise report index -1 to the
    // controller, and the refill would report again.
    const QSignalBlocker blocker(LeverArmComboBox);
    LeverArmComboBox->clear();
    LeverArmComboBox->addItems(m_ctrl->Entries());
    // The controller decides which entry is current after an add or delete, so the drop-down
    // follows its choice.
    LeverArmComboBox->setCurrentIndex(m_ctrl->Selected());
}

void TEditMachineForm::SaveButtonClick() {
    // Every text ends up in the database as Windows-1252; the first one that cannot be held is named
    // and gets the focus, and the window stays open with everything typed.
    const std::pair<QWidget*, QString> texts[] = {
        {ModelEdit, ModelEdit->text()},
        {NameEdit, NameEdit->text()},
        {InfoMemo, InfoMemo->toPlainText()},
    };
    // Only the first refused text is reported. The loop returns at once, so at most one error box
    // appears per click.
    for (const auto& [control, text] : texts) {
        QString bad;
        if (!CWin1252::CanEncode(text, &bad)) {
            m_dialogs.Error(CWin1252::RefusalMessage(bad));
            control->setFocus();
            return;
        }
    }
    // The name is checked only after all texts passed encoding, and the parameter only after the
    // name passed. Each failure keeps the dialog open with focus on that field.
    if (!m_ctrl->CheckName(NameEdit->text())) {
        NameEdit->setFocus();
        return;
    }
    if (!m_ctrl->CheckParameter(ParameterEdit->text())) {
        ParameterEdit->setFocus();
        // Selecting the whole refused text lets the next keystroke replace it.
        ParameterEdit->selectAll();
        return;
    }
    accept();
}

void TEditMachineForm::CancelButtonClick() {
    reject();
}

void TEditMachineForm::AddLeverArmButtonClick() {
    // Lever-arm lengths are entered in feet and inches when the controller's flag says so.
    TLeverArmForm form(this, m_dialogs, m_ctrl->Imperial());
    if (form.exec() == QDialog::Accepted) {
        // A cancelled lever-arm window changes nothing.
        AddLeverArm(form.LeverArmName(), form.LeverArmLength());
    }
}

void TEditMachineForm::AddLeverArm(const QString& name, int length) {
    m_ctrl->AddLeverArm(name, length);
    ShowLeverArms();
}

void TEditMachineForm::DeleteLeverArmButtonClick() {
    // The drop-down is refilled from the controller, so whichever entry it leaves selected is
    // shown.
    m_ctrl->RemoveSelected();
    ShowLeverArms();
}

void TEditMachineForm::ParameterHelpLabelClick() {
    TParameterHelpForm form(this);
    form.exec();
}

void TEditMachineForm::LeverArmHelpLabelClick() {
    TLeverArmHelpForm form(this);
    form.exec();
}

void TEditMachineForm::TakeOver(CZelMachine& target) const {
    target.MachineName = NameEdit->text();
    target.Model = ModelEdit->text();
    target.MachineInfo = InfoMemo->toPlainText();
    target.Picture = m_picture->Chosen();
    // The controller gets the parameter field's raw text and does the conversion itself, along
    // with writing the lever arms.
    m_ctrl->TakeOver(target, ParameterEdit->text());
}
