#pragma once

#include <QDialog>

class CaZelDatabase;
class CZelBSettings;
class CZelBSettingsCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The settings window: general settings and the encryption of the open database.
class TBSettingsForm : public QDialog {
    Q_OBJECT
public:
    // mode: 0 first start, 1 from the menu (both behave the same). database: the open database
    // the encryption page works on, or none.
    TBSettingsForm(CaZelDatabase* database, int mode, CZelBSettingsCtrl& ctrl, CZelBSettings& settings,
                   QWidget* parent = nullptr);

    int GetMode() const { return m_mode; }
    // The folder the logo list shows.
    static QString LogoFolder();

    QTabWidget* PageControl = nullptr;
    QRadioButton* UnitsUSRadio = nullptr;
    QRadioButton* UnitsSIRadio = nullptr;
    QComboBox* CountryComboBox = nullptr;
    QLineEdit* companyEdit = nullptr;
    QLineEdit* phoneEdit = nullptr;
    QLineEdit* backupDestinationEdit = nullptr;
    QPushButton* SelectDirectoryButton = nullptr;
    QLabel* LocationLabel = nullptr;
    QComboBox* LogoComboBox = nullptr;
    QLabel* LogoImage = nullptr;
    QCheckBox* ExportBestResultsCheckBox = nullptr;
    QRadioButton* NoEncryptionRadio = nullptr;
    QRadioButton* StandardEncryptionRadio = nullptr;
    QRadioButton* UserEncryptionRadio = nullptr;
    QPushButton* UseEncryptionButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void OkButtonClick();
    void SelectDirectoryButtonClick();
    void LogoComboBoxChange();
    void UseEncryptionButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateGeneralPage();
    QWidget* CreateEncryptionPage();
    void FillFromSettings();

    CaZelDatabase* m_database;
    int m_mode;
    CZelBSettingsCtrl& m_ctrl;
    CZelBSettings& m_settings;
};
