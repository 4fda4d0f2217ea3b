#include "analysis/export/CResultsExport.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>
#include <charconv>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/export/CExportFile.h"
#include "analysis/export/CExportRowReader.h"
#include "platform/CDayNumber.h"
#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

// The bytes of an export on their way to the file (or, for TestLines, to memory), gathered in a
// buffer that is handed on whenever it is full.
class CSink {
public:
    explicit CSink(CExportFile* file, QByteArray* memory = nullptr) : m_file(file), m_memory(memory) {
        m_buffer.resize(kSize);
    }
    // Room for size bytes at the returned place; Advance tells how many were used.
    char* Room(qsizetype size) {
        if (m_used + size > m_buffer.size()) {
            Flush();
            if (size > m_buffer.size()) {
                m_buffer.resize(size);
            }
        }
        return m_buffer.data() + m_used;
    }
    void Advance(qsizetype size) { m_used += size; }
    void Append(const char* bytes, qsizetype size) {
        std::memcpy(Room(size), bytes, size_t(size));
        m_used += size;
    }
    void Append(const QByteArray& bytes) { Append(bytes.constData(), bytes.size()); }
    // False when the file refused the bytes (its ErrorText says why); later bytes are dropped.
    bool Flush() {
        if (m_used > 0 && m_ok) {
            if (m_file) {
                m_ok = m_file->WriteBytes(m_buffer.constData(), m_used);
            } else if (m_memory) {
                m_memory->append(m_buffer.constData(), m_used);
            }
        }
        m_used = 0;
        return m_ok;
    }

private:
    static constexpr qsizetype kSize = 1 << 20;
    CExportFile* m_file;
    QByteArray* m_memory;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    bool m_ok = true;
};

// Text in Windows-1252; false, with the refusal in error, when a character cannot be held.
bool Encode(const QString& text, QByteArray& bytes, QString& error) {
    QString bad;
    if (!CWin1252::Encode(text, bytes, &bad)) {
        error = CWin1252::RefusalMessage(bad);
        return false;
    }
    return true;
}

// Two decimals as CAnalysisNumbers::Fixed writes them, each followed by a tab. A raw data export
// writes hundreds of millions of samples, so a value whose hundredths are plainly whole (every
// sample the unit sends) is written from its digits directly; zero is written as the locale writes
// it once, and anything near a rounding tie and very large values go the locale's way.
class CTwoDecimals {
public:
    CTwoDecimals() {
        const QLocale locale;
        m_fast = locale.decimalPoint().size() == 1 && locale.decimalPoint().at(0).unicode() < 0x80 &&
                 locale.negativeSign() == QLatin1String("-");
        m_point = m_fast ? char(locale.decimalPoint().at(0).unicode()) : '.';
        QString unused;
        m_zeroOk = Encode(CAnalysisNumbers::Fixed(0.0, 2) + QLatin1Char('\t'), m_zero, unused) &&
                   Encode(CAnalysisNumbers::Fixed(-0.0, 2) + QLatin1Char('\t'), m_negativeZero, unused);
    }
    // False when the locale's text cannot be held in Windows-1252 (error says why).
    bool Append(CSink& sink, double value, QString& error) const {
        if (m_fast) {
            char* const out = sink.Room(kLongest);
            if (char* const end = WriteFast(value, out)) {
                sink.Advance(end - out);
                return true;
            }
        }
        return AppendSlowly(sink, value, error);
    }
    // A run of samples: the fast ones straight into the buffer, a chunk's room taken at a time.
    bool AppendAll(CSink& sink, const double* values, size_t count, QString& error) const {
        constexpr size_t kChunk = 64;
        size_t i = 0;
        while (i < count) {
            const size_t chunkEnd = std::min(count, i + kChunk);
            char* const start = sink.Room(qsizetype(kChunk) * kLongest);
            char* p = start;
            for (; i < chunkEnd; ++i) {
                char* const end = m_fast ? WriteFast(values[i], p) : nullptr;
                if (!end) {
                    break;
                }
                p = end;
            }
            sink.Advance(p - start);
            if (i < chunkEnd) {
                if (!AppendSlowly(sink, values[i], error)) {
                    return false;
                }
                ++i;
            }
        }
        return true;
    }

private:
    // Sign, up to 13 digits, point, two digits, tab.
    static constexpr qsizetype kLongest = 24;

