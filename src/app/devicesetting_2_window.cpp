/*
 * Edits a second set of one channel's settings in the Command singleton: alarm threshold 4,
 * hysteresis, the molecular-weight and %LEL coefficients, gas formula, calibration and bump
 * intervals, and display decimals and unit. Layout p0 or p1 decides which channel record is used.
 * UpdateParam loads the record, shows or hides rows by sensor class, sets formats and ranges, and
 * shows the values. The slots write edits back through ChannelValueEdits and are guarded by
 * `updating`. After a coefficient edit, the page is redrawn with full_refresh cleared, so the
 * coefficient boxes are not rewritten while the operator types.
 */
#include "devicesetting_2_window.h"
#include "ui_devicesetting_2_window.h"

#include "channel_bits.h"
#include "channel_value_edits.h"
#include "command.h"
#include "measurewindowconcentration.h"
#include "shown_range.h"
#include "value_tables.h"


using namespace ChannelBits;

using ChannelValueEdits::divisor;

namespace {

// Changing the decimals rewrites the box's text, which must not happen to a
// box the operator is typing in.
void setDecimals(QDoubleSpinBox *box, int decimals)
{
    // UpdateParam calls this on every refresh, including the one that follows a coefficient edit
    // while that box has the focus.
    if (box->decimals() != decimals)
        box->setDecimals(decimals);
}

} // namespace

DeviceSetting_2_Window::DeviceSetting_2_Window(QWidget *parent, unsigned short channel)
    : EmbeddedPage(parent), ui(new Ui::DeviceSetting_2_Window), channel(channel)
{
    ui->setupUi(this);
    // Starting at 1 lets the first UpdateParam load the coefficient boxes.
    full_refresh = 1;
    // The sensor name and the base unit are set on the production page, not here.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_36), static_cast<QWidget *>(ui->lineEditSensorName),
                       static_cast<QWidget *>(ui->label_34), static_cast<QWidget *>(ui->comboBoxDiscreteness_2),
                       static_cast<QWidget *>(ui->label_33), static_cast<QWidget *>(ui->comboBoxUnitMeas_2)})
        w->hide();
    // The only channel of a single-channel detector cannot be switched off.
    if (Command::instance().model().channelCount == 1)
        ui->ParamSensgroupBox->setCheckable(false);

    // Filling the combo boxes emits index signals; the flag keeps the slots from storing them.
    updating = true;
    for (int i = 0; i < 3; ++i) {
        ui->comboBoxDiscreteness->addItem(QLatin1String(Discretiness_mas[i]));
        ui->comboBoxDiscreteness_2->addItem(QLatin1String(Discretiness_mas[i]));
    }
    updating = false;

    UpdateParam(channel);
}

DeviceSetting_2_Window::~DeviceSetting_2_Window()
{
    delete ui;
}

bool DeviceSetting_2_Window::layoutKnown() const
{
    const qint16 version = Command::instance().protocol_version;
    return (version == 0 || version == 1) && channel <= 9;
}

