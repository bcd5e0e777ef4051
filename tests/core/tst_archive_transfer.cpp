// The archive download by time and the synchronisation against the detector
// simulator's archive ring: the files hold exactly the detector's records, in
// order, none lost or repeated, through lost, corrupt and split replies, a
// hang-up, a cancel, record numbers past 65535, a cut last line, a full disk
// and a model without an archive.
//
// The expected records are read from a second, fault-free simulator with the
// same options over a plain line, so the test does not trust the code it
// checks. Longer runs over many seeds: IVRA_ARCHIVE_SOAK=<seeds> (see README).
#include "archive_rig.h"
#include "archive_transfer.h"
#include "command.h"
#include "job_recorder.h"
#include "sim_process.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

constexpr quint32 kSerial = 1234;
constexpr quint32 kEnd = 1765000000; // device time of the newest record
constexpr int kInterval = 60;

int recordSize(quint16 model) { return models::of(model).archiveRecordSize; }

// The records [first, end) as a simulator with these options sends them,
// as the lines of a hex-line file.
QByteArray expectedLines(const QStringList &options, quint32 first, quint32 end, int size)
{
    SimProcess sim;
    if (!sim.start(options))
        return "simulator did not start";
    SimLine line;
    if (!line.open(sim.portPath()))
        return "line did not open";
    QByteArray out;
    for (quint32 n = first; n < end;) {
        const int count = int(qMin<quint32>(25, end - n));
        QByteArray request;
        request.append(char(0xFF)).append(char(12));
        request.append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
        request.append(char(0)).append(char(count));
        const QByteArray reply = line.transact(SimLine::withCrc(request), 1000, 5);
        if (!SimLine::crcOk(reply) || reply.size() != 5 + count * size || quint8(reply.at(2)) != count)
            continue; // read again
        for (int i = 0; i < count; ++i)
            out += reply.mid(3 + i * size, size).toHex().toUpper() + "\r\n";
        n += quint32(count);
    }
    return out;
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("no file");
}

// Record numbers of the function 12 requests and their counts, in order.
QVector<QPair<int, int>> recordRequests(const SimProcess &sim)
{
    QVector<QPair<int, int>> out;
    for (const SimLogEntry &e : sim.log())
        if (e.kind == QLatin1String("RX") && e.bytes.size() == 8 && quint8(e.bytes.at(1)) == 12)
            out.append({(quint8(e.bytes.at(2)) << 8) | quint8(e.bytes.at(3)),
                        (quint8(e.bytes.at(4)) << 8) | quint8(e.bytes.at(5))});
    return out;
}

// Where a diff of two record files starts, for a readable failure.
QString firstDifference(const QByteArray &got, const QByteArray &want)
{
    const QList<QByteArray> a = got.split('\n'), b = want.split('\n');
    for (int i = 0; i < qMax(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1 of %2/%3 lines differs").arg(i).arg(a.size() - 1).arg(b.size() - 1);
    return QString();
}

#define COMPARE_RECORDS(got, want) QVERIFY2((got) == (want), qPrintable(firstDifference(got, want)))

} // namespace

class tst_archive_transfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordsPerRequest_data();
    void recordsPerRequest();
    void downloadByTimeThroughFaults();
    void downloadThroughStall();
    void downloadWindow_data();
    void downloadWindow();
    void downloadCapsAtTheNewestRecords();
    void windowEndsInDeviceTime_data();
    void windowEndsInDeviceTime();
    void syncThroughHangUpAndResync();
    void syncAcrossRecordNumber65536();
    void syncFromRecord99AndAgain();
    void cancelKeepsRecordsAndSyncResumes();
    void shortRepliesNeverWriteStaleRecords();
    void cutLastLineIsRepaired();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void fullDiskIsReported();
    void modelWithoutArchiveSendsNothing();
    void readsOldestAndNewestRecord();
    void soak();

private:
    void downloadThroughFaults(int records, int seed);
    void hangUpAndResync(int records, int seed);
    QScopedPointer<QTemporaryDir> m_dir;
};

