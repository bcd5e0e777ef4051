#include "calibration.h"
#include "ui_calibration.h"

#include "accounts.h"
#include "calibration_channel.h"
#include "certificate.h"
#include "channel_settings.h"
#include "command.h"
#include "globals.h"
#include "iofile.h"
#include "service_history.h"
#include "trendchart.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QThread>

#include <utility>

using namespace Calib;

Calibration_Channel *CalibChannelArray[10] = {};

namespace {

// Period of the calibration tick.
constexpr int TickMs = 500;
// Pause between a confirmation and the tick that shows its outcome; the
// detector needs it to compute the new readings.
constexpr int AfterConfirmMs = 500;

int channelsInUse() { return qBound(0, int(Command::instance().channel_count), 10); }

// The cylinder picked stays picked for the pages that replace this one
// (every rebuild makes a new page) until the operator picks another.
QString g_pickedCylinder;

void busyWait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QThread::msleep(quint32(qMin<qint64>(20, ms - timer.elapsed() + 1)));
}

} // namespace

Calibration::Calibration(QWidget *parent) : EmbeddedPage(parent), ui(new Ui::Calibration)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    stacks = {ui->stackedWidget,   ui->stackedWidget_1, ui->stackedWidget_2, ui->stackedWidget_3,
              ui->stackedWidget_4, ui->stackedWidget_5, ui->stackedWidget_6, ui->stackedWidget_7,
              ui->stackedWidget_8, ui->stackedWidget_9};
    connect(&own_timer, &QTimer::timeout, this, &Calibration::Timer);
    threshold1_ms.fill(-1);

    // Beside "Отмена": the test gas cylinder in use, and after an outcome
    // the certificate, neither of which stops the work on the page.
    cylinder_box = new QComboBox(ui->frameCalibButton);
    cylinder_box->setObjectName(QStringLiteral("comboBoxCylinder"));
    cylinder_box->setGeometry(5, 56, 172, 26);
    fillCylinders();
    // The register is read apart from the screen; a list read later fills in.
    connect(ServiceHistory::cylinderList(), &ServiceHistory::CylinderList::changed, this, &Calibration::fillCylinders);
    connect(cylinder_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Calibration::cylinderPicked);
    certificate_button = new QPushButton(tr("Свидетельство..."), ui->frameCalibButton);
    certificate_button->setObjectName(QStringLiteral("pushButtonCertificate"));
    certificate_button->setGeometry(363, 56, 172, 26);
    certificate_button->hide();
    connect(certificate_button, &QPushButton::clicked, this, &Calibration::offerCertificate);

    UpdateDialog();
    CurrentConfigCalib(0);
    if (Command::instance().login_name == login_user)
        ui->checkBox_BlockCalibmenu->setEnabled(false);
}

Calibration::~Calibration()
{
    // A procedure still waiting for its confirmation, or a bump test still
    // running, ends here without an outcome (the program closes, or a view
    // rebuild replaces the page).
    if (procedureWaiting())
        beginRecords(kindOf(stage), true);
    if (procedureWaiting() || bumpRunning()) {
        finishRecords(false, QStringLiteral("interrupted"));
        writeRecords();
    }
    // A page released by a view rebuild is destroyed only once control is
    // back in the event loop, when its successor may already be ticking on
    // the shared timer; only the page in use (or the last one) stops it.
    if (calibration == this || calibration == nullptr)
        TimerStop();
    for (int k = 0; k < 10; ++k) {
        if (CalibChannelArray[k] == panels[size_t(k)])
            CalibChannelArray[k] = nullptr;
    }
    delete ui;
}

bool Calibration::procedureWaiting() const { return awaitsConfirmation(stage); }

bool Calibration::bumpRunning() const { return Calib::bumpRunning(stage); }

void Calibration::ShowStage()
{
    ui->ButtoncalibrateZero->setText(stage == Stage::ZeroWaiting ? tr("Подтвердить калибровку")
                                                                  : tr("Калибровать ноль"));
    ui->ButtoncalibrateSpan->setText(stage == Stage::SpanWaiting ? tr("Подтвердить калибровку")
                                                                  : tr("Калибровать диапазон"));
    ui->ButtoncalibrateBumpTest->setText(stage == Stage::BumpRunning ? tr("BUMP Test stop") : tr("BUMP Test start"));
    ui->ButtoncalibrateZero->setEnabled(buttonEnabled(stage, Procedure::Zero));
    ui->ButtoncalibrateSpan->setEnabled(buttonEnabled(stage, Procedure::Span));
    ui->ButtoncalibrateBumpTest->setEnabled(buttonEnabled(stage, Procedure::Bump));
}

