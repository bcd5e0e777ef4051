/*
 * Edits one channel's record of a detector configuration image held in the Command singleton, in
 * layout p0 (protocol_version 0) or p1 (protocol_version 1). UpdateParam redraws the page: it
 * picks the type list for the model, shows the circuit widgets that apply, then writes record
 * fields into the widgets with `updating` set so the change handlers store nothing. Each on_
 * handler writes a technician's entry straight back into the record, turning shown values into
 * stored counts through raw_factor (p0) or conversion_factor (p1). Edits to the correction table
 * cells only mark the cells; UpdateConfig copies marked cells back, and only when the tables were
 * last filled from that same channel and layout. Changing the type, units or decimals ends in a
 * full UpdateParam, because scales, suffixes and ranges all follow from them.
 */
#include "devicesetting_4_window.h"
#include "ui_devicesetting_4_window.h"

#include "channel_bits.h"
#include "channel_value_edits.h"
#include "command.h"
#include "page_commands.h"
#include "shown_range.h"
#include "value_tables.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace ChannelBits;
using ChannelValueEdits::shown;
using ChannelValueEdits::toBaseValue;
using ChannelValueEdits::fieldText;
using ChannelValueEdits::setFieldText;

using ChannelValueEdits::divisor;

namespace {

// A whole number for an integer field of `lo`..`hi`: held to the field
// instead of wrapping; *clamped tells whether it had to be held.
long clampTo(double value, double lo, double hi, bool *clamped)
{
    *clamped = false;
    // NaN fails both comparisons below and long(NaN) is undefined, so it is caught first, stored
    // as 0 and reported as clamped.
    if (std::isnan(value)) {
        *clamped = true;
        return 0;
    }
    // Example: clampTo(70000, 0, 65535) returns 65535 with *clamped true, where a plain cast to
    // quint16 would wrap to 4464.
    if (value < lo) {
        *clamped = true;
        return long(lo);
    }
    if (value > hi) {
        *clamped = true;
        return long(hi);
    }
    // Every caller in this file passes a value already rounded by nearbyint or trunc, so this cast
    // only drops a zero fraction.
    return long(value);
}

// Configuration types the type selector offers: the text, the class bit of
// display_format and the variant bit of sensor_config (-1: none).
enum TypeId {
    // The order of these enumerators is the index into TypeDefs, so an entry added here needs its
    // row at the same place there.
    TypeSingle, TypeDual, TypeOxygen, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament,
    TypeBlrm, TypeBldm, TypeBias, TypeOxygen3, TypeOff, TypeOther,
    // Layout p0 items of the M4 detectors, which store no variant.
    TypeSingleP0, TypeDualP0, TypeMipexP0, TypeOxygenOff
};
// One row of the type selector: text is a translation key that tr() turns into the label in
// fillConfigTypes, classBits replaces the class bits of display_format, and variantBit becomes the
// one-bit mask 1 << variantBit in sensor_config, or 0 when it is -1.
struct TypeDef
{
    const char *text;
    quint16 classBits;
    int variantBit;
};
// Indexed by TypeId. "Кислород 3" stores variant bit 0, which is what typesFor tests with variant
// & 1 to pick TypeOxygen3 again on the next redraw. "Выкл" and "Другие газы" store class 0, which
// clears the class bits.
const TypeDef TypeDefs[] = {
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор"), ClassElectrochemical, VariantSingle},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Двуканальный сенсор"), ClassElectrochemical, VariantDual},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Кислород"), ClassOxygen, -1},
    {"PID", ClassPid, -1},
    {"TK", ClassCatalytic, -1},
    {"MIPEX", ClassOptical, VariantMipex},
    {"CUBIC", ClassOptical, VariantCubic},
    {"DYNAMENT", ClassOptical, VariantDynament},
    {"BELEAD_BLRM", ClassOptical, VariantBeleadBlrm},
    {"BELEAD_BLDM", ClassOptical, VariantBeleadBldm},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор Bias"), ClassElectrochemical, VariantBias},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Кислород 3"), ClassOxygen, 0},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Выкл"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Другие газы"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Одноканальный сенсор"), 0, -1},
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Двуканальный сенсор"), ClassElectrochemical, -1},
    {"MIPEX", ClassOptical, -1},
    // Channel 2 of the M4 detectors is always an oxygen channel.
    {QT_TRANSLATE_NOOP("DeviceSetting_4_Window", "Выкл"), ClassOxygen, -1},
};

// These device_code groups choose the type lists, the combo tables and the circuit widgets
// throughout the page; the three groups share no code.
bool isM4(quint16 code) { return code == 404 || code == 405 || code == 406; }
bool isM1(quint16 code) { return code == 411 || code == 412; }
bool isPlusOr430(quint16 code) { return code == 420 || code == 421 || code == 430; }

// Lowest set bit of the variant byte among bits 0..4, or -1.
int lowestVariant(quint8 variant)
{
    // Example: variant 0b00110 returns 1. A variant with no bit set up to VariantBeleadBldm
    // returns -1, which the callers read as no optical maker.
    for (int bit = 0; bit <= VariantBeleadBldm; ++bit)
        if (variant & (1u << bit))
            return bit;
    return -1;
}

// The types offered for (model, layout, channel) and the one the record holds.
QVector<TypeId> typesFor(quint16 code, int layout, int channel, quint16 fmt, quint8 variant, TypeId *selected)
{
    // maker is used directly as an index into makers, so entry k is the type chosen for variant
    // bit k.
    const int maker = lowestVariant(variant);
    const TypeId makers[] = {TypeMipex, TypeCubic, TypeDynament, TypeBlrm, TypeBldm};
    const bool ec = fmt & ClassElectrochemical;
    *selected = TypeOff;
    // The Plus/430 models ignore layout and channel. The tests run in order, so an electrochemical
    // class with variant 3 is shown as single, not dual.
    if (isPlusOr430(code)) {
        if (ec && (variant & 1))
            *selected = TypeSingle;
        else if (ec && (variant & 2))
            *selected = TypeDual;
        else if (ec && (variant & 4))
            *selected = TypeBias;
        else if (fmt & ClassOxygen)
            *selected = variant == 0 ? TypeOxygen : (variant & 1) ? TypeOxygen3 : TypeOff;
        else if (fmt & ClassPid)
            *selected = TypePid;
        else if (fmt & ClassCatalytic)
            *selected = TypeTk;
        else if (fmt & ClassOptical)
            *selected = maker >= 0 ? makers[maker] : TypeOff;
        // The order of this list is the order of the combo, and fillConfigTypes maps a combo index
        // back through configItems in the same order.
        return {TypeSingle, TypeDual, TypeOxygen, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament,
                TypeBlrm, TypeBldm, TypeBias, TypeOxygen3, TypeOff};
    }
    // M1 models offer only oxygen or other gases. Any record without the oxygen class bit shows as
    // "Другие газы".
    if (isM1(code)) {
        *selected = (fmt & ClassOxygen) ? TypeOxygen : TypeOther;
        return {TypeOther, TypeOxygen};
    }
    // An unknown model offers nothing, so the combo stays empty and fillConfigTypes selects index
    // -1.
    if (!isM4(code))
        return {};
    // `layout` is the protocol_version passed in by fillConfigTypes. Any value other than 1 falls
    // through to the p0 lists below.
    if (layout == 1) {
        // Channels 0 and 1 hold electrochemical cells. Model 406 has no dual item, so a record
        // with only variant bit 1 shows as "Выкл" on it.
        if (channel == 0 || channel == 1) {
            if (ec && (variant & 1))
                *selected = TypeSingle;
            else if (ec && (variant & 2) && code != 406)
                *selected = TypeDual;
            if (code == 406)
                return {TypeSingle, TypeOff};
            return {TypeSingle, TypeDual, TypeOff};
        }
        // Channel 2 always shows oxygen whatever the record holds. Its only other item,
        // TypeOxygenOff, still keeps ClassOxygen.
        if (channel == 2) {
            *selected = TypeOxygen;
            return {TypeOxygen, TypeOxygenOff};
        }
        if (channel == 3) {
            // On model 406, channel 3 is catalytic or off. Every other class shows as "Выкл".
            if (code == 406) {
                *selected = (fmt & ClassCatalytic) ? TypeTk : TypeOff;
                return {TypeTk, TypeOff};
            }
            if (ec && (variant & 1))
                *selected = TypeSingle;
            else if (fmt & ClassPid)
                *selected = TypePid;
            else if (fmt & ClassCatalytic)
                *selected = TypeTk;
            else if (fmt & ClassOptical)
                *selected = maker >= 0 ? makers[maker] : TypeOff;
            return {TypeSingle, TypePid, TypeTk, TypeMipex, TypeCubic, TypeDynament, TypeBlrm, TypeBldm, TypeOff};
        }
        // M4 channels 4..9 in layout 1 get an empty list.
        return {};
    }
    // Layout p0 items carry no variant bit, so choosing one clears the variant. Channels 0 and 1
    // are told apart by the electrochemical class bit alone.
    if (channel == 0 || channel == 1) {
        *selected = ec ? TypeDualP0 : TypeSingleP0;
        return {TypeSingleP0, TypeDualP0};
    }
    if (channel == 2) {
        *selected = TypeOxygen;
        return {TypeOxygen};
    }
    // The class tests run in order PID, catalytic, optical. A record with none of them shows as
    // the single-channel item, whose classBits are 0.
    if (channel == 3) {
        *selected = (fmt & ClassPid) ? TypePid
            : (fmt & ClassCatalytic) ? TypeTk
            : (fmt & ClassOptical) ? TypeMipexP0
                                   : TypeSingleP0;
        return {TypeSingleP0, TypePid, TypeTk, TypeMipexP0};
    }
    return {};
}

