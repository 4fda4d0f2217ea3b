#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The OK and cancel buttons at the foot of the program's dialogs, OK the default button. The caller
// connects them: some windows check their input before they close.
struct CDialogButtons {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;

    static CDialogButtons AddTo(QWidget* dialog, QBoxLayout* layout,
                                const QString& okText = QStringLiteral("OK"),
                                const QString& cancelText = QStringLiteral("Abbrechen"),
                                const QString& okName = QStringLiteral("OKButton"));
};
