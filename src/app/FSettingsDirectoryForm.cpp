/*
 * Asks where settings and database go: a shared folder for all users, checked by default, or the
 * user's own documents folder, each shown with the path it leads to. OK creates the chosen
 * location through CZelSettingsCtrl, keeps the result in m_folder and accepts; there is no cancel.
 * When shown without a visible owner, the window centres itself on its screen.
 */
#include "app/FSettingsDirectoryForm.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/CFolders.h"
#include "settings/CZelSettingsCtrl.h"

TSettingsDirectoryForm::TSettingsDirectoryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsDirectoryForm"));
    setWindowTitle(QStringLiteral("Einstellungen und Datenbank"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Einstellungen und Datenbank"), this);
    group->setObjectName(QStringLiteral("LocationRadioGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    // The folders as this system names them; the path below each choice says where it leads.
    const auto addChoice = [&](const char* name, const QString& caption, const QString& folder) {
        auto* radio = new QRadioButton(caption, group);
        radio->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(radio);
        auto* path = new QLabel(QDir::toNativeSeparators(folder + QStringLiteral("/ZEL Labs")), group);
        path->setObjectName(QString::fromLatin1(name) + QStringLiteral("Path"));
        path->setIndent(radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 8);
        path->setEnabled(false);
        groupLayout->addWidget(path);
        return radio;
    };
    CommonDocumentsRadio =
        addChoice("CommonDocumentsRadio", QStringLiteral("Alle Benutzer (gemeinsamer Ordner) - Empfohlen"),
                  CFolders::CommonDocuments());
    // The shared folder is preselected, so OK alone picks it.
    CommonDocumentsRadio->setChecked(true);
    MyDocumentsRadio = addChoice(
        "MyDocumentsRadio", QStringLiteral("Nur für mich (eigener Dokumentenordner)"), CFolders::Documents());
    layout->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSettingsDirectoryForm::OKButtonClick);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(400);
}

void TSettingsDirectoryForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QWidget* owner = parentWidget();
    // With a visible owner the usual placement over the owner stands; only a window shown without
    // one is centred.
    if (owner != nullptr && owner->isVisible()) {
        return;
    }
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        // Centres the whole frame, title bar included, on the screen's available area, which
        // leaves out task bars.
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TSettingsDirectoryForm::OKButtonClick() {
    // true for the own documents folder, false for the shared one.
    m_folder = CZelSettingsCtrl::CreateSettingsLocation(MyDocumentsRadio->isChecked());
    accept();
}
