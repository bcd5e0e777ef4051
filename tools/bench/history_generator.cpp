/*
 * Fills an opened history store inside one transaction with 20 cylinders, the detectors, one
 * snapshot and one archive sync per detector, and the events, in that order. Each table's rows go
 * through a Bulk buffer that sends them as multi-row INSERTs. Snapshots, syncs and events refer to
 * detectors by ids 1 to D. After the events, each detector's latest passing calibration and bump
 * are set from them, the transaction is committed and ANALYZE runs.
 */
#include "history_generator.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdio>

using namespace History;

namespace HistoryGenerator {

namespace {

// Every generated timestamp is this UTC instant in epoch milliseconds plus an offset.
const qint64 kStart = QDateTime(QDate(2020, 1, 1), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch();

// On failure, prints the driver's error and the first 200 characters of the statement so that huge
// INSERTs stay readable.
bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n  %s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(200)));
    return false;
}

// Bulk rows in multi-row INSERTs inside one transaction per table: the
// generator's own path, not the recorder's.
class Bulk
{
public:
    Bulk(QSqlDatabase db, QString head) : m_db(db), m_head(std::move(head)) {}
    bool add(const QString &row)
    {
        m_rows << row;
        // Flushes once 1000 rows are buffered, so a statement never holds more than 1000 rows;
        // false only when that flush fails.
        return m_rows.size() < 1000 || flush();
    }
    bool flush()
    {
        // Nothing buffered sends no statement. Rows are cleared even after a failed INSERT.
        if (m_rows.isEmpty())
            return true;
        QSqlQuery q(m_db);
        const bool ok = exec(q, m_head + m_rows.join(QLatin1Char(',')));
        m_rows.clear();
        return ok;
    }

private:
    QSqlDatabase m_db;
    QString m_head;
    QStringList m_rows;
};

} // namespace

// The number is zero-padded to six digits, e.g. d = 42 gives "SN000042".
QString serialOf(int d) { return QStringLiteral("SN%1").arg(d, 6, 10, QLatin1Char('0')); }
int modelOf(int d)
{
    const int models[] = {405, 412, 420, 401};
    // Models cycle with d: d = 5 gives 5 % 4 = 1, model 412.
    return models[d % 4];
}

