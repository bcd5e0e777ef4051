/*
 * Edits one channel's alarm thresholds 1-3, calibration-gas concentration, TWA and STEL limits,
 * STEL interval, alarm directions and auto-zero flag in the Command singleton's channel records.
 * Layout p0 keeps integer counts and layout p1 keeps float values. UpdateParam reads the selected
 * channel's record, sets decimals, entry range and unit suffix on every value box, and shows the
 * stored values scaled to display units. Each edit slot converts the entry back and writes it into
 * the same record, mostly through ChannelValueEdits. The `updating` flag is raised whenever the
 * page sets widgets itself, so the resulting change signals do not store anything. Slots that
 * change the display format call UpdateParam again to redraw.
 */
#include "devicesetting_1_window.h"
#include "ui_devicesetting_1_window.h"

#include "channel_value_edits.h"
#include "command.h"
#include "measurewindowconcentration.h"
#include "shown_range.h"
#include "value_tables.h"

#include <cfloat>
#include <cmath>
#include <vector>


using ChannelValueEdits::divisor;

namespace {

// Example: 0x8064 is a falling threshold of 100 counts (0x64), and 0x0064 is the same count
// rising.
constexpr quint16 ThresholdFalling = 0x8000; // layout p0: bit 15 of a threshold
constexpr quint16 ThresholdCountMax = 0x7FFF; // layout p0: bits 0-14 of a threshold
// Masks for channel_flags, used with both the 16-bit p0 field and the 32-bit p1 field.
constexpr quint32 AutoZeroBit = 1u << 3;
constexpr quint32 CircuitChangedBit = 1u << 2;

} // namespace

DeviceSetting_1_Window::DeviceSetting_1_Window(QWidget *parent, unsigned short channel)
    : EmbeddedPage(parent), ui(new Ui::DeviceSetting_1_Window), channel(channel)
{
    ui->setupUi(this);
    // The calibration gas is set on the calibration pages, not here.
    ui->label_4->hide();
    ui->doubleSpinBoxConcCalibGas->hide();

    if (Command::instance().model().family == ModelFamily::M1)
        ui->ParamSensgroupBox->setCheckable(false); // the only channel cannot be switched off

    // Filling the combo box emits index signals; the flag keeps the slots from storing them.
    updating = true;
    for (int i = 0; i < 3; ++i)
        ui->comboBoxDiscreteness->addItem(QLatin1String(Discretiness_mas[i]));
    updating = false;

    UpdateParam(channel);
}

DeviceSetting_1_Window::~DeviceSetting_1_Window()
{
    delete ui;
}

// Every store slot checks this first. Edits are written only for layout 0 or 1 and for a channel
// index 0..9.
bool DeviceSetting_1_Window::layoutKnown() const
{
    const qint16 version = Command::instance().protocol_version;
    return (version == 0 || version == 1) && channel <= 9;
}

