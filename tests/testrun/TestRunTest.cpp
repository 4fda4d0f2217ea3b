// Whole test runs through the windows: the unit simulator on a pseudo-terminal streams the force,
// the operator's answers come from the scripted dialogs, and the stored rows are read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QContextMenuEvent>
#include <QScatterSeries>
#include <QLineSeries>
#include <QChartView>
#include <QAreaSeries>
#include <QDir>
#include <QMenu>

#include "catalogue/ui/FZelSelectLeverArm.h"
#include "data/CZelBDataManager.h"
#include "db/CSqlStatement.h"
#include "db/CZelDatabase_SQLite.h"
#include "device/DeviceTestSupport.h"
#include "platform/CDayNumber.h"
#include "records/CForceCurveBlob.h"
#include "records/CZelGroup.h"
#include "records/CZelPerson.h"
#include "settings/CZelSettings.h"
#include "support/CModalScript.h"
#include "support/CScriptedUserDialogs.h"
#include "support/CTempFolder.h"
#include "testrun/ui/BeepThread.h"
#include "testrun/ui/CZelTestCtrl.h"
#include "testrun/ui/FBaseTestForm.h"
#include "testrun/ui/FManualTestForm.h"
#include "testrun/ui/FPrepareTestForm.h"
#include "testrun/ui/FTestForm.h"
#include "testrun/ui/FTestSettingsForm.h"

namespace {

// A person, Anna Berg, and an active leg machine with a left and a right movement and one lever arm.
class TestRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.UseForProgramFolders();
        auto connection = std::make_unique<CZelDatabase_SQLite>(QStringLiteral("Zel Database v.3.0"));
        ASSERT_TRUE(connection->Open(folder.File("zel.s3db")));
        manager = std::make_unique<CZelBDataManager>(std::move(connection));
        CZelGroup group;
        group.SetName(QStringLiteral("Adler"));
        CZelGroup* storedGroup = manager->AddGroup(group);
        ASSERT_NE(storedGroup, nullptr);
        CZelPerson anna(storedGroup);
        anna.SetFirstName(QStringLiteral("Anna"));
        anna.SetLastName(QStringLiteral("Berg"));
        anna.SetSex(QStringLiteral("W"));
        ASSERT_TRUE(manager->AddPerson(anna));
        person = &storedGroup->GetPersons().back();

