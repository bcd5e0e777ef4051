/*
 * Builds the detector's archive records on demand and answers the two archive requests. The
 * constructor reads each channel's format, ADC values and settings once from the detector's
 * register file: raw counts in layout P0, floats turned into counts in P1. It also fixes the
 * record size by model and the time of the newest record. record() derives a record from its
 * number, its position in the ring and a seeded hash, so the same options give the same bytes.
 * handle() passes function 12 to readRecords, which joins record() outputs, and any other function
 * to findRange, which turns a time window into record numbers through timeOf().
 */
#include "archive.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr RegKind H = RegKind::Holding;
// A request for more records than this, or for none, is refused with exception 3 rather than cut
// short.
constexpr int kMaxRecordsPerReply = 25;

// Little-endian, low byte first: 0x1234 puts 0x34 at `at` and 0x12 at `at + 1`. The caller must
// have sized the array.
void put16(QByteArray &r, int at, quint16 v)
{
    r[at] = char(v & 0xFF);
    r[at + 1] = char(v >> 8);
}

// Low word first, each word low byte first, so 0x00010002 becomes the bytes 02 00 01 00.
void put32(QByteArray &r, int at, quint32 v)
{
    put16(r, at, quint16(v & 0xFFFF));
    put16(r, at + 2, quint16(v >> 16));
}

// Reads the request's 32-bit times most significant byte first, unlike the little-endian fields of
// the records.
quint32 beLong(const QByteArray &f, int at)
{
    return (quint32(quint8(f.at(at))) << 24) | (quint32(quint8(f.at(at + 1))) << 16)
           | (quint32(quint8(f.at(at + 2))) << 8) | quint32(quint8(f.at(at + 3)));
}

// Scales a value to integer counts, rounds it and clamps it to 0..0x7FFF so bit 15 stays clear;
// 20.9 with scale 10 gives 209.
quint16 counts(double value, int scale)
{
    return quint16(std::clamp<long>(std::lround(value * scale), 0, 0x7FFF));
}

// Where the story's events fall, as fractions of the ring.
struct Moments
{
    // Each field is a record index counted from the oldest record, which is index 0.
    int settings0, bump, alarmStart, alarmEnd, powerOff, firmware, damaged, settings1;
};

// For 2000 records: settings0 200, bump 400, alarm 800 to 850 (n/40 = 50 beats 3), powerOff 1100,
// firmware 1400, damaged 1600, settings1 1800. In small rings several moments can share an index,
// and record() then takes the first match of its if chain.
Moments moments(int n)
{
    return {n / 10, n / 5, n * 2 / 5, n * 2 / 5 + std::max(3, n / 40), n * 11 / 20, n * 7 / 10, n * 4 / 5,
            n * 9 / 10};
}

} // namespace

Archive::Archive(const Detector &detector, const ArchiveConfig &config, qint64 wallMs)
    : m_config(config), m_seed(detector.config().seed)
{
    const int model = detector.config().model;
    m_channels = detector.channelCount();
    // Any other model, 430 among them, keeps m_size 0; handle() then answers exception 1 and
    // record() returns an empty array.
    if (model == 411 || model == 412)
        m_size = 48;
    else if (model == 404 || model == 405 || model == 406 || model == 421)
        m_size = 120;
    else if (model == 420)
        m_size = 168;
    // Capped at 65535 so the low 16 bits of a record number name exactly one record of the ring,
    // which readRecords relies on.
    m_config.records = std::clamp(m_config.records, 0, 65535);
    m_unit = detector.timeUnit();
    // The record spacing in the detector's time units, rounded and at least 1.
    m_interval = quint32(std::max(1L, std::lround(m_config.intervalS / m_unit)));
    // Without a configured end time, the newest record falls at the start of the current UTC day:
    // wallMs / 86400000 counts whole days, times 86400 gives seconds, then the result is divided
    // into time units.
    m_endTime = m_config.endTime >= 0 ? quint32(m_config.endTime)
                                      : quint32(double(wallMs / 86400000 * 86400) / m_unit);
    m_p0 = detector.config().layout == Layout::P0;

    const RegisterFile &regs = detector.registers();
    for (int k = 0; k < m_channels; ++k) {
        const quint8 p = quint8(k);
        const quint16 format = regs.get(H, p, 0x0103);
        // Bits 6-7 of the format word hold the base decimals, so the scale is 1, 10, 100 or 1000.
        const int scale = int(std::pow(10, (format >> 6) & 3));
        m_format << format;
        m_zeroAdc << regs.get(H, p, m_p0 ? 0x0150 : 0x0300);
        m_spanAdc << regs.get(H, p, m_p0 ? 0x0151 : 0x0301);
        bool falling;
        double calib;
        // P0 keeps the six settings as raw counts at 0x0105..0x010A, with bit 15 of threshold 1
        // marking a falling alarm. P1 keeps them as two-register floats from 0x0108. P1 has no
        // calibration interval register read here, so 180 is stored for it.
        if (m_p0) {
            for (int i = 0; i < 6; ++i)
                m_settings[i] << regs.get(H, p, quint16(0x0105 + i));
            m_stelInterval << regs.get(H, p, 0x010B);
            m_calInterval << regs.get(H, p, 0x010C);
            falling = regs.get(H, p, 0x0105) & 0x8000;
            calib = regs.get(H, p, 0x0104) / double(scale);
        } else {
            for (int i = 0; i < 6; ++i)
                m_settings[i] << counts(regs.getFloat(H, p, quint16(0x0108 + 2 * i)), scale);
            m_stelInterval << regs.get(H, p, 0x0114);
            m_calInterval << 180;
            // In P1 the falling flag of threshold 1 is bit 10 of the 32-bit flags word at 0x0224.
            falling = regs.get32(H, p, 0x0224) & (1u << 10);
            calib = regs.getFloat(H, p, 0x0106);
        }
        // Oxygen reads 20.9 %VOL in clean air; the toxic and combustible
        // channels read zero.
        m_clean << (falling ? counts(20.9, scale) : 0);
        m_calib << counts(calib, scale);
        // Channel k was last calibrated 40 + k days before the newest record, so channel 2 shows
        // 42 days.
        m_calibrated << m_endTime - quint32((40 + k) * 86400 / m_unit);
    }
}

