/*
 * Drives the measuring step. Build fills the working test with one performance per movement and
 * contraction, plus an Item for each that points at the performance stored in m_test. Accept, Skip
 * and Back move m_current through the list and set the button and help flags. Advance hands over
 * to Finish after the last item, which puts the list in save mode. SwapSides rewrites the
 * movements in place and restarts at the first item.
 */
#include "testrun/CMeasurementSteps.h"

#include "records/CSideWords.h"
#include "records/CZelMachine.h"

namespace {

// Gives "2. " followed by the movement name, or just the number and dot without a movement.
QString ItemCaption(int number, const CZelMovement* movement) {
    return QString::number(number) + QStringLiteral(". ") + (movement ? movement->MovementName : QString());
}

}  // namespace

void CMeasurementSteps::Build(CZelPerson* person, CZelMachine* machine, int contractions) {
    m_test = CZelTest(person);
    m_machine = machine;
    m_items.clear();
    if (machine) {
        m_test.SetMachine(machine, machine->ID);
        for (const CZelMovement& movement : machine->Movements()) {
            // With contractions 3 and movements A and B this gives six items numbered 1, 2, 3, 1,
            // 2, 3. With contractions 0 or less the list stays empty, and Current then yields
            // nullptr.
            for (int k = 1; k <= contractions; ++k) {
                CZelPerformance performance(&m_test);
                performance.SetMovement(const_cast<CZelMovement*>(&movement), movement.ID);
                // The item keeps the address of the copy held by the test, not of the local
                // performance.
                CZelPerformance& stored = m_test.AddPerformance(performance);
                m_items.push_back({&stored, ItemCaption(k, &movement), QString(), EMark::None, k});
            }
        }
    }
    m_current = 0;
    m_measureEnabled = true;
    m_skipEnabled = true;
    m_backEnabled = false;
    m_saveMode = false;
    m_swapOffered = true;
    m_help = EHelp::Start;
    if (!m_items.empty()) {
        m_items.front().Mark = EMark::Current;
    }
}

CZelPerformance* CMeasurementSteps::Current() const {
    // An empty list or an index out of range gives nullptr, so Accept and Skip then do nothing.
    if (m_current < 0 || m_current >= int(m_items.size())) {
        return nullptr;
    }
    return m_items[size_t(m_current)].Performance;
}

QVector<double> CMeasurementSteps::AcceptedResultsOfCurrentMovement() const {
    QVector<double> results;
    const CZelPerformance* current = Current();
    if (!current) {
        return results;
    }
    // With A1 Done at 40, A2 current and A3 untouched, the result is [40]. Items of other
    // movements and performances without a result are left out.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const CZelPerformance* performance = m_items[i].Performance;
        // Done marks what was accepted and not taken back: going back takes the mark away.
        if (int(i) != m_current && m_items[i].Mark == EMark::Done &&
            performance->GetMovementID() == current->GetMovementID() &&
            performance->GetResult() != CZelPerformance::kNoResult) {
            results << performance->GetResult();
        }
    }
    return results;
}

QString CMeasurementSteps::CurrentMovementName() const {
    const CZelPerformance* performance = Current();
    return performance && performance->GetMovement() ? performance->GetMovement()->MovementName : QString();
}

QString CMeasurementSteps::CurrentMovementInfo() const {
    const CZelPerformance* performance = Current();
    return performance && performance->GetMovement() ? performance->GetMovement()->MovementInfo : QString();
}

int CMeasurementSteps::TopItem() const {
    // Keeps eight items above the current one: current index 12 puts item 4 at the top. Up to
    // index 8 the list is not scrolled.
    return m_current > 8 && m_current < int(m_items.size()) ? m_current - 8 : -1;
}

void CMeasurementSteps::BeginMeasuring() {
    // Every flag goes off until Accept or Refuse sets them again, so nothing can be pressed during
    // the countdown and recording.
    m_swapOffered = false;
    m_measureEnabled = false;
    m_skipEnabled = false;
    m_backEnabled = false;
    m_help = EHelp::Countdown;
}

