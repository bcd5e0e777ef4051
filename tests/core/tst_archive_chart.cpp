// Archive chart data: the per-column decimation keeps every peak, dip and
// gap; a small archive comes out with its episodes, markers, gaps, threshold
// steps and values at the right times (a damaged record only as a marker,
// at the record before it when its own time is garbage);
// the values are converted with the device image only when it is the
// detector that wrote the file; empty and foreign files are refused with a
// message.
#include "archive_chart.h"
#include "archive_story.h"
#include "command.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <random>

using namespace archive;

namespace {

constexpr quint32 kT0 = 1700000000;
constexpr double ms(quint32 seconds) { return double(seconds) * 1000.0; }
// Record i of the small archive is written a minute after record i - 1, but
// for the hour the detector was off before record 10.
constexpr quint32 at(int i) { return kT0 + 60u * quint32(i) + (i >= 10 ? 3600u : 0u); }

// A 4-channel record: type or event word, number, time.
QByteArray record(quint16 type, quint32 number, quint32 time)
{
    QByteArray r(120, '\0');
    qToLittleEndian<quint16>(type, r.data());
    qToLittleEndian<quint32>(number, r.data() + 4);
    qToLittleEndian<quint32>(time, r.data() + 8);
    for (int k = 0; k < 4; ++k)
        qToLittleEndian<quint16>(0x0041, r.data() + 24 + 24 * k + (type == 4 ? 16 : 18));
    return r;
}

void put16(QByteArray &r, int at, quint16 v) { qToLittleEndian<quint16>(v, r.data() + at); }
void put32(QByteArray &r, int at, quint32 v) { qToLittleEndian<quint32>(v, r.data() + at); }
constexpr int block(int k, int at) { return 24 + 24 * k + at; }

// Event record with channel 0's thresholds 1 and 2 (raw, tenths) and
// channel 1's last calibration.
QByteArray event(quint16 word, int i, quint32 time, quint16 t1, quint16 t2, quint32 calibrated)
{
    QByteArray r = record(word, quint32(100 + i), time);
    put16(r, block(0, 2), t1);
    put16(r, block(0, 4), t2);
    put32(r, block(1, 20), calibrated);
    return r;
}

// Measurement record with channel 0's concentration (raw, tenths) and the
// status words of channels 0 and 1.
QByteArray measurement(int i, quint16 raw, quint16 status0, quint16 status1 = 0, bool bump = false)
{
    QByteArray r = record(4, quint32(100 + i), at(i));
    put16(r, block(0, 12), raw);
    put16(r, block(0, 2), status0);
    put16(r, block(1, 2), status1);
    if (bump)
        r[12] = char(0x80);
    return r;
}

// The small archive: an alarm on channel 0 across a settings change, a bump
// test, a sensor fault on channel 1 ended by a power off, a damaged record,
// an hour switched off, a calibration of channel 1 learnt from the next
// power-on record, channel 3 switched off, and a last line cut short.
void writeSmallArchive(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QByteArray damaged = record(0x0013, 108, at(8));
    for (int b = 12; b < damaged.size(); ++b)
        damaged[b] = char(0xFF); // what a half-written record may hold
    const QVector<QByteArray> lines = {
        event(0, 0, at(0), 110, 210, kT0 - 86400),    // power on
        measurement(1, 50, 0),
        measurement(2, 120, 0x0001),                   // threshold 1
        measurement(3, 250, 0x0003),                   // thresholds 1 and 2
        event(0x0010, 4, at(4), 150, 300, kT0 - 86400), // channel 0's settings
        measurement(5, 80, 0),
        measurement(6, 80, 0, 0x0040, true),          // bump test; sensor fault
        measurement(7, 80, 0, 0x0040, true),
        damaged,
        event(1, 9, at(9), 150, 300, kT0 - 86400),    // power off
        event(0, 10, at(10), 150, 300, at(7) + 30),  // power on an hour later
        [] {
            QByteArray r = measurement(11, 30, 0);
            r[block(2, 0)] = char(0x40); // channel 3 switched off
            return r;
        }(),
    };
    for (const QByteArray &r : lines)
        f.write(r.toHex().toUpper() + "\r\n");
    f.write("0400000012"); // cut short by a full disk
}

// Model 404 on the second layout, serial number 77: channel k shows mg/m3 of
// a gas of molecular weight 2 (twice the PPM value), thresholds 10 and 20 PPM.
void setUpDetector(Command &cmd, quint32 serial)
{
    cmd.device_code = 404;
    cmd.protocol_version = 1;
    cmd.channel_count = 4;
    cmd.device_time_unit_s = 1.0;
    cmd.p1.device.serial_number = serial;
    const char *gases[4] = {"CH4", "CO", "H2S", "O2"};
    for (int k = 0; k < 4; ++k) {
        ChannelRecordP1 &c = cmd.p1.channel[k];
        c.channel_page = qint16(k);
        c.display_format = 0x0041;
        c.molecular_weight = 2.0f;
        qstrncpy(c.gas_formula, gases[k], sizeof c.gas_formula);
        c.alarm_threshold_1 = 10.f;
        c.alarm_threshold_2 = 20.f;
    }
}

bool sameValues(const QVector<float> &a, const QVector<float> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (std::isnan(a[i]) != std::isnan(b[i]) || (!std::isnan(a[i]) && std::abs(a[i] - b[i]) > 1e-4f))
            return false;
    return true;
}

// Same points: same times, same values or both a break (NaN).
bool samePoints(const QVector<QPointF> &a, const QVector<QPointF> &b, QString *where)
{
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const bool same = i < a.size() && i < b.size() && a[i].x() == b[i].x()
                          && (a[i].y() == b[i].y() || (std::isnan(a[i].y()) && std::isnan(b[i].y())));
        if (!same) {
            *where = QStringLiteral("point %1 of %2/%3").arg(i).arg(a.size()).arg(b.size());
            return false;
        }
    }
    return true;
}