namespace {
// Records of the rings behind a faulty line in the default run (the
// figures of the soak run are 10,000).
constexpr int kFaultRing = 2000;
const QStringList kFaults = {"--drop-reply", "0.05", "--corrupt-byte", "0.05", "--split-reply", "0.01"};
} // namespace

void tst_archive_transfer::downloadThroughFaults(int records, int seed)
{
    // A ring behind a line that loses 5 % of the replies, corrupts a byte in
    // 5 % and splits 1 %: a window from the 100th record to the 100th but
    // last arrives whole, in order, once.
    const QStringList options = archiveRing(405, records, 1) + QStringList{"--seed", QString::number(seed)};
    ArchiveRig rig;
    QVERIFY2(rig.start(options + kFaults, 405, m_dir->path()), qPrintable(rig.error));
    const quint32 t0 = kEnd - quint32(records - 1) * kInterval; // time of record 1
    const quint32 first = 100, end = quint32(records) - 99;
    QVERIFY(rig.archive.read_archiv_filter(t0 + (first - 1) * kInterval, t0 + (end - 2) * kInterval, 120, kSerial));
    QVERIFY2(rig.ui.errors().isEmpty(), qPrintable(rig.ui.errors().join('\n')));
    QCOMPARE(rig.archive.address_archiv_start1, first);
    QCOMPARE(rig.archive.address_archiv_stop1, end);
    QCOMPARE(rig.archive.file_archive_in, m_dir->filePath("IVM00001234.txt"));
    COMPARE_RECORDS(fileText(rig.archive.file_archive_in), expectedLines(options, first, end, 120));
    QVERIFY(!rig.ui.isOpen());
}

void tst_archive_transfer::hangUpAndResync(int records, int seed)
{
    // The line hangs up in the middle of a synchronisation behind a faulty
    // line; a resync with the detector back completes the file without a
    // gap or a repeated record.
    const QStringList options = archiveRing(421, records, 1) + QStringList{"--seed", QString::number(seed)};
    const quint32 current = quint32(records) + 1;
    {
        ArchiveRig rig;
        // The hang-up after records / 60 requests of the synchronisation: the
        // simulator counts the connection's model read as its first.
        QVERIFY2(rig.start(options + kFaults + QStringList{"--hangup-after", QString::number(records / 60 + 1)}, 421,
                           m_dir->path()),
                 qPrintable(rig.error));
        QVERIFY(!rig.archive.synchronization_archiv(120, kSerial, current, 1));
        QCOMPARE(rig.ui.errors().size(), 1);
        QVERIFY(rig.ui.errors().first().startsWith(QStringLiteral("Ошибка: Ошибка обмена данными ")));
        QCOMPARE(rig.archive.file_archive_in, m_dir->filePath("IVRAM4P0001234.txt"));
        const qint64 size = QFileInfo(rig.archive.file_archive_in).size();
        QVERIFY(size > 0 && size % 242 == 0 && size < records * 242);
    }
    ArchiveRig rig;
    QVERIFY2(rig.start(options + kFaults, 421, m_dir->path()), qPrintable(rig.error));
    QVERIFY(rig.archive.synchronization_archiv(120, kSerial, current, 1));
    QVERIFY2(rig.ui.errors().isEmpty(), qPrintable(rig.ui.errors().join('\n')));
    COMPARE_RECORDS(fileText(rig.archive.file_archive_in), expectedLines(options, 1, current, 120));
}

void tst_archive_transfer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_archive_transfer::recordsPerRequest_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("records");
    QTest::newRow("M1, 48 bytes") << 48 << 24;
    QTest::newRow("M4, 120 bytes") << 120 << 24;
    QTest::newRow("M4 Plus, 168 bytes") << 168 << 16;
    QTest::newRow("no archive") << 0 << 0;
}

