/*
 * Reads and edits one channel's record in the Command's image, hiding the two layouts: p0 keeps
 * integer counts and packed bits, p1 keeps floats and wider flags. The constructor binds the
 * command and channel index and calls refresh(), which derives the display factors (`conversion`,
 * and on p0 `raw`, the value of one stored count); these are set only there. Getters and setters
 * pick the layout's record through onRecord() or direct p0()/p1 branches, and every access is
 * gated by valid() or floats(). Setters that take a displayed value convert it back, clamp it to
 * the field and return Stored with the value the image now holds and whether it had to be held.
 */
#include "channel_settings.h"

#include "channel_bits.h"
#include "command.h"

#include <cfloat>
#include <cmath>

using namespace ChannelBits;

namespace {

// A whole number for an integer field of lo..hi: held to the field instead
// of wrapping; *clamped tells whether it had to be held.
long clampTo(double value, double lo, double hi, bool *clamped)
{
    *clamped = false;
    // NaN is held too and becomes 0, so a blank or failed parse never reaches an integer cast.
    if (std::isnan(value)) {
        *clamped = true;
        return 0;
    }
    // The bounds are passed as doubles and cast back with long(), so lo and hi must be whole
    // numbers that fit a long.
    if (value < lo) {
        *clamped = true;
        return long(lo);
    }
    if (value > hi) {
        *clamped = true;
        return long(hi);
    }
    // Inside the range the fraction is cut toward zero, e.g. 12.7 gives 12; callers truncate
    // first, so this cast normally sees whole numbers.
    return long(value);
}

// Returns a reference to the p0 field that `which` names; being a template it serves const and
// mutable records alike. Any unlisted value, ProtectionThreshold included, falls to stel_limit, so
// value() and setValue() must handle ProtectionThreshold (packed into rload_index/rgain_index on
// p0) before calling this.
template <typename Record>
auto &p0Field(Record &ch, ChannelSettings::Value which)
{
    switch (which) {
    case ChannelSettings::Value::CalibGas: return ch.calib_gas_concentration;
    case ChannelSettings::Value::CalibMeasured: return ch.calib_concentration_measured;
    case ChannelSettings::Value::Threshold4: return ch.alarm_threshold_4;
    case ChannelSettings::Value::Hysteresis: return ch.hysteresis;
    case ChannelSettings::Value::DeadZone: return ch.dead_zone;
    case ChannelSettings::Value::DeadZone2: return ch.dead_zone_2;
    case ChannelSettings::Value::TwaLimit: return ch.twa_limit;
    case ChannelSettings::Value::StelLimit:
    default: return ch.stel_limit;
    }
}

// The p1 counterpart: here ProtectionThreshold has a float field of its own, so only unlisted
// values fall to stel_limit.
template <typename Record>
auto &p1Field(Record &ch, ChannelSettings::Value which)
{
    switch (which) {
    case ChannelSettings::Value::CalibGas: return ch.calib_gas_concentration;
    case ChannelSettings::Value::CalibMeasured: return ch.calib_concentration_measured;
    case ChannelSettings::Value::Threshold4: return ch.alarm_threshold_4;
    case ChannelSettings::Value::Hysteresis: return ch.hysteresis;
    case ChannelSettings::Value::DeadZone: return ch.dead_zone;
    case ChannelSettings::Value::DeadZone2: return ch.dead_zone_2;
    case ChannelSettings::Value::TwaLimit: return ch.twa_limit;
    case ChannelSettings::Value::ProtectionThreshold: return ch.sensor_protection_threshold;
    case ChannelSettings::Value::StelLimit:
    default: return ch.stel_limit;
    }
}

template <typename Record>
auto &thresholdField(Record &ch, int number)
{
    // Only 1 and 2 are tested; any other number, 0 or 4 included, selects threshold 3.
    return number == 1 ? ch.alarm_threshold_1 : number == 2 ? ch.alarm_threshold_2 : ch.alarm_threshold_3;
}

} // namespace

// Only a pointer to `cmd` is kept, so the Command must outlive this object.
ChannelSettings::ChannelSettings(Command &cmd, int channel) : cmd(&cmd), ch(channel)
{
    refresh();
}

bool ChannelSettings::valid() const
{
    // The channel arrays are indexed by `ch` without further checks, so every record access first
    // passes this test: layouts 0 and 1 only, channels 0 to 9.
    return (cmd->protocol_version == 0 || cmd->protocol_version == 1) && ch >= 0 && ch <= 9;
}

// Gates the fields only layout p1 has; on p0 their getters give 0 and their setters do nothing.
bool ChannelSettings::floats() const { return cmd->protocol_version == 1 && ch >= 0 && ch <= 9; }

bool ChannelSettings::p0() const { return cmd->protocol_version == 0; }

