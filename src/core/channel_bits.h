// The bits of a detector's words, in one place: a channel record's
// display_format, sensor_config, channel_flags and channel_status (layout p0
// uses the low 16 bits of the same flags), the device options and device
// status, and the flag bytes of archive records.
#pragma once

#include <QtGlobal>

// device_options (both layouts unless noted).
enum DeviceOptionBit : quint32 {
    OptAlarmSignalOff = 1u << 0,
    OptSoundBlocked = 1u << 1,
    OptTurnOffBlocked = 1u << 2,
    OptCalibMenuBlocked = 1u << 3,
    OptBumpPassed = 1u << 7,         // result of the last bump test
    OptBumpRunning = 1u << 8,        // set to start, cleared by the detector at the end
    OptLcdUnits = 1u << 9,           // p1
    OptBle = 1u << 10,
    OptStateLed = 1u << 11,
    OptSoundTest = 1u << 12,
    OptGps = 1u << 13,               // p1
    OptLora = 1u << 15,              // p1
};

// device_status: bits 0-9 give the codes WA0..WA9, or FA3/FA4 for the bits a
// model counts as faults.
namespace DeviceBits {
constexpr quint16 StatusCodedMask = 0x03FF;
constexpr int StatusCodedBits = 10;
constexpr quint16 StatusMemoryFault = 1u << 3;  // memory chip error
constexpr quint16 StatusMeasureFault = 1u << 4; // measuring chip error (four-channel detectors)
} // namespace DeviceBits

namespace ChannelBits {

// display_format
constexpr quint16 UnitShownMask = 0x0003;     // bits 0-1: displayed unit (UnitMeasure index)
constexpr quint16 UnitBaseMask = 0x000C;      // bits 2-3: base unit
constexpr quint16 DecimalsShownMask = 0x0030; // bits 4-5: decimals of the displayed value
constexpr quint16 DecimalsBaseMask = 0x00C0;  // bits 6-7: decimals of the base value
constexpr quint16 ClassElectrochemical = 1u << 8;
constexpr quint16 ClassOxygen = 1u << 9;
constexpr quint16 ClassPid = 1u << 10;       // photo-ionisation sensor
// Infrared sensor module, a digital sensor: it reports its own status word,
// calibrates itself, and layout p0 keeps its second status word in register
// 0x0125.
constexpr quint16 ClassOptical = 1u << 11;
constexpr quint16 ClassCatalytic = 1u << 12;  // thermocatalytic (TK) sensor
constexpr quint16 ClassMask = 0x1F00;
constexpr quint16 FormulaP0Mask = 0xE000;     // layout p0: bits 13-15, one per LCD formula 1..3
constexpr int FormulaP0Shift = 13;

constexpr int unitShown(quint16 fmt) { return fmt & UnitShownMask; }
constexpr int unitBase(quint16 fmt) { return (fmt & UnitBaseMask) >> 2; }
constexpr int decimalsShown(quint16 fmt) { return (fmt & DecimalsShownMask) >> 4; }
constexpr int decimalsBase(quint16 fmt) { return (fmt & DecimalsBaseMask) >> 6; }

// sensor_config
constexpr quint16 VariantMask = 0x00FF;       // bits 0-7: sensor variant (maker, bias, oxygen type)
constexpr quint16 PositionP0Mask = 0xF000;    // layout p0: bits 12-15, position on the board
constexpr int PositionP0Shift = 12;
// Variant bits of an optical module: bit 0 MIPEX ... bit 4 BELEAD BLDM.
constexpr int VariantMipex = 0, VariantCubic = 1, VariantDynament = 2, VariantBeleadBlrm = 3,
              VariantBeleadBldm = 4;
// Variant bits of an electrochemical sensor.
constexpr int VariantSingle = 0, VariantDual = 1, VariantBias = 2;

// channel_flags
constexpr quint32 FlagZeroRequest = 1u << 0;      // digital sensor: cleared to ask for a zero
constexpr quint32 FlagSpanRequest = 1u << 1;      // digital sensor: cleared to ask for a span
constexpr quint32 FlagCircuitChanged = 1u << 2;   // cleared whenever a circuit setting changes
constexpr quint32 FlagAutoZero = 1u << 3;         // automatic zero at power-on
constexpr quint32 FlagCalibUnitVol = 1u << 4;     // layout p1: BLDM calibrated in %VOL
constexpr quint32 FlagCalibratable = 1u << 5;     // layout p1: the channel may be calibrated
constexpr quint32 FlagRangeCalibLimit = 1u << 7;  // calibration range limit on
constexpr quint32 FlagFid = 1u << 8;              // PID sensor lamp on (switched by Turn_on_FID)
constexpr quint32 FlagProtection = 1u << 9;       // layout p1: sensor protection on
constexpr quint32 FlagFallingThreshold1 = 1u << 10; // layout p1: thresholds 1..3 act on a falling value
constexpr quint32 FlagFallingThreshold2 = 1u << 11;
constexpr quint32 FlagFallingThreshold3 = 1u << 12;
constexpr quint32 FlagReceipt = 1u << 13;         // layout p1: thresholds must be acknowledged

// channel_status: bits 0-5 alarms (thresholds 1-3, STEL, TWA, range), bit 6
// sensor failed or missing, bits 7-9 warnings, bits 10-13 production
// diagnostics.
constexpr quint16 StatusAlarmMask = 0x003F;
constexpr int StatusAlarmBits = 6;
constexpr quint16 StatusSensorFault = 1u << 6;
constexpr quint16 StatusZeroError = 1u << 7;
constexpr quint16 StatusCalibError = 1u << 8;
constexpr quint16 StatusCodedMask = 0x03FF;       // bits 0-9: the codes A, E and W
constexpr int StatusCodedBits = 10;
constexpr int StatusDiagnosticFirst = 10;         // bits 10-13: ADC, POT, DAC, SHOCK
constexpr int StatusDiagnosticBits = 4;

// Layout p0 threshold words: bits 0-14 count, bit 15 alarm on a falling value.
constexpr quint16 ThresholdFallingP0 = 0x8000;
constexpr quint16 ThresholdCountP0 = 0x7FFF;
// Layout p0 protection threshold: bit 7 of rload_index switches it on; the
// other 15 bits of the rload_index/rgain_index pair are its count.
constexpr quint8 ProtectionOnP0 = 0x80;
constexpr quint8 RloadIndexMaskP0 = 0x7F;

} // namespace ChannelBits

// Archive records (the detector's own record format).
namespace ArchiveBits {
constexpr quint8 ChannelOff = 0x40;      // channel block, flags byte: channel switched off
constexpr quint8 BumpTest = 0x80;        // measurement header, flags byte: a bump test took place
constexpr quint8 TwaHidden = 0x02;       // channel block, high byte of the display format: TWA not shown
} // namespace ArchiveBits
