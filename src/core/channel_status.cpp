/*
 * Turns status words into the text codes shown for live channels and the device. Each set bit
 * becomes a code made of a letter or prefix and a hex number, and an optical channel adds one code
 * built from its digital sensor's status. liveCodes gathers, per channel, the channel codes, then
 * the sensor code, then the diagnostics, and finally the device codes.
 */
#include "channel_status.h"

#include <QVector>

namespace StatusCodes {

namespace {

// Digital sensor families by bit of the layout p1 sensor type word.
struct Family
{
    const char *prefix;
    const char *name;
};
// Index equals the bit of the layout p1 sensor type word that digitalSensorPrefix tests; entry 0
// also serves layout 0.
const Family Families[] = {
    {"MI", "MIPEX"}, {"CU", "CUBIC"}, {"DY", "DYNAMENT"}, {"BR", "BELEAD BLRM"}, {"BD", "BELEAD BLDM"}};
const char *const DiagnosticPrefix[] = {"ADC-", "POT-", "DAC-", "SHOCK-"};

// Any kind other than Alarm or Fault gets 'W'.
char letterOf(Kind kind) { return kind == Kind::Alarm ? 'A' : kind == Kind::Fault ? 'E' : 'W'; }

} // namespace

void appendChannelCodes(QStringList &codes, int channel, quint16 status)
{
    for (int bit = 0; bit < ChannelBits::StatusCodedBits; ++bit) {
        // The number is 16 * channel + bit in two hex digits, so an alarm on bit 3 of channel 2
        // gives "A23".
        if (status & (1u << bit))
            codes << QString::asprintf("%c%02X", letterOf(channelBitKind(bit)), unsigned(16 * channel + bit));
    }
}

void appendDeviceCodes(QStringList &codes, quint16 status, quint16 faultBits)
{
    for (int bit = 0; bit < DeviceBits::StatusCodedBits; ++bit) {
        // Only the bit number is shown, so bit 10 gives "FAA" or "WAA".
        if (status & (1u << bit))
            codes << QString::asprintf("%s%X", deviceBitKind(bit, faultBits) == Kind::Fault ? "FA" : "WA",
                                       unsigned(bit));
    }
}

void appendDiagnosticCodes(QStringList &codes, int channel, quint16 status)
{
    for (int i = 0; i < ChannelBits::StatusDiagnosticBits; ++i) {
        // The i-th diagnostic bit after StatusDiagnosticFirst takes DiagnosticPrefix[i], so i = 1
        // on channel 3 gives "POT-03".
        if (status & (1u << (ChannelBits::StatusDiagnosticFirst + i)))
            codes << QString::asprintf("%s%02X", DiagnosticPrefix[i], unsigned(channel));
    }
}

QString sensorCode(const char *prefix, int channel, quint16 sensorStatus)
{
    // Prefix "MI", channel 1 and status 0x12 give "MI1_ST-0012".
    return QString::asprintf("%s%01X_ST-%04X", prefix, unsigned(channel), unsigned(sensorStatus));
}

const char *digitalSensorPrefix(int layout, quint16 sensorType)
{
    if (layout == 0)
        return Families[0].prefix;
    // The lowest set bit of 0-4 wins; with none set liveCodes adds no sensor code.
    for (int bit = 0; bit < 5; ++bit)
        if (sensorType & (1u << bit))
            return Families[bit].prefix;
    return nullptr;
}

const char *digitalSensorFamily(const QString &prefix)
{
    // The match is exact and case-sensitive; an unknown prefix gives nullptr.
    for (const Family &f : Families)
        if (prefix == QLatin1String(f.prefix))
            return f.name;
    return nullptr;
}

QStringList liveCodes(int layout, const QVector<LiveChannel> &channels, bool diagnostics, bool deviceCodes,
                      quint16 deviceStatus, quint16 faultBits)
{
    QStringList codes;
    for (const LiveChannel &c : channels) {
        appendChannelCodes(codes, c.channel, c.status);
        if (c.format & ChannelBits::ClassOptical) {
            if (const char *prefix = digitalSensorPrefix(layout, c.sensorType))
                codes << sensorCode(prefix, c.channel, c.sensorStatus);
        }
        if (diagnostics)
            appendDiagnosticCodes(codes, c.channel, c.status);
    }
    if (deviceCodes)
        appendDeviceCodes(codes, deviceStatus, faultBits);
    return codes;
}

} // namespace StatusCodes