QString show(const QVector<float> &v)
{
    QStringList s;
    for (float x : v)
        s << QString::number(double(x));
    return s.join(QLatin1Char(' '));
}

} // namespace

class tst_archive_chart : public QObject
{
    Q_OBJECT

private slots:
    void decimationKeepsPeaks_data();
    void decimationKeepsPeaks();
    void smallArchive_data();
    void smallArchive();
    void damagedTimeNotTrusted();
    void refusedFiles_data();
    void refusedFiles();
    void summaryKeepsSamePoints_data();
    void summaryKeepsSamePoints();
    void oddLinesAmongMany();
    void bigSynchronisedFile();
};

void tst_archive_chart::decimationKeepsPeaks_data()
{
    QTest::addColumn<QVector<float>>("values");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("from");  // visible range, in sample indices
    QTest::addColumn<double>("to");
    QTest::addColumn<QVector<int>>("kept");   // samples that must appear exactly
    QTest::addColumn<int>("breakAfter");      // a NaN point must follow this sample (-1: none)

    const int n = 20000;
    QVector<float> flat(n, 1.0f);
    QVector<float> spike = flat;
    spike[12345] = 50.0f;
    QTest::newRow("one-record spike") << spike << 100 << 0.0 << double(n - 1) << QVector<int>{12345} << -1;
    QVector<float> dip(n, 20.9f);
    dip[777] = 0.0f;
    QTest::newRow("one-record dip") << dip << 100 << 0.0 << double(n - 1) << QVector<int>{777} << -1;
    QVector<float> spikes = flat;
    spikes[500] = 40.0f;
    spikes[501] = 0.5f; // a peak and a dip in the same column
    QTest::newRow("peak and dip in one column") << spikes << 50 << 0.0 << double(n - 1) << QVector<int>{500, 501}
                                                << -1;
    QVector<float> plateau(n, 0.0f);
    for (int i = 6000; i < 9000; ++i)
        plateau[i] = 10.0f;
    // Columns inside the plateau keep its height, the two columns where it
    // starts and ends keep both levels (the check of every column below).
    QTest::newRow("plateau") << plateau << 64 << 0.0 << double(n - 1) << QVector<int>{} << -1;
    QTest::newRow("plateau, one sample a column") << plateau << 20000 << 0.0 << double(n - 1)
                                                  << QVector<int>{5999, 6000, 8999, 9000} << -1;
    QVector<float> gap = flat;
    for (int i = 4000; i < 4003; ++i)
        gap[i] = qQNaN();
    gap[3999] = 7.0f;
    gap[4003] = 9.0f;
    QTest::newRow("gap inside one column") << gap << 10 << 0.0 << double(n - 1) << QVector<int>{3999, 4003}
                                           << 3999;
    QVector<float> zoomed = flat;
    zoomed[2500] = 30.0f;
    QTest::newRow("zoomed: edge samples kept") << zoomed << 800 << 2000.5 << 2999.5
                                               << QVector<int>{2000, 2500, 2999, 3000} << -1;
}