QString Calibration::StagePrompt() const
{
    switch (procedureOf(stage)) {
    case Procedure::Zero:
        return tr("Подайте нулевой газ");
    case Procedure::Span:
        return tr("Подайте калибровочный газ");
    case Procedure::Bump:
        break;
    }
    return tr("Подайте газ концетрацией выше пороговой");
}

QString Calibration::JournalPath() { return SettingsFolder() + QStringLiteral("/log/calibration.csv"); }

// ---------------------------------------------------------------------------
// Timer

QTimer *Calibration::calibTimer()
{
    return tick_timer ? tick_timer.data() : &own_timer;
}

bool Calibration::timerRunning() { return calibTimer()->isActive(); }

void Calibration::startTimer500() { calibTimer()->start(TickMs); }

void Calibration::TimerStop()
{
    if (timerRunning())
        calibTimer()->stop();
    if (Link::anyFailed(Command::instance().Turn_on_FID(false)))
        showExchangeError();
}

// ---------------------------------------------------------------------------
// Panels and redraw

void Calibration::UpdateDialog()
{
    const int channels = channelsInUse();
    for (int k = 0; k < 10; ++k) {
        panels[size_t(k)] = new Calibration_Channel(this, quint16(k));
        CalibChannelArray[k] = panels[size_t(k)];
        stacks[k]->hide();
    }
    for (int k = 0; k < channels; ++k) {
        stacks[k]->show();
        stacks[k]->insertWidget(0, panels[size_t(k)]);
        stacks[k]->setCurrentIndex(0);
    }
    // Panels that carry a trend are taller than the form's 200 px grid: the
    // rows move apart by the difference (two panels a row, as in the form).
    const int rowHeight = panels[0]->height() + 10;
    for (int k = 0; k < 10; ++k)
        stacks[k]->setGeometry(stacks[k]->x(), (k / 2) * rowHeight, panels[0]->width(), panels[0]->height());
    // The grid by the model's channel count: the four-channel M4 and M4 Plus(4)
    // show two rows, the six-channel M4 Plus three, the single-channel M1 its
    // one panel in the middle; the ten-channel M5 Plus keeps the form's grid.
    switch (Command::instance().model().channelCount) {
    case 4:
        stacks[0]->move(10, 0);
        ui->scrollAreaWidgetContents->resize(728, 2 * rowHeight - 7);
        break;
    case 6:
        stacks[0]->move(10, 0);
        ui->scrollAreaWidgetContents->resize(710, 3 * rowHeight - 10);
        break;
    case 1:
        stacks[0]->move(155, 0);
        ui->scrollAreaWidgetContents->resize(618, 2 * rowHeight - 7);
        break;
    default:
        ui->scrollAreaWidgetContents->resize(728, 5 * rowHeight);
        break;
    }
}

void Calibration::UpdateParam()
{
    Command &cmd = Command::instance();
    const int channels = channelsInUse();
    updating = true;
    const QString warning = cylinderWarning();
    ui->labelStatusInfo->setText(warning.isEmpty() ? QStringLiteral(" ") : warning);
    for (int k = 0; k < channels; ++k)
        panels[size_t(k)]->UpdateParam(quint16(k), kindOf(stage));
    for (int k = 0; k < channels; ++k)
        panels[size_t(k)]->UpdateParamCalib(quint16(k));

    if (cmd.protocol_version == 0 || cmd.protocol_version == 1) {
        const quint32 options = deviceOptions(cmd);
        ui->checkBox_Block_Sound->setChecked(options & OptAlarmSignalOff);
        ui->checkBox_BlockCalibmenu->setChecked(options & ::OptCalibMenuBlocked);
    }
    if (cmd.protocol_version == 0 || cmd.protocol_version == 1)
        ui->spinBoxIntervalBump->setValue(ChannelSettings(cmd, 0).bumpInterval());
    if (cmd.protocol_version == 0) {
        // The first protocol's temperature is not shown on this page.
        ui->doubleSpinBoxTemp->hide();
        ui->label_7->hide();
    } else if (cmd.protocol_version == 1) {
        ui->doubleSpinBoxTemp->show();
        ui->label_7->show();
        ui->doubleSpinBoxTemp->setValue(double(cmd.p1.device.temperature_c));
        ui->doubleSpinBoxPressure->setValue(double(cmd.p1.device.pressure));
    }
    // Only detectors that measure the ambient pressure get its row.
    const bool pressure = reportsPressure(cmd);
    ui->label_8->setVisible(pressure);
    ui->doubleSpinBoxPressure->setVisible(pressure);
    updating = false;
}

