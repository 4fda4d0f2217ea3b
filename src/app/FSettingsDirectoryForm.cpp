#include "app/FSettingsDirectoryForm.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/CZelSettingsCtrl.h"

TSettingsDirectoryForm::TSettingsDirectoryForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsDirectoryForm"));
    setWindowTitle(QStringLiteral("Einstellungen und Datenbank"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Einstellungen und Datenbank"), this);
    group->setObjectName(QStringLiteral("LocationRadioGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    CommonDocumentsRadio =
        new QRadioButton(QStringLiteral("All Windows Users (Public Documents) - Empfohlen "), group);
    CommonDocumentsRadio->setObjectName(QStringLiteral("CommonDocumentsRadio"));
    CommonDocumentsRadio->setChecked(true);
    MyDocumentsRadio = new QRadioButton(QStringLiteral("Current Windows User (My Documents)"), group);
    MyDocumentsRadio->setObjectName(QStringLiteral("MyDocumentsRadio"));
    groupLayout->addWidget(CommonDocumentsRadio);
    groupLayout->addWidget(MyDocumentsRadio);
    layout->addWidget(group);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSettingsDirectoryForm::OKButtonClick);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(400);
}

void TSettingsDirectoryForm::OKButtonClick() {
    m_folder = CZelSettingsCtrl::CreateSettingsLocation(MyDocumentsRadio->isChecked());
    accept();
}