        CZelMachine leg;
        leg.MachineName = QStringLiteral("Beinstrecker");
        leg.Model = QStringLiteral("8370");
        leg.Active = true;
        leg.Parameter = 2.0f;
        for (const char* name : {"Extension links", "Extension rechts"}) {
            CZelMovement movement;
            movement.MovementName = QString::fromLatin1(name);
            leg.AppendMovement(movement);
        }
        CZelLeverArm arm;
        arm.Name = QStringLiteral("Standard");
        arm.Length = 395;
        leg.AppendLeverArm(arm);
        machine = manager->AddMachine(leg);
        ASSERT_NE(machine, nullptr);
        ZelSettings().SetDefaultMachine(machine->ID);
        ZelSettings().SetContractions(2);
        ZelSettings().SetUnits(true);
        // The recording starts with the first line instead of after the unit's five-second lead-in.
        TTestForm::Timings().LeadInSeconds = 0;
    }
    void TearDown() override {
        TTestForm::Timings() = TTestForm::Timing();
        qunsetenv("MYODEX_SERIAL_PORTS");
        manager.reset();
    }

    sqlite3* Handle() const { return manager->GetDatabase().GetHandle(); }
    int Count(const QString& sql) {
        CSqlStatement query(Handle(), sql);
        return query.Step() == CSqlStatement::StepResult::Row ? query.ColumnInt(0) : -1;
    }
    void Execute(const QString& sql) {
        CSqlStatement statement(Handle(), sql);
        ASSERT_NE(statement.Step(), CSqlStatement::StepResult::Error) << sql.toStdString();
    }

    // From the preparation to the measuring step with the unit found by the search.
    void EnterMeasuring(CZelTestCtrl& ctrl, const QString& port) {
        ctrl.ShowStep(CZelTestCtrl::Prepare);
        ctrl.Frame()->show();
        ctrl.PrepareForm()->ContinueBitBtn->click();
        ASSERT_EQ(ctrl.CurrentStep(), CZelTestCtrl::Settings);
        TTestSettingsForm* settings = ctrl.SettingsForm();
        EXPECT_EQ(settings->NameLabel->text(), QStringLiteral("Anna Berg"));
        EXPECT_EQ(settings->AgeLabel->text(), QStringLiteral("- - -"));
        EXPECT_EQ(settings->RepsUpDown->value(), 2);
        ASSERT_TRUE(WaitUntil([&] { return settings->ComputerRadioButton->isChecked(); }, 20000));
        EXPECT_EQ(settings->StatusLabel->text(), TTestSettingsForm::ConnectedText());
        EXPECT_EQ(settings->COMComboBox->currentText(), port);
        settings->ContinueBitBtn->click();
        ASSERT_EQ(ctrl.CurrentStep(), CZelTestCtrl::Measure);
        EXPECT_EQ(ctrl.PortName(), port);
        // One lever arm: taken without asking.
        EXPECT_EQ(ctrl.LeverArmLength(), 395);
    }

    // "Messen", then waits for the question under the chart and answers it with "Ja" or "Nein";
    // the question's text is added to asked.
    static bool Measure(TTestForm& form, bool counts, QStringList* asked = nullptr) {
        form.ContinueBitBtn->click();
        if (!form.IsRecording() ||
            !WaitUntil([&] { return !form.IsRecording() || form.IsAsking(); }, 20000) || !form.IsAsking()) {
            return false;
        }
        if (asked) {
            *asked << form.QuestionLabel->text();
        }
        (counts ? form.YesButton : form.NoButton)->click();
        return !form.IsAsking();
    }

    static QImage StandardIcon(const QWidget& form, QStyle::StandardPixmap which) {
        return form.style()->standardIcon(which).pixmap(40, 40).toImage();
    }

    // A clean recording: the question looks as it always did, without flags and with its question
    // mark.
    static void ExpectNoFlags(const TTestForm& form) {
        EXPECT_TRUE(form.AskedFlags().isEmpty())
            << CTrialCheck::FlagTexts(form.AskedFlags()).join(", ").toStdString();
        EXPECT_FALSE(form.TrialFlagsLabel->isVisible());
        EXPECT_EQ(form.QuestionIcon->pixmap().toImage(), StandardIcon(form, QStyle::SP_MessageBoxQuestion));
    }

    // The band from 90 % to 100 % of the maximum (in kg) lies across the recording while asked.
    static void ExpectBand(const TTestForm& form, double maximum, double seconds) {
        const QAreaSeries& band = *form.MaximumBandSeries;
        EXPECT_TRUE(band.isVisible());
        ASSERT_EQ(band.upperSeries()->count(), 2);
        ASSERT_NE(band.lowerSeries(), nullptr);
        ASSERT_EQ(band.lowerSeries()->count(), 2);
        EXPECT_DOUBLE_EQ(band.upperSeries()->at(0).y(), maximum);
        EXPECT_DOUBLE_EQ(band.lowerSeries()->at(1).y(), 0.9 * maximum);
        EXPECT_DOUBLE_EQ(band.upperSeries()->at(0).x(), 0);
        EXPECT_NEAR(band.upperSeries()->at(1).x(), seconds, 0.05);
    }

    // The measuring step on the leg machine without a unit: enough for what needs no recording.
    static void EnterMeasuringWithoutUnit(CZelTestCtrl& ctrl, CZelMachine* machine) {
        ctrl.SetMachine(machine);
        ctrl.SetContractions(2);
        ctrl.Frame()->show();
        ctrl.ShowStep(CZelTestCtrl::Measure);
    }

    CTempFolder folder;
    std::unique_ptr<CZelBDataManager> manager;
    CZelPerson* person = nullptr;
    CZelMachine* machine = nullptr;
};

