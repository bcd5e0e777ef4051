// Archive records as the detector writes them: a 24-byte header and one
// 24-byte block per channel (channel k at 24 + 24 k), little-endian. The word
// at offset 0 tells the two layouts apart: 4 is a measurement record, any
// other value is an event record and is its event word.
//
// This unit reads records (raw lines of the archive files), turns their raw
// values into engineering values, builds the status code list of a record and
// decides which records an export shows in each export mode. It is shared by
// the archive report's row writers, its export driver and its header.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace archive {

// Offsets of the fields this program reads.
namespace offset {
constexpr int type = 0;           // u16: 4 measurement, else the event word
constexpr int number = 4;         // u32: record number (archive address)
constexpr int time = 8;           // u32: device time units since 1970-01-01 UTC
constexpr int recordFlags = 12;   // measurement: bit 7 a bump test took place
constexpr int deviceStatus = 14;  // u16: device status bits 0..9
constexpr int battery = 16;       // measurement: u16 battery charge
constexpr int bumpInterval = 16;  // event: u16 bump test interval
constexpr int temperature = 18;   // measurement: i16, hundredths of a degree
constexpr int lastBump = 20;      // event: u32 time of the last bump test, 0 none
constexpr int header = 24;
constexpr int block = 24;         // bytes per channel block
// Measurement channel block.
constexpr int channelFlags = 0;   // bit 6: channel switched off
constexpr int channelStatus = 2;  // u16 status bits 0..9
constexpr int zeroAdc = 4;
constexpr int spanAdc = 6;
constexpr int concentration = 12;
constexpr int twa = 14;
constexpr int displayFormat = 16; // u16; its high byte at 17: bit 1 TWA not shown, bit 3 status code valid
constexpr int statusCode = 18;
// Event channel block: thresholds 1..3, range, STEL and TWA limits at 2..12,
// STEL interval, calibration interval, display format, last calibration.
constexpr int eventThreshold1 = 2;
constexpr int eventStelInterval = 14;
constexpr int eventCalibrationInterval = 16;
constexpr int eventDisplayFormat = 18;
constexpr int eventLastCalibration = 20;
} // namespace offset

constexpr quint16 kMeasurement = 4;
// Event words that are not settings changes.
constexpr quint16 kPowerOn = 0, kPowerOff = 1, kFirmwareUpdate = 2;

// A record's bytes; reads past its size give 0.
class Record
{
public:
    Record(const quint8 *bytes, int size) : m_bytes(bytes), m_size(size) {}
    quint8 byte(int at) const { return at >= 0 && at < m_size ? m_bytes[at] : 0; }
    quint16 word(int at) const { return quint16(byte(at) | (byte(at + 1) << 8)); }
    quint32 dword(int at) const { return quint32(word(at)) | (quint32(word(at + 2)) << 16); }
    int size() const { return m_size; }

    bool isMeasurement() const { return word(offset::type) == kMeasurement; }
    quint16 eventWord() const { return word(offset::type); }
    quint32 number() const { return dword(offset::number); }
    quint32 time() const { return dword(offset::time); }
    // Byte `at` of channel k's block.
    int block(int k, int at) const { return offset::header + offset::block * k + at; }

private:
    const quint8 *m_bytes;
    int m_size;
};

// What an event record is, by its event word.
enum class Event { PowerOn, PowerOff, FirmwareUpdate, Damaged, SettingsChange };
Event eventOf(quint16 word);
// Texts of the event kinds ("Включение;", ...); settings changes have none.
QString eventText(Event event);
// A settings record: any bit of 0x2FF0 set, whatever the low bits say.
bool isSettingsRecord(quint16 word);
// Channels whose settings an event word marks as changed (bit 4 + k).
QVector<int> changedChannels(quint16 word, int channels);

// Status code list of a record: device codes (FA/WA + bit) for the known
// models, channel codes (A/E/W + channel and bit) of measurement records and,
// with `full`, the channels' "_ST-" codes. Every code ends in ",", the last
// in ";"; empty when there is none.
QString statusCodes(const Record &r, int channels, quint16 device_code, bool full);
// Device status bits that are faults ("FA" codes) on a model: bit 3 on every
// model with device codes, and bit 4 on the M4 (404, 405, 406); 0 for a model
// without device codes.
quint16 deviceFaultBits(quint16 device_code);
// A measurement record with a device or channel status code, or a damaged
// event record.
bool isErrorRow(const Record &r, int channels, quint16 device_code);

// How an export mode shows a record.
enum class Shown { Nothing, ShortRow, FullRow, EventRow, SettingsRows };
Shown shownAs(const Record &r, int channels, quint16 device_code, int mode);
// Whether a measurement error row is marked (modes 0 and 2).
bool marksErrorRows(int mode);

// Per-channel values of the report (Event_log_chan_param): set from the
// device image when a report header is written, then updated by each record.
struct ChannelParam
{
    quint8 channel_page = 0;
    quint16 display_format = 0;
    quint16 stel_interval = 0;
    quint32 last_calibration_time = 0;
    float concentration_value = 0;
    float twa_value = 0;
    float alarm_threshold_1 = 0, alarm_threshold_2 = 0, alarm_threshold_3 = 0;
    float alarm_threshold_4 = 0; // the measuring range
    float stel_limit = 0, twa_limit = 0;
    char gas_formula[11] = {};
};

// Takes a record's engineering values into `params` (10 entries) with the
// channels' conversion factors (10 entries). A measurement record sets each
// channel's display format, concentration and TWA; an event record the
// thresholds, range and limits (under protocol 0 bit 15 of thresholds 1 to 3
// is a direction flag and is masked off). Each raw value is scaled by the
// factor divided by the second discreteness of the channel's display format.
void decode(const Record &r, int channels, int protocol_version, const double *conversion_factor_mas,
            ChannelParam *params);

// A raw value in engineering units, as decode() converts it: raw times the
// factor, divided by the second discreteness of the display-format word.
float scaledValue(quint16 raw, double factor, quint16 format);

// Device time of a record in seconds since the epoch (truncated).
qint64 toPcSeconds(quint32 device_time, double device_time_unit_s);

// The ends of a time window (PC seconds) in device time, so that the window
// holds exactly the records whose shown time (toPcSeconds) lies in it: the
// smallest device time shown at or after `seconds`, and the largest shown at
// or before it. With a unit below one second several device times share a
// shown second; a plain division would cut the window short and lose the
// record at its stop.
quint32 firstDeviceTimeFrom(quint32 seconds, double device_time_unit_s);
quint32 lastDeviceTimeUntil(quint32 seconds, double device_time_unit_s);

// One line of an archive file decoded as a record of `size` bytes into `out`
// (`size` bytes). True only for a whole record: exactly 2 * size hexadecimal
// digits followed by CR LF, or by part of it or nothing on the last line of a
// file (a save cut short after the record itself). Anything
// else (a line cut short by a full disk, an odd digit, other characters, a
// blank line, a record of another size) is a damaged line and is not a record.
bool decodeRecordLine(const QByteArray &line, int size, quint8 *out);

} // namespace archive
