#include "app/FDBInfoForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "data/CZelBDataManager.h"
#include "db/CZelDatabase_SQLite.h"
#include "platform/CDayNumber.h"

namespace {

// Beyond this the lists scroll rather than push the window off a small screen.
constexpr int kWidestList = 1100;

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A flat, read-only list. The widths are where the columns start; FitColumns widens them to
// what they show.
QTreeWidget* ReportList(const char* name, const QStringList& columns, const QList<int>& widths,
                        QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(columns);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    for (int i = 0; i < widths.size(); ++i) {
        list->setColumnWidth(i, widths[i]);
    }
    return list;
}

// Every column as wide as its caption and its longest text (never narrower than it started);
// the last one takes what is left. The list asks for the width that shows all of it, so the
// window opens wide enough and can be made larger.
void FitColumns(QTreeWidget* list) {
    QHeaderView* header = list->header();
    int total = 0;
    for (int i = 0; i < list->columnCount(); ++i) {
        const int needed = std::max(header->sectionSizeHint(i),
                                    static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(i));
        if (i + 1 < list->columnCount()) {
            list->setColumnWidth(i, std::max(list->columnWidth(i), needed));
            total += list->columnWidth(i);
        } else {
            total += needed;
        }
    }
    const int frame = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::min(total + frame, kWidestList));
}

}  // namespace

TDBInfoForm::TDBInfoForm(QWidget* owner, CZelBDataManager& dataManager) : QDialog(owner) {
    setObjectName(QStringLiteral("DBInfoForm"));
    setWindowTitle(QStringLiteral("Datenbankinformation"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BoldLabel(QStringLiteral("Allgemeine Information"), this));
    GeneralInformationListView = ReportList(
        "GeneralInformationListView", {QStringLiteral("Merkmale"), QStringLiteral("Wert")}, {140, 328}, this);
    layout->addWidget(GeneralInformationListView);
    layout->addWidget(BoldLabel(QStringLiteral("Inbegriffene Softwares"), this));
    SoftwaresListView = ReportList("SoftwaresListView",
                                   {QStringLiteral("Software"), QStringLiteral("Version"),
                                    QStringLiteral("Erstellt"), QStringLiteral("Letzte Aktualisierung")},
                                   {148, 62, 120, 120}, this);
    layout->addWidget(SoftwaresListView);
    layout->addWidget(BoldLabel(QStringLiteral("Verweise der Testtabelle"), this));
    TestRefListView =
        ReportList("TestRefListView",
                   {QStringLiteral("Software"), QStringLiteral("Tabelle"), QStringLiteral("Erstellt")},
                   {148, 182, 120}, this);
    layout->addWidget(TestRefListView);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    Fill(dataManager);
    for (QTreeWidget* list : {GeneralInformationListView, SoftwaresListView, TestRefListView}) {
        FitColumns(list);
    }
}

QString TDBInfoForm::SizeText(qint64 bytes) {
    if (bytes < 1024) {
        return QString::number(bytes) + QStringLiteral(" Bytes");
    }
    return QString::number(bytes / 1024) + QStringLiteral(" KB");
}

QString TDBInfoForm::FileSizeText(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return {};
    }
    return SizeText(info.size());
}

QString TDBInfoForm::EncryptionText(bool hasKey) {
    return hasKey ? QStringLiteral("Ein") : QStringLiteral("Aus");
}

void TDBInfoForm::AddGeneralRow(const QString& feature, const QString& value) {
    auto* item = new QTreeWidgetItem(GeneralInformationListView, {feature, value});
    // A long path may still end beyond a narrow window.
    item->setToolTip(1, value);
}

void TDBInfoForm::Fill(CZelBDataManager& dataManager) {
    CaZelDatabase& db = dataManager.GetDatabase();
    const QString path = db.GetPath();
    AddGeneralRow(QStringLiteral("Physische Lokalisation"), path);
    AddGeneralRow(QStringLiteral("Datenbank-Version"), db.GetEngineVersion());
    // The version above is the one the program has always shown; the service technician also
    // needs the engine and codec that really read the file.
    if (db.GetHandle()) {
        AddGeneralRow(QStringLiteral("Datenbank-Engine"), CZelDatabase_SQLite::GetEngineDescription());
    }
    AddGeneralRow(QStringLiteral("Größe der Datenbankdatei"), FileSizeText(path));

    QStringList software, version;
    QList<double> created, lastChange;
    dataManager.GetAllVersions(software, version, created, lastChange);
    for (qsizetype i = 0; i < software.size(); ++i) {
        new QTreeWidgetItem(SoftwaresListView,
                            {software[i], version.value(i), CDayNumber::FormatC(created.value(i)),
                             CDayNumber::FormatC(lastChange.value(i))});
    }

    QList<CZelTestref> refs;
    dataManager.GetAllTestrefs(refs);
    for (const CZelTestref& ref : refs) {
        new QTreeWidgetItem(TestRefListView, {ref.Software, ref.TableName, CDayNumber::FormatC(ref.Created)});
    }

    AddGeneralRow(QStringLiteral("Verschlüsselung"), EncryptionText(db.HasKey()));
}
