/*
 * Edits one channel's measuring settings in the shared device image: sensor type and units, the
 * measuring circuit, calibration coefficients, alarm thresholds and options, and three 10×2
 * correction tables. UpdateParam redraws the page for the shown channel with the updating flag
 * set, and every handler checks that flag, so signals raised by a redraw store nothing. Only the
 * technician's entries pass through the settings object into the image. Layouts p0 and p1, chosen
 * by whether the settings hold floating values, decide which rows and tabs appear. Table cells go
 * back to the image only through UpdateConfig, and only cells edited since the last showTables for
 * the same channel and protocol layout.
 */
#include "devicesetting_4_window.h"
#include "ui_devicesetting_4_window.h"

#include "channel_bits.h"
#include "channel_types.h"
#include "command.h"
#include "page_commands.h"
#include "service_history.h"
#include "shown_range.h"
#include "value_tables.h"

#include <QScopedValueRollback>

#include <QCheckBox>
#include <QCoreApplication>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace ChannelBits;
using ChannelTypes::lowestVariant;

namespace {

// Fills a combo box from a fixed string table. The array reference lets N be the table's own
// length, so no count is passed.
template <std::size_t N>
void fill(QComboBox *box, const char *const (&table)[N])
{
    // Clearing first lets a later call refill the same box without doubling its entries;
    // UpdateParam and applyCircuit refill the PGA list this way.
    box->clear();
    for (const char *entry : table)
        box->addItem(QLatin1String(entry));
}

// Selects index only if it names an existing entry; otherwise the box shows no selection (-1).
// With four entries, 3 selects the last one, while 4 or -1 leave the box blank, so a stored code
// the list does not offer never shows as some other entry.
void selectIndex(QComboBox *box, long index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : -1);
}

} // namespace

DeviceSetting_4_Window::DeviceSetting_4_Window(QWidget *parent)
    : ChannelPage(parent, 0), ui(new Ui::DeviceSetting_4_Window)
{
    updating = false;
    full_refresh = true;
    ui->setupUi(this);

    // The three decimals entries make each row equal to the decimals code it stands for: row 2 is
    // code 2. showValues selects by the code and the activated handlers store the row.
    for (int i = 0; i < 3; ++i) {
        ui->comboBoxDiscreteness->addItem(QLatin1String(Discretiness_mas[i]));
        ui->comboBoxDiscreteness_2->addItem(QLatin1String(Discretiness_mas[i]));
    }
    // Only two calibration units are offered. Row 0 means calibUnitVol false and row 1 means true,
    // as UpdatecomboBoxUnitMeas and on_comboBoxUnitMeas_Calib_activated read them.
    ui->comboBoxUnitMeas_Calib->addItem(QLatin1String(UnitMeasure[2]));
    ui->comboBoxUnitMeas_Calib->addItem(QLatin1String(UnitMeasure[3]));

    // The model's circuit board fixes the resistor, gain and PGA lists once. A GainSteps board
    // fills only the gain list and a None board fills none, so the other lists stay empty and
    // selectIndex leaves them blank.
    switch (Command::instance().model().pages.circuit) {
    case CircuitBoard::Analog:
        fill(ui->comboBoxRload, Rload_STR);
        fill(ui->comboBoxRgain, Rgain_STR);
        fill(ui->comboBoxRF, RF_STR);
        fill(ui->comboBoxPGA, PGA_mas);
        break;
    case CircuitBoard::GainSteps:
        fill(ui->comboBoxRgain, Rgain_M1_1_STR);
        break;
    case CircuitBoard::Pro:
        fill(ui->comboBoxRgain, Rgain_PRO_STR);
        fill(ui->comboBoxPGA, PGA_PRO_mas);
        break;
    case CircuitBoard::None:
        break;
    }
    fill(ui->comboBoxUARTBT, UartBautrateStrArr);

    // Correction tables: a spin box in every cell, no table items, so editing
    // a cell does not reach the image before UpdateConfig.
    struct TableSetup
    {
        QTableWidget *table;
        QDoubleSpinBox **cells;
        bool *edited;
    };
    // Each entry ties a table to its 20 cell boxes and its 20 edited flags. The span flags sit
    // TableCells after the temperature flags in the same tableEdited array.
    const TableSetup tables[] = {{ui->myTableTemp, spinBoxTemp, tableEdited},
                                 {ui->myTableSpan, spinBoxSpan, tableEdited + TableCells},
                                 {ui->myTableTemp_Zero, spinBoxTemp_Zero, zeroTableEdited}};
    for (const TableSetup &t : tables) {
        t.table->setRowCount(10);
        t.table->setColumnCount(2);
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 10; ++row) {
                auto *box = new QDoubleSpinBox(t.table);
                QFont font = box->font();
                font.setPointSize(10);
                box->setFont(font);
                box->setButtonSymbols(QAbstractSpinBox::NoButtons);
                box->setAlignment(Qt::AlignCenter);
                // Cells are stored column by column: row 3 of column 1 is index 13. The edited
                // flag and storeCell use the same index.
                t.cells[column * 10 + row] = box;
                t.table->setCellWidget(row, column, box);
                // An entry marks the cell for UpdateConfig; a redraw does not.
                bool *edited = t.edited + column * 10 + row;
                connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, box, edited] {
                    if (updating)
                        return;
                    *edited = true;
                    ShownRange::entered(box, box->value());
                });
            }
        }
    }
    // These ranges are 65535 scaled down: 65535/100 = 655.35 and 65535/1000 = 65.535. The span
    // concentration column and the zero-table value column get unscaled limits here; showTables
    // narrows them by the channel's base scale.
    for (int row = 0; row < 10; ++row) {
        // Temperatures in hundredths of a degree; coefficients in thousandths.
        for (QDoubleSpinBox *box : {spinBoxTemp[row], spinBoxTemp_Zero[row]}) {
            box->setDecimals(2);
            box->setRange(-655.35, 655.35);
        }
        for (QDoubleSpinBox *box : {spinBoxTemp[10 + row], spinBoxSpan[10 + row]}) {
            box->setDecimals(3);
            box->setRange(0, 65.535);
        }
        spinBoxSpan[row]->setRange(0, 65535);
        spinBoxTemp_Zero[10 + row]->setRange(-32000, 32000);
    }
}

