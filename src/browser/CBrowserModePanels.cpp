/*
 * Builds the two panels that take the tree's place on the left of the browser window, in code.
 * Each panel and control is stored in the form's public members, where the form and the controller
 * reach them. The search panel starts on "begins with" and on the whole database, and both its
 * button and Enter in the name field run the form's search. The container panel builds a
 * four-button group whose IDs, 0 to 3, go to the controller's filter on every user click.
 */
#include "browser/CBrowserModePanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "browser/CaZelDBBrowserCtrl.h"
#include "browser/FBaseDBBrowserForm.h"

namespace {

// The panels' titles.
QLabel* Title(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    // The label's own font is copied and only made bold, so its size and family stay the ones the
    // label inherits.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

}  // namespace

void CBrowserModePanels::BuildSearchPanel(TBaseDBBrowserForm& form, QWidget* parent) {
    // The panel is stored on the form right away; the caller decides where it is laid out and when
    // it is shown.
    auto* panel = new QWidget(parent);
    form.SearchPanel = panel;
    panel->setObjectName(QStringLiteral("SearchPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Title(QStringLiteral("Suche nach Gruppen, Personen\nund Tests"), panel));
    layout->addWidget(new QLabel(QStringLiteral("Suche nach:"), panel));
    form.SearchNameEdit = new QLineEdit(panel);
    form.SearchNameEdit->setObjectName(QStringLiteral("SearchNameEdit"));
    layout->addWidget(form.SearchNameEdit);
    auto* stringOptions = new QGroupBox(panel);
    stringOptions->setObjectName(QStringLiteral("SerchStringOptionsRadioGroup"));
    auto* stringLayout = new QVBoxLayout(stringOptions);
    // Both buttons share the group box as their parent, which makes them exclusive to each other
    // under Qt's default auto-exclusive behaviour.
    form.StartsWithRadioButton = new QRadioButton(QStringLiteral("Beginnt mit o.g."), stringOptions);
    form.ContainsRadioButton = new QRadioButton(QStringLiteral("Enthält o.g."), stringOptions);
    // One button of each pair is checked from the start, so a search run before any choice has a
    // defined match mode and scope.
    form.StartsWithRadioButton->setChecked(true);
    stringLayout->addWidget(form.StartsWithRadioButton);
    stringLayout->addWidget(form.ContainsRadioButton);
    layout->addWidget(stringOptions);
    form.CaseSensitiveCheckBox = new QCheckBox(QStringLiteral("Groß-und Kleinschreibung"), panel);
    form.CaseSensitiveCheckBox->setObjectName(QStringLiteral("CaseSensitiveCheckBox"));
    layout->addWidget(form.CaseSensitiveCheckBox);
    layout->addWidget(new QLabel(QStringLiteral("Typ:"), panel));
    form.SearchTypeComboBox = new QComboBox(panel);
    form.SearchTypeComboBox->setObjectName(QStringLiteral("SearchTypeComboBox"));
    // The combo index follows the order of the items: 0 any, 1 group, 2 person, 3 test. Indexes 1
    // to 3 are the same numbers as ENodeKind's group, person and test.
    form.SearchTypeComboBox->addItems({QStringLiteral("Beliebig"), QStringLiteral("Gruppe"),
                                       QStringLiteral("Person"), QStringLiteral("Test")});
    layout->addWidget(form.SearchTypeComboBox);
    auto* scope = new QGroupBox(QStringLiteral("Suchoptionen"), panel);
    scope->setObjectName(QStringLiteral("SearchOptionsRadioGroup"));
    auto* scopeLayout = new QVBoxLayout(scope);
    form.WholeDBRadioButton = new QRadioButton(QStringLiteral("Gesamte DB"), scope);
    form.RestrictedRadioButton = new QRadioButton(QStringLiteral("Umgrenzter Bereich"), scope);
    form.WholeDBRadioButton->setChecked(true);
    scopeLayout->addWidget(form.WholeDBRadioButton);
    scopeLayout->addWidget(form.RestrictedRadioButton);
    layout->addWidget(scope);
    form.SearchNowButton = new QPushButton(QStringLiteral("Suche starten"), panel);
    form.SearchNowButton->setObjectName(QStringLiteral("SearchNowButton"));
    form.StopSearchButton = new QPushButton(QStringLiteral("Suche abbrechen"), panel);
    form.StopSearchButton->setObjectName(QStringLiteral("StopSearchButton"));
    // The search runs to its end on this thread; there is nothing to stop.
    form.StopSearchButton->setEnabled(false);
    layout->addWidget(form.SearchNowButton);
    layout->addWidget(form.StopSearchButton);
    layout->addStretch();
    // The search is run by the form's slot. Enter in the name field clicks the button, so both
    // paths behave the same, and neither does anything while the button is disabled.
    QObject::connect(form.SearchNowButton, &QPushButton::clicked, &form,
                     &TBaseDBBrowserForm::SearchNowButtonClick);
    QObject::connect(form.SearchNameEdit, &QLineEdit::returnPressed, form.SearchNowButton,
                     &QPushButton::click);
}

void CBrowserModePanels::BuildContainerPanel(TBaseDBBrowserForm& form, CaZelDBBrowserCtrl& controller,
                                             QWidget* parent) {
    auto* panel = new QWidget(parent);
    form.ContainerPanel = panel;
    panel->setObjectName(QStringLiteral("ContainerPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(Title(QStringLiteral("Shortcuts zur DB\nObjekte"), panel));
    auto* filter = new QGroupBox(QStringLiteral("Filter"), panel);
    filter->setObjectName(QStringLiteral("ContainerNodesRadioGroup"));
    auto* filterLayout = new QVBoxLayout(filter);
    // The button group is parented to the form, not to the panel. It owns no buttons and only maps
    // each button to its ID.
    form.ContainerNodesRadioGroup = new QButtonGroup(&form);
    const QString captions[] = {QStringLiteral("Beliebig"), QStringLiteral("Gruppen"),
                                QStringLiteral("Personen"), QStringLiteral("Tests")};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(captions[i], filter);
        // The loop index becomes the button's ID, so the IDs follow the captions: 0 any, 1 groups,
        // 2 persons, 3 tests.
        form.ContainerNodesRadioGroup->addButton(button, i);
        filterLayout->addWidget(button);
    }
    // Checking the button in code emits no idClicked, so the controller's filter is not set from
    // here.
    form.ContainerNodesRadioGroup->button(0)->setChecked(true);
    // The lambda holds the controller by reference, so the controller must live as long as the
    // form's button group.
    QObject::connect(form.ContainerNodesRadioGroup, &QButtonGroup::idClicked, &form,
                     [&controller](int id) { controller.SetContainerFilter(id); });
    layout->addWidget(filter);
    layout->addStretch();
}
