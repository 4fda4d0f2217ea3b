/*
 * Keeps one process-wide proposal for where the next save dialog starts. A CProposal scope
 * installs a documents folder and a file name and restores the outer values when it ends, so
 * scopes nest. StartPath builds the start path from the proposal, Remember keeps the folder chosen
 * under it and ForgetFolder clears that folder. FileName turns free text into a usable file name.
 */
#include "platform/CSaveLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct CState {
    bool Proposed = false;
    QString DocumentsFolder;
    QString FileName;
    // The folder of the last file saved under a proposal, for the rest of the session.
    QString LastFolder;
};

CState& State() {
    // A function-local static shared by every caller, created on first use.
    static CState state;
    return state;
}

}  // namespace

CSaveLocation::CProposal::CProposal(const QString& documentsFolder, const QString& fileName) {
    CState& state = State();
    // LastFolder is not saved or restored here, so it outlives every scope.
    m_hadPrevious = state.Proposed;
    m_previousFolder = state.DocumentsFolder;
    m_previousName = state.FileName;
    state.Proposed = true;
    state.DocumentsFolder = documentsFolder;
    state.FileName = fileName;
}

CSaveLocation::CProposal::~CProposal() {
    CState& state = State();
    state.Proposed = m_hadPrevious;
    state.DocumentsFolder = m_previousFolder;
    state.FileName = m_previousName;
}

QString CSaveLocation::StartPath(const QString& folder) {
    const CState& state = State();
    // An explicit folder, or a call made outside any proposal, is passed through unchanged.
    if (!folder.isEmpty() || !state.Proposed) {
        return folder;
    }
    QString start = state.LastFolder;
    // The last folder chosen is preferred while it still exists as a directory.
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        start = state.DocumentsFolder;
    }
    if (start.isEmpty()) {
        // With no folder at all, only the proposed name is returned, which may be empty.
        return state.FileName;
    }
    // For example, LastFolder "/home/u/Berichte" and name "Test.pdf" give
    // "/home/u/Berichte/Test.pdf".
    return state.FileName.isEmpty() ? start : QDir(start).filePath(state.FileName);
}

void CSaveLocation::Remember(const QString& chosenPath) {
    CState& state = State();
    // Saves made outside a proposal, or cancelled with an empty path, are not remembered.
    if (state.Proposed && !chosenPath.isEmpty()) {
        state.LastFolder = QFileInfo(chosenPath).absolutePath();
    }
}

void CSaveLocation::ForgetFolder() {
    State().LastFolder.clear();
}

QString CSaveLocation::FileName(const QString& text) {
    QString name;
    name.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Any run of whitespace becomes a single blank.
        if (c.isSpace()) {
            // Line breaks and tabs too: a name is one line.
            if (!name.endsWith(QLatin1Char(' '))) {
                name += QLatin1Char(' ');
            }
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c)) {
            // Control characters and characters not allowed in Windows file names become "-".
            name += QLatin1Char('-');
        } else if (c == QLatin1Char('.')) {
            // "Dr. Müller" reads well without its dot; "Test 1.5" keeps a mark where it stood.
            if (i + 1 < text.size() && !text.at(i + 1).isSpace()) {
                name += QLatin1Char('_');
            }
        } else {
            name += c;
        }
    }
    // Blanks and dashes are trimmed from both ends. For example, " /Test 1.5. " builds " -Test 1_5
    // ", which is trimmed to "Test 1_5".
    qsizetype first = 0;
    qsizetype last = name.size();
    const auto trimmed = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); };
    while (first < last && trimmed(name.at(first))) {
        ++first;
    }
    while (last > first && trimmed(name.at(last - 1))) {
        --last;
    }
    return name.mid(first, last - first);
}

QString CSaveLocation::FileName(const QStringList& pieces) {
    QStringList names;
    for (const QString& piece : pieces) {
        const QString name = FileName(piece);
        // Pieces that clean to nothing are dropped, so no doubled separator appears: {"Müller",
        // "", "Test"} gives "Müller - Test".
        if (!name.isEmpty()) {
            names << name;
        }
    }
    return names.join(QStringLiteral(" - "));
}
