// A backup of another program that never ends by itself: starts backing the file up into the folder,
// writes the file "started" beside the database as soon as the first progress arrives and then
// stands still there, with its work files in the folder, until it is killed.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <cstdio>
#include <utility>

#include "maintenance/CZelBBackupCtrl.h"
#include "maintenance/CaBackupProgress.h"
#include "platform/CQuietUserDialogs.h"

namespace {

class CStallingProgress final : public CaBackupProgress {
public:
    explicit CStallingProgress(QString marker) : m_marker(std::move(marker)) {}
    void SetCancelHandler(std::function<void()>) override {}
    void SetFullRange(qint64) override {}
    void SetFullProgress(qint64) override {}
    void ShowFile(const QString&, qint64) override {
        QFile marker(m_marker);
        marker.open(QIODevice::WriteOnly);
        marker.close();
        for (;;) {
            QThread::sleep(60);
        }
    }
    void SetFileProgress(qint64) override {}
    bool Run() override {
        QCoreApplication::exec();
        return false;
    }
    void Finish(bool) override {}

private:
    QString m_marker;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: backup_stall_helper database folder\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    CQuietUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    CStallingProgress progress(QFileInfo(path).absolutePath() + QStringLiteral("/started"));
    CZelBBackupCtrl ctrl(dialogs, progress, nullptr);
    ctrl.Backup(path, folder);
    // Only reached when the backup failed before its first progress.
    return 1;
}
