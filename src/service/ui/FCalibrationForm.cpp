/*
 * Runs the calibration dialog. It finds and opens the unit through a port-search panel, keeps the
 * known weight in spin boxes that are loaded from and saved to the settings, and drives a
 * CCalibrator measurement with a 20 ms timer. Kalibrieren starts the measurement, CalibTimerTimer
 * polls it until it is over or silent, and FinishMeasurement acts on the outcome. The defaults
 * button writes the factory scaling and turns Kalibrieren into a connect button. Closing asks
 * whether to keep a changed scaling, can write back the one read at connection, and saves the
 * weight.
 */
#include "service/ui/FCalibrationForm.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "device/CDeviceSearchSwitch.h"
#include "device/Comrap.h"
#include "service/CCalibrationWeight.h"
#include "service/CCalibrator.h"
#include "service/ui/FPopUpForm.h"
#include "settings/CZelBSettingsCtrl.h"
#include "settings/CZelSettings.h"
#include "widgets/CPortSearchPanel.h"

namespace {
// Resolution of the progress bar: Progress (0 to 1) times 800 gives its value.
constexpr int ProgressSteps = 800;
// The stream brings a line every 20 ms; polling at that pace keeps the live weight current.
constexpr int MeasurePollMs = 20;
}  // namespace

// Shows the notice first, then runs the dialog modally, with the search mode taken from
// CDeviceSearchSwitch.
void TCalibrationForm::Run(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settings) {
    dialogs.Information(QStringLiteral(
        "Der Myodex wird bei ZEL werksmäßig kalibriert, bevor er dem Kunden gesendet wird. Es besteht kein "
        "Bedarf einer Kalibrierung, es sei denn in Zusammenhang mit Wartungsleistungen."));
    TCalibrationForm form(parent, dialogs, settings, CDeviceSearchSwitch::ManualSearch());
    form.exec();
}

// Returns the dialog's texts by numeric id, and an empty string for an unknown id. Ids 6314, 6315
// and 10638 reuse the calibrator's messages, so the wording matches what FinishMeasurement shows.
QString TCalibrationForm::Text(int id) {
    switch (id) {
        case 6308:
            return QStringLiteral(
                "Bitte starten Sie mit dem Einstellen des Kalibriergewichts. Befestigen Sie das "
                "Kalibriergewicht "
                "am Sensor. Nachdem Sie auf 'Kalibrieren' geklickt haben, sollte das Kalibriergewicht, bis "
                "die "
                "Messung abgeschlossen ist, frei hängen.");
        case 6309:
            return QStringLiteral("Lesemodus aktivieren!");
        case 6310:
            return QStringLiteral("Messen...");
        case 6312:
            return QStringLiteral("Durchgeführt");
        case 6314:
            return CCalibrator::Text(CCalibrator::EResult::Success);
        case 6315:
            return CCalibrator::Text(CCalibrator::EResult::WriteFailed);
        case 6316:
            return QStringLiteral(
                "Sie beabsichtigen die Standardwerte zurückzusetzen.\n\nWollen Sie fortsetzen?");
        case 6317:
            return QStringLiteral("WARNHINWEIS");
        case 6318:
            return QStringLiteral(
                "Standardwerte eingestellt!\n\nSie müssen eine Neukalibrierung durchführen!");
        case 6319:
            return QStringLiteral("Status der Kalibrierung");
        case 6320:
            return QStringLiteral("Kalibrierung gescheitert!");
        case 6321:
            return QStringLiteral(
                "Geben Sie das Kalibriergewicht in die o.g. Felder ein und gehen Sie auf 'Verbinden'.");
        case 6322:
            return QStringLiteral("Verbinden");
        case 6323:
            return QStringLiteral("Abbrechen");
        case 6331:
            return QStringLiteral(
                "Bitte wiederholen Sie die Messung. Es ist ganz normal, dass Sie die Messung wiederholen "
                "müssen. "
                "Nachdem Sie auf 'Kalibrieren' geklickt haben, sollte das Kalibriergewicht, bis die Messung "
                "abgeschlossen ist, frei hängen.");
        case 6334:
            return QStringLiteral("Wollen Sie die neue Kalibrierung speichern?");
        case 10636:
            return QStringLiteral("Verbunden");
        case 10637:
            return QStringLiteral("Nicht verbunden");
        case 10638:
            return CCalibrator::Text(CCalibrator::EResult::Mismatch);
        default:
            return QString();
    }
}

