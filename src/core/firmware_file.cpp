/*
 * Reads an Intel HEX file record by record and decides whether it may be flashed to a given
 * detector model, filling the FirmwareFile result members as it goes. Each line is checked raw for
 * its form and then decoded for length and checksum. Extended address records update a
 * HexAddressing, which gives each data record its absolute address. Data records at the model's
 * two identity addresses are kept as candidates, and in mode 1 the first records and the 26th can
 * change the transfer mode. After the end record the settled mode picks a candidate, the model's
 * identity rule accepts or refuses it, and the data byte total is measured against the mode's size
 * limit.
 */
#include "firmware_file.h"

#include "device_models.h"
#include "write_read_file.h"

#include <QFile>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A record line as written: a colon, then only hexadecimal digits, an even
// number of them, then the line end (CR LF or LF; none on the last line).
bool wellFormed(QByteArray line)
{
    // LF is removed before CR, so both CR LF and LF endings are stripped.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    // Needs at least a colon and two digits, with an even digit count: ":0" and ":0A1" both fail.
    if (line.size() < 3 || line[0] != ':' || (line.size() - 1) % 2 != 0)
        return false;
    for (int i = 1; i < line.size(); ++i)
        if (!isHexDigit(line[i]))
            return false;
    return true;
}

// A line that holds nothing but its line end, as editors leave after the
// last record.
bool emptyLine(const QByteArray &line)
{
    // The empty case covers a final read that returns no bytes.
    return line == "\n" || line == "\r\n" || line == "\r" || line.isEmpty();
}

// The UTF-8 byte-order mark some editors put before the first record.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// The values an identity record carries: V from data bytes 0 and 1, W from
// 4 and 5, least significant byte first; -1 where the record is too short.
struct Identity
{
    bool found = false;
    int v = -1;
    int w = -1;
};

} // namespace

void HexAddressing::setBase(int type, const quint8 *data)
{
    // The two data bytes are big-endian: 0x12 then 0x00 gives 0x1200.
    const quint32 value = quint32(data[0] << 8 | data[1]);
    m_segmented = type == ExtendedSegment;
    // A segment value is multiplied by 16 (0x1200 gives 0x12000), a linear one by 65536 (0x0800
    // gives 0x08000000).
    m_base = m_segmented ? value << 4 : value << 16;
}

bool HexAddressing::place(quint16 offset, int length, quint32 &address) const
{
    // Worked out in 64 bits, so neither check below can overflow; a negative length counts as 0.
    const quint64 end = quint64(offset) + quint64(qMax(length, 0)); // one past the last byte
    // In a segment, offset 0xFFF8 with 16 bytes ends at 0x10008 and is refused.
    if (m_segmented && end > 0x10000)
        return false;
    // The last byte must stay at or below 0xFFFFFFFF.
    if (quint64(m_base) + end > Q_UINT64_C(0x100000000))
        return false;
    address = m_base + offset;
    return true;
}

qint64 FirmwareFile::sizeLimit(quint16 device_code, int mode)
{
    return models::firmwareSizeLimit(models::of(device_code), mode);
}

QString FirmwareFile::message(Check result)
{
    switch (result) {
    case Check::Ok: return QString();
    case Check::OpenError: return tr("Ошибка открытия файла");
    case Check::Empty: return tr("Файл прошивки пустой");
    case Check::Broken: return tr("Файл прошивки не исправен");
    case Check::TooLarge: return tr("Файл прошивки больше, чем свободной памяти контроллера");
    // Without model codes, the OtherModel text is built with both codes set to 0.
    case Check::OtherModel: return message(result, 0, 0);
    }
    return QString();
}

QString FirmwareFile::message(Check result, quint16 device_code, quint16 file_model)
{
    if (result != Check::OtherModel)
        return message(result);
    return tr("Файл прошивки предназначен для другой модели: прибор %1, файл для %2")
        .arg(models::displayName(device_code), models::displayName(file_model));
}