void DeviceSetting_2_Window::UpdateParam(unsigned short channel)
{
    // An out-of-range channel leaves the page unchanged. The previous `updating` value is restored
    // afterwards rather than cleared.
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
    QDoubleSpinBox *const coefficients[] = {ui->doubleSpinBoxMolecularWeight, ui->doubleSpinBoxLELCoeff};
    if (p0) {
        fmt = cmd.p0.channel[channel].display_format;
        // Same limit as on the other page: 65535 counts for p0, 99999 for p1, over the display
        // divisor.
        maximum = 65535.0 / divisor(cmd.p0.channel[channel].discreteness_display);
        // The coefficients are shown with 2 decimals in p0 and 5 decimals in p1.
        for (QDoubleSpinBox *box : coefficients)
            setDecimals(box, 2);
    } else if (p1) {
        fmt = cmd.p1.channel[channel].display_format;
        maximum = 99999.0 / divisor(cmd.p1.channel[channel].discreteness_display);
        for (QDoubleSpinBox *box : coefficients)
            setDecimals(box, 5);
    }
    conversion_factor = cmd.UpdateConversionFactor(channel);
    // Only p0 needs raw_factor, to turn counts into display units. In p1 it keeps its last value.
    if (p0)
        raw_factor = conversion_factor / divisor(cmd.p0.channel[channel].discreteness_base);
    UpdatecomboBoxUnitMeas(channel);

    // Which rows the sensor class needs: the %LEL coefficient for a
    // catalytic or infrared sensor, nothing about units for oxygen, the
    // mg/m3 coefficient otherwise.
    QWidget *const displayRows[] = {ui->label_17, ui->comboBoxDiscreteness, ui->label_18, ui->comboBoxUnitMeas};
    QWidget *const weightRow[] = {ui->label_38, ui->doubleSpinBoxMolecularWeight};
    QWidget *const lelRow[] = {ui->label_39, ui->doubleSpinBoxLELCoeff};
    // Any optical or catalytic bit makes the sensor an LEL sensor. Oxygen counts only without
    // those bits. A catalytic channel shows the LEL row and the display rows. An oxygen-only
    // channel shows neither coefficient nor display rows. Any other channel shows the
    // molecular-weight row.
    const bool lel = fmt & (ClassOptical | ClassCatalytic);
    const bool oxygen = !lel && (fmt & ClassOxygen);
    // Rows change only when they must: hiding the box being typed in would
    // take the focus from it and rewrite its text.
    const auto show = [](QWidget *w, bool on) {
        // isHidden() equal to `on` means the widget's visibility differs from the wanted state.
        // Only then is setVisible called.
        if (w->isHidden() == on)
            w->setVisible(on);
    };
    for (QWidget *w : displayRows)
        show(w, !oxygen);
    for (QWidget *w : weightRow)
        show(w, !lel && !oxygen);
    for (QWidget *w : lelRow)
        show(w, lel);

    // The same decimals and unit also set the visible combo boxes below. decimalsBase selects the
    // hidden base-discreteness combo.
    const int decimals = decimalsShown(fmt);
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[unitShown(fmt)]);
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxLim_4, ui->doubleSpinBoxHist_1}) {
        box->setDecimals(decimals);
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    ui->comboBoxDiscreteness->setCurrentIndex(decimals);
    ui->comboBoxDiscreteness_2->setCurrentIndex(decimalsBase(fmt));

    if (p0 || p1) {
        ui->ParamSensgroupBox->setTitle(channelGasFormula(channel) + QStringLiteral(" ") + tr("Параметры"));
    }
    if (p0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[channel];
        ui->ParamSensgroupBox->setChecked(ch.channel_page == qint16(channel));
        ui->lineEditSensorName->setText(ChannelValueEdits::fieldText(ch.sensor_name));
        ui->lineEditMolecularForm->setText(ChannelValueEdits::fieldText(ch.gas_formula));
        ShownRange::show(ui->doubleSpinBoxLim_4, ch.alarm_threshold_4 * raw_factor);
        ShownRange::show(ui->doubleSpinBoxHist_1, ch.hysteresis * raw_factor);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p0.device.bump_interval);
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        // Skipped when a coefficient edit triggers the refresh, so the box being typed in keeps
        // its text.
        if (full_refresh) {
            ShownRange::show(ui->doubleSpinBoxMolecularWeight, ch.molecular_weight);
            ShownRange::show(ui->doubleSpinBoxLELCoeff, ch.lel_coefficient);
        }
    } else if (p1) {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        ui->ParamSensgroupBox->setChecked(ch.channel_page == qint16(channel));
        ui->lineEditSensorName->setText(ChannelValueEdits::fieldText(ch.sensor_name));
        ui->lineEditMolecularForm->setText(ChannelValueEdits::fieldText(ch.gas_formula));
        ShownRange::show(ui->doubleSpinBoxLim_4, double(ch.alarm_threshold_4) * conversion_factor);
        ShownRange::show(ui->doubleSpinBoxHist_1, double(ch.hysteresis) * conversion_factor);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p1.device.bump_interval);
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        if (full_refresh) {
            ShownRange::show(ui->doubleSpinBoxMolecularWeight, ch.molecular_weight);
            ShownRange::show(ui->doubleSpinBoxLELCoeff, ch.lel_coefficient);
        }
    }
    updating = restore;
}

// Fills the visible display-unit combo and the hidden base-unit combo. Each combo keeps its own
// first unit, so an index can be mapped back.
void DeviceSetting_2_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const Command &cmd = Command::instance();
    quint16 fmt = 0;
    quint16 config = 0;
    if (channel <= 9 && cmd.protocol_version == 0) {
        fmt = cmd.p0.channel[channel].display_format;
        config = cmd.p0.channel[channel].sensor_config;
    } else if (channel <= 9 && cmd.protocol_version == 1) {
        fmt = cmd.p1.channel[channel].display_format;
        config = cmd.p1.channel[channel].sensor_config;
    }
    const ChannelValueEdits::UnitRange shownUnits = ChannelValueEdits::displayedUnits(fmt, config);
    const ChannelValueEdits::UnitRange baseUnits = ChannelValueEdits::mainUnits(fmt);

    const bool restore = updating;
    updating = true;
    const auto fill = [](QComboBox *box, ChannelValueEdits::UnitRange units, int current) {
        box->clear();
        for (int i = units.first; i <= units.last; ++i)
            box->addItem(QLatin1String(UnitMeasure[i]));
        const int index = current - units.first;
        // A stored unit outside the range leaves no selection. For example, with units 1..3, unit
        // 0 gives index -1 and unit 4 gives 3.
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    };
    display_unit_base = quint16(shownUnits.first);
    main_unit_base = quint16(baseUnits.first);
    fill(ui->comboBoxUnitMeas, shownUnits, unitShown(fmt));
    fill(ui->comboBoxUnitMeas_2, baseUnits, unitBase(fmt));
    updating = restore;
}

