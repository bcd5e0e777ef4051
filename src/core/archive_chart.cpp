#include "archive_chart.h"

#include "archive_report.h"
#include "channel_status.h"
#include "command.h"
#include "value_tables.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <cmath>
#include <numeric>
#include <thread>
#include <climits>
#include <cstring>

namespace archive {

namespace {

// Largest record: a 24-byte header and ten channel blocks.
constexpr int kMaxRecord = 24 + 24 * 10;

double msOf(quint32 device_time, double unit) { return double(toPcSeconds(device_time, unit)) * 1000.0; }

// An episode being followed while the records are read.
struct Open
{
    bool active = false;
    quint16 bits = 0;
    double start = 0;
    double lastSeen = 0;
};

// Hexadecimal digit values; 0xFF for any other character.
struct HexDigits
{
    quint8 value[256];
    HexDigits()
    {
        std::fill(std::begin(value), std::end(value), quint8(0xFF));
        for (int c = '0'; c <= '9'; ++c)
            value[c] = quint8(c - '0');
        for (int c = 'A'; c <= 'F'; ++c)
            value[c] = value[c + ('a' - 'A')] = quint8(c - 'A' + 10);
    }
};
const HexDigits kHex;

// One line of the file as ReadFileLine() takes it: up to and including its
// LF, or to the end of the file.
struct Line
{
    const char *text;
    int length;
};

// What a line decodes to, as ReadFileLine() decodes it into a buffer of
// kMaxRecord bytes: `count` bytes (0 when too long), `wellFormed` when the
// line is those bytes in hexadecimal and an end of line, nothing else.
struct Decoded
{
    int count = 0;
    bool tooLong = false;
    bool wellFormed = false;
};

Decoded decodeLine(const Line &line, quint8 *bytes, int expected)
{
    Decoded d;
    // The common line: exactly `expected` bytes in hexadecimal, then CR LF,
    // LF or the end of the file; decoded here without a copy.
    int digits = line.length;
    if (digits > 0 && line.text[digits - 1] == '\n')
        --digits;
    if (digits > 0 && line.text[digits - 1] == '\r')
        --digits;
    if (expected > 0 && digits == 2 * expected) {
        const quint8 *c = reinterpret_cast<const quint8 *>(line.text);
        quint8 bad = 0;
        for (int b = 0; b < expected; ++b) {
            const quint8 hi = kHex.value[c[2 * b]], lo = kHex.value[c[2 * b + 1]];
            bad |= hi | lo;
            bytes[b] = quint8((hi << 4) | (lo & 0x0F));
        }
        if (!(bad & 0xF0)) {
            d.count = expected;
            d.wellFormed = true;
            return d;
        }
    }
    // Anything else the general way: colons dropped, other characters
    // skipped, an odd digit count paired from the end of the line.
    QByteArray text(line.text, line.length);
    text.replace(':', QByteArray());
    const QByteArray decoded = QByteArray::fromHex(text);
    if (decoded.size() > kMaxRecord) {
        d.tooLong = true;
        return d;
    }
    std::copy(decoded.cbegin(), decoded.cend(), bytes);
    d.count = decoded.size();
    const int chars = line.length;
    d.wellFormed = d.count > 0 && chars >= 2 * d.count && chars <= 2 * d.count + 2;
    return d;
}

// Reads a file a few megabytes at a time (never all of it: a synchronised
// file of a million records is half a gigabyte) and hands out its lines.
class LineReader
{
public:
    explicit LineReader(QFile &file) : m_file(file) {}