void Calibration::ClearResults()
{
    certificate_button->hide();
    for (int k = 0; k < channelsInUse(); ++k)
        panels[size_t(k)]->ClearResult();
}

void Calibration::CurrentConfigCalib(int kind)
{
    // Any other number keeps the procedure selected.
    stage = selectedStage(procedureNumbered(kind).value_or(procedureOf(stage)));
    ShowStage();

    for (int k = 0; k < channelsInUse(); ++k)
        panels[size_t(k)]->CurrentConfigCalibChannel(int(procedureOf(stage)));
    UpdateParam();
    TimerStop();
}

// ---------------------------------------------------------------------------
// Procedure buttons

void Calibration::on_ButtoncalibrateZero_clicked() { PressProcedureButton(Procedure::Zero); }

void Calibration::on_ButtoncalibrateSpan_clicked() { PressProcedureButton(Procedure::Span); }

void Calibration::on_ButtoncalibrateBumpTest_clicked() { PressProcedureButton(Procedure::Bump); }

void Calibration::PressProcedureButton(Procedure procedure)
{
    if (stage != activeStage(procedure)) {
        CurrentConfigCalib(int(procedure));
        ClearResults();
    }
    Buttoncalibrate_clicked(procedure == Procedure::Zero   ? ui->ButtoncalibrateZero
                            : procedure == Procedure::Span ? ui->ButtoncalibrateSpan
                                                           : ui->ButtoncalibrateBumpTest);
}

void Calibration::Buttoncalibrate_clicked(QPushButton *button)
{
    Command &cmd = Command::instance();
    const Procedure pressed = button == ui->ButtoncalibrateZero   ? Procedure::Zero
                            : button == ui->ButtoncalibrateSpan ? Procedure::Span
                                                                : Procedure::Bump;
    const Procedure procedure = procedureOf(stage);
    if (awaitsConfirmation(stage) && pressed == procedure) {
        confirm();
        return;
    }
    if (procedure == Procedure::Zero || procedure == Procedure::Span) {
        procedure_clock.start();
        stage = activeStage(procedure);
        ShowStage();
        ui->labelStatusInfo->setText(StagePrompt());
        startTimer500();
        return;
    }
    if (cmd.protocol_version != 0 && cmd.protocol_version != 1)
        return;

    const bool stopping = stage == Stage::BumpRunning;
    if (!stopping)
        beginRecords(KindBump, false);
    const quint16 written = writeBumpRunning(cmd, !stopping);
    if (Link::anyFailed(written)) {
        if (stopping) {
            if (lineLost(written)) {
                loseLink();
                return;
            }
            // The detector refused the stop: its test goes on, the others
            // stay locked, and the tick keeps watching it to its end.
            ui->labelStatusInfo->setText(tr("Тест не остановлен: ошибка обмена данными"));
            ShowStage();
            return;
        }
        // The test did not start: every procedure stays available.
        showExchangeError();
        ShowStage();
        finishRecords(false, QStringLiteral("exchange error"));
        writeRecords();
        return;
    }
    if (stopping) {
        ui->labelStatusInfo->setText(QStringLiteral(" "));
        stage = Stage::BumpSelected;
        ShowStage();
        TimerStop();
        finishRecords(false, QStringLiteral("stopped by the operator"));
        writeRecords();
    } else {
        bump_watch.start(Command::instance());
        procedure_clock.start();
        threshold1_ms.fill(-1);
        stage = Stage::BumpRunning;
        ShowStage();
        ui->labelStatusInfo->setText(StagePrompt());
        startTimer500();
    }
}

