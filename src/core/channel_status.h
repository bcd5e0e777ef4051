// The codes a detector's status words give: what each bit of a channel's
// status word and of the device status word means, and the code texts the
// measurement page, the archive report and the archive chart show for them.
//
//   channel k, bit b of channel_status: "A" (b 0-5, alarms), "E" (b 6, sensor
//       fault), "W" (b 7-9, warnings), then two hex digits of 16 k + b: A21, E06
//   device_status bit b (0-9): "FA" + b for the bits the model counts as
//       faults, "WA" + b for the others
//   a digital sensor's own status word: family prefix, channel, "_ST-", four
//       hex digits: MI0_ST-0012
//   production diagnostics, channel_status bits 10-13: ADC-, POT-, DAC-,
//       SHOCK- and two hex digits of the channel
#pragma once

#include "channel_bits.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace StatusCodes {

enum class Kind : quint8 { None, Alarm, Fault, Warning };

// What bit `bit` of a channel's status word means for the codes.
constexpr Kind channelBitKind(int bit)
{
    return bit < 0 || bit >= ChannelBits::StatusCodedBits ? Kind::None
        : (ChannelBits::StatusAlarmMask >> bit) & 1       ? Kind::Alarm
        : (ChannelBits::StatusSensorFault >> bit) & 1     ? Kind::Fault
                                                          : Kind::Warning;
}

// The bits of a channel's status word that mean `kind`.
constexpr quint16 channelBitsOf(Kind kind)
{
    quint16 mask = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (channelBitKind(bit) == kind)
            mask = quint16(mask | (1u << bit));
    return mask;
}

constexpr quint16 AlarmBits = channelBitsOf(Kind::Alarm);
constexpr quint16 FaultBits = channelBitsOf(Kind::Fault);
constexpr quint16 WarningBits = channelBitsOf(Kind::Warning);

// What bit `bit` of the device status word means, given the bits the model
// counts as faults (archive::deviceFaultBits).
constexpr Kind deviceBitKind(int bit, quint16 faultBits)
{
    return bit < 0 || bit >= DeviceBits::StatusCodedBits ? Kind::None
        : (faultBits >> bit) & 1                         ? Kind::Fault
                                                         : Kind::Warning;
}

// The codes of channel `channel`'s status word, bits 0-9 in order.
void appendChannelCodes(QStringList &codes, int channel, quint16 status);
// The codes of the device status word, bits 0-9 in order.
void appendDeviceCodes(QStringList &codes, quint16 status, quint16 faultBits);
// The production diagnostics of channel `channel` (bits 10-13 of its status).
void appendDiagnosticCodes(QStringList &codes, int channel, quint16 status);
// A digital sensor's own status word; `prefix` names its family ("" where
// the family is not shown).
QString sensorCode(const char *prefix, int channel, quint16 sensorStatus);
// The family prefix of a digital sensor: layout p0 knows MIPEX sensors only;
// layout p1 takes the lowest of bits 0-4 of the sensor type word (MIPEX,
// CUBIC, DYNAMENT, BELEAD BLRM, BELEAD BLDM). Null when none is set.
const char *digitalSensorPrefix(int layout, quint16 sensorType);
// The family name of a digital sensor prefix ("MI" gives "MIPEX"); null for
// any other text.
const char *digitalSensorFamily(const QString &prefix);

// One channel's words as the live status codes use them.
struct LiveChannel
{
    int channel = 0;
    quint16 status = 0;       // channel_status
    quint16 format = 0;       // display_format
    quint16 sensorType = 0;   // sensor_config
    quint16 sensorStatus = 0; // channel_status_2: a digital sensor's own status
};

// The codes of a detector's live status, in the order the measurement page
// shows them: for each switched-on channel its channel codes, its digital
// sensor's code and (`diagnostics`, production account) its diagnostics;
// then the device codes (`deviceCodes` false for a code that is no detector).
QStringList liveCodes(int layout, const QVector<LiveChannel> &channels, bool diagnostics, bool deviceCodes,
                      quint16 deviceStatus, quint16 faultBits);

} // namespace StatusCodes