bool generate(Store &store, int detectors, qint64 events)
{
    QSqlDatabase db = store.database();
    const bool pg = store.engine() == HistorySchema::Engine::Postgres;
    const qint64 day = 86400000;
    if (!db.transaction())
        return false;

    Bulk cyl(db, QStringLiteral("INSERT INTO cylinders (uid, gas, concentration, unit, lot, expiry) VALUES "));
    // Odd c is a CH4 cylinder (50 %НКПР) and even c is H2S (25 ppm). Expiry years cycle 2021 to
    // 2026. Twenty rows never reach the 1000-row flush, so add's result needs no check here.
    for (int c = 0; c < 20; ++c)
        cyl.add(QStringLiteral("('cyl-%1', '%2', %3, '%4', 'LOT-%1', '%5')")
                    .arg(c)
                    .arg(c % 2 ? QStringLiteral("CH4") : QStringLiteral("H2S"))
                    .arg(c % 2 ? 50 : 25)
                    .arg(c % 2 ? QStringLiteral("%НКПР") : QStringLiteral("ppm"))
                    .arg(QDate(2021 + c % 6, 6, 30).toString(Qt::ISODate)));
    if (!cyl.flush())
        return false;

    Bulk det(db, QStringLiteral("INSERT INTO detectors (serial, model, layout, firmware, first_seen, last_seen,"
                                " host, account) VALUES "));
    // Detector d is first seen d minutes after kStart and last seen 1500 days later.
    for (int d = 0; d < detectors; ++d)
        if (!det.add(QStringLiteral("('%1', %2, 'p%3', '2.%4', %5, %6, 'bench-%7', 'Пользователь')")
                         .arg(serialOf(d))
                         .arg(modelOf(d))
                         .arg(d % 2)
                         .arg(d % 17)
                         .arg(kStart + qint64(d) * 60000)
                         .arg(kStart + 1500 * day + qint64(d) * 60000)
                         .arg(d % 5)))
            return false;
    if (!det.flush())
        return false;

    // 2048 bytes of 'c', hex-encoded. PostgreSQL takes it as a '\x…' bytea literal and SQLite as
    // an X'…' blob literal.
    const QString blob = pg ? QStringLiteral("'\\x%1'").arg(QString::fromLatin1(QByteArray(2048, 'c').toHex()))
                            : QStringLiteral("X'%1'").arg(QString::fromLatin1(QByteArray(2048, 'c').toHex()));
    Bulk snap(db, QStringLiteral("INSERT INTO snapshots (uid, detector_id, taken, reason, host, account, content) VALUES "));
    Bulk sync(db, QStringLiteral("INSERT INTO archive_syncs (uid, detector_id, at, first_record, last_record,"
                                 " records_added, host, account) VALUES "));
    for (int d = 1; d <= detectors; ++d) {
        if (!snap.add(QStringLiteral("('s%1', %1, %2, 'connect', 'bench-0', 'Пользователь', %3)")
                          .arg(d).arg(kStart + qint64(d) * 60000).arg(blob)))
            return false;
        if (!sync.add(QStringLiteral("('a%1', %1, %2, 0, 4095, 4096, 'bench-0', 'Пользователь')")
                          .arg(d).arg(kStart + 700 * day + qint64(d) * 60000)))
            return false;
    }
    if (!snap.flush() || !sync.flush())
        return false;

    // Events: per detector a life of bump tests every few days and a zero and
    // span calibration of each channel every 180 days, with a sensor slowly
    // losing sensitivity.
    Bulk ev(db, QStringLiteral("INSERT INTO events (uid, detector_id, channel, kind, step, at, as_found, as_left,"
                               " cylinder_value, span_signal, gas, unit, result, account, host, duration_ms,"
                               " threshold1_ms, cylinder_id) VALUES "));
    // Events per detector, at least 1, e.g. 1,000,000 / 10,000 = 100. It scales time and drift.
    const qint64 perDetector = std::max<qint64>(1, events / detectors);
    for (qint64 i = 0; i < events; ++i) {
        // Events go round-robin: with 10000 detectors, i = 10001 gives detector 2 and its event k
        // = 1.
        const qint64 d = i % detectors + 1;
        const qint64 k = i / detectors;
        const int channel = int(k % 4) + 1;
        // Of each ten k, k % 10 == 0 is a zero calibration, 1 is a span and 2 to 9 are bumps, so
        // 20% are calibrations.
        const bool calibrating = k % 10 < 2;
        const bool span = k % 10 == 1;
        // Spreads a detector's k over 1500 days: with perDetector 100, k = 50 lands on day 750.
        // The added k milliseconds separate events that fall on the same day.
        const qint64 at = kStart + (k * 1500 / perDetector) * day + d * 60000 + k;
        // Sensitivity falls linearly from 1.0 to 0.6 at k = perDetector, e.g. 0.8 at k = 50 of
        // 100.
        const double drift = 1.0 - double(k) / double(perDetector) * 0.4;
        // Events i = 0, 97, 194, … fail.
        const bool passed = (i % 97) != 0;
        const int cylinder = int(d % 20) + 1;
        // Cylinder d % 20 + 1 gives 25 when odd and 50 when even.
        const double gas = cylinder % 2 ? 25 : 50;
        QString row;
        if (calibrating)
            row = QStringLiteral("('e%1', %2, %3, 'calibration', '%4', %5, %6, %7, %8, %9, 'CH4', '%НКПР', '%10',"
                                 " 'Пользователь', 'bench-1', 40000, NULL, %11)")
                      .arg(i).arg(d).arg(channel)
                      .arg(span ? QStringLiteral("span") : QStringLiteral("zero"))
                      .arg(at)
                      .arg(span ? gas * drift : 0.3)
                      .arg(span ? gas : 0.0)
                      .arg(span ? gas : 0.0)
                      .arg(span ? QString::number(1000 * drift) : QStringLiteral("NULL"))
                      .arg(passed ? QStringLiteral("pass") : QStringLiteral("fail"))
                      .arg(cylinder);
        else
            row = QStringLiteral("('e%1', %2, %3, 'bump', '', %4, %5, NULL, %6, NULL, 'CH4', '%НКПР', '%7',"
                                 " 'Пользователь', 'bench-1', 30000, %8, %9)")
                      .arg(i).arg(d).arg(channel).arg(at)
                      .arg(gas * drift).arg(gas)
                      .arg(passed ? QStringLiteral("pass") : QStringLiteral("fail"))
                      .arg(4000 + i % 5000)
                      .arg(cylinder);
        if (!ev.add(row))
            return false;
        // Progress is printed every 200000 events.
        if (i % 200000 == 199999)
            std::fprintf(stderr, "  %lld events\n", static_cast<long long>(i + 1));
    }
    if (!ev.flush())
        return false;
    QSqlQuery q(db);
    // A detector without a passing event of that kind gets NULL, because MAX over no rows is NULL.
    if (!exec(q, QStringLiteral("UPDATE detectors SET"
                                " last_calibration = (SELECT MAX(at) FROM events e WHERE e.detector_id = detectors.id"
                                "  AND e.kind = 'calibration' AND e.result = 'pass'),"
                                " last_bump = (SELECT MAX(at) FROM events e WHERE e.detector_id = detectors.id"
                                "  AND e.kind = 'bump' AND e.result = 'pass')")))
        return false;
    if (!db.commit())
        return false;
    // Runs after the commit so the planner's statistics cover all the rows. A failure here does
    // not fail the generation.
    exec(q, QStringLiteral("ANALYZE"));
    return true;
}

} // namespace HistoryGenerator