// Hands `fn` the record of the layout in use; any protocol_version other than 0 takes the p1
// record, so callers check valid() first. A generic lambda is instantiated for both record types,
// so each field it names must exist in both.
template <typename Fn>
auto ChannelSettings::onRecord(Fn fn) const
{
    const Command &c = *cmd;
    if (c.protocol_version == 0)
        return fn(c.p0.channel[ch]);
    return fn(c.p1.channel[ch]);
}

template <typename Fn>
auto ChannelSettings::onRecord(Fn fn)
{
    if (cmd->protocol_version == 0)
        return fn(cmd->p0.channel[ch]);
    return fn(cmd->p1.channel[ch]);
}

// Factors start at 1 so that an out-of-range channel still gives unscaled values instead of stale
// ones.
void ChannelSettings::refresh()
{
    conversion = 1.0;
    raw = 1.0;
    if (ch < 0 || ch > 9)
        return;
    conversion = cmd->UpdateConversionFactor(ch);
    // On p0 a stored count is divided by the base discreteness divisor as well; e.g. a conversion
    // of 2 and a divisor of 100 give raw 0.02, so a count of 150 shows as 3. On p1 the float
    // already holds the base value.
    raw = p0() ? conversion / divisor(cmd->p0.channel[ch].discreteness_base) : conversion;
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

quint16 ChannelSettings::toCount(double counts, double max, bool *clamped)
{
    // Rounds to the nearest whole count under the current rounding mode (ties to even by default:
    // 2.5 gives 2). NaN and negatives become 0 and anything above `max` becomes `max`, e.g. 70000
    // against 65535; both set *clamped.
    double r = std::nearbyint(counts);
    *clamped = false;
    if (std::isnan(r) || r < 0) {
        r = 0;
        *clamped = true;
    } else if (r > max) {
        r = max;
        *clamped = true;
    }
    return quint16(r);
}

float ChannelSettings::toBaseValue(double value, double factor, bool *clamped)
{
    // A zero or non-finite factor would divide into infinity or NaN, so the value is then kept as
    // given. E.g. a displayed 50 with factor 2 stores 25.
    double v = factor != 0.0 && std::isfinite(factor) ? value / factor : value;
    *clamped = false;
    if (std::isnan(v)) {
        v = 0;
        *clamped = true;
    } else if (std::fabs(v) > double(FLT_MAX)) {
        v = std::copysign(double(FLT_MAX), v);
        *clamped = true;
    }
    return float(v);
}

// Non-finite image values are shown as 0.
double ChannelSettings::shown(double value) { return std::isfinite(value) ? value : 0.0; }

// Layout p1 stores the coefficient as a float; p0 stores hundredths in 16 bits.
float ChannelSettings::unitCoefficient(int layout, double value)
{
    if (layout != 0)
        return float(value);
    // Adding 0.005 before truncating rounds positives to hundredths, e.g. 1.234 gives 123 counts
    // (1.23) and 1.236 gives 124 (1.24); counts are held to 0..65535, i.e. 0 to 655.35, and the
    // returned float is the value the field takes.
    double count = std::trunc((value + 0.005) * 100.0);
    if (std::isnan(count) || count < 0)
        count = 0;
    else if (count > 65535)
        count = 65535;
    return float(count / 100.0);
}

// ---------------------------------------------------------------------------
// Values in the displayed unit
// ---------------------------------------------------------------------------

double ChannelSettings::value(Value which) const
{
    if (!valid())
        return 0;
    if (p0()) {
        const ChannelRecordP0 &r = cmd->p0.channel[ch];
        if (which == Value::ProtectionThreshold)
            return (((r.rload_index & RloadIndexMaskP0) << 8) | r.rgain_index) * raw;
        return p0Field(r, which) * raw;
    }
    return double(p1Field(cmd->p1.channel[ch], which)) * conversion;
}

// An invalid channel returns a default Stored and changes nothing.
ChannelSettings::Stored ChannelSettings::setValue(Value which, double shownValue)
{
    Stored s;
    if (!valid())
        return s;
    if (p0()) {
        ChannelRecordP0 &r = cmd->p0.channel[ch];
        if (which == Value::ProtectionThreshold) {
            // 15-bit count: high 7 bits beside the switch, low 8 bits in rgain_index.
            const quint16 count = toCount(shownValue / raw, ThresholdCountP0, &s.clamped);
            // Bit 7 of rload_index (the protection switch) is kept. E.g. a count of 300 (0x12C)
            // puts 0x01 in the low 7 bits of rload_index and 0x2C in rgain_index.
            r.rload_index = quint8((r.rload_index & ProtectionOnP0) | ((count >> 8) & RloadIndexMaskP0));
            r.rgain_index = quint8(count & 0xFF);
            // `shows` is rebuilt from the stored count, so rounding and clamping are visible to
            // the caller.
            s.shows = count * raw;
            return s;
        }
        quint16 &field = p0Field(r, which);
        // Other p0 fields are full 16-bit counts, 0..65535.
        field = toCount(shownValue / raw, 65535, &s.clamped);
        s.shows = field * raw;
        return s;
    }
    float &field = p1Field(cmd->p1.channel[ch], which);
    field = toBaseValue(shownValue, conversion, &s.clamped);
    // Recomputed from the float actually stored, so float rounding and the FLT_MAX hold show up in
    // the result.
    s.shows = shown(field * conversion);
    return s;
}

double ChannelSettings::shownMaximum(double floatCeiling) const
{
    if (!valid())
        return 0;
    // The largest value the display can hold: 65535 counts on p0 or the caller's `floatCeiling` on
    // p1, divided by the display discreteness divisor (discreteness_display, not the base divisor
    // used by raw).
    return onRecord([&](const auto &r) { return (p0() ? 65535.0 : floatCeiling) / divisor(r.discreteness_display); });
}

double ChannelSettings::threshold(int number) const
{
    if (!valid())
        return 0;
    if (p0())
        return (thresholdField(cmd->p0.channel[ch], number) & ThresholdCountP0) * raw;
    return double(thresholdField(cmd->p1.channel[ch], number)) * conversion;
}

// `number` must be 1 to 3; other numbers write threshold 3 on both layouts.
ChannelSettings::Stored ChannelSettings::setThreshold(int number, double shownValue)
{
    Stored s;
    if (!valid())
        return s;
    if (p0()) {
        quint16 &field = thresholdField(cmd->p0.channel[ch], number);
        const quint16 count = toCount(shownValue / raw, ThresholdCountP0, &s.clamped);
        // The p0 count is held to 0x7FFF so it cannot spill into bit 15, and the existing
        // direction bit is kept.
        field = quint16((field & ThresholdFallingP0) | count);
        s.shows = count * raw;
    } else {
        float &field = thresholdField(cmd->p1.channel[ch], number);
        field = toBaseValue(shownValue, conversion, &s.clamped);
        s.shows = shown(field * conversion);
    }
    return s;
}

bool ChannelSettings::rising(int number) const
{
    // An invalid channel reports a rising threshold.
    if (!valid())
        return true;
    if (p0())
        return !(thresholdField(cmd->p0.channel[ch], number) & ThresholdFallingP0);
    // On p1 thresholds 1 to 3 map to flag bits 10 to 12, so `number` must be 1 to 3 here; on p0
    // the direction is bit 15 of the threshold word.
    return !(cmd->p1.channel[ch].channel_flags & (FlagFallingThreshold1 << (number - 1)));
}

void ChannelSettings::setRising(int number, bool up)
{
    if (!valid())
        return;
    if (p0()) {
        quint16 &field = thresholdField(cmd->p0.channel[ch], number);
        field = up ? quint16(field & ~ThresholdFallingP0) : quint16(field | ThresholdFallingP0);
    } else {
        quint32 &flags = cmd->p1.channel[ch].channel_flags;
        const quint32 bit = FlagFallingThreshold1 << (number - 1);
        flags = up ? (flags & ~bit) : (flags | bit);
    }
}

// ---------------------------------------------------------------------------
// Option switches
// ---------------------------------------------------------------------------

bool ChannelSettings::flag(quint32 bit) const
{
    // p0 flags are 16 bits, so asking for a bit at 16 or above reads false there.
    return valid() && onRecord([&](const auto &r) { return (r.channel_flags & bit) != 0; });
}

void ChannelSettings::setFlag(quint32 bit, bool on)
{
    if (!valid())
        return;
    if (p0()) {
        quint16 &flags = cmd->p0.channel[ch].channel_flags;
        // The result is cut to 16 bits, so p0 drops any bits of `bit` above 15.
        flags = on ? quint16(flags | bit) : quint16(flags & ~bit);
    } else {
        quint32 &flags = cmd->p1.channel[ch].channel_flags;
        flags = on ? (flags | bit) : (flags & ~bit);
    }
}

// The detector's flag is cleared, not set, to say a circuit setting changed.
void ChannelSettings::markCircuitChanged() { setFlag(FlagCircuitChanged, false); }

bool ChannelSettings::autoZero() const { return flag(FlagAutoZero); }

// The change mark and the new flag land in the same flags word, and both reach the detector
// together when it is written.
void ChannelSettings::setAutoZero(bool on)
{
    markCircuitChanged();
    setFlag(FlagAutoZero, on);
}

bool ChannelSettings::rangeCalibLimitOn() const { return flag(FlagRangeCalibLimit); }

void ChannelSettings::setRangeCalibLimitOn(bool on)
{
    markCircuitChanged();
    setFlag(FlagRangeCalibLimit, on);
}

bool ChannelSettings::protectionOn() const
{
    if (!valid())
        return false;
    // p0 keeps the protection switch as bit 7 of rload_index, p1 as FlagProtection in
    // channel_flags.
    if (p0())
        return cmd->p0.channel[ch].rload_index & ProtectionOnP0;
    return cmd->p1.channel[ch].channel_flags & FlagProtection;
}

void ChannelSettings::setProtectionOn(bool on)
{
    if (!valid())
        return;
    if (p0()) {
        quint8 &field = cmd->p0.channel[ch].rload_index;
        field = on ? quint8(field | ProtectionOnP0) : quint8(field & ~ProtectionOnP0);
    } else {
        setFlag(FlagProtection, on);
    }
}

// Layout p1 only: on p0 this is always false and setReceipt() does nothing; calibUnitVol() below
// works the same way.
bool ChannelSettings::receipt() const { return floats() && flag(FlagReceipt); }

void ChannelSettings::setReceipt(bool on)
{
    if (floats())
        setFlag(FlagReceipt, on);
}

bool ChannelSettings::calibUnitVol() const { return floats() && flag(FlagCalibUnitVol); }

void ChannelSettings::setCalibUnitVol(bool on)
{
    if (floats())
        setFlag(FlagCalibUnitVol, on);
}

// ---------------------------------------------------------------------------
// Display format
// ---------------------------------------------------------------------------

quint16 ChannelSettings::displayFormat() const
{
    return valid() ? onRecord([](const auto &r) { return r.display_format; }) : quint16(0);
}

quint16 ChannelSettings::sensorConfig() const
{
    return valid() ? onRecord([](const auto &r) { return r.sensor_config; }) : quint16(0);
}

quint8 ChannelSettings::variant() const { return quint8(sensorConfig() & VariantMask); }
int ChannelSettings::unitShown() const { return ChannelBits::unitShown(displayFormat()); }
int ChannelSettings::unitBase() const { return ChannelBits::unitBase(displayFormat()); }
int ChannelSettings::decimalsShown() const { return ChannelBits::decimalsShown(displayFormat()); }
int ChannelSettings::decimalsBase() const { return ChannelBits::decimalsBase(displayFormat()); }

double ChannelSettings::baseScale() const
{
    return divisor(valid() ? onRecord([](const auto &r) { return r.discreteness_base; }) : quint16(0));
}

// `code` is masked to 0..3; the display discreteness is recomputed from the new format so
// shownMaximum() follows the change.
void ChannelSettings::setDisplayDecimals(int code)
{
    if (!valid())
        return;
    onRecord([&](auto &r) {
        r.display_format = quint16((r.display_format & ~DecimalsShownMask) | ((code & 3) << 4));
        r.discreteness_display = calculating_the_discreteness(r.display_format, 0);
    });
}

void ChannelSettings::setDisplayUnit(int unit)
{
    if (!valid())
        return;
    onRecord([&](auto &r) { r.display_format = quint16((r.display_format & ~UnitShownMask) | (unit & 3)); });
}

void ChannelSettings::setBaseUnit(int unit)
{
    if (!valid())
        return;
    onRecord([&](auto &r) { r.display_format = quint16((r.display_format & ~UnitBaseMask) | ((unit & 3) << 2)); });
}

// discreteness_base is recomputed here; raw and the table scaling in tableCell() and
// setTableCell() depend on it, and raw changes only when refresh() runs.
void ChannelSettings::setBaseDecimals(int code)
{
    if (!valid())
        return;
    onRecord([&](auto &r) {
        r.display_format = quint16((r.display_format & ~DecimalsBaseMask) | ((code & 3) << 6));
        r.discreteness_base = calculating_the_discreteness(r.display_format, 1);
    });
}

void ChannelSettings::setSensorType(quint16 classBits, quint8 variantBits)
{
    if (!valid())
        return;
    onRecord([&](auto &r) {
        // `classBits` is ORed in unmasked, so it must lie within ClassMask or it would alter the
        // unit and decimals bits.
        r.display_format = quint16((r.display_format & ~ClassMask) | classBits);
        r.sensor_config = quint16((r.sensor_config & ~VariantMask) | variantBits);
    });
}

bool ChannelSettings::hasClass(SensorClass which) const
{
    // Indexed by the SensorClass value, so the enum's order must match this array:
    // electrochemical, oxygen, PID, optical, catalytic.
    static const quint16 bits[] = {ClassElectrochemical, ClassOxygen, ClassPid, ClassOptical, ClassCatalytic};
    return displayFormat() & bits[int(which)];
}

ChannelSettings::UnitRange ChannelSettings::displayedUnits() const
{
    return displayedUnits(displayFormat(), sensorConfig());
}

ChannelSettings::UnitRange ChannelSettings::mainUnits() const { return mainUnits(displayFormat()); }

// Gives the first and last index of the units the display may use, from the class bits and base
// unit `t`; `aux` is bits 3-4 of sensor_config. Classes are tested in the order catalytic,
// optical, PID, oxygen, so the first match wins if several bits are set. E.g. an optical sensor
// with base 0 offers 0..3 when aux is nonzero, else only 0; a sensor of no listed class with base
// 2 is fixed to unit 2.
ChannelSettings::UnitRange ChannelSettings::displayedUnits(quint16 fmt, quint16 sensorConfig)
{
    const int t = ChannelBits::unitBase(fmt);
    const int aux = (sensorConfig >> 3) & 3;
    if (fmt & ClassCatalytic)
        return {1, t == 1 ? 1 : 3};
    if (fmt & ClassOptical) {
        if (t == 1)
            return {1, 1};
        if (t >= 2)
            return {1, 3};
        return {0, aux ? 3 : 0};
    }
    if (fmt & ClassPid)
        return {0, 1};
    if (fmt & ClassOxygen)
        return {3, 3};
    if (t >= 2)
        return {t, t};
    return {0, 1};
}

// Same class order as displayedUnits(); a format with no class bit offers 0..3.
ChannelSettings::UnitRange ChannelSettings::mainUnits(quint16 fmt)
{
    if (fmt & ClassCatalytic)
        return {1, 3};
    if (fmt & ClassOptical)
        return {0, 3};
    if (fmt & ClassPid)
        return {0, 0};
    if (fmt & ClassOxygen)
        return {3, 3};
    return {0, 3};
}

int ChannelSettings::formula() const
{
    if (!valid())
        return 0;
    if (p0()) {
        const quint16 fmt = cmd->p0.channel[ch].display_format;
        // The lowest of bits 13-15 that is set gives formula 1 to 3.
        for (int i = 0; i < 3; ++i) {
            if (fmt & (1u << (FormulaP0Shift + i)))
                return i + 1;
        }
        return 0;
    }
    const quint8 f = cmd->p1.channel[ch].formula;
    // The p1 byte counts only when it is 1 to 4; anything else reads as 0.
    return f >= 1 && f <= 4 ? f : 0;
}

void ChannelSettings::setFormula(int index)
{
    if (!valid())
        return;
    if (!p0()) {
        // The p1 byte is stored as given, without the 1..4 check formula() applies when reading.
        cmd->p1.channel[ch].formula = quint8(index);
        return;
    }
    // Layout p0: one bit per formula 1..3; it has no code for a fourth.
    quint16 &fmt = cmd->p0.channel[ch].display_format;
    // All three bits are cleared first, so at most one is set; 0, 4 or any other index leaves
    // none.
    fmt = quint16(fmt & ~FormulaP0Mask);
    if (index >= 1 && index <= 3)
        fmt = quint16(fmt | (1u << (FormulaP0Shift + index - 1)));
}

int ChannelSettings::position() const
{
    if (!valid())
        return 0;
    if (p0())
        return (cmd->p0.channel[ch].sensor_config & PositionP0Mask) >> PositionP0Shift;
    return cmd->p1.channel[ch].sensor_position;
}

void ChannelSettings::setPosition(int index)
{
    if (!valid())
        return;
    if (p0()) {
        quint16 &config = cmd->p0.channel[ch].sensor_config;
        config = quint16((config & ~PositionP0Mask) | ((index << PositionP0Shift) & PositionP0Mask));
    } else {
        cmd->p1.channel[ch].sensor_position = quint8(index);
    }
}

// ---------------------------------------------------------------------------
// Identity and coefficients
// ---------------------------------------------------------------------------

bool ChannelSettings::channelOn() const
{
    // A channel counts as on when its channel_page holds its own index; setChannelOn(false) writes
    // the command's channel_off_code instead.
    return valid() && onRecord([&](const auto &r) { return r.channel_page == qint16(ch); });
}

quint16 ChannelSettings::channelStatus() const
{
    return valid() ? onRecord([](const auto &r) { return quint16(r.channel_status); }) : 0;
}

void ChannelSettings::setChannelOn(bool on)
{
    if (!valid())
        return;
    const qint16 off = cmd->channel_off_code;
    onRecord([&](auto &r) { r.channel_page = on ? qint16(ch) : off; });
}

QString ChannelSettings::sensorName() const
{
    return valid() ? onRecord([](const auto &r) { return fieldText(r.sensor_name); }) : QString();
}

void ChannelSettings::setSensorName(const QString &text)
{
    if (valid())
        onRecord([&](auto &r) { setFieldText(r.sensor_name, text); });
}

QString ChannelSettings::gasFormula() const
{
    return valid() ? onRecord([](const auto &r) { return fieldText(r.gas_formula); }) : QString();
}

void ChannelSettings::setGasFormula(const QString &text)
{
    if (valid())
        onRecord([&](auto &r) { setFieldText(r.gas_formula, text); });
}

int ChannelSettings::formulaGasNumber() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.formula_gas_number); }) : 0;
}

