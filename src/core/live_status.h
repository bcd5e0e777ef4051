// The status codes of a detector's live readings, as the measurement tab and
// the command line list them: channel codes A/E/W + channel and bit (bits 0
// to 5 alarms, 6 sensor error, 7 to 9 warnings), a digital sensor's own
// status word ("MI0_ST-0012"), the production diagnostics (bits 10 to 13,
// shown to the production account only) and the device codes FA/WA + bit.
#pragma once

#include <QStringList>
#include <QtGlobal>

class Command;

namespace LiveStatus {

// The words the codes are made of, as a refresh read them.
struct Words
{
    int channels = 0;                  // channel records in use (at most 10)
    quint8 switched_on[10] = {};       // low byte of channel_page: k when channel k is on
    quint16 channel_status[10] = {};
    quint16 sensor_status[10] = {};    // channel_status_2
    quint16 display_format[10] = {};
    quint16 sensor_type[10] = {};      // layout p1: sensor_config
    quint16 device_status = 0;
};

// The words of the device image; all zero for an unknown layout.
Words of(const Command &cmd);

// The codes of `words` in the order the measurement tab lists them.
// `production`: the production account, which also sees the diagnostics.
QStringList codes(const Words &words, int protocol_version, quint16 device_code, bool production);

} // namespace LiveStatus
