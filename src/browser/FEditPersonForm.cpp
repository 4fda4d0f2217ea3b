/*
 * Builds the modal person editor and moves a person record's address, contact, body and birth-date
 * fields into and out of it, in metric or imperial units as the controller reports. LoadPerson
 * fills the controls and remembers both the stored values and the positions the controls then
 * showed. StorePerson compares against those positions, so an untouched height, weight, date or
 * country goes back exactly as stored. OKButtonClick accepts only after its checks pass in turn:
 * both names, a sex, the birth date, encodable texts and a customer number no other record holds.
 */
#include "browser/FEditPersonForm.h"
#include "widgets/CDialogButtons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>
#include <utility>

#include "browser/CZelEditPersonCtrl.h"
#include "platform/CDayNumber.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelPerson.h"
#include "settings/CZelConversions.h"

namespace {

QLineEdit* NewLineEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// setValue clamps into [minimum, maximum], which LoadPerson relies on when it reads the shown
// value back as the untouched position.
QSpinBox* NewSpinBox(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    spin->setMinimumWidth(70);
    return spin;
}

// Used only to show stored grams as whole pounds; StorePerson converts back at 0.454 kg per pound.
constexpr int kGramsPerPound = 454;

// The date of birth as people type it: "17.05.1985" in one go. The plain date field moves on by
// itself once a section is full and then takes the typed separator as a second step, so the month
// landed in the year; a separator right after such a step is dropped here. Typing over a fully
// selected date starts at its first section.
class CDateOfBirthEdit : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Typing "17.05.1985": after "17" the day is full, the base class moves to the month and
    // m_movedOn becomes true. The "." that follows is swallowed here rather than moving on once
    // more, so "05" lands in the month. A separator while m_movedOn is false, as after "5." for a
    // one-digit day, still reaches the base class and moves on as usual.
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        const bool digit = text.size() == 1 && text.front().isDigit();
        // Any single printable non-digit counts as a separator, so "/" or "-" act like "."; keys
        // without printable text, such as Backspace, are neither.
        const bool separator = text.size() == 1 && text.front().isPrint() && !digit;
        if (separator && m_movedOn) {
            m_movedOn = false;
            event->accept();
            return;
        }
        // With the whole date selected, a digit is sent to the first section rather than the one
        // the cursor was in.
        if (digit && !lineEdit()->text().isEmpty() && lineEdit()->selectedText() == lineEdit()->text()) {
            setCurrentSectionIndex(0);
            setSelectedSection(sectionAt(0));
        }
        const int section = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        // Recomputed after every key that reaches the base class. Any other key, or a digit that
        // stays in its section, clears it, so one move swallows at most one separator.
        m_movedOn = digit && currentSectionIndex() != section;
    }
    void focusInEvent(QFocusEvent* event) override {
        // A new visit must not drop its first separator because of a move left over from the last
        // one.
        m_movedOn = false;
        QDateEdit::focusInEvent(event);
    }

private:
    bool m_movedOn = false;
};

}  // namespace

