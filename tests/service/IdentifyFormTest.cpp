// The identification window against a simulated unit: it finds the unit by itself, lists the
// registers and sets its gauges.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include "device/DeviceTestSupport.h"
#include "service/ui/FIdentifyForm.h"

namespace {

using IdentifyFormTest = SimulatedPortsTest;

TEST_F(IdentifyFormTest, FindsTheUnitAndListsItsRegistersWithTheGauges) {
    auto unit = ports.Add("unit");
    unit->SetRegister(42, "2980");
    unit->SetRegister(38, "600");
    unit->SetRegister(116, "");  // no value: shown as a dash
    TIdentifyForm form(nullptr);
    EXPECT_EQ(form.findChild<QLabel*>("StatusLabel")->text(), "Suchen...");
    ASSERT_TRUE(WaitUntil([&] { return form.IsReadDone(); }));
    EXPECT_EQ(form.findChild<QLabel*>("StatusLabel")->text(), "Verbunden");
    EXPECT_EQ(form.findChild<QLabel*>("COMLabel")->text(), "unit");
    EXPECT_FALSE(form.findChild<QLabel*>("DriverLabel")->text().isEmpty());

    auto* list = form.findChild<QTreeWidget*>("RegistryListView");
    ASSERT_EQ(list->topLevelItemCount(), 12);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "112");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Max Ladezeit in Minuten");
    EXPECT_EQ(list->topLevelItem(0)->text(2), "180");
    EXPECT_EQ(list->topLevelItem(2)->text(2), "-");
    EXPECT_EQ(list->topLevelItem(11)->text(0), "42");
    EXPECT_EQ(list->topLevelItem(11)->text(2), "2980");
    EXPECT_EQ(form.findChild<QProgressBar*>("VoltProgressBar")->value(), 870);
    EXPECT_EQ(form.findChild<QProgressBar*>("TempProgressBar")->value(), 64);
}

TEST_F(IdentifyFormTest, TheManualChoiceConnectsOnlyWhenTheUnitAnswers) {
    auto unit = ports.Add("unit");
    auto mute = ports.Add("mute");
    mute->SetSilent(true);
    TIdentifyForm form(nullptr, true);
    auto* box = form.findChild<QComboBox*>("COMComboBox");
    ASSERT_TRUE(WaitUntil([&] {
        form.COMTimerTimer();
        return box->count() == 2;
    }));
    form.COMComboBoxChange(box->findText("mute"));
    EXPECT_EQ(form.findChild<QLabel*>("StatusLabel")->text(), "Nicht verbunden");
    form.COMComboBoxChange(box->findText("unit"));
    EXPECT_EQ(form.findChild<QLabel*>("StatusLabel")->text(), "Verbunden");
    ASSERT_TRUE(WaitUntil([&] { return form.IsReadDone(); }));
    EXPECT_EQ(form.findChild<QTreeWidget*>("RegistryListView")->topLevelItemCount(), 12);
}

}  // namespace
