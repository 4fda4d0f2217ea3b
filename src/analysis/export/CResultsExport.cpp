#include "analysis/export/CResultsExport.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <optional>

#include "analysis/CAnalysisNumbers.h"
#include "analysis/CAnalysisTest.h"
#include "analysis/CZelAnalysisValues.h"
#include "analysis/export/CExportFile.h"
#include "platform/CDayNumber.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelPerson.h"
#include "records/CZelTest.h"

namespace {

// Two decimals as CAnalysisNumbers::Fixed writes them. A raw data export writes millions of
// samples, so a value whose hundredths are plainly whole (every sample the unit sends) is written
// from its digits directly; zero, anything near a rounding tie and very large values go the
// locale's way.
class CTwoDecimals {
public:
    CTwoDecimals() {
        const QLocale locale;
        m_fast = locale.decimalPoint().size() == 1 && locale.decimalPoint().at(0).unicode() < 0x80 &&
                 locale.negativeSign() == QLatin1String("-");
        m_point = m_fast ? char(locale.decimalPoint().at(0).unicode()) : '.';
    }
    // Appends the value and a tab.
    void Append(QString& line, double value) const {
        const double hundredths = value * 100.0;
        const double whole = std::round(hundredths);
        if (!m_fast || whole == 0.0 || !(std::fabs(hundredths - whole) < 1e-6) || std::fabs(whole) > 1e15) {
            line += CAnalysisNumbers::Fixed(value, 2);
            line += QLatin1Char('\t');
            return;
        }
        // Written backwards from the last digit.
        char buffer[32];
        char* end = buffer + sizeof buffer;
        char* p = end;
        *--p = '\t';
        qint64 cents = qint64(std::fabs(whole));
        *--p = char('0' + cents % 10);
        cents /= 10;
        *--p = char('0' + cents % 10);
        cents /= 10;
        *--p = m_point;
        do {
            *--p = char('0' + cents % 10);
            cents /= 10;
        } while (cents > 0);
        if (whole < 0) {
            *--p = '-';
        }
        line += QLatin1StringView(p, end - p);
    }

private:
    bool m_fast = false;
    char m_point = '.';
};

// The fields every line of a test starts with, each followed by a tab.
QString TestFields(const CAnalysisTest& test, int number) {
    QString fields;
    const auto add = [&fields](const QString& text) {
        fields += CExportFile::Field(text) + QLatin1Char('\t');
    };
    add(QString::number(number));
    add(test.FirstName + QLatin1Char(' ') + test.LastName);
    add(test.GroupName);
    add(CDayNumber::FormatDotted(test.DateOfBirth));
    add(test.Sex == QLatin1String("M") ? QStringLiteral("Male") : QStringLiteral("Female"));
    add(CDayNumber::ToDateTime(test.Created).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    add(test.Supervisor);
    add(test.MachineName);
    return fields;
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
    const CAnalysisTest best =
        options.BestResults ? CZelAnalysisValues::BuildBestResultsTest(test) : CAnalysisTest();
    const CAnalysisTest& exported = options.BestResults ? best : test;
    const QString fields = TestFields(test, number);
    const double factor = options.Metric ? 1.0 : CZelAnalysisValues::kLbsPerKg;
    const CTwoDecimals twoDecimals;
    QString lines;
    for (const CAnalysisPerformance& performance : exported.Performances) {
        const double r = performance.Result;
        QString line = fields + CExportFile::Field(performance.MovementName) + QLatin1Char('\t');
        twoDecimals.Append(line, r * factor);
        if (options.Kind == Results) {
            // The torque is R × Parameter even without a lever arm; the actual force falls back to R.
            twoDecimals.Append(line, r * double(test.Parameter));
            twoDecimals.Append(
                line, CZelAnalysisValues::Value(test, r, CZelAnalysisValues::ActualForce, options.Metric));
            for (double fraction : CZelAnalysisValues::kLevels) {
                const std::optional<double> rate =
                    CZelAnalysisValues::Rate(performance, fraction, options.Metric);
                twoDecimals.Append(line, rate.value_or(0.0));
            }
            for (double fraction : CZelAnalysisValues::kLevels) {
                twoDecimals.Append(line, CZelAnalysisValues::Level(test, r, fraction, options.Metric));
            }
        } else {
            line.reserve(line.size() + performance.Data.size() * 8);
            for (double sample : performance.Data) {
                twoDecimals.Append(line, sample);
            }
        }
        lines += line + QLatin1Char('\n');
    }
    return lines;
}

bool CResultsExport::Write(const QString& path, const std::vector<CZelTest*>& tests, const Loader& load,
                           const COptions& options, QString& error, const Progress& progress) {
    CExportFile file(path);
    if (!file.Open() || !file.Write(CaptionLine(options))) {
        error = file.ErrorText();
        return false;
    }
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
        if (!file.Write(TestLines(copy, ++number, options))) {
            error = file.ErrorText();
            return false;
        }
        if (progress && !progress(done, int(tests.size()))) {
            error = CancelledText();
            return false;
        }
    }
    if (!file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

bool CResultsExport::Run(const std::vector<CZelTest*>& tests, const Loader& load, bool metric,
                         bool bestResults, const Progress& progress) {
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
    if (!Write(path, tests, load, options, error, progress)) {
        if (error == CancelledText()) {
            return false;
        }
        UserDialogs().Warning(QStringLiteral("Fehler beim Exportieren!\n%1").arg(error));
        return false;
    }
    return true;
}