void Calibration::confirm()
{
    Command &cmd = Command::instance();
    const quint8 kind_code = kindOf(stage);
    TimerStop();
    // The writes, the commit and the detector's computing time block the
    // window for a second or more.
    PageBusy busy(*this, tr("Идет передача данных..."));

    const int channels = channelsInUse();
    std::array<quint16, 10> results{};
    quint16 failed = Link::ResultOk;
    pending.fill(false);
    for (int k = 0; k < channels; ++k) {
        Calibration_Channel *panel = panels[size_t(k)];
        Record r = recordFor(cmd, k, kind_code);
        r.before = panel->concentrationShown();
        r.cylinder = kind_code == KindSpan ? panel->gasShown() : 0.0;
        results[size_t(k)] = panel->CalibrateChannel(quint16(k), kind_code);
        failed |= results[size_t(k)];
        if (panel->lastCalibrated()) {
            records[size_t(k)] = r;
            pending[size_t(k)] = true;
        }
    }
    // The commit makes the detector keep the new calibration. Its failure is
    // shown too: without it the detector forgets the calibration at power-off.
    const quint16 committed = commit(cmd);

    const bool error = Link::anyFailed(failed) || !Link::succeeded(committed);
    if (error)
        ui->labelStatusInfo->setText(tr("Ошибка обмена данными"));
    stage = selectedStage(procedureOf(stage));
    ShowStage();

    busyWait(AfterConfirmMs);
    // The tick returns the page to idle, which clears the status line; the
    // failure stays on show.
    const QString status = ui->labelStatusInfo->text();
    Timer();
    if (error)
        ui->labelStatusInfo->setText(status);

    for (int k = 0; k < channels; ++k) {
        if (!pending[size_t(k)])
            continue;
        Record &r = records[size_t(k)];
        r.after = panels[size_t(k)]->concentrationShown();
        r.time = QDateTime::currentDateTime();
        const bool sensorError = panels[size_t(k)]->lastSensorError();
        r.durationMs = procedure_clock.isValid() ? procedure_clock.elapsed() : -1;
        r.passed = !sensorError && !Link::anyFailed(results[size_t(k)]) && Link::succeeded(committed);
        r.note = sensorError ? QStringLiteral("sensor error")
               : Link::anyFailed(results[size_t(k)]) ? QStringLiteral("exchange error")
               : !Link::succeeded(committed) ? QStringLiteral("not committed")
               : QString();
    }
    // The detector now holds the new calibration values.
    if (Link::succeeded(committed))
        ServiceHistory::written(cmd);
    history_outcome = true;
    writeRecords();
}

void Calibration::on_pushButton_CancelCalibrate_clicked()
{
    const bool waiting = procedureWaiting();
    if (waiting) {
        beginRecords(kindOf(stage), true);
        finishRecords(false, QStringLiteral("cancelled"));
        writeRecords();
    } else if (bumpRunning()) {
        finishRecords(false, QStringLiteral("cancelled"));
        writeRecords();
    }

    ui->labelStatusInfo->setText(QStringLiteral(" "));
    stage = selectedStage(procedureOf(stage));
    ShowStage();
    TimerStop();
}

// ---------------------------------------------------------------------------
// Tick

void Calibration::Timer()
{
    Command &cmd = Command::instance();
    const bool fidFailed = Link::anyFailed(cmd.Turn_on_FID(true));
    const int channels = channelsInUse();

    // The bump test's end, as the detector's option bits tell it.
    BumpState bump = BumpState::Running;
    if (timerRunning() && bumpRunning()) {
        bump = bump_watch.poll(cmd);
        if (bump == BumpState::Passed || bump == BumpState::Failed || bump == BumpState::NotRunning) {
            ui->labelStatusInfo->setText(bump == BumpState::Passed ? tr("Успешное выполнение")
                                         : bump == BumpState::Failed ? tr("Ошибка выполнения")
                                         : tr("Тест прерван: прибор не выполняет BUMP тест"));
            stage = Stage::BumpSelected;
            ShowStage();
        }
    }

    quint16 live = Link::ResultOk;
    if (bump != BumpState::LinkLost) {
        live = readLive(cmd);
        if (cmd.protocol_version == 0) {
            ui->doubleSpinBoxTemp->setValue(double(cmd.p0.device.temperature_c));
        } else if (cmd.protocol_version == 1) {
            ui->doubleSpinBoxTemp->setValue(double(cmd.p1.device.temperature_c));
            ui->doubleSpinBoxPressure->setValue(double(cmd.p1.device.pressure));
        }
    }
    // What the tick read joins the channels' trends; a failed read breaks them.
    const bool trends = LiveTrends::enabled();
    if (trends) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (bump == BumpState::LinkLost || Link::anyFailed(live))
            live_trend.recordFailure(now);
        else
            live_trend.record(cmd, now);
    }
    for (int k = 0; k < channels; ++k) {
        panels[size_t(k)]->UpdateParamCalib(quint16(k));
        if (trends)
            panels[size_t(k)]->ShowTrend(live_trend);
    }
    // A bump test: when each channel's reading first got past its threshold 1.
    if (procedure_clock.isValid() && bump != BumpState::LinkLost && !Link::anyFailed(live)) {
        for (int k = 0; k < channels; ++k) {
            const size_t i = size_t(k);
            if (pending[i] && records[i].procedure == QLatin1String("bump") && threshold1_ms[i] < 0
                && pastThreshold1(cmd, k, panels[i]->concentrationShown(), records[i].cylinder))
                threshold1_ms[i] = procedure_clock.elapsed();
        }
    }

    if (bump == BumpState::Passed || bump == BumpState::Failed || bump == BumpState::NotRunning) {
        // A test the detector did not run has no result to keep.
        history_outcome = bump != BumpState::NotRunning;
        finishRecords(bump == BumpState::Passed,
                      bump == BumpState::Passed ? QString()
                      : bump == BumpState::Failed ? QStringLiteral("detector reported failure")
                      : QStringLiteral("detector not running the test"));
        writeRecords();
    }
    if (bump == BumpState::LinkLost || lineLost(live)) {
        loseLink();
        return;
    }
    if (fidFailed)
        showExchangeError();

    if (!timerRunning()) {
        // The operator left the tab: whatever was in progress is interrupted.
        const bool waiting = procedureWaiting();
        if (waiting)
            beginRecords(kindOf(stage), true);
        if (waiting || bumpRunning()) {
            finishRecords(false, QStringLiteral("interrupted"));
            writeRecords();
        }
        CurrentConfigCalib(int(procedureOf(stage)));
        TimerStop();
    }
}