    // Writes the value and a tab at out when its hundredths are plainly whole and not zero; the end
    // of what was written, or nullptr when the locale must write it.
    char* WriteFast(double value, char* out) const {
        const double hundredths = value * 100.0;
        if (!(std::fabs(hundredths) < 1e15)) {
            return nullptr;
        }
        const qint64 whole = qint64(hundredths + (hundredths < 0 ? -0.5 : 0.5));
        if (whole == 0 || !(std::fabs(hundredths - double(whole)) < 1e-6)) {
            return nullptr;
        }
        return WriteCents(whole, out);
    }

    bool AppendSlowly(CSink& sink, double value, QString& error) const {
        if (value == 0.0 && m_zeroOk) {
            sink.Append(std::signbit(value) ? m_negativeZero : m_zero);
            return true;
        }
        // Any other value of ordinary size: its correctly rounded digits are the locale's, unless it
        // lies near a tie (where the two may round differently) or rounds to zero (whose sign the
        // locale decides).
        const double hundredths = std::fabs(value * 100.0);
        if (m_fast && hundredths > 0.5 + 1e-6 && hundredths < 1e9 &&
            std::fabs(hundredths - std::floor(hundredths) - 0.5) > 1e-6) {
            char* const out = sink.Room(kLongest);
            const std::to_chars_result written =
                std::to_chars(out, out + kLongest - 1, value, std::chars_format::fixed, 2);
            if (written.ec == std::errc()) {
                char* end = written.ptr;
                for (char* c = out; c != end; ++c) {
                    if (*c == '.') {
                        *c = m_point;
                    }
                }
                *end++ = '\t';
                sink.Advance(end - out);
                return true;
            }
        }
        QByteArray bytes;
        if (!Encode(CAnalysisNumbers::Fixed(value, 2), bytes, error)) {
            return false;
        }
        bytes += '\t';
        sink.Append(bytes);
        return true;
    }

    char* WriteCents(qint64 whole, char* const out) const {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char* p = out;
        if (whole < 0) {
            *p++ = '-';
        }
        const quint64 cents = quint64(whole < 0 ? -whole : whole);
        const quint64 units = cents / 100;
        if (units < 10) {
            *p++ = char('0' + units);
        } else if (units < 100) {
            std::memcpy(p, kPairs + 2 * units, 2);
            p += 2;
        } else if (units < 1000) {
            *p++ = char('0' + units / 100);
            std::memcpy(p, kPairs + 2 * (units % 100), 2);
            p += 2;
        } else {
            char digits[24];
            char* const end = digits + sizeof digits;
            char* d = end;
            quint64 rest = units;
            do {
                *--d = char('0' + rest % 10);
                rest /= 10;
            } while (rest > 0);
            std::memcpy(p, d, size_t(end - d));
            p += end - d;
        }
        *p++ = m_point;
        std::memcpy(p, kPairs + 2 * (cents % 100), 2);
        p += 2;
        *p++ = '\t';
        return p;
    }

    bool m_fast = false;
    char m_point = '.';
    bool m_zeroOk = false;
    QByteArray m_zero;
    QByteArray m_negativeZero;
};

// One performance row of a test as the lines are written from it.
struct CRowView {
    int MovementID = -1;
    // Empty when the movement is missing from the catalogue.
    const QString* MovementName = nullptr;
    double Result = -999.0;
    const double* Samples = nullptr;
    size_t Count = 0;
};

// "dd.MM.yyyy HH:mm:ss" of a day number, as CDayNumber::ToDateTime(day).toString writes it in local
// time. A hundred thousand tests make that conversion (which asks the system for the time zone every
// time) a share of an export, so on days without a change of the clock the date and time are written
// from their numbers; a day with a change, and anything unusual, goes the long way.
class CCreatedTexts {
public:
    QString Text(double day) {
        if (std::isfinite(day) && std::fabs(day) < 3e6) {
            double whole = std::trunc(day);
            const double fraction = std::fabs(day - whole);
            qint64 ms = std::llround(fraction * 86400000.0);
            if (ms >= 86400000) {
                ms -= 86400000;
                whole += day >= 0 ? 1 : -1;
            }
            const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
            if (date.isValid() && date.year() >= 1000 && date.year() <= 9999 && SteadyDay(date)) {
                const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
                char text[24];
                std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", date.day(), date.month(),
                              date.year(), time.hour(), time.minute(), time.second());
                return QString::fromLatin1(text);
            }
        }
        return CDayNumber::ToDateTime(day).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }

