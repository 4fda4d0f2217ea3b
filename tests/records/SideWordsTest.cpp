#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "records/CSideWords.h"
#include "records/CZelMachine.h"

namespace {

// The machines of the delivered catalogue with their movements, as the program gets them.
std::vector<CZelMachine> DeliveredMachines() {
    QFile file(QStringLiteral(MYODEX_CATALOGUE_JSON));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray machines = QJsonDocument::fromJson(file.readAll()).object().value("Machines").toArray();
    std::vector<CZelMachine> result;
    for (const QJsonValue& m : machines) {
        CZelMachine machine;
        machine.ID = m["ID"].toInt();
        machine.MachineName = m["MachineName"].toString();
        for (const QJsonValue& mv : m["Movements"].toArray()) {
            CZelMovement movement;
            movement.ID = mv["ID"].toInt();
            movement.MovementName = mv["MovementName"].toString();
            machine.AppendMovement(movement);
        }
        result.push_back(std::move(machine));
    }
    return result;
}

std::vector<QString> Names(const std::vector<const CZelMovement*>& movements) {
    std::vector<QString> names;
    for (const CZelMovement* m : movements) {
        names.push_back(m->MovementName);
    }
    return names;
}

}  // namespace

TEST(SideWordsTest, TheSideWordTurnsWhereverItStandsAndInTheCaseItWasWritten) {
    const struct {
        const char* name;
        const char* swapped;  // "" = no side word
    } cases[] = {
        {"Chest Press links", "Chest Press rechts"},
        {"Chest Press rechts", "Chest Press links"},
        {"Linker Bizeps", "Rechter Bizeps"},
        {"Rechter Trizeps", "Linker Trizeps"},
        {"Links Bein", "Rechts Bein"},
        {"Rechts Bein", "Links Bein"},
        {"Extension LINKS", "Extension RECHTS"},
        {"linke Schulter", "rechte Schulter"},
        {"Abduktion, rechtes Bein", "Abduktion, linkes Bein"},
        {"Rotation links (sitzend)", "Rotation rechts (sitzend)"},
        // Only a word of its own counts.
        {"Linksdrehung", ""},
        {"Flinkheit", ""},
        {"Push Up", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSideWords::Swapped(QString::fromUtf8(c.name)), QString::fromUtf8(c.swapped)) << c.name;
    }
}

TEST(SideWordsTest, EveryMovementOfTheDeliveredCatalogueFindsItsPartnerOrHasNoSide) {
    // The catalogue's own names: side words at the end ("Twist links") and at the start in the
    // declined form ("Linker Bizeps"). Names without a side are left as they are.
    const QStringList withoutSide = {"Push Up",   "Pull Down", "Delta",
                                     "Lat",       "Abdomen",   "Back",
                                     "Adduktion", "Abduktion", "Leg Press Incline"};
    int sided = 0;
    for (const CZelMachine& machine : DeliveredMachines()) {
        for (const CZelMovement& movement : machine.Movements()) {
            const std::vector<const CZelMovement*> partner =
                CSideWords::Partners(machine, {movement.MovementName});
            if (withoutSide.contains(movement.MovementName)) {
                EXPECT_TRUE(partner.empty()) << movement.MovementName.toStdString();
                continue;
            }
            ++sided;
            ASSERT_EQ(partner.size(), 1u)
                << machine.MachineName.toStdString() << ": " << movement.MovementName.toStdString();
            EXPECT_NE(partner[0], &movement);
            // Swapping twice comes home.
            EXPECT_EQ(CSideWords::Partners(machine, {partner[0]->MovementName}),
                      std::vector<const CZelMovement*>{&movement});
        }
    }
    EXPECT_EQ(sided, 26);
}

TEST(SideWordsTest, ATestIsSwappedWholeOrNotAtAll) {
    const std::vector<CZelMachine> machines = DeliveredMachines();
    const auto machineNamed = [&](const char* name) -> const CZelMachine& {
        for (const CZelMachine& m : machines) {
            if (m.MachineName == QLatin1String(name)) {
                return m;
            }
        }
        ADD_FAILURE() << name;
        return machines.front();
    };
    const CZelMachine& legs = machineNamed("Leg Extension/Curl");
    const CZelMachine& abdomen = machineNamed("Abdomen/Back");

    // A whole run of one machine, in its order.
    EXPECT_EQ(
        Names(CSideWords::Partners(
            legs, {"Extension links", "Flexion links", "Extension rechts", "Flexion rechts"})),
        (std::vector<QString>{"Extension rechts", "Flexion rechts", "Extension links", "Flexion links"}));
    // One movement without a side anywhere in the run keeps every performance as it was.
    EXPECT_TRUE(CSideWords::Partners(abdomen, {"Abdomen links", "Abdomen", "Abdomen rechts"}).empty());
    // A partner that the machine lacks does the same.
    CZelMachine oneSided = legs;
    oneSided.RemoveMovement(oneSided.Movements().back().ID);  // "Flexion rechts"
    EXPECT_TRUE(CSideWords::Partners(oneSided, {"Extension links", "Flexion links"}).empty());
    // A partner typed in another case still counts.
    CZelMachine typed;
    typed.AppendMovement({1, nullptr, "Lat Pull LINKS", {}, {}});
    typed.AppendMovement({2, nullptr, "Lat Pull Rechts", {}, {}});
    EXPECT_EQ(Names(CSideWords::Partners(typed, {"Lat Pull LINKS"})),
              std::vector<QString>{"Lat Pull Rechts"});
}
