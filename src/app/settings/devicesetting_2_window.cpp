/*
 * Edits one channel's gas identity and service settings through ChannelPage's ChannelSettings.
 * UpdateParam redraws under the updating flag and changes decimals and row visibility only when
 * they differ, so a box in use keeps its focus and text. The slots write single fields while the
 * flag is clear. A coefficient entry is written and then redrawn with full_refresh at 0, which
 * updates the rest of the page but leaves both coefficient boxes as typed. Choosing a displayed
 * unit or decimals writes it and redraws the page.
 */
#include "devicesetting_2_window.h"
#include "ui_devicesetting_2_window.h"

#include "command.h"
#include "measurewindowconcentration.h"
#include "shown_range.h"
#include "value_tables.h"

#include <QScopedValueRollback>



namespace {

// Changing the decimals rewrites the box's text, which must not happen to a
// box the operator is typing in.
void setDecimals(QDoubleSpinBox *box, int decimals)
{
    if (box->decimals() != decimals)
        box->setDecimals(decimals);
}

} // namespace

DeviceSetting_2_Window::DeviceSetting_2_Window(QWidget *parent, unsigned short channel)
    : ChannelPage(parent, channel), ui(new Ui::DeviceSetting_2_Window)
{
    ui->setupUi(this);
    // 1 so the first redraw fills the coefficient boxes.
    full_refresh = 1;
    // The sensor name and the base unit are set on the production page, not here.
    for (QWidget *w : {static_cast<QWidget *>(ui->label_36), static_cast<QWidget *>(ui->lineEditSensorName),
                       static_cast<QWidget *>(ui->label_34), static_cast<QWidget *>(ui->comboBoxDiscreteness_2),
                       static_cast<QWidget *>(ui->label_33), static_cast<QWidget *>(ui->comboBoxUnitMeas_2)})
        w->hide();
    // The only channel of a single-channel detector cannot be switched off.
    if (Command::instance().model().channelCount == 1)
        ui->ParamSensgroupBox->setCheckable(false);

    updating = true;
    // Both combos list Discretiness_mas 0..2, so their index is a decimals count; the second,
    // though hidden, shows the base decimals.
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

void DeviceSetting_2_Window::UpdateParam(unsigned short channel)
{
    if (!showChannel(channel))
        return;
    const ChannelSettings &s = settings;
    const QScopedValueRollback<bool> redraw(updating, true);

    const double maximum = s.shownMaximum(99999.0);
    // Layout p0 keeps the coefficients in hundredths.
    if (s.valid()) {
        // Float records get 5 decimals, the other layout 2, one per stored hundredth.
        for (QDoubleSpinBox *box : {ui->doubleSpinBoxMolecularWeight, ui->doubleSpinBoxLELCoeff})
            setDecimals(box, s.floats() ? 5 : 2);
    }
    UpdatecomboBoxUnitMeas(channel);

    // Which rows the sensor class needs: the %LEL coefficient for a
    // catalytic or infrared sensor, nothing about units for oxygen, the
    // mg/m3 coefficient otherwise.
    QWidget *const displayRows[] = {ui->label_17, ui->comboBoxDiscreteness, ui->label_18, ui->comboBoxUnitMeas};
    QWidget *const weightRow[] = {ui->label_38, ui->doubleSpinBoxMolecularWeight};
    QWidget *const lelRow[] = {ui->label_39, ui->doubleSpinBoxLELCoeff};
    using Class = ChannelSettings::SensorClass;
    const bool lel = s.hasClass(Class::Optical) || s.hasClass(Class::Catalytic);
    // A sensor with both the oxygen class and a catalytic or optical class counts as %LEL.
    const bool oxygen = !lel && s.hasClass(Class::Oxygen);
    // Rows change only when they must: hiding the box being typed in would
    // take the focus from it and rewrite its text.
    const auto show = [](QWidget *w, bool on) {
        // isHidden equal to on means the row is in the other state, so only then is it changed.
        if (w->isHidden() == on)
            w->setVisible(on);
    };
    // Oxygen: no unit rows and no coefficient; catalytic or optical: units and %LEL; any other
    // class: units and mg/m3.
    for (QWidget *w : displayRows)
        show(w, !oxygen);
    for (QWidget *w : weightRow)
        show(w, !lel && !oxygen);
    for (QWidget *w : lelRow)
        show(w, lel);

    const int decimals = s.decimalsShown();
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[s.unitShown()]);
    // Only the threshold 4 and hysteresis boxes hold a concentration in the displayed unit.
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxLim_4, ui->doubleSpinBoxHist_1}) {
        box->setDecimals(decimals);
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    ui->comboBoxDiscreteness->setCurrentIndex(decimals);
    // Base decimals go into the hidden combo, kept current with the record.
    ui->comboBoxDiscreteness_2->setCurrentIndex(s.decimalsBase());

    // With an unknown layout the boxes keep their values; only the formats change.
    if (s.valid()) {
        ui->ParamSensgroupBox->setTitle(channelGasFormula(channel) + QStringLiteral(" ") + tr("Параметры"));
        ui->ParamSensgroupBox->setChecked(s.channelOn());
        ui->lineEditSensorName->setText(s.sensorName());
        ui->lineEditMolecularForm->setText(s.gasFormula());
        ShownRange::show(ui->doubleSpinBoxLim_4, s.value(ChannelSettings::Value::Threshold4));
        ShownRange::show(ui->doubleSpinBoxHist_1, s.value(ChannelSettings::Value::Hysteresis));
        ShownRange::show(ui->spinBoxIntervalBump, s.bumpInterval());
        ShownRange::show(ui->spinBoxIntervalCalib, s.calibInterval());
        // Zero only while storeCoefficient redraws, so a coefficient box being typed in is not
        // rewritten from the record.
        if (full_refresh) {
            ShownRange::show(ui->doubleSpinBoxMolecularWeight, s.molecularWeight());
            ShownRange::show(ui->doubleSpinBoxLELCoeff, s.lelCoefficient());
        }
    }
}