private:
    // Whether local time keeps one offset from UTC all day.
    bool SteadyDay(const QDate& date) {
        const auto found = m_steady.constFind(date.toJulianDay());
        if (found != m_steady.constEnd()) {
            return found.value();
        }
        const QDateTime start(date, QTime(0, 0));
        const QDateTime end(date.addDays(1), QTime(0, 0));
        const bool steady = start.isValid() && end.isValid() && start.time() == QTime(0, 0) &&
                            end.time() == QTime(0, 0) && start.offsetFromUtc() == end.offsetFromUtc();
        m_steady.insert(date.toJulianDay(), steady);
        return steady;
    }

    QHash<qint64, bool> m_steady;
};

// Writes the lines of tests into a sink.
class CLineWriter {
public:
    explicit CLineWriter(const CResultsExport::COptions& options) : m_options(options) {}

    // The lines of one test (person, group and machine from test, its performances from rows).
    // False, with error set, when a text cannot be held in Windows-1252.
    bool Append(CSink& sink, const CAnalysisTest& test, const std::vector<CRowView>& rows, int number,
                QString& error) {
        QByteArray head;
        if (!Head(test, number, head, error)) {
            return false;
        }
        m_chosen.clear();
        if (m_options.BestResults) {
            m_light.resize(rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                m_light[i].MovementID = rows[i].MovementID;
                m_light[i].Result = rows[i].Result;
            }
            m_chosen = CZelAnalysisValues::BestResultIndexes(m_light);
        } else {
            for (size_t i = 0; i < rows.size(); ++i) {
                m_chosen.push_back(i);
            }
        }
        const double factor = m_options.Metric ? 1.0 : CZelAnalysisValues::kLbsPerKg;
        for (const size_t index : m_chosen) {
            const CRowView& row = rows[index];
            const QByteArray* name = MovementName(row.MovementName, error);
            if (!name) {
                return false;
            }
            sink.Append(head);
            sink.Append(*name);
            const double r = row.Result;
            bool ok = m_two.Append(sink, r * factor, error);
            if (m_options.Kind == CResultsExport::Results) {
                // The torque is R × Parameter even without a lever arm; the actual force falls back to R.
                ok = ok && m_two.Append(sink, r * double(test.Parameter), error);
                ok = ok && m_two.Append(sink,
                                        CZelAnalysisValues::Value(test, r, CZelAnalysisValues::ActualForce,
                                                                  m_options.Metric),
                                        error);
                CAnalysisPerformance performance;
                performance.MovementID = row.MovementID;
                performance.Result = r;
                performance.Data = QVector<double>(row.Samples, row.Samples + row.Count);
                for (double fraction : CZelAnalysisValues::kLevels) {
                    const std::optional<double> rate =
                        CZelAnalysisValues::Rate(performance, fraction, m_options.Metric);
                    ok = ok && m_two.Append(sink, rate.value_or(0.0), error);
                }
                for (double fraction : CZelAnalysisValues::kLevels) {
                    ok = ok && m_two.Append(sink, CZelAnalysisValues::Level(test, r, fraction, m_options.Metric),
                                            error);
                }
            } else {
                ok = ok && m_two.AppendAll(sink, row.Samples, row.Count, error);
            }
            if (!ok) {
                return false;
            }
            sink.Append("\r\n", 2);
        }
        return true;
    }

private:
    // The fields every line of the test starts with, each followed by a tab: number, the person's
    // four (kept while the tests of one person follow each other), date, supervisor, machine.
    bool Head(const CAnalysisTest& test, int number, QByteArray& head, QString& error) {
        if (!m_havePerson || test.FirstName != m_firstName || test.LastName != m_lastName ||
            test.GroupName != m_groupName || test.Sex != m_sex ||
            std::memcmp(&test.DateOfBirth, &m_dateOfBirth, sizeof(double)) != 0) {
            QString fields;
            const auto add = [&fields](const QString& text) {
                fields += CExportFile::Field(text) + QLatin1Char('\t');
            };
            add(test.FirstName + QLatin1Char(' ') + test.LastName);
            add(test.GroupName);
            add(CDayNumber::FormatDotted(test.DateOfBirth));
            add(test.Sex == QLatin1String("M") ? QStringLiteral("Male") : QStringLiteral("Female"));
            if (!Encode(fields, m_person, error)) {
                m_havePerson = false;
                return false;
            }
            m_havePerson = true;
            m_firstName = test.FirstName;
            m_lastName = test.LastName;
            m_groupName = test.GroupName;
            m_sex = test.Sex;
            m_dateOfBirth = test.DateOfBirth;
        }
        QString own = CExportFile::Field(m_created.Text(test.Created)) + QLatin1Char('\t');
        own += CExportFile::Field(test.Supervisor) + QLatin1Char('\t');
        own += CExportFile::Field(test.MachineName) + QLatin1Char('\t');
        QByteArray ownBytes;
        if (!Encode(own, ownBytes, error)) {
            return false;
        }
        head = QByteArray::number(number);
        head += '\t';
        head += m_person;
        head += ownBytes;
        return true;
    }

