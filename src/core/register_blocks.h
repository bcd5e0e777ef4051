// The register blocks the parameter sets, the refresh and the archive read and
// write, each a start register and a count, named by what it holds. Every
// block lies inside one run of the register map of its layout (register_map.cpp)
// and runs from the first register of a field to the last register of a
// field; tst_register_blocks ties each name to the map.
#pragma once

#include <QString>
#include <QtGlobal>

enum class RegisterSpace : quint8 { Holding, Input };

struct RegisterBlock
{
    RegisterSpace space;
    quint16 start;
    quint16 count;

    // The first `n` registers of the block.
    constexpr RegisterBlock first(quint16 n) const { return {space, start, n}; }
};

namespace Blocks {

constexpr RegisterSpace H = RegisterSpace::Holding;
constexpr RegisterSpace I = RegisterSpace::Input;

// Blocks at the same registers in both layouts.
constexpr RegisterBlock Archive{H, 0x0210, 6};      // archive interval, start and current address, on/off
constexpr RegisterBlock SoundPwm{H, 0x0200, 1};     // buzzer pulse width
// Written: the reference temperature of the built-in sensor's calibration.
constexpr RegisterBlock TempSensorCalib{H, 0x0256, 1};

// Layout p0, holding registers.
namespace P0 {
constexpr RegisterBlock ClockWithOffset{H, 0x00FE, 4}; // written: UTC offset, then device time
constexpr RegisterBlock Clock{H, 0x0100, 2};           // device time alone
// The channel record from the device time on: every setting of a channel,
// the device settings kept among them, the tables and the ADC values.
constexpr RegisterBlock Record{H, 0x0100, 82};
constexpr RegisterBlock RecordWithoutAdc{H, 0x0100, 80}; // ... without the two ADC values
constexpr RegisterBlock UserSettings{H, 0x0100, 12};     // device time to the STEL interval
constexpr RegisterBlock AdminSettings{H, 0x0100, 29};    // device time to the amplifier index
constexpr RegisterBlock ProductionTail{H, 0x011F, 51};   // hardware version to the ADC calibration value
constexpr RegisterBlock ChannelStatus2{H, 0x0125, 1};    // second status word of a digital sensor
constexpr RegisterBlock Tables{H, 0x0128, 40};           // temperature and span tables
constexpr RegisterBlock ZeroTable{H, 0x0160, 20};        // zero-compensation table (420, 421)
constexpr RegisterBlock SensorConfig{H, 0x0202, 1};
constexpr RegisterBlock Status{H, 0x0220, 4};            // device options, status; channel flags, status
constexpr RegisterBlock DeviceStatus{H, 0x0220, 2};      // device options and status
constexpr RegisterBlock DeviceStatusWord{H, 0x0221, 1};  // device status alone
constexpr RegisterBlock ChannelStatus{H, 0x0222, 2};     // channel flags and status
constexpr RegisterBlock ChannelFlags{H, 0x0222, 1};
constexpr RegisterBlock AutoZeroBit{H, 0x0230, 1};       // written: automatic zero, one bit of channel_flags
constexpr RegisterBlock OptionBits{H, 0x0230, 4};        // written: automatic zero, three device options
} // namespace P0

// Layout p0, input registers.
namespace P0In {
// The device page of the detectors with all channels on it (one or four).
constexpr RegisterBlock CalibOneChannel{I, 0x0020, 2};    // measured calibration value and coefficient
constexpr RegisterBlock CalibFourChannels{I, 0x0020, 8};
constexpr RegisterBlock LiveStatusFourChannels{I, 0x0030, 8}; // flags and status of each channel
constexpr RegisterBlock LiveValuesOneChannel{I, 0x00F6, 20};  // dates, temperature, battery, the channel's values
constexpr RegisterBlock LiveValuesFourChannels{I, 0x00F6, 41};
// The detectors with one channel per page (420, 421).
constexpr RegisterBlock DeviceInputs{I, 0x0011, 5};        // last bump test, temperature, battery
constexpr RegisterBlock ChannelLive{I, 0x0020, 13};        // a channel's calibration, status and values
} // namespace P0In

// Layout p1, holding registers.
namespace P1 {
constexpr RegisterBlock Clock{H, 0x00FE, 4};               // UTC offset and device time
constexpr RegisterBlock ChannelSettings{H, 0x0102, 55};    // channel page to the warm-up time
// Channel page to the low half of alarm threshold 4: what a user's save
// writes. It ends inside the threshold, the only block that does.
constexpr RegisterBlock UserSettings{H, 0x0102, 13};
constexpr RegisterBlock AdminSettings{H, 0x0102, 41};      // channel page to the gain resistor index
constexpr RegisterBlock Tables{H, 0x0150, 60};             // temperature, span and zero tables
constexpr RegisterBlock DeviceSettings{H, 0x0200, 7};      // buzzer, status LED, battery thresholds
constexpr RegisterBlock DeviceStatus{H, 0x0220, 4};        // device options and both status words
constexpr RegisterBlock ChannelFlags{H, 0x0224, 2};
constexpr RegisterBlock ChannelStatus{H, 0x0224, 5};       // channel flags and the three status words
constexpr RegisterBlock Adc{H, 0x0300, 2};                 // ADC zero and calibration values
constexpr RegisterBlock Navigation{H, 0x0310, 2};
} // namespace P1

// Layout p1, input registers.
namespace P1In {
constexpr RegisterBlock DeviceInputs{I, 0x0011, 9};        // firmware, dates, temperature, battery, pressure
constexpr RegisterBlock ChannelLive{I, 0x0020, 28};        // a channel's calibration, status and values
constexpr RegisterBlock ChannelCalibAndValues{I, 0x0020, 21}; // ... to the input value at 72
constexpr RegisterBlock BleAddress{I, 0x0060, 3};
} // namespace P1In

} // namespace Blocks

// What the register map holds at one register, for checking blocks against it.
struct MappedRegister
{
    bool exists = false;     // the register exists in the asked direction
    bool readStart = false;  // a read may start here
    quint16 run = 0;         // first register of the run of the map that holds it
    QString field;           // "channel.display_format", "device.serial_number", ...; empty for constants
    bool fieldStart = false; // first register of its field
    bool fieldEnd = false;   // last register of its field
};

// The register `reg` of layout `layout` (0 = p0, 1 = p1) in `space`, read
// (`write` false) or written. `deviceCode` picks the layout p0 input map.
MappedRegister mappedRegister(int layout, RegisterSpace space, bool write, quint16 reg, quint16 deviceCode);
