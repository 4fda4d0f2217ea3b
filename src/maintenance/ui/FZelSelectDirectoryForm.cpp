/*
 * Builds a modal dialog for choosing a backup folder. It has a path line, a folder tree over a
 * file-system model rooted at "/", a list of the files in the shown folder and a combo of mounted
 * volumes. The constructor wires tree clicks, combo activation and the OK button to the handlers,
 * then opens the nearest existing folder at or above the start folder. OpenFolder and
 * DirectoryListBoxClick keep m_current, the path line and the file list in step, and OpenFolder
 * also moves the tree and the combo. OkButtonClick reads a relative name against m_current,
 * accepts an existing folder and otherwise asks before creating it.
 */
#include "maintenance/ui/FZelSelectDirectoryForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "platform/CaUserDialogs.h"

TFZelSelectDirectoryForm::TFZelSelectDirectoryForm(QWidget* owner, const QString& startFolder,
                                                   CaUserDialogs& dialogs)
    : QDialog(owner), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("FZelSelectDirectoryForm"));
    setWindowTitle(QStringLiteral("Wählen Sie das Verzeichnis für die Sicherheitskopie"));
    auto* grid = new QGridLayout(this);

    grid->addWidget(new QLabel(QStringLiteral("Verzeichnis:"), this), 0, 0, 1, 2);
    DirectoryEdit = new QLineEdit(this);
    DirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
    grid->addWidget(DirectoryEdit, 1, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Verzeichnisse:"), this), 2, 0);
    m_model = new QFileSystemModel(this);
    // The tree holds directories only, hidden ones included, without "." and ".."; files go to
    // FileListBox through FillFiles.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setRootPath(QStringLiteral("/"));
    DirectoryListBox = new QTreeView(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->setModel(m_model);
    DirectoryListBox->setHeaderHidden(true);
    // Column 0 holds the name, and every later model column is hidden so the tree shows names
    // alone.
    for (int column = 1; column < m_model->columnCount(); ++column) {
        DirectoryListBox->hideColumn(column);
    }
    grid->addWidget(DirectoryListBox, 3, 0);

    grid->addWidget(new QLabel(QStringLiteral("Dateien: (*.*)"), this), 2, 1);
    FileListBox = new QListWidget(this);
    FileListBox->setObjectName(QStringLiteral("FileListBox"));
    // The file list is only a view of the folder's contents; clicking a file never changes the
    // chosen folder.
    FileListBox->setSelectionMode(QAbstractItemView::NoSelection);
    grid->addWidget(FileListBox, 3, 1);

    grid->addWidget(new QLabel(QStringLiteral("Laufwerke:"), this), 4, 0, 1, 2);
    DriveComboBox = new QComboBox(this);
    DriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    // The drives of this system are its mounted file systems, the root first.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Volumes that are invalid or not ready are skipped, and a root already listed, such as
        // "/" itself, is added only once.
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) {
            roots << volume.rootPath();
        }
    }
    DriveComboBox->addItems(roots);
    grid->addWidget(DriveComboBox, 5, 0, 1, 2);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    grid->addLayout(buttons, 6, 0, 1, 2);
    resize(560, 420);

    // The OK button does not close the dialog by itself; OkButtonClick decides whether to accept.
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DirectoryListBox, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { DirectoryListBoxClick(m_model->filePath(index)); });
    connect(DriveComboBox, &QComboBox::activated, this, [this] { DriveComboBoxChange(); });

    // A start folder that does not exist (yet) opens the list on the nearest folder above it that
    // does.
    QString folder =
        startFolder.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(startFolder).absolutePath());
    // The loop climbs one parent at a time, and the root check ends it even when nothing above
    // exists. For example, "/data/backup/new" with only "/data" present opens "/data".
    while (!QFileInfo(folder).isDir() && !QDir(folder).isRoot()) {
        folder = QFileInfo(folder).absolutePath();
    }
    OpenFolder(folder);
}

QString TFZelSelectDirectoryForm::GetDirectory() const {
    return DirectoryEdit->text();
}

void TFZelSelectDirectoryForm::OpenFolder(const QString& path) {
    m_current = path;
    // The index is invalid when the model does not know the path; the tree then stays as it was,
    // while the path line and the file list still follow.
    const QModelIndex index = m_model->index(path);
    if (index.isValid()) {
        DirectoryListBox->setCurrentIndex(index);
        DirectoryListBox->scrollTo(index);
        DirectoryListBox->expand(index);
    }
    DirectoryEdit->setText(QDir::toNativeSeparators(path));
    FillFiles(path);
    // rootPath is the mount point holding the folder, so "/home/me" on the root file system
    // selects "/". The combo moves only when that root is one of its entries.
    const int drive = DriveComboBox->findText(QStorageInfo(path).rootPath());
    if (drive >= 0) {
        DriveComboBox->setCurrentIndex(drive);
    }
}

void TFZelSelectDirectoryForm::FillFiles(const QString& path) {
    FileListBox->clear();
    // Lists plain files, hidden ones included, sorted by name without regard to case.
    FileListBox->addItems(QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

void TFZelSelectDirectoryForm::DirectoryListBoxClick(const QString& path) {
    // An empty path comes from an invalid index and is ignored, so m_current keeps the last
    // folder.
    if (path.isEmpty()) {
        return;
    }
    // Unlike OpenFolder, this leaves the tree and the combo alone, because the click has already
    // moved the tree's selection.
    m_current = path;
    DirectoryEdit->setText(QDir::toNativeSeparators(path));
    FillFiles(path);
}

void TFZelSelectDirectoryForm::DriveComboBoxChange() {
    // The combo's text is a mount root, so the tree jumps to the top of that volume.
    OpenFolder(DriveComboBox->currentText());
}

void TFZelSelectDirectoryForm::OkButtonClick() {
    // Trimming keeps blanks around a typed name from naming a different folder.
    QString path = DirectoryEdit->text().trimmed();
    // A relative name is taken in the folder shown, not in whatever the working folder happens to be.
    if (!path.isEmpty() && QDir::isRelativePath(path)) {
        // For example, m_current "/media/usb" with the typed name "backup/../sich" gives
        // "/media/usb/sich", which is written back into the line.
        path = QDir::cleanPath(QDir(m_current).absoluteFilePath(path));
        DirectoryEdit->setText(QDir::toNativeSeparators(path));
    }
    // A folder that already exists is accepted without a question.
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        accept();
        return;
    }
    // Answering no leaves the dialog open, so the path can be changed.
    if (!m_dialogs.Question(QStringLiteral("Dieser Ordner existiert nicht, möchten Sie ihn erstellen?"))) {
        return;
    }
    // mkdir creates only the last level. It fails when the parent is missing or the path exists as
    // a file, and an empty path also ends here with the error.
    if (path.isEmpty() || !QDir().mkdir(path)) {
        m_dialogs.Error(
            QStringLiteral("Der Ordner konnte nicht erstellt werden! Der Vorgang wurde abgebrochen."));
        return;
    }
    // After the folder is created, GetDirectory returns the text of the path line as it stands.
    accept();
}