    // The next lines, as many as the buffer holds (at least one while the
    // file has any left); valid until the next call. Empty at the end.
    const std::vector<Line> &next()
    {
        m_lines.clear();
        // Keep the unfinished line, then fill up behind it.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + qint64(m_used));
        m_used = 0;
        for (;;) {
            const size_t have = m_buffer.size();
            if (!m_end) {
                const size_t room = std::max(kChunk, have); // a longer line doubles the buffer
                m_buffer.resize(have + room);
                const qint64 got = m_file.read(m_buffer.data() + have, qint64(room));
                m_buffer.resize(have + size_t(std::max<qint64>(got, 0)));
                m_end = got <= 0;
            }
            const char *start = m_buffer.data();
            const char *end = start + m_buffer.size();
            const char *p = start;
            while (p < end) {
                const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
                if (!lf)
                    break;
                m_lines.push_back({p, int(lf + 1 - p)});
                p = lf + 1;
            }
            if (m_end && p < end) { // the last line, without an LF
                m_lines.push_back({p, int(end - p)});
                p = end;
            }
            m_used = size_t(p - start);
            if (!m_lines.empty() || m_end)
                return m_lines;
        }
    }

private:
    static constexpr size_t kChunk = size_t(4) << 20;
    QFile &m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_end = false;
    std::vector<Line> m_lines;
};

// Runs work(from, to) over [0, count) in two halves, the second on another
// thread, when there are at least `enough` items to share.
template<typename Work>
void onBothCores(int count, int enough, Work &&work)
{
    if (count < std::max(2, enough) || std::thread::hardware_concurrency() < 2) {
        work(0, count);
        return;
    }
    const int half = count / 2;
    std::thread other([&] { work(half, count); });
    work(0, half);
    other.join();
}

} // namespace

void DecimationSummary::build(const float *v, int n)
{
    m_levels.clear();
    m_samples = std::max(0, n);
    const int width = 1 << kShift;
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int level = 1; (qint64(1) << (kShift * level)) <= m_samples; ++level) {
        const int blocks = m_samples >> (kShift * level);
        std::vector<Block> here(static_cast<size_t>(blocks));
        const std::vector<Block> *below = level > 1 ? &m_levels.back() : nullptr;
        for (int j = 0; j < blocks; ++j) {
            Block b;
            bool nan = false;
            if (!below) {
                // From the samples: the first lowest and the first highest.
                const int at = j << kShift;
                b = {inf, -inf, at, at};
                for (int i = at; i < at + width; ++i) {
                    if (std::isnan(v[i])) {
                        nan = true;
                        continue;
                    }
                    if (v[i] < b.lowest) {
                        b.lowest = v[i];
                        b.lowestAt = i;
                    }
                    if (v[i] > b.highest) {
                        b.highest = v[i];
                        b.highestAt = i;
                    }
                }
            } else {
                // From the 16 blocks below, in order, so ties keep the first.
                b = (*below)[size_t(j) << kShift];
                nan = b.lowestAt < 0;
                for (int c = 1; c < width; ++c) {
                    const Block &x = (*below)[(size_t(j) << kShift) + size_t(c)];
                    nan = nan || x.lowestAt < 0;
                    if (x.lowest < b.lowest) {
                        b.lowest = x.lowest;
                        b.lowestAt = x.lowestAt;
                    }
                    if (x.highest > b.highest) {
                        b.highest = x.highest;
                        b.highestAt = x.highestAt;
                    }
                }
            }
            if (nan)
                b.lowestAt = -1;
            here[size_t(j)] = b;
        }
        m_levels.push_back(std::move(here));
    }
}

qint64 DecimationSummary::size() const
{
    qint64 bytes = 0;
    for (const std::vector<Block> &level : m_levels)
        bytes += qint64(level.size() * sizeof(Block));
    return bytes;
}

QVector<QPointF> decimate(const double *t, const float *v, int n, double from, double to, int columns)
{
    return decimate(t, v, n, from, to, columns, nullptr);
}