void Calibration::loseLink()
{
    // The detector no longer answers: a zero or span waiting for its
    // confirmation cannot be confirmed, and a bump test's outcome is unknown.
    const bool waiting = procedureWaiting();
    if (waiting)
        beginRecords(kindOf(stage), true);
    if (waiting || bumpRunning()) {
        finishRecords(false, QStringLiteral("link lost"));
        writeRecords();
    }
    CurrentConfigCalib(int(procedureOf(stage)));
    showExchangeError();
    // The status bar no longer claims the last good transfer.
    emit statusMessage(tr("Ошибка обмена данными"));
}

// ---------------------------------------------------------------------------
// Device options

void Calibration::showExchangeError() { ui->labelStatusInfo->setText(tr("Ошибка обмена данными")); }

void Calibration::writeOption(quint32 bit, int state)
{
    Command &cmd = Command::instance();
    if (updating || (cmd.protocol_version != 0 && cmd.protocol_version != 1))
        return;
    if (Link::anyFailed(setOption(cmd, bit, state != 0))) {
        showExchangeError();
        QMessageBox::warning(this, tr("Ошибка"), tr("Ошибка обмена данными"));
    }
}

void Calibration::on_checkBox_Block_Sound_stateChanged(int state) { writeOption(OptAlarmSignalOff, state); }

void Calibration::on_checkBox_BlockCalibmenu_stateChanged(int state) { writeOption(::OptCalibMenuBlocked, state); }

void Calibration::on_spinBoxIntervalBump_valueChanged(int value)
{
    if (updating)
        return;
    ChannelSettings(Command::instance(), 0).setBumpInterval(value);
}

// ---------------------------------------------------------------------------
// Calibration journal

void Calibration::beginRecords(quint8 kindCode, bool tickedOnly)
{
    Command &cmd = Command::instance();
    pending.fill(false);
    for (int k = 0; k < channelsInUse(); ++k) {
        Calibration_Channel *panel = panels[size_t(k)];
        if (!channelOn(cmd, k) || (tickedOnly && !panel->isTicked()))
            continue;
        Record r = recordFor(cmd, k, kindCode);
        r.before = panel->concentrationShown();
        r.cylinder = kindCode == KindZero ? 0.0 : panel->gasShown();
        records[size_t(k)] = r;
        pending[size_t(k)] = true;
    }
}

void Calibration::finishRecords(bool passed, const QString &note)
{
    for (int k = 0; k < channelsInUse(); ++k) {
        if (!pending[size_t(k)])
            continue;
        Record &r = records[size_t(k)];
        r.after = panels[size_t(k)]->concentrationShown();
        r.time = QDateTime::currentDateTime();
        r.passed = passed;
        r.note = note;
        r.durationMs = procedure_clock.isValid() ? procedure_clock.elapsed() : -1;
        if (r.procedure == QLatin1String("bump"))
            r.threshold1Ms = threshold1_ms[size_t(k)];
    }
}