void DeviceSetting_2_Window::on_lineEditMolecularForm_textEdited(const QString &text)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // The text goes into whichever record matches the layout; layoutKnown has already limited that
    // to 0 or 1.
    if (cmd.protocol_version == 0)
        ChannelValueEdits::setFieldText(cmd.p0.channel[channel].gas_formula, text);
    else
        ChannelValueEdits::setFieldText(cmd.p1.channel[channel].gas_formula, text);
}

void DeviceSetting_2_Window::storeCoefficient(float &fieldP0, float &fieldP1, QDoubleSpinBox *box, double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    // Only the current layout's field is written. unitCoefficient converts the entered value for
    // that layout.
    const qint16 layout = Command::instance().protocol_version;
    (layout == 0 ? fieldP0 : fieldP1) = ChannelValueEdits::unitCoefficient(layout, value);
    // Redraw what the new coefficient changes, without rewriting the box
    // being typed in.
    full_refresh = 0;
    // The refresh recomputes conversion_factor and raw_factor and redraws threshold 4 and
    // hysteresis in units that depend on the coefficient. The cleared flag leaves both coefficient
    // boxes untouched, and the flag is set again afterwards.
    UpdateParam(channel);
    full_refresh = 1;
}

void DeviceSetting_2_Window::on_doubleSpinBoxMolecularWeight_valueChanged(double value)
{
    // Checked before indexing, because the field references are formed before storeCoefficient's
    // own checks run.
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCoefficient(cmd.p0.channel[channel].molecular_weight, cmd.p1.channel[channel].molecular_weight,
                     ui->doubleSpinBoxMolecularWeight, value);
}

void DeviceSetting_2_Window::on_doubleSpinBoxLELCoeff_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCoefficient(cmd.p0.channel[channel].lel_coefficient, cmd.p1.channel[channel].lel_coefficient,
                     ui->doubleSpinBoxLELCoeff, value);
}

void DeviceSetting_2_Window::showValue(QDoubleSpinBox *box, double value)
{
    const bool restore = updating;
    updating = true;
    box->setValue(value);
    updating = restore;
}

void DeviceSetting_2_Window::storeCount(quint16 &countP0, float &valueP1, QDoubleSpinBox *box, double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    const auto stored = ChannelValueEdits::storeCount(countP0, valueP1, value, raw_factor, conversion_factor);
    // When ChannelValueEdits reports a clamp, the box is reset to what was stored, without firing
    // this slot again.
    if (stored.clamped)
        showValue(box, stored.shows);
}

void DeviceSetting_2_Window::on_doubleSpinBoxLim_4_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].alarm_threshold_4, cmd.p1.channel[channel].alarm_threshold_4,
               ui->doubleSpinBoxLim_4, value);
}

void DeviceSetting_2_Window::on_doubleSpinBoxHist_1_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].hysteresis, cmd.p1.channel[channel].hysteresis, ui->doubleSpinBoxHist_1,
               value);
}

void DeviceSetting_2_Window::on_comboBoxDiscreteness_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    ChannelValueEdits::storeDisplayDecimals(channel, index);
    // The new decimals change every value box's format, so the whole page is redrawn.
    UpdateParam(channel);
}

void DeviceSetting_2_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // Adding display_unit_base turns the combo index back into the stored unit index.
    ChannelValueEdits::storeDisplayUnit(channel, index + display_unit_base);
    UpdateParam(channel);
}

void DeviceSetting_2_Window::on_spinBoxIntervalBump_valueChanged(int value)
{
    // The bump interval is device-wide, not per channel, so no channel is passed.
    if (!updating && layoutKnown())
        ChannelValueEdits::storeBumpInterval(ShownRange::entered(ui->spinBoxIntervalBump, value));
}

void DeviceSetting_2_Window::on_spinBoxIntervalCalib_valueChanged(int value)
{
    if (!updating && layoutKnown())
        ChannelValueEdits::storeCalibInterval(channel, ShownRange::entered(ui->spinBoxIntervalCalib, value));
}

void DeviceSetting_2_Window::on_ParamSensgroupBox_clicked(bool checked)
{
    // Clicking the group box switches the channel on or off through its channel_page entry.
    if (!updating && layoutKnown())
        ChannelValueEdits::storeChannelPage(channel, checked);
}