// m_imperial is fixed here from the units setting; the fields, the weight display and the stored
// setting all follow it for the dialog's lifetime.
TCalibrationForm::TCalibrationForm(QWidget* parent, CaUserDialogs& dialogs, CZelBSettingsCtrl& settings,
                                   bool manualSearch)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_dialogs(dialogs),
      m_settings(settings),
      m_imperial(!settings.GetRecord().GetUnits()) {
    setObjectName(QStringLiteral("CalibrationForm"));
    setWindowTitle(QStringLiteral("Kalibrierung"));
    // m_clock reads this timer, so it must be started before any measurement stamps a sample.
    m_elapsed.start();
    m_clock = [this] { return m_elapsed.elapsed(); };
    // The layout must exist before LoadWeight fills the spin boxes and before the port-search
    // callbacks below can touch the labels.
    BuildLayout(manualSearch);
    LoadWeight();
    m_calibTimer.setInterval(MeasurePollMs);
    connect(&m_calibTimer, &QTimer::timeout, this, [this] { CalibTimerTimer(); });
    m_portSearch->OnChosen([this](int index) { COMComboBoxChange(index); });
    // The automatic search starts with an empty port panel, also when it starts again.
    m_portSearch->OnStarted([this] {
        if (!m_portSearch->IsManual()) {
            SetState(QStringLiteral("Suchen..."), QString());
        }
    });
    // The first callback connects the offered port and wakes the unit; the second shows the
    // not-connected state.
    m_portSearch->TakeFirstPort([this](const QString& port) { return Connect(port, true); },
                                [this] { SetState(Text(10637), QString()); });
    // The search starts only after all its callbacks are installed.
    m_portSearch->Start();
}

TCalibrationForm::~TCalibrationForm() {
    // The timer is stopped first, so no tick runs while the dialog is being torn down.
    m_calibTimer.stop();
    m_portSearch->Stop();
}