void DeviceSetting_1_Window::UpdateParam(unsigned short channel)
{
    // An out-of-range channel leaves the page unchanged. The previous `updating` value is saved
    // and restored, not cleared, so a call made while another refresh is running does not
    // re-enable the slots early.
    if (channel > 9)
        return;
    this->channel = channel;
    Command &cmd = Command::instance();
    const bool p0 = cmd.protocol_version == 0;
    const bool p1 = cmd.protocol_version == 1;
    const bool restore = updating;
    updating = true;

    quint16 fmt = 0;
    double maximum = 0;
    if (p0) {
        fmt = cmd.p0.channel[channel].display_format;
        // The entry limit is the largest raw value over the display divisor. p0 stops at 65535 and
        // p1 at 99999, so with a divisor of 10 the boxes accept up to 6553.5 or 9999.9. An unknown
        // layout leaves the maximum at 0.
        maximum = 65535.0 / divisor(cmd.p0.channel[channel].discreteness_display);
    } else if (p1) {
        fmt = cmd.p1.channel[channel].display_format;
        maximum = 99999.0 / divisor(cmd.p1.channel[channel].discreteness_display);
    }
    // display_format keeps the decimals in bits 4-5 and the unit index in bits 0-1. For example,
    // fmt 0x21 gives 2 decimals and UnitMeasure[1] as the suffix; an unknown layout leaves fmt 0,
    // which gives no decimals and the first unit.
    const int decimals = (fmt >> 4) & 3;
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[fmt & 3]);
    conversion_factor = cmd.UpdateConversionFactor(channel);
    UpdatecomboBoxUnitMeas(channel);

    // TWA and STEL rows only for toxic-gas channels; no unit choice for a
    // channel that measures in %VOL only.
    QWidget *const twaStelRow[] = {ui->label_28, ui->doubleSpinBoxLimitTWA, ui->label_29,
                                   ui->doubleSpinBoxLimitSTEL, ui->label_30, ui->spinBoxIntervalStel};
    QWidget *const displayRow[] = {ui->label_17, ui->comboBoxDiscreteness, ui->label_22, ui->comboBoxUnitMeas};
    for (QWidget *w : twaStelRow)
        w->hide();
    for (QWidget *w : displayRow)
        w->show();
    // The class bits take precedence over the oxygen bit. A channel with none of the PID, optical
    // or catalytic bits shows the TWA/STEL rows, unless it has the oxygen bit; then it shows
    // neither those rows nor the discreteness and unit rows. An optical channel that also has the
    // oxygen bit keeps only its display rows.
    if (!(fmt & (ChannelBits::ClassPid | ChannelBits::ClassOptical | ChannelBits::ClassCatalytic))) {
        if (fmt & ChannelBits::ClassOxygen) {
            for (QWidget *w : displayRow)
                w->hide();
        } else {
            for (QWidget *w : twaStelRow)
                w->show();
        }
    }

    QDoubleSpinBox *const valueBoxes[] = {ui->doubleSpinBoxConcCalibGas, ui->doubleSpinBoxLim_1,
                                          ui->doubleSpinBoxLim_2,        ui->doubleSpinBoxLim_3,
                                          ui->doubleSpinBoxLim_4,        ui->doubleSpinBoxLimitSTEL,
                                          ui->doubleSpinBoxLimitTWA};
    for (QDoubleSpinBox *box : valueBoxes) {
        box->setDecimals(decimals);
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    // The discreteness combo's index equals the number of decimals, so index 2 means two decimals.
    ui->comboBoxDiscreteness->setCurrentIndex(decimals);

    if (p0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[channel];
        // p0 values are integer counts, so raw_factor also divides by the base discreteness.
        // Stores use the same factor to turn display values back into counts. p1 values use
        // conversion_factor alone, and this branch leaves raw_factor unchanged.
        raw_factor = conversion_factor / divisor(ch.discreteness_base);
        ui->ParamSensgroupBox->setTitle(channelGasFormula(channel) + QStringLiteral(" ") + tr("Параметры"));
        // The group box is checked when channel_page holds this channel's own index.
        ui->ParamSensgroupBox->setChecked(ch.channel_page == qint16(channel));
        // Checked means rising. p0 reads bit 15 of each threshold, and p1 reads separate flag
        // bits. Threshold 4 is not edited on this page.
        ui->checkBoxLim1IncDec->setChecked(!(ch.alarm_threshold_1 & ThresholdFalling));
        ui->checkBoxLim2IncDec->setChecked(!(ch.alarm_threshold_2 & ThresholdFalling));
        ui->checkBoxLim3IncDec->setChecked(!(ch.alarm_threshold_3 & ThresholdFalling));
        ui->checkBoxAutoCalibZero->setChecked(ch.channel_flags & AutoZeroBit);
        ShownRange::show(ui->doubleSpinBoxConcCalibGas, ch.calib_gas_concentration * raw_factor);
        // Bit 15 is masked off so that the direction does not count in the value.
        ShownRange::show(ui->doubleSpinBoxLim_1, (ch.alarm_threshold_1 & ThresholdCountMax) * raw_factor);
        ShownRange::show(ui->doubleSpinBoxLim_2, (ch.alarm_threshold_2 & ThresholdCountMax) * raw_factor);
        ShownRange::show(ui->doubleSpinBoxLim_3, (ch.alarm_threshold_3 & ThresholdCountMax) * raw_factor);
        ShownRange::show(ui->doubleSpinBoxLim_4, ch.alarm_threshold_4 * raw_factor);
        ShownRange::show(ui->doubleSpinBoxLimitSTEL, ch.stel_limit * raw_factor);
        ShownRange::show(ui->doubleSpinBoxLimitTWA, ch.twa_limit * raw_factor);
        // Stored device time units are shown multiplied by device_time_unit_s. For example, 30
        // units at 0.5 show as 15.
        ui->spinBoxIntervalStel->setValue(int(ch.stel_interval * cmd.device_time_unit_s));
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p0.device.bump_interval);
    } else if (p1) {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        const double f = conversion_factor;
        ui->ParamSensgroupBox->setTitle(channelGasFormula(channel) + QStringLiteral(" ") + tr("Параметры"));
        ui->ParamSensgroupBox->setChecked(ch.channel_page == qint16(channel));
        ui->checkBoxLim1IncDec->setChecked(!(ch.channel_flags & ChannelBits::FlagFallingThreshold1));
        ui->checkBoxLim2IncDec->setChecked(!(ch.channel_flags & ChannelBits::FlagFallingThreshold2));
        ui->checkBoxLim3IncDec->setChecked(!(ch.channel_flags & ChannelBits::FlagFallingThreshold3));
        ui->checkBoxAutoCalibZero->setChecked(ch.channel_flags & AutoZeroBit);
        ShownRange::show(ui->doubleSpinBoxConcCalibGas, double(ch.calib_gas_concentration) * f);
        ShownRange::show(ui->doubleSpinBoxLim_1, double(ch.alarm_threshold_1) * f);
        ShownRange::show(ui->doubleSpinBoxLim_2, double(ch.alarm_threshold_2) * f);
        ShownRange::show(ui->doubleSpinBoxLim_3, double(ch.alarm_threshold_3) * f);
        ShownRange::show(ui->doubleSpinBoxLim_4, double(ch.alarm_threshold_4) * f);
        ShownRange::show(ui->doubleSpinBoxLimitSTEL, double(ch.stel_limit) * f);
        ShownRange::show(ui->doubleSpinBoxLimitTWA, double(ch.twa_limit) * f);
        ui->spinBoxIntervalStel->setValue(int(ch.stel_interval * cmd.device_time_unit_s));
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p1.device.bump_interval);
    }
    updating = restore;
}