void tst_archive_transfer::recordsPerRequest()
{
    QFETCH(int, size);
    QFETCH(int, records);
    Command cmd;
    JobRecorder ui;
    QCOMPARE(ArchiveTransfer(cmd, ui).recordsPerRequest(quint16(size)), records);
}

void tst_archive_transfer::downloadByTimeThroughFaults()
{
    downloadThroughFaults(kFaultRing, 7);
}

void tst_archive_transfer::downloadThroughStall()
{
    // A detector paced at 115200 baud stalls for a second on the third
    // request of a download: it takes the repeats off the line meanwhile and
    // answers every one of them once it is back. The stall costs time only:
    // the file holds every record, once, in order.
    const int records = 480;
    const QStringList options = archiveRing(405, records, 1);
    const quint32 t0 = kEnd - quint32(records - 1) * kInterval;
    qint64 elapsed[2] = {};
    for (int stalled = 0; stalled < 2; ++stalled) {
        QStringList extra{"--baud", "115200"};
        // The simulator counts the connection's model read as its first request.
        if (stalled)
            extra << "--stall-after" << "4" << "--stall-ms" << "1000";
        ArchiveRig rig;
        QVERIFY2(rig.start(options + extra, 405, m_dir->path()), qPrintable(rig.error));
        QElapsedTimer timer;
        timer.start();
        QVERIFY2(rig.archive.read_archiv_filter(t0, kEnd, 120, kSerial), qPrintable(rig.ui.errors().join('\n')));
        elapsed[stalled] = timer.elapsed();
        QVERIFY2(rig.ui.errors().isEmpty(), qPrintable(rig.ui.errors().join('\n')));
        COMPARE_RECORDS(fileText(rig.archive.file_archive_in), expectedLines(options, 1, quint32(records) + 1, 120));
        QVERIFY(rig.sim.stop());
        if (stalled) {
            bool sawStall = false;
            for (const SimLogEntry &e : rig.sim.log())
                sawStall = sawStall || e.note.startsWith(QLatin1String("fault: stall over"));
            QVERIFY(sawStall);
        }
    }
    qInfo("%d records at 115200 baud: %lld ms; with a 1 s stall: %lld ms (the stall cost %lld ms)", records,
          elapsed[0], elapsed[1], elapsed[1] - elapsed[0]);
}

void tst_archive_transfer::downloadWindow_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<qint64>("from");       // record indexes of the window's ends
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QVector<int>>("counts"); // records asked for, request by request
    // Indexes count from record 1 of a 200-record ring.
    QTest::newRow("remainder request, 120 bytes") << 405 << qint64(10) << qint64(64) << QVector<int>{24, 24, 7};
    QTest::newRow("16 a request, 168 bytes") << 420 << qint64(0) << qint64(39) << QVector<int>{16, 16, 8};
    QTest::newRow("24 a request, 48 bytes") << 412 << qint64(0) << qint64(47) << QVector<int>{24, 24};
    QTest::newRow("empty window before the ring") << 405 << qint64(-50) << qint64(-10) << QVector<int>{};
    QTest::newRow("inverted window") << 405 << qint64(60) << qint64(40) << QVector<int>{};
}

void tst_archive_transfer::downloadWindow()
{
    QFETCH(int, model);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QVector<int>, counts);
    const QStringList options = archiveRing(model, 200, 1);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, quint16(model), m_dir->path()), qPrintable(rig.error));
    const qint64 t0 = qint64(kEnd) - 199 * kInterval;
    QVERIFY(rig.archive.read_archiv_filter(quint32(t0 + from * kInterval), quint32(t0 + to * kInterval),
                                       quint16(recordSize(quint16(model))), kSerial));
    QVector<int> asked;
    for (const auto &r : recordRequests(rig.sim))
        asked << r.second;
    QCOMPARE(asked, counts);
    const quint32 first = quint32(1 + qMax<qint64>(0, from));
    const quint32 end = counts.isEmpty() ? first : quint32(2 + to);
    QCOMPARE(fileText(rig.archive.file_archive_in),
             counts.isEmpty() ? QByteArray() : expectedLines(options, first, end, recordSize(quint16(model))));
}