void TCalibrationForm::BuildLayout(bool manualSearch) {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Anweisung"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    HelpMemo = new QPlainTextEdit(Text(6308), this);
    HelpMemo->setObjectName(QStringLiteral("HelpMemo"));
    HelpMemo->setReadOnly(true);
    HelpMemo->setFixedHeight(100);
    layout->addWidget(HelpMemo);

    auto* weightGroup = new QGroupBox(QStringLiteral("Gewicht"), this);
    auto* weightLayout = new QVBoxLayout(weightGroup);
    WeightLabel = new QLabel(QStringLiteral("0.0"), weightGroup);
    WeightLabel->setObjectName(QStringLiteral("WeightLabel"));
    QFont large = WeightLabel->font();
    large.setPointSize(28);
    large.setBold(true);
    WeightLabel->setFont(large);
    WeightLabel->setAlignment(Qt::AlignCenter);
    weightLayout->addWidget(WeightLabel);
    layout->addWidget(weightGroup);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Kalibriergewicht:"), this));
    KilosCSpinEdit = new QSpinBox(this);
    KilosCSpinEdit->setObjectName(QStringLiteral("KilosCSpinEdit"));
    KilosCSpinEdit->setRange(0, CCalibrationWeight::MaxKilos);
    fields->addWidget(KilosCSpinEdit);
    // In imperial mode this field holds whole pounds, and the grams field and its label are
    // hidden.
    KilosUnitLabel = new QLabel(m_imperial ? QStringLiteral("lb") : QStringLiteral("kg"), this);
    fields->addWidget(KilosUnitLabel);
    GramsCSpinEdit = new QSpinBox(this);
    GramsCSpinEdit->setObjectName(QStringLiteral("GramsCSpinEdit"));
    // One step beyond each end, so that stepping carries into the kilograms.
    GramsCSpinEdit->setRange(-CCalibrationWeight::GramsStep, 1000);
    GramsCSpinEdit->setSingleStep(CCalibrationWeight::GramsStep);
    fields->addWidget(GramsCSpinEdit);
    GramsUnitLabel = new QLabel(QStringLiteral("g"), this);
    fields->addWidget(GramsUnitLabel);
    fields->addStretch();
    GramsCSpinEdit->setVisible(!m_imperial);
    GramsUnitLabel->setVisible(!m_imperial);
    layout->addLayout(fields);
    // Every grams change goes through GramsCSpinEditChange, which carries or borrows into the
    // kilograms.
    connect(GramsCSpinEdit, &QSpinBox::valueChanged, this,
            [this](int grams) { GramsCSpinEditChange(grams); });

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, ProgressSteps);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);

    m_portSearch = std::make_unique<CPortSearchPanel>(this, manualSearch, QStringLiteral("StatePanel"),
                                                      QStringLiteral("Suchen..."));
    layout->addWidget(m_portSearch->ComboBox());

    auto* buttons = new QHBoxLayout;
    CalBitBtn = new QPushButton(QStringLiteral("Kalibrieren"), this);
    CalBitBtn->setObjectName(QStringLiteral("CalBitBtn"));
    // Both action buttons start disabled; Connect enables them according to m_ready once a unit is
    // open.
    CalBitBtn->setEnabled(false);
    DefaultBitBtn = new QPushButton(QStringLiteral("Standardwertkalibrierung"), this);
    DefaultBitBtn->setObjectName(QStringLiteral("DefaultBitBtn"));
    DefaultBitBtn->setEnabled(false);
    CancelBitBtn = new QPushButton(Text(6323), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    buttons->addWidget(CalBitBtn);
    buttons->addWidget(DefaultBitBtn);
    buttons->addStretch();
    buttons->addWidget(CancelBitBtn);
    layout->addLayout(buttons);
    connect(CalBitBtn, &QPushButton::clicked, this, [this] { CalBitBtnClick(); });
    connect(DefaultBitBtn, &QPushButton::clicked, this, [this] { Setdefaults1Click(); });
    // Cancel rejects, which goes through done and its question about keeping the new scaling.
    connect(CancelBitBtn, &QPushButton::clicked, this, [this] { reject(); });

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    PortPanel = new QLabel(status);
    PortPanel->setObjectName(QStringLiteral("PortPanel"));
    // Wide enough for a device path such as /dev/ttyUSB0.
    PortPanel->setMinimumWidth(PortPanel->fontMetrics().horizontalAdvance(QStringLiteral("/dev/ttyUSB00")) +
                               8);
    status->addWidget(PortPanel);
    status->addWidget(m_portSearch->StateLabel(), 1);
    layout->addWidget(status);
    resize(460, 420);
}

void TCalibrationForm::LoadWeight() {
    const int setting = m_settings.GetRecord().GetCalibrationWeight();
    // Imperial: the stored tenths of a kilogram become whole pounds, and the hidden grams field is
    // left as it is.
    if (m_imperial) {
        KilosCSpinEdit->setValue(CCalibrationWeight::FromSettingImperial(setting));
        return;
    }
    int kilos = 0;
    int grams = 0;
    CCalibrationWeight::FromSettingMetric(setting, kilos, grams);
    // The blocker keeps setValue from running GramsCSpinEditChange, which would otherwise
    // normalise against kilos that are not set yet.
    const QSignalBlocker block(GramsCSpinEdit);
    KilosCSpinEdit->setValue(kilos);
    GramsCSpinEdit->setValue(grams);
}

