#pragma once

#include <QDialog>

class QRadioButton;

// Chooses, on the first start, where the settings and the database live.
class TSettingsDirectoryForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsDirectoryForm(QWidget* parent = nullptr);
    // The "ZEL Labs" folder created on OK (with the trailing separator).
    const QString& GetFolder() const { return m_folder; }

    QRadioButton* CommonDocumentsRadio = nullptr;
    QRadioButton* MyDocumentsRadio = nullptr;

    void OKButtonClick();

protected:
    // No close box: the choice must be made.
    void reject() override {}
    // Opens in the middle of the screen: on the first start the main window is not shown yet, and
    // a dialog placed by its hidden parent would sit in a corner.
    void showEvent(QShowEvent* event) override;

private:
    QString m_folder;
};
