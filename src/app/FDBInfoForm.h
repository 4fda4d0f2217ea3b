#pragma once

#include <QDialog>

class CZelBDataManager;
class QTreeWidget;

// Read-only facts about the open database: where it lives, its engine and size, whether it is
// encrypted, which programs have used it and where they keep their tests.
class TDBInfoForm : public QDialog {
    Q_OBJECT
public:
    // Fills the lists at once; shown modally by the browser.
    TDBInfoForm(QWidget* owner, CZelBDataManager& dataManager);

    // "1023 Bytes" below 1 KB, else whole kilobytes rounded down ("1 KB").
    static QString SizeText(qint64 bytes);
    // The size text of a file; empty when the file cannot be examined.
    static QString FileSizeText(const QString& path);
    // "Ein" when the connection holds a key, else "Aus".
    static QString EncryptionText(bool hasKey);

    QTreeWidget* GeneralInformationListView = nullptr;
    QTreeWidget* SoftwaresListView = nullptr;
    QTreeWidget* TestRefListView = nullptr;

private:
    void Fill(CZelBDataManager& dataManager);
    void AddGeneralRow(const QString& feature, const QString& value);
};
