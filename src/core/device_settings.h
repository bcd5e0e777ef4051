// The device-level block of the device image (options, buzzer, status LED,
// battery, archive, identity, clock, navigation), read and written as typed
// values. The two layouts keep these fields in blocks of different shape:
// layout p0 has a 16-bit device_options and no field for the LCD units, GPS,
// LoRa, status LED timing, battery thresholds or navigation settings; layout
// p1 keeps all of them (32-bit device_options, gps_config). The pages go
// through this class and never touch the raw blocks.
//
// The layout is read from the image at every call. On an unknown layout, or
// for a field the layout does not keep, reads give 0 (false, an empty text)
// and writes store nothing.
#pragma once

#include "channel_bits.h"
#include "device_image.h"

#include <QString>
#include <QtGlobal>

class Command;

class DeviceSettings
{
public:
    explicit DeviceSettings(Command &cmd) : cmd(&cmd) {}

    // Layout p0 or p1 in use.
    bool valid() const;
    // Whether the layout in use keeps `setting` (a page shows or enables its
    // widgets by this).
    bool keeps(DeviceSetting setting) const;

    // --- Option switches (device_options) ----------------------------------
    // Whether the layout keeps the option bit: layout p1 every bit, layout p0
    // all but the LCD units, GPS and LoRa bits.
    bool keepsOption(DeviceOptionBit bit) const;
    bool option(DeviceOptionBit bit) const;
    void setOption(DeviceOptionBit bit, bool on);

    // --- Buzzer, status LED, battery ----------------------------------------
    int soundPwm() const;
    void setSoundPwm(int value);
    // Layout p0 keeps the buzzer register outside the blocks a refresh reads:
    // a page that shows it reads it on its own.
    bool soundPwmReadApart() const;
    // Status LED timing (layout p1).
    int ledPulseTime() const;
    void setLedPulseTime(int value);
    int ledPeriod() const;
    void setLedPeriod(int value);
    // Battery thresholds (layout p1).
    enum class Battery { Max, Min, Limit1, Limit2 };
    int batteryThreshold(Battery which) const;
    void setBatteryThreshold(Battery which, int value);

    // Readings of the detector (both layouts).
    int batteryLevel() const;       // percent
    int batteryMillivolts() const;
    // Detector temperature, degrees C (0 when the register holds no number).
    double temperature() const;

    // --- Archive ------------------------------------------------------------
    // The archive switch word: non-zero is on. The settings page stores the
    // state of its box as it is.
    quint16 archiveEnabled() const;
    void setArchiveEnabled(quint16 word);
    // [0] minutes between records, [1] seconds while a threshold is exceeded.
    int archiveInterval(int which) const;
    void setArchiveIntervals(quint8 minutes, quint8 secondsOverThreshold);
    quint32 archiveStartAddress() const;
    quint32 archiveCurrentAddress() const;
    // Zeroes both pointers; the detector clears its archive when the
    // parameters are saved.
    void clearArchivePointers();

    // --- Identity and clock -------------------------------------------------
    quint32 serialNumber() const;
    void setSerialNumber(quint32 number);
    // Hardware version in tenths (12 is version 1.2).
    int hardwareTenths() const;
    // Stores the version truncated to tenths, held to 0..6553.5.
    void setHardwareVersion(double version);
    // Device time units since 1970-01-01 UTC.
    quint32 productionDate() const;
    void setProductionDate(quint32 units);
    quint32 deviceTime() const;
    void setDeviceTime(quint32 units);
    // The BLE MAC address as "AA:BB:CC:DD:EE:FF" when the detector reports
    // one (layout p1 with BLE on), else an empty text.
    QString bleMac() const;

    // --- Navigation (layout p1, gps_config) ----------------------------------
    static constexpr int NavigationSystems = 19; // bits 0..18
    bool navigationSystem(int index) const;
    void setNavigationSystem(int index, bool on);
    // Start type 0..3 (bits 24-25).
    int navigationStart() const;
    void setNavigationStart(int type);

    // --- Threshold acknowledgement on every channel (layout p1) -------------
    // Whether every switched-on channel in use asks for its thresholds to be
    // acknowledged (true when none is on).
    bool receiptOnAllChannels() const;
    void setReceiptOnAllChannels(bool on);

private:
    bool p0() const;
    bool p1() const;

    Command *cmd;
};
