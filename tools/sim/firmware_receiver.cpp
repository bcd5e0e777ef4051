/*
 * Receives the blocks of a firmware update for the simulated detector and builds a flash image
 * from them. handle() checks each function 14 or 15 request and stores it: function 14 bytes go
 * straight into m_image at their flash address, and function 15 bytes go into m_stream at their
 * offset as raw Intel HEX text. afterWrite() watches the device-page registers, switching
 * bootloader mode on and off and ending the transfer on 0x0005. When the transfer ends,
 * decodeStream() turns whole records of m_stream into image bytes, and writeImage() lays m_image
 * out as a file. Every stored block clears m_written, so the file is written again only after new
 * data has arrived.
 */
#include "firmware_receiver.h"

#include "register_file.h"

#include <QFile>
#include <QSaveFile>

namespace sim {

namespace {

// Big-endian 32-bit read of four bytes from `at` on. The caller must ensure the bytes exist;
// handle() has already checked for at least 9 bytes before reading at 2..5.
quint32 long32(const QByteArray &f, int at)
{
    return quint32(quint8(f.at(at))) << 24 | quint32(quint8(f.at(at + 1))) << 16
           | quint32(quint8(f.at(at + 2))) << 8 | quint32(quint8(f.at(at + 3)));
}

// Eight upper-case hex digits, zero-padded: 0x1F00 gives "00001F00".
QString hex32(quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); }

// An image file spans the lowest to the highest address received; no flash
// is larger than this.
constexpr quint32 kMaxImageSpan = 16u * 1024 * 1024;

} // namespace

Outcome FirmwareReceiver::handle(const QByteArray &frame)
{
    Outcome out;
    const quint8 function = quint8(frame.at(1));
    // The frame is address, function, 4-byte address, length byte, `length` data bytes and a
    // 2-byte CRC, so 9 + length bytes. A 128-byte block is 137 bytes long. Any other size gets
    // only a note and no reply.
    if (frame.size() < 9 || frame.size() != 9 + quint8(frame.at(6))) {
        out.notes << QStringLiteral("ignored: function %1 request of %2 bytes").arg(function).arg(frame.size());
        return out;
    }
    out.kind = Outcome::Answered;
    const bool bootloaderFunction = function == 14;
    // Function 14 is served by model 999 or once m_bootloader is set; function 15 by every model
    // except 999. Anything else gets exception 1.
    const bool served = bootloaderFunction ? (m_model == 999 || m_bootloader) : m_model != 999;
    if (!served) {
        out.reply = ModbusSlave::exceptionReply(m_address, function, kIllegalFunction);
        out.notes << QStringLiteral("function %1 not served %2: exception 1")
                         .arg(function)
                         .arg(bootloaderFunction ? "outside the bootloader" : "by the bootloader");
        return out;
    }

    // A frame identical to the previous one is a resend and is counted only once. Because of this,
    // m_noAckBlock also matches every repeat of that block. m_blocks is at least 1 here, so a
    // setting of 0 never matches.
    if (frame != m_lastFrame) {
        ++m_blocks;
        m_lastFrame = frame;
    }
    const quint32 address = long32(frame, 2);
    const int length = quint8(frame.at(6));
    if (m_blocks == m_noAckBlock) {
        out.kind = Outcome::Unanswered;
        out.notes << QStringLiteral("fault: firmware block %1 (function %2, %3, %4 bytes) not acknowledged")
                         .arg(m_blocks).arg(function).arg(hex32(address)).arg(length);
        return out;
    }

    const QByteArray data = frame.mid(7, length);
    // For function 15 the address is a stream offset. An offset of 16 MiB or more is refused,
    // which also keeps int(address) in range for the append and replace below.
    if (!bootloaderFunction && address >= kMaxImageSpan) {
        // No record stream is that long: a detector would refuse the offset.
        out.reply = ModbusSlave::exceptionReply(m_address, function, kIllegalDataValue);
        out.notes << QStringLiteral("function 15 at stream offset %1: exception 3").arg(hex32(address));
        return out;
    }
    if (bootloaderFunction) {
        // Each byte is stored under its own address, so a later block overwrites an earlier one
        // wherever they overlap.
        for (int i = 0; i < length; ++i)
            m_image[address + quint32(i)] = quint8(data.at(i));
        m_blockEnd = address + quint32(length);
    } else {
        // A gap before the offset is padded with zero bytes so that replace() lands at the offset.
        // A resent block at an earlier offset overwrites the bytes already there.
        if (address > quint32(m_stream.size()))
            m_stream.append(QByteArray(int(address) - m_stream.size(), '\0'));
        m_stream.replace(int(address), length, data);
        m_streamEnd = address + quint32(length);
    }
    m_written = false;
    out.notes << QStringLiteral("firmware block %1: function %2 at %3, %4 bytes")
                     .arg(m_blocks).arg(function).arg(hex32(address)).arg(length);
    // The reply echoes the address word; the detector checks nothing more.
    out.reply = frame.left(6);
    ModbusSlave::appendCrc(out.reply);
    return out;
}

