/*
 * Settings dialog with a general tab and an encryption tab. The constructor builds both pages and
 * the Ok and Cancel buttons, then copies the record into the widgets. Ok refuses text that cannot
 * be encoded as Windows-1252, then copies the widgets back into the record and accepts; Cancel
 * leaves the record untouched. The encryption radios only take effect through their own button,
 * which immediately runs the encryption controller on the open database, whatever Ok or Cancel
 * does afterwards. The dialog changes the record in memory only; m_mode is stored but not used
 * here.
 */
#include "app/FBSettingsForm.h"
#include "widgets/CDialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "data/CZelEncryptionCtrl.h"
#include "maintenance/ui/FZelSelectDirectoryForm.h"
#include "platform/CFolders.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "settings/CSettingsCountries.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"

namespace {

// The 20-pixel indent sets each explanation off beneath its radio button; word wrap lets long
// texts break into lines.
QLabel* Explanation(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(20);
    return label;
}

}  // namespace

// database may be null; then the encryption button stays disabled and its handler does nothing.
TBSettingsForm::TBSettingsForm(CaZelDatabase* database, int mode, CZelBSettingsCtrl& ctrl,
                               CZelBSettings& settings, QWidget* parent)
    : QDialog(parent), m_database(database), m_mode(mode), m_ctrl(ctrl), m_settings(settings) {
    setObjectName(QStringLiteral("BSettingsForm"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(CreateGeneralPage(), QStringLiteral("&Allgemeine Einstellungen"));
    PageControl->addTab(CreateEncryptionPage(), QStringLiteral("Verschlüsselung DB"));
    layout->addWidget(PageControl);

    const CDialogButtons buttons = CDialogButtons::AddTo(
        this, layout, QStringLiteral("&Ok"), QStringLiteral("&Abbrechen"), QStringLiteral("OkButton"));
    OkButton = buttons.Ok;
    CancelButton = buttons.Cancel;
    connect(OkButton, &QPushButton::clicked, this, &TBSettingsForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last because it touches widgets on both pages, all of which must already exist.
    FillFromSettings();
}

QString TBSettingsForm::LogoFolder() {
    return CFolders::ProgramDataFolder() + QStringLiteral("/Images/Logos");
}

QWidget* TBSettingsForm::CreateGeneralPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    // Both columns share the width, so that the company and phone fields are not left narrow
    // beside a wide country box.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto* units = new QGroupBox(QStringLiteral("Maßeinheiten"), page);
    auto* unitsLayout = new QVBoxLayout(units);
    // Both unit radios share one group box as parent, so they are mutually exclusive without a
    // button group.
    UnitsUSRadio = new QRadioButton(QStringLiteral("U.S.  [lbs, ft, inch]"), units);
    UnitsUSRadio->setObjectName(QStringLiteral("UnitsUSRadio"));
    UnitsSIRadio = new QRadioButton(QStringLiteral("SI  [kg, Meters]"), units);
    UnitsSIRadio->setObjectName(QStringLiteral("UnitsSIRadio"));
    unitsLayout->addWidget(UnitsUSRadio);
    unitsLayout->addWidget(UnitsSIRadio);
    grid->addWidget(units, 0, 0);

    auto* nationality = new QGroupBox(QStringLiteral("Nationalität "), page);
    auto* nationalityLayout = new QVBoxLayout(nationality);
    nationalityLayout->addWidget(
        new QLabel(QStringLiteral("Nationalitätenangabe im Fenster Person bearbeiten:"), nationality));
    CountryComboBox = new QComboBox(nationality);
    CountryComboBox->setObjectName(QStringLiteral("CountryComboBox"));
    // Countries are listed as text; the record's country is matched by text when the dialog is
    // filled.
    CountryComboBox->addItems(SettingsCountryNames());
    nationalityLayout->addWidget(CountryComboBox);
    grid->addWidget(nationality, 0, 1);

    auto* user = new QGroupBox(QStringLiteral("Benutzer-Information "), page);
    auto* userLayout = new QFormLayout(user);
    companyEdit = new QLineEdit(user);
    companyEdit->setObjectName(QStringLiteral("companyEdit"));
    phoneEdit = new QLineEdit(user);
    phoneEdit->setObjectName(QStringLiteral("phoneEdit"));
    userLayout->addRow(QStringLiteral("Unternehmen:"), companyEdit);
    userLayout->addRow(QStringLiteral("Telefon:"), phoneEdit);
    grid->addWidget(user, 1, 0);

    auto* backup = new QGroupBox(QStringLiteral("Sicherheitskopie "), page);
    auto* backupLayout = new QHBoxLayout(backup);
    backupDestinationEdit = new QLineEdit(backup);
    backupDestinationEdit->setObjectName(QStringLiteral("backupDestinationEdit"));
    SelectDirectoryButton = new QPushButton(QStringLiteral("..."), backup);
    SelectDirectoryButton->setObjectName(QStringLiteral("SelectDirectoryButton"));
    SelectDirectoryButton->setFixedWidth(32);
    connect(SelectDirectoryButton, &QPushButton::clicked, this, &TBSettingsForm::SelectDirectoryButtonClick);
    backupLayout->addWidget(backupDestinationEdit);
    backupLayout->addWidget(SelectDirectoryButton);
    grid->addWidget(backup, 1, 1);

    auto* logo = new QGroupBox(QStringLiteral("Ausdruck Logo"), page);
    auto* logoLayout = new QGridLayout(logo);
    logoLayout->addWidget(new QLabel(QStringLiteral("Bildgröße 161 x 140. Format PNG."), logo), 0, 0, 1, 2);
    logoLayout->addWidget(new QLabel(QStringLiteral("Pfad:"), logo), 1, 0);
    // Native separators are for display only; a click opens LogoFolder itself.
    LocationLabel = new QLabel(QDir::toNativeSeparators(LogoFolder()), logo);
    LocationLabel->setObjectName(QStringLiteral("LocationLabel"));
    QFont underlined = LocationLabel->font();
    underlined.setUnderline(true);
    LocationLabel->setFont(underlined);
    LocationLabel->setCursor(Qt::PointingHandCursor);
    // The label has no click signal, so releases on it are caught in eventFilter.
    LocationLabel->installEventFilter(this);
    logoLayout->addWidget(LocationLabel, 1, 1);
    LogoComboBox = new QComboBox(logo);
    LogoComboBox->setObjectName(QStringLiteral("LogoComboBox"));
    const QStringList logos =
        QDir(LogoFolder()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    LogoComboBox->addItems(logos);
    logoLayout->addWidget(LogoComboBox, 2, 0, 1, 2);
    LogoImage = new QLabel(logo);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    // The preview has the 161 x 140 size the hint text above asks for.
    LogoImage->setFixedSize(161, 140);
    LogoImage->setAlignment(Qt::AlignCenter);
    LogoImage->setFrameShape(QFrame::StyledPanel);
    logoLayout->addWidget(LogoImage, 0, 2, 3, 1);
    grid->addWidget(logo, 2, 0, 1, 2);

    auto* exportGroup = new QGroupBox(QStringLiteral("Export"), page);
    auto* exportLayout = new QVBoxLayout(exportGroup);
    ExportBestResultsCheckBox =
        new QCheckBox(QStringLiteral("Nur die besten Ergebnisse exportieren (Gruppen-/Personenexport)"), exportGroup);
    ExportBestResultsCheckBox->setObjectName(QStringLiteral("ExportBestResultsCheckBox"));
    exportLayout->addWidget(ExportBestResultsCheckBox);
    grid->addWidget(exportGroup, 3, 0, 1, 2);
    return page;
}

QWidget* TBSettingsForm::CreateEncryptionPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        new QLabel(QStringLiteral("Einstellungen für die Verschlüsselung der Datenbank."), page));
    NoEncryptionRadio = new QRadioButton(QStringLiteral("Keine Verschlüsselung (Voreinstellung)"), page);
    NoEncryptionRadio->setObjectName(QStringLiteral("NoEncryptionRadio"));
    StandardEncryptionRadio = new QRadioButton(QStringLiteral("Standardverschlüsselung"), page);
    StandardEncryptionRadio->setObjectName(QStringLiteral("StandardEncryptionRadio"));
    UserEncryptionRadio = new QRadioButton(QStringLiteral("Benutzerdefinierte Verschlüsselung"), page);
    UserEncryptionRadio->setObjectName(QStringLiteral("UserEncryptionRadio"));
    auto* group = new QButtonGroup(page);
    // The button ids are the encryption constants, so a radio's id is the value it stands for.
    group->addButton(NoEncryptionRadio, CZelEncryptionCtrl::kNone);
    group->addButton(StandardEncryptionRadio, CZelEncryptionCtrl::kStandard);
    group->addButton(UserEncryptionRadio, CZelEncryptionCtrl::kUserDefined);

    layout->addWidget(NoEncryptionRadio);
    layout->addWidget(Explanation(QStringLiteral("Keine Verschlüsselung verwendet, die Datenbank ist für "
                                                 "jedermann lesbar,der Zugang zur Datei hat."),
                                  page));
    layout->addWidget(StandardEncryptionRadio);
    layout->addWidget(Explanation(
        QStringLiteral("Die Datenbank ist mit einem vordefinierten Passwort verschlüsselt, jedermannmit "
                       "Zugriff auf die Ekvira oder andere ZEL Labs/ZEL Softwares kann die Datenbank lesen."),
        page));
    layout->addWidget(UserEncryptionRadio);
    layout->addWidget(Explanation(
        QStringLiteral(
            "Die Datenbank ist mit einem benutzerspezifischen Passwort verschlüsselt, nurPersonen, "
            "die das Passwort kennen, können auf die Datenbank zugreifen."),
        page));

    UseEncryptionButton = new QPushButton(QStringLiteral("Verschlüsselung verwenden"), page);
    UseEncryptionButton->setObjectName(QStringLiteral("UseEncryptionButton"));
    UseEncryptionButton->setEnabled(false);
    // The button is enabled on the first click on any radio, even the one already checked, and
    // only when there is a database; setChecked in FillFromSettings does not emit idClicked, so
    // the button starts disabled.
    connect(group, &QButtonGroup::idClicked, this, [this] { UseEncryptionButton->setEnabled(m_database); });
    connect(UseEncryptionButton, &QPushButton::clicked, this, &TBSettingsForm::UseEncryptionButtonClick);
    layout->addWidget(UseEncryptionButton, 0, Qt::AlignLeft);

    auto* warning =
        new QLabel(QStringLiteral("Achtung: Wenn Sie ihr benutzerdefiniertes Passwort vergessen oder "
                                  "verlieren, kann niemand,nicht einmal Ihr Software-Team auf die "
                                  "Datenbank zugreifen."),
                   page);
    warning->setWordWrap(true);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    layout->addWidget(warning);
    layout->addStretch();
    return page;
}

void TBSettingsForm::FillFromSettings() {
    companyEdit->setText(m_settings.GetCompany());
    phoneEdit->setText(m_settings.GetCompanyPhone());
    (m_settings.GetUnits() ? UnitsSIRadio : UnitsUSRadio)->setChecked(true);
    backupDestinationEdit->setText(m_settings.GetBackupPath());
    // A country not in the list gives index -1 and leaves the box without a selection; Ok then
    // stores an empty country.
    CountryComboBox->setCurrentIndex(CountryComboBox->findText(m_settings.GetDefaultCountry()));
    // Any encryption value other than the two known ones is shown as no encryption.
    switch (m_settings.GetEncryption()) {
        case CZelEncryptionCtrl::kStandard:
            StandardEncryptionRadio->setChecked(true);
            break;
        case CZelEncryptionCtrl::kUserDefined:
            UserEncryptionRadio->setChecked(true);
            break;
        default:
            NoEncryptionRadio->setChecked(true);
            break;
    }
    ExportBestResultsCheckBox->setChecked(m_settings.GetExportBestResults());
    LogoComboBox->setCurrentIndex(LogoComboBox->findText(m_settings.GetLogo()));
    // Called directly because the signal is connected only afterwards, so setting the index above
    // does not draw the preview on its own.
    LogoComboBoxChange();
    // Connected here rather than in CreateGeneralPage; calling FillFromSettings a second time
    // would connect the slot twice.
    connect(LogoComboBox, &QComboBox::currentIndexChanged, this, &TBSettingsForm::LogoComboBoxChange);
}

void TBSettingsForm::LogoComboBoxChange() {
    LogoImage->clear();
    // With nothing selected the preview stays cleared.
    if (LogoComboBox->currentIndex() < 0) {
        return;
    }
    QPixmap picture(LogoFolder() + QLatin1Char('/') + LogoComboBox->currentText());
    if (!picture.isNull()) {
        // Scaled to fit the fixed preview with the aspect ratio kept, e.g. a 322 x 140 image
        // becomes 161 x 70.
        LogoImage->setPixmap(
            picture.scaled(LogoImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TBSettingsForm::SelectDirectoryButtonClick() {
    QString start;
    // When the text cannot be turned into a local path, the directory dialog gets an empty start
    // rather than that text.
    if (!CFolders::LocalPath(backupDestinationEdit->text(), start)) {
        start.clear();
    }
    TFZelSelectDirectoryForm form(this, start, UserDialogs());
    if (form.exec() == QDialog::Accepted) {
        backupDestinationEdit->setText(form.GetDirectory());
    }
}

bool TBSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on the path label opens the logo folder with the desktop services and
    // swallows the event; every other event goes to the base class.
    if (watched == LocationLabel && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(LogoFolder()));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TBSettingsForm::UseEncryptionButtonClick() {
    if (!m_database) {
        return;
    }
    // Maps the checked radio to its constant; with none of the others checked, the choice is no
    // encryption.
    int choice = CZelEncryptionCtrl::kNone;
    if (StandardEncryptionRadio->isChecked()) {
        choice = CZelEncryptionCtrl::kStandard;
    } else if (UserEncryptionRadio->isChecked()) {
        choice = CZelEncryptionCtrl::kUserDefined;
    }
    // Apply runs synchronously, so the wait cursor is set before it and restored after it returns.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A temporary encryption controller works on the open database together with the settings
    // controller and is destroyed right after Apply.
    CZelEncryptionCtrl(*m_database, m_ctrl).Apply(choice);
    QGuiApplication::restoreOverrideCursor();
}

void TBSettingsForm::OkButtonClick() {
    // Texts go into an 8-bit file: refuse what it cannot hold before anything is copied.
    for (QLineEdit* edit : {companyEdit, phoneEdit, backupDestinationEdit}) {
        if (!CWin1252::CheckEncodable(edit->text())) {
            // Switches to the general tab so that the field about to get focus is visible.
            PageControl->setCurrentIndex(0);
            edit->setFocus();
            return;
        }
    }
    m_settings.SetCompany(companyEdit->text());
    m_settings.SetCompanyPhone(phoneEdit->text());
    m_settings.SetUnits(UnitsSIRadio->isChecked());
    m_settings.SetBackupPath(backupDestinationEdit->text());
    // -1 means no selection and is stored as an empty country; the same rule applies to the logo
    // below.
    m_settings.SetDefaultCountry(CountryComboBox->currentIndex() < 0 ? QString()
                                                                     : CountryComboBox->currentText());
    m_settings.SetLogo(LogoComboBox->currentIndex() < 0 ? QString() : LogoComboBox->currentText());
    m_settings.SetExportBestResults(ExportBestResultsCheckBox->isChecked());
    // The dialog is accepted only after every value has been copied into the record.
    accept();
}
