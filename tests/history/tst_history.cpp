// The service history's storage: recording through the queue into SQLite
// and into a PostgreSQL server started here, reading back through the
// window's queries, the queue when the database goes away, two writers at
// once, a crash, and the migration from the first schema version.
#include "history_recorder.h"
#include "history_schema.h"
#include "history_store.h"
#include "pg_server.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <signal.h>
#include <thread>

using namespace History;
using Engine = HistorySchema::Engine;

// Lets Engine be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(Engine)

namespace {

// Every timestamp in the tests is an offset from this UTC instant, so read-back values can be
// compared exactly.
const QDateTime kDay(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Builds a sighting with layout p1 and host bench-1; recordAndReadBack compares these fields after
// the round trip.
DetectorSeen seen(const QString &serial, int model, const QDateTime &at, const QString &firmware = QStringLiteral("2.14"))
{
    DetectorSeen s;
    s.detector = {serial, model};
    s.layout = QStringLiteral("p1");
    s.firmware = firmware;
    s.at = at;
    s.origin = {QStringLiteral("bench-1"), QStringLiteral("Администратор")};
    return s;
}

// Fills in a fixed gas, unit, origin and 42 s duration, so tests vary only the detector, channel,
// step, time and values; passed defaults to true.
ChannelEvent calibration(const QString &serial, int model, int channel, CalibrationStep step, const QDateTime &at,
                         double asFound, double asLeft, double cylinder, bool passed = true)
{
    ChannelEvent e;
    e.detector = {serial, model};
    e.channel = channel;
    e.kind = EventKind::Calibration;
    e.step = step;
    e.at = at;
    e.asFound = asFound;
    e.asLeft = asLeft;
    e.cylinderValue = cylinder;
    e.gas = QStringLiteral("CH4");
    e.unit = QStringLiteral("%НКПР");
    e.passed = passed;
    e.origin = {QStringLiteral("bench-1"), QStringLiteral("Пользователь")};
    e.durationMs = 42000;
    return e;
}

// Returns -1 when the query fails, so a broken table shows up as a mismatch instead of matching a
// count of 0.
qint64 count(Store &store, const QString &table)
{
    QSqlQuery q(store.database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Runs on the caller's thread: a lambda that keeps the event loop turning
// until cond() holds.
template <typename F>
bool spin(F cond, int ms)
{
    // Polls about every 10 ms and gives up once more than ms milliseconds have passed;
    // processEvents lets queued signals reach a QSignalSpy while waiting.
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

} // namespace

class tst_history : public QObject
{
    Q_OBJECT

private:
    // A fresh database of the engine and a fresh queue folder.
    Settings fresh(Engine engine)
    {
        // Each call raises m_serial, so every test row gets its own queue folder and its own
        // SQLite file or PostgreSQL database, e.g. queue-3 with history-3.sqlite or history_3.
        const QString queue = m_dir.path() + QStringLiteral("/queue-%1").arg(++m_serial);
        if (engine == Engine::Sqlite) {
            Settings s;
            s.sqliteFile = m_dir.path() + QStringLiteral("/history-%1.sqlite").arg(m_serial);
            s.queueFolder = queue;
            // Short connect timeouts (1 s here, 2 s for PostgreSQL) keep the outage tests quick.
            s.connectTimeoutS = 1;
            return s;
        }
        // Without a server the PostgreSQL row is marked failed with the reason saved in
        // initTestCase.
        if (!m_pg) {
            QTest::qFail(qPrintable(QStringLiteral("no PostgreSQL server: ") + m_pgError), __FILE__, __LINE__);
            return {};
        }
        const QString name = QStringLiteral("history_%1").arg(m_serial);
        QString error;
        if (!m_pg->createDatabase(name, &error))
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        Settings s = m_pg->settings(name, queue);
        s.connectTimeoutS = 2;
        return s;
    }

    // Shared by the _data functions, so each of those tests runs once on SQLite and once on
    // PostgreSQL.
    void engines()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("sqlite") << Engine::Sqlite;
        QTest::newRow("postgresql") << Engine::Postgres;
    }

    // Holds the SQLite files, queue folders and pgpass for the whole run; it is removed when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    // Null when the server failed to start; m_pgError then keeps the reason that fresh reports.
    std::unique_ptr<PgServer> m_pg;
    QString m_pgError;
    int m_serial = 0;
    // Kept apart from m_pg because cleanupTestCase resets m_pg before checking that the process
    // has gone.
    qint64 m_pgPid = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto pg = std::make_unique<PgServer>();
        // A server that fails to start does not fail the run here; only the PostgreSQL rows fail
        // later in fresh, and the SQLite rows still run.
        if (pg->start(&m_pgError)) {
            m_pg = std::move(pg);
            m_pgPid = m_pg->pid();
            QVERIFY(m_pgPid > 0);
        }
    }

    void cleanupTestCase()
    {
        if (!m_pg)
            return;
        // The server log is printed when the stop fails, and the kill probe after the reset proves
        // no process was left behind.
        QVERIFY2(m_pg->stop(), qPrintable(m_pg->log()));
        m_pg.reset();
        // No server left behind.
        QVERIFY(::kill(pid_t(m_pgPid), 0) != 0);
    }

    void recordAndReadBack_data() { engines(); }
    void recordAndReadBack()
    {
        QFETCH(Engine, engine);
        const Settings settings = fresh(engine);
        // Two text lines followed by 3000 filler bytes make a large snapshot whose exact size and
        // content are checked on read-back.
        const QByteArray config = QByteArray("0:0100AA\n1:02FF\n") + QByteArray(3000, '\x7f');
        {
            // The recorder lives in this block so it is destroyed before the Store reads the same
            // database.
            Recorder recorder(settings);
            recorder.setRetryInterval(100);
            QVERIFY2(recorder.start(), qPrintable(recorder.error()));

            QVERIFY(!recorder.recordConnect(seen(QStringLiteral("A1001"), 405, kDay), config).isEmpty());
            // The cylinder's uid starts empty; record fills it in, and the span event then refers
            // to it through cylinderUid.
            Cylinder cylinder{QString(), QStringLiteral("CH4"), 50, QStringLiteral("%НКПР"), QStringLiteral("L-77"),
                              QDate(2027, 1, 31)};
            QVERIFY(!recorder.record(cylinder).isEmpty());
            QVERIFY(!cylinder.uid.isEmpty());

            ChannelEvent zero = calibration(QStringLiteral("A1001"), 405, 1, CalibrationStep::Zero, kDay.addSecs(60), 0.4, 0, 0);
            ChannelEvent span = calibration(QStringLiteral("A1001"), 405, 1, CalibrationStep::Span, kDay.addSecs(120), 46, 50, 50);
            span.cylinderUid = cylinder.uid;
            ChannelEvent later = calibration(QStringLiteral("A1001"), 405, 1, CalibrationStep::Span, kDay.addDays(90), 20, 50, 50);
            later.spanSignal = 18; // the sensor's own signal wins over as-found
            // A failing calibration on channel 2, dated after every passing one, so
            // lastCalibration must skip it.
            ChannelEvent failed = calibration(QStringLiteral("A1001"), 405, 2, CalibrationStep::Span, kDay.addDays(91), 3, 3, 50, false);
            ChannelEvent bump;
            bump.detector = {QStringLiteral("A1001"), 405};
            bump.channel = 1;
            bump.kind = EventKind::Bump;
            bump.at = kDay.addDays(30);
            bump.asFound = 48;
            bump.cylinderValue = 50;
            bump.passed = true;
            bump.threshold1Ms = 6500;
            bump.durationMs = 30000;
            // Recorded out of time order; the timeline must still come back sorted.
            for (const ChannelEvent &e : {zero, span, bump, later, failed})
                QVERIFY(!recorder.record(e).isEmpty());

            // Covers records 100 to 4195 with 4096 added and no host given.
            ArchiveSync sync{{QStringLiteral("A1001"), 405}, kDay.addDays(91).addSecs(3600), 100, 4195, 4096, {}};
            QVERIFY(!recorder.record(sync).isEmpty());
            ConfigSnapshot before{{QStringLiteral("A1001"), 405}, kDay.addDays(92), SnapshotReason::BeforeWrite,
                                  QByteArray("0:01\n"), {}};
            QVERIFY(!recorder.record(before).isEmpty());
            // A second detector, only seen.
            QVERIFY(!recorder.record(seen(QStringLiteral("B2002"), 412, kDay)).isEmpty());

            // Waits up to 20 seconds for the queue to drain; afterwards nothing may be pending and
            // the database must be reported available.
            QVERIFY2(recorder.waitWritten(20000), qPrintable(recorder.error()));
            QCOMPARE(recorder.pending(), 0);
            QVERIFY(recorder.available());
        }

        Store store(settings, QStringLiteral("read-back"));
        QVERIFY2(store.open(), qPrintable(store.lastError()));
        const QVector<DetectorRow> all = store.detectors();
        // A1001 is expected first and B2002 second in the detector list.
        QCOMPARE(all.size(), 2);
        const DetectorRow &d = all.at(0);
        QCOMPARE(d.serial, QStringLiteral("A1001"));
        QCOMPARE(d.model, 405);
        QCOMPARE(d.layout, QStringLiteral("p1"));
        QCOMPARE(d.firmware, QStringLiteral("2.14"));
        QCOMPARE(d.host, QStringLiteral("bench-1"));
        QCOMPARE(d.account, QStringLiteral("Администратор"));
        QCOMPARE(d.firstSeen, kDay);
        // Last passing calibration (the failed one on channel 2 is later) and bump.
        QCOMPARE(d.lastCalibration, kDay.addDays(90));
        QCOMPARE(d.lastBump, kDay.addDays(30));
        // B2002 was only seen, never calibrated, so its date stays null.
        QVERIFY(all.at(1).lastCalibration.isNull());

        // Search by part of the serial number and by model code.
        QCOMPARE(store.detectors(QStringLiteral("200")).size(), 1);
        QCOMPARE(store.detectors(QStringLiteral("412")).value(0).serial, QStringLiteral("B2002"));
        QCOMPARE(store.detectors(QStringLiteral("a1")).size(), engine == Engine::Sqlite ? 1 : 0); // LIKE: case per engine
        // The expected empty result shows that a "%" typed into the search is not treated as a
        // wildcard.
        QCOMPARE(store.detectors(QStringLiteral("%")).size(), 0);

        const QVector<TimelineEntry> timeline = store.timeline(d.id);
        QCOMPARE(timeline.size(), 8); // 5 events, 2 snapshots, 1 synchronisation
        // Entries come newest first; equal times are allowed.
        for (int i = 1; i < timeline.size(); ++i)
            QVERIFY(timeline.at(i - 1).at >= timeline.at(i).at);
        // The before-write snapshot on day 92 is the newest entry, followed by the sync at day 91
        // plus one hour, then the failed calibration on day 91.
        QCOMPARE(timeline.at(0).kind, TimelineEntry::Snapshot);
        QCOMPARE(timeline.at(0).reason, QStringLiteral("before_write"));
        const TimelineEntry &syncEntry = timeline.at(1);
        QCOMPARE(syncEntry.kind, TimelineEntry::Sync);
        QCOMPARE(syncEntry.firstRecord, 100);
        QCOMPARE(syncEntry.lastRecord, 4195);
        QCOMPARE(syncEntry.recordsAdded, 4096);
        QVERIFY(!syncEntry.host.isEmpty()); // the machine's name when none was given
        const TimelineEntry &failedEntry = timeline.at(2);
        QCOMPARE(failedEntry.channel, 2);
        QVERIFY(!failedEntry.passed);
        auto bumpIt = std::find_if(timeline.begin(), timeline.end(),
                                   [](const TimelineEntry &t) { return t.kind == TimelineEntry::Bump; });
        QVERIFY(bumpIt != timeline.end());
        // A bump keeps its threshold and duration but has no as-left value.
        QCOMPARE(bumpIt->threshold1Ms, std::optional<qint64>(6500));
        QCOMPARE(bumpIt->durationMs, std::optional<qint64>(30000));
        QVERIFY(!bumpIt->asLeft);
        auto spanIt = std::find_if(timeline.begin(), timeline.end(), [](const TimelineEntry &t) {
            return t.step == QLatin1String("span") && t.at == kDay.addSecs(120);
        });
        QVERIFY(spanIt != timeline.end());
        QCOMPARE(spanIt->asFound, std::optional<double>(46));
        QCOMPARE(spanIt->asLeft, std::optional<double>(50));
        QCOMPARE(spanIt->cylinderLot, QStringLiteral("L-77"));
        QCOMPARE(spanIt->cylinderExpiry, QDate(2027, 1, 31));
        QCOMPARE(spanIt->unit, QStringLiteral("%НКПР"));
        QCOMPARE(spanIt->account, QStringLiteral("Пользователь"));
        // The second argument limits the timeline to the newest 3 entries.
        QCOMPARE(store.timeline(d.id, 3).size(), 3);

        const QVector<SnapshotRow> snaps = store.snapshots(d.id);
        QCOMPARE(snaps.size(), 2);
        // Newest first, so index 1 is the older snapshot, the one taken on connect, and its
        // content must match config byte for byte.
        QCOMPARE(snaps.at(1).reason, QStringLiteral("connect"));
        QCOMPARE(snaps.at(1).size, config.size());
        QCOMPARE(store.snapshotContent(snaps.at(1).id), config);

        // Channel 1: 46 per 50 units, then the sensor's 18 per 50.
        const QVector<SeriesPoint> series = store.calibrationSeries(d.id, 1);
        QCOMPARE(series.size(), 2);
        // Sensitivity is as-found over the cylinder value, 46 / 50 = 0.92; relative divides each
        // point's sensitivity by the first, so the later point gives (18 / 50) / (46 / 50) = 18 /
        // 46, about 0.39.
        QCOMPARE(series.at(0).sensitivity, 46.0 / 50);
        QCOMPARE(series.at(0).relative, 1.0);
        QCOMPARE(series.at(1).relative, 18.0 / 46);

        QCOMPARE(store.cylinders().size(), 1);
        QCOMPARE(store.cylinders().at(0).lot, QStringLiteral("L-77"));
    }

    // A line written twice (a replay after a crash) counts once, and an older
    // sighting does not move the detector's last sighting back.
    void replayIsIdempotent_data() { engines(); }
    void replayIsIdempotent()
    {
        QFETCH(Engine, engine);
        const Settings settings = fresh(engine);
        Store store(settings, QStringLiteral("replay"));
        QVERIFY2(store.open(), qPrintable(store.lastError()));
        // Each record gets its uid once, and both passes reuse it, so the second pass consists
        // entirely of duplicates.
        const QJsonObject newer = toJson(seen(QStringLiteral("C3"), 405, kDay.addDays(2), QStringLiteral("3.0")), newUid());
        const QJsonObject older = toJson(seen(QStringLiteral("C3"), 405, kDay, QStringLiteral("2.0")), newUid());
        const QJsonObject event = toJson(calibration(QStringLiteral("C3"), 405, 1, CalibrationStep::Span, kDay.addDays(1), 9, 10, 10), newUid());
        const QJsonObject sync = toJson(ArchiveSync{{QStringLiteral("C3"), 405}, kDay, 1, 50, 50, {}}, newUid());
        // The newer sighting is written before the older one, so the older one arrives last and
        // must not move lastSeen or the firmware back.
        for (int i = 0; i < 2; ++i)
            for (const QJsonObject &r : {newer, event, sync, older})
                QVERIFY2(store.write(r), qPrintable(store.lastError()));
        QCOMPARE(count(store, QStringLiteral("events")), 1);
        QCOMPARE(count(store, QStringLiteral("archive_syncs")), 1);
        QCOMPARE(count(store, QStringLiteral("detectors")), 1);
        const DetectorRow d = store.detectors().value(0);
        // firstSeen comes from the older sighting even though it was written later; lastSeen and
        // firmware come from the newer one.
        QCOMPARE(d.firstSeen, kDay);
        QCOMPARE(d.lastSeen, kDay.addDays(2));
        QCOMPARE(d.firmware, QStringLiteral("3.0"));
        QCOMPARE(d.lastCalibration, kDay.addDays(1));
    }

    // The database goes away in the middle of a session: the calls stay
    // quick, the recordings wait in the queue, the status says so once each
    // way, and everything arrives once.
    void databaseGoesAway_data() { engines(); }
    void databaseGoesAway()
    {
        QFETCH(Engine, engine);
        const Settings settings = fresh(engine);
        Recorder recorder(settings);
        recorder.setRetryInterval(100);
        // The spy is attached before start so that every change of availability is caught.
        QSignalSpy status(&recorder, &Recorder::availabilityChanged);
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        QVERIFY(!recorder.record(seen(QStringLiteral("D4"), 405, kDay)).isEmpty());
        // The first write is confirmed, so the database and its tables exist before the outage.
        QVERIFY(recorder.waitWritten(20000));

        // Take the database away.
        std::unique_ptr<Store> locker;
        // SQLite is blocked by a second connection holding an exclusive transaction; PostgreSQL is
        // stopped, and its data stay on disk.
        if (engine == Engine::Sqlite) {
            locker = std::make_unique<Store>(settings, QStringLiteral("locker"));
            QVERIFY(locker->open());
            QSqlQuery q(locker->database());
            QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
        } else {
            QVERIFY(m_pg->stop());
        }

        QElapsedTimer slowest;
        qint64 worst = 0;
        // Times each of 20 record calls made during the outage; a worst case under 500 ms shows
        // that record does not wait for the database.
        for (int i = 0; i < 20; ++i) {
            slowest.start();
            QVERIFY(!recorder.record(calibration(QStringLiteral("D4"), 405, 1, CalibrationStep::Span,
                                                 kDay.addSecs(i), i, 50, 50)).isEmpty());
            worst = qMax(worst, slowest.elapsed());
            QTest::qWait(20);
        }
        QVERIFY2(worst < 500, qPrintable(QStringLiteral("a recording took %1 ms").arg(worst)));
        QVERIFY(spin([&] { return status.size() >= 1; }, 20000));
        // The signal carries the new availability first and a reason second.
        QCOMPARE(status.at(0).at(0).toBool(), false);
        QVERIFY(!status.at(0).at(1).toString().isEmpty());
        QVERIFY(!recorder.available());
        QVERIFY(recorder.pending() > 0);
        QTest::qWait(600); // several retries, still one report
        QCOMPARE(status.size(), 1);

        // Back again.
        if (engine == Engine::Sqlite) {
            QSqlQuery q(locker->database());
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            locker.reset();
        } else {
            QString error;
            // The restart skips initdb and reuses the same data and socket folder.
            QVERIFY2(m_pg->start(&error), qPrintable(error));
        }
        QVERIFY(recorder.waitWritten(30000));
        QVERIFY(spin([&] { return status.size() >= 2; }, 5000));
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(1).at(0).toBool(), true);
        QVERIFY(recorder.available());

        Store store(settings, QStringLiteral("after"));
        QVERIFY(store.open());
        QCOMPARE(count(store, QStringLiteral("events")), 20);
        QSqlQuery q(store.database());
        // 20 distinct as_found values (0 to 19) across 20 rows show that each queued calibration
        // arrived exactly once.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(DISTINCT as_found) FROM events")) && q.next());
        QCOMPARE(q.value(0).toInt(), 20);
    }

    // Two benches write to one database at the same moment, each its own
    // queue and connection, about the same detectors: nothing is lost and
    // the detector rows merge.
    void twoWritersAtOnce_data() { engines(); }
    void twoWritersAtOnce()
    {
        QFETCH(Engine, engine);
        const Settings first = fresh(engine);
        // Both recorders write to the same database but keep separate queue folders, so they also
        // use separate queue files.
        Settings second = first;
        second.queueFolder += QStringLiteral("-second");
        Recorder a(first), b(second);
        a.setRetryInterval(50);
        b.setRetryInterval(50);
        QVERIFY(a.start());
        QVERIFY(b.start());
        QVERIFY(a.queueFile() != b.queueFile());
        constexpr int kEach = 300;
        constexpr int kDetectors = 15;
        // Bench 0 records at even seconds and bench 1 at odd ones (2i + id), so their times never
        // coincide; the channel and host also tell the two benches apart.
        auto bench = [&](Recorder *r, int id) {
            for (int i = 0; i < kEach; ++i) {
                const QString serial = QStringLiteral("S%1").arg(i % kDetectors);
                const QDateTime at = kDay.addSecs(i * 2 + id);
                r->record(seen(serial, 405, at, QStringLiteral("fw-%1").arg(id)));
                ChannelEvent e = calibration(serial, 405, 1 + id, CalibrationStep::Span, at, i, 50, 50);
                e.origin.host = QStringLiteral("bench-%1").arg(id);
                r->record(e);
            }
        };
        // Both benches record at the same time from two threads, each through its own recorder.
        std::thread ta(bench, &a, 0), tb(bench, &b, 1);
        ta.join();
        tb.join();
        QVERIFY(a.waitWritten(60000));
        QVERIFY(b.waitWritten(60000));

        Store store(first, QStringLiteral("merged"));
        QVERIFY(store.open());
        // 2 × 300 events, and the 15 serials S0 to S14 merge into 15 detector rows.
        QCOMPARE(count(store, QStringLiteral("events")), 2 * kEach);
        QCOMPARE(count(store, QStringLiteral("detectors")), kDetectors);
        QSqlQuery q(store.database());
        QVERIFY(q.exec(QStringLiteral("SELECT host, COUNT(*) FROM events GROUP BY host ORDER BY host")));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), kEach);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), kEach);
        // The newest sighting of S0 was bench 1's last round.
        const int lastRound = (kEach - 1) / kDetectors * kDetectors;
        const DetectorRow s0 = store.detectors(QStringLiteral("S0")).value(0);
        QCOMPARE(s0.serial, QStringLiteral("S0"));
        QCOMPARE(s0.lastSeen, kDay.addSecs(lastRound * 2 + 1));
        // firstSeen is bench 0's first round, at offset 0.
        QCOMPARE(s0.firstSeen, kDay);
        QCOMPARE(s0.firmware, QStringLiteral("fw-1"));
    }

    // A version-1 database, built from the version-1 script with the rows
    // that version knew, opens at the current version with its rows and the
    // detector list's columns filled in.
    void migrationFromVersion1_data() { engines(); }
    void migrationFromVersion1()
    {
        QFETCH(Engine, engine);
        const Settings settings = fresh(engine);
        {
            // A raw connection named "v1" builds the database with the version-1 script, bypassing
            // Store so that no migration runs.
            QSqlDatabase db = QSqlDatabase::addDatabase(engine == Engine::Sqlite ? QStringLiteral("QSQLITE")
                                                                                  : QStringLiteral("QPSQL"),
                                                        QStringLiteral("v1"));
            if (engine == Engine::Sqlite) {
                db.setDatabaseName(settings.sqlitePath());
            } else {
                db.setHostName(settings.host);
                db.setPort(settings.port);
                db.setDatabaseName(settings.database);
                // No password is set, because the shared server uses trust authentication.
                db.setUserName(settings.user);
            }
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            for (const QString &statement : HistorySchema::script(1, engine))
                QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
            // Times are stored as milliseconds since the epoch; the passing span is at +1000, the
            // bump at +3000 and the failing span at +5000, and the detector inserted first is
            // assumed to get id 1.
            const QString day = QString::number(kDay.toMSecsSinceEpoch());
            const QStringList rows{
                "INSERT INTO detectors (serial, model, layout, firmware, first_seen, last_seen, host, account)"
                " VALUES ('V1', 405, 'p0', '1.0', " + day + ", " + day + ", 'old-bench', 'user')",
                "INSERT INTO events (uid, detector_id, channel, kind, step, at, as_found, as_left, cylinder_value,"
                " result) VALUES ('e1', 1, 1, 'calibration', 'span', " + day + " + 1000, 45, 50, 50, 'pass')",
                "INSERT INTO events (uid, detector_id, channel, kind, step, at, as_found, as_left, cylinder_value,"
                " result) VALUES ('e2', 1, 1, 'calibration', 'span', " + day + " + 5000, 1, 1, 50, 'fail')",
                "INSERT INTO events (uid, detector_id, channel, kind, at, as_found, result, threshold1_ms)"
                " VALUES ('e3', 1, 1, 'bump', " + day + " + 3000, 48, 'pass', 7000)",
                "INSERT INTO snapshots (uid, detector_id, taken, reason, content) VALUES ('s1', 1, " + day + ", 'connect', 'x')",
                "INSERT INTO archive_syncs (uid, detector_id, at, first_record, last_record, records_added)"
                " VALUES ('a1', 1, " + day + ", 0, 9, 10)",
            };
            for (const QString &row : rows)
                QVERIFY2(q.exec(row), qPrintable(q.lastError().text() + " " + row));
            QCOMPARE(HistorySchema::version(db), 1);
            // The query is released and the connection closed before removeDatabase, so no handle
            // to "v1" is still in use.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v1"));

        Store store(settings, QStringLiteral("migrated"));
        QVERIFY2(store.open(), qPrintable(store.lastError()));
        {
            QSqlDatabase db = store.database();
            QCOMPARE(HistorySchema::version(db), HistorySchema::kCurrentVersion);
        }
        const DetectorRow d = store.detectors().value(0);
        QCOMPARE(d.serial, QStringLiteral("V1"));
        // The last passing calibration, not the failing one at +5000.
        QCOMPARE(d.lastCalibration, kDay.addMSecs(1000));
        QCOMPARE(d.lastBump, kDay.addMSecs(3000));
        // Three events, one snapshot and one sync.
        QCOMPARE(store.timeline(d.id).size(), 5);
        // Both span rows on channel 1 count, the failing one included.
        QCOMPARE(store.calibrationSeries(d.id, 1).size(), 2);

        // The new tables work on the migrated database.
        Cylinder c{newUid(), QStringLiteral("H2S"), 25, QStringLiteral("ppm"), QStringLiteral("K9"), QDate(2026, 12, 1)};
        QVERIFY(store.write(toJson(c)));
        ChannelEvent e = calibration(QStringLiteral("V1"), 405, 1, CalibrationStep::Span, kDay.addDays(1), 20, 25, 25);
        e.cylinderUid = c.uid;
        QVERIFY2(store.write(toJson(e, newUid())), qPrintable(store.lastError()));
        // The newest entry is the new calibration, and it is linked to the cylinder lot through
        // the new table.
        QCOMPARE(store.timeline(d.id, 1).value(0).cylinderLot, QStringLiteral("K9"));
        QCOMPARE(store.detectors().value(0).lastCalibration, kDay.addDays(1));

        // Opening again changes nothing.
        Store again(settings, QStringLiteral("again"));
        QVERIFY(again.open());
        // Three migrated events plus one new one; reopening neither migrates again nor duplicates
        // rows.
        QCOMPARE(count(again, QStringLiteral("events")), 4);
    }

    // A database from a newer program is left alone.
    void newerDatabaseRefused()
    {
        // The Store is closed at the end of its block, before the same file is reopened with
        // version 99.
        const Settings settings = fresh(Engine::Sqlite);
        {
            Store store(settings, QStringLiteral("newer"));
            QVERIFY(store.open());
            QSqlQuery q(store.database());
            QVERIFY(q.exec(QStringLiteral("UPDATE schema_version SET version = 99")));
        }
        Store store(settings, QStringLiteral("newer-again"));
        QVERIFY(!store.open());
        QVERIFY(store.lastError().contains(QLatin1String("99")));
    }

    // A crash loses nothing recorded before it: a child program records and
    // is killed; the next start writes the queue, each recording once.
    void crashKeepsTheQueue_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("database reachable") << true;
        QTest::newRow("database unreachable") << false;
    }
    void crashKeepsTheQueue()
    {
        QFETCH(bool, reachable);
        const Settings settings = fresh(Engine::Sqlite);
        const int n = 300;
        // The child is this same test binary started in --record-child mode, which main sends to
        // recordChild.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // /dev/null is not a folder, so the unreachable database file can never be created, and
        // every recording stays in the queue.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--record-child"), settings.queueFolder,
                     reachable ? settings.sqlitePath() : QStringLiteral("/dev/null/nowhere.sqlite"),
                     QString::number(n)});
        QVERIFY(child.waitForStarted());
        // Waits for the child's "recorded" line or for it to exit; an exit before killing fails
        // the check that follows.
        QVERIFY(spin([&] { return child.readAllStandardOutput().contains("recorded") || child.state() == QProcess::NotRunning; }, 60000));
        QCOMPARE(child.state(), QProcess::Running);
        // kill sends SIGKILL, so the child gets no chance to flush or clean up.
        child.kill();
        QVERIFY(child.waitForFinished());

        Recorder recorder(settings);
        QVERIFY(recorder.start());
        // n + 1 is the sighting plus n calibrations; when the database is reachable some may
        // already be written, so pending is checked only when it is not.
        if (!reachable)
            QCOMPARE(recorder.pending(), n + 1);
        QVERIFY(recorder.waitWritten(60000));
        Store store(settings, QStringLiteral("after-crash"));
        QVERIFY(store.open());
        QCOMPARE(count(store, QStringLiteral("events")), n);
        QCOMPARE(count(store, QStringLiteral("detectors")), 1);
        // Every calibration is dated at or before the sighting, so lastSeen stays at the
        // sighting's time.
        QCOMPARE(store.detectors().value(0).lastSeen, kDay);
    }

    // A line cut short by a crash in the middle of writing is dropped; the
    // whole lines before it are written.
    void tornLastLine()
    {
        const Settings settings = fresh(Engine::Sqlite);
        QDir().mkpath(settings.queueFolder);
        // A queue file is written by hand under the name the recorder uses, and the recorder is
        // expected to pick it up.
        QFile f(settings.queueFolder + QStringLiteral("/history-queue-0.jsonl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(toJson(seen(QStringLiteral("T1"), 405, kDay), newUid())).toJson(QJsonDocument::Compact) + '\n');
        f.write(QJsonDocument(toJson(seen(QStringLiteral("T2"), 405, kDay), newUid())).toJson(QJsonDocument::Compact) + '\n');
        // A partial record with no newline, as left when a crash cuts a write short.
        f.write("{\"type\":\"seen\",\"uid\":\"x\",\"ser");
        f.close();
        Recorder recorder(settings);
        QVERIFY(recorder.start());
        QCOMPARE(recorder.queueFile(), f.fileName());
        QVERIFY(recorder.waitWritten(20000));
        QVERIFY(!recorder.record(seen(QStringLiteral("T3"), 405, kDay)).isEmpty());
        QVERIFY(recorder.waitWritten(20000));
        Store store(settings, QStringLiteral("torn"));
        QVERIFY(store.open());
        // T1 and T2 from the file, plus T3 recorded afterwards.
        QCOMPARE(store.detectors().size(), 3);
        QCOMPARE(QFileInfo(f.fileName()).size(), 0); // emptied once written
    }

    // A line no database takes (a record type of another program version)
    // is set aside in the rejects file; the lines after it still arrive.
    void refusedLineDoesNotHoldTheQueue()
    {
        const Settings settings = fresh(Engine::Sqlite);
        QDir().mkpath(settings.queueFolder);
        QFile f(settings.queueFolder + QStringLiteral("/history-queue-0.jsonl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A record type that no database accepts.
        const QByteArray alien = "{\"type\":\"docking-station\",\"uid\":\"alien-1\",\"at\":1}";
        f.write(alien + '\n');
        f.write(QJsonDocument(toJson(seen(QStringLiteral("R1"), 405, kDay), newUid())).toJson(QJsonDocument::Compact) + '\n');
        f.close();
        Recorder recorder(settings);
        recorder.setRetryInterval(100);
        QSignalSpy availability(&recorder, &Recorder::availabilityChanged);
        QVERIFY(recorder.start());
        QVERIFY(!recorder.record(seen(QStringLiteral("R2"), 405, kDay)).isEmpty());
        QVERIFY(recorder.waitWritten(20000));
        Store store(settings, QStringLiteral("refused-line"));
        QVERIFY(store.open());
        QCOMPARE(store.detectors().size(), 2);
        // The database was never taken for unavailable because of the line.
        for (const QList<QVariant> &signal : availability)
            QVERIFY(signal.at(0).toBool());
        QFile rejects(f.fileName() + QStringLiteral(".rejected"));
        QVERIFY(rejects.open(QIODevice::ReadOnly));
        // The rejects file holds exactly the refused line with its newline.
        QCOMPARE(rejects.readAll(), alien + '\n');
    }

    // The password is asked for when the server wants one and libpq's
    // password file has none, and it is never written anywhere by us.
    void passwordAsked()
    {
        PgServer::Options options;
        options.password = QStringLiteral("s3cret-pw");
        // A separate server with SCRAM authentication; its socket lives in its own folder, so
        // sharing kPort with the main server causes no clash.
        PgServer server(options);
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY2(server.createDatabase(QStringLiteral("pw"), &error), qPrintable(error));
        const Settings settings = server.settings(QStringLiteral("pw"), m_dir.path() + QStringLiteral("/pw-queue"));
        // PGPASSFILE points to a file that does not exist, so libpq finds no stored password.
        qputenv("PGPASSFILE", QFile::encodeName(m_dir.path() + QStringLiteral("/no-such-pgpass")));
        {
            Store refused(settings, QStringLiteral("refused"));
            QVERIFY(!refused.open());
            int asked = 0;
            Store wrong(settings, QStringLiteral("wrong"));
            // A wrong password from the callback is asked for once and not retried.
            QVERIFY(!wrong.open([&](const Settings &) { ++asked; return QStringLiteral("nope"); }));
            QCOMPARE(asked, 1);
        }
        {
            Recorder recorder(settings);
            recorder.setPasswordCallback([](const Settings &) { return QStringLiteral("s3cret-pw"); });
            QVERIFY(recorder.start());
            QVERIFY(!recorder.record(seen(QStringLiteral("P1"), 405, kDay)).isEmpty());
            QVERIFY(recorder.waitWritten(20000));
            QFile queue(recorder.queueFile());
            QVERIFY(queue.open(QIODevice::ReadOnly));
            // The password given to the recorder must not appear in its queue file.
            QVERIFY(!queue.readAll().contains("s3cret"));
        }
        // libpq's own password file.
        const QString pgpass = m_dir.path() + QStringLiteral("/pgpass");
        QFile pass(pgpass);
        QVERIFY(pass.open(QIODevice::WriteOnly));
        // libpq's format is host:port:database:user:password, with wildcards for host and port.
        pass.write("*:*:pw:ivra:s3cret-pw\n");
        pass.close();
        // libpq ignores a password file that the group or others can read, so the permissions are
        // limited to the owner.
        pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        Store store(settings, QStringLiteral("pgpass"));
        QVERIFY2(store.open(), qPrintable(store.lastError()));
        // The sighting recorded through the recorder above is visible here.
        QCOMPARE(store.detectors().size(), 1);
        // Unset so that later tests do not pick up this password file.
        qunsetenv("PGPASSFILE");
        store.close();
        // The server must stop cleanly; its folder goes when the object is destroyed.
        QVERIFY(server.stop());
        QVERIFY(!server.running());
    }
};

// The child of crashKeepsTheQueue: records a detector and n calibration steps,
// says so, and waits to be killed.
static int recordChild(int argc, char **argv)
{
    // argv[2] is the queue folder, argv[3] the SQLite path and argv[4] the count, in the order
    // crashKeepsTheQueue passes them.
    QCoreApplication app(argc, argv);
    Settings settings;
    settings.queueFolder = QString::fromLocal8Bit(argv[2]);
    settings.sqliteFile = QString::fromLocal8Bit(argv[3]);
    const int n = QByteArray(argv[4]).toInt();
    Recorder recorder(settings);
    recorder.setRetryInterval(50);
    // Returning 2 or 3 ends the child early, which the parent sees as a process that is no longer
    // running.
    if (!recorder.start())
        return 2;
    recorder.record(seen(QStringLiteral("K1"), 405, kDay));
    // Calibrations are dated kDay minus i seconds, so none is later than the sighting.
    for (int i = 0; i < n; ++i)
        if (recorder.record(calibration(QStringLiteral("K1"), 405, 1, CalibrationStep::Span, kDay.addSecs(-i), i, 50, 50)).isEmpty())
            return 3;
    std::fputs("recorded\n", stdout);
    // stdout to a pipe is buffered, so the flush lets the parent see the line at once.
    std::fflush(stdout);
    // Never returns; only the parent's kill ends the child.
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char **argv)
{
    // Child mode is checked before QTest reads the arguments, because --record-child is not a
    // QTest option.
    if (argc == 5 && qstrcmp(argv[1], "--record-child") == 0)
        return recordChild(argc, argv);
    // An application object is needed for the event loop, the signals and the SQL drivers.
    QCoreApplication app(argc, argv);
    tst_history test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history.moc"
