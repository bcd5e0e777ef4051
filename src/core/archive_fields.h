// The device-level fields of the archive (on or off, interval, the oldest and
// the next record numbers), with the detector's factory number, last bump
// test and production date, from the device image of either layout. The
// archive tab shows them and the command line's archive jobs start from them.
#pragma once

#include "device_image.h"

#include <QtGlobal>

namespace archive {

struct Fields
{
    quint16 archive_enabled = 0;
    quint8 interval_minutes = 0;
    quint8 interval_seconds = 0;
    quint32 archive_start_address = 0;   // oldest record kept
    quint32 archive_current_address = 0; // next record to be written
    quint32 serial_number = 0;
    quint32 last_bump_time = 0;
    quint32 production_date = 0;
};

template <typename Block>
Fields fieldsOfBlock(const Block &d)
{
    Fields f;
    f.archive_enabled = d.archive_enabled;
    f.interval_minutes = d.archive_interval[0];
    f.interval_seconds = d.archive_interval[1];
    f.archive_start_address = d.archive_start_address;
    f.archive_current_address = d.archive_current_address;
    f.serial_number = d.serial_number;
    f.last_bump_time = d.last_bump_time;
    f.production_date = d.production_date;
    return f;
}

// The fields of the layout in use; false (fields left zero) for an unknown layout.
inline bool fieldsOf(const DeviceImage &image, Fields &fields)
{
    if (image.protocol_version == 0)
        fields = fieldsOfBlock(image.p0.device);
    else if (image.protocol_version == 1)
        fields = fieldsOfBlock(image.p1.device);
    else
        return false;
    return true;
}

} // namespace archive
