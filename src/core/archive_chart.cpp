#include "archive_chart.h"

#include "archive_report.h"
#include "command.h"
#include "value_tables.h"
#include "write_read_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace archive {

namespace {

// Largest record: a 24-byte header and ten channel blocks.
constexpr int kMaxRecord = 24 + 24 * 10;
// Channel bits 0..5 are alarms (thresholds 1 to 3, STEL, TWA, range).
constexpr quint16 kSensorFault = 0x0040; // channel bit 6: sensor failed or missing

double msOf(quint32 device_time, double unit) { return double(toPcSeconds(device_time, unit)) * 1000.0; }

// An episode being followed while the records are read.
struct Open
{
    bool active = false;
    quint16 bits = 0;
    double start = 0;
    double lastSeen = 0;
};

} // namespace

QVector<QPointF> decimate(const double *t, const float *v, int n, double from, double to, int columns)
{
    QVector<QPointF> out;
    if (n <= 0 || columns <= 0 || !(to > from))
        return out;
    const int lo = std::max(0, int(std::lower_bound(t, t + n, from) - t) - 1);
    const int hi = std::min(n, int(std::upper_bound(t, t + n, to) - t) + 1);
    const double scale = columns / (to - from);
    auto columnOf = [&](double x) {
        const double c = std::floor((x - from) * scale);
        return c < -1 ? qint64(-1) : c > columns ? qint64(columns) : qint64(c);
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
    for (int i = lo; i < hi; ++i) {
        if (std::isnan(v[i])) {
            flush();
            if (!out.isEmpty() && !std::isnan(out.last().y()))
                out.append(QPointF(t[i], qQNaN()));
            continue;
        }
        const qint64 c = columnOf(t[i]);
        if (first >= 0 && c != col)
            flush();
        if (first < 0) {
            first = last = lowest = highest = i;
            col = c;
            continue;
        }
        last = i;
        if (v[i] < v[lowest])
            lowest = i;
        if (v[i] > v[highest])
            highest = i;
    }
    flush();
    return out;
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

    quint8 bytes[kMaxRecord];
    quint64 position = 0;
    int n = 0;
    bool useImage = false;
    double unit = 1.0;
    quint16 code = 0;
    int protocol = 0;
    double factors[10];
    ChannelParam params[10];
    // One episode per status bit: nested alarms (threshold 1, then 2) and a
    // TWA alarm that outlasts them each keep their own start and end.
    Open alarm[10][6], fault[10], deviceFault[2];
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

    for (;;) {
        quint64 counter = 0;
        bool tooLong = false;
        const quint64 next = ReadFileLine(file, bytes, counter, position, sizeof bytes, &tooLong);
        if (next == 0)
            break;
        const quint64 chars = next - position;
        position = next;
        // A record line is its bytes in hexadecimal and CR LF (LF alone, or
        // nothing at the end of the file, are taken too); anything else on
        // the line is not hexadecimal and makes it longer.
        const bool wellFormed = !tooLong && counter > 0 && chars >= 2 * counter && chars <= 2 * counter + 2;
        if (recordSize == 0) {
            if (counter == 0 && chars <= 2)
                continue; // blank lines before the first record
            const int size = int(counter);
            if (!wellFormed || size < 48 || (size - 24) % 24 != 0)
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
        } else if (!wellFormed || int(counter) != recordSize) {
            ++skippedLines;
            continue;
        }

        const Record r(bytes, recordSize);
        const double t = msOf(r.time(), unit);
        ++records;
        if (!r.isMeasurement() && eventOf(r.eventWord()) == Event::Damaged) {
            // Whatever the detector left in memory: a marker, never a value.
            markers.append({ChartMarker::Damaged, t, r.number(), {}});
            damaged.append({markers.size() - 1, haveRecord ? lastRecord : qQNaN(), qQNaN()});
            ++damagedWaiting;
            continue;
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
            decode(r, n, protocol, factors, params);
            times.append(t);
            broken = false;
            for (int k = 0; k < n; ++k) {
                ChartChannel &c = channels[k];
                const bool off = r.byte(r.block(k, offset::channelFlags)) & 0x40;
                c.values.append(off ? qQNaN() : params[k].concentration_value);
                c.hasValues = c.hasValues || !off;
                const quint16 format = params[k].display_format;
                c.unit = QString::fromLatin1(useImage ? UnitMeasure[format & 3] : UnitMeasure[(format >> 2) & 3]);
                const quint16 status = r.word(r.block(k, offset::channelStatus));
                for (int b = 0; b < 6; ++b)
                    follow(alarm[k][b], status & (1u << b), ChartEpisode::Alarm, k, t);
                follow(fault[k], status & kSensorFault, ChartEpisode::Fault, k, t);
            }
            const quint16 device = r.word(offset::deviceStatus) & faultMask;
            follow(deviceFault[0], device & 0x0008, ChartEpisode::Fault, -1, t);
            follow(deviceFault[1], device & 0x0010, ChartEpisode::Fault, -1, t);
            const bool bump = r.byte(offset::recordFlags) & 0x80;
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
    return true;
}

QVector<QPointF> ArchiveChart::line(int k, double from, double to, int columns) const
{
    if (k < 0 || k >= channels.size())
        return {};
    return decimate(times.constData(), channels[k].values.constData(), times.size(), from, to, columns);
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
        if (e.bits & 0x0008)
            what << tr("ошибка микросхемы памяти");
        if (e.bits & 0x0010)
            what << tr("ошибка микросхемы измерений");
        return tr("Детектор: %1").arg(what.join(QStringLiteral(", ")));
    }
    const QString name = e.channel < channels.size() ? channels[e.channel].name : QString::number(e.channel + 1);
    if (e.kind == ChartEpisode::Fault)
        return tr("%1: отказ сенсора").arg(name);
    const QString bits[6] = {tr("порог 1"), tr("порог 2"), tr("порог 3"), tr("STEL"), tr("TWA"), tr("диапазон")};
    for (int b = 0; b < 6; ++b)
        if (e.bits & (1u << b))
            what << bits[b];
    return tr("%1: тревога (%2)").arg(name, what.join(QStringLiteral(", ")));
}

} // namespace archive
