/*
 * Writes export text through a QSaveFile: Open, any number of Write or WriteBytes calls, then
 * Commit, which alone moves the temporary file onto the target. The first failure stores its
 * reason in m_error and every later step then returns false. Callers can therefore chain the steps
 * with && and read ErrorText once.
 */
#include "analysis/export/CExportFile.h"

#include <QFileInfo>

#include "platform/CWin1252.h"
#include "platform/CaUserDialogs.h"

CExportFile::CExportFile(const QString& path) : m_file(path) {}

bool CExportFile::Open() {
    // No fallback to writing the target directly: a half-written file must never replace a good one.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly)) {
        return Fail(m_file.errorString());
    }
    return true;
}

bool CExportFile::Write(const QString& text) {
    if (!m_error.isEmpty()) {
        return false;
    }
    if (!m_file.isOpen()) {
        return Fail(QStringLiteral("Die Datei ist nicht geöffnet."));
    }
    // One pass: every line break (CR LF, a lone CR, LF) becomes CR LF, every character its
    // Windows-1252 byte. Large exports go through here, so no copy of the text is made on the way.
    QByteArray bytes(text.size() + text.size() / 8 + 16, Qt::Uninitialized);
    qsizetype used = 0;
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Each character adds at most two bytes, so two free bytes before it are enough. The first
        // guess is the length plus an eighth plus 16: 800 characters start with 916 bytes.
        if (used + 2 > bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        char* const out = bytes.data();
        const char16_t c = in[i].unicode();
        if (c == u'\r' || c == u'\n') {
            // A CR directly before an LF is skipped together with it, so CR LF stays one break and
            // does not become two.
            if (c == u'\r' && i + 1 < size && in[i + 1].unicode() == u'\n') {
                ++i;
            }
            out[used++] = '\r';
            out[used++] = '\n';
        } else if (c < 0x80) {
            out[used++] = char(c);
        } else {
            QByteArray one;
            QString bad;
            // A high surrogate is passed with its partner so the encoder sees the whole character.
            // After cancelWriting the later Commit fails, and the target stays as it was.
            if (!CWin1252::Encode(text.mid(i, in[i].isHighSurrogate() ? 2 : 1), one, &bad)) {
                m_file.cancelWriting();
                return Fail(CWin1252::RefusalMessage(bad));
            }
            out[used++] = one.at(0);
        }
    }
    bytes.truncate(used);
    if (m_file.write(bytes) != bytes.size()) {
        m_file.cancelWriting();
        return Fail(m_file.errorString());
    }
    return true;
}

bool CExportFile::WriteBytes(const char* bytes, qsizetype size) {
    if (!m_error.isEmpty()) {
        return false;
    }
    if (!m_file.isOpen()) {
        return Fail(QStringLiteral("Die Datei ist nicht geöffnet."));
    }
    if (m_file.write(bytes, size) != size) {
        m_file.cancelWriting();
        return Fail(m_file.errorString());
    }
    return true;
}

bool CExportFile::Commit() {
    if (!m_error.isEmpty()) {
        return false;
    }
    if (!m_file.isOpen()) {
        return Fail(QStringLiteral("Die Datei ist nicht geöffnet."));
    }
    if (!m_file.commit()) {
        return Fail(m_file.errorString());
    }
    return true;
}

bool CExportFile::Fail(const QString& why) {
    // An empty Qt error text is replaced, because an empty m_error would read as no failure to the
    // check at the top of each step.
    m_error = why.isEmpty() ? QStringLiteral("Unbekannter Fehler") : why;
    return false;
}

QString CExportFile::Field(const QString& text) {
    QString field = text;
    // CR LF is replaced first so that one break becomes one blank: "a\r\nb" gives "a b", not "a
    // b".
    field.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : field) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        }
    }
    return field;
}

QString CExportFile::Lines(const QString& text) {
    QString lines = text;
    // The pair must be replaced before the lone CR; in the other order "\r\n" would become two
    // line feeds.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QString CExportFile::WithExtension(const QString& path, const QString& extension) {
    // Only the last path part is tested, so "C:/v1.2/report" still gets the extension, while
    // "report.txt" is kept as typed even under the Excel filter.
    if (QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + extension;
}

QString CExportFile::ChooseTarget(const QString& caption, const QStringList& filters,
                                  const QStringList& extensions, int& filterIndex) {
    const QString chosen = UserDialogs().GetSaveFileNameAndFilter(
        caption, QString(), filters.join(QLatin1String(";;")), filterIndex);
    if (chosen.isEmpty()) {
        return {};
    }
    // An index outside the list falls back to the first filter and its extension.
    if (filterIndex < 0 || filterIndex >= extensions.size()) {
        filterIndex = 0;
    }
    return WithExtension(chosen, extensions.value(filterIndex));
}
