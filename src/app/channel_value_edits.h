// Values typed into the per-channel settings pages, stored into the channel
// record of the layout in use: thresholds, other counts and limits, alarm
// directions. Layout p0 keeps 16-bit counts of the base unit's last decimal,
// layout p1 floats in the base unit; the pages show the displayed unit.
//
// Every function acts on the installed Command and on protocol_version 0 or
// 1 only; the callers check the layout and their own refresh guard first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace ChannelValueEdits {

// A divisor taken from the image: a record whose decimals were never
// computed holds 0, which must not divide anything.
inline double divisor(quint16 value) { return value ? double(value) : 1.0; }

// What a store did: whether the field could not hold the value as entered,
// and then what the box should show instead (the value stored).
struct Stored
{
    bool clamped = false;
    double shows = 0;
};

// A register count for a value entered in the displayed unit: rounded to
// the nearest integer (ties to even) and held to 0..max.
quint16 toCount(double counts, double max, bool *clamped);
// A base-unit float for a value entered in the displayed unit, held to what
// a single-precision field can store.
float toBaseValue(double value, double factor, bool *clamped);
// `value` when it is finite, else 0 (for showing a damaged field).
double shown(double value);

// A 16-bit count field of layout p0 (rounded value / rawFactor, 0..maxCount)
// or a float field of layout p1 (value / conversionFactor).
Stored storeCount(quint16 &countP0, float &valueP1, double value, double rawFactor, double conversionFactor,
                  double maxCount = 65535);
// Alarm threshold 1..3 of `channel`: on layout p0 bits 0-14 take the count
// and bit 15 (the direction) stays.
Stored storeThreshold(int channel, int number, double value, double rawFactor, double conversionFactor);
// Direction of threshold 1..3 of `channel`: bit 15 of the p0 threshold word,
// bits 10..12 of the p1 channel flags; set means the alarm acts on a falling value.
void storeDirection(int channel, int number, bool rising);

// Decimals code 0..3 of the displayed value (display_format bits 4-5) and
// the display scale that follows from it.
void storeDisplayDecimals(int channel, int code);
// Displayed unit (display_format bits 0-1, a UnitMeasure index).
void storeDisplayUnit(int channel, int unit);
// The device-level bump-test interval and the channel's calibration
// interval, days.
void storeBumpInterval(int days);
void storeCalibInterval(int channel, int days);
// Switches the channel on (its channel_page is its own number) or off
// (channel_off_code).
void storeChannelPage(int channel, bool on);

// Consecutive UnitMeasure entries a unit list offers: first..last.
struct UnitRange
{
    int first;
    int last;
};
// Displayed units the sensor class of `fmt` (display_format) allows; aux
// units of an infrared module come from bits 3-4 of `sensorConfig`.
UnitRange displayedUnits(quint16 fmt, quint16 sensorConfig);
// Base (main) units the sensor class of `fmt` allows.
UnitRange mainUnits(quint16 fmt);

// A unit coefficient (mg/m3 or %LEL) as the layout keeps it: layout p0
// holds hundredths in a 16-bit register, so the value is rounded to 0.01
// and held to 0..655.35; layout p1 keeps the float as entered.
float unitCoefficient(int layout, double value);

// Text of a fixed-size field: its bytes as UTF-8 up to the first zero byte,
// never beyond the field.
template <std::size_t N>
QString fieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}

// Stores the UTF-8 bytes of `text` into a fixed-size field, zero-filled; a
// character that would not fit whole is left out rather than cut in two.
template <std::size_t N>
void setFieldText(char (&field)[N], const QString &text)
{
    std::memset(field, 0, N);
    int used = 0;
    for (int i = 0; i < text.size();) {
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        if (used + bytes.size() > int(N))
            break;
        std::memcpy(field + used, bytes.constData(), size_t(bytes.size()));
        used += bytes.size();
        i += len;
    }
}

} // namespace ChannelValueEdits
