/*
 * Copies the channel and device words of either register layout into Words. It then turns them
 * into status codes for the channels that are switched on, and the device status is passed
 * alongside.
 */
#include "live_status.h"

#include "archive_records.h"
#include "channel_status.h"
#include "command.h"
#include "device_models.h"

#include <algorithm>

namespace LiveStatus {

namespace {

template <typename Channel>
void take(Words &w, int k, const Channel &ch)
{
    // Only the low byte is kept: a page word of 0x0103 keeps 3, which marks channel 3 as on.
    w.switched_on[k] = quint8(ch.channel_page & 0xFF);
    w.channel_status[k] = ch.channel_status;
    w.sensor_status[k] = ch.channel_status_2;
    w.display_format[k] = ch.display_format;
    w.sensor_type[k] = ch.sensor_config;
}
} // namespace

Words of(const Command &cmd)
{
    Words w;
    // For layouts other than 0 and 1, every word stays zero and channels stays 0, so no channel
    // reaches codes().
    if (cmd.protocol_version != 0 && cmd.protocol_version != 1)
        return w;
    w.channels = std::min<int>(cmd.channel_count, 10);
    for (int k = 0; k < w.channels; ++k) {
        if (cmd.protocol_version == 0)
            take(w, k, cmd.p0.channel[k]);
        else
            take(w, k, cmd.p1.channel[k]);
    }
    w.device_status = cmd.protocol_version == 0 ? cmd.p0.device.device_status : cmd.p1.device.device_status;
    return w;
}

QStringList codes(const Words &w, int protocol_version, quint16 device_code, bool production)
{
    QVector<StatusCodes::LiveChannel> on;
    for (int k = 0; k < std::min(w.channels, 10); ++k) {
        // A channel is on when its low page byte equals its index, so channel 2 needs 2 there.
        if (w.switched_on[k] == k)
            on.append({k, w.channel_status[k], w.display_format[k], w.sensor_type[k], w.sensor_status[k]});
    }
    return StatusCodes::liveCodes(protocol_version, on, production, models::of(device_code).detector,
                                  w.device_status, archive::deviceFaultBits(device_code));
}

} // namespace LiveStatus
