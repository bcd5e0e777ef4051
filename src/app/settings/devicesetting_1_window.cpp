/*
 * Edits one channel's sensor settings through the ChannelSettings held by ChannelPage. UpdateParam
 * selects the channel and works under the updating flag. It gives every concentration box the same
 * decimals, upper bound and unit suffix, picks the visible rows by sensor class and fills in the
 * values. The slots do nothing while that flag is set, so only the technician's changes are
 * written. Choosing a unit or a decimals count writes it and redraws the page, because both change
 * the format of every box.
 */
#include "devicesetting_1_window.h"
#include "ui_devicesetting_1_window.h"

#include "command.h"
#include "measurewindowconcentration.h"
#include "shown_range.h"
#include "value_tables.h"

#include <QScopedValueRollback>

#include <cfloat>
#include <cmath>
#include <vector>



DeviceSetting_1_Window::DeviceSetting_1_Window(QWidget *parent, unsigned short channel)
    : ChannelPage(parent, channel), ui(new Ui::DeviceSetting_1_Window)
{
    ui->setupUi(this);
    // The calibration gas is set on the calibration pages, not here.
    ui->label_4->hide();
    ui->doubleSpinBoxConcCalibGas->hide();

    if (Command::instance().model().family == ModelFamily::M1)
        ui->ParamSensgroupBox->setCheckable(false); // the only channel cannot be switched off

    updating = true;
    // Items are Discretiness_mas 0..2, so an index equals the decimals count that
    // setDisplayDecimals takes and decimalsShown gives.
    for (int i = 0; i < 3; ++i)
        ui->comboBoxDiscreteness->addItem(QLatin1String(Discretiness_mas[i]));
    updating = false;

    UpdateParam(channel);
}

DeviceSetting_1_Window::~DeviceSetting_1_Window()
{
    delete ui;
}

void DeviceSetting_1_Window::UpdateParam(unsigned short channel)
{
    // A channel above 9 leaves the page as it was.
    if (!showChannel(channel))
        return;
    const ChannelSettings &s = settings;
    // Restores the previous flag on return, so a redraw started from a slot leaves the flag as
    // that slot found it.
    const QScopedValueRollback<bool> redraw(updating, true);

    const double maximum = s.shownMaximum(99999.0);
    const int decimals = s.decimalsShown();
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[s.unitShown()]);
    // Runs under the same flag, so refilling the combo writes no unit.
    UpdatecomboBoxUnitMeas(channel);

    // TWA and STEL rows only for toxic-gas channels; no unit choice for a
    // channel that measures in %VOL only.
    using Class = ChannelSettings::SensorClass;
    QWidget *const twaStelRow[] = {ui->label_28, ui->doubleSpinBoxLimitTWA, ui->label_29,
                                   ui->doubleSpinBoxLimitSTEL, ui->label_30, ui->spinBoxIntervalStel};
    QWidget *const displayRow[] = {ui->label_17, ui->comboBoxDiscreteness, ui->label_22, ui->comboBoxUnitMeas};
    for (QWidget *w : twaStelRow)
        w->hide();
    for (QWidget *w : displayRow)
        w->show();
    // PID, optical and catalytic sensors get the display row and no TWA/STEL row. Any other sensor
    // with the oxygen class loses the display row too, and every other class shows both rows. A
    // sensor with both Pid and Oxygen counts as the first case.
    if (!s.hasClass(Class::Pid) && !s.hasClass(Class::Optical) && !s.hasClass(Class::Catalytic)) {
        if (s.hasClass(Class::Oxygen)) {
            for (QWidget *w : displayRow)
                w->hide();
        } else {
            for (QWidget *w : twaStelRow)
                w->show();
        }
    }

    using Value = ChannelSettings::Value;
    // The hidden calibration gas box is formatted and filled like the others.
    const std::pair<QDoubleSpinBox *, Value> values[] = {{ui->doubleSpinBoxConcCalibGas, Value::CalibGas},
                                                         {ui->doubleSpinBoxLim_4, Value::Threshold4},
                                                         {ui->doubleSpinBoxLimitSTEL, Value::StelLimit},
                                                         {ui->doubleSpinBoxLimitTWA, Value::TwaLimit}};
    QDoubleSpinBox *const thresholds[] = {ui->doubleSpinBoxLim_1, ui->doubleSpinBoxLim_2, ui->doubleSpinBoxLim_3};
    QCheckBox *const directions[] = {ui->checkBoxLim1IncDec, ui->checkBoxLim2IncDec, ui->checkBoxLim3IncDec};
    const auto format = [&](QDoubleSpinBox *box) {
        box->setDecimals(decimals);
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    };
    for (const auto &v : values)
        format(v.first);
    for (QDoubleSpinBox *box : thresholds)
        format(box);
    ui->comboBoxDiscreteness->setCurrentIndex(decimals);

    // With an unknown layout the boxes take the new format but keep the values they showed.
    if (s.valid()) {
        ui->ParamSensgroupBox->setTitle(channelGasFormula(channel) + QStringLiteral(" ") + tr("Параметры"));
        ui->ParamSensgroupBox->setChecked(s.channelOn());
        for (int n = 1; n <= 3; ++n)
            directions[n - 1]->setChecked(s.rising(n));
        ui->checkBoxAutoCalibZero->setChecked(s.autoZero());
        ShownRange::show(ui->doubleSpinBoxConcCalibGas, s.value(Value::CalibGas));
        for (int n = 1; n <= 3; ++n)
            ShownRange::show(thresholds[n - 1], s.threshold(n));
        // Skips the calibration gas, already shown above.
        for (const auto &v : values)
            if (v.second != Value::CalibGas)
                ShownRange::show(v.first, s.value(v.second));
        ui->spinBoxIntervalStel->setValue(s.stelIntervalShown());
        ShownRange::show(ui->spinBoxIntervalCalib, s.calibInterval());
        ShownRange::show(ui->spinBoxIntervalBump, s.bumpInterval());
    }
}