    // The name as a field with its tab, in Windows-1252; kept, as the same few names recur.
    const QByteArray* MovementName(const QString* name, QString& error) {
        const QString text = name ? *name : QString();
        auto found = m_names.constFind(text);
        if (found == m_names.constEnd()) {
            QByteArray bytes;
            if (!Encode(CExportFile::Field(text) + QLatin1Char('\t'), bytes, error)) {
                return nullptr;
            }
            found = m_names.insert(text, bytes);
        }
        return &found.value();
    }

    CResultsExport::COptions m_options;
    CTwoDecimals m_two;
    CCreatedTexts m_created;
    bool m_havePerson = false;
    QString m_firstName;
    QString m_lastName;
    QString m_groupName;
    QString m_sex;
    double m_dateOfBirth = 0.0;
    QByteArray m_person;
    QHash<QString, QByteArray> m_names;
    std::vector<CAnalysisPerformance> m_light;
    std::vector<size_t> m_chosen;
};

std::vector<CRowView> RowsOf(const CAnalysisTest& test) {
    std::vector<CRowView> rows;
    rows.reserve(test.Performances.size());
    for (const CAnalysisPerformance& performance : test.Performances) {
        rows.push_back({performance.MovementID, &performance.MovementName, performance.Result,
                        performance.Data.constData(), size_t(performance.Data.size())});
    }
    return rows;
}

// The movement of the test's machine with the ID, as loading the test would find it.
const QString* MovementNameOf(const CZelTest& test, int movementId) {
    if (const CZelMachine* machine = test.GetMachine()) {
        for (const CZelMovement& movement : machine->Movements()) {
            if (movement.ID == movementId) {
                return &movement.MovementName;
            }
        }
    }
    return nullptr;
}

// Which test could not be read, and the database's reason.
QString UnreadableText(const CZelTest& test, const QString& why) {
    const CZelPerson* person = test.GetPerson();
    const QString whose =
        person ? QStringLiteral(" von %1 %2").arg(person->GetFirstName(), person->GetLastName()) : QString();
    return QStringLiteral("Der Test „%1“%2 kann nicht gelesen werden:\n%3")
        .arg(test.GetName(), whose, why.isEmpty() ? QStringLiteral("(unbekannter Fehler)") : why);
}

}  // namespace

QString CResultsExport::CaptionLine(const COptions& options) {
    QString line =
        QStringLiteral("Test #\tName\tGroup\tDate of Birth\tGender\tDate\tSupervisor\tMachine\tMovement\t");
    const QString unit = options.Metric ? QStringLiteral("kg") : QStringLiteral("lbs");
    if (options.Kind == Results) {
        line += QStringLiteral(
                    "Measured [%1]\tActual [Nm]\tActual [%1]\t0-30% [%1/s]\t30-60% [%1/s]\t60-90% [%1/s]\t"
                    "0-30% [%1]\t30-60% [%1]\t60-90% [%1]\n")
                    .arg(unit);
        return line;
    }
    line += QStringLiteral("Measured [%1]\t").arg(unit);
    // The curves are stored and exported in kilograms in both unit modes.
    for (int i = 0; i < kSampleCaptions; ++i) {
        line += QString::number(i * 20) + QStringLiteral(" ms [kg]\t");
    }
    return line + QLatin1Char('\n');
}

