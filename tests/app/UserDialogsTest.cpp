#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTranslator>

#include "app/CMyodexApplication.h"
#include "app/CQtUserDialogs.h"
#include "support/CModalScript.h"

namespace {

using EIcon = CaUserDialogs::EIcon;

// What a message box looked like when it showed.
struct CShownBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool askerVisible = false;
    QString text;
};

}  // namespace

// A box raised while an editor is open carries the named symbol and belongs to the editor, which
// stays on screen behind it; without an open editor it belongs to the main window.
TEST(QtUserDialogsTest, EachBoxCarriesItsSymbolAndBelongsToTheWindowThatAsked) {
    const struct {
        EIcon icon;
        QMessageBox::Icon shown;
    } cases[] = {
        {EIcon::None, QMessageBox::NoIcon},       {EIcon::Information, QMessageBox::Information},
        {EIcon::Warning, QMessageBox::Warning},   {EIcon::Error, QMessageBox::Critical},
        {EIcon::Question, QMessageBox::Question},
    };
    QWidget mainWindow;
    CQtUserDialogs dialogs;
    dialogs.SetParentWindow(&mainWindow);
    for (const auto& c : cases) {
        CModalScript modal;
        // An editor on screen, as the person editor is while it checks its fields.
        QDialog editor(&mainWindow);
        editor.setWindowModality(Qt::ApplicationModal);
        editor.show();
        CShownBox shown;
        modal.On(QString(), [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown = {box->icon(), box->parentWidget(), editor.isVisible(), box->text()};
            box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)
                ->click();
        });
        if (c.icon == EIcon::Question) {
            EXPECT_TRUE(dialogs.Question(QStringLiteral("Frage"), false));
        } else {
            dialogs.ShowMessage(c.icon, QStringLiteral("Meldung"));
        }
        EXPECT_EQ(shown.icon, c.shown) << int(c.icon);
        EXPECT_EQ(shown.parent, &editor) << int(c.icon);
        EXPECT_TRUE(shown.askerVisible) << int(c.icon);
        EXPECT_EQ(modal.unexpected, 0);
    }

    // The calls of the plain box and the error box keep their meaning.
    CModalScript modal;
    QList<CShownBox> boxes;
    for (int i = 0; i < 3; ++i) {
        modal.On(QString(), [&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            boxes.append({box->icon(), box->parentWidget(), false, box->text()});
            box->button(QMessageBox::Ok)->click();
        });
    }
    dialogs.Message(QStringLiteral("schlicht"));
    dialogs.Error(QStringLiteral("Fehler"));
    dialogs.Warning(QStringLiteral("Warnung"));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[2].icon, QMessageBox::Warning);
    for (const CShownBox& box : boxes) {
        EXPECT_EQ(box.parent, &mainWindow) << box.text.toStdString();
    }
}

TEST(QtUserDialogsTest, QtsOwnDialogsSpeakGerman) {
    QTranslator translator;
    ASSERT_TRUE(CMyodexApplication::InstallQtTranslation(translator))
        << "qtbase_de missing: install qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCoreApplication::removeTranslator(&translator);
}
