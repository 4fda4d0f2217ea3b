#pragma once

#include <QString>
#include <functional>
#include <vector>

struct CAnalysisTest;
class CZelTest;
struct sqlite3;

// The results export of a person or a group for statistics programs: one line per performance of
// every test, either the computed results or the raw force samples. Tests are written one at a
// time, straight into the file's bytes, so exporting the raw data of a whole database needs little
// memory. From a database the rows of all tests are read in one pass (CExportRowReader); with a
// loader, a test whose curves were not in memory is loaded, written and unloaded again.
class CResultsExport {
public:
    // The order of the save dialog's filters.
    enum EKind { Results = 0, RawData = 1 };
    // The number of sample captions of the raw data; a longer curve still gets all its samples.
    static constexpr int kSampleCaptions = 250;

    struct COptions {
        EKind Kind = Results;
        bool Metric = true;
        // Only the best performance per run of equal movements.
        bool BestResults = false;
    };
    // Loads the performances of a test from the database; false, with the engine's text in why,
    // when they cannot be read.
    using Loader = std::function<bool(CZelTest&, QString& why)>;
    // Told after each test (done of total); returning false stops the export (nothing is written).
    using Progress = std::function<bool(int done, int total)>;

    // The error text of an export the progress stopped.
    static QString CancelledText() { return QStringLiteral("Abgebrochen"); }

    // The caption line, ended by a line feed.
    static QString CaptionLine(const COptions& options);
    // The lines of one test, numbered as given; a test without performances has none.
    static QString TestLines(const CAnalysisTest& test, int number, const COptions& options);

    // Writes the file: a test without performances in memory is loaded and afterwards unloaded; a
    // test that has no performance is left out (and does not count). A test that cannot be loaded
    // fails the whole export: a file without its lines would look complete. False with error set
    // when a test could not be read or the file could not be written; the target is then as it was.
    static bool Write(const QString& path, const std::vector<CZelTest*>& tests, const Loader& load,
                      const COptions& options, QString& error, const Progress& progress = {});
    // The same with the performances read from the database the tests are stored in, whether or not
    // a test has them in memory; the tests in memory stay as they are.
    static bool Write(const QString& path, const std::vector<CZelTest*>& tests, sqlite3* db,
                      const COptions& options, QString& error, const Progress& progress = {});

    // The command: asks for the file and the kind ("Daten zu Datei exportieren"), writes it and shows
    // "Fehler beim Exportieren!" with the reason when that fails. False when cancelled or failed.
    static bool Run(const std::vector<CZelTest*>& tests, const Loader& load, bool metric, bool bestResults,
                    const Progress& progress = {});
    static bool Run(const std::vector<CZelTest*>& tests, sqlite3* db, bool metric, bool bestResults,
                    const Progress& progress = {});

private:
    using Writer = std::function<bool(const QString& path, const COptions& options, QString& error)>;
    static bool Run(bool metric, bool bestResults, const Writer& write);
};
