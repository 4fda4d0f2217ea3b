/*
 * Builds the modal group editor and moves a group record's name, free note and contact fields into
 * and out of it. LoadGroup fills the controls from a CZelGroup and puts the focus on the name. The
 * dialog then runs until OK or Cancel, and StoreGroup copies the controls back into a group. OK
 * closes the dialog only when every text passes CWin1252::CheckEncodable.
 */
#include "browser/FEditGroupForm.h"
#include "widgets/CDialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/CWin1252.h"
#include "records/CZelGroup.h"

namespace {

// The object name matches the member name; fromLatin1 is enough for the plain ASCII names passed
// here.
QLineEdit* NewLineEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

}  // namespace

TEditGroupForm::TEditGroupForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditGroupForm"));
    setWindowTitle(QStringLiteral("Gruppeninformation"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the window take exactly its layout's size hint, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* nameLayout = new QFormLayout;
    NameEdit = NewLineEdit("NameEdit", this);
    NameEdit->setMinimumWidth(300);
    nameLayout->addRow(QStringLiteral("Name der Gruppe"), NameEdit);
    layout->addLayout(nameLayout);

    auto* contact = new QGroupBox(QStringLiteral("Kontaktperson"), this);
    auto* contactLayout = new QFormLayout(contact);
    FNameEdit = NewLineEdit("FNameEdit", contact);
    LNameEdit = NewLineEdit("LNameEdit", contact);
    PhoneEdit = NewLineEdit("PhoneEdit", contact);
    EMailEdit = NewLineEdit("EMailEdit", contact);
    // The mail button has never had an action; it stays out of sight rather than invite a click
    // that does nothing.
    MailButton = new QToolButton(contact);
    MailButton->setObjectName(QStringLiteral("MailButton"));
    MailButton->setToolTip(QStringLiteral("E-mail an diese Person senden"));
    MailButton->setVisible(false);
    auto* mailRow = new QHBoxLayout;
    mailRow->addWidget(EMailEdit);
    // The hidden button keeps its place in the e-mail row, so showing it needs no change to the
    // layout.
    mailRow->addWidget(MailButton);
    contactLayout->addRow(QStringLiteral("Vorname"), FNameEdit);
    contactLayout->addRow(QStringLiteral("Nachname"), LNameEdit);
    contactLayout->addRow(QStringLiteral("Telefon"), PhoneEdit);
    contactLayout->addRow(QStringLiteral("E-Mail"), mailRow);
    layout->addWidget(contact);

    layout->addWidget(new QLabel(QStringLiteral("Zusätzliche Info"), this));
    AddInfoMemo = new QPlainTextEdit(this);
    AddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
    AddInfoMemo->setFixedHeight(90);
    layout->addWidget(AddInfoMemo);

    const CDialogButtons buttons = CDialogButtons::AddTo(this, layout);
    OKButton = buttons.Ok;
    CancelButton = buttons.Cancel;
    // The buttons call the handlers themselves: OK must not close the window before its check.
    connect(OKButton, &QPushButton::clicked, this, &TEditGroupForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEditGroupForm::CancelButtonClick);
}

TEditGroupForm::~TEditGroupForm() = default;

void TEditGroupForm::LoadGroup(const CZelGroup& group) {
    NameEdit->setText(group.GetName());
    AddInfoMemo->setPlainText(group.GetAdditionalInfo());
    FNameEdit->setText(group.GetContactFirstName());
    LNameEdit->setText(group.GetContactLastName());
    PhoneEdit->setText(group.GetContactPhone());
    EMailEdit->setText(group.GetContactEmail());
    // The name gets the focus so that typing goes straight into it once the dialog shows.
    NameEdit->setFocus();
}

// Copies without any check; the encoding test runs only in OKButtonClick, on the way to accept().
void TEditGroupForm::StoreGroup(CZelGroup& group) const {
    group.SetName(NameEdit->text());
    group.SetAdditionalInfo(AddInfoMemo->toPlainText());
    group.SetContactFirstName(FNameEdit->text());
    group.SetContactLastName(LNameEdit->text());
    group.SetContactPhone(PhoneEdit->text());
    group.SetContactEmail(EMailEdit->text());
}

void TEditGroupForm::OKButtonClick() {
    // Every text ends up in the database as Windows-1252; the first one that cannot be held is
    // named to the user and gets the focus, and the window stays open with everything typed.
    const std::pair<QWidget*, QString> texts[] = {
        {NameEdit, NameEdit->text()},   {FNameEdit, FNameEdit->text()},
        {LNameEdit, LNameEdit->text()}, {PhoneEdit, PhoneEdit->text()},
        {EMailEdit, EMailEdit->text()}, {AddInfoMemo, AddInfoMemo->toPlainText()},
    };
    // Checked in array order, from the name down to the note, so with two bad fields the upper one
    // gets the focus. A failure returns without accept(), so nothing typed is reset.
    for (const auto& [control, text] : texts) {
        if (!CWin1252::CheckEncodable(text)) {
            control->setFocus();
            return;
        }
    }
    accept();
}

void TEditGroupForm::CancelButtonClick() {
    // The group is left as it was, because the controls never write to it themselves; only
    // StoreGroup does.
    reject();
}