DeviceSetting_4_Window::~DeviceSetting_4_Window()
{
    delete ui;
}

// ---------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::UpdateParam(unsigned short channel)
{
    // A channel that showChannel rejects leaves the page exactly as it was.
    if (!showChannel(channel))
        return;
    // The rollback restores the earlier value on every return. A nested redraw, such as the one in
    // UpdatecomboBoxUnitMeas, therefore never clears the flag while an outer redraw still runs.
    const QScopedValueRollback<bool> redraw(updating, true);
    Command &cmd = Command::instance();
    // Settings that are neither valid nor floating match neither layout. The rows then keep their
    // last visibility, and applyCircuit and the value refresh below are skipped, but the type,
    // formula and unit lists are still rebuilt.
    const bool p0 = settings.valid() && !settings.floats();
    const bool p1 = settings.floats();

    const quint16 fmt = settings.displayFormat();
    const quint8 variant = settings.variant();
    if (p0) {
        ui->checkBoxReceiptLimit->hide();
        // The decimals check means range and step are reset only when the layout changes, not on
        // every redraw.
        if (ui->doubleSpinBoxMolecularWeight->decimals() != 2) {
            for (QDoubleSpinBox *box : {ui->doubleSpinBoxMolecularWeight, ui->doubleSpinBoxLELCoeff}) {
                box->setDecimals(2);
                ShownRange::setEntryRange(box, 0.01, 655.35);
                box->setSingleStep(0.01);
            }
        }
        // Tab 3 is offered on layout p1 only.
        ui->tabWidget->setTabEnabled(3, false);
        for (QWidget *w : {static_cast<QWidget *>(ui->label_82), static_cast<QWidget *>(ui->comboBoxRload),
                           static_cast<QWidget *>(ui->label_87), static_cast<QWidget *>(ui->comboBoxRF)})
            w->show();
        ui->label_FilMiddleCount->hide();
        ui->spinBoxFilMiddleCount->hide();
        // Layout p0 keeps no warm-up time.
        ui->label_TimeWarm->hide();
        ui->spinBoxTimeWarm->hide();
    } else if (p1) {
        ui->checkBoxReceiptLimit->show();
        if (ui->doubleSpinBoxMolecularWeight->decimals() != 4) {
            for (QDoubleSpinBox *box : {ui->doubleSpinBoxMolecularWeight, ui->doubleSpinBoxLELCoeff}) {
                box->setDecimals(4);
                ShownRange::setEntryRange(box, 0.0001, 99999);
                box->setSingleStep(0.0001);
            }
        }
        ui->tabWidget->setTabEnabled(3, true);
        for (QWidget *w : {static_cast<QWidget *>(ui->label_82), static_cast<QWidget *>(ui->comboBoxRload),
                           static_cast<QWidget *>(ui->label_87), static_cast<QWidget *>(ui->comboBoxRF)})
            w->hide();
        ui->label_FilMiddleCount->show();
        ui->spinBoxFilMiddleCount->show();
        ui->label_TimeWarm->show();
        ui->spinBoxTimeWarm->show();
    }

    UpdatecomboBoxUnitMeas(channel);

    // Start from nothing shown; the model and the class open what they need.
    ui->comboBoxConfigChan->clear();
    ui->comboBoxConfigChan_Pos->clear();
    ui->label_41->hide();
    ui->comboBoxConfigChan_Pos->hide();
    ui->groupBox_5->show();
    ui->checkBox->show();
    ui->label_40->hide();
    ui->comboBoxConfigFormula->hide();
    // The Belead coefficient row is hidden only on a full refresh. A partial refresh, started by
    // typing in that box, keeps it visible; applyCircuit shows it again for the Belead BLDM
    // sensor.
    if (full_refresh) {
        ui->label_Coef_Belead_Calib->hide();
        ui->doubleSpinBoxCoef_Belead_Calib->hide();
    }
    for (QWidget *w : {ui->WidgetMeasureCircuitResistor, ui->WidgetMeasureCircuitBias, ui->WidgetMeasureCircuitPGA,
                       ui->WidgetMeasureCircuit_2, ui->WidgetPIDParam, ui->WidgetMaxRange, ui->WidgetCalibMeasBLDM})
        w->hide();
    // applyCircuit may hide the whole circuit notebook for some optical modules. Each redraw shows
    // it again and starts with all three tabs disabled, so applyCircuit only has to open what
    // fits.
    ui->tabWidget_param_2->show();
    for (int i = 0; i < 3; ++i)
        ui->tabWidget_param_2->setTabEnabled(i, false);

    const DeviceModel &model = cmd.model();
    fillConfigTypes(fmt, variant);
    if (model.pages.lcdFormulas != LcdFormulas::NotOffered)
        fillFormulaAndPosition();
    // A Dynament optical type swaps the PGA list for the range list. This puts the Pro list back
    // before applyCircuit decides again.
    if (model.pages.circuit == CircuitBoard::Pro) {
        ui->label_84->setText(tr("PGA:"));
        fill(ui->comboBoxPGA, PGA_PRO_mas);
    }
    // Single-channel models show the resistor widget on tab 0 for any type, plus the bias and PGA
    // widgets on an analog board.
    if (models::singleChannel(model)) {
        ui->checkBox->hide();
        ui->tabWidget_param_2->setTabEnabled(0, true);
        ui->WidgetMeasureCircuitResistor->show();
        if (model.pages.circuit == CircuitBoard::Analog) {
            ui->WidgetMeasureCircuitBias->show();
            ui->WidgetMeasureCircuitPGA->show();
        }
    }
    if (p0 || p1)
        applyCircuit(fmt, variant);
    // Show an enabled tab of the circuit notebook, not one left disabled.
    QTabWidget *circuitTabs = ui->tabWidget_param_2;
    // If no tab is enabled, the current one stays selected.
    if (!circuitTabs->isTabEnabled(circuitTabs->currentIndex())) {
        for (int i = 0; i < circuitTabs->count(); ++i) {
            if (circuitTabs->isTabEnabled(i)) {
                circuitTabs->setCurrentIndex(i);
                break;
            }
        }
    }
    // Values are written only after every list has been refilled, so selectIndex finds the rows it
    // selects.
    if (p0 || p1) {
        showValues();
        showLimits();
        showTables();
    }
}