// LCD formula lists of the M4 and M4 Plus detectors, by channel.
QStringList formulaList(quint16 code, int channel)
{
    // Entry 0 is "Нет", so a combo index equals the stored formula number 1..4 (showLimits,
    // on_comboBoxConfigFormula_activated).
    QStringList list{QCoreApplication::translate("DeviceSetting_4_Window", "Нет")};
    // Models 420 and 430 offer only "Нет".
    if (code == 420 || code == 430)
        return list;
    switch (channel) {
    case 0: list << QStringLiteral("CO"); break;
    case 1: list << QStringLiteral("H2S"); break;
    case 2: list << QStringLiteral("O2"); break;
    // Channel 3 offers four formulas, but layout p0 can store only numbers 1..3
    // (on_comboBoxConfigFormula_activated).
    case 3: list << QStringLiteral("CH") << QStringLiteral("CH2") << QStringLiteral("H2") << QStringLiteral("CO2"); break;
    default: break;
    }
    return list;
}

// N is taken from the array's declared size, so every entry of the table is added after the old
// items are removed.
template <std::size_t N>
void fill(QComboBox *box, const char *const (&table)[N])
{
    box->clear();
    for (const char *entry : table)
        box->addItem(QLatin1String(entry));
}

void selectIndex(QComboBox *box, long index)
{
    // A record index outside the combo, such as 7 in a five-item box, shows no selection instead
    // of a wrong item.
    box->setCurrentIndex(index >= 0 && index < box->count() ? int(index) : -1);
}

} // namespace