// Mixes the record number, the seed and a salt into 32 bits with multiplies and xor-shifts, so
// every pseudo-random byte is reproducible. The salts keep the uses apart: the byte index for
// damaged records, 1 for the value at offset 18, and 100 + k for channel k's wander.
quint32 Archive::hash(quint32 number, quint32 salt) const
{
    quint32 x = number * 0x9E3779B1u ^ (m_seed + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// The newest record, current() - 1, sits at m_endTime and each older one a further interval
// earlier. With first 1 and 2000 records, record 1 is 1999 intervals before the end. The
// arithmetic is unsigned, so numbers outside the ring wrap.
quint32 Archive::timeOf(quint32 number) const
{
    const quint32 fromEnd = current() - 1 - number;
    return m_endTime - fromEnd * m_interval;
}

quint16 Archive::settingCounts(int k, int i) const
{
    // value() returns 0 for a channel the vectors do not hold.
    return m_settings[i].value(k);
}

QByteArray Archive::record(quint32 number) const
{
    // Zero-filled, so fields and channel blocks that nothing writes read as 0.
    QByteArray r(m_size, '\0');
    if (m_size == 0)
        return r;
    // The position in the ring: with begin() 1, record 1 is index 0.
    const int i = int(number - begin());
    const Moments at = moments(m_config.records);
    const quint32 time = timeOf(number);
    put32(r, 4, number);
    put32(r, 8, time);

    // Only one event per record; the first record and the one right after the power off are
    // power-on records.
    quint16 event = 4; // a measurement
    if (i == 0 || i == at.powerOff + 1)
        event = 0; // power on
    else if (i == at.powerOff)
        event = 1;
    else if (i == at.firmware)
        event = 2;
    else if (i == at.damaged)
        event = 0x0013; // a record the detector could not write whole
    else if (i == at.settings0)
        event = 0x0010; // channel 0's settings changed
    else if (i == at.settings1)
        event = quint16(m_channels > 1 ? 0x0020 : 0x0010);
    put16(r, 0, event);

    // Battery drains through the ring and is recharged after the power off.
    const int battery = i <= at.powerOff ? 95 - 60 * i / std::max(1, at.powerOff)
                                         : 98 - 50 * (i - at.powerOff) / std::max(1, m_config.records - at.powerOff);
    // The battery falls linearly from 95 to 35 up to the power off, then restarts at 98 and drains
    // toward 48 by the ring's end; the max(1, ...) guards tiny rings against division by zero.
    // With 2000 records, index 550 gives 95 - 30 = 65. Below 10, the status word gets 0x0004.
    const quint16 deviceStatus = battery < 10 ? 0x0004 : 0;
    put16(r, 14, deviceStatus);

    // Records other than measurements carry the settings in force instead of readings.
    if (event != 4) {
        if (event == 0x0013) {
            // Whatever was left in the detector's memory.
            for (int b = 12; b < m_size; ++b)
                r[b] = char(hash(number, quint32(b)) & 0xFF);
            put16(r, 0, event);
            put32(r, 4, number);
            put32(r, 8, time);
            return r;
        }
        // Event layout: the bump interval at 16, a time three days before the record at 20, then a
        // 24-byte block per channel with the six settings from offset 2 of the block.
        put16(r, 16, m_bumpInterval);
        put32(r, 20, time - quint32(3 * 86400 / m_unit));
        for (int k = 0; k < m_channels; ++k) {
            // Channel blocks start at 24 + 24k: one channel fills a 48-byte record, four fill 120
            // and six fill 168.
            const int o = 24 + 24 * k;
            for (int s = 0; s < 6; ++s)
                put16(r, o + 2 + 2 * s, settingCounts(k, s));
            put16(r, o + 14, m_stelInterval[k]);
            put16(r, o + 16, m_calInterval[k]);
            put16(r, o + 18, m_format[k]);
            put32(r, o + 20, m_calibrated[k]);
        }
        return r;
    }

    // The bump test covers two consecutive records; byte 12 gets bit 7 and, further down, each
    // channel with a calibration gas reads that gas.
    const bool bump = i == at.bump || i == at.bump + 1;
    r[12] = char(bump ? 0x80 : 0x00);
    put16(r, 16, quint16(std::max(0, battery)));
    // A signed value between 2050 and 2249: hash % 200 gives 0..199, shifted by 2150 - 100.
    put16(r, 18, quint16(qint16(2150 + int(hash(number, 1) % 200) - 100)));
    // The alarm episode covers indexes alarmStart up to, not including, alarmEnd.
    const bool inAlarm = i >= at.alarmStart && i < at.alarmEnd;
    for (int k = 0; k < m_channels; ++k) {
        const int o = 24 + 24 * k;
        const int scale = int(std::pow(10, (m_format[k] >> 6) & 3));
        // Clean readings wander around the clean value by up to half a scale step: oxygen at scale
        // 10 gives 209 + (0..9) - 5, so 204 to 213. For a zero clean value the next step replaces
        // this with 0..scale-1 so the reading never goes below zero.
        int value = m_clean[k] + int(hash(number, 100 + quint32(k)) % quint32(std::max(1, scale))) - scale / 2;
        if (m_clean[k] == 0)
            value = int(hash(number, 100 + quint32(k)) % quint32(std::max(1, scale)));
        quint16 status = 0;
        int twa = value;
        if (k == 0 && inAlarm) {
            // Gas rises past thresholds 1 and 2 and falls back.
            const int len = at.alarmEnd - at.alarmStart;
            const int step = i - at.alarmStart;
            // A half sine over the episode that peaks at 1.3 times threshold 2. With 50 records,
            // step 24 gives a shape close to 1, so a threshold 2 of 100 counts reads 130 and sets
            // bits 0x01 and 0x02 when threshold 1 is 20.
            const double shape = std::sin(3.14159265 * (step + 0.5) / len);
            // Masking with 0x7FFF drops the falling flag that P0 keeps in bit 15.
            value = int(std::lround((m_settings[1][k] & 0x7FFF) * 1.3 * shape));
            if (value >= (m_settings[0][k] & 0x7FFF))
                status |= 0x01;
            if (value >= m_settings[1][k])
                status |= 0x02;
        }
        if (k == 0 && i >= at.alarmStart) {
            // The TWA follows the exposure and decays slowly after it.
            const int since = i - at.alarmStart;
            const int len = at.alarmEnd - at.alarmStart;
            // The TWA climbs linearly to 0.8 times threshold 2 over the episode, then decays with
            // a time constant of 120 records. With threshold 2 at 100 the peak is 80, and 120
            // records after the episode it is about 29.
            const double peak = m_settings[1][k] * 0.8 * std::min(since, len) / double(len);
            twa = int(std::lround(peak * std::exp(-std::max(0, since - len) / 120.0)));
            // Setting 5 is the TWA limit; 0 leaves bit 0x10 off.
            if (m_settings[5][k] > 0 && twa >= m_settings[5][k])
                status |= 0x10;
        }
        // Only channels with a calibration gas read that gas during the bump test.
        if (bump && m_calib[k] > 0)
            value = m_calib[k];
        r[o] = 0;
        put16(r, o + 2, status);
        put16(r, o + 4, m_zeroAdc[k]);
        put16(r, o + 6, m_spanAdc[k]);
        put16(r, o + 12, quint16(std::max(0, value)));
        put16(r, o + 14, quint16(std::max(0, twa)));
        put16(r, o + 16, m_format[k]);
        // The word at offset 18 is 0x00A5 whenever any status bit is set, and 0 otherwise.
        put16(r, o + 18, quint16(status ? 0x00A5 : 0));
    }
    return r;
}

void Archive::publish(RegisterFile &regs) const
{
    // Both are 32-bit values on the device page; current is one past the newest record.
    regs.set32(H, kDevicePage, 0x0211, begin());
    regs.set32(H, kDevicePage, 0x0213, current());
}

Outcome Archive::handle(const QByteArray &frame, quint8 address) const
{
    // The function code is byte 1 of the frame, after the address.
    const quint8 function = quint8(frame.at(1));
    Outcome out;
    out.function = function;
    if (m_size == 0) {
        out.kind = Outcome::Answered;
        out.reply = ModbusSlave::exceptionReply(address, function, kIllegalFunction);
        out.notes << QStringLiteral("function %1: this model keeps no archive: exception 1").arg(function);
        return out;
    }
    // Function 12 reads records; any other code reaching here is treated as the time search.
    return function == 12 ? readRecords(frame, address) : findRange(frame, address);
}

Outcome Archive::readRecords(const QByteArray &frame, quint8 address) const
{
    Outcome out;
    out.function = 12;
    // Eight bytes: address, function, start, count and two more bytes after them. Any other length
    // gets a note and no answer kind or reply.
    if (frame.size() != 8) {
        out.notes << QStringLiteral("ignored: function 12 request of %1 bytes").arg(frame.size());
        return out;
    }
    out.kind = Outcome::Answered;
    // Start and count are big-endian in the request.
    const quint16 start = quint16((quint8(frame.at(2)) << 8) | quint8(frame.at(3)));
    const int count = (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
    if (count < 1 || count > kMaxRecordsPerReply) {
        out.reply = ModbusSlave::exceptionReply(address, 12, kIllegalDataValue);
        out.notes << QStringLiteral("archive: %1 records asked: exception 3").arg(count);
        return out;
    }
    // The request carries the low 16 bits of the record number; the ring
    // holds fewer than 65536 records, so they name one record of it.
    const quint32 number = begin() + (quint32(start - quint16(begin())) & 0xFFFF);
    // Clipped at current(), so a request running past the newest record returns fewer records; a
    // start that names no record returns none.
    const quint32 last = std::min<quint64>(quint64(number) + count, current());
    const int n = number < current() ? int(last - number) : 0;
    out.reply.append(char(address));
    out.reply.append(char(12));
    // The third byte is the number of records, not of bytes; at most 25, so it fits in one byte.
    out.reply.append(char(n));
    for (int j = 0; j < n; ++j)
        out.reply += record(number + quint32(j));
    ModbusSlave::appendCrc(out.reply);
    if (n < count)
        out.notes << QStringLiteral("archive: %1 of %2 records from %3 (end of the ring)").arg(n).arg(count).arg(number);
    return out;
}

Outcome Archive::findRange(const QByteArray &frame, quint8 address) const
{
    Outcome out;
    out.function = 20;
    // Twelve bytes: address, function, two big-endian 32-bit times and two more bytes after them.
    if (frame.size() != 12) {
        out.notes << QStringLiteral("ignored: function 20 request of %1 bytes").arg(frame.size());
        return out;
    }
    out.kind = Outcome::Answered;
    const quint32 from = beLong(frame, 2);
    const quint32 to = beLong(frame, 6);
    // Records are evenly spaced: the first at or after `from`, the last at
    // or before `to`; last < first when none lies in the window.
    const qint64 t0 = timeOf(begin());
    const qint64 n = m_config.records;
    // The first index rounds up and the last rounds down. With t0 1000, interval 60, from 1030 and
    // to 1100, the first is index 1 ((30 + 59) / 60) and the last is index 1 (100 / 60). If to
    // lies before t0, the last is begin() - 1, below the first. The first is capped at the record
    // count, so it can equal current().
    const qint64 fromIndex = qint64(from) <= t0
                                 ? 0
                                 : std::min<qint64>((qint64(from) - t0 + m_interval - 1) / qint64(m_interval), n);
    // For an empty ring n - 1 is -1, so last is begin() - 1 and first is begin(): an empty window.
    const qint64 lastIndex = qint64(to) < t0 ? -1 : std::min<qint64>((qint64(to) - t0) / qint64(m_interval), n - 1);
    const quint32 first = begin() + quint32(fromIndex);
    const quint32 last = quint32(qint64(begin()) + lastIndex);
    out.reply.append(char(address));
    out.reply.append(char(20));
    QByteArray numbers(8, '\0');
    put32(numbers, 0, first);
    put32(numbers, 4, last);
    out.reply += numbers;
    ModbusSlave::appendCrc(out.reply);
    out.notes << QStringLiteral("archive: time %1 to %2 holds records %3 to %4").arg(from).arg(to).arg(first).arg(last);
    return out;
}

} // namespace sim