void tst_archive_transfer::downloadCapsAtTheNewestRecords()
{
    // 40960 records in the window: the newest 32767 are fetched (from 8194
    // on), the range found is still reported whole. The whole run is the
    // throughput benchmark's; here two requests show where it starts.
    const QStringList options = archiveRing(404, 40960, 1);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 404, m_dir->path()), qPrintable(rig.error));
    rig.ui.cancelAtStep(3);
    QVERIFY(!rig.archive.read_archiv_filter(0, kEnd + 3600, 120, kSerial));
    QCOMPARE(rig.archive.address_archiv_start1, 1u);
    QCOMPARE(rig.archive.address_archiv_stop1, 40961u);
    QCOMPARE(recordRequests(rig.sim), (QVector<QPair<int, int>>{{8194, 24}, {8218, 24}}));
    QCOMPARE(fileText(rig.archive.file_archive_in), expectedLines(options, 8194, 8194 + 48, 120));
    QCOMPARE(rig.ui.calls().first(), QStringLiteral("open Выполнение процесса... | Завершить | 0..100"));
}

void tst_archive_transfer::windowEndsInDeviceTime_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<quint32>("newest");   // device time of the newest record
    QTest::addColumn<int>("startShift");   // seconds after the oldest record's shown time
    QTest::addColumn<int>("stopShift");    // seconds after the newest record's shown time
    QTest::addColumn<quint32>("first");    // records expected: first..last
    QTest::addColumn<quint32>("last");
    // Model 411 counts 0.9375 s: 16 device times make 15 seconds, so most
    // record times fall inside a second. Each residue of the newest record's
    // device time modulo 16 places it elsewhere within its second.
    for (quint32 residue : {0u, 1u, 2u, 7u, 8u, 15u}) {
        const quint32 newest = kEnd + residue;
        QTest::addRow("411, newest at +%u, stop at it", residue) << 411 << newest << 0 << 0 << 1u << 20u;
        QTest::addRow("411, newest at +%u, stop a second before", residue) << 411 << newest << 0 << -1 << 1u << 19u;
        QTest::addRow("411, newest at +%u, start a second after the oldest", residue)
            << 411 << newest << 1 << 0 << 2u << 20u;
    }
    QTest::newRow("412, stop at the newest") << 412 << kEnd << 0 << 0 << 1u << 20u;
    QTest::newRow("412, stop a second before") << 412 << kEnd << 0 << -1 << 1u << 19u;
    QTest::newRow("412, start a second after the oldest") << 412 << kEnd << 1 << 0 << 2u << 20u;
}

