/*
 * A modal dialog that reads groups and persons from a folder of old Paradox tables into the data
 * manager, running the import on the UI thread. Import builds the form and runs it;
 * ConvertButtonClick first checks the folder with CZelParadoxImport::HoldsOldTables, then locks
 * the controls through SetRunning and runs the import with two callbacks that feed SetProgressText
 * and SetProgressPosition. The outcome picks the message severity, and only a finished import
 * closes the window with accept. Any other outcome clears the progress and leaves the window open.
 * m_running blocks a second start and any close while the import writes.
 */
#include "maintenance/ui/FDBConvertForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/CBaseZelDataManager.h"
#include "maintenance/CZelParadoxImport.h"
#include "platform/CaUserDialogs.h"

// Builds the widgets only; nothing is read from the folder until the user presses Konvertieren.
TDBConvertForm::TDBConvertForm(CaUserDialogs& dialogs, CBaseZelDataManager& manager, const QString& folder,
                               QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_manager(manager) {
    setObjectName(QStringLiteral("DBConvertForm"));
    setWindowTitle(QStringLiteral("Datenbank-Konvertierung"));
    auto* layout = new QVBoxLayout(this);

    auto* folderBox =
        new QGroupBox(QStringLiteral("Wählen Sie oder benutzen Sie das Standard-Verzeichnis ZelDB20"), this);
    auto* folderLayout = new QGridLayout(folderBox);
    auto* duration = new QLabel(
        QStringLiteral("Die Konvertierung kann je nach Größe der Datenbank mehrere Minuten dauern."),
        folderBox);
    duration->setWordWrap(true);
    folderLayout->addWidget(duration, 0, 0, 1, 3);
    folderLayout->addWidget(new QLabel(QStringLiteral("Lokalisierung:"), folderBox), 1, 0);
    // The folder is shown with native separators; Folder() converts the text back before it is
    // used.
    DirEdit = new QLineEdit(QDir::toNativeSeparators(folder), folderBox);
    DirEdit->setObjectName(QStringLiteral("DirEdit"));
    DirEdit->setMinimumWidth(320);
    folderLayout->addWidget(DirEdit, 1, 1);
    DirButton = new QPushButton(QStringLiteral("..."), folderBox);
    DirButton->setObjectName(QStringLiteral("DirButton"));
    // Sized to the width of four dots plus 16 pixels, enough for the three-dot caption with some
    // margin.
    DirButton->setFixedWidth(DirButton->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    folderLayout->addWidget(DirButton, 1, 2);
    layout->addWidget(folderBox);

    auto* partsBox = new QGroupBox(
        QStringLiteral(
            "Wählen Sie die Komponenten aus, die aus der alten Datenbank importiert werden sollen"),
        this);
    auto* partsLayout = new QVBoxLayout(partsBox);
    auto* partsRow = new QHBoxLayout();
    GroupsCheckBox = new QCheckBox(QStringLiteral("Gruppen und Personen"), partsBox);
    GroupsCheckBox->setObjectName(QStringLiteral("GroupsCheckBox"));
    GroupsCheckBox->setChecked(true);
    partsRow->addWidget(GroupsCheckBox);
    partsRow->addStretch();
    ConvertButton = new QPushButton(QStringLiteral("Konvertieren"), partsBox);
    ConvertButton->setObjectName(QStringLiteral("ConvertButton"));
    ConvertButton->setDefault(true);
    partsRow->addWidget(ConvertButton);
    partsLayout->addLayout(partsRow);
    auto* note =
        new QLabel(QStringLiteral("Aufgrund der Begrenztheit der alten Datenbank können Testergebnisse "
                                  "und Geräte nicht konvertiert werden."),
                   partsBox);
    note->setWordWrap(true);
    partsLayout->addWidget(note);
    layout->addWidget(partsBox);

    ProgressLabel = new QLabel(this);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    layout->addWidget(ProgressLabel);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // A starting range only; SetProgressPosition replaces the maximum with the one the import
    // reports.
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);

    // Groups and persons are all the old database offers: the box stays checked.
    connect(GroupsCheckBox, &QCheckBox::clicked, this, [this] { GroupsCheckBox->setChecked(true); });
    connect(DirButton, &QPushButton::clicked, this, &TDBConvertForm::DirButtonClick);
    connect(ConvertButton, &QPushButton::clicked, this, &TDBConvertForm::ConvertButtonClick);
}

bool TDBConvertForm::Import(QWidget* parent, CaUserDialogs& dialogs, CBaseZelDataManager& manager,
                            const QString& folder) {
    // Runs on the stack; the result comes from m_imported, which only an Imported outcome sets,
    // rather than from the code exec returns.
    TDBConvertForm form(dialogs, manager, folder, parent);
    form.exec();
    return form.Imported();
}

QString TDBConvertForm::Folder() const {
    // What the user typed counts as much as what the chooser put there.
    return QDir::fromNativeSeparators(DirEdit->text().trimmed());
}

void TDBConvertForm::DirButtonClick() {
    const QString file =
        m_dialogs.GetOpenFileName(QStringLiteral("Wählen Sie die Alte (BDE/Paradox) Datenbank aus"), Folder(),
                                  QStringLiteral("Datenbank-Dateien") + QStringLiteral(" (*.db *.DB)"));
    // Cancelling the chooser leaves DirEdit as it was.
    if (file.isEmpty()) {
        return;
    }
    DirEdit->setText(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

void TDBConvertForm::SetRunning(bool running) {
    m_running = running;
    DirEdit->setEnabled(!running);
    DirButton->setEnabled(!running);
    GroupsCheckBox->setEnabled(!running);
    ConvertButton->setEnabled(!running);
}

void TDBConvertForm::ConvertButtonClick() {
    // A second start is ignored while m_running is set.
    if (m_running) {
        return;
    }
    const QString folder = Folder();
    // Left default-constructed for the early warning, so ResultMessage builds the no-tables text
    // from the empty result and the folder.
    CZelParadoxImport::CResult result;
    if (!CZelParadoxImport::HoldsOldTables(folder)) {
        m_dialogs.Warning(CZelParadoxImport::ResultMessage(result, folder));
        return;
    }
    SetRunning(true);
    ProgressBar->setValue(0);
    // The cursor and the controls are restored before any message is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    result = CZelParadoxImport::Run(
        m_manager, folder, [this](const QString& text) { SetProgressText(text); },
        [this](int position, int maximum) { SetProgressPosition(position, maximum); });
    QGuiApplication::restoreOverrideCursor();
    SetRunning(false);
    const QString message = CZelParadoxImport::ResultMessage(result, folder);
    switch (result.outcome) {
        case CZelParadoxImport::EOutcome::Imported:
            m_imported = true;
            // Information only for a clean import; any refused entry, a persons problem or a
            // nonzero truncatedTexts (say 3) turns the same summary into a warning. The import
            // still counts as done either way.
            if (result.refused.isEmpty() && result.personsProblem.isEmpty() && result.truncatedTexts == 0) {
                m_dialogs.Information(message);
            } else {
                m_dialogs.Warning(message);
            }
            accept();
            return;
        // A missing groups table is a warning; an unreadable groups table or a failed write is an
        // error.
        case CZelParadoxImport::EOutcome::NoGroupsTable:
            m_dialogs.Warning(message);
            break;
        case CZelParadoxImport::EOutcome::GroupsUnreadable:
        case CZelParadoxImport::EOutcome::WriteFailed:
            m_dialogs.Error(message);
            break;
    }
    // The window stays open for another folder or another try.
    ProgressLabel->clear();
    ProgressBar->setValue(0);
}

void TDBConvertForm::SetProgressText(const QString& text) {
    ProgressLabel->setText(text);
    ProgressLabel->repaint();
}

void TDBConvertForm::SetProgressPosition(int position, int maximum) {
    // The bar never holds a position above its maximum, whichever changes first.
    if (ProgressBar->maximum() < position) {
        ProgressBar->setMaximum(maximum);
        ProgressBar->setValue(position);
    } else {
        ProgressBar->setValue(position);
        ProgressBar->setMaximum(maximum);
    }
    // The import runs on this thread inside its transaction: the bar is painted at once instead of
    // handing control to the event loop.
    ProgressBar->repaint();
}

// Escape also goes through reject, so it is refused in the same way.
void TDBConvertForm::reject() {
    // Closing the window while the import writes would leave it running underneath.
    if (m_running) {
        return;
    }
    QDialog::reject();
}
