/*
 * Holds the SQL of each schema version as text with placeholders, expands it for SQLite or
 * PostgreSQL, reads the version row, and migrates a database step by step. migrate() loops: each
 * pass opens a transaction and takes a lock, reads the version, runs the next script and commits.
 * It stops when the version reaches kCurrentVersion or any step fails. A failed step rolls back,
 * leaving the database at the last committed version.
 */
#include "history_schema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace HistorySchema {

namespace {

// %ID% the row key, %BYTES% a byte string column.
const char *const kVersion1[] = {
    "CREATE TABLE schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE detectors ("
    " id %ID%,"
    " serial TEXT NOT NULL,"
    " model INTEGER NOT NULL,"
    " layout TEXT NOT NULL DEFAULT '',"
    " firmware TEXT NOT NULL DEFAULT '',"
    " first_seen BIGINT NOT NULL,"
    " last_seen BIGINT NOT NULL,"
    " host TEXT NOT NULL DEFAULT '',"
    " account TEXT NOT NULL DEFAULT '',"
    " UNIQUE (serial, model))",
    "CREATE TABLE snapshots ("
    " id %ID%,"
    " uid TEXT NOT NULL UNIQUE,"
    " detector_id BIGINT NOT NULL REFERENCES detectors(id),"
    " taken BIGINT NOT NULL,"
    " reason TEXT NOT NULL,"
    " host TEXT NOT NULL DEFAULT '',"
    " account TEXT NOT NULL DEFAULT '',"
    " content %BYTES% NOT NULL)",
    "CREATE TABLE events ("
    " id %ID%,"
    " uid TEXT NOT NULL UNIQUE,"
    " detector_id BIGINT NOT NULL REFERENCES detectors(id),"
    " channel INTEGER NOT NULL,"
    " kind TEXT NOT NULL,"
    " step TEXT NOT NULL DEFAULT '',"
    " at BIGINT NOT NULL,"
    " as_found DOUBLE PRECISION,"
    " as_left DOUBLE PRECISION,"
    " cylinder_value DOUBLE PRECISION,"
    " span_signal DOUBLE PRECISION,"
    " gas TEXT NOT NULL DEFAULT '',"
    " unit TEXT NOT NULL DEFAULT '',"
    " result TEXT NOT NULL,"
    " account TEXT NOT NULL DEFAULT '',"
    " host TEXT NOT NULL DEFAULT '',"
    " duration_ms BIGINT,"
    " threshold1_ms BIGINT)",
    "CREATE TABLE archive_syncs ("
    " id %ID%,"
    " uid TEXT NOT NULL UNIQUE,"
    " detector_id BIGINT NOT NULL REFERENCES detectors(id),"
    " at BIGINT NOT NULL,"
    " first_record BIGINT NOT NULL,"
    " last_record BIGINT NOT NULL,"
    " records_added INTEGER NOT NULL,"
    " host TEXT NOT NULL DEFAULT '',"
    " account TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX events_detector ON events (detector_id)",
    "INSERT INTO schema_version (version) VALUES (1)",
};

// Besides adding cylinders, version 2 backfills last_calibration and last_bump from the passing
// events already stored. Rows migrated from version 1 thus hold the same values Store::write keeps
// up for new events. The last statement moves the version inside the same transaction as the
// script.
const char *const kVersion2[] = {
    "CREATE TABLE cylinders ("
    " id %ID%,"
    " uid TEXT NOT NULL UNIQUE,"
    " gas TEXT NOT NULL,"
    " concentration DOUBLE PRECISION NOT NULL,"
    " unit TEXT NOT NULL DEFAULT '',"
    " lot TEXT NOT NULL DEFAULT '',"
    " expiry TEXT NOT NULL DEFAULT '')",
    "ALTER TABLE events ADD COLUMN cylinder_id BIGINT REFERENCES cylinders(id)",
    "ALTER TABLE detectors ADD COLUMN last_calibration BIGINT",
    "ALTER TABLE detectors ADD COLUMN last_bump BIGINT",
    "UPDATE detectors SET"
    " last_calibration = (SELECT MAX(at) FROM events e WHERE e.detector_id = detectors.id"
    "  AND e.kind = 'calibration' AND e.result = 'pass'),"
    " last_bump = (SELECT MAX(at) FROM events e WHERE e.detector_id = detectors.id"
    "  AND e.kind = 'bump' AND e.result = 'pass')",
    "DROP INDEX events_detector",
    "CREATE INDEX events_timeline ON events (detector_id, at)",
    "CREATE INDEX events_series ON events (detector_id, channel, kind, at)",
    "CREATE INDEX snapshots_detector ON snapshots (detector_id, taken)",
    "CREATE INDEX archive_syncs_detector ON archive_syncs (detector_id, at)",
    "CREATE INDEX detectors_model ON detectors (model)",
    "UPDATE schema_version SET version = 2",
};

// Plain text replacement of the placeholders. For example, " id %ID%," becomes " id BIGSERIAL
// PRIMARY KEY," on PostgreSQL and " id INTEGER PRIMARY KEY," on SQLite, where that form makes the
// column the rowid and fills it automatically.
template <size_t N>
QStringList expand(const char *const (&lines)[N], Engine engine)
{
    QStringList out;
    for (const char *line : lines) {
        QString s = QString::fromLatin1(line);
        s.replace(QLatin1String("%ID%"), engine == Engine::Postgres
                                              ? QLatin1String("BIGSERIAL PRIMARY KEY")
                                              : QLatin1String("INTEGER PRIMARY KEY"));
        s.replace(QLatin1String("%BYTES%"), engine == Engine::Postgres ? QLatin1String("BYTEA")
                                                                       : QLatin1String("BLOB"));
        out << s;
    }
    return out;
}

// The message carries the first 80 characters of the failing statement, to show which step broke.
// error may be null.
bool exec(QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text() + QStringLiteral(" [") + statement.left(80) + QStringLiteral("]");
    return false;
}

} // namespace