QStringList FirmwareReceiver::afterWrite(quint16 reg, const QVector<quint16> &values)
{
    QStringList notes;
    bool end = false;
    for (int i = 0; i < values.size(); ++i) {
        const quint16 r = quint16(reg + i);
        const quint16 v = values[i];
        switch (r) {
        case 0x0001:
            // Only a running detector that is not model 999 restarts into its bootloader. A second
            // write of 1 adds no note.
            if (v == 1 && m_model != 999 && !m_bootloader) {
                m_bootloader = true;
                notes << QStringLiteral("firmware: register 0001 = 1, restarting into the bootloader");
            }
            break;
        case 0x0003:
            notes << QStringLiteral("firmware: register 0003 = %1").arg(v);
            break;
        case 0x0004: {
            // The low 16 bits of the address after the last block: the
            // stream length in mode 1, the flash address otherwise.
            const quint32 expected = (m_stream.isEmpty() ? m_blockEnd : m_streamEnd) & 0xFFFF;
            notes << QStringLiteral("firmware: register 0004 = %1, final address %2")
                         .arg(v, 4, 16, QLatin1Char('0'))
                         .arg(v == expected ? QStringLiteral("matches the blocks received")
                                            : QStringLiteral("does not match the blocks received (%1)")
                                                  .arg(expected, 4, 16, QLatin1Char('0')));
            break;
        }
        case 0x0005:
            end = true;
            break;
        case 0x0010:
        case 0x0011:
        case 0x0012:
            if (m_model != 404)
                break;
            if (r == 0x0012) {
                m_bootloader = true;
                notes << QStringLiteral("firmware: register 0012, update mode: blocks of function 14 taken");
            } else if (r == 0x0011) {
                m_bootloader = false;
                notes << QStringLiteral("firmware: register 0011, update abandoned");
            } else {
                notes << QStringLiteral("firmware: register 0010, preparing the update");
            }
            break;
        default:
            break;
        }
    }
    // The transfer ends only after every register of the write has been noted, and only when some
    // firmware byte has arrived.
    if (end && received()) {
        notes << QStringLiteral("firmware: register 0005, transfer ended");
        decodeStream(&notes);
        const QString written = writeImage();
        if (!written.isEmpty())
            notes << written;
    }
    return notes;
}

void FirmwareReceiver::decodeStream(QStringList *notes)
{
    // Whole records: count, address (2), type, data, checksum.
    while (m_decoded + 5 <= m_stream.size()) {
        const auto *r = reinterpret_cast<const quint8 *>(m_stream.constData()) + m_decoded;
        const int count = r[0];
        // A record whose tail has not arrived yet stays undecoded until a later call.
        if (m_decoded + 5 + count > m_stream.size())
            break;
        quint8 sum = 0;
        for (int i = 0; i < 5 + count; ++i)
            sum = quint8(sum + r[i]);
        // Every byte of a record, checksum included, must sum to 0 modulo 256. A record with a bad
        // checksum is still decoded.
        if (sum != 0 && notes)
            *notes << QStringLiteral("firmware: record at stream offset %1 has a bad checksum").arg(m_decoded);
        const quint16 offset = quint16(r[1] << 8 | r[2]);
        const int type = r[3];
        // Type 4 sets the upper 16 address bits for the data records that follow. Type 0 stores
        // bytes at m_upper + offset. Every other type is skipped.
        if (type == 4 && count == 2)
            m_upper = quint32(r[4] << 8 | r[5]) << 16;
        else if (type == 0)
            for (int i = 0; i < count; ++i)
                m_image[m_upper + offset + quint32(i)] = r[4 + i];
        // m_decoded advances past each whole record, so no record is decoded twice across calls.
        m_decoded += 5 + count;
    }
}

QString FirmwareReceiver::writeImage()
{
    // Decodes first so the file includes records that arrived since the last decode. Passing
    // nullptr drops the checksum notes.
    decodeStream(nullptr);
    if (m_image.empty() || m_imagePath.isEmpty() || m_written)
        return QString();
    // std::map keeps keys in order, so the first and last entries are the lowest and highest
    // addresses.
    const quint32 low = m_image.begin()->first;
    const quint32 high = m_image.rbegin()->first;
    if (high - low >= kMaxImageSpan)
        return QStringLiteral("firmware image %1..%2 spans too much to write").arg(hex32(low), hex32(high));
    // Erased flash reads 0xFF between the runs written.
    QByteArray bytes(int(high - low + 1), char(0xFF));
    for (const auto &b : m_image)
        bytes[int(b.first - low)] = char(b.second);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves the old file in place.
    QSaveFile file(m_imagePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("firmware image: cannot write %1").arg(m_imagePath);
    m_written = true;
    return QStringLiteral("firmware image %1..%2: %3 bytes (%4 received) written to %5")
        .arg(hex32(low), hex32(high))
        .arg(bytes.size())
        .arg(m_image.size())
        .arg(m_imagePath);
}

} // namespace sim
