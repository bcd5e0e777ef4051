/*
 * Maps each device-level setting onto the field of the layout that the image's protocol_version
 * names, p0 or p1, through the Command it points to. Every accessor checks the layout afresh: p0()
 * and p1() compare protocol_version, and keeps() and keepsOption() decide whether a setting exists
 * in that layout. Reads on an unknown layout or an absent setting give zero, false or an empty
 * string, and writes leave the image as it is. The receipt switch that spans all channels is read
 * and written through a ChannelSettings for each channel in use.
 */
#include "device_settings.h"

#include "channel_settings.h"
#include "command.h"

#include <algorithm>
#include <cmath>

namespace {

// gps_config: bits 0..18 the navigation systems in use, bits 24-25 the start type.
constexpr int NavigationStartShift = 24;
// Bits 24 and 25 together: 3 << 24 is 0x03000000.
constexpr quint32 NavigationStartMask = 3u << NavigationStartShift;

// Option bits layout p0 has no room or no meaning for.
constexpr quint32 OptionsP1Only = OptLcdUnits | OptGps | OptLora;

// Channel records the device uses: never more than the image holds.
int channelsInUse(const Command &cmd) { return std::min<int>(cmd.channel_count, 10); }

} // namespace

bool DeviceSettings::p0() const { return cmd->protocol_version == 0; }

bool DeviceSettings::p1() const { return cmd->protocol_version == 1; }

// Any other protocol_version turns every accessor below into a no-op.
bool DeviceSettings::valid() const { return p0() || p1(); }

// Passes the current protocol_version to layoutKeeps on each call, so the answer follows the image
// if its version changes.
bool DeviceSettings::keeps(DeviceSetting setting) const { return layoutKeeps(cmd->protocol_version, setting); }

// --- Option switches --------------------------------------------------------

bool DeviceSettings::keepsOption(DeviceOptionBit bit) const
{
    // Layout p1 has a 32-bit device_options and keeps every bit.
    if (p1())
        return true;
    // In p0 a bit must lie outside OptionsP1Only and fit the 16-bit field; an unknown layout keeps
    // no bit.
    return p0() && !(bit & OptionsP1Only) && bit <= 0xFFFFu;
}

bool DeviceSettings::option(DeviceOptionBit bit) const
{
    // A bit the layout does not keep reads as off, and no field is touched.
    if (!keepsOption(bit))
        return false;
    return p0() ? (cmd->p0.device.device_options & bit) != 0 : (cmd->p1.device.device_options & bit) != 0;
}

void DeviceSettings::setOption(DeviceOptionBit bit, bool on)
{
    if (!keepsOption(bit))
        return;
    if (p0()) {
        // The p0 result is cast back to 16 bits; keepsOption has already refused any bit above
        // 0xFFFF.
        quint16 &options = cmd->p0.device.device_options;
        options = on ? quint16(options | bit) : quint16(options & ~bit);
    } else {
        quint32 &options = cmd->p1.device.device_options;
        options = on ? (options | bit) : (options & ~quint32(bit));
    }
}

// --- Buzzer, status LED, battery ------------------------------------------------

int DeviceSettings::soundPwm() const
{
    return p0() ? cmd->p0.device.sound_pwm : p1() ? cmd->p1.device.sound_pwm : 0;
}

void DeviceSettings::setSoundPwm(int value)
{
    // The value is cut to 16 bits, so 70000 is stored as 4464.
    if (p0())
        cmd->p0.device.sound_pwm = quint16(value);
    else if (p1())
        cmd->p1.device.sound_pwm = quint16(value);
}

// True only for layout p0; p1 and unknown layouts give false.
bool DeviceSettings::soundPwmReadApart() const { return p0(); }

int DeviceSettings::ledPulseTime() const
{
    // The p1 block is read only when keeps() allows it; otherwise the result is 0.
    return keeps(DeviceSetting::StatusLedTiming) ? cmd->p1.device.led_pulse_time : 0;
}

void DeviceSettings::setLedPulseTime(int value)
{
    if (keeps(DeviceSetting::StatusLedTiming))
        cmd->p1.device.led_pulse_time = quint16(value);
}

int DeviceSettings::ledPeriod() const
{
    return keeps(DeviceSetting::StatusLedTiming) ? cmd->p1.device.led_period : 0;
}

