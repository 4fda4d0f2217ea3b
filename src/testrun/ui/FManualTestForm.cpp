/*
 * Lets the operator type in the results the unit showed on its own display. BuildEntryFields asks
 * CMeasurementSteps for a working test of the controller's person, machine and contractions, and
 * lays out one label and one line edit per item in a scrolling area: the row is the movement's
 * place in the machine's list and the column is the contraction number. Typing enables Speichern.
 * On Speichern the field texts are written into the test's performances in order, the chosen date
 * and time become its creation stamp, and the controller stores the test. The fields must
 * therefore stay in the order of the test's performances.
 */
#include "testrun/ui/FManualTestForm.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/CMovementLabels.h"
#include "platform/CDayNumber.h"
#include "platform/CaUserDialogs.h"
#include "records/CZelMachine.h"
#include "testrun/CTestRules.h"
#include "testrun/ui/CStepLayout.h"
#include "testrun/ui/CZelTestCtrl.h"

namespace {

// Where the fields stand on the panel: a row of 74 pixels per movement, a column of 110 per
// contraction, the first label at (264, 176) and its field 16 pixels below.
constexpr int kAreaLeft = 250;
constexpr int kAreaTop = 170;
// Positions are computed in panel coordinates from the first-label constants and then shifted by
// the area's origin into the scrolled widget. For example, row 1 and column 2 give left 264 + 220
// − 250 = 234 and top 176 + 74 − 170 = 80.
constexpr int kFirstLeft = 264;
constexpr int kFirstTop = 176;

}  // namespace

TManualTestForm::TManualTestForm(CZelTestCtrl& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("ManualTestForm"));
    auto* title = CStepLayout::Title(this, QStringLiteral("MANUELLES EINGEBEN DER TESTERGEBNISSE"));
    title->setGeometry(24, 18, 740, 36);
    auto* instructions =
        new QLabel(QStringLiteral("Bitte übertragen Sie den Wert auf dem MyodexScreen nach jeder\n"
                                  "beendeten Leistung. Wenn eine Leistung übersprungen wird, dann "
                                  "lassen Sie das \n"
                                  "entsprechende Ergebnisfeld leer."),
                   this);
    instructions->setGeometry(24, 60, 740, 60);

    auto* machineCaption = new QLabel(QStringLiteral("Gerät:"), this);
    machineCaption->setGeometry(24, 176, 60, 20);
    MachineLabel = new QLabel(this);
    MachineLabel->setObjectName(QStringLiteral("MachineLabel"));
    MachineLabel->setGeometry(24, 196, 210, 40);
    MachineLabel->setWordWrap(true);
    QFont bold = MachineLabel->font();
    bold.setBold(true);
    MachineLabel->setFont(bold);
    auto* dateCaption = new QLabel(QStringLiteral("Datum:"), this);
    dateCaption->setGeometry(24, 250, 60, 20);
    DatePicker = new QDateEdit(QDate::currentDate(), this);
    DatePicker->setObjectName(QStringLiteral("DatePicker"));
    DatePicker->setCalendarPopup(true);
    DatePicker->setDisplayFormat(CDayNumber::ShortDateFormat());
    DatePicker->setGeometry(24, 270, 140, 26);
    auto* timeCaption = new QLabel(QStringLiteral("Zeit:"), this);
    timeCaption->setGeometry(24, 306, 60, 20);
    TimePicker = new QTimeEdit(QTime::currentTime(), this);
    TimePicker->setObjectName(QStringLiteral("TimePicker"));
    TimePicker->setDisplayFormat(CDayNumber::LongTimeFormat());
    TimePicker->setGeometry(24, 326, 140, 26);

    // Many movements need more rows than the panel has: the fields scroll.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("EntryArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // 784 is the step width, so the area runs from x 250 to 8 pixels short of the right edge: 526
    // wide and 300 high.
    scroll->setGeometry(kAreaLeft, kAreaTop, 784 - kAreaLeft - 8, 300);
    // Labels and edits are children of this widget, so they scroll together; its size is set once
    // they are all placed.
    m_fieldArea = new QWidget(scroll);
    m_fieldArea->setObjectName(QStringLiteral("BackPanel"));
    scroll->setWidget(m_fieldArea);

    ContinueBitBtn = CStepLayout::Button(this, "ContinueBitBtn", QStringLiteral("Speichern"));
    ContinueBitBtn->setEnabled(false);
    CloseBitBtn = CStepLayout::Button(this, "CloseBitBtn", QStringLiteral("Schließen"));
    // Both buttons sit 44 pixels above the bottom of the 784 × 524 panel, with Speichern left of
    // Schließen.
    ContinueBitBtn->setGeometry(784 - 2 * 120 - 16, 524 - 44, 116, 30);
    CloseBitBtn->setGeometry(784 - 120 - 16, 524 - 44, 116, 30);
    connect(ContinueBitBtn, &QPushButton::clicked, this, &TManualTestForm::ContinueBitBtnClick);
    connect(CloseBitBtn, &QPushButton::clicked, this, &TManualTestForm::CloseBitBtnClick);
}

