// The calibration steps' arithmetic on the device image (gas and threshold
// shown in the displayed unit, the live reading rounded as the detector
// shows it) and the calibration journal file.
#include "calibration_link.h"
#include "command.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCalibrationLink : public QObject
{
    Q_OBJECT

private slots:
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