// Rebuilds both unit lists from the ranges the channel offers. Each list holds only a slice of
// UnitMeasure, so its first code is kept in display_unit_base or main_unit_base. With a displayed
// range of 3..6 and a stored unit of 5, the list shows four units and selects row 2; the activated
// handler adds the base back, 2 + 3 = 5. A unit outside the range leaves the box blank.
void DeviceSetting_4_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const ChannelSettings shownChannel(Command::instance(), channel);
    const int t = shownChannel.unitBase();
    const ChannelSettings::UnitRange shownUnits = shownChannel.displayedUnits();
    const ChannelSettings::UnitRange baseUnits = shownChannel.mainUnits();
    const int first = shownUnits.first, last = shownUnits.last;
    const int mainFirst = baseUnits.first, mainLast = baseUnits.last;

    const QScopedValueRollback<bool> redraw(updating, true);
    ui->comboBoxUnitMeas->clear();
    display_unit_base = quint16(first);
    for (int i = first; i <= last; ++i)
        ui->comboBoxUnitMeas->addItem(QLatin1String(UnitMeasure[i]));
    selectIndex(ui->comboBoxUnitMeas, shownChannel.unitShown() - display_unit_base);
    ui->comboBoxUnitMeas_2->clear();
    main_unit_base = quint16(mainFirst);
    for (int i = mainFirst; i <= mainLast; ++i)
        ui->comboBoxUnitMeas_2->addItem(QLatin1String(UnitMeasure[i]));
    selectIndex(ui->comboBoxUnitMeas_2, t - main_unit_base);
    // Row 1 of the calibration unit list stands for a stored calibUnitVol of true.
    ui->comboBoxUnitMeas_Calib->setCurrentIndex(shownChannel.calibUnitVol() ? 1 : 0);
}

// Lists the types offered for this model, protocol layout, channel and current type. configItems
// is kept row for row with the box, so on_comboBoxConfigChan_activated can read the class bits and
// variant of the chosen row. The box must already be empty, as UpdateParam leaves it.
void DeviceSetting_4_Window::fillConfigTypes(quint16 fmt, quint8 variant)
{
    const Command &cmd = Command::instance();
    const ChannelTypes::Offer offer = ChannelTypes::offered(cmd.model(), cmd.protocol_version, channel, fmt, variant);
    configItems.clear();
    for (const ChannelTypes::Choice &choice : offer.choices) {
        ui->comboBoxConfigChan->addItem(tr(choice.text));
        configItems.push_back({choice.classBits, choice.variant});
    }
    ui->comboBoxConfigChan->setCurrentIndex(offer.selected);
}

// Fills the formula list and, on models with sensor cells, the position list. The position list
// has one entry per cell plus one last entry: with 4 cells, rows 0–3 are cells 1–4 and row 4 is
// the last entry. showLimits selects the stored position as a row number.
void DeviceSetting_4_Window::fillFormulaAndPosition()
{
    const DeviceModel &model = Command::instance().model();
    ui->comboBoxConfigFormula->clear();
    ui->comboBoxConfigFormula->addItems(models::lcdFormulas(model, channel));
    ui->label_40->show();
    ui->comboBoxConfigFormula->show();
    if (const int cells = model.pages.sensorCells) {
        for (int i = 1; i <= cells; ++i)
            ui->comboBoxConfigChan_Pos->addItem(tr("Ячейка %1").arg(i));
        ui->comboBoxConfigChan_Pos->addItem(tr("Откл"));
        ui->label_41->show();
        ui->comboBoxConfigChan_Pos->show();
    }
}