DeviceSetting_4_Window::DeviceSetting_4_Window(QWidget *parent)
    : EmbeddedPage(parent), ui(new Ui::DeviceSetting_4_Window)
{
    // The handlers store entries only while `updating` is false, and every show* method also skips
    // some boxes while full_refresh is false, so both are set before setupUi can fire any signal.
    updating = false;
    full_refresh = true;
    ui->setupUi(this);

    // Three decimals codes, so a combo index is the code itself (showValues,
    // on_comboBoxDiscreteness_activated).
    for (int i = 0; i < 3; ++i) {
        ui->comboBoxDiscreteness->addItem(QLatin1String(Discretiness_mas[i]));
        ui->comboBoxDiscreteness_2->addItem(QLatin1String(Discretiness_mas[i]));
    }
    // Two entries. Index 1 stands for FlagCalibUnitVol set (UpdatecomboBoxUnitMeas,
    // on_comboBoxUnitMeas_Calib_activated).
    ui->comboBoxUnitMeas_Calib->addItem(QLatin1String(UnitMeasure[2]));
    ui->comboBoxUnitMeas_Calib->addItem(QLatin1String(UnitMeasure[3]));

    // The circuit tables are chosen once from device_code, so the model must be known when the
    // page is built. UpdateParam and applyCircuit refill only the PGA combo later.
    const quint16 code = Command::instance().device_code;
    if (isM4(code) || code == 411) {
        fill(ui->comboBoxRload, Rload_STR);
        fill(ui->comboBoxRgain, Rgain_STR);
        fill(ui->comboBoxRF, RF_STR);
        fill(ui->comboBoxPGA, PGA_mas);
    } else if (code == 412) {
        fill(ui->comboBoxRgain, Rgain_M1_1_STR);
    } else if (isPlusOr430(code)) {
        fill(ui->comboBoxRgain, Rgain_PRO_STR);
        fill(ui->comboBoxPGA, PGA_PRO_mas);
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
    // tableEdited holds the temperature table's cells first and the span table's from offset
    // TableCells. Cells are numbered column * 10 + row, so column 0 is 0..9 and column 1 is
    // 10..19.
    const TableSetup tables[] = {{ui->myTableTemp, spinBoxTemp, tableEdited},
                                 {ui->myTableSpan, spinBoxSpan, tableEdited + TableCells},
                                 {ui->myTableTemp_Zero, spinBoxTemp_Zero, zeroTableEdited}};
    for (const TableSetup &t : tables) {
        t.table->setRowCount(10);
        t.table->setColumnCount(2);
        for (int column = 0; column < 2; ++column) {
            for (int row = 0; row < 10; ++row) {
                // The table is the parent and owns the box. cells[] keeps a plain pointer used by
                // showTables and storeCell.
                auto *box = new QDoubleSpinBox(t.table);
                QFont font = box->font();
                font.setPointSize(10);
                box->setFont(font);
                box->setButtonSymbols(QAbstractSpinBox::NoButtons);
                box->setAlignment(Qt::AlignCenter);
                t.cells[column * 10 + row] = box;
                t.table->setCellWidget(row, column, box);
                // An entry marks the cell for UpdateConfig; a redraw does not.
                bool *edited = t.edited + column * 10 + row;
                // showTables sets cells while `updating` is true, so only a technician's entry
                // marks a cell.
                connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, box, edited] {
                    if (updating)
                        return;
                    *edited = true;
                    // The returned value is not used here. storeCell reads the box again when
                    // UpdateConfig runs.
                    ShownRange::entered(box, box->value());
                });
            }
        }
    }
    // These ranges hold until showTables sets the span concentration and zero value columns from
    // the channel's base divisor.
    for (int row = 0; row < 10; ++row) {
        // Temperatures in hundredths of a degree; coefficients in thousandths.
        for (QDoubleSpinBox *box : {spinBoxTemp[row], spinBoxTemp_Zero[row]}) {
            // Temperatures are stored in hundredths. The range ±655.35 is wider than the qint16
            // that storeCell writes, which holds ±327.67 and reshows anything beyond it.
            box->setDecimals(2);
            box->setRange(-655.35, 655.35);
        }
        for (QDoubleSpinBox *box : {spinBoxTemp[10 + row], spinBoxSpan[10 + row]}) {
            // 0..65.535 is 65535 thousandths, the reach of the p0 span coefficient that storeCell
            // stores in thousandths.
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

bool DeviceSetting_4_Window::layoutKnown() const
{
    const qint16 version = Command::instance().protocol_version;
    // Handlers test this before indexing the p0 or p1 channel arrays, so an unknown layout or a
    // channel past 9 stores nothing.
    return (version == 0 || version == 1) && channel <= 9;
}

quint16 &DeviceSetting_4_Window::displayFormat()
{
    Command &cmd = Command::instance();
    // Returns a reference into the live record. Any layout other than 0 resolves to p1, so callers
    // first check layoutKnown or the layout.
    return cmd.protocol_version == 0 ? cmd.p0.channel[channel].display_format
                                     : cmd.p1.channel[channel].display_format;
}

quint16 &DeviceSetting_4_Window::sensorConfig()
{
    Command &cmd = Command::instance();
    return cmd.protocol_version == 0 ? cmd.p0.channel[channel].sensor_config
                                     : cmd.p1.channel[channel].sensor_config;
}

bool DeviceSetting_4_Window::flag(quint32 bit) const
{
    const Command &cmd = Command::instance();
    // Any layout other than 0 reads the p1 flags.
    if (cmd.protocol_version == 0)
        return cmd.p0.channel[channel].channel_flags & bit;
    return cmd.p1.channel[channel].channel_flags & bit;
}

void DeviceSetting_4_Window::setFlag(quint32 bit, bool on)
{
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0) {
        // p0 flags are 16 bits wide. The quint16 cast drops any bit above bit 15, so such a flag
        // cannot be set in layout p0.
        quint16 &flags = cmd.p0.channel[channel].channel_flags;
        flags = on ? quint16(flags | bit) : quint16(flags & ~bit);
    } else if (cmd.protocol_version == 1) {
        quint32 &flags = cmd.p1.channel[channel].channel_flags;
        flags = on ? (flags | bit) : (flags & ~bit);
    }
}

void DeviceSetting_4_Window::markCircuitChanged()
{
    // Clears FlagCircuitChanged. Every type and circuit edit calls this before it stores its own
    // field.
    setFlag(FlagCircuitChanged, false);
}

// ---------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::UpdateParam(unsigned short channel)
{
    // The record arrays have channels 0..9 only.
    if (channel > 9)
        return;
    // Every handler writes to this->channel, so the page edits whatever channel it last drew.
    this->channel = channel;
    // Saved and restored rather than reset to false, so a redraw nested inside another one, such
    // as one from on_comboBoxConfigChan_activated, keeps the outer guard.
    const bool restore = updating;
    updating = true;
    Command &cmd = Command::instance();
    conversion_factor = cmd.UpdateConversionFactor(channel);
    const bool p0 = cmd.protocol_version == 0;
    const bool p1 = cmd.protocol_version == 1;

    quint16 fmt = 0;
    quint8 variant = 0;
    if (p0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[channel];
        fmt = ch.display_format;
        variant = quint8(ch.sensor_config & VariantMask);
        // Turns a p0 raw count into a shown value. Example: if conversion_factor is 1 and divisor
        // gives 10, a count of 250 shows as 25.
        raw_factor = conversion_factor / divisor(ch.discreteness_base);
        ui->checkBoxReceiptLimit->hide();
        // The ranges and steps are reset only when the layout changed since the last redraw, that
        // is when decimals differs.
        if (ui->doubleSpinBoxMolecularWeight->decimals() != 2) {
            for (QDoubleSpinBox *box : {ui->doubleSpinBoxMolecularWeight, ui->doubleSpinBoxLELCoeff}) {
                box->setDecimals(2);
                ShownRange::setEntryRange(box, 0.01, 655.35);
                box->setSingleStep(0.01);
            }
        }
        ui->tabWidget->setTabEnabled(3, false);
        // The Rload and RF fields exist only in layout p0; their handlers store nothing in p1.
        for (QWidget *w : {static_cast<QWidget *>(ui->label_82), static_cast<QWidget *>(ui->comboBoxRload),
                           static_cast<QWidget *>(ui->label_87), static_cast<QWidget *>(ui->comboBoxRF)})
            w->show();
        ui->label_FilMiddleCount->hide();
        ui->spinBoxFilMiddleCount->hide();
        // Layout p0 keeps no warm-up time.
        ui->label_TimeWarm->hide();
        ui->spinBoxTimeWarm->hide();
    } else if (p1) {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        fmt = ch.display_format;
        variant = quint8(ch.sensor_config & VariantMask);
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

    // The unit combos are refilled before the values, which take their suffixes from the stored
    // format.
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
    // A partial refresh leaves the Belead coefficient row as it is, so it does not disappear while
    // the technician types in it.
    if (full_refresh) {
        ui->label_Coef_Belead_Calib->hide();
        ui->doubleSpinBoxCoef_Belead_Calib->hide();
    }
    for (QWidget *w : {ui->WidgetMeasureCircuitResistor, ui->WidgetMeasureCircuitBias, ui->WidgetMeasureCircuitPGA,
                       ui->WidgetMeasureCircuit_2, ui->WidgetPIDParam, ui->WidgetMaxRange, ui->WidgetCalibMeasBLDM})
        w->hide();
    ui->tabWidget_param_2->show();
    // Circuit tabs 0..2 start disabled, and the model and applyCircuit enable the ones in use.
    for (int i = 0; i < 3; ++i)
        ui->tabWidget_param_2->setTabEnabled(i, false);

    const quint16 code = cmd.device_code;
    // Runs for every layout. For layouts other than 0 and 1 typesFor still uses its p0 lists, and
    // no values are drawn below.
    fillConfigTypes(fmt, variant);
    if (isM4(code) || isPlusOr430(code))
        fillFormulaAndPosition();
    // PGA label and table reset for Plus/430. applyCircuit may replace both with the Dynament
    // RANGE table.
    if (isPlusOr430(code)) {
        ui->label_84->setText(tr("PGA:"));
        fill(ui->comboBoxPGA, PGA_PRO_mas);
    }
    // M1 models always have circuit tab 0 with the resistor widget; model 411 adds bias and PGA.
    if (isM1(code)) {
        ui->checkBox->hide();
        ui->tabWidget_param_2->setTabEnabled(0, true);
        ui->WidgetMeasureCircuitResistor->show();
        if (code == 411) {
            ui->WidgetMeasureCircuitBias->show();
            ui->WidgetMeasureCircuitPGA->show();
        }
    }
    if (p0 || p1)
        applyCircuit(fmt, variant);
    // Show an enabled tab of the circuit notebook, not one left disabled.
    QTabWidget *circuitTabs = ui->tabWidget_param_2;
    // A disabled current tab would leave the notebook showing a page that cannot be used, so the
    // first enabled tab is chosen. If none is enabled, the tab is left as it was.
    if (!circuitTabs->isTabEnabled(circuitTabs->currentIndex())) {
        for (int i = 0; i < circuitTabs->count(); ++i) {
            if (circuitTabs->isTabEnabled(i)) {
                circuitTabs->setCurrentIndex(i);
                break;
            }
        }
    }
    if (p0 || p1) {
        showValues();
        showLimits();
        showTables();
    }
    updating = restore;
}

void DeviceSetting_4_Window::UpdatecomboBoxUnitMeas(unsigned short channel)
{
    const Command &cmd = Command::instance();
    quint16 fmt = 0;
    quint16 config = 0;
    quint32 flags = 0;
    // An unknown channel or layout leaves fmt, config and flags at 0. Layout p0 has no calibration
    // unit flag, so its calibration combo always shows index 0.
    if (channel <= 9 && cmd.protocol_version == 0) {
        fmt = cmd.p0.channel[channel].display_format;
        config = cmd.p0.channel[channel].sensor_config;
    } else if (channel <= 9 && cmd.protocol_version == 1) {
        fmt = cmd.p1.channel[channel].display_format;
        config = cmd.p1.channel[channel].sensor_config;
        flags = cmd.p1.channel[channel].channel_flags;
    }
    const int t = unitBase(fmt);
    const ChannelValueEdits::UnitRange shownUnits = ChannelValueEdits::displayedUnits(fmt, config);
    const ChannelValueEdits::UnitRange baseUnits = ChannelValueEdits::mainUnits(fmt);
    const int first = shownUnits.first, last = shownUnits.last;
    const int mainFirst = baseUnits.first, mainLast = baseUnits.last;

    const bool restore = updating;
    updating = true;
    ui->comboBoxUnitMeas->clear();
    // The combos list only a range of unit codes, so the first code is kept to turn a combo index
    // back into a code. Example: first 2 and stored unit 4 give index 2.
    display_unit_base = quint16(first);
    for (int i = first; i <= last; ++i)
        ui->comboBoxUnitMeas->addItem(QLatin1String(UnitMeasure[i]));
    selectIndex(ui->comboBoxUnitMeas, unitShown(fmt) - display_unit_base);
    ui->comboBoxUnitMeas_2->clear();
    main_unit_base = quint16(mainFirst);
    for (int i = mainFirst; i <= mainLast; ++i)
        ui->comboBoxUnitMeas_2->addItem(QLatin1String(UnitMeasure[i]));
    // The main unit list has its own first code, main_unit_base, used by
    // on_comboBoxUnitMeas_2_activated.
    selectIndex(ui->comboBoxUnitMeas_2, t - main_unit_base);
    ui->comboBoxUnitMeas_Calib->setCurrentIndex((flags & FlagCalibUnitVol) ? 1 : 0);
    updating = restore;
}

void DeviceSetting_4_Window::fillConfigTypes(quint16 fmt, quint8 variant)
{
    const Command &cmd = Command::instance();
    TypeId selected = TypeOff;
    // protocol_version is passed as the layout, so the M4 lists follow the record layout, not a
    // separate setting.
    const QVector<TypeId> types = typesFor(cmd.device_code, cmd.protocol_version, channel, fmt, variant, &selected);
    // configItems runs parallel to the combo items. The combo itself is not cleared here, because
    // UpdateParam clears it first.
    configItems.clear();
    int index = -1;
    for (TypeId id : types) {
        const TypeDef &def = TypeDefs[id];
        // index stays -1 when the selected type is not in the list, and the combo then shows no
        // selection.
        if (id == selected)
            index = configItems.size();
        ui->comboBoxConfigChan->addItem(tr(def.text));
        // Example: variantBit 2 stores variant 4, and -1 stores 0, which clears every variant bit
        // when chosen.
        configItems.push_back({def.classBits, quint8(def.variantBit >= 0 ? 1u << def.variantBit : 0u)});
    }
    ui->comboBoxConfigChan->setCurrentIndex(index);
}

void DeviceSetting_4_Window::fillFormulaAndPosition()
{
    const quint16 code = Command::instance().device_code;
    ui->comboBoxConfigFormula->clear();
    // The combo is refilled on each redraw because the list depends on model and channel.
    ui->comboBoxConfigFormula->addItems(formulaList(code, channel));
    ui->label_40->show();
    ui->comboBoxConfigFormula->show();
    // Position items: cells 1..4, or 1..6 on 430, then "Откл" last, so a combo index is the stored
    // position. Models outside these three get no items and show no selection.
    if (code == 420 || code == 421 || code == 430) {
        const int cells = code == 430 ? 6 : 4;
        for (int i = 1; i <= cells; ++i)
            ui->comboBoxConfigChan_Pos->addItem(tr("Ячейка %1").arg(i));
        ui->comboBoxConfigChan_Pos->addItem(tr("Откл"));
        ui->label_41->show();
        ui->comboBoxConfigChan_Pos->show();
    }
}

void DeviceSetting_4_Window::applyCircuit(quint16 fmt, quint8 variant)
{
    const Command &cmd = Command::instance();
    const quint16 code = cmd.device_code;
    const bool m1 = isM1(code);
    // Model 405 keeps a reduced circuit on the non-optical paths below.
    const bool m405 = code == 405;
    if (!m1 && !m405 && !isM4(code) && !isPlusOr430(code))
        return;
    QTabWidget *tabs = ui->tabWidget_param_2;
    // Enables tabs on top of those that UpdateParam and the M1 block have already enabled; nothing
    // is disabled here.
    auto enable = [&](std::initializer_list<int> list) {
        for (int i : list)
            tabs->setTabEnabled(i, true);
    };
    // Tab 1's container must be visible too, or the widget shown inside it stays hidden.
    auto showTab1 = [&](QWidget *w) {
        ui->WidgetMeasureCircuit_2->show();
        w->show();
    };
    const QString protectionTitle = tr("Защита ТК сенсора:");
    // The protection label is set again on every redraw, because the Belead types rename it.
    ui->label_95->setText(protectionTitle);
    const int maker = lowestVariant(variant);
    const bool dynament = (fmt & ClassOptical) && maker == VariantDynament;
    // Every type except a Dynament optical sensor gets the PGA table back. The index stored for
    // that type is read against the RANGE table instead.
    if (!dynament) {
        ui->label_84->setText(tr("PGA:"));
        if (isPlusOr430(code))
            fill(ui->comboBoxPGA, PGA_PRO_mas);
        else if (isM4(code) || code == 411)
            fill(ui->comboBoxPGA, PGA_mas);
    }

    // Optical types return at the end of this block, so the class tests below are for non-optical
    // sensors only.
    if (fmt & ClassOptical) {
        if (cmd.protocol_version == 0 && isM4(code))
            ui->groupBox_5->hide();
        if (maker == VariantDynament) {
            ui->label_84->setText(tr("RANGE:"));
            fill(ui->comboBoxPGA, RANGE_PRO_mas);
            enable({0});
            if (code != 412)
                ui->WidgetMeasureCircuitPGA->show();
        } else if (maker == VariantBeleadBlrm) {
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
            // Makers other than Dynament and Belead hide the whole circuit notebook. UpdateParam
            // shows it again at the start of each redraw.
            tabs->hide(); // the module measures by itself
        }
        return;
    }
    // M1 tab 0 is already enabled by UpdateParam. Here only the PID and catalytic classes add tab
    // 1.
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
    // M4 and Plus/430 models. Model 405 gets no PGA tab for the PID, catalytic and oxygen classes.
    if (fmt & ClassPid) {
        if (!m405) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
        enable({1});
        showTab1(ui->WidgetPIDParam);
    } else if (fmt & ClassCatalytic) {
        if (!m405) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
        enable({1});
        showTab1(ui->WidgetMaxRange);
    } else if (fmt & ClassOxygen) {
        if (!m405) {
            enable({0});
            ui->WidgetMeasureCircuitPGA->show();
        }
    } else if (!m405 || (variant & (1u << VariantBias))) {
        // Electrochemical sensor, or no class: the full analogue front end.
        enable({0});
        ui->WidgetMeasureCircuitResistor->show();
        ui->WidgetMeasureCircuitBias->show();
        ui->WidgetMeasureCircuitPGA->show();
    }
}

void DeviceSetting_4_Window::showValues()
{
    Command &cmd = Command::instance();
    const bool p0 = cmd.protocol_version == 0;
    const quint16 fmt = displayFormat();
    const quint16 shownDivisor = p0 ? cmd.p0.channel[channel].discreteness_display
                                    : cmd.p1.channel[channel].discreteness_display;
    // Upper bound of the shown value: p0 counts reach 65535 and p1 values 99999.9, divided by the
    // display divisor. Example: a divisor of 10 gives 6553.5 in p0.
    const double maximum = (p0 ? 65535.0 : 99999.9) / divisor(shownDivisor);
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[unitShown(fmt)]);
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxSensorProtection, ui->doubleSpinBoxConcCalibrGasCalc}) {
        box->setDecimals(decimalsShown(fmt));
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    // The two decimals combos hold three codes, so the decimals value is the index.
    ui->comboBoxDiscreteness->setCurrentIndex(decimalsShown(fmt));
    ui->comboBoxDiscreteness_2->setCurrentIndex(decimalsBase(fmt));
    bool protection = false;
    if (p0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[channel];
        ui->lineEditSensorName->setText(fieldText(ch.sensor_name));
        ui->lineEditMolecularForm->setText(fieldText(ch.gas_formula));
        ShownRange::show(ui->doubleSpinBoxNumFormulaGas, ch.formula_gas_number);
        // Skipped on a partial refresh, so the box the technician is typing in is not rewritten
        // with its rounded stored value.
        if (full_refresh) {
            ShownRange::show(ui->doubleSpinBoxMolecularWeight, ch.molecular_weight);
            ShownRange::show(ui->doubleSpinBoxLELCoeff, ch.lel_coefficient);
        }
        selectIndex(ui->comboBoxRload, ch.rload_index);
        selectIndex(ui->comboBoxRgain, ch.rgain_index);
        selectIndex(ui->comboBoxRF, ch.rf_index);
        selectIndex(ui->comboBoxPGA, ch.pga_index);
        // The zero/span ADC boxes and the PID boxes show the same two sensor_param fields, and
        // only the widgets for the type are visible.
        ui->spinBoxZeroADC->setValue(ch.sensor_param_1);
        ui->spinBoxSpanADC->setValue(ch.sensor_param_2);
        ShownRange::show(ui->spinBoxPidPeriod, ch.sensor_param_2);
        // Warm-up time is the low byte and read time the high byte of sensor_param_1. Example:
        // 0x0A05 shows warm 5 and read 10.
        ShownRange::show(ui->spinBoxPidWarm, ch.sensor_param_1 & 0xFF);
        ShownRange::show(ui->spinBoxPidRead, ch.sensor_param_1 >> 8);
        // In p0, rload_index carries the protection switch bit and the top 7 bits of a 15-bit
        // count whose low byte is rgain_index. These same bytes fill the Rload and Rgain combos
        // above.
        protection = ch.rload_index & ProtectionOnP0;
        // Example: masked rload bits 0x02 and rgain_index 0x10 give count 0x210 = 528, shown as
        // 528 * raw_factor.
        const int count = ((ch.rload_index & RloadIndexMaskP0) << 8) | ch.rgain_index;
        ShownRange::show(ui->doubleSpinBoxSensorProtection, count * raw_factor);
        ui->doubleSpinBoxADC_Zero->setValue(ch.adc_zero);
        ui->doubleSpinBoxADC_Calib_Value->setValue(ch.adc_calib_value);
        ShownRange::show(ui->doubleSpinBoxConcCalibrGasCalc, ch.calib_concentration_measured * raw_factor);
        ShownRange::show(ui->doubleSpinBoxPrescaler_Calib, ch.calib_coefficient);
        // The channel shows as on when channel_page holds this channel's own number.
        ui->checkBox->setChecked(ch.channel_page == qint16(channel));
    } else {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        ui->lineEditSensorName->setText(fieldText(ch.sensor_name));
        ui->lineEditMolecularForm->setText(fieldText(ch.gas_formula));
        ShownRange::show(ui->doubleSpinBoxNumFormulaGas, ch.formula_gas_number);
        if (full_refresh) {
            ShownRange::show(ui->doubleSpinBoxMolecularWeight, ch.molecular_weight);
            ShownRange::show(ui->doubleSpinBoxLELCoeff, ch.lel_coefficient);
            // The Belead coefficient is sensor_param_2 in ten-thousandths. Example: 12500 shows as
            // 1.25.
            ShownRange::show(ui->doubleSpinBoxCoef_Belead_Calib, ch.sensor_param_2 / 10000.0);
        }
        selectIndex(ui->comboBoxRgain, ch.rgain_index);
        selectIndex(ui->comboBoxPGA, ch.pga_index);
        ui->spinBoxZeroADC->setValue(ch.sensor_param_1);
        ui->spinBoxSpanADC->setValue(ch.sensor_param_2);
        ShownRange::show(ui->spinBoxPidPeriod, ch.sensor_param_2);
        ShownRange::show(ui->spinBoxPidWarm, ch.sensor_param_1 & 0xFF);
        ShownRange::show(ui->spinBoxPidRead, ch.sensor_param_1 >> 8);
        protection = ch.channel_flags & FlagProtection;
        ShownRange::show(ui->doubleSpinBoxSensorProtection, double(ch.sensor_protection_threshold) * conversion_factor);
        // In p1, sensor_param_1 also holds the UART baud rate index.
        selectIndex(ui->comboBoxUARTBT, ch.sensor_param_1);
        ui->doubleSpinBoxADC_Zero->setValue(ch.adc_zero);
        ui->doubleSpinBoxADC_Calib_Value->setValue(ch.adc_calib_value);
        ShownRange::show(ui->doubleSpinBoxConcCalibrGasCalc, double(ch.calib_concentration_measured) * conversion_factor);
        ShownRange::show(ui->doubleSpinBoxPrescaler_Calib, ch.calib_coefficient);
        ui->checkBox->setChecked(ch.channel_page == qint16(channel));
    }
    ui->checkBox->setText(ui->checkBox->isChecked() ? tr("Вкл. канал") : tr("Выкл. канал"));
    ui->checkBoxSensorProtection->setChecked(protection);
    // Called directly because setChecked emits stateChanged only on a change, and the enabled
    // state and text must match even when the state is unchanged. `updating` is set, so nothing is
    // stored.
    on_checkBoxSensorProtection_stateChanged(protection ? Qt::Checked : Qt::Unchecked);
}

