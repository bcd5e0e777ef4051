/*
 * One channel's calibration panel: it draws the channel from the installed Command's device image
 * and, when the page confirms, runs that channel's zero or span through calibrateChannel. The page
 * picks the mode with CurrentConfigCalibChannel, which saves the stored gas and the kind code and
 * then redraws through UpdateParam. The ticks call UpdateParamCalib for live values and ShowTrend
 * for the chart. The updating flag is raised around every redraw, so the value-changed slots fired
 * by the redraw's own setValue calls store nothing back into the image.
 */
#include "calibration_channel.h"
#include "ui_calibration_channel.h"

#include "accounts.h"
#include "calibration_link.h"
#include "calibration_procedure.h"
#include "channel_settings.h"
#include "command.h"
#include "live_trend.h"
#include "trendchart.h"
#include "value_tables.h"

#include <QKeyEvent>
#include <cmath>

using namespace Calib;

namespace {

// A non-finite value is shown as 0 rather than handed to a spin box.
double shownValue(double v) { return std::isfinite(v) ? v : 0.0; }

// The trend sits under the panel's fields, which end 187 px down; the panel
// grows by its height.
constexpr int TrendTop = 192;
constexpr int TrendHeight = 76;

} // namespace

Calibration_Channel::Calibration_Channel(QWidget *parent, unsigned short channel)
    : QDialog(parent), ui(new Ui::Calibration_Channel), channel(channel)
{
    ui->setupUi(this);
    const QString &name = Command::instance().login_name;
    // Service accounts see the ADC frame and the ordinary user does not; any other login name
    // leaves the frame as the form set it.
    if (name == login_admin || name == login_creator)
        ui->frameCalibServiceADC->show();
    else if (name == login_user)
        ui->frameCalibServiceADC->hide();
    if (LiveTrends::enabled()) {
        trend_view = new TrendChartView(ui->groupBox_Chan);
        // The chart spans the panel's width less 8 px on each side. Example: a 400 px panel gets a
        // 384 px chart at x 8, y 192, 76 px high, and the group box and the panel grow to 192 + 76
        // + 6 = 274 px.
        trend_view->setGeometry(8, TrendTop, width() - 16, TrendHeight);
        const int grown = TrendTop + TrendHeight + 6;
        ui->groupBox_Chan->resize(width(), grown);
        setFixedSize(width(), grown);
    }
    // The panel is drawn in zero mode (kind 0) until the page picks a mode.
    UpdateParam(channel, 0);
}

void Calibration_Channel::ShowTrend(const trend::LiveTrend &trend)
{
    Command &cmd = Command::instance();
    // Nothing is drawn without a chart, for a channel past 9, or on a layout other than 0 or 1,
    // because the thresholds and decimals come from that layout's record.
    if (!trend_view || channel > 9 || (cmd.protocol_version != 0 && cmd.protocol_version != 1))
        return;
    trend_view->showTrend(trend, channel, trend::shownThresholds(cmd, channel),
                          ChannelSettings(cmd, channel).decimalsShown());
}

Calibration_Channel::~Calibration_Channel() { delete ui; }

void Calibration_Channel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    // Every key other than Escape still reaches QDialog's own handling.
    QDialog::keyPressEvent(event);
}

