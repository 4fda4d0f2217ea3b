#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>

#include "app/CQtUserDialogs.h"
#include "support/CModalScript.h"
#include "support/CTempFolder.h"

namespace {

// The application's save dialog reports the filter the user chose, and a name typed without
// extension gets the chosen filter's one before the dialog checks for an existing file.
TEST(ExportDialog, TheQtSaveDialogReportsTheChosenFilterAndAddsItsExtension) {
    CTempFolder folder;
    CQtUserDialogs dialogs;
    CModalScript modal;
    QString offered;
    modal.On(QStringLiteral("QFileDialog"), [&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        offered = dialog->selectedNameFilter();
        dialog->selectNameFilter(QStringLiteral("Txt-Dateien (*.txt)"));
        Q_EMIT dialog->filterSelected(QStringLiteral("Txt-Dateien (*.txt)"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("bericht"));
        static_cast<QDialog*>(dialog)->accept();
    });
    int filter = 1;
    const QString chosen = dialogs.GetSaveFileNameAndFilter(
        QStringLiteral("Exportieren der Daten in Datei"), folder.Path(),
        QStringLiteral("Excel-Dateien (*.xls);;SPSS-Stil (*.xls);;Txt-Dateien (*.txt)"), filter);
    EXPECT_EQ(offered, QStringLiteral("SPSS-Stil (*.xls)"));
    EXPECT_EQ(filter, 2);
    EXPECT_EQ(chosen, folder.File(QStringLiteral("bericht.txt")));
    EXPECT_EQ(modal.unexpected, 0) << modal.seen.join(QLatin1Char(',')).toStdString();
}

}  // namespace