// Opens the notebook tabs and widgets that fit the sensor class in fmt and the maker in the lowest
// variant. Optical types depend on the maker alone. A single-channel model opens only tab 1, and
// only for PID or catalytic sensors. Other models open tab 0 with the PGA unless the front end is
// bias-only, and tab 1 for PID or catalytic sensors. UpdateParam has hidden and disabled
// everything first, so this method only opens.
void DeviceSetting_4_Window::applyCircuit(quint16 fmt, quint8 variant)
{
    const Command &cmd = Command::instance();
    const DeviceModel &model = cmd.model();
    const CircuitBoard circuit = model.pages.circuit;
    const bool m1 = models::singleChannel(model);
    const bool biasOnly = model.pages.frontEndBiasOnly;
    if (circuit == CircuitBoard::None)
        return;
    QTabWidget *tabs = ui->tabWidget_param_2;
    auto enable = [&](std::initializer_list<int> list) {
        for (int i : list)
            tabs->setTabEnabled(i, true);
    };
    auto showTab1 = [&](QWidget *w) {
        ui->WidgetMeasureCircuit_2->show();
        w->show();
    };
    const QString protectionTitle = tr("Защита ТК сенсора:");
    // The protection label is reset on each call because the Belead branches rename it.
    ui->label_95->setText(protectionTitle);
    const int maker = lowestVariant(variant);
    // Only the Dynament module replaces the PGA list. Every other type gets the board's own PGA
    // list back, with its label.
    const bool dynament = (fmt & ClassOptical) && maker == VariantDynament;
    if (!dynament) {
        ui->label_84->setText(tr("PGA:"));
        if (circuit == CircuitBoard::Pro)
            fill(ui->comboBoxPGA, PGA_PRO_mas);
        else if (circuit == CircuitBoard::Analog)
            fill(ui->comboBoxPGA, PGA_mas);
    }

    if (fmt & ClassOptical) {
        // With protocol layout 0 on the M4 family, optical types hide groupBox_5; UpdateParam
        // shows it again on each redraw.
        if (cmd.protocol_version == 0 && model.family == ModelFamily::M4)
            ui->groupBox_5->hide();
        if (maker == VariantDynament) {
            ui->label_84->setText(tr("RANGE:"));
            fill(ui->comboBoxPGA, RANGE_PRO_mas);
            enable({0});
            if (circuit != CircuitBoard::GainSteps)
                ui->WidgetMeasureCircuitPGA->show();
        } else if (maker == VariantBeleadBlrm) {
            // On a single-channel model the Belead sensors also get tab 0.
            enable(m1 ? std::initializer_list<int>{0, 1, 2} : std::initializer_list<int>{1, 2});
            showTab1(ui->WidgetMaxRange);
            ui->label_95->setText(tr("Изм-е ед. изм. сенсора:"));
        } else if (maker == VariantBeleadBldm) {
            enable(m1 ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{1});
            showTab1(ui->WidgetMaxRange);
            ui->label_95->setText(tr("Изм-е ед. изм. сенсора:"));
            // Layout p0 has no field for the calibration unit.
            if (cmd.protocol_version == 1)
                showTab1(ui->WidgetCalibMeasBLDM);
            ui->label_Coef_Belead_Calib->show();
            ui->doubleSpinBoxCoef_Belead_Calib->show();
        } else {
            // Hides the whole notebook; the next UpdateParam shows it again.
            tabs->hide(); // the module measures by itself
        }
        return;
    }
    if (m1) {
        if (fmt & ClassPid) {
            enable({1});
            showTab1(ui->WidgetPIDParam);
        } else if (fmt & ClassCatalytic) {
            enable({1});
            showTab1(ui->WidgetMaxRange);
        }
        return;
    }
    if (fmt & ClassPid) {
        if (!biasOnly) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
        enable({1});
        showTab1(ui->WidgetPIDParam);
    } else if (fmt & ClassCatalytic) {
        if (!biasOnly) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
        enable({1});
        showTab1(ui->WidgetMaxRange);
    } else if (fmt & ClassOxygen) {
        if (!biasOnly) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
    } else if (!biasOnly || (variant & (1u << VariantBias))) {
        // Electrochemical sensor, or no class: the full analogue front end.
        enable({0});
        ui->WidgetMeasureCircuitResistor->show();
        ui->WidgetMeasureCircuitBias->show();
        ui->WidgetMeasureCircuitPGA->show();
    }
}

// Writes the identity, circuit and calibration fields from the settings. Boxes whose values follow
// the display unit get its decimals, suffix and range up to shownMaximum before their values are
// set, so an old, narrower range cannot cut the new value.
void DeviceSetting_4_Window::showValues()
{
    using Circuit = ChannelSettings::Circuit;
    const ChannelSettings &s = settings;
    const double maximum = s.shownMaximum(99999.9);
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[s.unitShown()]);
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxSensorProtection, ui->doubleSpinBoxConcCalibrGasCalc}) {
        box->setDecimals(s.decimalsShown());
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    ui->comboBoxDiscreteness->setCurrentIndex(s.decimalsShown());
    ui->comboBoxDiscreteness_2->setCurrentIndex(s.decimalsBase());
    ui->lineEditSensorName->setText(s.sensorName());
    ui->lineEditMolecularForm->setText(s.gasFormula());
    ShownRange::show(ui->doubleSpinBoxNumFormulaGas, s.formulaGasNumber());
    // On a partial refresh the coefficient boxes are left alone, so the box being typed in keeps
    // its text.
    if (full_refresh) {
        ShownRange::show(ui->doubleSpinBoxMolecularWeight, s.molecularWeight());
        ShownRange::show(ui->doubleSpinBoxLELCoeff, s.lelCoefficient());
        if (s.floats())
            ShownRange::show(ui->doubleSpinBoxCoef_Belead_Calib, s.beleadCoefficient());
    }
    // The load and feedback resistor lists show on layout p0 only.
    if (!s.floats())
        selectIndex(ui->comboBoxRload, s.circuit(Circuit::Rload));
    selectIndex(ui->comboBoxRgain, s.circuit(Circuit::Rgain));
    if (!s.floats())
        selectIndex(ui->comboBoxRF, s.circuit(Circuit::Rf));
    selectIndex(ui->comboBoxPGA, s.circuit(Circuit::Pga));
    ui->spinBoxZeroADC->setValue(s.circuit(Circuit::ZeroAdc));
    ui->spinBoxSpanADC->setValue(s.circuit(Circuit::SpanAdc));
    ShownRange::show(ui->spinBoxPidPeriod, s.circuit(Circuit::PidPeriod));
    ShownRange::show(ui->spinBoxPidWarm, s.circuit(Circuit::PidWarm));
    ShownRange::show(ui->spinBoxPidRead, s.circuit(Circuit::PidRead));
    const bool protection = s.protectionOn();
    ShownRange::show(ui->doubleSpinBoxSensorProtection, s.value(ChannelSettings::Value::ProtectionThreshold));
    if (s.floats())
        selectIndex(ui->comboBoxUARTBT, s.circuit(Circuit::UartBaud));
    ui->doubleSpinBoxADC_Zero->setValue(s.adcZero());
    ui->doubleSpinBoxADC_Calib_Value->setValue(s.adcCalibValue());
    ShownRange::show(ui->doubleSpinBoxConcCalibrGasCalc, s.value(ChannelSettings::Value::CalibMeasured));
    ShownRange::show(ui->doubleSpinBoxPrescaler_Calib, s.calibCoefficient());
    // setChecked emits no signal when the state is unchanged, so the label is set here from the
    // box. For the same reason the protection handler is called directly to enable its box and set
    // its label; with updating set, it stores nothing.
    ui->checkBox->setChecked(s.channelOn());
    ui->checkBox->setText(ui->checkBox->isChecked() ? tr("Вкл. канал") : tr("Выкл. канал"));
    ui->checkBoxSensorProtection->setChecked(protection);
    on_checkBoxSensorProtection_stateChanged(protection ? Qt::Checked : Qt::Unchecked);
}