TEST_F(TestRunTest, MeasuredPerformancesAreStoredWithTheirCurvesAndAFailedSaveKeepsThem) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM,
                               {"--peak", "42.7", "--noise", "0", "--onset", "0.3", "--plateau", "1"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CModalScript modal;
    {
        CZelTestCtrl ctrl(*manager, *person, dialogs);
        ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
        TTestForm& form = *ctrl.TestForm();
        ASSERT_EQ(form.ResultsListView->topLevelItemCount(), 4);

        // The first result is refused and measured again; the third performance is skipped.
        QStringList asked;
        ASSERT_TRUE(Measure(form, false, &asked));
        EXPECT_EQ(form.Steps().CurrentIndex(), 0);
        EXPECT_FALSE(form.BackBitBtn->isEnabled());
        EXPECT_EQ(form.HelpMemo->toPlainText(), TTestForm::HelpText(CMeasurementSteps::EHelp::Repeat));
        ASSERT_TRUE(Measure(form, true, &asked));
        ASSERT_TRUE(Measure(form, true, &asked));
        form.SkipBitBtn->click();
        ASSERT_TRUE(Measure(form, true, &asked));
        EXPECT_EQ(form.ContinueBitBtn->text(), QStringLiteral("Speichern"));
        // The result to the tenth the unit measures, not whole kilograms.
        EXPECT_EQ(form.ResultsListView->topLevelItem(0)->text(1), QStringLiteral("42,7"));
        EXPECT_EQ(form.ResultsListView->topLevelItem(2)->text(1), QStringLiteral("-"));
        ASSERT_EQ(asked.size(), 4);
        EXPECT_EQ(asked[0], QStringLiteral("Lassen Sie diese Durchführung gelten?\nErgebnis: 42,7 kg"));
        EXPECT_TRUE(dialogs.Texts(QStringLiteral("question")).isEmpty());

        // The file refuses every write: the frame stays open with the curves, and saving again
        // once the file takes writes stores the test.
        Execute(QStringLiteral("PRAGMA query_only = 1;"));
        modal.On(QStringLiteral("TestInfoForm"),
                 [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("SaveButton"))->click(); });
        form.ContinueBitBtn->click();
        EXPECT_EQ(ctrl.SavedTest(), nullptr);
        EXPECT_TRUE(ctrl.Frame()->isVisible());
        // The engine's own words reach the user.
        EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), QStringLiteral("readonly database")));
        EXPECT_EQ(form.Steps().Test().GetPerformances().front().GetData().size(), 250);
        Execute(QStringLiteral("PRAGMA query_only = 0;"));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MyodexTests;")), 0);

        modal.On(QStringLiteral("TestInfoForm"),
                 [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("SaveButton"))->click(); });
        form.ContinueBitBtn->click();
        ASSERT_NE(ctrl.SavedTest(), nullptr);
        EXPECT_FALSE(ctrl.Frame()->isVisible());
        EXPECT_EQ(ctrl.SavedTest()->GetName(),
                  QStringLiteral("AB ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral(" - 1"));
    }
    EXPECT_EQ(modal.unexpected, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MyodexTests;")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT LeverArmLength FROM MyodexTests;")), 395);
    CSqlStatement rows(Handle(),
                       QStringLiteral("SELECT ExecuteNumber, Result, Data FROM MyodexTestPerformances "
                                      "ORDER BY ExecuteNumber;"));
    int n = 0;
    while (rows.Step() == CSqlStatement::StepResult::Row) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rows.ColumnInt(0), n);
        EXPECT_DOUBLE_EQ(rows.ColumnDouble(1), 42.7);
        const QByteArray data = rows.ColumnBlob(2);
        EXPECT_EQ(data.size(), 2000);
        const QVector<double> curve = CForceCurveBlob::Decode(data);
        EXPECT_DOUBLE_EQ(*std::max_element(curve.begin(), curve.end()), 42.7);
        ++n;
    }
    EXPECT_EQ(n, 3);
    // The set-up's choices are kept for the next test.
    EXPECT_EQ(ZelSettings().GetDefaultMachine(), machine->ID);
    EXPECT_EQ(ZelSettings().GetContractions(), 2);
}