// Fills the unit combo with the consecutive units the sensor allows, and records the first one in
// unit_base. A combo index plus unit_base then gives the UnitMeasure index.
void DeviceSetting_1_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const Command &cmd = Command::instance();
    quint16 fmt = 0;
    quint16 sensorConfig = 0;
    if (channel <= 9 && cmd.protocol_version == 0) {
        fmt = cmd.p0.channel[channel].display_format;
        sensorConfig = cmd.p0.channel[channel].sensor_config;
    } else if (channel <= 9 && cmd.protocol_version == 1) {
        fmt = cmd.p1.channel[channel].display_format;
        sensorConfig = cmd.p1.channel[channel].sensor_config;
    }
    // Which consecutive units the sensor class allows.
    const ChannelValueEdits::UnitRange units = ChannelValueEdits::displayedUnits(fmt, sensorConfig);
    const int first = units.first, last = units.last;

    const bool restore = updating;
    updating = true;
    ui->comboBoxUnitMeas->clear();
    unit_base = quint16(first);
    for (int i = first; i <= last; ++i)
        ui->comboBoxUnitMeas->addItem(QLatin1String(UnitMeasure[i]));
    // Example with units 1..2: stored unit 2 selects index 1. Stored unit 0 gives -1, and stored
    // unit 3 gives 2, which is not below the count; both leave no selection.
    const int current = (fmt & 3) - unit_base;
    ui->comboBoxUnitMeas->setCurrentIndex(current < ui->comboBoxUnitMeas->count() ? current : -1);
    updating = restore;
}

void DeviceSetting_1_Window::on_comboBoxDiscreteness_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // Once the format is stored, UpdateParam redraws decimals, ranges and values in the new
    // format.
    ChannelValueEdits::storeDisplayDecimals(channel, index);
    UpdateParam(channel);
}

void DeviceSetting_1_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // Adding unit_base turns the combo index back into the unit index stored in the format.
    ChannelValueEdits::storeDisplayUnit(channel, index + unit_base);
    UpdateParam(channel);
}

// Puts a corrected value into a box without firing the store slots; the caller's flag is kept.
void DeviceSetting_1_Window::showValue(QDoubleSpinBox *box, double value)
{
    const bool restore = updating;
    updating = true;
    box->setValue(value);
    updating = restore;
}

void DeviceSetting_1_Window::storeThreshold(int number, QDoubleSpinBox *box, double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    // When ChannelValueEdits reports a clamp, the box is reset to the value that was actually
    // stored, so the screen matches the record.
    const auto stored = ChannelValueEdits::storeThreshold(channel, number, value, raw_factor, conversion_factor);
    if (stored.clamped)
        showValue(box, stored.shows);
}