// number must be 1–3 and indexes the arrays as number − 1. QT_TR_NOOP only marks the strings for
// translation; tr translates them when called.
QString DeviceSetting_4_Window::directionText(int number, bool rising)
{
    // Checked means the alarm acts on a rising value.
    static const char *const up[] = {QT_TR_NOOP("П1. Возр."), QT_TR_NOOP("П2. Возр."), QT_TR_NOOP("П3. Возр.")};
    static const char *const down[] = {QT_TR_NOOP("П1. Убыв."), QT_TR_NOOP("П2. Убыв."), QT_TR_NOOP("П3. Убыв.")};
    return rising ? tr(up[number - 1]) : tr(down[number - 1]);
}

// Writes the thresholds, their directions, the intervals, formula, position and calibration-limit
// options. All threshold-like boxes share the display decimals, suffix and range, and get them
// before their values are set.
void DeviceSetting_4_Window::showLimits()
{
    using Value = ChannelSettings::Value;
    const ChannelSettings &s = settings;
    const double maximum = s.shownMaximum(99999.9);
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[s.unitShown()]);
    QDoubleSpinBox *const thresholds[] = {ui->doubleSpinBoxLim_1, ui->doubleSpinBoxLim_2, ui->doubleSpinBoxLim_3};
    QCheckBox *const directions[] = {ui->checkBoxLim1IncDec, ui->checkBoxLim2IncDec, ui->checkBoxLim3IncDec};
    const std::pair<QDoubleSpinBox *, Value> limits[] = {
        {ui->doubleSpinBoxLim_4, Value::Threshold4},     {ui->doubleSpinBoxHist_1, Value::Hysteresis},
        {ui->doubleSpinBoxDeadZone, Value::DeadZone},    {ui->doubleSpinBoxDeadZone_2, Value::DeadZone2},
        {ui->doubleSpinBoxLimitTWA, Value::TwaLimit},    {ui->doubleSpinBoxLimitSTEL, Value::StelLimit}};

    ui->checkBoxRangeCalibLim->setChecked(s.rangeCalibLimitOn());
    ui->checkBoxAutoCalibZero->setChecked(s.autoZero());
    const auto format = [&](QDoubleSpinBox *box) {
        box->setDecimals(s.decimalsShown());
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    };
    for (QDoubleSpinBox *box : thresholds)
        format(box);
    for (const auto &limit : limits)
        format(limit.first);
    for (int n = 1; n <= 3; ++n)
        directions[n - 1]->setChecked(s.rising(n));
    if (s.floats())
        ui->checkBoxReceiptLimit->setChecked(s.receipt());
    // Thresholds are numbered 1–3 for the settings but stored 0–2 in the array.
    for (int n = 1; n <= 3; ++n)
        ShownRange::show(thresholds[n - 1], s.threshold(n));
    for (const auto &limit : limits)
        ShownRange::show(limit.first, s.value(limit.second));
    ui->spinBoxIntervalStel->setValue(s.stelIntervalShown());
    ShownRange::show(ui->spinBoxIntervalCalib, s.calibInterval());
    ShownRange::show(ui->spinBoxIntervalBump, s.bumpInterval());
    selectIndex(ui->comboBoxConfigFormula, s.formula());
    selectIndex(ui->comboBoxConfigChan_Pos, s.position());
    ShownRange::show(ui->doubleSpinBoxRangeCalibLim, s.rangeCalibLimit());
    if (s.floats()) {
        ui->spinBoxTimeWarm->setValue(s.warmupTime());
        ShownRange::show(ui->spinBoxFilMiddleCount, s.filterAverageCount());
    }
    // setChecked emits nothing on an unchanged state, so the labels are set here from the boxes.
    // Otherwise a box whose state did not change could keep a label that no longer matches it.
    const bool limitOn = ui->checkBoxRangeCalibLim->isChecked();
    ui->doubleSpinBoxRangeCalibLim->setEnabled(limitOn);
    ui->checkBoxRangeCalibLim->setText(limitOn ? tr("Вкл.") : tr("Выкл."));
    ui->checkBoxAutoCalibZero->setText(ui->checkBoxAutoCalibZero->isChecked() ? tr("Вкл.") : tr("Выкл."));
    for (int n = 1; n <= 3; ++n)
        directions[n - 1]->setText(directionText(n, directions[n - 1]->isChecked()));
}

// Fills the temperature and span tables on every layout, and the zero table on layout p1 or on M4
// Plus models. It then records which channel and protocol layout each table now holds.
// UpdateConfig writes a table back only while these still match, and storeCell writes only cells
// edited after this point.
void DeviceSetting_4_Window::showTables()
{
    using Table = ChannelSettings::Table;
    Command &cmd = Command::instance();
    const ChannelSettings &s = settings;
    const bool p0 = !s.floats();
    const QString mainSuffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[s.unitBase()]);
    tablesChannel = channel;
    tablesLayout = cmd.protocol_version;
    for (int row = 0; row < 10; ++row) {
        QDoubleSpinBox *conc = spinBoxSpan[row];
        conc->setDecimals(s.decimalsBase());
        // The concentration limit is 65535 in base units scaled down: with a baseScale of 10 it is
        // 6553.5.
        ShownRange::setEntryRange(conc, 0, 65535.0 / s.baseScale());
        conc->setSuffix(mainSuffix);
        ShownRange::show(spinBoxTemp[row], s.tableCell(Table::Temperature, row, 0));
        ShownRange::show(spinBoxTemp[10 + row], s.tableCell(Table::Temperature, row, 1));
        ShownRange::show(conc, s.tableCell(Table::Span, row, 0));
        ShownRange::show(spinBoxSpan[10 + row], s.tableCell(Table::Span, row, 1));
    }
    // The span and temperature cells now hold the image: only what the
    // technician enters from here on goes back into it.
    for (bool &edited : tableEdited)
        edited = false;
    if (!p0) {
        for (int row = 0; row < 10; ++row) {
            QDoubleSpinBox *value = spinBoxTemp_Zero[10 + row];
            value->setDecimals(s.decimalsBase());
            // With a baseScale of 100 the zero value range is −320 to 320.
            ShownRange::setEntryRange(value, -32000.0 / s.baseScale(), 32000.0 / s.baseScale());
            value->setSuffix(mainSuffix);
            ShownRange::show(spinBoxTemp_Zero[row], s.tableCell(Table::Zero, row, 0));
            ShownRange::show(value, s.tableCell(Table::Zero, row, 1));
        }
    } else if (cmd.model().family == ModelFamily::M4Plus) {
        // The M4 Plus register set reads the layout p0 zero tables.
        for (int row = 0; row < 10; ++row) {
            ShownRange::show(spinBoxTemp_Zero[row], s.tableCell(Table::Zero, row, 0));
            ShownRange::show(spinBoxTemp_Zero[10 + row], s.tableCell(Table::Zero, row, 1));
        }
    } else {
        return; // the cells keep what they held; UpdateConfig leaves the table alone
    }
    // The zero flags and the zero table's channel and layout are reset only for a table that was
    // just filled.
    for (bool &edited : zeroTableEdited)
        edited = false;
    zeroTableChannel = channel;
    zeroTableLayout = cmd.protocol_version;
}

