/*
 * Converts values typed in the displayed unit into the channel and device fields of the installed
 * Command's image, and reports what was actually stored. toCount and toBaseValue do the clamping
 * for the two layouts, storeCount and storeThreshold choose between them by protocol_version, and
 * onRecord lets the display and interval setters write whichever record type is in use. The
 * unit-range helpers only read format bits and change nothing.
 */
#include "channel_value_edits.h"

#include "channel_bits.h"
#include "command.h"

#include <cfloat>
#include <cmath>

namespace ChannelValueEdits {

using namespace ChannelBits;

quint16 toCount(double counts, double max, bool *clamped)
{
    // Rounding comes before the range check, so 65535.4 becomes 65535 unclamped while 65535.6
    // rounds to 65536 and is clamped to max; NaN and negatives become 0.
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

float toBaseValue(double value, double factor, bool *clamped)
{
    // A zero or non-finite factor leaves the value undivided instead of producing infinity or NaN.
    double v = factor != 0.0 && std::isfinite(factor) ? value / factor : value;
    *clamped = false;
    if (std::isnan(v)) {
        v = 0;
        *clamped = true;
    } else if (std::fabs(v) > double(FLT_MAX)) {
        // A magnitude past FLT_MAX would become infinity as a float, so it is held at FLT_MAX with
        // the value's sign.
        v = std::copysign(double(FLT_MAX), v);
        *clamped = true;
    }
    return float(v);
}

double shown(double value) { return std::isfinite(value) ? value : 0.0; }

Stored storeCount(quint16 &countP0, float &valueP1, double value, double rawFactor, double conversionFactor,
                  double maxCount)
{
    Stored s;
    if (Command::instance().protocol_version == 0) {
        countP0 = toCount(value / rawFactor, maxCount, &s.clamped);
        // The box is told the count times rawFactor. Example: 12.34 with rawFactor 0.1 gives about
        // 123.4 counts, rounded to 123, shown as 12.3.
        s.shows = countP0 * rawFactor;
    } else {
        valueP1 = toBaseValue(value, conversionFactor, &s.clamped);
        s.shows = shown(valueP1 * conversionFactor);
    }
    return s;
}

Stored storeThreshold(int channel, int number, double value, double rawFactor, double conversionFactor)
{
    Command &cmd = Command::instance();
    Stored s;
    if (cmd.protocol_version == 0) {
        ChannelRecordP0 &ch = cmd.p0.channel[channel];
        // Any number other than 1 or 2 writes threshold 3.
        quint16 &field = number == 1 ? ch.alarm_threshold_1 : number == 2 ? ch.alarm_threshold_2 : ch.alarm_threshold_3;
        const quint16 count = toCount(value / rawFactor, ThresholdCountP0, &s.clamped);
        // Only the direction bit of the old word survives; the count replaces everything else.
        field = quint16((field & ThresholdFallingP0) | count);
        s.shows = count * rawFactor;
    } else {
        ChannelRecordP1 &ch = cmd.p1.channel[channel];
        float &field = number == 1 ? ch.alarm_threshold_1 : number == 2 ? ch.alarm_threshold_2 : ch.alarm_threshold_3;
        field = toBaseValue(value, conversionFactor, &s.clamped);
        s.shows = shown(field * conversionFactor);
    }
    return s;
}

void storeDirection(int channel, int number, bool rising)
{
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0) {
        ChannelRecordP0 &ch = cmd.p0.channel[channel];
        quint16 &field = number == 1 ? ch.alarm_threshold_1 : number == 2 ? ch.alarm_threshold_2 : ch.alarm_threshold_3;
        field = rising ? quint16(field & ~ThresholdFallingP0) : quint16(field | ThresholdFallingP0);
    } else {
        quint32 &flags = cmd.p1.channel[channel].channel_flags;
        // Threshold n's bit is FlagFallingThreshold1 shifted left by n − 1, so threshold 2 uses
        // the next bit up.
        const quint32 bit = FlagFallingThreshold1 << (number - 1);
        flags = rising ? (flags & ~bit) : (flags | bit);
    }
}

namespace {
// Runs fn on channel record `channel` of the layout in use.
template <typename Fn>
void onRecord(int channel, Fn fn)
{
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0)
        fn(cmd.p0.channel[channel]);
    else
        fn(cmd.p1.channel[channel]);
}
} // namespace

void storeDisplayDecimals(int channel, int code)
{
    onRecord(channel, [&](auto &ch) {
        // Only bits 4-5 change, and only the code's low two bits are kept (code 5 stores 1); the
        // display scale is recomputed from the new format so it matches the decimals.
        ch.display_format = quint16((ch.display_format & ~DecimalsShownMask) | ((code & 3) << 4));
        ch.discreteness_display = calculating_the_discreteness(ch.display_format, 0);
    });
}

void storeDisplayUnit(int channel, int unit)
{
    onRecord(channel, [&](auto &ch) {
        // Only bits 0-1 change, so unit 4 stores 0.
        ch.display_format = quint16((ch.display_format & ~UnitShownMask) | (unit & 3));
    });
}

void storeBumpInterval(int days)
{
    Command &cmd = Command::instance();
    (cmd.protocol_version == 0 ? cmd.p0.device.bump_interval : cmd.p1.device.bump_interval) = quint16(days);
}

void storeCalibInterval(int channel, int days)
{
    onRecord(channel, [&](auto &ch) { ch.calib_interval = quint16(days); });
}

void storeChannelPage(int channel, bool on)
{
    const qint16 off = Command::instance().channel_off_code;
    onRecord(channel, [&](auto &ch) { ch.channel_page = on ? qint16(channel) : off; });
}

UnitRange displayedUnits(quint16 fmt, quint16 sensorConfig)
{
    // The class bits are tested in the order below, so a format carrying two class bits takes the
    // first that matches. Example: optical with base code 0 offers 0..3 when aux is nonzero, 0..0
    // when it is 0.
    const int t = unitBase(fmt);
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
    // A format with none of the listed class bits and a base code of 2 or more offers only its own
    // unit, e.g. code 2 gives 2..2.
    if (t >= 2)
        return {t, t};
    return {0, 1};
}

UnitRange mainUnits(quint16 fmt)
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

float unitCoefficient(int layout, double value)
{
    if (layout != 0)
        return float(value);
    // Adding 0.005 and truncating rounds a non-negative value to the nearest hundredth. Example:
    // 1.236 gives trunc(124.1) = 124, kept as 1.24.
    double count = std::trunc((value + 0.005) * 100.0);
    if (std::isnan(count) || count < 0)
        count = 0;
    else if (count > 65535)
        count = 65535;
    return float(count / 100.0);
}

} // namespace ChannelValueEdits
