// Identification of the unit: its registers as listed, the gauges, and the driver line.

#include <gtest/gtest.h>

#include <QDir>

#include "device/Comrap.h"
#include "device/DeviceTestSupport.h"
#include "service/CDriverInfo.h"
#include "service/CIdentification.h"
#include "support/CTempFolder.h"

namespace {

using IdentificationTest = SimulatedPortsTest;

QStringList ReadAll(Comrap& port) {
    CIdentification identification(port);
    identification.Begin();
    while (identification.ReadNext()) {
    }
    QStringList texts;
    for (qsizetype i = 0; i < identification.Values().size(); ++i) {
        texts << QString::number(CIdentification::Rows()[i].reg) + "=" +
                     CIdentification::ValueText(identification.Values()[i]);
    }
    return texts;
}

TEST_F(IdentificationTest, ListsEveryRegisterAndADashForOneThatDoesNotAnswer) {
    auto unit = ports.Add("unit");
    unit->SetRegister(114, "41x0");  // garbled
    unit->SetRegister(120, "01541");
    unit->SetRegisterAlt(127, "10");
    Comrap port("unit", 9600, 8, 0);
    EXPECT_EQ(ReadAll(port), QStringList({"112=180", "114=-", "116=5", "120=1541", "122=100", "123=20",
                                          "124=5", "125=3", "126=50", "127=10", "38=23", "42=2350"}));
    // The stream was stopped before the first register.
    EXPECT_EQ(unit->Writes().first().bytes, "Q\r\n");
}

TEST(IdentificationGauges, FollowTheRegistersAndResetWhenOneDoesNotAnswer) {
    struct Case {
        int value;
        int volt;
        int temperature;
    } cases[] = {
        {2110, 0, 0},                     // battery empty end; a warm unit beyond the scale
        {2980, 870, 0},                   // battery full
        {664, 0, 0},                      // 20 °C
        {600, 0, 64},   {-808, 0, 1472},  // beyond the hot end stays at the end
        {3500, 870, 0}, {-999, 0, 0},     // no answer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CIdentification::VoltPosition(c.value), c.volt) << c.value;
        EXPECT_EQ(CIdentification::TemperaturePosition(c.value), c.temperature) << c.value;
    }
}

TEST(DriverInfo, NamesTheModuleWithTheKernelOrSaysItIsMissing) {
    CTempFolder root;
    EXPECT_EQ(CDriverInfo::DriverLine(root.Path(), "6.1.0-18-amd64"), "Die Treiber sind nicht installiert!");
    // Installed for another kernel only: still missing for this one.
    root.Write("lib/modules/5.10.0-9-amd64/modules.dep",
               "kernel/drivers/usb/serial/ftdi_sio.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n");
    EXPECT_FALSE(CDriverInfo::ModulePresent(root.Path(), "6.1.0-18-amd64"));
    root.Write("lib/modules/6.1.0-18-amd64/modules.dep",
               "kernel/drivers/usb/serial/pl2303.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n"
               "kernel/drivers/usb/serial/ftdi_sio.ko.xz: kernel/drivers/usb/serial/usbserial.ko.xz\n");
    EXPECT_EQ(CDriverInfo::DriverLine(root.Path(), "6.1.0-18-amd64"), "ftdi_sio (Linux 6.1.0-18-amd64)");
    // Loaded (or built in) counts without a module list.
    CTempFolder loaded;
    QDir().mkpath(loaded.Path() + "/sys/module/ftdi_sio");
    EXPECT_TRUE(CDriverInfo::ModulePresent(loaded.Path(), "6.1.0-18-amd64"));
}

TEST(IdentificationEndToEnd, ShowsTheSimulatorsRegisters) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--register", "120=1541", "--battery", "2980"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    Comrap port(simulator.Path(), 9600, 8, 0);
    ASSERT_TRUE(port.Wake());
    const QStringList values = ReadAll(port);
    ASSERT_EQ(values.size(), 12);
    EXPECT_EQ(values[3], "120=1541");
    EXPECT_EQ(values[9], "127=20");
    EXPECT_EQ(values[11], "42=2980");
}

}  // namespace