void DeviceSettings::setLedPeriod(int value)
{
    if (keeps(DeviceSetting::StatusLedTiming))
        cmd->p1.device.led_period = quint16(value);
}

namespace {

// Returns a reference, so the getter and the setter share one switch; any value outside the four
// named ones falls to battery_limit_2.
quint16 &batteryField(DeviceBlockP1 &dev, DeviceSettings::Battery which)
{
    switch (which) {
    case DeviceSettings::Battery::Max: return dev.battery_max;
    case DeviceSettings::Battery::Min: return dev.battery_min;
    case DeviceSettings::Battery::Limit1: return dev.battery_limit_1;
    case DeviceSettings::Battery::Limit2:
    default: return dev.battery_limit_2;
    }
}

} // namespace

int DeviceSettings::batteryThreshold(Battery which) const
{
    return keeps(DeviceSetting::BatteryThresholds) ? batteryField(cmd->p1.device, which) : 0;
}

void DeviceSettings::setBatteryThreshold(Battery which, int value)
{
    if (keeps(DeviceSetting::BatteryThresholds))
        batteryField(cmd->p1.device, which) = quint16(value);
}

int DeviceSettings::batteryLevel() const
{
    return p0() ? cmd->p0.device.battery_level : p1() ? cmd->p1.device.battery_level : 0;
}

int DeviceSettings::batteryMillivolts() const
{
    return p0() ? cmd->p0.device.battery_voltage_mv : p1() ? cmd->p1.device.battery_voltage_mv : 0;
}

double DeviceSettings::temperature() const
{
    const float t = p0() ? cmd->p0.device.temperature_c : p1() ? cmd->p1.device.temperature_c : 0.0f;
    // A NaN or infinite float in the register reads as 0.0 instead of passing through.
    return std::isfinite(t) ? double(t) : 0.0;
}

// --- Archive ------------------------------------------------------------------

quint16 DeviceSettings::archiveEnabled() const
{
    return p0() ? cmd->p0.device.archive_enabled : p1() ? cmd->p1.device.archive_enabled : 0;
}

void DeviceSettings::setArchiveEnabled(quint16 word)
{
    if (p0())
        cmd->p0.device.archive_enabled = word;
    else if (p1())
        cmd->p1.device.archive_enabled = word;
}

int DeviceSettings::archiveInterval(int which) const
{
    // Only indices 0 and 1 exist; any other index reads as 0.
    if (which < 0 || which > 1)
        return 0;
    return p0() ? cmd->p0.device.archive_interval[which] : p1() ? cmd->p1.device.archive_interval[which] : 0;
}

void DeviceSettings::setArchiveIntervals(quint8 minutes, quint8 secondsOverThreshold)
{
    // After this guard the ternary below picks the p1 array only when layout p1 is in use.
    if (!valid())
        return;
    quint8 *interval = p0() ? cmd->p0.device.archive_interval : cmd->p1.device.archive_interval;
    interval[0] = minutes;
    interval[1] = secondsOverThreshold;
}

quint32 DeviceSettings::archiveStartAddress() const
{
    return p0() ? cmd->p0.device.archive_start_address : p1() ? cmd->p1.device.archive_start_address : 0;
}

quint32 DeviceSettings::archiveCurrentAddress() const
{
    return p0() ? cmd->p0.device.archive_current_address : p1() ? cmd->p1.device.archive_current_address : 0;
}

void DeviceSettings::clearArchivePointers()
{
    // Both pointers are cleared in the same layout block; an unknown layout is left untouched.
    if (p0()) {
        cmd->p0.device.archive_start_address = 0;
        cmd->p0.device.archive_current_address = 0;
    } else if (p1()) {
        cmd->p1.device.archive_start_address = 0;
        cmd->p1.device.archive_current_address = 0;
    }
}

// --- Identity and clock ---------------------------------------------------------

quint32 DeviceSettings::serialNumber() const
{
    return p0() ? cmd->p0.device.serial_number : p1() ? cmd->p1.device.serial_number : 0;
}

void DeviceSettings::setSerialNumber(quint32 number)
{
    if (p0())
        cmd->p0.device.serial_number = number;
    else if (p1())
        cmd->p1.device.serial_number = number;
}