void ChannelSettings::setFormulaGasNumber(double number)
{
    if (valid())
        onRecord([&](auto &r) { r.formula_gas_number = quint16(std::nearbyint(number)); });
}

double ChannelSettings::molecularWeight() const
{
    return valid() ? onRecord([](const auto &r) { return double(r.molecular_weight); }) : 0.0;
}

void ChannelSettings::setMolecularWeight(double value)
{
    if (valid())
        onRecord([&](auto &r) { r.molecular_weight = unitCoefficient(cmd->protocol_version, value); });
}

double ChannelSettings::lelCoefficient() const
{
    return valid() ? onRecord([](const auto &r) { return double(r.lel_coefficient); }) : 0.0;
}

void ChannelSettings::setLelCoefficient(double value)
{
    if (valid())
        onRecord([&](auto &r) { r.lel_coefficient = unitCoefficient(cmd->protocol_version, value); });
}

double ChannelSettings::beleadCoefficient() const
{
    // sensor_param_2 holds ten-thousandths, e.g. 12345 reads 1.2345; the setter holds it to
    // 0..65535 and does not report clamping.
    return floats() ? cmd->p1.channel[ch].sensor_param_2 / 10000.0 : 0.0;
}

void ChannelSettings::setBeleadCoefficient(double value)
{
    bool clamped = false;
    if (floats())
        cmd->p1.channel[ch].sensor_param_2 = toCount(value * 10000.0, 65535, &clamped);
}