void DeviceSetting_4_Window::showLimits()
{
    Command &cmd = Command::instance();
    const bool p0 = cmd.protocol_version == 0;
    const quint16 fmt = displayFormat();
    const quint16 shownDivisor = p0 ? cmd.p0.channel[channel].discreteness_display
                                    : cmd.p1.channel[channel].discreteness_display;
    const double maximum = (p0 ? 65535.0 : 99999.9) / divisor(shownDivisor);
    const QString suffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[unitShown(fmt)]);

    // Read through flag(), so in p0 these come from the 16-bit channel_flags.
    ui->checkBoxRangeCalibLim->setChecked(flag(FlagRangeCalibLimit));
    ui->checkBoxAutoCalibZero->setChecked(flag(FlagAutoZero));
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxLim_1, ui->doubleSpinBoxLim_2, ui->doubleSpinBoxLim_3,
                                ui->doubleSpinBoxLim_4, ui->doubleSpinBoxHist_1, ui->doubleSpinBoxDeadZone,
                                ui->doubleSpinBoxDeadZone_2, ui->doubleSpinBoxLimitTWA, ui->doubleSpinBoxLimitSTEL}) {
        box->setDecimals(decimalsShown(fmt));
        ShownRange::setEntryRange(box, 0, maximum);
        box->setSuffix(suffix);
    }
    if (p0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[channel];
        const double f = raw_factor;
        // In p0 a threshold word holds the falling bit beside its count. The box is checked for a
        // rising alarm, so the bit is inverted and masked off before scaling.
        ui->checkBoxLim1IncDec->setChecked(!(ch.alarm_threshold_1 & ThresholdFallingP0));
        ui->checkBoxLim2IncDec->setChecked(!(ch.alarm_threshold_2 & ThresholdFallingP0));
        ui->checkBoxLim3IncDec->setChecked(!(ch.alarm_threshold_3 & ThresholdFallingP0));
        ShownRange::show(ui->doubleSpinBoxLim_1, (ch.alarm_threshold_1 & ThresholdCountP0) * f);
        ShownRange::show(ui->doubleSpinBoxLim_2, (ch.alarm_threshold_2 & ThresholdCountP0) * f);
        ShownRange::show(ui->doubleSpinBoxLim_3, (ch.alarm_threshold_3 & ThresholdCountP0) * f);
        ShownRange::show(ui->doubleSpinBoxLim_4, ch.alarm_threshold_4 * f);
        ShownRange::show(ui->doubleSpinBoxHist_1, ch.hysteresis * f);
        ShownRange::show(ui->doubleSpinBoxDeadZone, ch.dead_zone * f);
        ShownRange::show(ui->doubleSpinBoxDeadZone_2, ch.dead_zone_2 * f);
        ShownRange::show(ui->doubleSpinBoxLimitTWA, ch.twa_limit * f);
        ShownRange::show(ui->doubleSpinBoxLimitSTEL, ch.stel_limit * f);
        // Stored in device time units and shown multiplied by device_time_unit_s.
        // on_spinBoxIntervalStel_valueChanged divides it back.
        ui->spinBoxIntervalStel->setValue(int(ch.stel_interval * cmd.device_time_unit_s));
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p0.device.bump_interval);
        // In p0 the formula is one of three bits in display_format. The first set bit gives index
        // 1..3, and no bit gives 0 ("Нет").
        int formula = 0;
        for (int i = 0; i < 3; ++i) {
            if (ch.display_format & (1u << (FormulaP0Shift + i))) {
                formula = i + 1;
                break;
            }
        }
        selectIndex(ui->comboBoxConfigFormula, formula);
        // In p0 the sensor position is a bit field of sensor_config.
        selectIndex(ui->comboBoxConfigChan_Pos, (ch.sensor_config & PositionP0Mask) >> PositionP0Shift);
        ShownRange::show(ui->doubleSpinBoxRangeCalibLim, ch.range_calib_limit);
    } else {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        const double f = conversion_factor;
        // The p1 falling flags for thresholds 1..3 are three consecutive bits starting at
        // FlagFallingThreshold1.
        ui->checkBoxLim1IncDec->setChecked(!(ch.channel_flags & FlagFallingThreshold1));
        ui->checkBoxLim2IncDec->setChecked(!(ch.channel_flags & (FlagFallingThreshold1 << 1)));
        ui->checkBoxLim3IncDec->setChecked(!(ch.channel_flags & (FlagFallingThreshold1 << 2)));
        ui->checkBoxReceiptLimit->setChecked(ch.channel_flags & FlagReceipt);
        ShownRange::show(ui->doubleSpinBoxLim_1, double(ch.alarm_threshold_1) * f);
        ShownRange::show(ui->doubleSpinBoxLim_2, double(ch.alarm_threshold_2) * f);
        ShownRange::show(ui->doubleSpinBoxLim_3, double(ch.alarm_threshold_3) * f);
        ShownRange::show(ui->doubleSpinBoxLim_4, double(ch.alarm_threshold_4) * f);
        ShownRange::show(ui->doubleSpinBoxHist_1, double(ch.hysteresis) * f);
        ShownRange::show(ui->doubleSpinBoxDeadZone, double(ch.dead_zone) * f);
        ShownRange::show(ui->doubleSpinBoxDeadZone_2, double(ch.dead_zone_2) * f);
        ShownRange::show(ui->doubleSpinBoxLimitTWA, double(ch.twa_limit) * f);
        ShownRange::show(ui->doubleSpinBoxLimitSTEL, double(ch.stel_limit) * f);
        ui->spinBoxIntervalStel->setValue(int(ch.stel_interval * cmd.device_time_unit_s));
        ShownRange::show(ui->spinBoxIntervalCalib, ch.calib_interval);
        ShownRange::show(ui->spinBoxIntervalBump, cmd.p1.device.bump_interval);
        // A stored formula outside 1..4 shows "Нет".
        selectIndex(ui->comboBoxConfigFormula, ch.formula >= 1 && ch.formula <= 4 ? ch.formula : 0);
        selectIndex(ui->comboBoxConfigChan_Pos, ch.sensor_position);
        ShownRange::show(ui->doubleSpinBoxRangeCalibLim, ch.range_calib_limit);
        ui->spinBoxTimeWarm->setValue(ch.warmup_time);
        ShownRange::show(ui->spinBoxFilMiddleCount, ch.filter_average_count);
    }
    // The texts are set here rather than left to the stateChanged handlers, which do not run when
    // setChecked leaves the state unchanged.
    const bool limitOn = ui->checkBoxRangeCalibLim->isChecked();
    ui->doubleSpinBoxRangeCalibLim->setEnabled(limitOn);
    ui->checkBoxRangeCalibLim->setText(limitOn ? tr("Вкл.") : tr("Выкл."));
    ui->checkBoxAutoCalibZero->setText(ui->checkBoxAutoCalibZero->isChecked() ? tr("Вкл.") : tr("Выкл."));
    ui->checkBoxLim1IncDec->setText(ui->checkBoxLim1IncDec->isChecked() ? tr("П1. Возр.") : tr("П1. Убыв."));
    ui->checkBoxLim2IncDec->setText(ui->checkBoxLim2IncDec->isChecked() ? tr("П2. Возр.") : tr("П2. Убыв."));
    ui->checkBoxLim3IncDec->setText(ui->checkBoxLim3IncDec->isChecked() ? tr("П3. Возр.") : tr("П3. Убыв."));
}