// Versions other than 1 and 2 give an empty list.
QStringList script(int version, Engine engine)
{
    switch (version) {
    case 1: return expand(kVersion1, engine);
    case 2: return expand(kVersion2, engine);
    default: return {};
    }
}

Engine engineOf(const QSqlDatabase &db)
{
    // Any driver other than QPSQL is treated as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

// Without schema_version, a database that has a detectors table is of unknown version (-1), while
// one without it is empty (0). A schema_version table with no row, or a failing query, also gives
// -1.
int version(QSqlDatabase &db, QString *error)
{
    const QStringList tables = db.tables();
    if (!tables.contains(QStringLiteral("schema_version")))
        return tables.contains(QStringLiteral("detectors")) ? -1 : 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool migrate(QSqlDatabase &db, QString *error)
{
    const Engine engine = engineOf(db);
    // One version step per pass. A new database thus runs script 1 and then script 2, each in its
    // own transaction.
    for (;;) {
        // Each step in its own transaction; the version is read again under
        // the lock, since another program may have migrated meanwhile.
        if (engine == Engine::Sqlite) {
            // BEGIN IMMEDIATE takes SQLite's write lock at once. Another program migrating the
            // same file waits here instead of acting on a version it read too early.
            if (!exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
                return false;
        } else {
            if (!db.transaction()) {
                if (error)
                    *error = db.lastError().text();
                return false;
            }
            // A fixed-key advisory lock bound to the transaction: commit or rollback releases it.
            // A second bench blocks here until the first commits, then reads the new version and
            // finds nothing to do.
            if (!exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(7302514)"), error)) {
                db.rollback();
                return false;
            }
        }
        // Ends the open transaction by rolling back and yields false. It also closes the lock-only
        // transaction when the database is already current.
        auto fail = [&] {
            if (engine == Engine::Sqlite)
                exec(db, QStringLiteral("ROLLBACK"), nullptr);
            else
                db.rollback();
            return false;
        };
        QString versionError;
        const int v = version(db, &versionError);
        if (v < 0) {
            if (error)
                *error = QStringLiteral("unreadable schema version: ") + versionError;
            return fail();
        }
        // The tables belong to a version this program has no script for, so opening fails instead
        // of writing into them.
        if (v > kCurrentVersion) {
            if (error)
                *error = QStringLiteral("the history database has version %1, newer than this program's %2")
                             .arg(v).arg(kCurrentVersion);
            return fail();
        }
        if (v == kCurrentVersion) {
            fail(); // nothing to do: end the transaction
            return true;
        }
        // Any failing statement rolls back the whole step, so the version row only moves together
        // with its complete script.
        for (const QString &statement : script(v + 1, engine))
            if (!exec(db, statement, error))
                return fail();
        // On SQLite exec() fills *error itself; on PostgreSQL the driver's error is read below.
        const bool committed = engine == Engine::Sqlite ? exec(db, QStringLiteral("COMMIT"), error)
                                                        : db.commit();
        if (!committed) {
            if (error && engine == Engine::Postgres)
                *error = db.lastError().text();
            return fail();
        }
    }
}

} // namespace HistorySchema