// On the real timings: the unit's five-second lead-in runs while the window counts down, and the
// recording starts with the long tone. Every recording, not only the first, must count down its full
// five seconds: from the second one on, the acquisition thread resumes from the last recording's
// completion, and nothing of that recording may end the new countdown early.
TEST_F(TestRunTest, EveryRecordingCountsDownFiveSecondsWithItsTones) {
    TTestForm::Timings() = TTestForm::Timing();
    ASSERT_EQ(TTestForm::Timings().LeadInSeconds, 5);
    // The contraction begins half a second into the recording, after the lead-in.
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--peak", "42.7", "--noise", "0", "--plateau", "1"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
    TTestForm& form = *ctrl.TestForm();
    for (int recording = 1; recording <= 3; ++recording) {
        SCOPED_TRACE(recording);
        QElapsedTimer clock;
        clock.start();
        const qint64 clickAt = clock.msecsSinceReference();
        form.ContinueBitBtn->click();
        ASSERT_TRUE(form.IsRecording());
        // Halfway through the countdown the display still counts and no tone has marked the start.
        WaitUntil([&] { return clock.elapsed() >= 2500 || !form.IsRecording(); }, 2600);
        ASSERT_TRUE(form.IsRecording());
        EXPECT_NE(form.TimeLabel->text(), QStringLiteral("00:00"));
        EXPECT_EQ(form.HelpMemo->toPlainText(), TTestForm::HelpText(CMeasurementSteps::EHelp::Countdown));
        ASSERT_TRUE(WaitUntil([&] { return !form.IsRecording(); }, 20000));
        ASSERT_TRUE(form.IsAsking());

        QVector<BeepThread::Sounded> tones;
        for (const BeepThread::Sounded& tone : form.Beeper().History()) {
            if (tone.AtMs >= clickAt) {
                tones.append(tone);
            }
        }
        // Written to the log, so that a run shows when each tone sounded.
        QString heard;
        for (const BeepThread::Sounded& tone : tones) {
            heard += QStringLiteral(" %1 ms (%2 ms)").arg(tone.AtMs - clickAt).arg(tone.DurationMs);
        }
        std::printf("recording %d: tones at%s\n", recording, qPrintable(heard));
        ASSERT_EQ(tones.size(), 5);
        for (int second = 1; second <= 5; ++second) {
            SCOPED_TRACE(second);
            const BeepThread::Sounded& tone = tones[second - 1];
            const qint64 at = tone.AtMs - clickAt;
            // Timers may fire late on a busy machine, never early.
            EXPECT_GE(at, second * 1000 - 200);
            EXPECT_LE(at, second * 1000 + 900);
            EXPECT_EQ(tone.DurationMs, second < 5 ? CCountdown::kShortTone.DurationMs
                                                  : CCountdown::kLongTone.DurationMs);
        }
        // The whole contraction was recorded.
        EXPECT_EQ(form.QuestionLabel->text(),
                  QStringLiteral("Lassen Sie diese Durchführung gelten?\nErgebnis: 42,7 kg"));
        ExpectNoFlags(form);
        form.YesButton->click();
    }
    EXPECT_EQ(form.Steps().CurrentIndex(), 3);
    int measured = 0;
    for (const CZelPerformance& performance : form.Steps().Test().GetPerformances()) {
        const QVector<double>& curve = performance.GetData();
        if (measured++ == 3) {
            EXPECT_TRUE(curve.isEmpty());
            break;
        }
        ASSERT_EQ(curve.size(), 250) << measured;
        EXPECT_DOUBLE_EQ(*std::max_element(curve.begin(), curve.end()), 42.7) << measured;
    }
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(TestRunTest, AUnitThatStopsStreamingEndsTheRecordingWithAMessage) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM,
                               {"--peak", "30", "--noise", "0", "--onset", "0.3", "--stop-after", "60"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
    TTestForm& form = *ctrl.TestForm();
    QElapsedTimer clock;
    clock.start();
    form.ContinueBitBtn->click();
    ASSERT_TRUE(form.IsRecording());
    // 60 lines take 1.2 s; the window gives up after one silent second, well within 3 s.
    ASSERT_TRUE(WaitUntil([&] { return !form.IsRecording(); }, 6000));
    EXPECT_LE(clock.elapsed(), 3000);
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), TTestForm::ConnectionLostText()));
    EXPECT_FALSE(form.IsAsking());
    // As after "Nein": the same performance can be measured again.
    EXPECT_EQ(form.Steps().CurrentIndex(), 0);
    EXPECT_TRUE(form.ContinueBitBtn->isEnabled());
    EXPECT_TRUE(form.SkipBitBtn->isEnabled());
    EXPECT_EQ(form.ContinueBitBtn->text(), QStringLiteral("Messen"));
    // Nothing was accepted, so closing asks nothing.
    form.CloseBitBtn->click();
    EXPECT_FALSE(ctrl.Frame()->isVisible());
    EXPECT_EQ(dialogs.unexpected, 0);
}

TEST_F(TestRunTest, ClosingWithAcceptedResultsAsksFirst) {
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--peak", "20", "--noise", "0", "--onset", "0.3"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
    TTestForm& form = *ctrl.TestForm();
    ASSERT_TRUE(Measure(form, true));
    // Closing during the next countdown: the recording stops first, then the question; "Nein" stays.
    form.ContinueBitBtn->click();
    ASSERT_TRUE(form.IsRecording());
    dialogs.questionAnswers = {false, true};
    form.CloseBitBtn->click();
    EXPECT_FALSE(form.IsRecording());
    EXPECT_TRUE(ctrl.Frame()->isVisible());
    EXPECT_TRUE(
        dialogs.Saw(QStringLiteral("question"), QStringLiteral("wirklich ohne Speichern schließen?")));
    EXPECT_EQ(form.Steps().CurrentIndex(), 1);
    EXPECT_TRUE(form.ContinueBitBtn->isEnabled());
    form.CloseBitBtn->click();
    EXPECT_FALSE(ctrl.Frame()->isVisible());
    EXPECT_EQ(ctrl.SavedTest(), nullptr);
}

