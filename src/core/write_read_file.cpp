/*
 * Turns byte blocks into text lines of uppercase hex pairs and back. WriteFileLine emits one CR LF
 * line per line_length bytes. ReadFileLine reads one line per call and returns the position to
 * pass to the next call, until it returns 0.
 */
#include "write_read_file.h"

#include <QByteArray>
#include <QFile>

bool WriteFileLine(QIODevice &file, const quint8 *data, unsigned line_length, unsigned count)
{
    if (count == 0)
        return true;
    if (line_length == 0)
        return false;
    static const char digits[] = "0123456789ABCDEF";
    QByteArray line;
    line.reserve(int(2 * qMin(line_length, count) + 2));
    for (unsigned i = 0; i < count; ++i) {
        line.append(digits[data[i] >> 4]);
        line.append(digits[data[i] & 0x0F]);
        // A line ends after every line_length-th byte or at the last byte: with line_length 16 and
        // count 20, lines end after bytes 15 and 19.
        if (i % line_length == line_length - 1 || i == count - 1) {
            line.append("\r\n", 2);
            if (file.write(line) != line.size())
                return false;
            line.clear();
        }
    }
    return true;
}

quint64 ReadFileLine(QFile &file, quint8 *buffer, quint64 &counter, quint64 position,
                     quint64 buffer_size, bool *too_long)
{
    if (too_long)
        *too_long = false;
    if (!file.seek(qint64(position)) || file.atEnd())
        return 0;
    QByteArray line = file.readLine();
    const quint64 next = quint64(file.pos());
    if (next <= position) // nothing could be read: as at the end
        return 0;
    line.replace(':', QByteArray());
    const QByteArray bytes = QByteArray::fromHex(line);
    // Guarded so that the unsigned subtraction cannot wrap.
    const quint64 room = counter < buffer_size ? buffer_size - counter : 0;
    if (quint64(bytes.size()) > room) {
        if (too_long)
            *too_long = true;
        return next;
    }
    for (const char byte : bytes)
        buffer[counter++] = quint8(byte);
    return next;
}