// ---------------------------------------------------------------------------
// Channel type, units and identity
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::on_comboBoxConfigChan_activated(int index)
{
    // The box may have no row (-1), and configItems must hold the chosen row.
    if (updating || !layoutKnown() || index < 0 || index >= configItems.size())
        return;
    const ConfigItem item = configItems.at(index);
    settings.markCircuitChanged();
    settings.setSensorType(item.classBits, item.variant);
    // A new type starts with the first units offered, displayed decimals
    // code 1 and base decimals code 2.
    UpdatecomboBoxUnitMeas(channel);
    // UpdatecomboBoxUnitMeas runs first so both bases match the new type's unit ranges. updating
    // is false again here, so each of the four handler calls below stores its default and redraws
    // the page.
    on_comboBoxUnitMeas_activated(0);
    on_comboBoxDiscreteness_activated(1);
    on_comboBoxUnitMeas_2_activated(0);
    on_comboBoxDiscreteness_2_activated(2);
    // A last redraw shows the new type's tabs and values.
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_checkBox_stateChanged(int state)
{
    // The label follows every change, including redraws.
    ui->checkBox->setText(state ? tr("Вкл. канал") : tr("Выкл. канал"));
    // A redraw shows a channel_page that is neither the channel nor the
    // off code as unchecked; only the technician's click stores a value.
    if (!updating && layoutKnown())
        settings.setChannelOn(state != 0);
}

void DeviceSetting_4_Window::on_lineEditSensorName_textEdited(const QString &text)
{
    if (!updating && layoutKnown())
        settings.setSensorName(text);
}

void DeviceSetting_4_Window::on_lineEditMolecularForm_textEdited(const QString &text)
{
    if (!updating && layoutKnown())
        settings.setGasFormula(text);
}

void DeviceSetting_4_Window::on_doubleSpinBoxNumFormulaGas_valueChanged(double value)
{
    if (!updating && layoutKnown())
        settings.setFormulaGasNumber(ShownRange::entered(ui->doubleSpinBoxNumFormulaGas, value));
}

void DeviceSetting_4_Window::partialRefresh()
{
    // Redraw what the new coefficient changes, without rewriting the box
    // being typed in.
    full_refresh = false;
    // full_refresh is set back to true at once, so every other redraw stays a full one.
    UpdateParam(channel);
    full_refresh = true;
}

void DeviceSetting_4_Window::on_doubleSpinBoxMolecularWeight_valueChanged(double value)
{
    // A new coefficient changes other values on the page, so after storing it the page is partly
    // redrawn.
    if (updating || !layoutKnown())
        return;
    settings.setMolecularWeight(ShownRange::entered(ui->doubleSpinBoxMolecularWeight, value));
    partialRefresh();
}

void DeviceSetting_4_Window::on_doubleSpinBoxLELCoeff_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    settings.setLelCoefficient(ShownRange::entered(ui->doubleSpinBoxLELCoeff, value));
    partialRefresh();
}

void DeviceSetting_4_Window::on_doubleSpinBoxCoef_Belead_Calib_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    settings.setBeleadCoefficient(ShownRange::entered(ui->doubleSpinBoxCoef_Belead_Calib, value));
    partialRefresh();
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // The row counts from the start of the shown slice; adding display_unit_base gives the stored
    // unit code.
    settings.setDisplayUnit(index + display_unit_base);
    // A new unit changes the decimals, suffixes and ranges of many boxes, so the whole page is
    // redrawn.
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxDiscreteness_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    settings.setDisplayDecimals(index);
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_2_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    settings.setBaseUnit(index + main_unit_base);
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxDiscreteness_2_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    settings.setBaseDecimals(index);
    UpdateParam(channel);
}

// ---------------------------------------------------------------------------
// Measuring circuit
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::storeCircuit(ChannelSettings::Circuit which, QSpinBox *box, int value)
{
    // A list offers no entry (-1) while it is empty; a spin box may hold more
    // than its field takes.
    if (updating || !layoutKnown() || (!box && value < 0))
        return;
    // A spin box value goes through ShownRange::entered first. A list index, passed with a null
    // box, is stored as it is; the check above drops a -1 index.
    if (box)
        value = ShownRange::entered(box, value);
    settings.setCircuit(which, value);
}

void DeviceSetting_4_Window::on_comboBoxRload_activated(int index)
{
    storeCircuit(ChannelSettings::Circuit::Rload, nullptr, index);
}

void DeviceSetting_4_Window::on_comboBoxRgain_activated(int index)
{
    storeCircuit(ChannelSettings::Circuit::Rgain, nullptr, index);
}

