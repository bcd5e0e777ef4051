// The detector's archive: a ring of fixed-size records (48, 120 or 168 bytes
// by model: a 24-byte header and a 24-byte block per channel), numbered by
// their archive address, read with function 12 (at most 25 records from a
// record number sent as its low 16 bits) and searched by time with function
// 20 (the first and last record numbers of a time window).
//
// The records are made on demand from the seed and their number, so a ring
// of any length costs no memory and the same options always give the same
// bytes: a test can compute every record the program should have stored.
// They tell a story: power on, a settings change, a bump test, an alarm
// episode on channel 0 with the TWA following it, power off and on again, a
// firmware update, a damaged record, and quiet measurements in between.
#pragma once

#include "modbus_slave.h"

#include <QByteArray>

namespace sim {

struct ArchiveConfig
{
    int records = 2000;        // records in the ring (at most 65535); 0: an empty archive
    quint32 first = 1;         // record number of the oldest record; may pass 65535
    qint64 endTime = -1;       // device time of the newest record; -1: midnight UTC of today
    int intervalS = 60;        // seconds between records
};

class Archive
{
public:
    Archive(const Detector &detector, const ArchiveConfig &config, qint64 wallMs);

    // Bytes per record of the model; 0 for a model without an archive (430).
    int recordSize() const { return m_size; }
    quint32 begin() const { return m_config.first; }
    quint32 current() const { return m_config.first + quint32(m_config.records); }
    // Device time of a record in the ring.
    quint32 timeOf(quint32 number) const;
    // The record's bytes, as the detector sends them.
    QByteArray record(quint32 number) const;

    // Writes begin and current into the archive registers 0x0211 and 0x0213.
    void publish(RegisterFile &regs) const;

    // Answers function 12 or 20.
    Outcome handle(const QByteArray &frame, quint8 address) const;

private:
    quint32 hash(quint32 number, quint32 salt) const;
    Outcome readRecords(const QByteArray &frame, quint8 address) const;
    Outcome findRange(const QByteArray &frame, quint8 address) const;
    // Raw value of setting `i` of channel k (thresholds 1 to 3, range, STEL,
    // TWA) in counts of the channel's base unit, as an event record keeps it.
    quint16 settingCounts(int k, int i) const;

    ArchiveConfig m_config;
    int m_size = 0;
    int m_channels = 0;
    double m_unit = 1.0;
    quint32 m_seed = 1;
    quint32 m_endTime = 0;
    quint32 m_interval = 60;
    bool m_p0 = false;
    // Per channel, from the register file at start.
    QVector<quint16> m_format, m_zeroAdc, m_spanAdc, m_stelInterval, m_calInterval;
    QVector<quint16> m_settings[6];
    QVector<quint16> m_clean, m_calib;
    QVector<quint32> m_calibrated;
    quint16 m_bumpInterval = 30;
};

} // namespace sim
