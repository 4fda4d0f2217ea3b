#pragma once

class CaZelDBBrowserCtrl;
class QWidget;
class TBaseDBBrowserForm;

// The panels that take the tree's place on the left of the browser window: the search form and the
// container's filter. They and their controls are built into the window's members.
class CBrowserModePanels {
public:
    // The search form; "Suche starten" and Enter in the name run the window's search.
    static void BuildSearchPanel(TBaseDBBrowserForm& form, QWidget* parent);
    // The container's filter; a choice goes to the controller at once.
    static void BuildContainerPanel(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller,
                                    QWidget* parent);
};