QVector<QPointF> decimate(const double *t, const float *v, int n, double from, double to, int columns,
                          const DecimationSummary *summary)
{
    QVector<QPointF> out;
    if (n <= 0 || columns <= 0 || !(to > from))
        return out;
    if (summary && summary->samples() != n)
        summary = nullptr;
    const int lo = std::max(0, int(std::lower_bound(t, t + n, from) - t) - 1);
    const int hi = std::min(n, int(std::upper_bound(t, t + n, to) - t) + 1);
    const double scale = columns / (to - from);
    // The pixel column of a time: floor((x - from) * scale), held to -1
    // before the range and `columns` after it (without a call to floor(),
    // this runs for every sample or block looked at).
    auto columnOf = [&](double x) {
        const double c = (x - from) * scale;
        return c < 0 ? qint64(-1) : c >= columns ? qint64(columns) : qint64(c);
    };
    qint64 col = 0;
    int first = -1, last = -1, lowest = -1, highest = -1;
    auto flush = [&]() {
        if (first < 0)
            return;
        int idx[4] = {first, lowest, highest, last};
        std::sort(idx, idx + 4);
        int prev = -1;
        for (int i : idx) {
            if (i != prev)
                out.append(QPointF(t[i], double(v[i])));
            prev = i;
        }
        first = -1;
    };
    out.reserve(std::min(hi - lo, 4 * columns + 8));
    const int levels = summary ? summary->levels() : 0;
    int i = lo;
    while (i < hi) {
        // The largest block that starts here, ends in the range, holds no
        // NaN and lies in one pixel column (the times are sorted: when its
        // first and last sample share a column, all of them do) is taken
        // whole, as its samples one by one would be.
        const qint64 c = columnOf(t[i]);
        int taken = 0;
        // Blocks of a level start at multiples of their size.
        int top = levels;
        if (i != 0)
            top = std::min(top, int(__builtin_ctz(unsigned(i))) / DecimationSummary::kShift);
        for (int level = top; level >= 1 && !taken; --level) {
            const int shift = summary->blockShift(level);
            const int size = 1 << shift;
            if ((i & (size - 1)) != 0 || i + size > hi)
                continue;
            const DecimationSummary::Block &b = summary->block(level, i >> shift);
            if (b.lowestAt < 0 || columnOf(t[i + size - 1]) != c)
                continue;
            if (first >= 0 && c != col)
                flush();
            if (first < 0) {
                first = i;
                lowest = b.lowestAt;
                highest = b.highestAt;
                col = c;
            } else {
                if (b.lowest < v[lowest])
                    lowest = b.lowestAt;
                if (b.highest > v[highest])
                    highest = b.highestAt;
            }
            last = i + size - 1;
            taken = size;
        }
        if (taken) {
            i += taken;
            continue;
        }
        if (std::isnan(v[i])) {
            flush();
            if (!out.isEmpty() && !std::isnan(out.last().y()))
                out.append(QPointF(t[i], qQNaN()));
            ++i;
            continue;
        }
        if (first >= 0 && c != col)
            flush();
        if (first < 0) {
            first = last = lowest = highest = i;
            col = c;
            ++i;
            continue;
        }
        last = i;
        if (v[i] < v[lowest])
            lowest = i;
        if (v[i] > v[highest])
            highest = i;
        ++i;
    }
    flush();
    return out;
}

bool valueRange(const double *t, const float *v, int n, double from, double to, const DecimationSummary *summary,
                double *lowest, double *highest)
{
    if (n <= 0 || !(to > from))
        return false;
    if (summary && summary->samples() != n)
        summary = nullptr;
    // The samples decimate() looks at.
    const int lo = std::max(0, int(std::lower_bound(t, t + n, from) - t) - 1);
    const int hi = std::min(n, int(std::upper_bound(t, t + n, to) - t) + 1);
    float a = std::numeric_limits<float>::infinity(), b = -a;
    const int levels = summary ? summary->levels() : 0;
    int i = lo;
    while (i < hi) {
        // The largest block that starts here and ends in the range.
        int top = levels;
        if (i != 0)
            top = std::min(top, int(__builtin_ctz(unsigned(i))) / DecimationSummary::kShift);
        int taken = 0;
        for (int level = top; level >= 1; --level) {
            const int shift = summary->blockShift(level);
            if (i + (1 << shift) > hi)
                continue;
            const DecimationSummary::Block &block = summary->block(level, i >> shift);
            a = std::min(a, block.lowest);
            b = std::max(b, block.highest);
            taken = 1 << shift;
            break;
        }
        if (taken) {
            i += taken;
            continue;
        }
        if (!std::isnan(v[i])) {
            a = std::min(a, v[i]);
            b = std::max(b, v[i]);
        }
        ++i;
    }
    if (!(a <= b))
        return false;
    *lowest = double(a);
    *highest = double(b);
    return true;
}