void Calibration_Channel::UpdateParam(unsigned short ch, unsigned short kindCode)
{
    Command &cmd = Command::instance();
    if (ch > 9)
        return;
    // Only layouts 0 and 1 have records that the title and unit suffix can be read from; on any
    // other layout those stay as they were.
    const bool known = cmd.protocol_version == 0 || cmd.protocol_version == 1;
    updating = true;
    if (known)
        ui->groupBox_Chan->setTitle(ChannelSettings(cmd, ch).gasFormula() + QLatin1Char(' ')
                                    + tr("Калибровка Сенсора"));

    channel = ch;
    // The box is re-enabled first, so a channel locked by an earlier redraw is unlocked once it
    // may be calibrated again.
    ui->checkBox->setEnabled(true);
    // Only on layout 1 is a channel that calibratable rejects unticked and locked; on layout 0 the
    // box stays enabled.
    if (cmd.protocol_version == 1 && !calibratable(cmd, ch)) {
        ui->checkBox->setChecked(false);
        ui->checkBox->setEnabled(false);
    }

    // The factor between base and displayed unit is kept for the later gas and concentration
    // conversions of this panel.
    conversion_factor = cmd.UpdateConversionFactor(ch);

    const bool on = channelOn(cmd, ch);
    ui->groupBox_Chan->setEnabled(on);
    // A switched-off channel's panel is greyed and unticked, so a confirmation skips it.
    if (!on)
        ui->checkBox->setChecked(false);

    // Digital sensors get their ADC boxes disabled.
    const bool digital = digitalSensor(cmd, ch);
    ui->doubleSpinBoxChan_ADC_ZERO->setEnabled(!digital);
    ui->doubleSpinBoxChan_ADC_SPAN->setEnabled(!digital);
    ui->doubleSpinBoxChan_ADC_CURRENT->setEnabled(!digital);

    // The gas box value for the kind, in the displayed unit; it is written only after the suffix
    // and decimals are set below.
    const double gas = gasValue(cmd, ch, quint8(kindCode), conversion_factor);

    // Sensor temperature, humidity, calibration temperature and the service value are kept only by
    // layout 1, so their boxes and labels are hidden on any other layout.
    const bool p1 = cmd.protocol_version == 1;
    for (QWidget *w : {static_cast<QWidget *>(ui->doubleSpinBoxChan_Temp_Chan), static_cast<QWidget *>(ui->label_8),
                       static_cast<QWidget *>(ui->doubleSpinBoxChan_Humidity_Chan), static_cast<QWidget *>(ui->label_9),
                       static_cast<QWidget *>(ui->doubleSpinBoxChan_Temp_Calib), static_cast<QWidget *>(ui->label_6),
                       static_cast<QWidget *>(ui->doubleSpinBoxChan_2), static_cast<QWidget *>(ui->label_CHAN_4)})
        w->setVisible(p1);

    if (known) {
        const ChannelSettings shown(cmd, ch);
        const int decimals = shown.decimalsShown();
        const QString suffix = QLatin1Char(' ') + QLatin1String(UnitMeasure[shown.unitShown()]);
        for (QDoubleSpinBox *box : {ui->doubleSpinBoxChan, ui->doubleSpinBoxChan_1}) {
            box->setDecimals(decimals);
            box->setSuffix(suffix);
        }
        ui->doubleSpinBoxChan_2->setSuffix(suffix);
    }
    ui->doubleSpinBoxChan->setValue(shownValue(gas));
    updating = false;
}

void Calibration_Channel::UpdateParamCalib(unsigned short ch)
{
    Command &cmd = Command::instance();
    // An off channel keeps its last shown values; no live read is made for it.
    if (ch > 9 || !channelOn(cmd, ch))
        return;
    updating = true;
    ui->doubleSpinBoxChan_1->setValue(shownValue(liveConcentration(cmd, ch, conversion_factor)));
    const ChannelSettings shown(cmd, ch);
    if (shown.valid()) {
        ui->doubleSpinBoxChan_ADC_ZERO->setValue(shown.adcZero());
        ui->doubleSpinBoxChan_ADC_CURRENT->setValue(shown.adcCurrent());
        // The span box shows the current ADC reading minus the zero. Example: zero 410 and current
        // 1650 show a span of 1240.
        ui->doubleSpinBoxChan_ADC_SPAN->setValue(shown.adcCurrent() - shown.adcZero());
        ui->spinBoxIntervalCalib->setValue(shown.calibInterval());
    }
    // Sensor climate and the service value: layout p1 only.
    if (shown.floats()) {
        ui->doubleSpinBoxChan_Temp_Chan->setValue(shown.sensorTemperature());
        ui->doubleSpinBoxChan_Humidity_Chan->setValue(shown.sensorHumidity());
        ui->doubleSpinBoxChan_Temp_Calib->setValue(shown.calibTemperature());
        ui->doubleSpinBoxChan_2->setValue(shown.calibServiceValue(conversion_factor));
    }
    updating = false;
}

