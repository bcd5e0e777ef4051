/*
 * Rebuilds the Modbus requests a detector received from the simulator's log. RX entries become
 * WireRequest values, each next TX reply is matched to the request before it, and an unchanged
 * resend after a failed reply is folded into its request as one more attempt. The other functions
 * filter, format and search those requests, or build the expected strings to compare them with.
 */
#include "wire_requests.h"

#include "link_vocabulary.h"

QString WireRequest::toString() const
{
    // Firmware blocks print as "B(<function>, <address, 8 hex digits>, <length>)". Other requests
    // print as "T(<function>, <page, hex>, <register, 4 hex digits>, <count>)", all upper-cased:
    // T(4, 0xA, 0x10, 1) gives "T(4, A, 0010, 1)".
    if (isFirmwareBlock())
        return QStringLiteral("B(%1, %2, %3)")
            .arg(function)
            .arg(imageAddress, 8, 16, QLatin1Char('0'))
            .arg(data.size())
            .toUpper();
    return QStringLiteral("T(%1, %2, %3, %4)")
        .arg(function)
        .arg(page, 0, 16)
        .arg(reg, 4, 16, QLatin1Char('0'))
        .arg(count)
        .toUpper();
}

WireRequest T(int function, int page, int reg, int count)
{
    WireRequest r;
    r.function = function;
    // Only the low four bits of the page are kept, so 0xAA and 0xA give the same request.
    r.page = page & 0x0F;
    r.reg = reg;
    r.count = count;
    return r;
}

namespace {

quint16 word(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

// A whole request: at least address, function, two words and the CRC, with
// a good CRC. Function 16 also carries its values.
bool requestOf(const QByteArray &frame, WireRequest &r)
{
    // The smallest request is 8 bytes: address, function, two words and the CRC. Anything shorter
    // or failing the CRC, such as "ACTIV", is no request.
    if (frame.size() < 8 || !SimLine::crcOk(frame))
        return false;
    r.function = quint8(frame.at(1));
    r.page = word(frame, 2) >> 12;
    r.reg = word(frame, 2) & 0x0FFF;
    r.count = word(frame, 4);
    // Values are read only when the length matches 7 header bytes plus the byte count plus the
    // CRC: two values give a byte count of 4 and 13 bytes.
    if (r.function == 16 && frame.size() == 9 + quint8(frame.at(6))) {
        for (int at = 7; at + 1 < frame.size() - 2; at += 2)
            r.values.append(word(frame, at));
    }
    if ((r.function == 14 || r.function == 15) && frame.size() == 9 + quint8(frame.at(6))) {
        // For firmware blocks the two words are the high and low halves of the image address.
        r.imageAddress = quint32(word(frame, 2)) << 16 | word(frame, 4);
        r.data = frame.mid(7, quint8(frame.at(6)));
    }
    return true;
}

} // namespace

QVector<WireRequest> wireRequests(const QVector<SimLogEntry> &log, int from)
{
    QVector<WireRequest> out;
    QByteArray last;         // bytes of the last request
    bool awaiting = false;   // a reply now belongs to the last request
    // awaiting is set only after a request has been appended, so out.last() below always exists.
    for (int i = qMax(0, from); i < log.size(); ++i) {
        const SimLogEntry &e = log.at(i);
        if (e.kind == QLatin1String("TX")) {
            if (!awaiting || e.bytes.size() < 5)
                continue;
            awaiting = false;
            WireRequest &r = out.last();
            const int function = quint8(e.bytes.at(1));
            r.end = e.time;
            r.replyBytes = e.bytes.size();
            // An exception reply carries the request's function with bit 0x80 set and its code in
            // the third byte.
            if (function == (r.function | 0x80)) {
                r.answered = false;
                r.exception = quint8(e.bytes.at(2));
            } else {
                r.answered = function == r.function && SimLine::crcOk(e.bytes);
                r.exception = 0;
            }
            continue;
        }
        if (e.kind != QLatin1String("RX"))
            continue;
        WireRequest r;
        if (!requestOf(e.bytes, r)) {
            // A handshake line or a pre-send: what answers it is not a reply
            // to the last request.
            awaiting = false;
            continue;
        }
        // A byte-identical resend of a request that got no normal reply, including one that got an
        // exception, counts as another attempt; it resets end and awaits the next reply.
        if (!out.isEmpty() && !out.last().answered && e.bytes == last) {
            ++out.last().attempts;
            out.last().end = e.time;
            awaiting = true;
            continue;
        }
        r.time = r.end = e.time;
        r.requestBytes = e.bytes.size();
        r.firstEntry = i;
        out.append(r);
        last = e.bytes;
        awaiting = true;
    }
    return out;
}

QVector<WireRequest> writesOf(const QVector<WireRequest> &requests)
{
    QVector<WireRequest> writes;
    for (const WireRequest &r : requests)
        if (r.isWrite())
            writes.append(r);
    return writes;
}

QVector<WireRequest> firmwareBlocks(const QVector<WireRequest> &requests)
{
    QVector<WireRequest> blocks;
    for (const WireRequest &r : requests)
        if (r.isFirmwareBlock())
            blocks.append(r);
    return blocks;
}

QVector<WireRequest> withoutFirmwareBlocks(const QVector<WireRequest> &requests)
{
    QVector<WireRequest> rest;
    for (const WireRequest &r : requests)
        if (!r.isFirmwareBlock())
            rest.append(r);
    return rest;
}

QVector<WireRequest> afterHandshake(const QVector<WireRequest> &requests)
{
    // The handshake read is matched on function, page, register and count only. Without it, a T(0,
    // 0, 0, 0) placeholder is prepended so that any comparison with the expected list fails.
    if (!requests.isEmpty() && requests.first() == T(Link::FnReadInput, Link::DevicePage, Link::RegDeviceCode, 1))
        return requests.mid(1);
    return QVector<WireRequest>{T(0, 0, 0, 0)} + requests;
}

// Writes come in channel order, all blocks of one channel before the next: 2 channels and {"0100,
// 12"} give "T(16, 0, 0100, 12)" then "T(16, 1, 0100, 12)".
QStringList writesPerChannel(int channels, const QStringList &blocks)
{
    QStringList writes;
    for (int k = 0; k < channels; ++k)
        for (const QString &b : blocks)
            writes << QStringLiteral("T(16, %1, %2)").arg(k).arg(b);
    return writes;
}

QStringList deviceWrites(const QStringList &blocks)
{
    QStringList writes;
    for (const QString &b : blocks)
        writes << QStringLiteral("T(16, A, %1)").arg(b);
    return writes;
}

int activCount(const QVector<SimLogEntry> &log)
{
    int n = 0;
    for (const SimLogEntry &e : log)
        n += e.kind == QLatin1String("RX") && e.bytes == "ACTIV";
    return n;
}

bool sawDeactiv(const QVector<SimLogEntry> &log)
{
    for (const SimLogEntry &e : log)
        if (e.kind == QLatin1String("RX") && e.bytes.contains("DEACTIV"))
            return true;
    return false;
}

QStringList toStrings(const QVector<WireRequest> &requests)
{
    QStringList out;
    for (const WireRequest &r : requests)
        out << r.toString();
    return out;
}

// Matches with operator==, which ignores the values, attempts and timing.
int indexOf(const QVector<WireRequest> &requests, const WireRequest &r, int from)
{
    for (int i = qMax(0, from); i < requests.size(); ++i)
        if (requests.at(i) == r)
            return i;
    return -1;
}