void tst_archive_transfer::windowEndsInDeviceTime()
{
    QFETCH(int, model);
    QFETCH(quint32, newest);
    QFETCH(int, startShift);
    QFETCH(int, stopShift);
    QFETCH(quint32, first);
    QFETCH(quint32, last);
    const QStringList options = {"--model", QString::number(model), "--archive-records", "20", "--archive-first", "1",
                                 "--archive-end", QString::number(newest)};
    ArchiveRig rig;
    QVERIFY2(rig.start(options, quint16(model), m_dir->path()), qPrintable(rig.error));

    // The times the archive window shows: device time × unit, truncated.
    const double unit = models::of(quint16(model)).deviceTimeUnitS;
    const auto shown = [unit](qint64 deviceTime) { return qint64(std::floor(double(deviceTime) * unit)); };
    const qint64 interval = std::lround(kInterval / unit);  // the simulator's record spacing
    const qint64 oldest = qint64(newest) - 19 * interval;
    const quint32 start = quint32(shown(oldest) + startShift);
    const quint32 stop = quint32(shown(newest) + stopShift);
    QVERIFY(rig.archive.read_archiv_filter(start, stop, quint16(recordSize(quint16(model))), kSerial));
    QVERIFY2(rig.ui.errors().isEmpty(), qPrintable(rig.ui.errors().join('\n')));
    COMPARE_RECORDS(fileText(rig.archive.file_archive_in), expectedLines(options, first, last + 1, recordSize(quint16(model))));

    // The search asks for exactly the device times shown within the window:
    // from the first shown at or after the start, to the last shown at or
    // before the stop.
    QByteArray search;
    for (const SimLogEntry &e : rig.sim.log())
        if (e.kind == QLatin1String("RX") && e.bytes.size() == 12 && quint8(e.bytes.at(1)) == 20)
            search = e.bytes;
    QVERIFY(!search.isEmpty());
    const qint64 from = qFromBigEndian<quint32>(search.constData() + 2);
    const qint64 to = qFromBigEndian<quint32>(search.constData() + 6);
    QVERIFY2(shown(from) >= start && shown(from - 1) < start, qPrintable(QString::number(from)));
    QVERIFY2(shown(to) <= stop && shown(to + 1) > stop, qPrintable(QString::number(to)));
}

void tst_archive_transfer::syncThroughHangUpAndResync()
{
    hangUpAndResync(kFaultRing, 11);
}

void tst_archive_transfer::syncAcrossRecordNumber65536()
{
    // A detector that has recorded long enough: records 64001 to 67000. The
    // current address 67001 is 1465 in 16 bits; the file must still fill.
    const QStringList options = archiveRing(405, 3000, 64001);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 405, m_dir->path()), qPrintable(rig.error));
    const QByteArray all = expectedLines(options, 64001, 67001, 120);
    // Half the records are already stored: the rest crosses 65536.
    {
        QFile file(m_dir->filePath("IVRAM00001234.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(all.left(1000 * 242));
    }
    QVERIFY(rig.archive.synchronization_archiv(120, kSerial, 67001, 64001));
    COMPARE_RECORDS(fileText(rig.archive.file_archive_in), all);
    const auto requests = recordRequests(rig.sim);
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().first, 65001);
    QCOMPARE(requests.last().first, int((67001 - 8) & 0xFFFF)); // the low 16 bits go on the wire

    // A download by time across the boundary too.
    const quint32 t0 = kEnd - 2999 * kInterval;
    QVERIFY(rig.archive.read_archiv_filter(t0 + 1400 * kInterval, t0 + 1600 * kInterval, 120, kSerial));
    QCOMPARE(rig.archive.address_archiv_start1, 65401u);
    QCOMPARE(fileText(rig.archive.file_archive_in), all.mid(1400 * 242, 201 * 242));
}