void Calibration_Channel::CurrentConfigCalibChannel(int mode)
{
    // The stored gas is saved before the mode changes, so a later CalibrateChannel can hand it to
    // calibrateChannel.
    gas_before = storedGas(Command::instance(), channel);
    const std::optional<Procedure> procedure = procedureNumbered(mode);
    // An unknown mode number keeps the earlier kind and leaves the label and editing as they were,
    // but the panel is still redrawn.
    if (procedure)
        kind = kindOf(*procedure);
    if (procedure == Procedure::Zero || procedure == Procedure::Span) {
        ui->label_CHAN->setText(tr("Кал-ый газ:"));
        ui->doubleSpinBoxChan->setReadOnly(false);
        // In zero and span the operator types the cylinder's gas; in a bump test the box only
        // shows threshold 1 and takes no input.
        ui->doubleSpinBoxChan->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    } else if (procedure == Procedure::Bump) {
        ui->label_CHAN->setText(tr("Порог 1:"));
        ui->doubleSpinBoxChan->setReadOnly(true);
        ui->doubleSpinBoxChan->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    UpdateParam(channel, kind);
}

void Calibration_Channel::on_doubleSpinBoxChan_valueChanged(double value)
{
    // The box shows the calibration gas in zero and span mode only; a redraw
    // stores nothing.
    if (updating || (kind != KindZero && kind != KindSpan))
        return;
    storeGas(Command::instance(), channel, value, conversion_factor);
}

void Calibration_Channel::on_spinBoxIntervalCalib_valueChanged(int value)
{
    if (updating)
        return;
    // The interval is written straight into this channel's record in the device image.
    ChannelSettings(Command::instance(), channel).setCalibInterval(value);
}

bool Calibration_Channel::isTicked() const { return ui->checkBox->isChecked(); }

double Calibration_Channel::gasShown() const { return ui->doubleSpinBoxChan->value(); }

double Calibration_Channel::concentrationShown() const { return ui->doubleSpinBoxChan_1->value(); }

quint16 Calibration_Channel::CalibrateChannel(unsigned short ch, unsigned short kindCode)
{
    Command &cmd = Command::instance();
    // Both flags are cleared first, so a panel skipped this time does not report the outcome of an
    // earlier calibration.
    last_done = false;
    last_sensor_error = false;
    // An unticked channel, a kind other than zero or span, an unknown layout or a channel past 9
    // does nothing and returns ResultOk, which leaves the page's OR of all panels' results
    // undisturbed.
    if (!ui->checkBox->isChecked() || (kindCode != KindZero && kindCode != KindSpan)
        || (cmd.protocol_version != 0 && cmd.protocol_version != 1) || ch > 9)
        return Link::ResultOk;

    last_done = true;
    const ChannelOutcome out = calibrateChannel(cmd, ch, quint8(kindCode), ui->doubleSpinBoxChan->value(),
                                                conversion_factor, &gas_before);
    last_sensor_error = out.sensorError;
    // A sensor error outranks a transfer failure in the result line.
    if (out.sensorError)
        ui->labelErrChan->setText(tr("Ошибка"));
    else if (Link::anyFailed(out.result))
        ui->labelErrChan->setText(tr("Ошибка передачи"));
    else
        ui->labelErrChan->setText(tr("Выполнено"));
    return out.result;
}

void Calibration_Channel::ClearResult() { ui->labelErrChan->clear(); }