void TCalibrationForm::StoreWeight() {
    // Writes the fields back in the setting's unit; in imperial mode whole pounds become tenths of
    // a kilogram, rounded.
    m_settings.GetRecord().SetCalibrationWeight(
        m_imperial ? CCalibrationWeight::ToSettingImperial(KilosCSpinEdit->value())
                   : CCalibrationWeight::ToSettingMetric(KilosCSpinEdit->value(), GramsCSpinEdit->value()));
}

void TCalibrationForm::GramsCSpinEditChange(int grams) {
    int kilos = KilosCSpinEdit->value();
    // Example: 10 kg with a step up from 900 g gives 1000 g, which becomes 11 kg 0 g; a step down
    // from 0 g gives -100 g, which becomes 9 kg 900 g.
    CCalibrationWeight::NormaliseGrams(kilos, grams);
    // Blocked, so that writing the normalised grams does not re-enter this handler.
    const QSignalBlocker block(GramsCSpinEdit);
    KilosCSpinEdit->setValue(kilos);
    GramsCSpinEdit->setValue(grams);
}

void TCalibrationForm::SetState(const QString& state, const QString& port) {
    m_portSearch->SetState(state);
    PortPanel->setText(port);
}

void TCalibrationForm::COMTimerTimer() {
    m_portSearch->Poll();
}

void TCalibrationForm::COMComboBoxChange(int index) {
    // Another port in the middle of a measurement would leave the window waiting for nothing.
    if (IsMeasuring()) {
        return;
    }
    // The old port is released before the chosen one is opened; a negative index means no entry is
    // selected.
    Disconnect();
    if (index < 0) {
        SetState(Text(10637), QString());
        return;
    }
    Connect(m_portSearch->PortAt(index), false);
}

bool TCalibrationForm::Connect(const QString& portName, bool wake) {
    m_port = CPortSearchPanel::OpenUnit(portName, wake);
    if (!m_port) {
        SetState(Text(10637), QString());
        return false;
    }
    SetState(Text(10636), portName);
    // The calibrator outlives a reconnect, so Changed and the scaling read at the first connection
    // stay known for the restore on closing.
    if (m_calibrator) {
        m_calibrator->SetPort(*m_port);
    } else {
        m_calibrator = std::make_unique<CCalibrator>(*m_port);
    }
    // The scaling is read only while no valid value is held, so a reconnect after a calibration
    // does not replace the value to restore with the new one.
    if (!m_calibrator->ScalingAtConnectionValid()) {
        m_calibrator->ReadScalingAtConnection();
    }
    CalBitBtn->setEnabled(m_ready);
    DefaultBitBtn->setEnabled(m_ready);
    return true;
}

void TCalibrationForm::Disconnect() {
    m_calibTimer.stop();
    if (m_port) {
        // The stream is stopped before the port is released.
        m_port->StopStreaming();
    }
    m_port.reset();
    CalBitBtn->setEnabled(false);
    DefaultBitBtn->setEnabled(false);
}

void TCalibrationForm::EnableControls(bool enabled) {
    KilosCSpinEdit->setEnabled(enabled);
    GramsCSpinEdit->setEnabled(enabled);
    // The defaults button needs both enabled controls and an open port.
    DefaultBitBtn->setEnabled(enabled && m_port != nullptr);
    CancelBitBtn->setEnabled(enabled);
}

void TCalibrationForm::ShowWeight(double kg) {
    const double shown = m_imperial ? kg * CCalibrationWeight::PoundsPerKilogram : kg;
    // One decimal in the system locale; for example, 12.34 kg shows as 12,3 with a German locale.
    WeightLabel->setText(QLocale::system().toString(shown, 'f', 1));
}

void TCalibrationForm::HidePopUp() {
    if (m_popUp) {
        m_popUp->hide();
        // The pop-up is deleted later rather than at once, and the cleared pointer makes further
        // calls do nothing.
        m_popUp->deleteLater();
        m_popUp = nullptr;
    }
}