// Callers pass the same field from both layout records, so one slot serves p0 and p1.
void DeviceSetting_1_Window::storeCount(quint16 &countP0, float &valueP1, QDoubleSpinBox *box, double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    const auto stored = ChannelValueEdits::storeCount(countP0, valueP1, value, raw_factor, conversion_factor);
    if (stored.clamped)
        showValue(box, stored.shows);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLim_1_valueChanged(double value)
{
    storeThreshold(1, ui->doubleSpinBoxLim_1, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLim_2_valueChanged(double value)
{
    storeThreshold(2, ui->doubleSpinBoxLim_2, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLim_3_valueChanged(double value)
{
    storeThreshold(3, ui->doubleSpinBoxLim_3, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxConcCalibGas_valueChanged(double value)
{
    // The channel is checked here because the record fields are indexed before storeCount's own
    // checks run.
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].calib_gas_concentration, cmd.p1.channel[channel].calib_gas_concentration,
               ui->doubleSpinBoxConcCalibGas, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLimitTWA_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].twa_limit, cmd.p1.channel[channel].twa_limit,
               ui->doubleSpinBoxLimitTWA, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLimitSTEL_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].stel_limit, cmd.p1.channel[channel].stel_limit,
               ui->doubleSpinBoxLimitSTEL, value);
}

void DeviceSetting_1_Window::on_spinBoxIntervalStel_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // Minutes entered, device time units stored (truncated).
    const double unit = cmd.device_time_unit_s > 0 && std::isfinite(cmd.device_time_unit_s)
        ? cmd.device_time_unit_s : 1.0;
    // Example: 15 entered with a unit of 0.5 stores 30. 1 entered with a unit of 60 stores
    // trunc(0.0167) = 0. Results above 65535 are clamped, and the box is redrawn from the stored
    // value.
    double units = std::trunc(value / unit);
    const bool clamped = units > 65535.0;
    if (clamped)
        units = 65535.0;
    quint16 &field = cmd.protocol_version == 0 ? cmd.p0.channel[channel].stel_interval
                                               : cmd.p1.channel[channel].stel_interval;
    field = quint16(units);
    if (clamped) {
        const bool restore = updating;
        updating = true;
        ui->spinBoxIntervalStel->setValue(int(field * cmd.device_time_unit_s));
        updating = restore;
    }
}

void DeviceSetting_1_Window::storeDirection(int number, QCheckBox *box, int state)
{
    // Checked means the alarm acts on a rising value.
    box->setText(state ? tr("Возр.") : tr("Убыв."));
    if (updating || !layoutKnown())
        return;
    ChannelValueEdits::storeDirection(channel, number, state != 0);
}

void DeviceSetting_1_Window::on_checkBoxLim1IncDec_stateChanged(int state)
{
    storeDirection(1, ui->checkBoxLim1IncDec, state);
}

void DeviceSetting_1_Window::on_checkBoxLim2IncDec_stateChanged(int state)
{
    storeDirection(2, ui->checkBoxLim2IncDec, state);
}

void DeviceSetting_1_Window::on_checkBoxLim3IncDec_stateChanged(int state)
{
    storeDirection(3, ui->checkBoxLim3IncDec, state);
}

void DeviceSetting_1_Window::on_checkBoxAutoCalibZero_stateChanged(int state)
{
    // As with the direction boxes, the label is updated even while the page is refreshing.
    ui->checkBoxAutoCalibZero->setText(state ? tr("Вкл.") : tr("Выкл."));
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // Bit 2 tells the detector that a setting of the channel has changed.
    if (cmd.protocol_version == 0) {
        // Bit 2 is cleared first, then bit 3 is set or cleared. The p0 field is 16 bits wide, so
        // each result is cast back.
        quint16 &flags = cmd.p0.channel[channel].channel_flags;
        flags = quint16(flags & ~CircuitChangedBit);
        flags = state ? quint16(flags | AutoZeroBit) : quint16(flags & ~AutoZeroBit);
    } else {
        quint32 &flags = cmd.p1.channel[channel].channel_flags;
        flags &= ~CircuitChangedBit;
        flags = state ? (flags | AutoZeroBit) : (flags & ~AutoZeroBit);
    }
}

void DeviceSetting_1_Window::on_ParamSensgroupBox_clicked(bool checked)
{
    // Clicking the group box switches the channel on or off through its channel_page entry.
    if (!updating && layoutKnown())
        ChannelValueEdits::storeChannelPage(channel, checked);
}
