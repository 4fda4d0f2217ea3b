#pragma once

#include <QString>
#include <vector>

#include "browser/CBrowserKinds.h"

class CBrowserContainer;
class CBrowserSelection;
class CZelBDataManager;
class QTreeWidgetItem;
class TBaseDBBrowserForm;

// The search over names: over the whole database, or narrowing the list as it stands. It remembers
// what the list showed when search mode was entered and the searches since, by kind and ID, so that
// after a reload the same results are built again from the new records.
class CBrowserSearch {
public:
    CBrowserSearch(TBaseDBBrowserForm& form, CZelBDataManager& dataManager, CBrowserSelection& selection,
                   CBrowserContainer& container);

    // Search mode is entered from previousMode: unless the list shows search results already, the
    // earlier searches are forgotten and what the list shows now becomes the base of the next ones.
    void Enter(EBrowserMode previousMode);
    // The list shows something other than search results from now on.
    void Leave() { m_resultsShown = false; }
    bool ResultsShown() const { return m_resultsShown; }

    // typeIndex 0 any kind, 1 groups, 2 persons, 3 tests. The whole database matches tests on their
    // names; a restricted search narrows the list and matches the rows' captions.
    void Search(const QString& text, int typeIndex, bool startsWith, bool caseSensitive, bool wholeDatabase);
    // Adds the rows of the tests of node's person whose name matches.
    void SearchPersonTests(QTreeWidgetItem* node, const QString& text, bool startsWith, bool caseSensitive);
    // Runs the searches since search mode was entered again on the reloaded records: a restricted
    // search narrows the list it narrowed before, rebuilt from the records found again.
    void RunAgain();
    // Fills the contents list with what search mode started from.
    void ShowBase();
    // Fills the contents list again from the records as they are now when mode shows a list of its
    // own: the container, or the search results or what the search starts from.
    void ShowListAgain(EBrowserMode mode);

    // Empty texts never match; unless case-sensitive, both are compared in the locale's upper case.
    static bool Matches(QString candidate, QString text, bool startsWith, bool caseSensitive);

private:
    void Narrow(const QString& text, int typeIndex, bool startsWith, bool caseSensitive);

    TBaseDBBrowserForm& m_form;
    CZelBDataManager& m_dataManager;
    CBrowserSelection& m_selection;
    CBrowserContainer& m_container;

    // Whether the contents list shows search results (a new search is run after a deletion).
    bool m_resultsShown = false;
    struct SearchStep {
        QString text;
        int typeIndex = 0;
        bool startsWith = true;
        bool caseSensitive = false;
        bool wholeDatabase = true;
    };
    // The searches run since search mode was entered or since the last whole-database search.
    std::vector<SearchStep> m_steps;
    // What the list showed when search mode was entered: the contents of a tree node (kind and
    // ID of its record), the container, or nothing.
    struct SearchBase {
        enum class From { Nothing, Node, Container };
        From from = From::Nothing;
        ENodeKind kind = ENodeKind::Database;
        int id = -1;
    } m_base;
};
