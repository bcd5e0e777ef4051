// The calibration steps' arithmetic on the device image (gas and threshold
// shown in the displayed unit, the live reading rounded as the detector
// shows it), the calibration journal file, and, against a scripted detector
// on a pseudo-terminal, what a bump test's option bits are taken to mean and
// how a calibration tick's reads end when the line is lost.
#include "calibration_link.h"
#include "command.h"
#include "command_link.h"
#include "pty_peer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// A detector on a pseudo-terminal that echoes every write, answers the
// device options (0x0220) from a script, and every other read with zeros.
// It can fall silent, or refuse one read with exception 2, from a given
// request on.
class ScriptedDetector
{
public:
    // The answer to a read of the options: a value of device_options, or
    // Silent (no reply, the line is lost), or Refused (exception 2).
    static constexpr int Silent = -1;
    static constexpr int Refused = -2;
    std::atomic<int> options{0};
    // Requests (whole frames, retries included) answered before falling silent.
    std::atomic<int> answerLimit{1 << 30};
    // A read of this "page register" is refused with exception 2.
    QString refusedRead;

    ScriptedDetector()
    {
        peer.setResponder([this](const QByteArray &frame) { return respond(frame); });
        peer.start();
    }

    bool connect(Command &cmd)
    {
        cmd.modbus_address = 1;
        // The scripted detector answers register reads and writes only.
        if (!openLineWithoutHandshake(cmd, peer.slavePath()))
            return false;
        cmd.inter_chunk_timeout_ms = 4;
        return true;
    }

    // The distinct requests received ("function page register count"),
    // retries of one request counted once.
    QStringList requests() const
    {
        QStringList out;
        QByteArray previous;
        for (const PtyPeer::Frame &f : peer.frames()) {
            if (!PtyPeer::hasGoodCrc(f.bytes) || f.bytes == previous)
                continue;
            previous = f.bytes;
            out << describe(f.bytes);
        }
        return out;
    }

    static QString describe(const QByteArray &frame)
    {
        const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
        const int count = quint8(frame[4]) << 8 | quint8(frame[5]);
        return QStringLiteral("%1 %2 %3 %4").arg(quint8(frame[1])).arg(address >> 12, 1, 16)
            .arg(address & 0x0FFF, 4, 16, QLatin1Char('0')).arg(count);
    }

private:
    PtyPeer::Reply respond(const QByteArray &frame)
    {
        if (!PtyPeer::hasGoodCrc(frame) || frame.size() < 8)
            return {};
        std::lock_guard<std::mutex> lock(mutex);
        if (++answered > answerLimit)
            return {};
        const int function = quint8(frame[1]);
        const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
        const int count = quint8(frame[4]) << 8 | quint8(frame[5]);
        if (function == 16)
            return PtyPeer::answer(PtyPeer::withCrc(frame.left(6)));
        QVector<quint16> words(count, 0);
        const bool optionsRead = function == 3 && address == 0xA220;
        const QString what = QStringLiteral("%1 %2").arg(address >> 12, 1, 16).arg(address & 0x0FFF, 4, 16, QLatin1Char('0'));
        int answer = 0;
        if (optionsRead) {
            answer = options;
            words[0] = quint16(answer);
        }
        if (answer == Silent)
            return {};
        if (answer == Refused || what == refusedRead) {
            QByteArray reply = frame.left(2);
            reply[1] = char(reply[1] | 0x80);
            reply += char(2);
            return PtyPeer::answer(PtyPeer::withCrc(reply));
        }
        QByteArray reply = frame.left(2);
        reply += char(2 * count);
        for (quint16 w : words) {
            reply += char(w >> 8);
            reply += char(w & 0xFF);
        }
        return PtyPeer::answer(PtyPeer::withCrc(reply));
    }

    PtyPeer peer;
    std::mutex mutex;
    int answered = 0;
};

} // namespace