// Reads through a fresh ChannelSettings. The two base fields map combo indexes back to
// UnitMeasure: with base units 0..1 and unitBase 1 the second list selects index 1. A unit outside
// a range selects nothing.
void DeviceSetting_2_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const ChannelSettings shown(Command::instance(), channel);
    const ChannelSettings::UnitRange shownUnits = shown.displayedUnits();
    const ChannelSettings::UnitRange baseUnits = shown.mainUnits();

    const QScopedValueRollback<bool> redraw(updating, true);
    const auto fill = [](QComboBox *box, ChannelSettings::UnitRange units, int current) {
        box->clear();
        for (int i = units.first; i <= units.last; ++i)
            box->addItem(QLatin1String(UnitMeasure[i]));
        const int index = current - units.first;
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    };
    display_unit_base = quint16(shownUnits.first);
    main_unit_base = quint16(baseUnits.first);
    fill(ui->comboBoxUnitMeas, shownUnits, shown.unitShown());
    fill(ui->comboBoxUnitMeas_2, baseUnits, shown.unitBase());
}

void DeviceSetting_2_Window::on_lineEditMolecularForm_textEdited(const QString &text)
{
    // textEdited fires only on typing, not on setText in UpdateParam.
    if (!updating && layoutKnown())
        settings.setGasFormula(text);
}

// The member-function pointer picks the setter. full_refresh goes back to 1 even when the redraw
// returns early, because the reset follows the call unconditionally.
void DeviceSetting_2_Window::storeCoefficient(void (ChannelSettings::*store)(double), QDoubleSpinBox *box,
                                              double value)
{
    if (updating || !layoutKnown())
        return;
    (settings.*store)(ShownRange::entered(box, value));
    // Redraw what the new coefficient changes, without rewriting the box
    // being typed in.
    full_refresh = 0;
    // Redraws the rest of the page from the record that now holds the new coefficient.
    UpdateParam(channel);
    full_refresh = 1;
}

void DeviceSetting_2_Window::on_doubleSpinBoxMolecularWeight_valueChanged(double value)
{
    storeCoefficient(&ChannelSettings::setMolecularWeight, ui->doubleSpinBoxMolecularWeight, value);
}

void DeviceSetting_2_Window::on_doubleSpinBoxLELCoeff_valueChanged(double value)
{
    storeCoefficient(&ChannelSettings::setLelCoefficient, ui->doubleSpinBoxLELCoeff, value);
}

void DeviceSetting_2_Window::on_doubleSpinBoxLim_4_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::Threshold4, ui->doubleSpinBoxLim_4, value);
}

void DeviceSetting_2_Window::on_doubleSpinBoxHist_1_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::Hysteresis, ui->doubleSpinBoxHist_1, value);
}

void DeviceSetting_2_Window::on_comboBoxDiscreteness_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    settings.setDisplayDecimals(index);
    UpdateParam(channel);
}

void DeviceSetting_2_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // Combo index plus display_unit_base is the UnitMeasure index stored.
    settings.setDisplayUnit(index + display_unit_base);
    UpdateParam(channel);
}

void DeviceSetting_2_Window::on_spinBoxIntervalBump_valueChanged(int value)
{
    // Interval entries pass through ShownRange::entered before the store, as the concentration
    // boxes do.
    if (!updating && layoutKnown())
        settings.setBumpInterval(ShownRange::entered(ui->spinBoxIntervalBump, value));
}

void DeviceSetting_2_Window::on_spinBoxIntervalCalib_valueChanged(int value)
{
    if (!updating && layoutKnown())
        settings.setCalibInterval(ShownRange::entered(ui->spinBoxIntervalCalib, value));
}

void DeviceSetting_2_Window::on_ParamSensgroupBox_clicked(bool checked)
{
    // clicked comes only from the technician, not from setChecked in a redraw.
    if (!updating && layoutKnown())
        settings.setChannelOn(checked);
}