void TCalibrationForm::CalBitBtnClick() {
    // The button text tells the mode: after Setdefaults1Click it carries the connect label of
    // Text(6322).
    if (CalBitBtn->text() == Text(6322)) {
        // After the defaults were restored: wake the unit again and be ready for a calibration.
        CalBitBtn->setText(QStringLiteral("Kalibrieren"));
        if (m_port && m_port->Wake()) {
            m_ready = true;
            HelpMemo->setPlainText(Text(6308));
            SetState(Text(10636), m_port->PortName());
            EnableControls(true);
            CalBitBtn->setEnabled(true);
        } else {
            m_ready = true;
            Disconnect();
            EnableControls(true);
            m_portSearch->Start();
        }
        return;
    }
    // Without an open unit, or while m_ready is false, a click does nothing.
    if (!m_port || !m_ready) {
        return;
    }
    const double knownKg = m_imperial ? CCalibrationWeight::KnownKilogramsImperial(KilosCSpinEdit->value())
                                      : CCalibrationWeight::KnownKilogramsMetric(KilosCSpinEdit->value(),
                                                                                 GramsCSpinEdit->value());
    // A zero weight would give a factor of 0, which Compute would reject only after a whole
    // measurement, so it is refused here.
    if (knownKg <= 0) {
        m_dialogs.Warning(
            QStringLiteral("Bitte geben Sie das Kalibriergewicht ein: 0 kann nicht kalibriert werden."));
        return;
    }
    CalBitBtn->setEnabled(false);
    EnableControls(false);
    ShowWeight(0);
    ProgressBar->setValue(0);
    // m_ready false keeps both calibrating and restoring defaults from starting until the outcome
    // is handled.
    m_ready = false;
    HelpMemo->setPlainText(Text(6309));
    m_popUp = TPopUpForm::Connecting(this);
    m_popUp->ShowNow();
    // The same stamp goes to the calibrator and is kept for deciding when to hide the pop-up.
    m_measureStartMs = m_clock();
    // If Go could not be sent, nothing was measured, so the controls are restored at once.
    if (!m_calibrator->StartMeasurement(m_measureStartMs)) {
        HidePopUp();
        m_dialogs.Error(Text(6315));
        m_ready = true;
        CalBitBtn->setEnabled(true);
        EnableControls(true);
        return;
    }
    m_calibTimer.start();
}

void TCalibrationForm::CalibTimerTimer() {
    // A tick that arrives after the timer was stopped is ignored.
    if (!m_calibrator || !m_calibTimer.isActive()) {
        return;
    }
    const qint64 now = m_clock();
    const bool over = m_calibrator->Poll(now);
    const CCalibrationMeasurement& measurement = m_calibrator->Measurement();
    // The pop-up covers the half second that is discarded anyway.
    if (m_popUp && now - m_measureStartMs >= CCalibrationMeasurement::DiscardMs) {
        HidePopUp();
        HelpMemo->setPlainText(Text(6310));
    }
    // Example: 2.75 s after the start, Progress is 2750 / 5500 = 0.5, so the bar shows 400 of 800.
    ProgressBar->setValue(int(measurement.Progress(now) * ProgressSteps));
    ShowWeight(measurement.Latest());
    // A silent unit ends the measurement early, and Finish then judges the lines gathered so far.
    if (over || measurement.IsSilent(now)) {
        FinishMeasurement();
    }
}