// The question about a recording stands under the chart, so the operator judges the curve while it
// is asked: the curve and its marked maximum stay in view, and the keys of the former message box
// answer it wherever the focus is; Escape answers "Nein" instead of closing the window.
TEST_F(TestRunTest, TheQuestionUnderTheChartIsAnsweredByKeyOrButton) {
    TTestForm::Timings().MeasureSeconds = 1;
    SimulatorProcess simulator(MYODEX_UNIT_SIM,
                               {"--peak", "31.4", "--noise", "0", "--onset", "0.1", "--plateau", "0.5"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
    TTestForm& form = *ctrl.TestForm();
    ASSERT_EQ(form.ResultsListView->topLevelItemCount(), 4);

    struct Case {
        const char* how;
        Qt::Key key;  // Qt::Key_unknown: the button is clicked
        bool counts;
    };
    const Case cases[] = {
        {"N", Qt::Key_N, false},          {"J", Qt::Key_J, true},
        {"Escape", Qt::Key_Escape, false}, {"Return", Qt::Key_Return, true},
        {"Nein", Qt::Key_unknown, false},  {"Ja", Qt::Key_unknown, true},
    };
    int accepted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        form.ContinueBitBtn->click();
        ASSERT_TRUE(WaitUntil([&] { return form.IsAsking(); }, 20000));
        EXPECT_FALSE(form.IsRecording());
        EXPECT_TRUE(form.QuestionPanel->isVisible());
        EXPECT_TRUE(form.TestChart->isVisible());
        EXPECT_GT(form.TestChart->height(), 200);
        EXPECT_EQ(form.QuestionLabel->text(),
                  QStringLiteral("Lassen Sie diese Durchführung gelten?\nErgebnis: 31,4 kg"));
        EXPECT_EQ(form.PeakLabel->text(), QStringLiteral("31,4"));
        // The maximum is marked on the curve.
        ASSERT_EQ(form.MaximumSeries->count(), 1);
        EXPECT_DOUBLE_EQ(form.MaximumSeries->at(0).y(), 31.4);
        EXPECT_GT(form.ForceSeries->count(), 0);
        ExpectBand(form, 31.4, 1.0);
        ExpectNoFlags(form);
        EXPECT_FALSE(form.ContinueBitBtn->isEnabled());
        EXPECT_FALSE(form.SkipBitBtn->isEnabled());
        if (c.key == Qt::Key_unknown) {
            (c.counts ? form.YesButton : form.NoButton)->click();
        } else {
            // Sent to the list: the focus need not be on the panel.
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(form.ResultsListView, &press);
        }
        EXPECT_FALSE(form.IsAsking());
        EXPECT_FALSE(form.QuestionPanel->isVisible());
        EXPECT_EQ(form.MaximumSeries->count(), 0);
        EXPECT_FALSE(form.MaximumBandSeries->isVisible());
        EXPECT_EQ(form.MaximumBandSeries->upperSeries()->count(), 0);
        EXPECT_TRUE(ctrl.Frame()->isVisible());
        accepted += c.counts ? 1 : 0;
        EXPECT_EQ(form.Steps().CurrentIndex(), accepted);
        EXPECT_EQ(form.HelpMemo->toPlainText(),
                  TTestForm::HelpText(c.counts ? CMeasurementSteps::EHelp::Start : CMeasurementSteps::EHelp::Repeat));
    }
    for (int i = 0; i < accepted; ++i) {
        EXPECT_EQ(form.ResultsListView->topLevelItem(i)->text(1), QStringLiteral("31,4")) << i;
    }
    // Outside the question the keys are the window's own again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier);
    QApplication::sendEvent(form.ResultsListView, &press);
    EXPECT_EQ(form.Steps().CurrentIndex(), accepted);
    EXPECT_TRUE(dialogs.Texts(QStringLiteral("question")).isEmpty());
    EXPECT_EQ(dialogs.unexpected, 0);
}

// A person already pushing when the recording begins: the question says so under its result, with the
// warning sign instead of the question mark, while its text and answers stay as they are; the next
// question starts clean. The unit's lead-in is one second here, and the contraction starts half a
// second into it, as a person who pushes during the countdown does.
TEST_F(TestRunTest, ATrialBegunBeforeTheRecordingIsFlaggedAtTheQuestion) {
    TTestForm::Timings().LeadInSeconds = 1;
    TTestForm::Timings().MeasureSeconds = 2;
    SimulatorProcess simulator(MYODEX_UNIT_SIM, {"--peak", "36.2", "--noise", "0", "--start", "0.5"});
    ASSERT_TRUE(simulator.Path().startsWith("/dev/"));
    qputenv("MYODEX_SERIAL_PORTS", simulator.Path().toLocal8Bit());
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuring(ctrl, simulator.Path()));
    TTestForm& form = *ctrl.TestForm();
    // The smallest screen the station is used on.
    ctrl.Frame()->setWindowState(Qt::WindowNoState);
    ctrl.Frame()->setGeometry(QRect(0, 0, 1280, 800));
    QApplication::processEvents();
    const int chartHeight = form.TestChart->height();

    form.ContinueBitBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return form.IsAsking(); }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(form.QuestionLabel->text(),
              QStringLiteral("Lassen Sie diese Durchführung gelten?\nErgebnis: 36,2 kg"));
    EXPECT_EQ(form.AskedFlags(), QVector<CTrialCheck::EFlag>{CTrialCheck::EFlag::EarlyStart});
    EXPECT_TRUE(form.TrialFlagsLabel->isVisible());
    EXPECT_EQ(form.TrialFlagsLabel->text(), QStringLiteral("Vorzeitig begonnen"));
    EXPECT_EQ(form.QuestionIcon->pixmap().toImage(), StandardIcon(form, QStyle::SP_MessageBoxWarning));
    ExpectBand(form, 36.2, 2.0);
    // Read from the machine: the flags as large as the result nearly, whole, under it; the curve
    // keeps most of its height.
    EXPECT_GE(form.TrialFlagsLabel->font().pointSizeF(), 0.8 * form.QuestionLabel->font().pointSizeF());
    EXPECT_GE(form.TrialFlagsLabel->height(), form.TrialFlagsLabel->sizeHint().height());
    EXPECT_GT(form.TrialFlagsLabel->y(), form.QuestionLabel->y());
    EXPECT_GE(form.TestChart->height(), chartHeight * 3 / 4) << chartHeight;
    EXPECT_GE(form.TestChart->height(), 300);
    // MYODEX_KEEP_GRAB names a folder that keeps a picture of the window at the question.
    if (const QString folder = qEnvironmentVariable("MYODEX_KEEP_GRAB"); !folder.isEmpty()) {
        ctrl.Frame()->grab().save(QDir(folder).filePath(QStringLiteral("question-early-start.png")));
    }

    form.YesButton->click();
    EXPECT_FALSE(form.IsAsking());
    EXPECT_EQ(form.Steps().CurrentIndex(), 1);
    EXPECT_FALSE(form.MaximumBandSeries->isVisible());
    ExpectNoFlags(form);
    EXPECT_EQ(dialogs.unexpected, 0);
}