bool ArchiveChart::fail(Failure failure, const QString &text)
{
    m_failure = failure;
    m_error = text;
    return false;
}

bool ArchiveChart::load(const QString &path, Command &cmd)
{
    *this = ArchiveChart();
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Failure::CannotOpen, tr("Ошибка открытия файла %1").arg(name));

    // The archive files carry the detector's serial number in their names.
    static const QRegularExpression named(QStringLiteral("^(?:IVRAM4P|IVRAM|IVM)(\\d{7,8})\\.txt$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = named.match(name);
    if (m.hasMatch())
        serialNumber = m.captured(1).toUInt();

    int n = 0;
    bool useImage = false;
    double unit = 1.0;
    quint16 code = 0;
    int protocol = 0;
    double factors[10];
    ChannelParam params[10];
    // One episode per status bit: nested alarms (threshold 1, then 2) and a
    // TWA alarm that outlasts them each keep their own start and end.
    Open alarm[10][ChannelBits::StatusAlarmBits], fault[10], deviceFault[2];
    quint16 faultMask = 0;
    bool calibrationKnown[10] = {};
    quint32 calibrationSeen[10] = {};
    QVector<ChartMarker> calibrations;
    // Damaged records: their marker and the time of the good record before
    // them; a time that does not lie between its neighbours' is not trusted.
    struct Damaged { int marker; double before; double after; };
    QVector<Damaged> damaged;
    int damagedWaiting = 0;
    bool haveRecord = false, bumpBefore = false, offPending = false;
    double lastRecord = 0, offTime = 0;

    bool broken = true; // no line yet, or the last sample is a break
    auto breakLines = [&](double t) {
        if (broken)
            return;
        times.append(t);
        for (ChartChannel &c : channels)
            c.values.append(qQNaN());
        broken = true;
    };
    auto closeEpisode = [&](Open &o, ChartEpisode::Kind kind, int channel, double end) {
        if (!o.active)
            return;
        episodes.append({kind, channel, o.bits, o.start, end});
        o = Open();
    };
    auto follow = [&](Open &o, quint16 bits, ChartEpisode::Kind kind, int channel, double t) {
        if (bits) {
            if (!o.active)
                o = {true, 0, t, t};
            o.bits |= bits;
            o.lastSeen = t;
        } else {
            closeEpisode(o, kind, channel, t);
        }
    };
    auto closeAll = [&](double t) {
        for (int k = 0; k < n; ++k) {
            for (Open &o : alarm[k])
                closeEpisode(o, ChartEpisode::Alarm, k, t);
            closeEpisode(fault[k], ChartEpisode::Fault, k, t);
        }
        for (Open &o : deviceFault)
            closeEpisode(o, ChartEpisode::Fault, -1, t);
    };
    auto takeThresholds = [&](double t) {
        for (int k = 0; k < n; ++k) {
            QVector<ThresholdStep> &steps = channels[k].thresholds;
            const ThresholdStep step{t, params[k].alarm_threshold_1, params[k].alarm_threshold_2};
            if (!steps.isEmpty() && steps.last().threshold1 == step.threshold1
                && steps.last().threshold2 == step.threshold2)
                continue;
            if (!steps.isEmpty() && steps.last().time == t)
                steps.last() = step;
            else
                steps.append(step);
        }
    };

    // A measurement record's values, one per channel: NaN for a channel
    // switched off. Only reads the record: safe on any thread.
    auto measured = [&](const Record &r, float *values) {
        for (int k = 0; k < n; ++k) {
            const bool off = r.byte(r.block(k, offset::channelFlags)) & ArchiveBits::ChannelOff;
            values[k] = off ? qQNaN()
                            : scaledValue(r.word(r.block(k, offset::concentration)), factors[k],
                                          r.word(r.block(k, offset::displayFormat)));
        }
    };
    int unitFormat[10];
    std::fill(std::begin(unitFormat), std::end(unitFormat), -1);
    // Takes one record, in file order; `values` are its measured values.
    auto take = [&](const Record &r, const float *values) {
        const double t = msOf(r.time(), unit);
        ++records;
        if (!r.isMeasurement() && eventOf(r.eventWord()) == Event::Damaged) {
            // Whatever the detector left in memory: a marker, never a value.
            markers.append({ChartMarker::Damaged, t, r.number(), {}});
            damaged.append({markers.size() - 1, haveRecord ? lastRecord : qQNaN(), qQNaN()});
            ++damagedWaiting;
            return;
        }
        for (; damagedWaiting > 0; --damagedWaiting)
            damaged[damaged.size() - damagedWaiting].after = t;
        if (!haveRecord) {
            firstTime = lastTime = t;
            if (useImage)
                takeThresholds(t);
        }
        firstTime = std::min(firstTime, t);
        lastTime = std::max(lastTime, t);

        if (r.isMeasurement()) {
            ++measurements;
            times.append(t);
            broken = false;
            for (int k = 0; k < n; ++k) {
                ChartChannel &c = channels[k];
                c.values.append(values[k]);
                c.hasValues = c.hasValues || !std::isnan(values[k]);
                // The unit of the channel's last measurement record.
                const quint16 format = r.word(r.block(k, offset::displayFormat));
                if (format != unitFormat[k]) {
                    unitFormat[k] = format;
                    c.unit = QString::fromLatin1(useImage ? UnitMeasure[format & 3]
                                                      : UnitMeasure[(format >> 2) & 3]);
                }
                const quint16 word = r.word(r.block(k, offset::channelStatus));
                const quint16 alarms = word & StatusCodes::AlarmBits;
                for (int b = 0; b < ChannelBits::StatusAlarmBits; ++b)
                    follow(alarm[k][b], alarms & (1u << b), ChartEpisode::Alarm, k, t);
                follow(fault[k], word & StatusCodes::FaultBits, ChartEpisode::Fault, k, t);
            }
            const quint16 device = r.word(offset::deviceStatus) & faultMask;
            follow(deviceFault[0], device & DeviceBits::StatusMemoryFault, ChartEpisode::Fault, -1, t);
            follow(deviceFault[1], device & DeviceBits::StatusMeasureFault, ChartEpisode::Fault, -1, t);
            const bool bump = r.byte(offset::recordFlags) & ArchiveBits::BumpTest;
            if (bump && !bumpBefore)
                markers.append({ChartMarker::BumpTest, t, r.number(), {}});
            bumpBefore = bump;
        } else {
            const quint16 word = r.eventWord();
            switch (eventOf(word)) {
            case Event::PowerOff:
                markers.append({ChartMarker::PowerOff, t, r.number(), {}});
                closeAll(t);
                breakLines(t);
                offPending = true;
                offTime = t;
                break;
            case Event::PowerOn:
                markers.append({ChartMarker::PowerOn, t, r.number(), {}});
                closeAll(t);
                // Off from the power-off record, or (switched off without
                // one, a flat battery) from the last record before.
                if (haveRecord)
                    gaps.append({offPending ? offTime : lastRecord, t});
                breakLines(t);
                offPending = false;
                break;
            case Event::FirmwareUpdate:
                markers.append({ChartMarker::FirmwareUpdate, t, r.number(), {}});
                closeAll(t);
                breakLines(t);
                break;
            case Event::SettingsChange:
                markers.append({ChartMarker::SettingsChanged, t, r.number(), changedChannels(word, n)});
                break;
            case Event::Damaged:
                break;
            }
            bumpBefore = false;
            decode(r, n, protocol, factors, params);
            takeThresholds(t);
            for (int k = 0; k < n; ++k) {
                const quint32 calibrated = r.dword(r.block(k, offset::eventLastCalibration));
                if (calibrated != 0 && (!calibrationKnown[k] || calibrated != calibrationSeen[k]))
                    calibrations.append({ChartMarker::Calibration, msOf(calibrated, unit), r.number(), {k}});
                calibrationKnown[k] = true;
                calibrationSeen[k] = calibrated;
            }
        }
        haveRecord = true;
        lastRecord = t;
    };

    // The file is read a few megabytes at a time. Until the first record the
    // lines are taken one by one: it tells the record size and how values
    // are converted. After it the lines of each piece are decoded on both
    // cores (hexadecimal to bytes, raw counts to values) and then taken in
    // file order.
    LineReader reader(file);
    std::vector<quint8> pieceBytes;
    std::vector<float> pieceValues;
    std::vector<char> pieceTaken;
    quint8 bytes[kMaxRecord];
    float values[10];
    for (;;) {
        const std::vector<Line> &lines = reader.next();
        if (lines.empty())
            break;
        size_t from = 0;
        while (recordSize == 0 && from < lines.size()) {
            const Line &line = lines[from++];
            const Decoded d = decodeLine(line, bytes, 0);
            if (d.count == 0 && line.length <= 2)
                continue; // blank lines before the first record
            // A record line is its bytes in hexadecimal and CR LF (LF alone,
            // or nothing at the end of the file, are taken too); anything
            // else on the line is not hexadecimal and makes it longer.
            const int size = d.count;
            if (!d.wellFormed || size < 48 || (size - 24) % 24 != 0)
                return fail(Failure::Foreign,
                            tr("Файл %1 не является архивом детектора: его строки не похожи на записи архива.")
                                .arg(name));
            recordSize = size;
            n = (size - 24) / 24;

            quint32 imageSerial = 0;
            if (cmd.protocol_version == 0)
                imageSerial = cmd.p0.device.serial_number;
            else if (cmd.protocol_version == 1)
                imageSerial = cmd.p1.device.serial_number;
            const bool known = cmd.device_code != 0 && (cmd.protocol_version == 0 || cmd.protocol_version == 1);
            useImage = known && cmd.channel_count == n && (serialNumber == 0 || serialNumber == imageSerial);
            channels.resize(n);
            if (useImage) {
                snapshotChannels(cmd, n, factors, params);
                unit = cmd.device_time_unit_s > 0 ? cmd.device_time_unit_s : 1.0;
                code = cmd.device_code;
                protocol = cmd.protocol_version;
            } else {
                // Without the detector's settings a value stays in its base
                // unit (raw counts over the second discreteness); thresholds
                // come from the event records alone. Bit 15 of a threshold may
                // be a direction flag: it is masked as on the first layout.
                std::fill(std::begin(factors), std::end(factors), 1.0);
                m_deviceNote = known ? tr("Файл записан другим детектором: значения показаны в базовых единицах "
                                          "каналов, пороги взяты из записей архива.")
                                     : tr("Детектор не подключен: значения показаны в базовых единицах каналов, "
                                          "пороги взяты из записей архива.");
            }
            faultMask = deviceFaultBits(code);
            for (int k = 0; k < n; ++k) {
                ChartChannel &c = channels[k];
                c.index = k;
                const QString gas = useImage ? QString::fromLatin1(params[k].gas_formula).trimmed() : QString();
                c.name = gas.isEmpty() ? tr("Канал %1").arg(k + 1) : QStringLiteral("%1.").arg(k + 1) + gas;
                c.unit = QString::fromLatin1(useImage ? UnitMeasure[params[k].display_format & 3]
                                                      : UnitMeasure[(params[k].display_format >> 2) & 3]);
            }
            // No more samples than lines: room for all of them at once.
            const int room = int(std::min<qint64>(file.size() / (2 * size + 2) + 2, 1 << 28));
            times.reserve(room);
            for (ChartChannel &c : channels)
                c.values.reserve(room);
            const Record r(bytes, recordSize);
            if (r.isMeasurement())
                measured(r, values);
            take(r, values);
        }
        if (recordSize == 0)
            continue;
        const int count = int(lines.size() - from);
        pieceBytes.resize(size_t(count) * kMaxRecord);
        pieceValues.resize(size_t(count) * size_t(n));
        pieceTaken.resize(size_t(count));
        onBothCores(count, 256, [&](int a, int b) {
            for (int j = a; j < b; ++j) {
                quint8 *at = pieceBytes.data() + size_t(j) * kMaxRecord;
                const Decoded d = decodeLine(lines[from + size_t(j)], at, recordSize);
                const bool ok = d.wellFormed && d.count == recordSize;
                pieceTaken[size_t(j)] = ok;
                const Record r(at, recordSize);
                if (ok && r.isMeasurement())
                    measured(r, pieceValues.data() + size_t(j) * size_t(n));
            }
        });
        for (int j = 0; j < count; ++j) {
            if (!pieceTaken[size_t(j)]) {
                ++skippedLines;
                continue;
            }
            take(Record(pieceBytes.data() + size_t(j) * kMaxRecord, recordSize),
                 pieceValues.data() + size_t(j) * size_t(n));
        }
    }
    for (int k = 0; k < n; ++k) {
        for (Open &o : alarm[k])
            closeEpisode(o, ChartEpisode::Alarm, k, o.lastSeen);
        closeEpisode(fault[k], ChartEpisode::Fault, k, fault[k].lastSeen);
    }
    for (Open &o : deviceFault)
        closeEpisode(o, ChartEpisode::Fault, -1, o.lastSeen);

    if (recordSize == 0)
        return fail(Failure::Empty, tr("Файл архива %1 пуст: в нём нет ни одной записи.").arg(name));
    if (!haveRecord) {
        // Only damaged records: they mark the chart at their own times.
        firstTime = lastTime = markers.isEmpty() ? 0 : markers.first().time;
        for (const ChartMarker &mk : markers) {
            firstTime = std::min(firstTime, mk.time);
            lastTime = std::max(lastTime, mk.time);
        }
    }
    for (const Damaged &d : damaged) {
        double &t = markers[d.marker].time;
        const bool afterOk = std::isnan(d.before) || t >= d.before;
        const bool beforeOk = std::isnan(d.after) || t <= d.after;
        if (haveRecord && !(afterOk && beforeOk))
            t = std::isnan(d.before) ? d.after : d.before;
    }

    // Calibrations are known by the last-calibration times the event records
    // carry; those within the archive's span are marked, one marker a time.
    std::stable_sort(calibrations.begin(), calibrations.end(),
                     [](const ChartMarker &a, const ChartMarker &b) { return a.time < b.time; });
    for (const ChartMarker &c : calibrations) {
        if (c.time < firstTime || c.time > lastTime)
            continue;
        if (!markers.isEmpty() && markers.last().kind == ChartMarker::Calibration && markers.last().time == c.time) {
            if (!markers.last().channels.contains(c.channels.first()))
                markers.last().channels.append(c.channels.first());
            continue;
        }
        markers.append(c);
    }
    std::stable_sort(markers.begin(), markers.end(),
                     [](const ChartMarker &a, const ChartMarker &b) { return a.time < b.time; });
    std::stable_sort(episodes.begin(), episodes.end(), [](const ChartEpisode &a, const ChartEpisode &b) {
        return a.start != b.start ? a.start < b.start : a.bits < b.bits;
    });

    // A clock set back leaves times out of order: the samples are put in
    // time order so that the line never runs backwards.
    if (!std::is_sorted(times.cbegin(), times.cend())) {
        QVector<int> order(times.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return times[a] < times[b]; });
        QVector<double> sorted(times.size());
        for (int i = 0; i < order.size(); ++i)
            sorted[i] = times[order[i]];
        times = sorted;
        for (ChartChannel &c : channels) {
            QVector<float> values(c.values.size());
            for (int i = 0; i < order.size(); ++i)
                values[i] = c.values[order[i]];
            c.values = values;
        }
    }
    summarize();
    return true;
}