double ChannelSettings::calibCoefficient() const
{
    return valid() ? onRecord([](const auto &r) { return double(r.calib_coefficient); }) : 0.0;
}

int ChannelSettings::rangeCalibLimit() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.range_calib_limit); }) : 0;
}

void ChannelSettings::setRangeCalibLimit(double percent)
{
    if (valid())
        onRecord([&](auto &r) { r.range_calib_limit = quint16(std::nearbyint(percent)); });
}

// ---------------------------------------------------------------------------
// Intervals
// ---------------------------------------------------------------------------

int ChannelSettings::calibInterval() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.calib_interval); }) : 0;
}

quint32 ChannelSettings::lastCalibrationTime() const
{
    return valid() ? onRecord([](const auto &r) { return quint32(r.last_calibration_time); }) : 0;
}

void ChannelSettings::setCalibInterval(int days)
{
    if (valid())
        onRecord([&](auto &r) { r.calib_interval = quint16(days); });
}

// A device-wide setting, so only the layout is checked, not the channel; other layouts give 0 and
// the setter does nothing.
int ChannelSettings::bumpInterval() const
{
    if (cmd->protocol_version == 0)
        return cmd->p0.device.bump_interval;
    if (cmd->protocol_version == 1)
        return cmd->p1.device.bump_interval;
    return 0;
}