void DeviceSetting_4_Window::showTables()
{
    Command &cmd = Command::instance();
    const quint16 fmt = displayFormat();
    const bool p0 = cmd.protocol_version == 0;
    // Table concentrations are stored in base counts. A count divided by this divisor is the shown
    // value, and storeCell multiplies it back.
    const double base = divisor(p0 ? cmd.p0.channel[channel].discreteness_base
                                   : cmd.p1.channel[channel].discreteness_base);
    const QString mainSuffix = QStringLiteral(" ") + QLatin1String(UnitMeasure[unitBase(fmt)]);
    // Records which record the cells now show. UpdateConfig writes them back only into this
    // channel and layout.
    tablesChannel = channel;
    tablesLayout = cmd.protocol_version;
    for (int row = 0; row < 10; ++row) {
        QDoubleSpinBox *conc = spinBoxSpan[row];
        conc->setDecimals(decimalsBase(fmt));
        // Concentration counts are unsigned 16-bit, so the shown range is 0..65535 / base.
        ShownRange::setEntryRange(conc, 0, 65535.0 / base);
        conc->setSuffix(mainSuffix);
        if (p0) {
            const ChannelRecordP0 &ch = cmd.p0.channel[channel];
            ShownRange::show(spinBoxTemp[row], ch.temp_table_temp[row] / 100.0);
            ShownRange::show(spinBoxTemp[10 + row], ch.temp_table_coef[row]);
            ShownRange::show(conc, ch.span_table_conc[row] / base);
            // The span coefficient is stored in thousandths in p0 and as a float in p1, so only p0
            // divides.
            ShownRange::show(spinBoxSpan[10 + row], ch.span_table_coef[row] / 1000.0);
        } else {
            const ChannelRecordP1 &ch = cmd.p1.channel[channel];
            ShownRange::show(spinBoxTemp[row], ch.temp_table_temp[row] / 100.0);
            ShownRange::show(spinBoxTemp[10 + row], ch.temp_table_coef[row]);
            ShownRange::show(conc, ch.span_table_conc[row] / base);
            ShownRange::show(spinBoxSpan[10 + row], ch.span_table_coef[row]);
        }
    }
    // The span and temperature cells now hold the image: only what the
    // technician enters from here on goes back into it.
    for (bool &edited : tableEdited)
        edited = false;
    const quint16 code = cmd.device_code;
    if (!p0) {
        const ChannelRecordP1 &ch = cmd.p1.channel[channel];
        for (int row = 0; row < 10; ++row) {
            QDoubleSpinBox *value = spinBoxTemp_Zero[10 + row];
            value->setDecimals(decimalsBase(fmt));
            ShownRange::setEntryRange(value, -32000.0 / base, 32000.0 / base);
            value->setSuffix(mainSuffix);
            ShownRange::show(spinBoxTemp_Zero[row], ch.zero_table_temp[row] / 100.0);
            // Zero values are stored as unsigned words but hold signed counts. Example: 0xFFFB is
            // read as -5 before division.
            ShownRange::show(value, qint16(ch.zero_table_value[row]) / base);
        }
    } else if (code == 420 || code == 421) {
        // In layout p0 the zero table is a separate per-channel array, and only models 420 and 421
        // have their cells filled from it.
        const ZeroTableP0 &zero = cmd.p0.zero_table[channel];
        for (int row = 0; row < 10; ++row) {
            ShownRange::show(spinBoxTemp_Zero[row], zero.zero_table_temp[row] / 100.0);
            ShownRange::show(spinBoxTemp_Zero[10 + row], qint16(zero.zero_table_value[row]) / base);
        }
    } else {
        return; // the cells keep what they held; UpdateConfig leaves the table alone
    }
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
    if (updating || !layoutKnown() || index < 0 || index >= configItems.size())
        return;
    const ConfigItem item = configItems.at(index);
    // Changing the type invalidates the circuit settings, so the flag is cleared before the new
    // class and variant are stored.
    markCircuitChanged();
    quint16 &fmt = displayFormat();
    // Only the class bits are replaced; units, decimals and formula bits in display_format stay.
    fmt = quint16((fmt & ~ClassMask) | item.classBits);
    quint16 &config = sensorConfig();
    // Only the variant bits change; the position bits in sensor_config are kept.
    config = quint16((config & ~VariantMask) | item.variant);
    // A new type starts with the first units offered, displayed decimals
    // code 1 and base decimals code 2.
    UpdatecomboBoxUnitMeas(channel);
    // These handlers run with `updating` false, so each one stores its value and then redraws. The
    // units must be first because UpdatecomboBoxUnitMeas has just refilled the unit lists for the
    // new class.
    on_comboBoxUnitMeas_activated(0);
    on_comboBoxDiscreteness_activated(1);
    on_comboBoxUnitMeas_2_activated(0);
    on_comboBoxDiscreteness_2_activated(2);
    // A final redraw picks up the new type list and circuit widgets from the record as now stored.
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_checkBox_stateChanged(int state)
{
    // The label follows the box on every change, including changes made during a redraw.
    ui->checkBox->setText(state ? tr("Вкл. канал") : tr("Выкл. канал"));
    // A redraw shows a channel_page that is neither the channel nor the
    // off code as unchecked; only the technician's click stores a value.
    if (!updating && layoutKnown())
        ChannelValueEdits::storeChannelPage(channel, state != 0);
}

void DeviceSetting_4_Window::on_lineEditSensorName_textEdited(const QString &text)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // setFieldText writes the text into the fixed field of the current layout's record.
    if (cmd.protocol_version == 0)
        setFieldText(cmd.p0.channel[channel].sensor_name, text);
    else
        setFieldText(cmd.p1.channel[channel].sensor_name, text);
}

