#pragma once

#include <QString>
#include <functional>

// The progress window of a backup as the backup controller sees it: a gauge for the file in work
// and one for the whole backup, shown modally until the controller finishes it. Sizes are bytes,
// 64-bit; the window scales them to its gauges.
class CaBackupProgress {
public:
    virtual ~CaBackupProgress() = default;

    // What "Abbrechen" (or closing the window) does while it is shown.
    virtual void SetCancelHandler(std::function<void()> cancel) = 0;
    virtual void SetFullRange(qint64 total) = 0;
    virtual void SetFullProgress(qint64 done) = 0;
    // A new file: its name and the range of its gauge.
    virtual void ShowFile(const QString& name, qint64 size) = 0;
    virtual void SetFileProgress(qint64 done) = 0;
    // Shows the window modally until Finish; true when it was finished with ok.
    virtual bool Run() = 0;
    virtual void Finish(bool ok) = 0;
};
