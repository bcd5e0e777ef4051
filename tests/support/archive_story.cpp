/*
 * Generates a repeatable synchronised archive file and the Command that matches it. Each record is
 * built in a byte buffer, turned into one hex line through a static digit-pair table, and gathered
 * into a buffer of about 4 MiB that is written whole. A fixed-seed generator adds noise, so equal
 * options give equal bytes. describeStoryDetector fills a Command with the model, layout, serial
 * number and thresholds the records assume.
 */
#include "archive_story.h"

#include "command.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Stores v little-endian at byte offset `at` of the record.
void put16(quint8 *r, int at, quint16 v) { qToLittleEndian<quint16>(v, r + at); }
void put32(quint8 *r, int at, quint32 v) { qToLittleEndian<quint32>(v, r + at); }

// "00".."FF" for every byte: one table look-up a byte.
struct HexPairs
{
    char pair[256][2];
    HexPairs()
    {
        static const char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = digits[b >> 4];
            pair[b][1] = digits[b & 15];
        }
    }
};

} // namespace

QString ArchiveStory::fileName() const
{
    // Pads the serial number to seven digits, so 4321 gives "IVRAM4P0004321.txt".
    return QStringLiteral("IVRAM4P%1.txt").arg(serialNumber, 7, 10, QLatin1Char('0'));
}

bool writeArchiveStory(const QString &path, const ArchiveStory &story)
{
    static const HexPairs hex;
    QFile f(path);
    // The record buffer holds at most 10 channels, so any other count is refused.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || story.channels < 1 || story.channels > 10)
        return false;
    const int channels = story.channels;
    const int size = story.recordSize();
    // Each line is two hex digits a byte plus CR LF; ten channels give 264 bytes and 530
    // characters.
    const int lineLength = 2 * size + 2;
    // Lines are gathered and written a few megabytes at a time.
    const int perWrite = std::max(1, (4 << 20) / lineLength);
    std::vector<char> out(size_t(perWrite) * size_t(lineLength));
    size_t used = 0;
    quint8 r[24 + 24 * 10];

    quint32 t = story.firstTime;
    quint32 seed = 12345;
    // Linear congruential step; the result is always 0 to 19.
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 20);
    };
    int onFor = 0;          // measurement records since the last power on
    bool offBefore = false; // the last record was a power off
    const int count = story.records;
    for (int i = 0; i < count; ++i) {
        std::memset(r, 0, size_t(size));
        // Earlier branches win: the first record powers on, a power-off is followed by a 16-hour
        // gap and a power-on, 480 measurements (8 hours) end the shift, and only after those come
        // the settings change and the damaged record.
        quint16 type = 4;
        if (i == 0) {
            type = 0;
        } else if (offBefore) {
            t += 16 * 3600; // off for 16 hours, then on again
            type = 0;
        } else if (onFor == 480) {
            type = 1;
        } else if (i % 5000 == 2500) {
            type = 0x0030; // channels 1 and 2 set up anew
        } else if (i == count / 2) {
            type = 0x0013; // damaged
        }
        offBefore = type == 1;
        // Only measurement records advance onFor, so settings and damaged records do not lengthen
        // the shift.
        onFor = type == 0 ? 0 : onFor + (type == 4 ? 1 : 0);
        put16(r, 0, type);
        put32(r, 4, quint32(i + 1));
        put32(r, 8, t);
        for (int k = 0; k < channels; ++k) {
            const int o = 24 + 24 * k;
            // Thresholds are stored in tenths, 200 + 10k and 400 + 10k, matching 20 + k and 40 + k
            // in describeStoryDetector.
            if (type != 4) {
                put16(r, o + 2, quint16(200 + 10 * k));
                put16(r, o + 4, quint16(400 + 10 * k));
                put16(r, o + 18, 0x0040);
                continue;
            }
            const int phase = i % 2000;
            int value = 100 + 30 * k + noise();
            quint16 status = 0;
            // Channels 0 and 1 peak in phases 1000 to 1059. At phase 1030 channel 0 reads 600 +
            // 100 = 700, which crosses both thresholds, so status is 3.
            if (k < 2 && phase >= 1000 && phase < 1060) {
                value = int(600 * std::sin(3.14159 * (phase - 1000) / 60.0)) + 100;
                status = quint16((value >= 200 + 10 * k ? 1 : 0) | (value >= 400 + 10 * k ? 2 : 0));
            }
            put16(r, o + 2, status);
            put16(r, o + 12, quint16(value));
            put16(r, o + 16, 0x0040);
        }
        // Marks the first measurement after each power-on.
        if (type == 4 && onFor == 1)
            r[12] = 0x80; // a bump test at each start
        char *line = out.data() + used;
        for (int b = 0; b < size; ++b) {
            line[2 * b] = hex.pair[r[b]][0];
            line[2 * b + 1] = hex.pair[r[b]][1];
        }
        line[2 * size] = '\r';
        line[2 * size + 1] = '\n';
        used += size_t(lineLength);
        // Flushes when the buffer is full or the last record is done; a short write fails the
        // whole file.
        if (used == out.size() || i + 1 == count) {
            if (f.write(out.data(), qint64(used)) != qint64(used))
                return false;
            used = 0;
        }
        // One minute a record, added on top of any 16-hour gap.
        t += 60;
    }
    return f.flush();
}

void describeStoryDetector(Command &cmd, const ArchiveStory &story)
{
    cmd.device_code = 420;
    cmd.protocol_version = 1;
    cmd.channel_count = quint16(story.channels);
    cmd.device_time_unit_s = 1.0;
    cmd.p1.device.serial_number = story.serialNumber;
    for (int k = 0; k < story.channels; ++k) {
        ChannelRecordP1 &c = cmd.p1.channel[k];
        c.channel_page = qint16(k);
        c.display_format = 0x0040;
        // qstrncpy truncates to the field and always terminates it.
        qstrncpy(c.gas_formula, QStringLiteral("G%1").arg(k + 1).toLatin1().constData(), sizeof c.gas_formula);
        c.alarm_threshold_1 = 20.f + k;
        c.alarm_threshold_2 = 40.f + k;
    }
}
