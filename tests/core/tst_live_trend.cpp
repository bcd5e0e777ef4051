// The history behind the live trends: the ring of samples (order, capacity,
// time window), what a successful or failed read adds for each channel
// (values in the displayed unit as the tiles show them, breaks for a channel
// off, a sensor fault or a failed read), and the thresholds in the displayed
// unit.
#include "live_trend.h"

#include "command.h"

#include <QtTest>

#include <cmath>
#include <memory>

using trend::LiveTrend;
using trend::SampleRing;

namespace {

// A fresh image of `channels` channels on layout p0 or p1, every channel on,
// shown in ppm with the given decimals.
std::unique_ptr<Command> image(int layout, int channels, int decimals = 0)
{
    auto cmd = std::make_unique<Command>();
    cmd->protocol_version = qint16(layout);
    cmd->channel_count = quint16(channels);
    cmd->device_code = 405;
    for (int k = 0; k < 10; ++k) {
        if (layout == 0) {
            cmd->p0.channel[k].channel_page = qint16(k);
            cmd->p0.channel[k].display_format = quint16(decimals << 4);
            cmd->p0.channel[k].discreteness_display = quint16(std::pow(10, decimals));
            cmd->p0.channel[k].discreteness_base = quint16(std::pow(10, decimals));
        } else {
            cmd->p1.channel[k].channel_page = qint16(k);
            cmd->p1.channel[k].display_format = quint16(decimals << 4);
        }
    }
    return cmd;
}

void setConcentration(Command &cmd, int k, float value)
{
    if (cmd.protocol_version == 0)
        cmd.p0.channel[k].concentration = value;
    else
        cmd.p1.channel[k].concentration = value;
}

QVector<double> values(const LiveTrend &t, int k)
{
    QVector<double> out;
    for (const QPointF &p : t.points(k))
        out.append(p.y());
    return out;
}

QVector<double> times(const LiveTrend &t, int k)
{
    QVector<double> out;
    for (const QPointF &p : t.points(k))
        out.append(p.x());
    return out;
}

} // namespace

class TestLiveTrend : public QObject
{
    Q_OBJECT

private slots:
    void ringKeepsTheNewestInOrder();
    void windowDropsOldSamples();
    void readsBecomeSamples_data();
    void readsBecomeSamples();
    void channelOffAndSensorFaultBreakTheLine();
    void failedReadBreaksWithoutAReading();
    void thresholdsInTheDisplayedUnit_data();
    void thresholdsInTheDisplayedUnit();
};

void TestLiveTrend::ringKeepsTheNewestInOrder()
{
    SampleRing ring(3);
    for (int i = 1; i <= 5; ++i)
        ring.push({i * 1000, double(i)});
    QCOMPARE(ring.size(), 3);
    QCOMPARE(ring.capacity(), 3);
    QCOMPARE(ring.at(0).value, 3.0);
    QCOMPARE(ring.at(1).value, 4.0);
    QCOMPARE(ring.at(2).value, 5.0);
    QCOMPARE(ring.last().timeMs, qint64(5000));

    // A full trend keeps its capacity's newest samples, however long it runs.
    LiveTrend t(3600 * 1000, 4);
    for (int i = 0; i < 10; ++i)
        t.add(0, i * 1000, i);
    QCOMPARE(values(t, 0), (QVector<double>{6, 7, 8, 9}));
}

void TestLiveTrend::windowDropsOldSamples()
{
    LiveTrend t(10 * 1000);
    for (int s = 0; s <= 20; ++s)
        t.add(0, s * 1000, s);
    // The newest sample is at 20 s: 10 s back is the oldest kept.
    QCOMPARE(times(t, 0).first(), 10000.0);
    QCOMPARE(t.readings(0), 11);
    // Another channel's newer sample moves the window for every channel.
    t.add(1, 25 * 1000, 1);
    QCOMPARE(times(t, 0).first(), 15000.0);
    QCOMPARE(t.latestMs(), qint64(25000));
}

void TestLiveTrend::readsBecomeSamples_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<float>("concentration");
    QTest::addColumn<double>("shown");
    QTest::newRow("p0 whole ppm") << 0 << 0 << 12.4f << 12.0;
    QTest::newRow("p0 one decimal") << 0 << 1 << 12.34f << 12.3;
    // The detector's 16-bit count: -1 wraps to 65535.
    QTest::newRow("p0 negative wraps") << 0 << 0 << -1.0f << 65535.0;
    QTest::newRow("p1 as read") << 1 << 2 << 20.9f << double(20.9f);
    QTest::newRow("p1 negative") << 1 << 1 << -0.5f << -0.5;
}

