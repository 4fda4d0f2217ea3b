/*
 * Creates a button box owned by the dialog, with an accept-role OK button that is the default and
 * named okName, and a reject-role "CancelButton". It appends the box to the layout and returns
 * both buttons without connecting any signal.
 */
#include "widgets/CDialogButtons.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QPushButton>

CDialogButtons CDialogButtons::AddTo(QWidget* dialog, QBoxLayout* layout, const QString& okText,
                                     const QString& cancelText, const QString& okName) {
    auto* box = new QDialogButtonBox(dialog);
    CDialogButtons buttons;
    buttons.Ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    buttons.Ok->setObjectName(okName);
    buttons.Ok->setDefault(true);
    buttons.Cancel = box->addButton(cancelText, QDialogButtonBox::RejectRole);
    buttons.Cancel->setObjectName(QStringLiteral("CancelButton"));
    layout->addWidget(box);
    return buttons;
}