void tst_archive_transfer::syncFromRecord99AndAgain()
{
    const QStringList options = archiveRing(412, 119, 1);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 412, m_dir->path()), qPrintable(rig.error));
    const QByteArray all = expectedLines(options, 1, 120, 48);
    {
        QFile file(m_dir->filePath("IVRAM00001234.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(all.left(99 * 98)); // records 1 to 99
    }
    QVERIFY(rig.archive.synchronization_archiv(48, kSerial, 120, 1));
    QCOMPARE(recordRequests(rig.sim), (QVector<QPair<int, int>>{{100, 20}}));
    QCOMPARE(fileText(rig.archive.file_archive_in), all);
    // Up to date: nothing more is asked for.
    QVERIFY(rig.archive.synchronization_archiv(48, kSerial, 120, 1));
    QCOMPARE(recordRequests(rig.sim).size(), 1);
    QCOMPARE(fileText(rig.archive.file_archive_in), all);
    // From an empty file: from the oldest record on.
    QVERIFY(QFile::remove(rig.archive.file_archive_in));
    QVERIFY(rig.archive.synchronization_archiv(48, kSerial, 120, 1));
    QCOMPARE(recordRequests(rig.sim).mid(1).first(), qMakePair(1, 24));
    QCOMPARE(fileText(rig.archive.file_archive_in), all);
    QVERIFY(rig.ui.errors().isEmpty());
}

void tst_archive_transfer::cancelKeepsRecordsAndSyncResumes()
{
    const QStringList options = archiveRing(420, 500, 1);
    const QByteArray all = expectedLines(options, 1, 501, 168);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 420, m_dir->path()), qPrintable(rig.error));
    rig.ui.cancelAtStep(5);
    QVERIFY(!rig.archive.synchronization_archiv(168, kSerial, 501, 1));
    QVERIFY(!rig.ui.isOpen());
    QCOMPARE(fileText(rig.archive.file_archive_in), all.left(4 * 16 * 338)); // four requests of 16
    JobRecorder again;
    ArchiveTransfer resume(rig.cmd, again);
    resume.setLogFolder(m_dir->path());
    QVERIFY(resume.synchronization_archiv(168, kSerial, 501, 1));
    QCOMPARE(recordRequests(rig.sim)[4].first, 65);
    QCOMPARE(fileText(resume.file_archive_in), all);

    // A cancelled download keeps what it wrote too.
    JobRecorder cancelled;
    cancelled.cancelAtStep(3);
    ArchiveTransfer download(rig.cmd, cancelled);
    download.setLogFolder(m_dir->path());
    QVERIFY(!download.read_archiv_filter(0, kEnd, 168, kSerial));
    QCOMPARE(fileText(download.file_archive_in), all.left(2 * 16 * 338));
}

void tst_archive_transfer::shortRepliesNeverWriteStaleRecords()
{
    // The caller believes the detector holds five records more than it does
    // (the detector answers fewer, at last none): only real records are
    // stored, and the job ends with an error instead of a success.
    const QStringList options = archiveRing(404, 60, 1);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 404, m_dir->path()), qPrintable(rig.error));
    QVERIFY(!rig.archive.synchronization_archiv(120, kSerial, 66, 1));
    QCOMPARE(rig.ui.errors(), QStringList{QStringLiteral("Ошибка: Ошибка обмена данными 100")});
    QCOMPARE(fileText(rig.archive.file_archive_in), expectedLines(options, 1, 61, 120));
    // Requests: 24, 24, then 18 of which 12 came, then 6 asked three times.
    QVector<int> starts;
    for (const auto &r : recordRequests(rig.sim))
        starts << r.first;
    QCOMPARE(starts, (QVector<int>{1, 25, 49, 61, 61, 61}));
}

void tst_archive_transfer::cutLastLineIsRepaired()
{
    // An earlier append stopped in the middle of a line (a crash, a full
    // disk): the half record is dropped and fetched again whole.
    const QStringList options = archiveRing(405, 40, 1);
    const QByteArray all = expectedLines(options, 1, 41, 120);
    {
        QFile file(m_dir->filePath("IVRAM00001234.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(all.left(10 * 242 + 100));
    }
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 405, m_dir->path()), qPrintable(rig.error));
    QVERIFY(rig.archive.synchronization_archiv(120, kSerial, 41, 1));
    QCOMPARE(recordRequests(rig.sim).first().first, 11);
    QCOMPARE(fileText(rig.archive.file_archive_in), all);
}

void tst_archive_transfer::damagedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray record = QByteArray(240, 'A') + "\r\n";
    QTest::newRow("last line not hexadecimal") << record + QByteArray(239, 'A') + "Z\r\n";
    QTest::newRow("lines of another record size") << QByteArray(96, '0') + "\r\n" + QByteArray(96, '0') + "\r\n"
                                                        + QByteArray(96, '0') + "\r\n";
    QTest::newRow("last line without its line break") << record + QByteArray(242, 'A');
}