// A test whose every performance was skipped has nothing to save and must not say it succeeded;
// skipped rows do not carry the tick of a measured one.
TEST_F(TestRunTest, ATestWithEveryPerformanceSkippedEndsWithNothingToSave) {
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuringWithoutUnit(ctrl, machine));
    TTestForm& form = *ctrl.TestForm();
    ASSERT_EQ(form.ResultsListView->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        form.SkipBitBtn->click();
    }
    EXPECT_EQ(form.ContinueBitBtn->text(), QStringLiteral("Speichern"));
    EXPECT_FALSE(form.ContinueBitBtn->isEnabled());
    const QString help = form.HelpMemo->toPlainText();
    EXPECT_TRUE(help.startsWith(QStringLiteral("Es wurde keine Durchführung gemessen."))) << help.toStdString();
    EXPECT_FALSE(help.contains(QStringLiteral("erfolgreich"))) << help.toStdString();
    const QImage tick =
        form.style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16).toImage();
    for (int i = 0; i < 4; ++i) {
        const QIcon mark = form.ResultsListView->topLevelItem(i)->icon(0);
        EXPECT_FALSE(mark.isNull()) << i;
        EXPECT_NE(mark.pixmap(16, 16).toImage(), tick) << i;
        EXPECT_EQ(form.ResultsListView->topLevelItem(i)->text(1), QStringLiteral("-")) << i;
    }
    // Saving is not offered, also not by a click that reaches the handler.
    form.ContinueBitBtnClick();
    EXPECT_EQ(ctrl.SavedTest(), nullptr);
    EXPECT_TRUE(ctrl.Frame()->isVisible());
    // Going back offers the last performance again.
    dialogs.questionAnswers = {true};
    form.BackBitBtn->click();
    EXPECT_EQ(form.ContinueBitBtn->text(), QStringLiteral("Messen"));
    EXPECT_TRUE(form.ContinueBitBtn->isEnabled());
    EXPECT_EQ(dialogs.unexpected, 0);
}