void TestLiveTrend::readsBecomeSamples()
{
    QFETCH(int, layout);
    QFETCH(int, decimals);
    QFETCH(float, concentration);
    QFETCH(double, shown);

    auto cmd = image(layout, 4, decimals);
    LiveTrend t;
    for (int tick = 0; tick < 3; ++tick) {
        for (int k = 0; k < 4; ++k)
            setConcentration(*cmd, k, k == 2 ? concentration : float(tick));
        t.record(*cmd, 1000 + tick * 1000);
    }
    // Oldest first, one sample per read, channel by channel.
    QCOMPARE(values(t, 0), (QVector<double>{0, 1, 2}));
    QCOMPARE(times(t, 0), (QVector<double>{1000, 2000, 3000}));
    QCOMPARE(t.readings(2), 3);
    QVERIFY2(qAbs(values(t, 2).last() - shown) < 1e-9, qPrintable(QString::number(values(t, 2).last(), 'g', 12)));
    QCOMPARE(t.readings(2), 3);
    QCOMPARE(trend::shownConcentration(*cmd, 2), values(t, 2).last());
    // Channels not in use get nothing.
    QCOMPARE(t.ring(4).size(), 0);
}

void TestLiveTrend::channelOffAndSensorFaultBreakTheLine()
{
    auto cmd = image(1, 2);
    LiveTrend t;
    setConcentration(*cmd, 0, 5);
    setConcentration(*cmd, 1, 7);
    t.record(*cmd, 1000);
    cmd->p1.channel[0].channel_page = 170; // switched off
    cmd->p1.channel[1].channel_status = 0x40; // sensor fault
    t.record(*cmd, 2000);
    t.record(*cmd, 3000); // still off: the break is already there
    cmd->p1.channel[0].channel_page = 0;
    cmd->p1.channel[1].channel_status = 0;
    t.record(*cmd, 4000);

    for (int k = 0; k < 2; ++k) {
        const QVector<double> v = values(t, k);
        QCOMPARE(v.size(), 3);
        QVERIFY(std::isfinite(v.at(0)));
        QVERIFY(std::isnan(v.at(1)));
        QVERIFY(std::isfinite(v.at(2)));
        QCOMPARE(times(t, k), (QVector<double>{1000, 2000, 4000}));
        QCOMPARE(t.readings(k), 2);
    }
}

void TestLiveTrend::failedReadBreaksWithoutAReading()
{
    auto cmd = image(0, 2);
    LiveTrend t;
    t.record(*cmd, 1000);
    t.recordFailure(2000);
    t.recordFailure(3000);
    QCOMPARE(t.readings(0), 1);
    QCOMPARE(t.ring(0).size(), 2);
    QVERIFY(std::isnan(t.ring(0).last().value));
    QCOMPARE(t.ring(0).last().timeMs, qint64(2000));
    // A channel that never had a reading gets no break either.
    QCOMPARE(t.ring(5).size(), 0);
    t.record(*cmd, 4000);
    QCOMPARE(t.readings(0), 2);
    QCOMPARE(t.ring(0).size(), 3);
    // An unknown layout records nothing.
    cmd->protocol_version = 2;
    t.record(*cmd, 5000);
    QCOMPARE(t.ring(0).size(), 3);
}

void TestLiveTrend::thresholdsInTheDisplayedUnit_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    // p0: counts of the base unit's last decimal; bit 15 (falling) is no part of the value.
    QTest::newRow("p0 whole") << 0 << 0 << 20.0 << 100.0;
    QTest::newRow("p0 one decimal") << 0 << 1 << 19.5 << 18.0;
    QTest::newRow("p1") << 1 << 2 << 10.0 << 20.5;
}

void TestLiveTrend::thresholdsInTheDisplayedUnit()
{
    QFETCH(int, layout);
    QFETCH(int, decimals);
    QFETCH(double, first);
    QFETCH(double, second);

    auto cmd = image(layout, 1, decimals);
    if (layout == 0) {
        const double scale = std::pow(10, decimals);
        cmd->p0.channel[0].alarm_threshold_1 = quint16(0x8000 | qRound(first * scale));
        cmd->p0.channel[0].alarm_threshold_2 = quint16(qRound(second * scale));
    } else {
        cmd->p1.channel[0].alarm_threshold_1 = float(first);
        cmd->p1.channel[0].alarm_threshold_2 = float(second);
    }
    const trend::Thresholds t = trend::shownThresholds(*cmd, 0);
    QVERIFY2(qAbs(t.first - first) < 1e-6, qPrintable(QString::number(t.first)));
    QVERIFY2(qAbs(t.second - second) < 1e-6, qPrintable(QString::number(t.second)));
}

QTEST_GUILESS_MAIN(TestLiveTrend)
#include "tst_live_trend.moc"