void DeviceSetting_4_Window::on_lineEditMolecularForm_textEdited(const QString &text)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0)
        setFieldText(cmd.p0.channel[channel].gas_formula, text);
    else
        setFieldText(cmd.p1.channel[channel].gas_formula, text);
}

void DeviceSetting_4_Window::on_doubleSpinBoxNumFormulaGas_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxNumFormulaGas, value);
    Command &cmd = Command::instance();
    // Rounded to the nearest whole number before the cast to 16 bits.
    const quint16 number = quint16(std::nearbyint(value)); // the box holds 0..10000
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].formula_gas_number = number;
    else
        cmd.p1.channel[channel].formula_gas_number = number;
}

void DeviceSetting_4_Window::storeFixedPoint(float &field, double value)
{
    // The conversion to the stored form depends on the layout, so
    // ChannelValueEdits::unitCoefficient is given protocol_version.
    field = ChannelValueEdits::unitCoefficient(Command::instance().protocol_version, value);
}

void DeviceSetting_4_Window::partialRefresh()
{
    // Redraw what the new coefficient changes, without rewriting the box
    // being typed in.
    full_refresh = false;
    // UpdateParam re-reads conversion_factor for the channel, so limits and calibration values are
    // redrawn on the new scale. The edited boxes are skipped because full_refresh is false.
    UpdateParam(channel);
    full_refresh = true;
}

void DeviceSetting_4_Window::on_doubleSpinBoxMolecularWeight_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxMolecularWeight, value);
    Command &cmd = Command::instance();
    storeFixedPoint(cmd.protocol_version == 0 ? cmd.p0.channel[channel].molecular_weight
                                              : cmd.p1.channel[channel].molecular_weight,
                    value);
    partialRefresh();
}

void DeviceSetting_4_Window::on_doubleSpinBoxLELCoeff_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxLELCoeff, value);
    Command &cmd = Command::instance();
    storeFixedPoint(cmd.protocol_version == 0 ? cmd.p0.channel[channel].lel_coefficient
                                              : cmd.p1.channel[channel].lel_coefficient,
                    value);
    partialRefresh();
}

void DeviceSetting_4_Window::on_doubleSpinBoxCoef_Belead_Calib_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxCoef_Belead_Calib, value);
    Command &cmd = Command::instance();
    // Only layout p1 stores this coefficient. Example: 1.2345 becomes 12345, and anything above
    // 6.5535 is held at 65535. The page is redrawn in either layout.
    if (cmd.protocol_version == 1) {
        bool clamped = false;
        cmd.p1.channel[channel].sensor_param_2 = quint16(clampTo(std::nearbyint(value * 10000.0), 0, 65535, &clamped));
    }
    partialRefresh();
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // The combo index is offset by the first unit code listed. The redraw updates suffixes and the
    // scale of every shown value.
    ChannelValueEdits::storeDisplayUnit(channel, index + display_unit_base);
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxDiscreteness_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    // The index is the displayed decimals code, stored through ChannelValueEdits.
    ChannelValueEdits::storeDisplayDecimals(channel, index);
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_2_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    quint16 &fmt = displayFormat();
    // The base unit is a 2-bit field at bits 2..3. Example: index 1 with base 2 gives unit 3,
    // stored as 3 << 2 = 12. A code above 3 keeps only its low two bits.
    fmt = quint16((fmt & ~UnitBaseMask) | (((index + main_unit_base) & 3) << 2));
    UpdateParam(channel);
}

void DeviceSetting_4_Window::on_comboBoxDiscreteness_2_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    quint16 &fmt = displayFormat();
    // The base decimals are a 2-bit field at bits 6..7. discreteness_base is then worked out from
    // the new format, and the redraw rescales raw_factor and the tables with it.
    fmt = quint16((fmt & ~DecimalsBaseMask) | ((index & 3) << 6));
    const quint16 scale = calculating_the_discreteness(fmt, 1);
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].discreteness_base = scale;
    else
        cmd.p1.channel[channel].discreteness_base = scale;
    UpdateParam(channel);
}

// ---------------------------------------------------------------------------
// Measuring circuit
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::on_comboBoxRload_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    markCircuitChanged();
    if (cmd.protocol_version == 0) {
        quint8 &field = cmd.p0.channel[channel].rload_index;
        // Only the index bits change, so the protection switch bit sharing this byte is kept.
        // Layout p1 has no Rload field, but the circuit flag is still cleared.
        field = quint8((field & ~RloadIndexMaskP0) | (index & RloadIndexMaskP0));
    }
}

void DeviceSetting_4_Window::on_comboBoxRgain_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    markCircuitChanged();
    // In p0 this byte is also the low byte of the protection count (showValues), so choosing a
    // gain changes that count too.
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].rgain_index = quint8(index);
    else
        cmd.p1.channel[channel].rgain_index = quint16(index);
}

void DeviceSetting_4_Window::on_comboBoxRF_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    markCircuitChanged();
    // Layout p0 only; p1 hides this combo.
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].rf_index = quint8(index);
}

void DeviceSetting_4_Window::on_comboBoxPGA_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    markCircuitChanged();
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].pga_index = quint8(index);
    else
        cmd.p1.channel[channel].pga_index = quint16(index);
}

namespace {
// which == 1 selects sensor_param_1 and any other value selects sensor_param_2, in the current
// layout's record.
quint16 &sensorParam(Command &cmd, int channel, int which)
{
    if (cmd.protocol_version == 0)
        return which == 1 ? cmd.p0.channel[channel].sensor_param_1 : cmd.p0.channel[channel].sensor_param_2;
    return which == 1 ? cmd.p1.channel[channel].sensor_param_1 : cmd.p1.channel[channel].sensor_param_2;
}
} // namespace

void DeviceSetting_4_Window::on_spinBoxZeroADC_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    markCircuitChanged();
    // The raw value goes into sensor_param_1, the same field as the PID timing bytes and, in p1,
    // the UART index.
    sensorParam(Command::instance(), channel, 1) = quint16(value);
}

void DeviceSetting_4_Window::on_spinBoxSpanADC_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    markCircuitChanged();
    sensorParam(Command::instance(), channel, 2) = quint16(value);
}

void DeviceSetting_4_Window::on_spinBoxPidPeriod_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->spinBoxPidPeriod, value);
    markCircuitChanged();
    // Shares sensor_param_2 with the span ADC box and, in p1, with the Belead coefficient.
    sensorParam(Command::instance(), channel, 2) = quint16(value);
}

void DeviceSetting_4_Window::on_spinBoxPidWarm_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->spinBoxPidWarm, value);
    markCircuitChanged();
    quint16 &field = sensorParam(Command::instance(), channel, 1);
    // Only the low byte changes. Example: 5 written into 0x0A00 gives 0x0A05.
    field = quint16((field & 0xFF00) | (value & 0xFF));
}

void DeviceSetting_4_Window::on_spinBoxPidRead_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->spinBoxPidRead, value);
    markCircuitChanged();
    quint16 &field = sensorParam(Command::instance(), channel, 1);
    // Only the high byte changes. Example: 10 written into 0x0005 gives 0x0A05.
    field = quint16((field & 0x00FF) | ((value & 0xFF) << 8));
}