QVector<QPointF> ArchiveChart::line(int k, double from, double to, int columns) const
{
    if (k < 0 || k >= channels.size())
        return {};
    const QVector<float> &values = channels[k].values;
    const int n = std::min(times.size(), values.size());
    const DecimationSummary *summary = k < m_summaries.size() ? &m_summaries[k] : nullptr;
    return decimate(times.constData(), values.constData(), n, from, to, columns, summary);
}

bool ArchiveChart::valueRange(int k, double from, double to, double *lowest, double *highest) const
{
    if (k < 0 || k >= channels.size())
        return false;
    const QVector<float> &values = channels[k].values;
    const int n = std::min(times.size(), values.size());
    const DecimationSummary *summary = k < m_summaries.size() ? &m_summaries[k] : nullptr;
    return archive::valueRange(times.constData(), values.constData(), n, from, to, summary, lowest, highest);
}

QVector<QVector<QPointF>> ArchiveChart::lines(const QVector<bool> &which, double from, double to, int columns) const
{
    QVector<QVector<QPointF>> out(channels.size());
    QVector<int> marked;
    for (int k = 0; k < channels.size(); ++k)
        if (which.value(k, false))
            marked << k;
    QVector<QPointF> *each = out.data(); // no detaching on the other thread
    onBothCores(marked.size(), times.size() >= 65536 ? 2 : INT_MAX, [&](int a, int b) {
        for (int i = a; i < b; ++i)
            each[marked[i]] = line(marked[i], from, to, columns);
    });
    return out;
}