void Calibration::writeRecords()
{
    QVector<Record> written;
    for (int k = 0; k < 10; ++k) {
        if (!pending[size_t(k)])
            continue;
        pending[size_t(k)] = false;
        // The journal is a convenience beside the detector's own dates; a
        // folder that cannot be written does not stop a calibration.
        appendToJournal(JournalPath(), records[size_t(k)]);
        written.append(records[size_t(k)]);
    }
    const bool outcome = std::exchange(history_outcome, false);
    if (!outcome || written.isEmpty())
        return;
    // The service history keeps the detector's outcomes, with the cylinder
    // that served; the queue takes them without waiting for the database.
    const int picked = cylinder_box->currentIndex() - 1;
    const CylinderChoice *cylinder = picked >= 0 && picked < cylinders.size() ? &cylinders[picked] : nullptr;
    ServiceHistory::calibration(Command::instance(), written, cylinder ? cylinder->uid : QString(),
                                cylinder ? cylinder->concentration : -1.0);
    if (ServiceHistory::recorder() && Command::instance().port_connected != 0) {
        certificate_serial = written.first().serial;
        certificate_model = written.first().model;
        certificate_bump = written.first().procedure == QLatin1String("bump");
        certificate_button->show();
    }
}

// ---------------------------------------------------------------------------
// Cylinder and certificate

void Calibration::fillCylinders()
{
    cylinders.clear();
    const QDate today = QDate::currentDate();
    for (const History::CylinderRow &row : ServiceHistory::cylinders()) {
        CylinderChoice c;
        c.uid = row.uid;
        c.concentration = row.concentration;
        c.expiry = row.expiry;
        c.text = QStringLiteral("%1 %2 %3").arg(row.gas, QString::number(row.concentration), row.unit);
        if (!row.lot.isEmpty())
            c.text += tr(", партия %1").arg(row.lot);
        if (row.expiry.isValid() && row.expiry < today)
            c.text += tr(" (просрочен)");
        cylinders.append(c);
    }
    QSignalBlocker block(cylinder_box);
    cylinder_box->clear();
    cylinder_box->addItem(QStringLiteral("—"));
    int current = 0;
    for (int i = 0; i < cylinders.size(); ++i) {
        cylinder_box->addItem(cylinders[i].text, cylinders[i].uid);
        if (!g_pickedCylinder.isEmpty() && cylinders[i].uid == g_pickedCylinder)
            current = i + 1;
    }
    cylinder_box->setCurrentIndex(current);
    cylinder_box->setToolTip(tr("Баллон с газом"));
    cylinder_box->setEnabled(!cylinders.isEmpty());
}

QString Calibration::cylinderWarning() const
{
    const int picked = cylinder_box ? cylinder_box->currentIndex() - 1 : -1;
    if (picked < 0 || picked >= cylinders.size())
        return QString();
    const CylinderChoice &c = cylinders[picked];
    if (!c.expiry.isValid() || c.expiry >= QDate::currentDate())
        return QString();
    return tr("Срок годности баллона истёк %1").arg(c.expiry.toString(QStringLiteral("dd.MM.yyyy")));
}

void Calibration::cylinderPicked(int index)
{
    g_pickedCylinder = index > 0 && index <= cylinders.size() ? cylinders[index - 1].uid : QString();
    const QString warning = cylinderWarning();
    cylinder_box->setStyleSheet(warning.isEmpty() ? QString() : QStringLiteral("color: red"));
    // A procedure's prompt stays; the warning shows while the page is idle,
    // and goes with a cylinder that is not expired.
    if (!Calib::isActive(stage)) {
        if (!warning.isEmpty())
            ui->labelStatusInfo->setText(warning);
        else if (ui->labelStatusInfo->text() == cylinder_warning_shown)
            ui->labelStatusInfo->setText(QStringLiteral(" "));
    }
    cylinder_warning_shown = warning;
}

void Calibration::offerCertificate()
{
    // The outcome may still be on its way to the database.
    if (History::Recorder *recorder = ServiceHistory::recorder(); recorder && recorder->available())
        recorder->waitWritten(2000);
    offerCalibrationCertificate(this, QString::number(certificate_serial), certificate_model, certificate_bump);
}
