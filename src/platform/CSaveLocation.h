#pragma once

#include <QString>
#include <QStringList>

// Where the save dialogs of reports and exports open: in the folder the user last saved such a file
// in during this session, else in the documents folder the caller names, with a proposed file name
// made of what is being saved (person, test, date). A dialog only learns of the proposal while a
// CProposal lives; other save dialogs (backups, databases) keep their own folders.
class CSaveLocation {
public:
    // The proposal of one command: its documents folder and the file name (already made a valid
    // file name with FileName). Proposals do not nest; the inner one wins while it lives.
    class CProposal {
    public:
        CProposal(const QString& documentsFolder, const QString& fileName);
        ~CProposal();
        CProposal(const CProposal&) = delete;
        CProposal& operator=(const CProposal&) = delete;

    private:
        QString m_previousFolder;
        QString m_previousName;
        bool m_hadPrevious = false;
    };

    // What a save dialog opens with: the given folder when the caller named one, else, while a
    // proposal lives, the remembered or documents folder joined with the proposed name; else empty.
    static QString StartPath(const QString& folder);
    // The file the user chose in a save dialog opened under a proposal: its folder is offered by
    // the next one. Does nothing without a proposal or for an empty choice.
    static void Remember(const QString& chosenPath);
    // Forgets the folder remembered during the session.
    static void ForgetFolder();

    // A text as a file name: characters no file name may hold on the platforms the files travel to
    // (\ / : * ? " < > | and control characters) become "-"; a dot would decide the file's kind
    // when the name reaches the dialog without extension, so a dot before a blank or at the end goes
    // and any other becomes "_"; line breaks, tabs and runs of blanks become one blank, and blanks and
    // dashes at either end go.
    // Empty stays empty.
    static QString FileName(const QString& text);
    // The pieces joined with " - " as one file name; empty pieces are left out.
    static QString FileName(const QStringList& pieces);
};