void ArchiveChart::summarize()
{
    m_summaries = QVector<DecimationSummary>(channels.size());
    // Channels share out between the cores when they are long.
    onBothCores(channels.size(), times.size() >= 65536 ? 2 : INT_MAX, [this](int a, int b) {
        for (int k = a; k < b; ++k)
            m_summaries[k].build(channels[k].values.constData(), std::min(times.size(), channels[k].values.size()));
    });
}

bool ArchiveChart::thresholdsAt(int k, double time, float *t1, float *t2) const
{
    if (k < 0 || k >= channels.size())
        return false;
    const QVector<ThresholdStep> &steps = channels[k].thresholds;
    auto it = std::upper_bound(steps.cbegin(), steps.cend(), time,
                               [](double x, const ThresholdStep &s) { return x < s.time; });
    if (it == steps.cbegin())
        return false;
    --it;
    *t1 = it->threshold1;
    *t2 = it->threshold2;
    return true;
}

QString ArchiveChart::markerText(const ChartMarker &m) const
{
    QStringList names;
    for (int k : m.channels)
        names << (k < channels.size() ? channels[k].name : QString::number(k + 1));
    switch (m.kind) {
    case ChartMarker::PowerOn:
        return tr("Включение");
    case ChartMarker::PowerOff:
        return tr("Выключение");
    case ChartMarker::FirmwareUpdate:
        return tr("Прошивка");
    case ChartMarker::SettingsChanged:
        return tr("Настройки %1").arg(names.join(QStringLiteral(", ")));
    case ChartMarker::BumpTest:
        return tr("BUMP TEST");
    case ChartMarker::Calibration:
        return tr("Калибровка %1").arg(names.join(QStringLiteral(", ")));
    case ChartMarker::Damaged:
        return tr("Поврежденная запись");
    }
    return QString();
}

QString ArchiveChart::episodeText(const ChartEpisode &e) const
{
    QStringList what;
    if (e.channel < 0) {
        if (e.bits & DeviceBits::StatusMemoryFault)
            what << tr("ошибка микросхемы памяти");
        if (e.bits & DeviceBits::StatusMeasureFault)
            what << tr("ошибка микросхемы измерений");
        return tr("Детектор: %1").arg(what.join(QStringLiteral(", ")));
    }
    const QString name = e.channel < channels.size() ? channels[e.channel].name : QString::number(e.channel + 1);
    if (e.kind == ChartEpisode::Fault)
        return tr("%1: отказ сенсора").arg(name);
    const QString bits[ChannelBits::StatusAlarmBits] = {tr("порог 1"), tr("порог 2"), tr("порог 3"), tr("STEL"), tr("TWA"), tr("диапазон")};
    for (int b = 0; b < ChannelBits::StatusAlarmBits; ++b)
        if (e.bits & (1u << b))
            what << bits[b];
    return tr("%1: тревога (%2)").arg(name, what.join(QStringLiteral(", ")));
}

} // namespace archive