class TestCalibrationLink : public QObject
{
    Q_OBJECT

private slots:
    // What successive readings of the options after a start make of a bump
    // test: its result bit counts only once the test has been seen running.
    void bumpTestOutcome_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QVector<int>>("answers");
        QTest::addColumn<int>("outcome");
        const int run = int(Calib::OptBumpRunning), passed = int(Calib::OptBumpPassed);
        const int S = ScriptedDetector::Silent, R = ScriptedDetector::Refused;
        QTest::newRow("p0 seen running, ends passed") << 0 << QVector<int>{run, run, passed} << int(Calib::BumpState::Passed);
        QTest::newRow("p1 seen running, ends failed") << 1 << QVector<int>{run, 0} << int(Calib::BumpState::Failed);
        QTest::newRow("p1 a passed bit never seen running: an earlier test's")
            << 1 << QVector<int>{passed} << int(Calib::BumpState::NotRunning);
        QTest::newRow("p0 the result bit read as the test ends counts")
            << 0 << QVector<int>{run | passed, passed} << int(Calib::BumpState::Passed);
        QTest::newRow("p1 silent after running: outcome unknown") << 1 << QVector<int>{run, S, passed} << int(Calib::BumpState::LinkLost);
        QTest::newRow("p0 silent from the start") << 0 << QVector<int>{S} << int(Calib::BumpState::LinkLost);
        QTest::newRow("p1 a refused read tells nothing") << 1 << QVector<int>{R, run, R, passed} << int(Calib::BumpState::Passed);
        QTest::newRow("p0 an outcome stays") << 0 << QVector<int>{run, 0, run, passed} << int(Calib::BumpState::Failed);
    }

    void bumpTestOutcome()
    {
        QFETCH(int, layout);
        QFETCH(QVector<int>, answers);
        QFETCH(int, outcome);
        ScriptedDetector detector;
        Command cmd;
        QVERIFY(detector.connect(cmd));
        cmd.protocol_version = qint16(layout);
        cmd.device_code = 405;

        Calib::BumpWatch watch;
        watch.start(cmd);
        QCOMPARE(int(watch.state()), int(Calib::BumpState::Waiting));
        for (int answer : answers) {
            detector.options = answer;
            watch.poll(cmd);
        }
        QCOMPARE(int(watch.state()), outcome);
        // Every reading was of the options of the layout in use.
        const QString read = layout == 0 ? QStringLiteral("3 a 0220 1") : QStringLiteral("3 a 0220 2");
        for (const QString &r : detector.requests())
            QCOMPARE(r, read);
    }

    // The reads of one calibration tick on a second-protocol M4: a detector
    // that falls silent ends them at once (each silent read costs all its
    // attempts), one that refuses a read is read on.
    void liveReadsEndAtALostLine_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("lost");
        QTest::newRow("all answered") << (1 << 30) << QString() << 7 << false;
        QTest::newRow("channel 1 refused") << (1 << 30) << QStringLiteral("1 0020") << 7 << false;
        QTest::newRow("silent from channel 1 on") << 1 << QString() << 2 << true;
    }

    void liveReadsEndAtALostLine()
    {
        QFETCH(int, answered);
        QFETCH(QString, refused);
        QFETCH(int, requests);
        QFETCH(bool, lost);
        ScriptedDetector detector;
        detector.refusedRead = refused;
        Command cmd;
        QVERIFY(detector.connect(cmd));
        cmd.protocol_version = 1;
        QVERIFY(cmd.SetModel(405));
        for (int k = 0; k < 10; ++k)
            cmd.p1.channel[k].channel_page = qint16(k);
        detector.answerLimit = answered;

        const quint16 result = Calib::readLive(cmd);
        QCOMPARE(Calib::lineLost(result), lost);
        QCOMPARE(Link::anyFailed(result), lost || !refused.isEmpty());
        const QStringList sent = detector.requests();
        QCOMPARE(sent.size(), requests);
        QCOMPARE(sent.value(0), QStringLiteral("4 0 0020 28"));
        if (!lost)
            QCOMPARE(sent.mid(4, 2), (QStringList{QStringLiteral("4 a 0011 %1").arg(Command::count_reg_fw[cmd.count_reg_fw_Protocol_2()][1]),
                                                  QStringLiteral("4 a 0060 3")}));
    }

    void gasValueP0_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("gasCount");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<double>("shown");
        // One decimal in the base unit: counts / 10.
        QTest::newRow("calibration gas") << int(Calib::KindSpan) << 205 << 0 << 20.5;
        QTest::newRow("threshold 1 rising") << int(Calib::KindBump) << 205 << 195 << 19.5;
        QTest::newRow("threshold 1 falling shows its magnitude") << int(Calib::KindBump) << 205 << (0x8000 | 195) << 19.5;
    }

    void gasValueP0()
    {
        QFETCH(int, kind);
        QFETCH(int, gasCount);
        QFETCH(int, threshold);
        QFETCH(double, shown);
        Command cmd;
        cmd.protocol_version = 0;
        ChannelRecordP0 &ch = cmd.p0.channel[2];
        ch.calib_gas_concentration = quint16(gasCount);
        ch.alarm_threshold_1 = quint16(threshold);
        ch.discreteness_base = 10;
        QCOMPARE(Calib::gasValue(cmd, 2, quint8(kind), 1.0f), shown);
    }

    void storedGasRoundTrips()
    {
        Command cmd;
        cmd.protocol_version = 0;
        cmd.p0.channel[0].discreteness_base = 100;
        Calib::storeGas(cmd, 0, 1.234, 1.0f);
        QCOMPARE(int(cmd.p0.channel[0].calib_gas_concentration), 123);
        // A factor of zero (unit coefficients missing) stores nothing.
        Calib::storeGas(cmd, 0, 5.0, 0.0f);
        QCOMPARE(int(cmd.p0.channel[0].calib_gas_concentration), 123);
    }

    void liveConcentrationRoundsToTheShownDecimals()
    {
        Command cmd;
        cmd.protocol_version = 0;
        cmd.p0.channel[1].concentration = 12.345f;
        cmd.p0.channel[1].discreteness_display = 10;
        QCOMPARE(Calib::liveConcentration(cmd, 1, 1.0f), 12.3);
        cmd.protocol_version = 1;
        cmd.p1.channel[1].concentration = 2.5f;
        QCOMPARE(Calib::liveConcentration(cmd, 1, 2.0f), 5.0);
    }

    void journalKeepsOneHeaderAndOneLinePerOutcome()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/log/calibration.csv");
        Calib::Record passed;
        passed.time = QDateTime(QDate(2026, 12, 1), QTime(10, 30, 0));
        passed.serial = 5301234;
        passed.model = 405;
        passed.channel = 1;
        passed.gas = QStringLiteral("H2S");
        passed.procedure = QStringLiteral("span");
        passed.cylinder = 20;
        passed.unit = QStringLiteral("PPM");
        passed.before = 18.5;
        passed.after = 20;
        passed.passed = true;
        Calib::Record failed = passed;
        failed.gas = QStringLiteral("C4H8, \"iso\"");
        failed.passed = false;
        failed.note = QStringLiteral("sensor error");

        QVERIFY(Calib::appendToJournal(path, passed));
        QVERIFY(Calib::appendToJournal(path, failed));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QDateTime stamped = passed.time;
        stamped.setOffsetFromUtc(passed.time.offsetFromUtc());
        const QString t = stamped.toString(Qt::ISODate);
        QVERIFY(t.startsWith(QLatin1String("2026-12-01T10:30:00")) && t.size() > 19); // with its offset
        QCOMPARE(lines, (QStringList{
            Calib::journalHeader(),
            t + QStringLiteral(",5301234,405,1,H2S,span,20,PPM,18.5,20,passed,"),
            t + QStringLiteral(",5301234,405,1,\"C4H8, \"\"iso\"\"\",span,20,PPM,18.5,20,failed,sensor error"),
        }));
    }

    void journalThatCannotBeWrittenSaysSo()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + QStringLiteral("/log"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QVERIFY(!Calib::appendToJournal(dir.path() + QStringLiteral("/log/calibration.csv"), Calib::Record{}));
    }
};

QTEST_GUILESS_MAIN(TestCalibrationLink)
#include "tst_calibration_link.moc"