void tst_archive_chart::decimationKeepsPeaks()
{
    QFETCH(QVector<float>, values);
    QFETCH(int, columns);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QVector<int>, kept);
    QFETCH(int, breakAfter);
    const int n = values.size();
    QVector<double> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = ms(kT0) + 60000.0 * i;
    const double x0 = ms(kT0) + 60000.0 * from, x1 = ms(kT0) + 60000.0 * to;
    const QVector<QPointF> out = decimate(t.constData(), values.constData(), n, x0, x1, columns);

    // Never more than four points a column (two more at the edges), in time order.
    int breaks = 0;
    for (int i = 0; i < out.size(); ++i) {
        breaks += std::isnan(out[i].y());
        if (i > 0)
            QVERIFY(out[i].x() >= out[i - 1].x());
    }
    QVERIFY2(out.size() - breaks <= 4 * columns + 2, qPrintable(QString::number(out.size())));
    for (int i : kept) {
        const bool found = std::any_of(out.cbegin(), out.cend(), [&](const QPointF &p) {
            return p.x() == t[i] && p.y() == double(values[i]);
        });
        QVERIFY2(found, qPrintable(QStringLiteral("sample %1 (%2) lost").arg(i).arg(double(values[i]))));
    }
    // Every column's lowest and highest value is there: no peak is lost.
    QMap<qint64, QPair<float, float>> extremes;
    for (int i = 0; i < n; ++i) {
        if (t[i] < x0 || t[i] > x1 || std::isnan(values[i]))
            continue;
        const qint64 c = qint64(std::floor((t[i] - x0) * columns / (x1 - x0)));
        auto it = extremes.find(c);
        if (it == extremes.end())
            extremes.insert(c, {values[i], values[i]});
        else
            *it = {std::min(it->first, values[i]), std::max(it->second, values[i])};
    }
    for (auto it = extremes.cbegin(); it != extremes.cend(); ++it) {
        for (float v : {it.value().first, it.value().second}) {
            const bool found = std::any_of(out.cbegin(), out.cend(), [&](const QPointF &p) {
                return p.y() == double(v)
                       && qint64(std::floor((p.x() - x0) * columns / (x1 - x0))) == it.key();
            });
            QVERIFY2(found, qPrintable(QStringLiteral("column %1 lost %2").arg(it.key()).arg(double(v))));
        }
    }
    if (breakAfter >= 0) {
        const int i = int(std::find_if(out.cbegin(), out.cend(), [&](const QPointF &p) { return p.x() == t[breakAfter]; })
                          - out.cbegin());
        QVERIFY(i + 1 < out.size());
        QVERIFY2(std::isnan(out[i + 1].y()), "the line runs across the gap");
    } else {
        QCOMPARE(breaks, 0);
    }
}

void tst_archive_chart::smallArchive_data()
{
    QTest::addColumn<quint32>("imageSerial");
    QTest::addColumn<bool>("converted");
    QTest::newRow("the detector that wrote it") << 77u << true;
    QTest::newRow("another detector") << 78u << false;
}