void DeviceSetting_4_Window::on_checkBoxSensorProtection_stateChanged(int state)
{
    // The box and text follow the switch even during a redraw; the record changes only on a
    // technician's click.
    ui->doubleSpinBoxSensorProtection->setEnabled(state != 0);
    ui->checkBoxSensorProtection->setText(state ? tr("Вкл.") : tr("Выкл."));
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0) {
        quint8 &field = cmd.p0.channel[channel].rload_index;
        // In p0 the switch is a bit of rload_index, next to the Rload index and the top of the
        // count.
        field = state ? quint8(field | ProtectionOnP0) : quint8(field & ~ProtectionOnP0);
    } else {
        setFlag(FlagProtection, state != 0);
    }
}

void DeviceSetting_4_Window::on_doubleSpinBoxSensorProtection_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxSensorProtection, value);
    Command &cmd = Command::instance();
    bool clamped = false;
    if (cmd.protocol_version == 0) {
        // 15-bit count: high 7 bits beside the switch, low 8 bits in rgain_index.
        ChannelRecordP0 &ch = cmd.p0.channel[channel];
        // Example: raw_factor 0.1 and 52.8 give count 528, so rload_index keeps its switch bit and
        // gets 0x02, and rgain_index gets 0x10. The count is held within ThresholdCountP0.
        const long count = clampTo(std::nearbyint(value / raw_factor), 0, ThresholdCountP0, &clamped);
        ch.rload_index = quint8((ch.rload_index & ProtectionOnP0) | ((count >> 8) & RloadIndexMaskP0));
        ch.rgain_index = quint8(count & 0xFF);
        // A held count is shown as the value it stands for, without storing again.
        if (clamped)
            showValue(ui->doubleSpinBoxSensorProtection, count * raw_factor);
    } else {
        float &field = cmd.p1.channel[channel].sensor_protection_threshold;
        // In p1 the threshold is a float in base units. toBaseValue reports whether the entry had
        // to be held.
        field = toBaseValue(value, conversion_factor, &clamped);
        if (clamped)
            showValue(ui->doubleSpinBoxSensorProtection, shown(field * conversion_factor));
    }
}

void DeviceSetting_4_Window::on_comboBoxUARTBT_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    markCircuitChanged();
    // Layout p1 keeps the baud rate index in sensor_param_1. p0 stores nothing here, though the
    // circuit flag is still cleared.
    if (cmd.protocol_version == 1)
        cmd.p1.channel[channel].sensor_param_1 = quint16(index);
}

void DeviceSetting_4_Window::on_comboBoxUnitMeas_Calib_activated(int index)
{
    // Index 1 sets FlagCalibUnitVol. Layout p0 has no such flag.
    if (!updating && channel <= 9 && Command::instance().protocol_version == 1)
        setFlag(FlagCalibUnitVol, index != 0);
}

// ---------------------------------------------------------------------------
// Calibration coefficient
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::on_doubleSpinBoxADC_Zero_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    quint16 &field = cmd.protocol_version == 0 ? cmd.p0.channel[channel].adc_zero : cmd.p1.channel[channel].adc_zero;
    bool clamped = false;
    // Truncated to a whole ADC count and held to 0..65535.
    field = quint16(clampTo(std::trunc(ShownRange::entered(ui->doubleSpinBoxADC_Zero, value)), 0, 65535, &clamped));
}

void DeviceSetting_4_Window::on_doubleSpinBoxADC_Calib_Value_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    quint16 &field = cmd.protocol_version == 0 ? cmd.p0.channel[channel].adc_calib_value
                                               : cmd.p1.channel[channel].adc_calib_value;
    bool clamped = false;
    field = quint16(clampTo(std::trunc(ShownRange::entered(ui->doubleSpinBoxADC_Calib_Value, value)), 0, 65535,
                            &clamped));
}

void DeviceSetting_4_Window::on_doubleSpinBoxConcCalibrGasCalc_valueChanged(double value)
{
    // Checked here because the field references are formed before storeCount makes its own checks.
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    // Stored in calib_gas_concentration of the layout in use, scaled through storeCount.
    storeCount(cmd.p0.channel[channel].calib_gas_concentration, cmd.p1.channel[channel].calib_gas_concentration,
               ui->doubleSpinBoxConcCalibrGasCalc, value);
}

void DeviceSetting_4_Window::on_pushButton_clicked()
{
    if (updating)
        return;
    // The write of this channel's parameters is framed by PageCommands::begin and finish. If
    // finish reports failure, the page is left as it is.
    PageCommands::begin(*this);
    Command &cmd = Command::instance();
    if (!PageCommands::finish(*this, cmd.Write_Param_one_chan()))
        return;
    // Redrawn from the channel that Command reports as current after the write.
    UpdateParam(quint16(cmd.current_channel));
}

// ---------------------------------------------------------------------------
// Thresholds and options
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::showValue(QDoubleSpinBox *box, double value)
{
    // Sets a box without storing it again, keeping whatever guard the caller had.
    const bool restore = updating;
    updating = true;
    box->setValue(value);
    updating = restore;
}

void DeviceSetting_4_Window::storeCount(quint16 &countP0, float &valueP1, QDoubleSpinBox *box, double value,
                                        double maxCount)
{
    // Every wrapper that calls this has already checked the channel. The guard here covers the
    // redraw and an unknown layout.
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    const auto stored =
        ChannelValueEdits::storeCount(countP0, valueP1, value, raw_factor, conversion_factor, maxCount);
    // When the value had to be held, the box is corrected to what was really stored.
    if (stored.clamped)
        showValue(box, stored.shows);
}

void DeviceSetting_4_Window::storeThreshold(int number, QDoubleSpinBox *box, double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(box, value);
    // Thresholds 1..3 go here rather than through storeCount. In p0 their word also holds the
    // falling bit (showLimits).
    const auto stored = ChannelValueEdits::storeThreshold(channel, number, value, raw_factor, conversion_factor);
    if (stored.clamped)
        showValue(box, stored.shows);
}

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
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    // Threshold 4 has no direction bit, so it uses the plain count store.
    storeCount(cmd.p0.channel[channel].alarm_threshold_4, cmd.p1.channel[channel].alarm_threshold_4,
               ui->doubleSpinBoxLim_4, value);
}

void DeviceSetting_4_Window::storeDirection(int number, QCheckBox *box, int state)
{
    // Checked means the alarm acts on a rising value.
    static const char *const rising[] = {QT_TR_NOOP("П1. Возр."), QT_TR_NOOP("П2. Возр."), QT_TR_NOOP("П3. Возр.")};
    // Indexed by number - 1, so number must be 1..3. The strings are marked for translation and
    // translated by tr() when used.
    static const char *const falling[] = {QT_TR_NOOP("П1. Убыв."), QT_TR_NOOP("П2. Убыв."), QT_TR_NOOP("П3. Убыв.")};
    // The label follows the box even during a redraw; only a technician's change is stored.
    box->setText(state ? tr(rising[number - 1]) : tr(falling[number - 1]));
    if (updating || !layoutKnown())
        return;
    ChannelValueEdits::storeDirection(channel, number, state != 0);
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
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    // Each limit below is scaled and held in the same way through storeCount.
    storeCount(cmd.p0.channel[channel].hysteresis, cmd.p1.channel[channel].hysteresis, ui->doubleSpinBoxHist_1, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxDeadZone_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].dead_zone, cmd.p1.channel[channel].dead_zone, ui->doubleSpinBoxDeadZone, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxDeadZone_2_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].dead_zone_2, cmd.p1.channel[channel].dead_zone_2, ui->doubleSpinBoxDeadZone_2,
               value);
}

void DeviceSetting_4_Window::on_checkBoxReceiptLimit_stateChanged(int state)
{
    // Layout p1 only; p0 hides this box.
    if (!updating && channel <= 9 && Command::instance().protocol_version == 1)
        setFlag(FlagReceipt, state != 0);
}

void DeviceSetting_4_Window::on_spinBoxIntervalBump_valueChanged(int value)
{
    // The bump interval is one device-wide field, not a per-channel one, so it is stored without
    // the channel.
    if (!updating && layoutKnown())
        ChannelValueEdits::storeBumpInterval(ShownRange::entered(ui->spinBoxIntervalBump, value));
}

void DeviceSetting_4_Window::on_spinBoxIntervalCalib_valueChanged(int value)
{
    if (!updating && layoutKnown())
        ChannelValueEdits::storeCalibInterval(channel, ShownRange::entered(ui->spinBoxIntervalCalib, value));
}

void DeviceSetting_4_Window::on_comboBoxConfigFormula_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 1) {
        // In p1 the index is the formula number.
        cmd.p1.channel[channel].formula = quint8(index);
        return;
    }
    // Layout p0: one bit per formula 1..3; it has no code for a fourth.
    quint16 &fmt = cmd.p0.channel[channel].display_format;
    // In p0 all formula bits are cleared first, so at most one stays set. Example: index 2 sets
    // bit FormulaP0Shift + 1, and index 0 or 4 leaves none.
    fmt = quint16(fmt & ~FormulaP0Mask);
    if (index >= 1 && index <= 3)
        fmt = quint16(fmt | (1u << (FormulaP0Shift + index - 1)));
}

void DeviceSetting_4_Window::on_doubleSpinBoxLimitTWA_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].twa_limit, cmd.p1.channel[channel].twa_limit, ui->doubleSpinBoxLimitTWA, value);
}