TEditPersonForm::TEditPersonForm(CZelEditPersonCtrl& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("EditPersonForm"));
    setWindowTitle(QStringLiteral("Personeninformation"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* boxes = new QHBoxLayout;
    layout->addLayout(boxes);

    auto* general = new QGroupBox(QStringLiteral("Allgemein"), this);
    auto* generalGrid = new QGridLayout(general);
    FirstNameEdit = NewLineEdit("FirstNameEdit", general);
    LastNameEdit = NewLineEdit("LastNameEdit", general);
    AddressEdit = NewLineEdit("AddressEdit", general);
    TownEdit = NewLineEdit("TownEdit", general);
    PostCodeEdit = NewLineEdit("PostCodeEdit", general);
    PostCodeEdit->setMaximumWidth(90);
    CountryComboBox = new QComboBox(general);
    CountryComboBox->setObjectName(QStringLiteral("CountryComboBox"));
    PhoneEdit = NewLineEdit("PhoneEdit", general);
    EmailEdit = NewLineEdit("EmailEdit", general);
    CustomIDEdit = NewLineEdit("CustomIDEdit", general);
    FirstNameEdit->setMinimumWidth(260);
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* control) {
        generalGrid->addWidget(new QLabel(caption, general), row, 0);
        // General rows span columns 1 to 3, so PLZ and Ort can share one row in columns 1 and 3.
        generalGrid->addWidget(control, row, 1, 1, 3);
        ++row;
    };
    addRow(QStringLiteral("Vorname (*)"), FirstNameEdit);
    addRow(QStringLiteral("Nachname (*)"), LastNameEdit);
    addRow(QStringLiteral("Anschrift"), AddressEdit);
    generalGrid->addWidget(new QLabel(QStringLiteral("PLZ"), general), row, 0);
    generalGrid->addWidget(PostCodeEdit, row, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Ort"), general), row, 2);
    generalGrid->addWidget(TownEdit, row, 3);
    ++row;
    addRow(QStringLiteral("Land"), CountryComboBox);
    addRow(QStringLiteral("Telefonnummer"), PhoneEdit);
    addRow(QStringLiteral("E-Mail"), EmailEdit);
    addRow(QStringLiteral("Kundennummer"), CustomIDEdit);
    generalGrid->setRowStretch(row, 1);
    boxes->addWidget(general);

    auto* physical = new QGroupBox(QStringLiteral("Körperliche Angaben"), this);
    auto* physicalGrid = new QGridLayout(physical);
    HeightLabel = new QLabel(physical);
    HeightLabel->setObjectName(QStringLiteral("HeightLabel"));
    // 1 to 250 serves as centimetres in metric units and as feet in imperial ones. InchEdit's 0 to
    // 11 is seen only in imperial units.
    HeightEdit = NewSpinBox("HeightEdit", 1, 250, physical);
    InchEdit = NewSpinBox("InchEdit", 0, 11, physical);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(HeightEdit);
    heightRow->addWidget(InchEdit);
    heightRow->addStretch(1);
    WeightLabel = new QLabel(physical);
    WeightLabel->setObjectName(QStringLiteral("WeightLabel"));
    WeightEdit = NewSpinBox("WeightEdit", 1, 999, physical);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(WeightEdit);
    weightRow->addStretch(1);
    MaleRadioButton = new QRadioButton(QStringLiteral("Männlich"), physical);
    MaleRadioButton->setObjectName(QStringLiteral("MaleRadioButton"));
    FemaleRadioButton = new QRadioButton(QStringLiteral("Weiblich"), physical);
    FemaleRadioButton->setObjectName(QStringLiteral("FemaleRadioButton"));
    auto* sexRow = new QHBoxLayout;
    sexRow->addWidget(MaleRadioButton);
    sexRow->addWidget(FemaleRadioButton);
    sexRow->addStretch(1);
    DateTimePicker = new CDateOfBirthEdit(physical);
    DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
    DateTimePicker->setCalendarPopup(true);
    DateTimePicker->setDisplayFormat(CDayNumber::ShortDateFormat());
    // The floor lies far below CheckDateOfBirth's 1900, so a stored earlier date is shown as it is
    // rather than clamped, and an untouched date passes that check.
    DateTimePicker->setMinimumDate(QDate(1800, 1, 1));
    DateTimePicker->setMinimumWidth(120);
    physicalGrid->addWidget(HeightLabel, 0, 0);
    physicalGrid->addLayout(heightRow, 0, 1);
    physicalGrid->addWidget(WeightLabel, 1, 0);
    physicalGrid->addLayout(weightRow, 1, 1);
    physicalGrid->addWidget(new QLabel(QStringLiteral("Geschlecht (*)"), physical), 2, 0);
    physicalGrid->addLayout(sexRow, 2, 1);
    physicalGrid->addWidget(new QLabel(QStringLiteral("Geburtsdatum"), physical), 3, 0);
    physicalGrid->addWidget(DateTimePicker, 3, 1, Qt::AlignLeft);
    physicalGrid->setRowStretch(4, 1);
    boxes->addWidget(physical);

    layout->addWidget(new QLabel(QStringLiteral("Zusätzliche Info"), this));
    AddInfoMemo = new QPlainTextEdit(this);
    AddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
    AddInfoMemo->setFixedHeight(80);
    // Tab leaves the note for the buttons, as in every other field.
    AddInfoMemo->setTabChangesFocus(true);
    layout->addWidget(AddInfoMemo);

    const CDialogButtons buttons = CDialogButtons::AddTo(this, layout);
    OKButton = buttons.Ok;
    CancelButton = buttons.Cancel;
    // The buttons call the handlers themselves: OK must not close the window before its checks.
    connect(OKButton, &QPushButton::clicked, this, &TEditPersonForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TEditPersonForm::CancelButtonClick);

    // Country names are filled in once. The units are set here and asked for again on every
    // LoadPerson.
    CountryComboBox->addItems(m_controller.CountryNames());
    CountryComboBox->setMaxVisibleItems(20);
    SetUnits(m_controller.UsesMetricUnits());

    // Tab walks the fields as they stand on the screen (PLZ before Ort), not in the order the
    // controls were made.
    QWidget* const tabOrder[] = {
        FirstNameEdit,   LastNameEdit,      AddressEdit,    PostCodeEdit, TownEdit, CountryComboBox,
        PhoneEdit,       EmailEdit,         CustomIDEdit,   HeightEdit,   InchEdit, WeightEdit,
        MaleRadioButton, FemaleRadioButton, DateTimePicker, AddInfoMemo,  OKButton, CancelButton};
    // Each control is linked to the next, so Tab runs from the first name to Cancel in array
    // order.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

TEditPersonForm::~TEditPersonForm() = default;

void TEditPersonForm::SetUnits(bool metric) {
    m_metric = metric;
    if (metric) {
        HeightLabel->setText(QStringLiteral("Größe") + QLatin1Char(' ') + QStringLiteral("[cm]"));
        WeightLabel->setText(QStringLiteral("Gewicht") + QLatin1Char(' ') + QStringLiteral("[kg]"));
    } else {
        HeightLabel->setText(QStringLiteral("Größe") + QLatin1Char(' ') + QStringLiteral("[ft, in]"));
        WeightLabel->setText(QStringLiteral("Gewicht") + QLatin1Char(' ') + QStringLiteral("[lb]"));
    }
    // Only the height has a second part; in both systems the weight uses WeightEdit alone.
    InchEdit->setVisible(!metric);
}

void TEditPersonForm::LoadPerson(const CZelPerson& person) {
    // The unit setting may have changed since the window was made.
    SetUnits(m_controller.UsesMetricUnits());

    FirstNameEdit->setText(person.GetFirstName());
    LastNameEdit->setText(person.GetLastName());
    AddressEdit->setText(person.GetStreetAddress());
    TownEdit->setText(person.GetTown());
    PostCodeEdit->setText(person.GetPostCode());
    PhoneEdit->setText(person.GetPhone());
    EmailEdit->setText(person.GetEmail());
    CustomIDEdit->setText(person.GetCustomID());
    AddInfoMemo->setPlainText(person.GetAdditionalInfo());
    // Any value other than "F", an empty one included, loads as male, so after loading exactly one
    // button is checked.
    if (person.GetSex() == QLatin1String("F")) {
        FemaleRadioButton->setChecked(true);
    } else {
        MaleRadioButton->setChecked(true);
    }
    DateTimePicker->setDate(CDayNumber::ToDateTime(person.GetDateOfBirth()).date());
    // findText gives -1 for a country not in the list, and index -1 leaves the combo box with no
    // selection.
    CountryComboBox->setCurrentIndex(CountryComboBox->findText(person.GetCountry(), Qt::MatchExactly));
    // A country the list lacks still shows (greyed) in the empty field, so that nobody takes it
    // for lost.
    CountryComboBox->setPlaceholderText(CountryComboBox->currentIndex() < 0 ? person.GetCountry()
                                                                            : QString());
    m_countryAtOpen = person.GetCountry();
    // The index at open, -1 included, is the baseline StorePerson compares with.
    m_countryIndexAtOpen = CountryComboBox->currentIndex();
    m_customIdAtOpen = person.GetCustomID();

    if (m_metric) {
        HeightEdit->setValue(person.GetHeight());
        // Integer division drops the remainder: both 70000 g and 70999 g show as 70 kg.
        WeightEdit->setValue(person.GetWeight() / 1000);
    } else {
        int feet = 0;
        int inches = 0;
        CZelConversions().CmToFeetInches(person.GetHeight(), feet, inches);
        HeightEdit->setValue(feet);
        InchEdit->setValue(inches);
        // Truncated as well: 80000 g / 454 = 176.2, shown as 176 lb.
        WeightEdit->setValue(person.GetWeight() / kGramsPerPound);
    }
    m_heightAtOpen = person.GetHeight();
    m_weightAtOpen = person.GetWeight();
    m_dateOfBirthAtOpen = person.GetDateOfBirth();
    // The positions are read back after setValue. A stored value outside a spin box's range is
    // therefore measured against its clamped display: a height of 0 shows as 1 and, left
    // untouched, is still stored as 0.
    m_heightPosition = HeightEdit->value();
    m_inchPosition = InchEdit->value();
    m_weightPosition = WeightEdit->value();
    m_datePosition = DateTimePicker->date();
    FirstNameEdit->setFocus();
}

void TEditPersonForm::StorePerson(CZelPerson& person) const {
    person.SetFirstName(FirstNameEdit->text());
    person.SetLastName(LastNameEdit->text());
    person.SetStreetAddress(AddressEdit->text());
    person.SetTown(TownEdit->text());
    person.SetPostCode(PostCodeEdit->text());
    // The list's text once the user chose from it; left alone, the country stays as it was
    // stored, also one the list does not hold.
    person.SetCountry(CountryComboBox->currentIndex() == m_countryIndexAtOpen
                          ? m_countryAtOpen
                          : CountryComboBox->currentText());
    person.SetPhone(PhoneEdit->text());
    person.SetEmail(EmailEdit->text());
    person.SetCustomID(CustomIDEdit->text());
    person.SetAdditionalInfo(AddInfoMemo->toPlainText());
    person.SetSex(FemaleRadioButton->isChecked() ? QStringLiteral("F") : QStringLiteral("M"));

    // A value the user did not touch keeps its stored precision: 182 cm shown as 6 ft 0 in would
    // otherwise come back as 183 cm, and 70.5 kg shown as 70 kg as 70 kg.
    const bool heightTouched =
        HeightEdit->value() != m_heightPosition || (!m_metric && InchEdit->value() != m_inchPosition);
    const bool weightTouched = WeightEdit->value() != m_weightPosition;
    if (!heightTouched) {
        person.SetHeight(m_heightAtOpen);
    } else if (m_metric) {
        person.SetHeight(HeightEdit->value());
    } else {
        person.SetHeight(CZelConversions().FeetInchesToCm(HeightEdit->value(), InchEdit->value()));
    }
    if (!weightTouched) {
        person.SetWeight(m_weightAtOpen);
    } else if (m_metric) {
        // Whole kilograms back to grams: 72 gives 72000.
        person.SetWeight(WeightEdit->value() * 1000);
    } else {
        // Pounds to the nearest half kilogram.
        const double kilograms = WeightEdit->value() * 0.454;
        // Example: 150 lb gives 68.1 kg; (68.1 + 0.25) * 2 = 136.7, truncated to 136
        // half-kilograms and stored as 68000 g.
        person.SetWeight(int(std::trunc((kilograms + 0.25) * 2.0)) * 500);
    }
    // An untouched date keeps the stored day number rather than taking a round trip through
    // QDateTime.
    if (DateTimePicker->date() == m_datePosition) {
        person.SetDateOfBirth(m_dateOfBirthAtOpen);
    } else {
        // The date is taken at midnight before it becomes a day number.
        person.SetDateOfBirth(CDayNumber::FromDateTime(QDateTime(DateTimePicker->date(), QTime(0, 0))));
    }
}

bool TEditPersonForm::CheckTexts() {
    const std::pair<QWidget*, QString> texts[] = {
        {FirstNameEdit, FirstNameEdit->text()},
        {LastNameEdit, LastNameEdit->text()},
        {AddressEdit, AddressEdit->text()},
        {PostCodeEdit, PostCodeEdit->text()},
        {TownEdit, TownEdit->text()},
        {PhoneEdit, PhoneEdit->text()},
        {EmailEdit, EmailEdit->text()},
        {CustomIDEdit, CustomIDEdit->text()},
        {AddInfoMemo, AddInfoMemo->toPlainText()},
    };
    for (const auto& [control, text] : texts) {
        if (!CWin1252::CheckEncodable(text)) {
            control->setFocus();
            return false;
        }
    }
    return true;
}

bool TEditPersonForm::CheckDateOfBirth() {
    // Only a date the user entered is checked: a record that came with an odd date (an old import
    // without one shows 30.12.1899) can still be edited and keeps it.
    const QDate date = DateTimePicker->date();
    // Both bounds are inclusive: 01.01.1900 and today pass, tomorrow fails.
    if (date == m_datePosition || (date >= QDate(1900, 1, 1) && date <= QDate::currentDate())) {
        return true;
    }
    // After the message the picker gets the focus and the dialog stays open.
    UserDialogs().Information(QStringLiteral("Bitte geben Sie ein Geburtsdatum zwischen 1900 und heute an."));
    DateTimePicker->setFocus();
    return false;
}

void TEditPersonForm::OKButtonClick() {
    // Only emptiness is tested, so a name made of spaces passes.
    if (FirstNameEdit->text().isEmpty() || LastNameEdit->text().isEmpty()) {
        UserDialogs().Information(QStringLiteral("Bitte geben Sie sowohl Vor- als auch Nachname an."));
        return;
    }
    // Since LoadPerson always checks one of the two, this can fail only when no person was loaded.
    if (!MaleRadioButton->isChecked() && !FemaleRadioButton->isChecked()) {
        UserDialogs().Information(QStringLiteral("Bitte wählen Sie das Geschlecht."));
        return;
    }
    if (!CheckDateOfBirth()) {
        return;
    }
    // Before the customer number is looked up: a number the database cannot hold cannot be
    // compared there either.
    if (!CheckTexts()) {
        return;
    }
    const QString customId = CustomIDEdit->text();
    // The database is asked only about a non-empty number that differs from the one loaded, so a
    // person keeping their own number is never counted against themselves. Any record that already
    // holds a new number blocks OK.
    if (!customId.isEmpty() && customId != m_customIdAtOpen && m_controller.CountCustomID(customId) > 0) {
        UserDialogs().Information(QStringLiteral("Die Kundennummer ist bereits vergeben!"));
        CustomIDEdit->setFocus();
        return;
    }
    // accept() ends exec() with Accepted; writing the record is left to StorePerson.
    accept();
}

void TEditPersonForm::CancelButtonClick() {
    // Nothing typed reaches the person unless the caller still calls StorePerson.
    reject();
}