void DeviceSetting_4_Window::on_comboBoxRF_activated(int index)
{
    storeCircuit(ChannelSettings::Circuit::Rf, nullptr, index);
}

void DeviceSetting_4_Window::on_comboBoxPGA_activated(int index)
{
    storeCircuit(ChannelSettings::Circuit::Pga, nullptr, index);
}

void DeviceSetting_4_Window::on_comboBoxUARTBT_activated(int index)
{
    storeCircuit(ChannelSettings::Circuit::UartBaud, nullptr, index);
}

void DeviceSetting_4_Window::on_spinBoxZeroADC_valueChanged(int value)
{
    // The ADC zero and span are stored as entered, without ShownRange.
    if (!updating && layoutKnown())
        settings.setCircuit(ChannelSettings::Circuit::ZeroAdc, value);
}

void DeviceSetting_4_Window::on_spinBoxSpanADC_valueChanged(int value)
{
    if (!updating && layoutKnown())
        settings.setCircuit(ChannelSettings::Circuit::SpanAdc, value);
}

void DeviceSetting_4_Window::on_spinBoxPidPeriod_valueChanged(int value)
{
    storeCircuit(ChannelSettings::Circuit::PidPeriod, ui->spinBoxPidPeriod, value);
}

void DeviceSetting_4_Window::on_spinBoxPidWarm_valueChanged(int value)
{
    storeCircuit(ChannelSettings::Circuit::PidWarm, ui->spinBoxPidWarm, value);
}

void DeviceSetting_4_Window::on_spinBoxPidRead_valueChanged(int value)
{
    storeCircuit(ChannelSettings::Circuit::PidRead, ui->spinBoxPidRead, value);
}

void DeviceSetting_4_Window::on_checkBoxSensorProtection_stateChanged(int state)
{
    // The box is enabled and the label set on redraws too; only the store waits for a click.
    ui->doubleSpinBoxSensorProtection->setEnabled(state != 0);
    ui->checkBoxSensorProtection->setText(state ? tr("Вкл.") : tr("Выкл."));
    if (!updating && layoutKnown())
        settings.setProtectionOn(state != 0);
}

void DeviceSetting_4_Window::on_doubleSpinBoxSensorProtection_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::ProtectionThreshold, ui->doubleSpinBoxSensorProtection, value);
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_Calib_activated(int index)
{
    // The store needs only that no redraw is running and that the channel is 0–9. Row 1 stores
    // true.
    if (!updating && channel <= 9)
        settings.setCalibUnitVol(index != 0);
}

// ---------------------------------------------------------------------------
// Calibration coefficient
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::on_doubleSpinBoxADC_Zero_valueChanged(double value)
{
    if (!updating && layoutKnown())
        settings.setAdcZero(ShownRange::entered(ui->doubleSpinBoxADC_Zero, value));
}

void DeviceSetting_4_Window::on_doubleSpinBoxADC_Calib_Value_valueChanged(double value)
{
    if (!updating && layoutKnown())
        settings.setAdcCalibValue(ShownRange::entered(ui->doubleSpinBoxADC_Calib_Value, value));
}

void DeviceSetting_4_Window::on_doubleSpinBoxConcCalibrGasCalc_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::CalibGas, ui->doubleSpinBoxConcCalibrGasCalc, value);
}

// Writes this channel's parameters to the detector at once. PageCommands brackets the write, and
// ServiceHistory is told before and after it. If finish reports a failure, the page returns
// without a redraw. After a successful write the page is redrawn for the command's current
// channel.
void DeviceSetting_4_Window::on_pushButton_clicked()
{
    if (updating)
        return;
    PageCommands::begin(*this);
    Command &cmd = Command::instance();
    ServiceHistory::beforeWrite(cmd);
    if (!PageCommands::finish(*this, cmd.Write_Param_one_chan()))
        return;
    ServiceHistory::written(cmd);
    UpdateParam(quint16(cmd.current_channel));
}