void tst_archive_chart::smallArchive()
{
    QFETCH(quint32, imageSerial);
    QFETCH(bool, converted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IVRAM00000077.txt"));
    writeSmallArchive(path);
    Command cmd;
    setUpDetector(cmd, imageSerial);
    ArchiveChart chart;
    QVERIFY2(chart.load(path, cmd), qPrintable(chart.error()));
    QCOMPARE(chart.serialNumber, 77u);
    QCOMPARE(chart.deviceNote().isEmpty(), converted);
    QCOMPARE(chart.records, 12);
    QCOMPARE(chart.measurements, 7);
    QCOMPARE(chart.skippedLines, 1);
    QCOMPARE(chart.firstTime, ms(at(0)));
    QCOMPARE(chart.lastTime, ms(at(11)));
    QCOMPARE(chart.channels.size(), 4);
    QCOMPARE(chart.channels[0].name, converted ? QStringLiteral("1.CH4") : QStringLiteral("Канал 1"));
    QCOMPARE(chart.channels[0].unit, converted ? QStringLiteral("mg/m3") : QStringLiteral("PPM"));

    // Values at the measurement times; no value at the damaged record's time;
    // the line breaks at the power off.
    const float f = converted ? 2.0f : 1.0f;
    const float gap = qQNaN();
    QCOMPARE(chart.times, (QVector<double>{ms(at(1)), ms(at(2)), ms(at(3)), ms(at(5)), ms(at(6)), ms(at(7)),
                                           ms(at(9)), ms(at(11))}));
    const QVector<float> ch0 = {5 * f, 12 * f, 25 * f, 8 * f, 8 * f, 8 * f, gap, 3 * f};
    QVERIFY2(sameValues(chart.channels[0].values, ch0), qPrintable(show(chart.channels[0].values)));
    const QVector<float> ch2 = {0, 0, 0, 0, 0, 0, gap, gap};
    QVERIFY2(sameValues(chart.channels[2].values, ch2), qPrintable(show(chart.channels[2].values)));

    // Channel 0's thresholds: the power-on record's at the start (over the
    // device image's), the settings change's from then on; the damaged
    // record's bytes never become thresholds.
    const QVector<ThresholdStep> &steps = chart.channels[0].thresholds;
    QCOMPARE(steps.size(), 2);
    QCOMPARE(steps[0].time, ms(at(0)));
    QCOMPARE(steps[0].threshold1, 11 * f);
    QCOMPARE(steps[0].threshold2, 21 * f);
    QCOMPARE(steps[1].time, ms(at(4)));
    QCOMPARE(steps[1].threshold1, 15 * f);
    QCOMPARE(steps[1].threshold2, 30 * f);
    float t1 = 0, t2 = 0;
    QVERIFY(chart.thresholdsAt(0, ms(at(11)), &t1, &t2));
    QCOMPARE(t1, 15 * f);

    // Threshold 1's alarm runs from the first record above it to the first
    // record below it, across the settings change; threshold 2's within it;
    // the sensor fault until the power off.
    struct Episode { ChartEpisode::Kind kind; int channel; quint16 bits; double start, end; };
    const QVector<Episode> episodes = {
        {ChartEpisode::Alarm, 0, 0x0001, ms(at(2)), ms(at(5))},
        {ChartEpisode::Alarm, 0, 0x0002, ms(at(3)), ms(at(5))},
        {ChartEpisode::Fault, 1, 0x0040, ms(at(6)), ms(at(9))},
    };
    QCOMPARE(chart.episodes.size(), episodes.size());
    for (int i = 0; i < episodes.size(); ++i) {
        const ChartEpisode &e = chart.episodes[i];
        QCOMPARE(int(e.kind), int(episodes[i].kind));
        QCOMPARE(e.channel, episodes[i].channel);
        QCOMPARE(e.bits, episodes[i].bits);
        QCOMPARE(e.start, episodes[i].start);
        QCOMPARE(e.end, episodes[i].end);
    }

    QCOMPARE(chart.gaps.size(), 1);
    QCOMPARE(chart.gaps[0].start, ms(at(9)));
    QCOMPARE(chart.gaps[0].end, ms(at(10)));

    struct Expected { ChartMarker::Kind kind; double time; QVector<int> channels; };
    const QVector<Expected> expected = {
        {ChartMarker::PowerOn, ms(at(0)), {}},
        {ChartMarker::SettingsChanged, ms(at(4)), {0}},
        {ChartMarker::BumpTest, ms(at(6)), {}},
        {ChartMarker::Calibration, ms(at(7) + 30), {1}},
        {ChartMarker::Damaged, ms(at(8)), {}},
        {ChartMarker::PowerOff, ms(at(9)), {}},
        {ChartMarker::PowerOn, ms(at(10)), {}},
    };
    QCOMPARE(chart.markers.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(int(chart.markers[i].kind), int(expected[i].kind));
        QCOMPARE(chart.markers[i].time, expected[i].time);
        QCOMPARE(chart.markers[i].channels, expected[i].channels);
    }
    QVERIFY(!chart.markerText(chart.markers[4]).isEmpty());
    QVERIFY(chart.episodeText(chart.episodes[1]).contains(QStringLiteral("порог 2")));
}

void tst_archive_chart::damagedTimeNotTrusted()
{
    // A damaged record whose time bytes are garbage (year 2106) is marked at
    // the record before it and does not stretch the chart's time span.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IVM00000077.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QByteArray &r : {measurement(0, 10, 0), record(0x0013, 101, 0xFFFFFFFFu), measurement(2, 20, 0)})
        f.write(r.toHex().toUpper() + "\r\n");
    f.close();
    Command cmd;
    setUpDetector(cmd, 77);
    ArchiveChart chart;
    QVERIFY2(chart.load(path, cmd), qPrintable(chart.error()));
    QCOMPARE(chart.markers.size(), 1);
    QCOMPARE(int(chart.markers[0].kind), int(ChartMarker::Damaged));
    QCOMPARE(chart.markers[0].time, ms(at(0)));
    QCOMPARE(chart.lastTime, ms(at(2)));
    QCOMPARE(chart.times.size(), 2);
}

void tst_archive_chart::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file at all
    QTest::addColumn<int>("failure");
    QTest::newRow("missing") << QByteArray() << int(ArchiveChart::Failure::CannotOpen);
    QTest::newRow("empty") << QByteArray("") << int(ArchiveChart::Failure::Empty);
    QTest::newRow("blank lines") << QByteArray("\r\n\r\n") << int(ArchiveChart::Failure::Empty);
    QTest::newRow("archive report")
        << QByteArray("x — номер канала\r\nОшибки канала:\r\n") << int(ArchiveChart::Failure::Foreign);
    QTest::newRow("configuration file, 20-byte lines")
        << QByteArray(QByteArray(20, '\x11').toHex().toUpper() + "\r\n") << int(ArchiveChart::Failure::Foreign);
    QTest::newRow("Intel HEX firmware")
        << QByteArray(":10000000" + QByteArray(16, '\x22').toHex().toUpper() + "E0\r\n")
        << int(ArchiveChart::Failure::Foreign);
    QTest::newRow("hex with text in the line")
        << QByteArray(record(4, 1, kT0).toHex().toUpper() + " ok\r\n") << int(ArchiveChart::Failure::Foreign);
}