void ChannelSettings::setBumpInterval(int days)
{
    if (cmd->protocol_version == 0)
        cmd->p0.device.bump_interval = quint16(days);
    else if (cmd->protocol_version == 1)
        cmd->p1.device.bump_interval = quint16(days);
}

int ChannelSettings::stelIntervalShown() const
{
    if (!valid())
        return 0;
    // stel_interval counts device time units; the product is cut to an int.
    return onRecord([&](const auto &r) { return int(r.stel_interval * cmd->device_time_unit_s); });
}

ChannelSettings::Stored ChannelSettings::setStelInterval(double minutes)
{
    Stored s;
    if (!valid())
        return s;
    // A zero, negative or non-finite unit is taken as 1 so the division stays finite.
    const double unit = cmd->device_time_unit_s > 0 && std::isfinite(cmd->device_time_unit_s)
        ? cmd->device_time_unit_s : 1.0;
    // E.g. a unit of 15 and 60 entered give 4 units and show 60 again; 70 also gives 4 and shows
    // 60.
    const long units = clampTo(std::trunc(minutes / unit), 0, 65535, &s.clamped);
    onRecord([&](auto &r) { r.stel_interval = quint16(units); });
    s.shows = stelIntervalShown();
    return s;
}

int ChannelSettings::warmupTime() const { return floats() ? cmd->p1.channel[ch].warmup_time : 0; }

