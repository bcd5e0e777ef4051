// Derived values of the device image that do not need the link.
#include "device_image.h"

// For example, format 0x0090 has bits 4-5 = 1 and bits 6-7 = 2, so `which` 0 gives 10 and `which`
// 1 gives 100.
quint16 calculating_the_discreteness(quint16 format, int which)
{
    static const quint16 scale[4] = {1, 10, 100, 1000};
    switch (which) {
    case 0:
        return scale[(format >> 4) & 0x3];
    case 1:
        return scale[(format >> 6) & 0x3];
    default:
        return 1;
    }
}

// Every setting in the switch is kept only under version 1. A value outside the enum reaches the
// final false.
bool layoutKeeps(qint16 protocolVersion, DeviceSetting setting)
{
    switch (setting) {
    case DeviceSetting::LcdUnits:
    case DeviceSetting::Lora:
    case DeviceSetting::Gps:
    case DeviceSetting::Navigation:
    case DeviceSetting::StatusLedTiming:
    case DeviceSetting::BatteryThresholds:
    case DeviceSetting::ReceiptAllChannels:
        return protocolVersion == 1;
    }
    return false;
}
