#include "rtu_request_framer.h"

#include "crc16.h"

#include <pthread.h>
#include <sched.h>

namespace {

bool crcHolds(const QByteArray &bytes, int offset, int length)
{
    const auto *data = reinterpret_cast<const quint8 *>(bytes.constData()) + offset;
    return CreateCRC_out(data, length - 2) == quint16(data[length - 2] * 256 + data[length - 1]);
}

// Length of the whole request (length and CRC) at `offset`, else 0.
int wholeRequestAt(const QByteArray &bytes, int offset)
{
    const int length = RtuRequestFramer::requestLength(bytes, offset);
    return length > 0 && offset + length <= bytes.size() && crcHolds(bytes, offset, length) ? length : 0;
}

} // namespace

int RtuRequestFramer::requestLength(const QByteArray &bytes, int offset)
{
    if (bytes.size() - offset < 2)
        return 0;
    switch (quint8(bytes.at(offset + 1))) {
    case 3:  // read holding registers: address, count
    case 4:  // read input registers
    case 6:  // write one register
    case 12: // archive records: first record, count
        return 8;
    case 20: // archive range by time: start, stop
        return 12;
    case 16: // write registers: address, count, byte count, data
    case 14: // firmware block: address (4 bytes), length, data
    case 15:
        if (bytes.size() - offset < 7)
            return 0;
        return 9 + quint8(bytes.at(offset + 6));
    default:
        return -1;
    }
}

QVector<QByteArray> RtuRequestFramer::feed(const QByteArray &bytes)
{
    m_pending += bytes;
    QVector<QByteArray> frames;
    while (m_pending.size() >= 4) {
        const int length = requestLength(m_pending, 0);
        if (length == 0 || length > m_pending.size())
            break; // the request at the start is still arriving
        if (length > 0 && crcHolds(m_pending, 0, length)) {
            frames.append(m_pending.left(length));
            m_pending.remove(0, length);
            continue;
        }
        // The start is a broken frame (a pre-send, noise): the earliest whole
        // request after it ends it. Only whole requests are looked for here,
        // so a half-arrived one waits for its last bytes.
        int found = -1;
        for (int start = 1; start + 4 <= m_pending.size() && found < 0; ++start)
            if (wholeRequestAt(m_pending, start) > 0)
                found = start;
        if (found < 0)
            break;
        frames.append(m_pending.left(found));
        m_pending.remove(0, found);
    }
    return frames;
}

QVector<QByteArray> RtuRequestFramer::flush()
{
    // A whole request may still sit behind a start that looked like a longer
    // frame (the pre-send of a write: its byte count is the request's own
    // function code): the silence settles it.
    QVector<QByteArray> frames;
    while (!m_pending.isEmpty()) {
        int found = -1;
        for (int start = 0; start + 4 <= m_pending.size() && found < 0; ++start)
            if (wholeRequestAt(m_pending, start) > 0)
                found = start;
        if (found < 0) {
            frames.append(m_pending);
            m_pending.clear();
            break;
        }
        if (found > 0)
            frames.append(m_pending.left(found));
        const int length = wholeRequestAt(m_pending, found);
        frames.append(m_pending.mid(found, length));
        m_pending.remove(0, found + length);
    }
    return frames;
}

void raiseDetectorThreadPriority()
{
    sched_param param{};
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}
