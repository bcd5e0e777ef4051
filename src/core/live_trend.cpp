/*
 * Keeps a sliding time window of shown concentrations for each channel. record() converts raw
 * counts from the device image into the values the detector displays. It stores NaN where a
 * channel is off or its sensor faulted, and recordFailure() breaks the lines of channels already
 * in use. Each channel has a fixed-capacity ring that overwrites its oldest sample when full.
 * Every add trims all rings to the window behind the newest time seen.
 */
#include "live_trend.h"

#include "channel_bits.h"
#include "command.h"

#include <algorithm>

namespace trend {

namespace {

// A zero divisor counts as 1, so an unset discreteness neither divides by zero nor scales.
double divisorOf(quint16 value) { return value ? double(value) : 1.0; }

bool knownChannel(const Command &cmd, int k)
{
    return k >= 0 && k < ChannelCount && (cmd.protocol_version == 0 || cmd.protocol_version == 1);
}

// The low 16 bits of the integer nearest to `value` (ties to even), as the
// detector's 16-bit counter holds it: -1 becomes 65535.
quint16 wrappedCount(double value)
{
    if (!std::isfinite(value))
        return 0;
    // -1.4 rounds to -1, fmod keeps -1, and adding 65536 gives 65535; 70000 gives 4464.
    double r = std::fmod(std::nearbyint(value), 65536.0);
    if (r < 0)
        r += 65536.0;
    return quint16(r);
}

} // namespace

SampleRing::SampleRing(int capacity) : m_data(std::max(1, capacity)) {}

void SampleRing::push(const Sample &sample)
{
    const int cap = m_data.size();
    // Until the ring is full, a sample goes after the last one. Once full, it overwrites the
    // oldest at m_head and the head moves on: capacity 3 after pushing a, b, c, d holds b, c, d.
    if (m_size < cap) {
        m_data[(m_head + m_size) % cap] = sample;
        ++m_size;
    } else {
        m_data[m_head] = sample;
        m_head = (m_head + 1) % cap;
    }
}

void SampleRing::dropBefore(qint64 oldestMs)
{
    // Samples sit in push order, so dropping stops at the first one inside the window.
    while (m_size > 0 && m_data.at(m_head).timeMs < oldestMs) {
        m_head = (m_head + 1) % m_data.size();
        --m_size;
    }
}

void SampleRing::clear()
{
    m_head = 0;
    m_size = 0;
}

const Sample &SampleRing::at(int i) const
{
    Q_ASSERT(i >= 0 && i < m_size);
    return m_data.at((m_head + i) % m_data.size());
}

bool channelSwitchedOn(const Command &cmd, int k)
{
    if (!knownChannel(cmd, k))
        return false;
    const qint16 page = cmd.protocol_version == 0 ? cmd.p0.channel[k].channel_page : cmd.p1.channel[k].channel_page;
    // The page word is signed. Casting to quint16 before masking keeps the low byte, so page -253
    // (0xFF03) counts as channel 3 on.
    return (quint16(page) & 0xFF) == k;
}

double shownConcentration(Command &cmd, int k)
{
    if (!knownChannel(cmd, k))
        return std::numeric_limits<double>::quiet_NaN();
    const double factor = double(cmd.UpdateConversionFactor(k));
    if (cmd.protocol_version == 0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[k];
        // The detector shows a 16-bit count of displayed decimals.
        const double scale = divisorOf(ch.discreteness_display);
        // Scaling by discreteness_display, wrapping to 16 bits and dividing back rounds the value
        // to the displayed step: raw 123, factor 0.1 and scale 10 give 123, then 12.3.
        return wrappedCount(double(ch.concentration) * factor * scale) / scale;
    }
    const double shown = double(cmd.p1.channel[k].concentration) * factor;
    return std::isfinite(shown) ? shown : std::numeric_limits<double>::quiet_NaN();
}

Thresholds shownThresholds(Command &cmd, int k)
{
    Thresholds t;
    if (!knownChannel(cmd, k))
        return t;
    const double factor = double(cmd.UpdateConversionFactor(k));
    if (cmd.protocol_version == 0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[k];
        // p0 thresholds hold a count in the ThresholdCountP0 bits, scaled by the factor over
        // discreteness_base; p1 thresholds take only the factor.
        const double raw = factor / divisorOf(ch.discreteness_base);
        t.first = (ch.alarm_threshold_1 & ChannelBits::ThresholdCountP0) * raw;
        t.second = (ch.alarm_threshold_2 & ChannelBits::ThresholdCountP0) * raw;
    } else {
        const ChannelRecordP1 &ch = cmd.p1.channel[k];
        t.first = double(ch.alarm_threshold_1) * factor;
        t.second = double(ch.alarm_threshold_2) * factor;
    }
    return t;
}

LiveTrend::LiveTrend(qint64 windowMs, int capacity)
    : m_windowMs(std::max<qint64>(1, windowMs)), m_rings(ChannelCount, SampleRing(capacity))
{
}

void LiveTrend::record(Command &cmd, qint64 timeMs)
{
    if (cmd.protocol_version != 0 && cmd.protocol_version != 1)
        return;
    const int channels = std::min<int>(cmd.channel_count, ChannelCount);
    for (int k = 0; k < channels; ++k) {
        const quint16 status =
            cmd.protocol_version == 0 ? cmd.p0.channel[k].channel_status : quint16(cmd.p1.channel[k].channel_status);
        const bool reading = channelSwitchedOn(cmd, k) && !(status & ChannelBits::StatusSensorFault);
        add(k, timeMs, reading ? shownConcentration(cmd, k) : std::numeric_limits<double>::quiet_NaN());
    }
}

void LiveTrend::recordFailure(qint64 timeMs)
{
    // Channels that never had a sample are not in use: nothing to break.
    for (int k = 0; k < ChannelCount; ++k) {
        if (!m_rings.at(k).isEmpty())
            add(k, timeMs, std::numeric_limits<double>::quiet_NaN());
    }
}

void LiveTrend::add(int k, qint64 timeMs, double value)
{
    if (k < 0 || k >= ChannelCount)
        return;
    SampleRing &ring = m_rings[k];
    // A break after a break adds nothing: the line is already broken there.
    if (std::isnan(value) && !ring.isEmpty() && std::isnan(ring.last().value))
        return;
    ring.push({timeMs, value});
    m_latestMs = std::max(m_latestMs, timeMs);
    // Trimming every ring, not just this one, keeps all channels ending at the same window edge.
    trim();
}

void LiveTrend::trim()
{
    const qint64 oldest = m_latestMs - m_windowMs;
    for (SampleRing &ring : m_rings)
        ring.dropBefore(oldest);
}

void LiveTrend::clear()
{
    for (SampleRing &ring : m_rings)
        ring.clear();
    m_latestMs = 0;
}

const SampleRing &LiveTrend::ring(int k) const
{
    // An out-of-range channel gets a shared empty ring, so readings() returns 0 and points()
    // returns nothing.
    static const SampleRing empty(1);
    return k >= 0 && k < ChannelCount ? m_rings.at(k) : empty;
}

int LiveTrend::readings(int k) const
{
    const SampleRing &r = ring(k);
    int n = 0;
    for (int i = 0; i < r.size(); ++i)
        n += std::isfinite(r.at(i).value) ? 1 : 0;
    return n;
}

QVector<QPointF> LiveTrend::points(int k) const
{
    const SampleRing &r = ring(k);
    QVector<QPointF> out;
    out.reserve(r.size());
    for (int i = 0; i < r.size(); ++i)
        out.append(QPointF(double(r.at(i).timeMs), r.at(i).value));
    return out;
}

} // namespace trend
