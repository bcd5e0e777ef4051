/*
 * Turns the raw bytes of archive records into what the report and the chart use: event kinds,
 * changed channels, status code lists, engineering values and device times. A record is read
 * through Record, whose reads past its size give 0, so each function here can index any channel
 * block without bounds checks of its own. shownAs() and isErrorRow() decide, per export mode,
 * which records appear and which are marked. decode() runs on every record in file order, so the
 * ChannelParam array carries the latest measurement values and the latest thresholds from one
 * record to the next. The time helpers turn a PC-second window into device times, and
 * decodeRecordLine() turns one hex line of an archive file into record bytes.
 */
#include "archive_records.h"

#include "channel_status.h"
#include "device_image.h"
#include "device_models.h"

#include <QCoreApplication>
#include <cmath>

namespace archive {

namespace {

// Models whose device status bits give codes.
bool hasDeviceCodes(quint16 code) { return models::of(code).archive.deviceFaultBits != 0; }

// The raw word is multiplied by the channel's factor and divided by the discreteness of the
// display format, in double, and only then narrowed to float.
float scaled(quint16 raw, double factor, quint16 format)
{
    return float(raw * factor / calculating_the_discreteness(format, 1));
}

} // namespace

// Three event words are fixed kinds. Any other word is Damaged when its low four bits are not all
// zero, and a settings change otherwise: 0x0010 is a settings change, 0x0013 is Damaged.
// isSettingsRecord() tests other bits, so a word can be both Damaged here and a settings record
// there.
Event eventOf(quint16 word)
{
    switch (word) {
    case kPowerOn:
        return Event::PowerOn;
    case kPowerOff:
        return Event::PowerOff;
    case kFirmwareUpdate:
        return Event::FirmwareUpdate;
    default:
        return (word & 0x000F) ? Event::Damaged : Event::SettingsChange;
    }
}

// Every enumerator has its own case and there is no default, so a settings change reaches the
// empty string at the end.
QString eventText(Event event)
{
    switch (event) {
    case Event::PowerOn:
        return QCoreApplication::translate("ArchiveRecords", "Включение;");
    case Event::PowerOff:
        return QCoreApplication::translate("ArchiveRecords", "Выключение;");
    case Event::FirmwareUpdate:
        return QCoreApplication::translate("ArchiveRecords", "Прошивка;");
    case Event::Damaged:
        return QCoreApplication::translate("ArchiveRecords", "Поврежденный лог;");
    case Event::SettingsChange:
        break;
    }
    return QString();
}

bool isSettingsRecord(quint16 word) { return (word & 0x2FF0) != 0; }

// Bits 4 to 15 give at most 12 channels, even when a larger count is passed. For example, 0x0030
// with 4 channels gives channels 0 and 1.
QVector<int> changedChannels(quint16 word, int channels)
{
    QVector<int> out;
    for (int k = 0; k < qMin(channels, 12); ++k)
        if (word & (1u << (4 + k)))
            out << k;
    return out;
}

// Device codes come first, and only for models with device codes. Channel codes follow for
// measurement records only, since an event record has no status words in its blocks. With `full`,
// a channel of the optical class adds its sensor code. The joined list ends in ';', and an empty
// list gives an empty string rather than a lone ';'.
QString statusCodes(const Record &r, int channels, quint16 device_code, bool full)
{
    QStringList codes;
    if (hasDeviceCodes(device_code))
        StatusCodes::appendDeviceCodes(codes, r.word(offset::deviceStatus), deviceFaultBits(device_code));
    if (r.isMeasurement()) {
        for (int k = 0; k < channels; ++k) {
            StatusCodes::appendChannelCodes(codes, k, r.word(r.block(k, offset::channelStatus)));
            if (full && (r.word(r.block(k, offset::displayFormat)) & ChannelBits::ClassOptical))
                codes << StatusCodes::sensorCode("", k, r.word(r.block(k, offset::statusCode)));
        }
    }
    return codes.isEmpty() ? QString() : codes.join(QLatin1Char(',')) + QLatin1Char(';');
}

quint16 deviceFaultBits(quint16 device_code)
{
    return models::of(device_code).archive.deviceFaultBits;
}

// An event record is an error only when it is Damaged. A measurement record is an error when a
// coded device bit (on models with device codes) or a coded bit of any channel is set.
bool isErrorRow(const Record &r, int channels, quint16 device_code)
{
    if (!r.isMeasurement())
        return eventOf(r.eventWord()) == Event::Damaged;
    if (hasDeviceCodes(device_code) && (r.word(offset::deviceStatus) & DeviceBits::StatusCodedMask))
        return true;
    for (int k = 0; k < channels; ++k)
        if (r.word(r.block(k, offset::channelStatus)) & ChannelBits::StatusCodedMask)
            return true;
    return false;
}

// Mode 0 shows every record with short rows, and mode 2 with full rows. Modes 1 and 3 keep only
// measurement error rows. Mode 1 also keeps power on, power off and damaged events, while mode 3
// keeps no events at all. In modes 0 and 2 an event record gives one settings row per changed
// channel or a single event row. Any other mode shows nothing.
Shown shownAs(const Record &r, int channels, quint16 device_code, int mode)
{
    if (mode < 0 || mode > 3)
        return Shown::Nothing;
    if (r.isMeasurement()) {
        const bool errorsOnly = mode == 1 || mode == 3;
        if (errorsOnly && !isErrorRow(r, channels, device_code))
            return Shown::Nothing;
        return mode >= 2 ? Shown::FullRow : Shown::ShortRow;
    }
    const quint16 word = r.eventWord();
    switch (mode) {
    case 1: {
        const Event e = eventOf(word);
        return (e == Event::PowerOn || e == Event::PowerOff || e == Event::Damaged) ? Shown::EventRow
                                                                                     : Shown::Nothing;
    }
    case 3:
        return Shown::Nothing;
    default:
        return isSettingsRecord(word) ? Shown::SettingsRows : Shown::EventRow;
    }
}

bool marksErrorRows(int mode) { return mode == 0 || mode == 2; }

void decode(const Record &r, int channels, int protocol_version, const double *conversion_factor_mas,
            ChannelParam *params)
{
    // The factor and parameter arrays hold 10 entries, so the count is clamped to that range
    // before they are indexed.
    channels = qBound(0, channels, 10);
    for (int k = 0; k < channels; ++k) {
        ChannelParam &p = params[k];
        const double factor = conversion_factor_mas[k];
        if (r.isMeasurement()) {
            p.display_format = r.word(r.block(k, offset::displayFormat));
            p.concentration_value = scaled(r.word(r.block(k, offset::concentration)), factor, p.display_format);
            p.twa_value = scaled(r.word(r.block(k, offset::twa)), factor, p.display_format);
            continue;
        }
        const quint16 format = r.word(r.block(k, offset::eventDisplayFormat));
        // The six event values lie two bytes apart from eventThreshold1, at channel-block offsets
        // 2 to 12, and are written in this order.
        float *targets[6] = {&p.alarm_threshold_1, &p.alarm_threshold_2, &p.alarm_threshold_3,
                             &p.alarm_threshold_4, &p.stel_limit,        &p.twa_limit};
        for (int i = 0; i < 6; ++i) {
            quint16 raw = r.word(r.block(k, offset::eventThreshold1 + 2 * i));
            if (i < 3 && protocol_version == 0)
                raw &= 0x7FFF;
            *targets[i] = scaled(raw, factor, format);
        }
    }
}

float scaledValue(quint16 raw, double factor, quint16 format)
{
    return scaled(raw, factor, format);
}

// floor() rounds down before the conversion to an integer, so with a unit of 0.5 s device time 3
// gives 1.5 s and is shown as second 1.
qint64 toPcSeconds(quint32 device_time, double device_time_unit_s)
{
    return qint64(std::floor(double(device_time) * device_time_unit_s));
}

namespace {

// The largest quint32; the stepping loops stop there, and the results are clamped to it.
constexpr qint64 kLastDeviceTime = 0xFFFFFFFF;

// A unit of zero or below would make the divisions meaningless, so it is treated as one second.
double usableUnit(double unit) { return unit > 0 ? unit : 1.0; }

qint64 shown(qint64 device_time, double unit) { return qint64(std::floor(double(device_time) * unit)); }

} // namespace

// With a unit of 0.5 s and seconds 10, the start is ceil(20) = 20. shown(19) is 9, which is below
// 10, so there is no step back, and shown(20) is 10, so the result is 20.
quint32 firstDeviceTimeFrom(quint32 seconds, double device_time_unit_s)
{
    const double unit = usableUnit(device_time_unit_s);
    const qint64 s = seconds;
    // The quotient is within one unit of the answer; the steps settle it
    // whatever the rounding of the division.
    qint64 d = qint64(std::ceil(double(s) / unit));
    while (d > 0 && shown(d - 1, unit) >= s)
        --d;
    while (d < kLastDeviceTime && shown(d, unit) < s)
        ++d;
    return quint32(qBound<qint64>(0, d, kLastDeviceTime));
}

// With a unit of 0.5 s and seconds 10, the start is floor(11 / 0.5) = 22. shown(22) is 11, so it
// steps back to 21, and shown(22) > 10 ends the second loop. The window 20..21 holds both device
// times shown as second 10.
quint32 lastDeviceTimeUntil(quint32 seconds, double device_time_unit_s)
{
    const double unit = usableUnit(device_time_unit_s);
    const qint64 s = seconds;
    qint64 d = qint64(std::floor(double(s + 1) / unit));
    while (d > 0 && shown(d, unit) > s)
        --d;
    while (d < kLastDeviceTime && shown(d + 1, unit) <= s)
        ++d;
    return quint32(qBound<qint64>(0, d, kLastDeviceTime));
}

// One trailing LF and then one CR are dropped, and exactly 2 × size hex digits must remain (48 for
// a 24-byte record). Upper- and lower-case digits are both accepted. An empty line, and any pair
// holding a non-hex character, give false.
bool decodeRecordLine(const QByteArray &line, int size, quint8 *out)
{
    if (size <= 0)
        return false;
    int digits = line.size();
    if (digits > 0 && line.at(digits - 1) == '\n')
        --digits;
    if (digits > 0 && line.at(digits - 1) == '\r')
        --digits;
    if (digits != 2 * size)
        return false;
    const auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    const char *p = line.constData();
    for (int i = 0; i < size; ++i) {
        const int hi = value(p[2 * i]), lo = value(p[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = quint8(hi << 4 | lo);
    }
    return true;
}

} // namespace archive