void ChannelSettings::setWarmupTime(int seconds)
{
    if (floats())
        cmd->p1.channel[ch].warmup_time = quint16(seconds);
}

int ChannelSettings::filterAverageCount() const { return floats() ? cmd->p1.channel[ch].filter_average_count : 0; }

void ChannelSettings::setFilterAverageCount(int count)
{
    if (floats())
        cmd->p1.channel[ch].filter_average_count = quint16(count);
}

// ---------------------------------------------------------------------------
// Measuring circuit
// ---------------------------------------------------------------------------

int ChannelSettings::circuit(Circuit which) const
{
    // Fields a layout lacks read 0: Rload and Rf exist only on p0, UartBaud only on p1. On p0,
    // Rload returns the whole rload_index byte, bit 7 (the protection switch) included.
    if (!valid())
        return 0;
    const bool old = p0();
    return onRecord([&](const auto &r) -> int {
        switch (which) {
        case Circuit::Rload: return old ? cmd->p0.channel[ch].rload_index : 0;
        case Circuit::Rgain: return r.rgain_index;
        case Circuit::Rf: return old ? cmd->p0.channel[ch].rf_index : 0;
        case Circuit::Pga: return r.pga_index;
        // sensor_param_1 serves UartBaud, ZeroAdc and the two PID bytes, and sensor_param_2 serves
        // SpanAdc and PidPeriod; which meaning holds depends on the sensor.
        case Circuit::UartBaud: return old ? 0 : r.sensor_param_1;
        case Circuit::ZeroAdc: return r.sensor_param_1;
        case Circuit::SpanAdc:
        case Circuit::PidPeriod: return r.sensor_param_2;
        case Circuit::PidWarm: return r.sensor_param_1 & 0xFF;
        case Circuit::PidRead: return r.sensor_param_1 >> 8;
        }
        return 0;
    });
}

