// The calibration window against a simulated unit: it finds the unit by itself, measures on its
// timer (driven here step by step with the test's own clock), writes, asks on closing and restores.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "device/CUnitProtocol.h"
#include "device/DeviceTestSupport.h"
#include "service/ui/FCalibrationForm.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"

namespace {

class CalibrationFormTest : public SimulatedPortsTest {
protected:
    void SetUp() override {
        SimulatedPortsTest::SetUp();
        // No settings folder: the window's save writes nothing outside the test.
        qputenv("MYODEX_DOCUMENTS", (temp.Path() + "/home").toUtf8());
        qputenv("MYODEX_COMMON_DOCUMENTS", (temp.Path() + "/public").toUtf8());
        qputenv("MYODEX_DATA_DIR", (temp.Path() + "/data").toUtf8());
        ZelSettings().Reset();
        unit = ports.Add("unit");
        settings = std::make_unique<CZelBSettingsCtrl>(QStringLiteral("Settings.ini"));
        ZelSettings().SetUnits(true);  // metric
        ZelSettings().SetCalibrationWeight(15000);
        form = std::make_unique<TCalibrationForm>(nullptr, dialogs, *settings);
        form->SetClock([this] { return now; });
    }
    void TearDown() override {
        form.reset();
        settings.reset();
        ZelSettings().Reset();
        SimulatedPortsTest::TearDown();
    }

    template <class T>
    T* Child(const char* name) {
        T* child = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Runs the measurement to its end, one data line per 20 ms until the unit vanishes.
    void Measure(int tenths, qint64 vanishAtMs = -1) {
        const qint64 start = now;
        while (form->IsMeasuring() && now - start < 10000) {
            if (vanishAtMs >= 0 && now - start >= vanishAtMs) {
                unit->SetPresent(false);
            } else {
                unit->Queue(CUnitProtocol::DataLine(tenths));
            }
            form->CalibTimerTimer();
            now += 20;
        }
        EXPECT_FALSE(form->IsMeasuring());
    }
    QList<QByteArray> ScalingWrites() const {
        QList<QByteArray> writes;
        for (const CSimulatedUnit::Written& w : unit->Writes()) {
            if (w.bytes.startsWith("W120=")) {
                writes.append(w.bytes.trimmed());
            }
        }
        return writes;
    }

    CTempFolder temp;
    CScriptedUserDialogs dialogs;
    std::shared_ptr<CSimulatedUnit> unit;
    std::unique_ptr<CZelBSettingsCtrl> settings;
    std::unique_ptr<TCalibrationForm> form;
    qint64 now = 100000;
};

TEST_F(CalibrationFormTest, FindsTheUnitCalibratesAndKeepsOrRestoresOnClosing) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Ja" : "Nein");
        if (!keep) {
            TearDown();
            SetUp();
        }
        dialogs.log.clear();
        dialogs.questionAnswers = {keep};
        EXPECT_EQ(Child<QLabel>("StatePanel")->text(), "Suchen...");
        ASSERT_TRUE(WaitUntil([&] { return form->IsConnected(); }));
        EXPECT_EQ(Child<QLabel>("StatePanel")->text(), "Verbunden");
        EXPECT_EQ(Child<QLabel>("PortPanel")->text(), "unit");
        ASSERT_TRUE(Child<QPushButton>("CalBitBtn")->isEnabled());
        // The setting's 15000 g.
        EXPECT_EQ(Child<QSpinBox>("KilosCSpinEdit")->value(), 15);
        EXPECT_EQ(Child<QSpinBox>("GramsCSpinEdit")->value(), 0);

        form->CalBitBtnClick();
        EXPECT_FALSE(Child<QPushButton>("CancelBitBtn")->isEnabled());
        Measure(146);
        EXPECT_TRUE(dialogs.Saw("message", "Kalibrierung erfolgreich!"));
        EXPECT_EQ(ScalingWrites().first(), "W120=01541");
        // Success closes the window, which asks whether the new calibration stays.
        EXPECT_TRUE(dialogs.Saw("question", "Wollen Sie die neue Kalibrierung speichern?"));
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(ScalingWrites().last(), keep ? QByteArray("W120=01541") : QByteArray("W120=01500"));
        EXPECT_EQ(unit->Writes().last().bytes, "Q\r\n");  // the stream is stopped on the way out
        EXPECT_EQ(dialogs.unexpected, 0);
    }
}

