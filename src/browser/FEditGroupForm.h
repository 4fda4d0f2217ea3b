#pragma once

#include <QDialog>

class CZelGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The group editor: the group's name, its contact person and a free note.
class TEditGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditGroupForm(QWidget* parent = nullptr);
    ~TEditGroupForm() override;

    // Puts the group's fields into the controls.
    void LoadGroup(const CZelGroup& group);
    // Copies the controls into the group.
    void StoreGroup(CZelGroup& group) const;

    QLineEdit* NameEdit = nullptr;
    QPlainTextEdit* AddInfoMemo = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLineEdit* LNameEdit = nullptr;
    QLineEdit* PhoneEdit = nullptr;
    QLineEdit* EMailEdit = nullptr;
    QToolButton* MailButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Closes with OK unless a text cannot be stored; then the window stays open as it is.
    void OKButtonClick();
    void CancelButtonClick();
};