void TManualTestForm::BuildEntryFields() {
    // A rebuild deletes the old widgets first, so building again for another machine or
    // contraction count leaves no stale fields behind.
    for (QLineEdit* field : m_fields) {
        delete field;
    }
    for (QLabel* label : m_labels) {
        delete label;
    }
    m_fields.clear();
    m_labels.clear();
    CZelMachine* machine = m_controller.Machine();
    // Each call builds a fresh working test, and the old fields are already gone, so earlier
    // entries do not carry over.
    m_steps.Build(&m_controller.Person(), machine, m_controller.Contractions());
    MachineLabel->setText(machine ? machine->MachineName : QString());
    // Digits with at most one decimal separator, point or comma, and two decimals: no sign, exponent
    // or "inf". Two decimals are what the list, the analysis and the export show of a result.
    const QRegularExpression number(QStringLiteral("[0-9]{0,7}([.,][0-9]{0,2})?"));
    // The extent of all placed fields, used afterwards to size the scrolled widget.
    int width = 0;
    int height = 0;
    for (const CMeasurementSteps::Item& item : m_steps.Items()) {
        const CZelPerformance* performance = item.Performance;
        // The row is the movement's index in the machine's list, found by address. Without a
        // machine the row is 0, and a movement missing from the list gets the list's length.
        int row = 0;
        if (machine) {
            for (const CZelMovement& movement : machine->Movements()) {
                if (&movement == performance->GetMovement()) {
                    break;
                }
                ++row;
            }
        }
        // Item numbers start at 1, so contraction 1 is column 0; the object names read
        // M<row>_<column>.
        const int column = item.Number - 1;
        const QString prefix = QStringLiteral("M%1_%2").arg(row).arg(column);
        const int left = kFirstLeft + 110 * column - kAreaLeft;
        const int top = kFirstTop + 74 * row - kAreaTop;
        const QString order = QString::number(column + 1) + QStringLiteral(". ");
        const QString name = performance->GetMovement() ? performance->GetMovement()->MovementName : QString();
        auto* label = new QLabel(m_fieldArea);
        label->setObjectName(prefix + QStringLiteral("Label"));
        // The next column starts 110 pixels on, so the name wraps onto a second line; a name that
        // needs more is shortened by its other words, never by the side word that tells left from
        // right, and shows whole as a tip.
        label->setGeometry(left, top, 106, 2 * label->fontMetrics().lineSpacing());
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        const QRect room = label->rect();
        const QFontMetrics metrics = label->fontMetrics();
        // The predicate wraps the numbered text in the label's own rectangle and font, so Fitted
        // gets the same answer the label will show.
        label->setText(order + CMovementLabels::Fitted(name, [&](const QString& text) {
                           return metrics.boundingRect(room, Qt::TextWordWrap, order + text).height() <=
                                  room.height();
                       }));
        label->setToolTip(order + name);
        label->show();
        auto* field = new QLineEdit(m_fieldArea);
        field->setObjectName(prefix + QStringLiteral("Edit"));
        // The field starts one pixel below the label, whose height follows the font's line
        // spacing.
        field->setGeometry(left, label->geometry().bottom() + 1, 65, 24);
        // The pattern also accepts an empty field, which is read as a skipped performance, and at
        // most seven digits before the separator.
        field->setValidator(new QRegularExpressionValidator(number, field));
        // Only typing by the user enables Speichern; the setText in the formatting below does not
        // emit textEdited.
        connect(field, &QLineEdit::textEdited, this, [this] { ContinueBitBtn->setEnabled(true); });
        // A finished entry reads as the result is shown everywhere else: 42 as "42,0".
        connect(field, &QLineEdit::editingFinished, this, [field] {
            // Text that ParseManualResult rejects, such as a lone separator, stays as it was
            // typed.
            if (const std::optional<double> value = CTestRules::ParseManualResult(field->text())) {
                field->setText(CTestRules::ResultText(*value, 2));
            }
        });
        field->show();
        m_labels.push_back(label);
        m_fields.push_back(field);
        // The width reaches past each column by its full 110-pixel pitch.
        width = std::max(width, left + 110);
        height = std::max(height, field->geometry().bottom() + 10);
    }
    m_fieldArea->resize(width, height);
    // A new set of fields starts with nothing to save.
    ContinueBitBtn->setEnabled(false);
}

void TManualTestForm::FocusFirstField() {
    if (!m_fields.empty()) {
        m_fields.front()->setFocus();
    }
}

void TManualTestForm::ContinueBitBtnClick() {
    CZelTest& test = m_steps.Test();
    bool any = false;
    // Fields are paired with performances by position; performances beyond the last field keep
    // their results.
    auto field = m_fields.begin();
    for (CZelPerformance& performance : test.GetPerformances()) {
        if (field == m_fields.end()) {
            break;
        }
        const std::optional<double> value = CTestRules::ParseManualResult((*field++)->text());
        // An empty or unreadable field stores kNoResult, so a skipped performance is cleared
        // rather than left with an older value.
        performance.SetResult(value ? *value : CZelPerformance::kNoResult);
        any = any || value.has_value();
    }
    // The stamp is set before the check, so it is already on the test even when nothing gets
    // saved.
    test.SetCreated(CDayNumber::FromDateTime(QDateTime(DatePicker->date(), TimePicker->time())));
    // At least one field must hold a result; otherwise the user is told and nothing is stored.
    if (!any) {
        m_controller.Dialogs().Message(NoResultText());
        return;
    }
    test.SetAdditionalInfo(ManualInfoText());
    // On success the controller closes the frame; on failure the fields stay filled for another
    // try.
    m_controller.SaveTest(test);
}

void TManualTestForm::CloseBitBtnClick() {
    m_controller.Close();
}