// ---------------------------------------------------------------------------
// Thresholds and options
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::on_doubleSpinBoxLim_1_valueChanged(double value)
{
    storeThreshold(1, ui->doubleSpinBoxLim_1, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLim_2_valueChanged(double value)
{
    storeThreshold(2, ui->doubleSpinBoxLim_2, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLim_3_valueChanged(double value)
{
    storeThreshold(3, ui->doubleSpinBoxLim_3, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLim_4_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::Threshold4, ui->doubleSpinBoxLim_4, value);
}

void DeviceSetting_4_Window::storeDirection(int number, QCheckBox *box, int state)
{
    // The label follows every change; only a click outside a redraw stores the direction.
    box->setText(directionText(number, state != 0));
    if (!updating && layoutKnown())
        settings.setRising(number, state != 0);
}

void DeviceSetting_4_Window::on_checkBoxLim1IncDec_stateChanged(int state)
{
    storeDirection(1, ui->checkBoxLim1IncDec, state);
}

void DeviceSetting_4_Window::on_checkBoxLim2IncDec_stateChanged(int state)
{
    storeDirection(2, ui->checkBoxLim2IncDec, state);
}

void DeviceSetting_4_Window::on_checkBoxLim3IncDec_stateChanged(int state)
{
    storeDirection(3, ui->checkBoxLim3IncDec, state);
}

void DeviceSetting_4_Window::on_doubleSpinBoxHist_1_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::Hysteresis, ui->doubleSpinBoxHist_1, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxDeadZone_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::DeadZone, ui->doubleSpinBoxDeadZone, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxDeadZone_2_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::DeadZone2, ui->doubleSpinBoxDeadZone_2, value);
}

void DeviceSetting_4_Window::on_checkBoxReceiptLimit_stateChanged(int state)
{
    if (!updating && channel <= 9)
        settings.setReceipt(state != 0);
}

void DeviceSetting_4_Window::on_spinBoxIntervalBump_valueChanged(int value)
{
    if (!updating && layoutKnown())
        settings.setBumpInterval(ShownRange::entered(ui->spinBoxIntervalBump, value));
}

void DeviceSetting_4_Window::on_spinBoxIntervalCalib_valueChanged(int value)
{
    if (!updating && layoutKnown())
        settings.setCalibInterval(ShownRange::entered(ui->spinBoxIntervalCalib, value));
}

void DeviceSetting_4_Window::on_comboBoxConfigFormula_activated(int index)
{
    if (!updating && layoutKnown() && index >= 0)
        settings.setFormula(index);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLimitTWA_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::TwaLimit, ui->doubleSpinBoxLimitTWA, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLimitSTEL_valueChanged(double value)
{
    storeValue(ChannelSettings::Value::StelLimit, ui->doubleSpinBoxLimitSTEL, value);
}

void DeviceSetting_4_Window::on_spinBoxIntervalStel_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    // When the setter reports that it clamped the entry, the box is rewritten with the value the
    // image shows, through showQuietly.
    const auto stored = settings.setStelInterval(ShownRange::entered(ui->spinBoxIntervalStel, value));
    if (stored.clamped)
        showQuietly(ui->spinBoxIntervalStel, int(stored.shows));
}

void DeviceSetting_4_Window::on_checkBoxRangeCalibLim_stateChanged(int state)
{
    ui->doubleSpinBoxRangeCalibLim->setEnabled(state != 0);
    ui->checkBoxRangeCalibLim->setText(state ? tr("Вкл.") : tr("Выкл."));
    // A redraw shows the switch as it is stored and stores nothing.
    if (!updating && layoutKnown())
        settings.setRangeCalibLimitOn(state != 0);
}

void DeviceSetting_4_Window::on_doubleSpinBoxRangeCalibLim_valueChanged(double value)
{
    if (!updating && layoutKnown())
        settings.setRangeCalibLimit(ShownRange::entered(ui->doubleSpinBoxRangeCalibLim, value));
}

void DeviceSetting_4_Window::on_checkBoxAutoCalibZero_stateChanged(int state)
{
    ui->checkBoxAutoCalibZero->setText(state ? tr("Вкл.") : tr("Выкл."));
    // A redraw shows the switch as it is stored and stores nothing.
    if (!updating && layoutKnown())
        settings.setAutoZero(state != 0);
}

// Layout p1 only; layout p0 hides both rows.
void DeviceSetting_4_Window::on_spinBoxTimeWarm_valueChanged(int value)
{
    // These two store whenever no redraw is running and the channel is 0–9.
    if (!updating && channel <= 9)
        settings.setWarmupTime(ShownRange::entered(ui->spinBoxTimeWarm, value));
}

void DeviceSetting_4_Window::on_spinBoxFilMiddleCount_valueChanged(int value)
{
    if (!updating && channel <= 9)
        settings.setFilterAverageCount(ShownRange::entered(ui->spinBoxFilMiddleCount, value));
}

void DeviceSetting_4_Window::on_comboBoxConfigChan_Pos_activated(int index)
{
    if (!updating && layoutKnown() && index >= 0)
        settings.setPosition(index);
}

// ---------------------------------------------------------------------------
// Correction tables
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::storeCell(QTableWidget *table, int row, int column)
{
    // Rows outside 0–9 and columns outside 0–1 are ignored.
    if (updating || !layoutKnown() || row < 0 || row > 9 || column < 0 || column > 1)
        return;
    // A cell the technician has not touched since the redraw holds the
    // image's value, perhaps rounded to the cell's decimals: it stays as the
    // image has it.
    const int cell = column * 10 + row;
    using Table = ChannelSettings::Table;
    // Any table other than the temperature and span tables counts as the zero table.
    const Table which = table == ui->myTableTemp ? Table::Temperature
        : table == ui->myTableSpan               ? Table::Span
                                                 : Table::Zero;
    // Example: row 4, column 1 of the span table is cell 14, whose flag is tableEdited[TableCells
    // + 14].
    const bool edited = which == Table::Temperature ? tableEdited[cell]
        : which == Table::Span                      ? tableEdited[TableCells + cell]
                                                    : zeroTableEdited[cell];
    if (!edited)
        return;
    QDoubleSpinBox *box = which == Table::Temperature ? spinBoxTemp[cell]
        : which == Table::Span                        ? spinBoxSpan[cell]
                                                      : spinBoxTemp_Zero[cell];
    // A value the field cannot hold is held at its limit and the cell shows it.
    const auto stored = settings.setTableCell(which, row, column, box->value());
    showStored(box, stored);
}

void DeviceSetting_4_Window::on_myTableTemp_cellChanged(int row, int column)
{
    storeCell(ui->myTableTemp, row, column);
}

void DeviceSetting_4_Window::on_myTableSpan_cellChanged(int row, int column)
{
    storeCell(ui->myTableSpan, row, column);
}

void DeviceSetting_4_Window::on_myTableTemp_Zero_cellChanged(int row, int column)
{
    storeCell(ui->myTableTemp_Zero, row, column);
}

// Pushes the edited correction cells of channel into the image. Channels above 9 are ignored, and
// a channel other than the shown one is selected first.
void DeviceSetting_4_Window::UpdateConfig(unsigned short channel)
{
    if (channel > 9)
        return;
    if (channel != this->channel)
        showChannel(channel);
    // The tables count as filled for this channel only if the protocol layout has not changed
    // since.
    const qint16 layout = Command::instance().protocol_version;
    // Only cells filled from this channel's record go back into it: cells
    // that were never refreshed would overwrite the detector's table.
    const bool tables = tablesChannel == channel && tablesLayout == layout;
    const bool zero = zeroTableChannel == channel && zeroTableLayout == layout;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 2; ++column) {
            // The cellChanged handlers end in storeCell, so a cell is stored only when no redraw
            // is running and its edited flag is set.
            if (tables) {
                on_myTableTemp_cellChanged(row, column);
                on_myTableSpan_cellChanged(row, column);
            }
            if (zero)
                on_myTableTemp_Zero_cellChanged(row, column);
        }
    }
}