void TCalibrationForm::FinishMeasurement() {
    m_calibTimer.stop();
    HidePopUp();
    HelpMemo->setPlainText(Text(6312));
    // Both the kilogram value and the typed pounds go to Finish, so the imperial tolerance is
    // checked in whole pounds.
    const CCalibrator::SKnownWeight known{
        m_imperial
            ? CCalibrationWeight::KnownKilogramsImperial(KilosCSpinEdit->value())
            : CCalibrationWeight::KnownKilogramsMetric(KilosCSpinEdit->value(), GramsCSpinEdit->value()),
        m_imperial, KilosCSpinEdit->value()};
    const CCalibrator::SOutcome outcome = m_calibrator->Finish(known);
    // The mean is 0 when no sample fell in the averaged window; the last live value then stays
    // shown.
    if (outcome.measuredKg > 0) {
        ShowWeight(outcome.measuredKg);
    }
    const int lines = m_calibrator->Measurement().Count();
    switch (outcome.result) {
        case CCalibrator::EResult::Success:
            // accept still passes through done, which asks whether to keep the scaling, since
            // Finish marked it changed.
            m_dialogs.Information(CCalibrator::Text(outcome.result));
            accept();
            return;
        case CCalibrator::EResult::Mismatch:
        case CCalibrator::EResult::TooFewLines:
        case CCalibrator::EResult::TooLight:
            // Nothing is wrong with the link: the technician measures again.
            if (outcome.result == CCalibrator::EResult::Mismatch) {
                m_dialogs.Information(CCalibrator::Text(outcome.result));
            } else {
                m_dialogs.Warning(CCalibrator::Text(outcome.result, lines));
            }
            // After a mismatch the help asks for a repeat; otherwise it shows the starting
            // instructions again.
            HelpMemo->setPlainText(Text(outcome.result == CCalibrator::EResult::Mismatch ? 6331 : 6308));
            m_ready = true;
            ProgressBar->setValue(0);
            CalBitBtn->setEnabled(true);
            EnableControls(true);
            return;
        default:
            // The unit misbehaved: only closing remains, which still offers to restore the old value.
            m_dialogs.Error(CCalibrator::Text(outcome.result));
            CancelBitBtn->setEnabled(true);
            return;
    }
}

void TCalibrationForm::Setdefaults1Click() {
    if (!m_port || !m_ready || IsMeasuring()) {
        return;
    }
    // Nothing is written unless the technician confirms the warning.
    if (!m_dialogs.OkCancel(CaUserDialogs::EIcon::Warning, Text(6317), Text(6316))) {
        return;
    }
    m_popUp = TPopUpForm::Connecting(this);
    m_popUp->ShowNow();
    // The unit is woken first, and RestoreDefaults runs only when waking succeeded.
    bool restored = m_port->Wake();
    HidePopUp();
    if (restored) {
        m_popUp = TPopUpForm::Calibrating(this);
        m_popUp->ShowNow();
        restored = m_calibrator->RestoreDefaults();
        HidePopUp();
    }
    if (restored) {
        m_dialogs.ShowCaptionedMessage(CaUserDialogs::EIcon::Warning, Text(6319), Text(6318));
    } else {
        m_dialogs.ShowCaptionedMessage(CaUserDialogs::EIcon::Error, Text(6319), Text(6320));
    }
    // Whatever the result, the dialog switches to connect mode: Kalibrieren gets the connect label
    // and the defaults button stays disabled until CalBitBtnClick reconnects.
    m_calibTimer.stop();
    HelpMemo->setPlainText(Text(6321));
    m_ready = false;
    ShowWeight(0);
    ProgressBar->setValue(0);
    CalBitBtn->setText(Text(6322));
    CalBitBtn->setEnabled(true);
    DefaultBitBtn->setEnabled(false);
    CancelBitBtn->setText(Text(6323));
}

void TCalibrationForm::done(int result) {
    // A second call skips the cleanup and the question and only closes.
    if (m_closing) {
        QDialog::done(result);
        return;
    }
    m_closing = true;
    m_calibTimer.stop();
    HidePopUp();
    // When register 120 was written in this session and the technician declines to keep it, the
    // scaling read at connection is written back.
    if (m_calibrator && m_calibrator->Changed() && !m_dialogs.Question(Text(6334), true)) {
        // Only a value that was read validly goes back; a failure says so.
        if (!m_port || !m_calibrator->RestoreScalingAtConnection()) {
            m_dialogs.Error(Text(6315));
        }
    }
    // The weight is stored whether the dialog was accepted or rejected.
    StoreWeight();
    m_settings.Save();
    m_portSearch->Stop();
    if (m_port) {
        m_port->StopStreaming();
        m_port.reset();
    }
    QDialog::done(result);
}