QString CResultsExport::TestLines(const CAnalysisTest& test, int number, const COptions& options) {
    QByteArray bytes;
    {
        CSink sink(nullptr, &bytes);
        CLineWriter writer(options);
        QString error;
        if (!writer.Append(sink, test, RowsOf(test), number, error)) {
            return {};
        }
        sink.Flush();
    }
    return CWin1252::Decode(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

bool CResultsExport::Write(const QString& path, const std::vector<CZelTest*>& tests, const Loader& load,
                           const COptions& options, QString& error, const Progress& progress) {
    CExportFile file(path);
    if (!file.Open() || !file.Write(CaptionLine(options))) {
        error = file.ErrorText();
        return false;
    }
    CSink sink(&file);
    CLineWriter writer(options);
    int number = 0;
    int done = 0;
    for (CZelTest* test : tests) {
        ++done;
        if (!test) {
            continue;
        }
        const bool wasLoaded = !test->GetPerformances().empty();
        QString why;
        if (!wasLoaded && load && !load(*test, why)) {
            error = UnreadableText(*test, why);
            return false;
        }
        const CAnalysisTest copy = CAnalysisTest::FromTest(*test);
        if (!wasLoaded) {
            // The curves were read for this line only: the test goes back to how it was.
            test->SetPerformances({});
        }
        if (copy.Performances.empty()) {
            continue;
        }
        if (!writer.Append(sink, copy, RowsOf(copy), ++number, error)) {
            return false;
        }
        if (progress && !progress(done, int(tests.size()))) {
            error = CancelledText();
            return false;
        }
    }
    if (!sink.Flush() || !file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

bool CResultsExport::Write(const QString& path, const std::vector<CZelTest*>& tests, sqlite3* db,
                           const COptions& options, QString& error, const Progress& progress) {
    CExportFile file(path);
    if (!file.Open() || !file.Write(CaptionLine(options))) {
        error = file.ErrorText();
        return false;
    }
    std::vector<int> ids;
    ids.reserve(tests.size());
    for (const CZelTest* test : tests) {
        if (test) {
            ids.push_back(test->GetID());
        }
    }
    CExportRowReader reader(db, std::move(ids));
    std::vector<CExportRowReader::CRow> rows;
    std::vector<CRowView> views;
    CSink sink(&file);
    CLineWriter writer(options);
    int number = 0;
    int done = 0;
    for (CZelTest* test : tests) {
        ++done;
        if (!test) {
            continue;
        }
        QString why;
        if (!reader.Next(rows, why)) {
            error = UnreadableText(*test, why);
            return false;
        }
        if (rows.empty()) {
            continue;
        }
        CAnalysisTest head = CAnalysisTest::FromTest(*test);
        head.Performances.clear();
        const double* samples = reader.Samples();
        views.clear();
        for (const CExportRowReader::CRow& row : rows) {
            views.push_back({row.MovementID, MovementNameOf(*test, row.MovementID), row.Result,
                             samples + row.First, row.Count});
        }
        if (!writer.Append(sink, head, views, ++number, error)) {
            return false;
        }
        if (progress && !progress(done, int(tests.size()))) {
            error = CancelledText();
            return false;
        }
    }
    if (!sink.Flush() || !file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

bool CResultsExport::Run(bool metric, bool bestResults, const Writer& write) {
    int filter = Results;
    const QString path =
        CExportFile::ChooseTarget(QStringLiteral("Daten zu Datei exportieren"),
                                  {QStringLiteral("Excel Dateien, Results, SPSS Stil (*.xls)"),
                                   QStringLiteral("Excel Dateien, Raw Data, SPSS Stil (*.xls)")},
                                  {QStringLiteral(".xls"), QStringLiteral(".xls")}, filter);
    if (path.isEmpty()) {
        return false;
    }
    COptions options;
    options.Kind = filter == RawData ? RawData : Results;
    options.Metric = metric;
    options.BestResults = bestResults;
    QString error;
    if (!write(path, options, error)) {
        if (error == CancelledText()) {
            return false;
        }
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!\n%1").arg(error));
        return false;
    }
    return true;
}

bool CResultsExport::Run(const std::vector<CZelTest*>& tests, const Loader& load, bool metric,
                         bool bestResults, const Progress& progress) {
    return Run(metric, bestResults, [&](const QString& path, const COptions& options, QString& error) {
        return Write(path, tests, load, options, error, progress);
    });
}

bool CResultsExport::Run(const std::vector<CZelTest*>& tests, sqlite3* db, bool metric, bool bestResults,
                         const Progress& progress) {
    return Run(metric, bestResults, [&](const QString& path, const COptions& options, QString& error) {
        return Write(path, tests, db, options, error, progress);
    });
}
