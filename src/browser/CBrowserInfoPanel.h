#pragma once

#include <QObject>

#include "browser/FBaseDBBrowserForm.h"

class CaZelDBBrowserCtrl;
class QTreeWidgetItem;

// The info panel beside the browser's contents list: a banner for what is shown, the name and one
// detail of the selected group or person (or the database's version and place), the database counts,
// and the container's count with its buttons. Its controls are the window's members.
class CBrowserInfoPanel : public QObject {
public:
    // Builds the panel (InfoViewScrollBox) into the window's members; owned by the window.
    CBrowserInfoPanel(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller, QWidget* parent);

    // The banner and the parts of a view: name, detail and counts for a tree node, the container's
    // count and buttons for the container.
    void ShowView(TBaseDBBrowserForm::EView kind);
    // The name and the detail of a group or person node, or the database's version and place.
    void ShowDetails(const QTreeWidgetItem* node);
    // A negative count hides its line.
    void SetCounts(int groups, int persons, int tests);
    void SetContainerCount(int count);

private:
    TBaseDBBrowserForm& m_form;
    CaZelDBBrowserCtrl& m_controller;
};