// A right click in the list highlights the row under the mouse while its menu is open, and the
// highlight returns to the performance measured next once the menu is gone.
TEST_F(TestRunTest, ARightClickInTheListHighlightsTheRowUnderTheMouse) {
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ASSERT_NO_FATAL_FAILURE(EnterMeasuringWithoutUnit(ctrl, machine));
    TTestForm& form = *ctrl.TestForm();
    QTreeWidget* list = form.ResultsListView;
    ASSERT_EQ(list->currentItem(), list->topLevelItem(0));
    QTreeWidgetItem* clicked = list->topLevelItem(2);
    const QPoint at = list->visualItemRect(clicked).center();

    QTreeWidgetItem* highlighted = nullptr;
    QStringList entries;
    QTimer::singleShot(0, [&] {
        highlighted = list->currentItem();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            for (QAction* action : popup->actions()) {
                entries << action->text();
            }
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_EQ(highlighted, clicked);
    EXPECT_EQ(entries, QStringList({QStringLiteral("Tausche linke gegen die rechte Bewegung")}));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(form.Steps().CurrentIndex(), 0);
}

// Typing as the keyboard does, so the field's validator sees every character.
void Type(QLineEdit* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

TEST_F(TestRunTest, ManualEntryStoresTheTypedResultsWithoutCurves) {
    CScriptedUserDialogs dialogs;
    CModalScript modal;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ctrl.SetMachine(machine);
    ctrl.SetContractions(3);
    ctrl.Frame()->show();
    ctrl.ShowStep(CZelTestCtrl::Manual);
    TManualTestForm& form = *ctrl.ManualForm();
    const std::vector<QLineEdit*>& fields = form.EntryFields();
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[0]->objectName(), QStringLiteral("M0_0Edit"));
    EXPECT_EQ(fields[5]->objectName(), QStringLiteral("M1_2Edit"));
    EXPECT_EQ(fields[3]->y() - fields[0]->y(), 74);
    EXPECT_EQ(fields[1]->x() - fields[0]->x(), 110);
    EXPECT_FALSE(form.ContinueBitBtn->isEnabled());
    // The captions above the fields keep the side word: it is all that tells the rows apart.
    for (const auto& [label, side] : {std::pair{"M0_0Label", "links"}, std::pair{"M1_2Label", "rechts"}}) {
        const QLabel* caption = form.findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_NE(caption, nullptr) << label;
        const QString text = caption->text();
        EXPECT_TRUE(text.split(QRegularExpression(QStringLiteral("\\s+"))).contains(QString::fromLatin1(side)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains(QStringLiteral("..."))) << text.toStdString();
        EXPECT_LE(caption->fontMetrics().boundingRect(caption->rect(), Qt::TextWordWrap, text).height(),
                  caption->height())
            << text.toStdString();
        EXPECT_LE(caption->geometry().bottom(), fields[0]->y() + (label[1] - '0') * 74) << label;
    }

    // Saving with nothing usable typed stores nothing.
    Type(fields[1], QStringLiteral("-5"));
    Type(fields[2], QStringLiteral("1e5"));
    EXPECT_EQ(fields[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(fields[2]->text(), QStringLiteral("15"));
    fields[1]->clear();
    fields[2]->clear();
    form.ContinueBitBtn->click();
    EXPECT_TRUE(dialogs.Saw(QStringLiteral("message"), TManualTestForm::NoResultText()));

    Type(fields[0], QStringLiteral("12.5"));
    Type(fields[4], QStringLiteral("30,25"));
    form.DatePicker->setDate(QDate(2026, 3, 3));
    form.TimePicker->setTime(QTime(14, 30));
    modal.On(QStringLiteral("TestInfoForm"),
             [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("SaveButton"))->click(); });
    form.ContinueBitBtn->click();
    ASSERT_NE(ctrl.SavedTest(), nullptr);
    EXPECT_EQ(ctrl.SavedTest()->GetAdditionalInfo(), TManualTestForm::ManualInfoText());
    EXPECT_EQ(ctrl.LeverArmLength(), 395);
    CSqlStatement rows(
        Handle(), QStringLiteral("SELECT p.Result, length(p.Data), t.Created FROM MyodexTestPerformances p "
                                 "JOIN MyodexTests t ON t.ID = p.TestID ORDER BY p.ExecuteNumber;"));
    ASSERT_EQ(rows.Step(), CSqlStatement::StepResult::Row);
    EXPECT_DOUBLE_EQ(rows.ColumnDouble(0), 12.5);
    EXPECT_EQ(rows.ColumnInt(1), 0);
    EXPECT_EQ(CDayNumber::ToDateTime(rows.ColumnDouble(2)), QDateTime(QDate(2026, 3, 3), QTime(14, 30)));
    ASSERT_EQ(rows.Step(), CSqlStatement::StepResult::Row);
    EXPECT_DOUBLE_EQ(rows.ColumnDouble(0), 30.25);
    EXPECT_EQ(rows.Step(), CSqlStatement::StepResult::Done);
}

// A typed result reads, once entered, as the list, the analysis and the export show it: what was
// typed, with one or two decimals.
TEST_F(TestRunTest, TypedResultsReadAsTheyAreShownElsewhere) {
    CScriptedUserDialogs dialogs;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ctrl.SetMachine(machine);
    ctrl.SetContractions(3);
    ctrl.Frame()->show();
    ctrl.ShowStep(CZelTestCtrl::Manual);
    const std::vector<QLineEdit*>& fields = ctrl.ManualForm()->EntryFields();
    ASSERT_EQ(fields.size(), 6u);
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"20,45", "20,45"}, {"42,5", "42,5"}, {"42", "42,0"},
        {"20.45", "20,45"}, {"20,456", "20,45"}, {"", ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typed);
        Type(fields[i], QString::fromLatin1(cases[i].typed));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(fields[i], &enter);
        EXPECT_EQ(fields[i]->text(), QString::fromLatin1(cases[i].shown));
    }
}

TEST_F(TestRunTest, TheSaveDialogAsksAgainUntilTheNameIsAcceptableAndSixLeverArmsAreOffered) {
    CZelTest earlier(person);
    earlier.SetName(QStringLiteral("Maximalkraft"));
    earlier.SetMachine(machine, machine->ID);
    ASSERT_NE(manager->AddTest(earlier), nullptr);
    for (int i = 2; i <= 6; ++i) {
        CZelLeverArm arm;
        arm.Name = QStringLiteral("Position %1").arg(i);
        arm.Length = 300 + 10 * i;
        machine->AppendLeverArm(arm);
    }
    ASSERT_TRUE(manager->UpdateMachine(*machine));

    CScriptedUserDialogs dialogs;
    CModalScript modal;
    CZelTestCtrl ctrl(*manager, *person, dialogs);
    ctrl.SetMachine(machine);
    ctrl.SetContractions(1);
    ctrl.Frame()->show();
    int columns = 0;
    modal.On(QStringLiteral("SelectLeverArmForm"), [&](QWidget* w) {
        columns = static_cast<TSelectLeverArmForm*>(w)->Columns();
        static_cast<TSelectLeverArmForm*>(w)->Items[3]->setChecked(true);
        w->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    ctrl.ShowStep(CZelTestCtrl::Manual);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(ctrl.LeverArmLength(), 340);

    Type(ctrl.ManualForm()->EntryFields()[0], QStringLiteral("20"));
    QStringList shownNames;
    const auto answer = [&](const QString& name) {
        modal.On(QStringLiteral("TestInfoForm"), [&shownNames, name](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>(QStringLiteral("EditTestName"));
            shownNames << edit->text();
            edit->setText(name);
            w->findChild<QPushButton*>(QStringLiteral("SaveButton"))->click();
        });
    };
    answer(QStringLiteral("   "));
    answer(QStringLiteral("Kraft \u03a9"));
    answer(QStringLiteral("Maximalkraft"));
    answer(QStringLiteral("  Neu"));
    ctrl.ManualForm()->ContinueBitBtn->click();
    ASSERT_NE(ctrl.SavedTest(), nullptr);
    EXPECT_EQ(ctrl.SavedTest()->GetName(), QStringLiteral("Neu"));
    EXPECT_EQ(ctrl.SavedTest()->GetLeverArmLength(), 340);
    const QStringList messages = dialogs.Texts(QStringLiteral("message"));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Der Name des Tests kann nicht leer sein"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("\u03a9"))) << messages[1].toStdString();
    EXPECT_EQ(messages[2], QStringLiteral("Bitte wählen Sie einen eindeutigen Testnamen aus"));
    // The proposal first, then what the user typed each time.
    EXPECT_EQ(shownNames.mid(1), QStringList({"   ", "Kraft \u03a9", "Maximalkraft"}));
    EXPECT_TRUE(shownNames[0].startsWith(QStringLiteral("AB "))) << shownNames[0].toStdString();
}

}  // namespace
