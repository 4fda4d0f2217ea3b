/*
 * Tests the settings dialog TBSettingsForm against a settings controller on the fixture's
 * temporary folders. SetUp points MYODEX_PROGRAM_DATA at a program folder whose logo folder holds
 * two pictures, a text file and a folder whose name ends in .png, so the logo list must keep only
 * the two pictures. Tests fill the form from ZelSettings, change fields, press OK or Cancel and
 * check what reached the settings and which messages appeared.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "support/SettingsFixture.h"
#include "app/FBSettingsForm.h"
#include "settings/CSettingsCountries.h"
#include "settings/CZelBSettingsCtrl.h"
#include "support/CModalScript.h"

class SettingsFormTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        qputenv("MYODEX_PROGRAM_DATA", (temp.Path() + "/program").toUtf8());
        // Creates the logo folder and, inside it, a folder named folder.png, which is not a
        // picture file.
        MakeFolder(temp.Path() + "/program/Images/Logos/folder.png");
        // Written in reverse order, so the sorted list in the test does not just mirror the write
        // order.
        for (const char* name : {"b_logo.png", "a_logo.png"}) {
            QImage picture(161, 140, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            picture.save(temp.Path() + "/program/Images/Logos/" + name);
        }
        temp.Write("program/Images/Logos/notes.txt", "not a picture");
    }
    void TearDown() override {
        qunsetenv("MYODEX_PROGRAM_DATA");
        SettingsFixture::TearDown();
    }
    // Built before each test body with the settings file name.
    CZelBSettingsCtrl ctrl{QStringLiteral("Settings.ini")};
};

TEST_F(SettingsFormTest, FillsFromTheSettingsAndCopiesBackOnOk) {
    ZelSettings().SetDefaultCountry(QStringLiteral("Atlantis"));
    ZelSettings().SetLogo(QStringLiteral("b_logo.png"));
    ZelSettings().SetCompany(QStringLiteral("ZEL"));
    TBSettingsForm form(nullptr, 1, ctrl, ZelSettings());
    EXPECT_EQ(form.CountryComboBox->count(), 210);
    EXPECT_EQ(form.CountryComboBox->itemText(47), QStringLiteral("Côte d'Ivoire"));
    // The stored country is not in the list, so nothing is selected.
    EXPECT_EQ(form.CountryComboBox->currentIndex(), -1);
    EXPECT_EQ(form.LogoComboBox->count(), 2);
    EXPECT_EQ(form.LogoComboBox->itemText(0), QStringLiteral("a_logo.png"));
    // The stored logo is selected, though it is second in the sorted list.
    EXPECT_EQ(form.LogoComboBox->currentText(), QStringLiteral("b_logo.png"));
    EXPECT_FALSE(form.LogoImage->pixmap().isNull());
    EXPECT_FALSE(form.UseEncryptionButton->isEnabled());

    form.companyEdit->setText(QStringLiteral("Praxis Nord"));
    form.OkButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("Praxis Nord"));
    // A country that is not in the list is stored as no country.
    EXPECT_EQ(ZelSettings().GetDefaultCountry(), QString());
    EXPECT_EQ(ZelSettings().GetLogo(), QStringLiteral("b_logo.png"));
}

TEST_F(SettingsFormTest, TextTheFileCannotHoldIsRefused) {
    ZelSettings().SetCompany(QStringLiteral("ZEL"));
    TBSettingsForm form(nullptr, 0, ctrl, ZelSettings());
    form.show();
    form.companyEdit->setText(QStringLiteral("Łódź Klinik"));
    form.OkButton->click();
    // OK is refused: the dialog stays open, the stored company is unchanged, and exactly one error
    // is shown.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("ZEL"));
    EXPECT_EQ(dialogs.Texts("error").size(), 1);

    form.CancelButton->click();
    // Cancel closes the dialog and leaves the stored value unchanged.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(ZelSettings().GetCompany(), QStringLiteral("ZEL"));
}

// "..." chooses the backup folder in the folder window, which opens on the edit's folder; a folder
// typed there that does not exist yet is created after the question and lands in the edit.
TEST_F(SettingsFormTest, BackupFolderIsChosenInTheFolderWindow) {
    const QString start = temp.Path() + "/Sicherung";
    MakeFolder(start);
    ZelSettings().SetBackupPath(start);
    TBSettingsForm form(nullptr, 1, ctrl, ZelSettings());
    const QString chosen = start + "/neu";
    // Answers yes to the question about creating the missing folder.
    dialogs.questionAnswers.push_back(true);
    CModalScript script;
    QString shown;
    script.On(QStringLiteral("FZelSelectDirectoryForm"), [&](QWidget* window) {
        auto* edit = window->findChild<QLineEdit*>(QStringLiteral("DirectoryEdit"));
        shown = edit->text();
        edit->setText(chosen);
        window->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    form.SelectDirectoryButton->click();
    // The folder window opened on the folder already stored; the typed folder was created and put
    // into the edit.
    EXPECT_EQ(shown, start);
    EXPECT_EQ(form.backupDestinationEdit->text(), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(dialogs.Texts("question"),
              QStringList{QStringLiteral("Dieser Ordner existiert nicht, möchten Sie ihn erstellen?")});
    EXPECT_EQ(script.unexpected, 0);
}