void tst_archive_transfer::damagedFileIsRefused()
{
    // A file whose last line is not a record of this size is not guessed at:
    // the operator is told, the file is left as it is, nothing is fetched.
    QFETCH(QByteArray, text);
    {
        QFile file(m_dir->filePath("IVRAM00001234.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    Command cmd; // offline: the file is judged before anything is sent
    cmd.SetModel(405);
    JobRecorder ui;
    ArchiveTransfer archive(cmd, ui);
    archive.setLogFolder(m_dir->path());
    QVERIFY(!archive.synchronization_archiv(120, kSerial, 41, 1));
    QCOMPARE(ui.errors(), QStringList{QStringLiteral("Ошибка: Файл синхронизированного архива поврежден")});
    QCOMPARE(fileText(archive.file_archive_in), text);
}

void tst_archive_transfer::fullDiskIsReported()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_dir->filePath("IVRAM00001234.txt")));
    const QStringList options = archiveRing(405, 40, 1);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 405, m_dir->path()), qPrintable(rig.error));
    QVERIFY(!rig.archive.synchronization_archiv(120, kSerial, 41, 1));
    QCOMPARE(rig.ui.errors(), QStringList{QStringLiteral("Ошибка: Ошибка записи файла")});
    QCOMPARE(recordRequests(rig.sim).size(), 1); // stopped at the first reply it could not store
    QVERIFY(!rig.ui.isOpen());
}

void tst_archive_transfer::modelWithoutArchiveSendsNothing()
{
    const QStringList options = {"--model", "430"};
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 430, m_dir->path()), qPrintable(rig.error));
    const quint16 size = quint16(recordSize(430));
    QCOMPARE(size, quint16(0));
    QVERIFY(!rig.archive.synchronization_archiv(size, kSerial, 100, 1));
    QVERIFY(!rig.archive.read_archiv_filter(0, kEnd, size, kSerial));
    QVERIFY(!rig.archive.Read_log_device(size, 1, 100, 1));
    QCOMPARE(rig.ui.errors().size(), 3);
    QCOMPARE(rig.ui.errors().first(), QStringLiteral("Ошибка: Архив этой модели не читается"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    QVERIFY(rig.sim.stop());
    // Nothing after the connection's wake-up and model read.
    QCOMPARE(rig.requestsAfterHandshake(), 0);
}

void tst_archive_transfer::readsOldestAndNewestRecord()
{
    const QStringList options = archiveRing(405, 3000, 64001);
    const QByteArray all = expectedLines(options, 64001, 67001, 120);
    ArchiveRig rig;
    QVERIFY2(rig.start(options, 405, m_dir->path()), qPrintable(rig.error));
    QVERIFY(rig.archive.Read_log_device(120, 0, 67001, 64001));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.archive.log_record), 120).toHex().toUpper() + "\r\n",
             all.left(242));
    QVERIFY(rig.archive.Read_log_device(120, 1, 67001, 64001));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.archive.log_record), 120).toHex().toUpper() + "\r\n",
             all.right(242));
}

void tst_archive_transfer::soak()
{
    // 10,000-record rings behind the faulty line, seed after seed; by hand:
    //   IVRA_ARCHIVE_SOAK=5 build/bin/tst_archive_transfer soak
    const int seeds = qEnvironmentVariableIntValue("IVRA_ARCHIVE_SOAK");
    if (seeds <= 0)
        QSKIP("set IVRA_ARCHIVE_SOAK=<number of seeds> to run");
    for (int seed = 100; seed < 100 + seeds; ++seed) {
        init();
        downloadThroughFaults(10000, seed);
        if (QTest::currentTestFailed())
            return;
        init();
        hangUpAndResync(10000, seed);
        if (QTest::currentTestFailed())
            return;
        qInfo("seed %d: download and hang-up with resync of 10,000 records complete", seed);
    }
}

QTEST_GUILESS_MAIN(tst_archive_transfer)
#include "tst_archive_transfer.moc"