TEST_F(CalibrationFormTest, ImperialWeightsAreEnteredInPoundsAndCountAsTheirRealKilograms) {
    form.reset();
    ZelSettings().SetUnits(false);
    ZelSettings().SetCalibrationWeight(150);  // tenths of a kilogram: 33 lb
    form = std::make_unique<TCalibrationForm>(nullptr, dialogs, *settings);
    form->SetClock([this] { return now; });
    EXPECT_EQ(Child<QSpinBox>("KilosCSpinEdit")->value(), 33);
    EXPECT_TRUE(Child<QSpinBox>("GramsCSpinEdit")->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return form->IsConnected(); }));
    dialogs.questionAnswers = {true};
    form->CalBitBtnClick();
    Measure(146);
    // 33 lb are 14.982 kg: 1500 x 14.982 / 14.6; 32.2 lb measured is within a pound.
    EXPECT_EQ(ScalingWrites(), QList<QByteArray>{"W120=01539"});
    EXPECT_TRUE(dialogs.Saw("message", "Kalibrierung erfolgreich!"));
    EXPECT_EQ(ZelSettings().GetCalibrationWeight(), 150);
}

TEST_F(CalibrationFormTest, AMismatchAsksForAnotherMeasurementAndAVanishedUnitWritesNothing) {
    ASSERT_TRUE(WaitUntil([&] { return form->IsConnected(); }));
    form->CalBitBtnClick();
    Measure(142);
    EXPECT_TRUE(dialogs.Saw("message", "stimmt nicht mit dem gemessenen Gewicht überein"));
    EXPECT_EQ(ScalingWrites(), QList<QByteArray>{"W120=01584"});
    EXPECT_TRUE(Child<QPushButton>("CalBitBtn")->isEnabled());

    // Measuring again, the unit is pulled after two seconds: the window says so and stays usable.
    form->CalBitBtnClick();
    Measure(146, 2000);
    EXPECT_TRUE(dialogs.Saw("message", "zu wenige Messwerte"));
    EXPECT_EQ(ScalingWrites().size(), 1);
    EXPECT_TRUE(Child<QPushButton>("CancelBitBtn")->isEnabled());

    // Rejecting on closing writes back what was read at connection; the unit is gone, so that fails
    // and is reported.
    dialogs.questionAnswers.push_back(false);
    form->reject();
    EXPECT_TRUE(dialogs.Saw("error", "Kalibrierung gescheitert!"));
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(CalibrationFormTest, DefaultsAreRestoredWithCaptionsAndVerbindenMakesTheWindowReadyAgain) {
    ASSERT_TRUE(WaitUntil([&] { return form->IsConnected(); }));
    unit->SetRegister(120, "01620");
    dialogs.questionAnswers.push_back(true);  // OK on the warning
    form->Setdefaults1Click();
    ASSERT_FALSE(dialogs.log.empty());
    const CScriptedUserDialogs::Entry& asked = dialogs.log[dialogs.log.size() - 2];
    EXPECT_EQ(asked.caption, "WARNHINWEIS");
    EXPECT_EQ(asked.icon, CaUserDialogs::EIcon::Warning);
    const CScriptedUserDialogs::Entry& told = dialogs.log.back();
    EXPECT_EQ(told.caption, "Status der Kalibrierung");
    EXPECT_TRUE(told.text.startsWith("Standardwerte eingestellt!"));
    EXPECT_EQ(unit->Writes().last().bytes, "W120=01500\r\n");
    EXPECT_EQ(Child<QPushButton>("CalBitBtn")->text(), "Verbinden");

    form->CalBitBtnClick();
    EXPECT_EQ(Child<QPushButton>("CalBitBtn")->text(), "Kalibrieren");
    EXPECT_TRUE(Child<QPushButton>("CalBitBtn")->isEnabled());
    EXPECT_EQ(Child<QLabel>("StatePanel")->text(), "Verbunden");

    // A unit that does not answer gets nothing written and the window says so in its own caption.
    dialogs.questionAnswers.push_back(true);
    unit->SetSilent(true);
    const int writes = ScalingWrites().size();
    form->Setdefaults1Click();
    EXPECT_EQ(dialogs.log.back().text, "Kalibrierung gescheitert!");
    EXPECT_EQ(dialogs.log.back().icon, CaUserDialogs::EIcon::Error);
    EXPECT_EQ(ScalingWrites().size(), writes);
    dialogs.questionAnswers.push_back(true);
    form->reject();
    EXPECT_EQ(dialogs.unexpected, 0);
}

}  // namespace