void CMeasurementSteps::Accept(const QVector<double>& samples, double maximum, const QString& shown) {
    CZelPerformance* performance = Current();
    if (!performance) {
        return;
    }
    performance->SetData(samples);
    performance->SetResult(maximum);
    Item& item = m_items[size_t(m_current)];
    item.Mark = EMark::Done;
    item.ResultText = shown;
    Advance();
}

void CMeasurementSteps::Refuse() {
    m_measureEnabled = true;
    m_skipEnabled = true;
    // Going back is offered only when there is an earlier performance.
    m_backEnabled = m_current != 0;
    m_help = EHelp::Repeat;
}

void CMeasurementSteps::Skip() {
    CZelPerformance* performance = Current();
    // In save mode m_current still stands on the last item, which is already done, so skipping it
    // again is refused.
    if (!performance || m_saveMode) {
        return;
    }
    performance->SetResult(CZelPerformance::kNoResult);
    m_swapOffered = false;
    Item& item = m_items[size_t(m_current)];
    item.Mark = EMark::Skipped;
    item.ResultText = QStringLiteral("-");
    Advance();
}

void CMeasurementSteps::Advance() {
    // After the last item m_current stays on it and Finish switches to saving.
    if (m_current + 1 >= int(m_items.size())) {
        Finish();
        return;
    }
    ShowCurrent(m_current + 1);
    m_measureEnabled = true;
    m_skipEnabled = true;
    m_backEnabled = true;
    m_help = EHelp::Start;
}

void CMeasurementSteps::Finish() {
    const bool any = AnyResult();
    m_backEnabled = true;
    m_skipEnabled = false;
    // In save mode the measuring button saves, so it is enabled only when something can be stored.
    m_measureEnabled = any;
    m_saveMode = true;
    m_help = any ? EHelp::Done : EHelp::Nothing;
}

bool CMeasurementSteps::AnyResult() const {
    // Looks at the performances' results, not at the item marks.
    for (const CZelPerformance& performance : m_test.GetPerformances()) {
        if (performance.GetResult() != CZelPerformance::kNoResult) {
            return true;
        }
    }
    return false;
}

void CMeasurementSteps::Back() {
    if (m_items.empty()) {
        return;
    }
    // In save mode the last item itself becomes current again without stepping back. Otherwise,
    // with current index 3, item 3 loses its mark and item 2 is measured again. Only the mark and
    // text are cleared here; the performance keeps the result it has until it is accepted or
    // skipped again.
    if (!m_saveMode) {
        // The current performance is still unmeasured: it loses its mark and the one before is
        // measured again.
        Item& item = m_items[size_t(m_current)];
        item.Mark = EMark::None;
        item.ResultText.clear();
        if (m_current > 0) {
            --m_current;
        }
    }
    Item& item = m_items[size_t(m_current)];
    item.Mark = EMark::Current;
    item.ResultText.clear();
    m_backEnabled = m_current != 0;
    // Back at the first performance, the side swap is offered again.
    if (m_current == 0) {
        m_swapOffered = true;
    }
    m_saveMode = false;
    m_measureEnabled = true;
    m_skipEnabled = true;
    m_help = EHelp::Repeat;
}

void CMeasurementSteps::ShowCurrent(int index) {
    m_current = index;
    m_items[size_t(index)].Mark = EMark::Current;
}

bool CMeasurementSteps::SwapSides() {
    if (!m_machine || m_items.empty()) {
        return false;
    }
    std::vector<QString> names;
    for (const Item& item : m_items) {
        const CZelMovement* movement = item.Performance->GetMovement();
        names.push_back(movement ? movement->MovementName : QString());
    }
    // A result whose length differs from the list means not every performance found a partner.
    // Then nothing has been changed yet.
    const std::vector<const CZelMovement*> partners = CSideWords::Partners(*m_machine, names);
    if (partners.size() != m_items.size()) {
        return false;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        CZelMovement* partner = const_cast<CZelMovement*>(partners[i]);
        m_items[i].Performance->SetMovement(partner, partner->ID);
        // Each keeps its contraction number: only the side changes.
        m_items[i].Caption = ItemCaption(m_items[i].Number, partner);
        m_items[i].ResultText.clear();
        m_items[i].Mark = EMark::None;
    }
    // All marks were cleared above, so only the first item shows as current.
    m_items.front().Mark = EMark::Current;
    m_current = 0;
    return true;
}
