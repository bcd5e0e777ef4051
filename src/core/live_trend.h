// The last minutes of each channel's readings, as the live views already read
// them, for the small trends under the readings of the measurement tab and
// the calibration page. Nothing here talks to the detector: a view records
// what its refresh has just read into the device image, or that the read
// failed, and draws what it gets back.
//
// Each channel keeps a ring of (time, value) samples in its displayed unit
// and decimals, as its tile shows it. A NaN value is a break in the line: the
// channel was switched off, its sensor reported a fault, or the read failed;
// consecutive breaks are kept as one. Samples older than the time window
// (counted back from the newest sample) are dropped, and the ring never
// holds more than its capacity: the oldest sample goes first.
#pragma once

#include <QPointF>
#include <QVector>
#include <QtGlobal>

#include <cmath>
#include <limits>

class Command;

namespace trend {

constexpr int ChannelCount = 10;
// Five minutes of readings: 300 "Авто" ticks or 600 calibration ticks.
constexpr qint64 DefaultWindowMs = 5 * 60 * 1000;
constexpr int DefaultCapacity = 1024;

struct Sample
{
    qint64 timeMs = 0; // ms since the epoch
    double value = std::numeric_limits<double>::quiet_NaN();
};

// A fixed-capacity ring of samples, oldest first.
class SampleRing
{
public:
    explicit SampleRing(int capacity = DefaultCapacity);

    void push(const Sample &sample);
    // Drops samples older than `oldestMs`.
    void dropBefore(qint64 oldestMs);
    void clear();

    int size() const { return m_size; }
    int capacity() const { return m_data.size(); }
    bool isEmpty() const { return m_size == 0; }
    // i = 0 is the oldest sample kept.
    const Sample &at(int i) const;
    const Sample &last() const { return at(m_size - 1); }

private:
    QVector<Sample> m_data;
    int m_head = 0; // index of the oldest sample
    int m_size = 0;
};

// Alarm thresholds 1 and 2 of a channel in its displayed unit.
struct Thresholds
{
    double first = std::numeric_limits<double>::quiet_NaN();
    double second = std::numeric_limits<double>::quiet_NaN();
};

// Channel k's concentration as its tile shows it, in the displayed unit: on
// layout p0 the detector's 16-bit count of displayed decimals (a negative
// reading wraps), on layout p1 the float times the unit factor. NaN for an
// unknown layout or channel, or a reading that is not a number.
double shownConcentration(Command &cmd, int k);
// Thresholds 1 and 2 of channel k in the displayed unit (layout p0 without
// the direction bit).
Thresholds shownThresholds(Command &cmd, int k);
// Whether channel k is switched on: the low byte of its channel_page is its
// own number.
bool channelSwitchedOn(const Command &cmd, int k);

class LiveTrend
{
public:
    explicit LiveTrend(qint64 windowMs = DefaultWindowMs, int capacity = DefaultCapacity);

    // One successful read at `timeMs`: a sample of every channel in use
    // (below channel_count), NaN for a channel off or with a sensor fault.
    // Nothing for an unknown layout.
    void record(Command &cmd, qint64 timeMs);
    // A read that failed at `timeMs`: no reading, a break in every line.
    void recordFailure(qint64 timeMs);
    // Channel k's sample of `value` at `timeMs` (NaN: a break).
    void add(int k, qint64 timeMs, double value);
    void clear();

    qint64 windowMs() const { return m_windowMs; }
    // The newest time recorded, 0 before the first.
    qint64 latestMs() const { return m_latestMs; }
    const SampleRing &ring(int k) const;
    // Readings (finite samples) of channel k kept.
    int readings(int k) const;
    // Channel k's samples as (ms since the epoch, value), oldest first,
    // NaN where the line breaks.
    QVector<QPointF> points(int k) const;

private:
    void trim();

    qint64 m_windowMs;
    qint64 m_latestMs = 0;
    QVector<SampleRing> m_rings;
};

} // namespace trend