void ChannelSettings::setCircuit(Circuit which, int value)
{
    if (!valid())
        return;
    // The change mark is cleared before the layout is checked, so it is cleared even for a setting
    // the layout does not keep.
    markCircuitChanged();
    if (p0()) {
        ChannelRecordP0 &r = cmd->p0.channel[ch];
        switch (which) {
        case Circuit::Rload:
            // Only the low 7 bits take the new index; bit 7, the protection switch, is kept.
            r.rload_index = quint8((r.rload_index & ~RloadIndexMaskP0) | (value & RloadIndexMaskP0));
            return;
        case Circuit::Rgain: r.rgain_index = quint8(value); return;
        case Circuit::Rf: r.rf_index = quint8(value); return;
        case Circuit::Pga: r.pga_index = quint8(value); return;
        default: break;
        }
    } else {
        ChannelRecordP1 &r = cmd->p1.channel[ch];
        switch (which) {
        case Circuit::Rgain: r.rgain_index = quint16(value); return;
        case Circuit::Pga: r.pga_index = quint16(value); return;
        case Circuit::UartBaud: r.sensor_param_1 = quint16(value); return;
        default: break;
        }
    }
    // Settings both layouts keep in the same fields are written here, after the layout-specific
    // cases have returned.
    onRecord([&](auto &r) {
        switch (which) {
        case Circuit::ZeroAdc: r.sensor_param_1 = quint16(value); break;
        case Circuit::SpanAdc:
        case Circuit::PidPeriod: r.sensor_param_2 = quint16(value); break;
        // PidWarm is the low byte and PidRead the high byte of sensor_param_1, e.g. warm 5 and
        // read 10 give 0x0A05.
        case Circuit::PidWarm: r.sensor_param_1 = quint16((r.sensor_param_1 & 0xFF00) | (value & 0xFF)); break;
        case Circuit::PidRead: r.sensor_param_1 = quint16((r.sensor_param_1 & 0x00FF) | ((value & 0xFF) << 8)); break;
        default: break; // a setting the layout does not keep
        }
    });
}

int ChannelSettings::adcZero() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.adc_zero); }) : 0;
}

void ChannelSettings::setAdcZero(double value)
{
    bool clamped = false;
    // The value is truncated, then held to 0..65535, e.g. -3.7 gives 0; the clamped flag is
    // dropped.
    if (valid())
        onRecord([&](auto &r) { r.adc_zero = quint16(clampTo(std::trunc(value), 0, 65535, &clamped)); });
}

int ChannelSettings::adcCalibValue() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.adc_calib_value); }) : 0;
}

void ChannelSettings::setAdcCalibValue(double value)
{
    bool clamped = false;
    if (valid())
        onRecord([&](auto &r) { r.adc_calib_value = quint16(clampTo(std::trunc(value), 0, 65535, &clamped)); });
}

int ChannelSettings::adcCurrent() const
{
    return valid() ? onRecord([](const auto &r) { return int(r.adc_current); }) : 0;
}

double ChannelSettings::sensorTemperature() const
{
    return floats() ? shown(cmd->p1.channel[ch].sensor_temperature) : 0.0;
}

double ChannelSettings::sensorHumidity() const
{
    return floats() ? shown(cmd->p1.channel[ch].sensor_humidity) : 0.0;
}