int DeviceSettings::hardwareTenths() const
{
    return p0() ? cmd->p0.device.hardware_version : p1() ? cmd->p1.device.hardware_version : 0;
}

void DeviceSettings::setHardwareVersion(double version)
{
    // Truncates instead of rounding: 2.37 gives 23.7, which stores 23.
    const double tenths = std::trunc(version * 10.0);
    // Zero, negative and NaN results store 0, because NaN fails the > test; 6553.5 and above store
    // 65535.
    const quint16 stored = !(tenths > 0) ? 0 : tenths >= 65535.0 ? 65535 : quint16(tenths);
    if (p0())
        cmd->p0.device.hardware_version = stored;
    else if (p1())
        cmd->p1.device.hardware_version = stored;
}

quint32 DeviceSettings::productionDate() const
{
    return p0() ? cmd->p0.device.production_date : p1() ? cmd->p1.device.production_date : 0;
}

void DeviceSettings::setProductionDate(quint32 units)
{
    if (p0())
        cmd->p0.device.production_date = units;
    else if (p1())
        cmd->p1.device.production_date = units;
}

quint32 DeviceSettings::deviceTime() const
{
    return p0() ? cmd->p0.device.device_time : p1() ? cmd->p1.device.device_time : 0;
}

void DeviceSettings::setDeviceTime(quint32 units)
{
    if (p0())
        cmd->p0.device.device_time = units;
    else if (p1())
        cmd->p1.device.device_time = units;
}

QString DeviceSettings::bleMac() const
{
    // Needs layout p1 with the OptBle bit set in device_options; the address itself comes from
    // ble_mac on the Command, outside both layout blocks.
    if (!p1() || !(cmd->p1.device.device_options & OptBle))
        return QString();
    const quint8 *m = cmd->ble_mac;
    // Each of the six bytes becomes two uppercase hexadecimal digits.
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

// --- Navigation -----------------------------------------------------------------

bool DeviceSettings::navigationSystem(int index) const
{
    // The index must lie in 0..NavigationSystems-1; an index out of range, or a layout without
    // Navigation, reads as false.
    if (!keeps(DeviceSetting::Navigation) || index < 0 || index >= NavigationSystems)
        return false;
    return (cmd->p1.device.gps_config & (1u << index)) != 0;
}

void DeviceSettings::setNavigationSystem(int index, bool on)
{
    if (!keeps(DeviceSetting::Navigation) || index < 0 || index >= NavigationSystems)
        return;
    const quint32 bit = 1u << index;
    quint32 &config = cmd->p1.device.gps_config;
    config = on ? (config | bit) : (config & ~bit);
}

int DeviceSettings::navigationStart() const
{
    if (!keeps(DeviceSetting::Navigation))
        return 0;
    // Masks bits 24-25 and shifts them down, giving 0..3.
    return int((cmd->p1.device.gps_config & NavigationStartMask) >> NavigationStartShift);
}

void DeviceSettings::setNavigationStart(int type)
{
    // Types outside 0..3 are ignored rather than masked, so they cannot spill into other bits.
    if (!keeps(DeviceSetting::Navigation) || type < 0 || type > 3)
        return;
    quint32 &config = cmd->p1.device.gps_config;
    // Clears the old start type first: type 2 on a config of 0x03000005 gives 0x02000005.
    config = (config & ~NavigationStartMask) | (quint32(type) << NavigationStartShift);
}

// --- Threshold acknowledgement ----------------------------------------------------

bool DeviceSettings::receiptOnAllChannels() const
{
    if (!keeps(DeviceSetting::ReceiptAllChannels))
        return false;
    // Stops at the first channel that is on but lacks receipt; when no channel is on, or none is
    // in use, nothing matches and the answer is true.
    for (int i = 0; i < channelsInUse(*cmd); ++i) {
        const ChannelSettings ch(*cmd, i);
        if (ch.channelOn() && !ch.receipt())
            return false;
    }
    return true;
}

void DeviceSettings::setReceiptOnAllChannels(bool on)
{
    if (!keeps(DeviceSetting::ReceiptAllChannels))
        return;
    // Sets receipt on every channel in use, whether that channel is switched on or not.
    for (int i = 0; i < channelsInUse(*cmd); ++i)
        ChannelSettings(*cmd, i).setReceipt(on);
}
