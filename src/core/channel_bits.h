// Bit fields of a channel record that the settings pages edit: the sensor
// class in display_format, the sensor variant in sensor_config and the option
// bits of channel_flags (layout p0 uses the low 16 bits of the same flags).
#pragma once

#include <QtGlobal>

namespace ChannelBits {

// display_format
constexpr quint16 UnitShownMask = 0x0003;     // bits 0-1: displayed unit (UnitMeasure index)
constexpr quint16 UnitBaseMask = 0x000C;      // bits 2-3: base unit
constexpr quint16 DecimalsShownMask = 0x0030; // bits 4-5: decimals of the displayed value
constexpr quint16 DecimalsBaseMask = 0x00C0;  // bits 6-7: decimals of the base value
constexpr quint16 ClassElectrochemical = 1u << 8;
constexpr quint16 ClassOxygen = 1u << 9;
constexpr quint16 ClassPid = 1u << 10;
constexpr quint16 ClassOptical = 1u << 11;    // infrared sensor module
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
constexpr quint32 FlagCircuitChanged = 1u << 2;   // cleared whenever a circuit setting changes
constexpr quint32 FlagAutoZero = 1u << 3;         // automatic zero at power-on
constexpr quint32 FlagCalibUnitVol = 1u << 4;     // layout p1: BLDM calibrated in %VOL
constexpr quint32 FlagRangeCalibLimit = 1u << 7;  // calibration range limit on
constexpr quint32 FlagProtection = 1u << 9;       // layout p1: sensor protection on
constexpr quint32 FlagFallingThreshold1 = 1u << 10; // layout p1: thresholds 1..3 act on a falling value
constexpr quint32 FlagReceipt = 1u << 13;         // layout p1: thresholds must be acknowledged

// Layout p0 threshold words: bits 0-14 count, bit 15 alarm on a falling value.
constexpr quint16 ThresholdFallingP0 = 0x8000;
constexpr quint16 ThresholdCountP0 = 0x7FFF;
// Layout p0 protection threshold: bit 7 of rload_index switches it on; the
// other 15 bits of the rload_index/rgain_index pair are its count.
constexpr quint8 ProtectionOnP0 = 0x80;
constexpr quint8 RloadIndexMaskP0 = 0x7F;

} // namespace ChannelBits