double ChannelSettings::calibTemperature() const
{
    // Stored in hundredths of a degree, e.g. 2350 reads 23.5.
    return floats() ? cmd->p1.channel[ch].calib_temperature / 100.0 : 0.0;
}

double ChannelSettings::calibServiceValue(double factor) const
{
    return floats() ? shown(double(cmd->p1.channel[ch].calib_service_value) * factor) : 0.0;
}

// ---------------------------------------------------------------------------
// Correction tables
// ---------------------------------------------------------------------------

double ChannelSettings::tableCell(Table table, int row, int column) const
{
    // Ten rows and two columns; any other cell reads 0. Column 0 is the temperature or
    // concentration, column 1 the coefficient or value.
    if (!valid() || row < 0 || row > 9 || column < 0 || column > 1)
        return 0;
    const Command &c = *cmd;
    const bool old = p0();
    const double base = divisor(onRecord([](const auto &r) { return r.discreteness_base; }));
    switch (table) {
    case Table::Temperature:
        if (column == 0)
            return onRecord([&](const auto &r) { return r.temp_table_temp[row] / 100.0; });
        return onRecord([&](const auto &r) { return double(r.temp_table_coef[row]); });
    case Table::Span:
        if (column == 0)
            return onRecord([&](const auto &r) { return r.span_table_conc[row] / base; });
        // p0 keeps span coefficients in thousandths, p1 as floats.
        return old ? c.p0.channel[ch].span_table_coef[row] / 1000.0 : double(c.p1.channel[ch].span_table_coef[row]);
    case Table::Zero:
        if (column == 0)
            return (old ? c.p0.zero_table[ch].zero_table_temp[row] : c.p1.channel[ch].zero_table_temp[row]) / 100.0;
        // The stored word is read as signed, e.g. 0xFFF6 gives -10 counts before division by the
        // base divisor.
        return qint16(old ? c.p0.zero_table[ch].zero_table_value[row] : c.p1.channel[ch].zero_table_value[row]) / base;
    }
    return 0;
}

ChannelSettings::Stored ChannelSettings::setTableCell(Table table, int row, int column, double value)
{
    // An invalid channel or a cell outside 10 by 2 changes nothing.
    Stored s;
    if (!valid() || row < 0 || row > 9 || column < 0 || column > 1)
        return s;
    Command &c = *cmd;
    const bool old = p0();
    const float base = float(divisor(onRecord([](const auto &r) { return r.discreteness_base; })));
    // The products are formed in single precision before truncation.
    const float v = float(value);
    // Float-stored fields show the value as cut to float; the integer cases below overwrite
    // `shows` with what they stored.
    s.shows = double(v);
    const auto temperature = [&](qint16 &field) {
        // Hundredths, truncated toward zero: 23.456 stores 2345 and shows 23.45, -5.678 stores
        // -567 and shows -5.67; held to the signed 16-bit range.
        const long t = clampTo(std::trunc(v * 100.0f), -32768, 32767, &s.clamped);
        field = qint16(t);
        s.shows = t / 100.0;
    };
    switch (table) {
    case Table::Temperature:
        if (column == 0)
            temperature(old ? c.p0.channel[ch].temp_table_temp[row] : c.p1.channel[ch].temp_table_temp[row]);
        else
            (old ? c.p0.channel[ch].temp_table_coef : c.p1.channel[ch].temp_table_coef)[row] = v;
        break;
    case Table::Span:
        if (column == 0) {
            // With a base divisor of 10, 12.34 stores 123 and shows 12.3; concentrations are
            // unsigned, so negatives become 0.
            const long n = clampTo(std::trunc(v * base), 0, 65535, &s.clamped);
            (old ? c.p0.channel[ch].span_table_conc : c.p1.channel[ch].span_table_conc)[row] = quint16(n);
            s.shows = n / double(base);
        } else if (old) {
            // Thousandths held to 0..65535, so p0 span coefficients range from 0 to 65.535.
            const long n = clampTo(std::trunc(v * 1000.0f), 0, 65535, &s.clamped);
            c.p0.channel[ch].span_table_coef[row] = quint16(n);
            s.shows = n / 1000.0;
        } else {
            c.p1.channel[ch].span_table_coef[row] = v;
        }
        break;
    case Table::Zero:
        if (column == 0) {
            temperature(old ? c.p0.zero_table[ch].zero_table_temp[row] : c.p1.channel[ch].zero_table_temp[row]);
        } else {
            // Zero values are signed, held to -32768..32767 and stored as that word's bit pattern.
            const long n = clampTo(std::trunc(v * base), -32768, 32767, &s.clamped);
            (old ? c.p0.zero_table[ch].zero_table_value : c.p1.channel[ch].zero_table_value)[row] =
                quint16(qint16(n));
            s.shows = n / double(base);
        }
        break;
    }
    return s;
}