FirmwareFile::Check FirmwareFile::check(const QString &path, quint16 device_code, int mode)
{
    // Every result member is reset first, so a check that stops early keeps no values from an
    // earlier file; the mode starts as the caller asked.
    FirmwareStateTransmit = mode;
    state_fw = 0;
    file_model = 0;
    dataBytes = 0;
    records = 0;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Check::OpenError;
    if (file.size() == 0)
        return Check::Empty;

    // Identity candidates by address; which one counts depends on the mode
    // the whole pass settles.
    const FirmwareRules &rules = models::of(device_code).firmware;
    // Each keeps the last data record that starts exactly at its identity address; both are
    // gathered because the mode may still change later in the pass.
    Identity atMode0, atOther;
    HexAddressing addressing;
    int lastType = -1;
    quint64 position = 0;
    bool firstIsFlashStart = false;
    for (;;) {
        quint8 HexStr[kRecordSize] = {};
        quint64 count_mas = 0;
        bool tooLong = false;
        const quint64 lineStart = position;
        position = ReadFileLine(file, HexStr, count_mas, position, sizeof HexStr, &tooLong);
        // A returned position of 0 ends the pass.
        if (position == 0)
            break;
        // The raw line, to see what the decoding skips over.
        file.seek(qint64(lineStart));
        QByteArray raw = file.read(qint64(position - lineStart));
        // The byte-order mark is dropped only on the first line.
        if (lineStart == 0 && raw.startsWith(kByteOrderMark))
            raw.remove(0, kByteOrderMark.size());
        // Nothing but empty lines may follow the end record.
        if (lastType == HexAddressing::EndOfFile) {
            if (emptyLine(raw))
                continue;
            return Check::Broken;
        }
        // Fewer than five decoded bytes cannot hold the count, address, type and checksum.
        if (tooLong || !wellFormed(raw) || count_mas < 5)
            return Check::Broken;
        const int length = HexStr[0];
        // The count byte must match what was decoded: a record with count 16 decodes to 21 bytes.
        if (length > kMaxData || count_mas != quint64(length) + 5)
            return Check::Broken;
        quint8 sum = 0;
        // All bytes, the checksum included, are summed modulo 256: 01 00 00 00 01 FE adds up to
        // 0x100, which wraps to 0.
        for (quint64 i = 0; i < count_mas; ++i)
            sum = quint8(sum + HexStr[i]);
        if (sum != 0)
            return Check::Broken;

        ++records;
        const quint16 address = quint16(HexStr[1] << 8 | HexStr[2]);
        const int type = HexStr[3];
        const quint8 *data = HexStr + 4;
        // Kept so the loop can tell what follows the end record and whether the file ends with
        // one.
        lastType = type;

        // The content can change the mode only when mode 1 was asked for.
        if (mode == 1) {
            if (records == 1)
                firstIsFlashStart = type == 4 && length == 2 && data[0] == 0x08 && data[1] == 0x00;
            // After a flash-start first record, a second record at address 0 selects mode 0; any
            // other address keeps mode 1.
            if (records == 2 && firstIsFlashStart)
                FirmwareStateTransmit = address == 0 ? 0 : 1;
            // Mode 2 needs the model's mode2Signature flag and a first record that does not set
            // the flash start.
            if (records == 26 && !firstIsFlashStart && rules.mode2Signature && type == 0 && length >= 4
                && data[0] == 0x03 && data[1] == 0x32 && data[2] == 0x9C && data[3] == 0xA7)
                FirmwareStateTransmit = 2;
        }

        // Each type must have its fixed length; any type outside 00..05 is Broken.
        switch (type) {
        case HexAddressing::EndOfFile:
            if (length != 0)
                return Check::Broken;
            break;
        case HexAddressing::ExtendedSegment:
        case HexAddressing::ExtendedLinear:
            if (length != 2)
                return Check::Broken;
            addressing.setBase(type, data);
            break;
        case HexAddressing::StartSegment:
        case HexAddressing::StartLinear:
            // Where the processor starts: no image bytes.
            if (length != 4)
                return Check::Broken;
            break;
        case HexAddressing::Data:
            break;
        default:
            return Check::Broken;
        }

        if (type == HexAddressing::Data) {
            quint32 absolute = 0;
            if (!addressing.place(address, length, absolute))
                return Check::Broken;
            dataBytes += length;
            Identity id;
            id.found = true;
            // Little-endian: data bytes 34 12 give v = 0x1234; a record too short for a value
            // leaves it at -1.
            if (length >= 2)
                id.v = data[0] | data[1] << 8;
            if (length >= 6)
                id.w = data[4] | data[5] << 8;
            // Both ifs match the same record when the two identity addresses are equal.
            if (absolute == rules.identityAtMode0)
                atMode0 = id;
            if (absolute == rules.identityAt)
                atOther = id;
        }
    }
    if (lastType != HexAddressing::EndOfFile)
        return Check::Broken;

    // The model check.
    const int m = FirmwareStateTransmit;
    // Mode 0 takes the candidate at identityAtMode0; modes 1 and 2 take the one at identityAt.
    const Identity &id = m == 0 ? atMode0 : atOther;
    bool accepted = false;
    switch (rules.identity) {
    case FirmwareIdentity::OwnCode:
        // Mode 0 accepts a file with no identity record; mode 1 needs one that names this model;
        // mode 2 accepts without checking.
        if (m == 0)
            accepted = !id.found || id.v == device_code;
        else if (m == 1)
            accepted = id.found && id.v == device_code;
        else
            accepted = true;
        break;
    case FirmwareIdentity::NotChecked:
        accepted = true;
        break;
    case FirmwareIdentity::OwnCodeOrWidth:
        // In mode 0 either the bootloader code in v or the model's width in w passes; in other
        // modes v must equal the device code.
        accepted = id.found
            && (m == 0 ? (id.v == models::BootloaderCode || id.w == rules.identityWidth) : id.v == device_code);
        break;
    case FirmwareIdentity::Present:
        accepted = id.found;
        break;
    case FirmwareIdentity::Refused:
        accepted = false;
        break;
    }
    if (!accepted) {
        // A sound image made for another model says which one.
        if (m != 0 && id.found && id.v != device_code && models::find(quint16(id.v))
            && models::find(quint16(id.v))->detector) {
            file_model = quint16(id.v);
            return Check::OtherModel;
        }
        return Check::Broken;
    }
    // Set once the identity is accepted, so a TooLarge result still leaves state_fw at 1.
    state_fw = 1;

    // The limit follows the settled mode, not the one asked for; a negative limit means no limit.
    const qint64 limit = sizeLimit(device_code, m);
    if (limit >= 0 && dataBytes > limit)
        return Check::TooLarge;
    return Check::Ok;
}