// Reads the channel through a fresh ChannelSettings, not the page's own. unit_base maps a combo
// index back to a UnitMeasure index: with units 2..4 and the current unit 3 the index is 1. A
// current unit of 5 gives 3, which is not below the count, so nothing is selected.
void DeviceSetting_1_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const ChannelSettings shown(Command::instance(), channel);
    // Which consecutive units the sensor class allows.
    const ChannelSettings::UnitRange units = shown.displayedUnits();
    const int first = units.first, last = units.last;

    const QScopedValueRollback<bool> redraw(updating, true);
    ui->comboBoxUnitMeas->clear();
    unit_base = quint16(first);
    for (int i = first; i <= last; ++i)
        ui->comboBoxUnitMeas->addItem(QLatin1String(UnitMeasure[i]));
    const int current = shown.unitShown() - unit_base;
    ui->comboBoxUnitMeas->setCurrentIndex(current < ui->comboBoxUnitMeas->count() ? current : -1);
}

void DeviceSetting_1_Window::on_comboBoxDiscreteness_activated(int index)
{
    // activated fires only on a choice in the list, not on setCurrentIndex in a redraw; the redraw
    // after the write reformats every box with the new decimals.
    if (updating || !layoutKnown() || index < 0)
        return;
    settings.setDisplayDecimals(index);
    UpdateParam(channel);
}

void DeviceSetting_1_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // Example: with unit_base 2, index 1 stores unit 3.
    settings.setDisplayUnit(index + unit_base);
    UpdateParam(channel);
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
    storeValue(ChannelSettings::Value::CalibGas, ui->doubleSpinBoxConcCalibGas, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLimitTWA_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::TwaLimit, ui->doubleSpinBoxLimitTWA, value);
}

void DeviceSetting_1_Window::on_doubleSpinBoxLimitSTEL_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::StelLimit, ui->doubleSpinBoxLimitSTEL, value);
}

void DeviceSetting_1_Window::on_spinBoxIntervalStel_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    // Minutes entered, device time units stored (truncated).
    const auto stored = settings.setStelInterval(value);
    // A clamped store redraws the box quietly with the minutes the stored value stands for.
    if (stored.clamped)
        showQuietly(ui->spinBoxIntervalStel, int(stored.shows));
}

// The label follows the state even during a redraw, so it matches the direction UpdateParam set;
// any non-zero state, partially checked included, stores a rising direction.
void DeviceSetting_1_Window::storeDirection(int number, QCheckBox *box, int state)
{
    // Checked means the alarm acts on a rising value.
    box->setText(state ? tr("Возр.") : tr("Убыв."));
    if (updating || !layoutKnown())
        return;
    settings.setRising(number, state != 0);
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
    ui->checkBoxAutoCalibZero->setText(state ? tr("Вкл.") : tr("Выкл."));
    // The store also tells the detector that a setting of the channel changed.
    if (!updating && layoutKnown())
        settings.setAutoZero(state != 0);
}

void DeviceSetting_1_Window::on_ParamSensgroupBox_clicked(bool checked)
{
    // clicked comes only from the technician; setChecked in UpdateParam does not emit it.
    if (!updating && layoutKnown())
        settings.setChannelOn(checked);
}
