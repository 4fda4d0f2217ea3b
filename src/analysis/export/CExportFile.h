#pragma once

#include <QSaveFile>
#include <QString>
#include <QStringList>

// One export file for spreadsheets and statistics programs: Windows-1252 text with CR LF line ends,
// fields separated by tabs. It is written to a temporary file beside the target and takes the
// target's place only when complete, so a failed export never leaves half a file or destroys an
// earlier one.
class CExportFile {
public:
    explicit CExportFile(const QString& path);
    // Without Commit the temporary file is removed and the target stays as it was.
    ~CExportFile() = default;
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    bool Open();
    // Appends text; every line feed becomes CR LF. False (and the file stays unwritten) when a
    // character cannot be held in Windows-1252 or the disk refuses it.
    bool Write(const QString& text);
    // Appends bytes that are Windows-1252 with CR LF line ends already.
    bool WriteBytes(const char* bytes, qsizetype size);
    // Puts the file in the target's place. False when anything before failed.
    bool Commit();
    // Why the export failed, in words for the user; empty while nothing failed.
    const QString& ErrorText() const { return m_error; }

    // A text field on one line: tabs and line breaks would shift the columns, they become blanks.
    static QString Field(const QString& text);
    // A text of several lines with every line break as one line feed (CR LF and a lone CR
    // included), so that the writer's CR LF never becomes CR CR LF.
    static QString Lines(const QString& text);
    // The file name the user meant: when the name itself (not a folder on the way) has no dot, the
    // filter's extension (".xls") is appended.
    static QString WithExtension(const QString& path, const QString& extension);
    // The save dialog of an export: filters and their extensions (".xls", ".txt") side by side;
    // filterIndex receives the chosen one. Empty when cancelled, else the name with WithExtension
    // applied.
    static QString ChooseTarget(const QString& caption, const QStringList& filters,
                                const QStringList& extensions, int& filterIndex);

private:
    bool Fail(const QString& why);

    QSaveFile m_file;
    QString m_error;
};