void DeviceSetting_4_Window::on_doubleSpinBoxLimitSTEL_valueChanged(double value)
{
    if (channel > 9)
        return;
    Command &cmd = Command::instance();
    storeCount(cmd.p0.channel[channel].stel_limit, cmd.p1.channel[channel].stel_limit, ui->doubleSpinBoxLimitSTEL,
               value);
}

void DeviceSetting_4_Window::on_spinBoxIntervalStel_valueChanged(int value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->spinBoxIntervalStel, value);
    Command &cmd = Command::instance();
    // Minutes entered, device time units stored (truncated).
    const double unit = cmd.device_time_unit_s > 0 && std::isfinite(cmd.device_time_unit_s) ? cmd.device_time_unit_s : 1.0;
    bool clamped = false;
    // Example: with a unit of 60, an entry of 90 stores 1 unit, which shows as 60 on the next
    // redraw.
    const long units = clampTo(std::trunc(value / unit), 0, 65535, &clamped);
    quint16 &field = cmd.protocol_version == 0 ? cmd.p0.channel[channel].stel_interval
                                               : cmd.p1.channel[channel].stel_interval;
    field = quint16(units);
    if (clamped) {
        const bool restore = updating;
        updating = true;
        // A held value is shown as stored units times device_time_unit_s, the way showLimits shows
        // it.
        ui->spinBoxIntervalStel->setValue(int(field * cmd.device_time_unit_s));
        updating = restore;
    }
}

void DeviceSetting_4_Window::on_checkBoxRangeCalibLim_stateChanged(int state)
{
    ui->doubleSpinBoxRangeCalibLim->setEnabled(state != 0);
    ui->checkBoxRangeCalibLim->setText(state ? tr("Вкл.") : tr("Выкл."));
    // A redraw shows the switch as it is stored and stores nothing.
    if (updating || !layoutKnown())
        return;
    // A technician's change clears the circuit flag before the switch is stored.
    markCircuitChanged();
    setFlag(FlagRangeCalibLimit, state != 0);
}

void DeviceSetting_4_Window::on_doubleSpinBoxRangeCalibLim_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    value = ShownRange::entered(ui->doubleSpinBoxRangeCalibLim, value);
    Command &cmd = Command::instance();
    // Rounded to a whole percent.
    const quint16 percent = quint16(std::nearbyint(value)); // the box holds 0..100
    if (cmd.protocol_version == 0)
        cmd.p0.channel[channel].range_calib_limit = percent;
    else
        cmd.p1.channel[channel].range_calib_limit = percent;
}

void DeviceSetting_4_Window::on_checkBoxAutoCalibZero_stateChanged(int state)
{
    ui->checkBoxAutoCalibZero->setText(state ? tr("Вкл.") : tr("Выкл."));
    // A redraw shows the switch as it is stored and stores nothing.
    if (updating || !layoutKnown())
        return;
    // Stored the same way as the range-limit switch: the circuit flag is cleared first.
    markCircuitChanged();
    setFlag(FlagAutoZero, state != 0);
}

// Layout p1 only; layout p0 hides both rows.
void DeviceSetting_4_Window::on_spinBoxTimeWarm_valueChanged(int value)
{
    // Stored as entered, in the box's own unit.
    if (!updating && channel <= 9 && Command::instance().protocol_version == 1)
        Command::instance().p1.channel[channel].warmup_time = quint16(ShownRange::entered(ui->spinBoxTimeWarm, value));
}

void DeviceSetting_4_Window::on_spinBoxFilMiddleCount_valueChanged(int value)
{
    if (!updating && channel <= 9 && Command::instance().protocol_version == 1)
        Command::instance().p1.channel[channel].filter_average_count =
            quint16(ShownRange::entered(ui->spinBoxFilMiddleCount, value));
}

void DeviceSetting_4_Window::on_comboBoxConfigChan_Pos_activated(int index)
{
    if (updating || !layoutKnown() || index < 0)
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0) {
        quint16 &config = cmd.p0.channel[channel].sensor_config;
        // The index is shifted into the position bits, and the mask drops anything that would
        // spill into the rest of sensor_config.
        config = quint16((config & ~PositionP0Mask) | ((index << PositionP0Shift) & PositionP0Mask));
    } else {
        // In p1 the position is a byte of its own.
        cmd.p1.channel[channel].sensor_position = quint8(index);
    }
}

// ---------------------------------------------------------------------------
// Correction tables
// ---------------------------------------------------------------------------

void DeviceSetting_4_Window::storeCell(QTableWidget *table, int row, int column)
{
    // Called for every cell by UpdateConfig; out-of-range cells are ignored.
    if (updating || !layoutKnown() || row < 0 || row > 9 || column < 0 || column > 1)
        return;
    // A cell the technician has not touched since the redraw holds the
    // image's value, perhaps rounded to the cell's decimals: it stays as the
    // image has it.
    const int index = column * 10 + row;
    // The temperature and span tables share tableEdited, with span cells at offset TableCells,
    // while the zero table has its own array.
    const bool edited = table == ui->myTableTemp ? tableEdited[index]
        : table == ui->myTableSpan               ? tableEdited[TableCells + index]
                                                 : zeroTableEdited[index];
    if (!edited)
        return;
    Command &cmd = Command::instance();
    const bool p0 = cmd.protocol_version == 0;
    // The same divisor that showTables used to show the concentration and zero value columns.
    const float base = float(divisor(p0 ? cmd.p0.channel[channel].discreteness_base
                                        : cmd.p1.channel[channel].discreteness_base));
    const int cell = column * 10 + row;
    bool clamped = false;
    // The products are formed in single precision before truncation; a value
    // the field cannot hold is held at its limit and the cell shows it.
    if (table == ui->myTableTemp) {
        QDoubleSpinBox *box = spinBoxTemp[cell];
        const float v = float(box->value());
        if (column == 0) {
            // Example: 21.5 gives 2150 hundredths. Values beyond the qint16 range are held at its
            // limit.
            const long t = clampTo(std::trunc(v * 100.0f), -32768, 32767, &clamped);
            (p0 ? cmd.p0.channel[channel].temp_table_temp : cmd.p1.channel[channel].temp_table_temp)[row] = qint16(t);
            if (clamped)
                showValue(box, t / 100.0);
        } else {
            (p0 ? cmd.p0.channel[channel].temp_table_coef : cmd.p1.channel[channel].temp_table_coef)[row] = v;
        }
    } else if (table == ui->myTableSpan) {
        QDoubleSpinBox *box = spinBoxSpan[cell];
        const float v = float(box->value());
        if (column == 0) {
            // Example: with base 10, 12.5 gives count 125. Negative entries are held at 0.
            const long c = clampTo(std::trunc(v * base), 0, 65535, &clamped);
            (p0 ? cmd.p0.channel[channel].span_table_conc : cmd.p1.channel[channel].span_table_conc)[row] = quint16(c);
            if (clamped)
                showValue(box, c / double(base));
        } else if (p0) {
            // Example: 1.25 gives 1250 thousandths in layout p0.
            const long c = clampTo(std::trunc(v * 1000.0f), 0, 65535, &clamped);
            cmd.p0.channel[channel].span_table_coef[row] = quint16(c);
            if (clamped)
                showValue(box, c / 1000.0);
        } else {
            cmd.p1.channel[channel].span_table_coef[row] = v;
        }
    } else if (table == ui->myTableTemp_Zero) {
        QDoubleSpinBox *box = spinBoxTemp_Zero[cell];
        const float v = float(box->value());
        // The p0 zero table lives in its own array and the p1 one in the channel record. Both have
        // the same shape, so one path serves both.
        qint16 *temps = p0 ? cmd.p0.zero_table[channel].zero_table_temp : cmd.p1.channel[channel].zero_table_temp;
        quint16 *values = p0 ? cmd.p0.zero_table[channel].zero_table_value : cmd.p1.channel[channel].zero_table_value;
        if (column == 0) {
            const long t = clampTo(std::trunc(v * 100.0f), -32768, 32767, &clamped);
            temps[row] = qint16(t);
            if (clamped)
                showValue(box, t / 100.0);
        } else {
            const long c = clampTo(std::trunc(v * base), -32768, 32767, &clamped);
            // The signed count is kept as its 16-bit pattern. Example: -5 is stored as 0xFFFB.
            values[row] = quint16(qint16(c));
            if (clamped)
                showValue(box, c / double(base));
        }
    }
}

void DeviceSetting_4_Window::on_myTableTemp_cellChanged(int row, int column)
{
    // Reached from UpdateConfig; storeCell stores only cells marked as edited.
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

void DeviceSetting_4_Window::UpdateConfig(unsigned short channel)
{
    if (channel > 9)
        return;
    // storeCell writes into this->channel, so it is set before any cell is written.
    this->channel = channel;
    const qint16 layout = Command::instance().protocol_version;
    // Only cells filled from this channel's record go back into it: cells
    // that were never refreshed would overwrite the detector's table.
    const bool tables = tablesChannel == channel && tablesLayout == layout;
    const bool zero = zeroTableChannel == channel && zeroTableLayout == layout;
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (tables) {
                // Each cell is written only if the technician edited it since the last redraw.
                // Unedited cells keep the record's exact value rather than the rounded one the box
                // shows.
                on_myTableTemp_cellChanged(row, column);
                on_myTableSpan_cellChanged(row, column);
            }
            if (zero)
                on_myTableTemp_Zero_cellChanged(row, column);
        }
    }
}
