#include "service/ui/FPopUpForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TPopUpForm* TPopUpForm::Connecting(QWidget* parent) {
    auto* form =
        new TPopUpForm(parent, QStringLiteral("Verbindungsstatus..."),
                       {QStringLiteral("Verbinden..."), QStringLiteral("- Beschleunigung der Verbindung"),
                        QStringLiteral("Klicken Sie auf Starten/Zurücksetzen auf dem Gerät MX7350")});
    form->setObjectName(QStringLiteral("PopUpForm"));
    return form;
}

TPopUpForm* TPopUpForm::Calibrating(QWidget* parent) {
    auto* form = new TPopUpForm(parent, QStringLiteral("Status"), {QStringLiteral("Kalibrieren...")});
    form->setObjectName(QStringLiteral("CaliPopUpForm"));
    return form;
}

TPopUpForm::TPopUpForm(QWidget* parent, const QString& caption, const QStringList& texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : texts) {
        layout->addWidget(new QLabel(text, this));
    }
    // Stands in for the animation: a bar that keeps running while the pop-up shows.
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
}

void TPopUpForm::ShowNow() {
    show();
    raise();
    // No event loop here: the owner's timers must not run inside its own step.
    repaint();
}