void tst_archive_chart::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(int, failure);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IVM00000077.txt"));
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    Command cmd;
    ArchiveChart chart;
    QVERIFY(!chart.load(path, cmd));
    QCOMPARE(int(chart.failure()), failure);
    QVERIFY(chart.error().contains(QStringLiteral("IVM00000077.txt")));
    QVERIFY(chart.times.isEmpty());
}

void tst_archive_chart::summaryKeepsSamePoints_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("samples");
    QTest::addColumn<uint>("seed");

    // Sizes around the block sizes (16, 256, 4096, 65536) and past them.
    for (const char *shape : {"noise", "three levels (ties)", "flat", "falling", "breaks", "shared times"})
        for (int n : {1, 15, 16, 17, 257, 4097, 70001})
            QTest::addRow("%s, %d samples", shape, n) << QString::fromLatin1(shape) << n << uint(n * 7 + 1);
    QTest::newRow("breaks, 300000 samples") << QStringLiteral("breaks") << 300000 << 99u;
}

// Decimating through the summary keeps exactly the points that decimating
// sample by sample keeps, for random visible ranges and plot widths.
void tst_archive_chart::summaryKeepsSamePoints()
{
    QFETCH(QString, shape);
    QFETCH(int, samples);
    QFETCH(uint, seed);
    std::mt19937 random(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    QVector<double> t(samples);
    QVector<float> v(samples);
    double now = 1.7e12;
    int off = 0; // samples left of a break
    for (int i = 0; i < samples; ++i) {
        // A minute apart, or (shared times) several samples at one time.
        if (shape != QLatin1String("shared times") || random() % 3 == 0)
            now += 60000.0 * (1 + random() % 3);
        t[i] = now;
        if (shape == QLatin1String("three levels (ties)"))
            v[i] = float(random() % 3);
        else if (shape == QLatin1String("flat"))
            v[i] = 20.9f;
        else if (shape == QLatin1String("falling"))
            v[i] = float(samples - i);
        else
            v[i] = float(uniform(0, 100));
        // Breaks: runs of NaN where the detector was off, single NaN samples.
        if (shape == QLatin1String("breaks") && off == 0 && random() % 500 == 0)
            off = 1 + int(random() % 40);
        if (off > 0) {
            v[i] = qQNaN();
            --off;
        }
    }
    DecimationSummary summary;
    summary.build(v.constData(), samples);
    const double first = t.first(), span = std::max(60000.0, t.last() - t.first());
    for (int run = 0; run < 300; ++run) {
        double from = first + uniform(-0.1, 1.0) * span;
        double to = run == 0 ? t.last() : from + span * std::pow(10.0, uniform(-6, 0.1));
        if (run == 0)
            from = first;
        const int widths[] = {1, 7, 885, 3000, 100000};
        const int columns = widths[random() % 5];
        const QVector<QPointF> plain = decimate(t.constData(), v.constData(), samples, from, to, columns);
        const QVector<QPointF> fast = decimate(t.constData(), v.constData(), samples, from, to, columns, &summary);
        QString where;
        QVERIFY2(samePoints(plain, fast, &where),
                 qPrintable(QStringLiteral("range %1 .. %2 ms, %3 columns: %4")
                                .arg(from - first, 0, 'f', 0)
                                .arg(to - first, 0, 'f', 0)
                                .arg(columns)
                                .arg(where)));
        // The value range found through the summary is that of the points
        // kept, whatever the width.
        double lowest = qInf(), highest = -qInf();
        for (const QPointF &p : plain) {
            if (!std::isnan(p.y())) {
                lowest = std::min(lowest, p.y());
                highest = std::max(highest, p.y());
            }
        }
        double a = qQNaN(), b = qQNaN();
        const bool found = valueRange(t.constData(), v.constData(), samples, from, to, &summary, &a, &b);
        QCOMPARE(found, std::isfinite(lowest));
        if (found) {
            QCOMPARE(a, lowest);
            QCOMPARE(b, highest);
        }
    }
}

// A synchronised file of some hundreds of records with odd lines among them
// (they are decoded on both cores): each line is taken or skipped as a line
// read on its own would be.
void tst_archive_chart::oddLinesAmongMany()
{
    QTemporaryDir dir;
    ArchiveStory story;
    story.records = 1200;
    story.channels = 4;
    const QString storyPath = dir.filePath(QStringLiteral("story.txt"));
    QVERIFY(writeArchiveStory(storyPath, story));
    QFile in(storyPath);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = in.readAll().split('\n');
    QCOMPARE(lines.takeLast(), QByteArray()); // after the last LF
    QCOMPARE(lines.size(), 1200);
    // Record 700 (a measurement: 8 hours of them follow the power-on
    // record 482) is written a second time in lower case, LF alone, and
    // taken; then lines no record is read from.
    QVERIFY(lines[699].startsWith("0400"));
    const QByteArray lower = lines[699].toLower().chopped(1);
    const QList<QByteArray> odd = {lower,
                                   "\r",                        // blank
                                   ":" + lines[700],             // a colon in front
                                   lines[701].left(100) + "\r", // cut short
                                   lines[702].chopped(1) + "00\r", // a byte too many
                                   lines[703].chopped(1) + " \r"}; // a space before CR LF
    for (int i = odd.size() - 1; i >= 0; --i)
        lines.insert(700, odd[i]);
    const QString path = dir.filePath(story.fileName());
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(lines.join('\n') + '\n');
    out.close();

    Command cmd;
    describeStoryDetector(cmd, story);
    ArchiveChart chart;
    QVERIFY2(chart.load(path, cmd), qPrintable(chart.error()));
    QCOMPARE(chart.records, 1201);
    QCOMPARE(chart.skippedLines, 5);
    // The lower-case copy is one more sample of the same time and values.
    const QByteArray bytes = QByteArray::fromHex(lines[699]);
    const double time = ms(qFromLittleEndian<quint32>(bytes.constData() + 8));
    QCOMPARE(chart.times.count(time), 2);
    const int at = chart.times.indexOf(time);
    QCOMPARE(chart.times[at + 1], time);
    for (int k = 0; k < 4; ++k) {
        const float raw = qFromLittleEndian<quint16>(bytes.constData() + 24 + 24 * k + 12);
        QCOMPARE(chart.channels[k].values[at], raw / 10);
        QCOMPARE(chart.channels[k].values[at + 1], raw / 10);
    }
}

// A synchronised file of 262,144 records of ten channels (139 MB of hex
// lines, read in pieces and on both cores): every record is taken, in
// order, with its values; the story's gaps, markers and alarms are all
// there; the whole range and a zoomed one decimate to the same points with
// and without the summary.
void tst_archive_chart::bigSynchronisedFile()
{
    QTemporaryDir dir;
    ArchiveStory story;
    story.records = 262144;
    const QString path = dir.filePath(story.fileName());
    QVERIFY(writeArchiveStory(path, story));
    Command cmd;
    describeStoryDetector(cmd, story);
    ArchiveChart chart;
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(chart.load(path, cmd), qPrintable(chart.error()));
    qInfo("read in %lld ms", timer.elapsed());
    QCOMPARE(chart.records, story.records);
    QCOMPARE(chart.skippedLines, 0);
    QVERIFY(chart.deviceNote().isEmpty());
    QCOMPARE(chart.channels.size(), 10);

    // What the file holds, line by line: the record kinds, the bump tests
    // and the runs of records with channel 1's threshold 1 (an alarm
    // episode each; power records end one, settings and damaged records
    // do not).
    int on = 0, off = 0, settings = 0, damaged = 0, measurements = 0, bumps = 0, alarms = 0;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        char line[1024];
        bool alarmBefore = false;
        while (f.readLine(line, sizeof line) > 0) {
            const QByteArray r = QByteArray::fromHex(QByteArray::fromRawData(line, 48 + 52));
            switch (qFromLittleEndian<quint16>(r.constData())) {
            case 0: ++on; alarmBefore = false; break;
            case 1: ++off; alarmBefore = false; break;
            case 0x0030: ++settings; break;
            case 0x0013: ++damaged; break;
            case 4: {
                ++measurements;
                bumps += (quint8(r[12]) & 0x80) != 0;
                const bool alarm = qFromLittleEndian<quint16>(r.constData() + 24 + 2) & 1;
                alarms += alarm && !alarmBefore;
                alarmBefore = alarm;
                break;
            }
            default: QFAIL(line);
            }
        }
    }
    QCOMPARE(on + off + settings + damaged + measurements, story.records);
    QCOMPARE(chart.measurements, measurements);
    QVERIFY(on > 500 && settings > 40 && damaged == 1 && alarms > 100);
    int markers[7] = {};
    for (const ChartMarker &m : chart.markers)
        ++markers[m.kind];
    QCOMPARE(markers[ChartMarker::PowerOn], on);
    QCOMPARE(markers[ChartMarker::PowerOff], off);
    QCOMPARE(markers[ChartMarker::SettingsChanged], settings);
    QCOMPARE(markers[ChartMarker::Damaged], damaged);
    QCOMPARE(markers[ChartMarker::BumpTest], bumps);
    QCOMPARE(chart.gaps.size(), on - 1);
    int episodes = 0;
    for (const ChartEpisode &e : chart.episodes)
        episodes += e.kind == ChartEpisode::Alarm && e.channel == 0 && e.bits == 0x0001;
    QCOMPARE(episodes, alarms);
    // Samples: every measurement, and one break at each power off; in time
    // order as written.
    QCOMPARE(chart.times.size(), measurements + off);
    QVERIFY(std::is_sorted(chart.times.cbegin(), chart.times.cend()));
    // Channel 10 never alarms: each value is 37.0 .. 38.9 (the noise).
    int breaks = 0;
    for (int i = 0; i < chart.times.size(); ++i) {
        const float v = chart.channels[9].values[i];
        if (std::isnan(v)) {
            ++breaks;
            continue;
        }
        QVERIFY2(v >= 37.0f && v < 39.0f, qPrintable(QStringLiteral("sample %1: %2").arg(i).arg(double(v))));
    }
    QCOMPARE(breaks, off);

    for (const auto &range : {std::make_pair(chart.firstTime, chart.lastTime),
                              std::make_pair(chart.firstTime + 3e10, chart.firstTime + 3e10 + 7 * 86400e3)}) {
        for (int k : {0, 9}) {
            const QVector<QPointF> plain = decimate(chart.times.constData(), chart.channels[k].values.constData(),
                                                    chart.times.size(), range.first, range.second, 885);
            QString where;
            QVERIFY2(samePoints(plain, chart.line(k, range.first, range.second, 885), &where), qPrintable(where));
            QVERIFY(plain.size() <= 4 * 885 + 2 * 885 + 8);
        }
    }
}

QTEST_GUILESS_MAIN(tst_archive_chart)
#include "tst_archive_chart.moc"
