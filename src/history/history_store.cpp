/*
 * Store wraps one named Qt SQL connection to SQLite or PostgreSQL. open() creates and migrates it;
 * write() turns one queue object into rows in a single transaction; the remaining methods read
 * rows back for display. write() marks objects no database will ever accept through m_refused,
 * which the Writer sets aside, while other failures only leave m_error for a retry. Every method
 * looks the connection up by name, and Qt SQL connections may only be used from the thread that
 * created them.
 */
#include "history_store.h"

#include "program_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace History {

namespace {

QVariant num(const QJsonValue &v)
{
    // A null typed as double, so an absent optional binds as SQL NULL.
    return v.isDouble() ? QVariant(v.toDouble()) : QVariant(QVariant::Double);
}

QVariant integer(const QJsonValue &v)
{
    // Truncates the JSON double toward zero; an absent value binds as a bigint NULL.
    return v.isDouble() ? QVariant(qint64(v.toDouble())) : QVariant(QVariant::LongLong);
}

QDateTime time(const QVariant &v)
{
    // A NULL column, such as last_bump before any passing bump, gives an invalid QDateTime.
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC);
}

std::optional<double> optDouble(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<qint64> optInt(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

// The backslash is escaped first; otherwise the backslashes added for % and _ would be doubled.
// Example: "A_1%" becomes "A\_1\%", to be used with ESCAPE '\'.
QString escapeLike(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s;
}

} // namespace

QString Settings::sqlitePath() const
{
    return sqliteFile.isEmpty() ? ProgramFolders::data() + QStringLiteral("/history.sqlite") : sqliteFile;
}

QString Settings::queuePath() const
{
    // A folder, not a file: Queue picks its slot file inside it.
    return queueFolder.isEmpty() ? ProgramFolders::data() : queueFolder;
}

Store::Store(const Settings &settings, const QString &connectionName)
    : m_settings(settings), m_name(connectionName)
{
}

Store::~Store()
{
    close();
}

QSqlDatabase Store::database() const
{
    // false: returns the registered connection without trying to open it, or an invalid one when
    // no connection has this name.
    return QSqlDatabase::database(m_name, false);
}

HistorySchema::Engine Store::engine() const
{
    return m_settings.postgres() ? HistorySchema::Engine::Postgres : HistorySchema::Engine::Sqlite;
}

bool Store::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Store::close()
{
    // The local handle is dropped in the inner scope before removeDatabase(); Qt treats a
    // connection whose handles still exist as in use when it is removed.
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Store::open(const PasswordCallback &askPassword)
{
    // Every open starts from a freshly added connection, even after an earlier failure.
    close();
    const bool pg = m_settings.postgres();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_name);
        if (!db.isValid()) {
            m_error = QStringLiteral("no Qt SQL driver for %1").arg(pg ? "PostgreSQL" : "SQLite");
            // Removes the invalid registration so isOpen() and the next open() start clean.
            close();
            return false;
        }
        if (pg) {
            db.setHostName(m_settings.host);
            db.setPort(m_settings.port);
            db.setDatabaseName(m_settings.database);
            db.setUserName(m_settings.user);
            // The timeout is at least 1 second, even when the setting is 0 or negative.
            db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(qMax(1, m_settings.connectTimeoutS)));
        } else {
            const QString path = m_settings.sqlitePath();
            // Creates the file's folder, since SQLite can create the file but not its parents.
            QDir().mkpath(QFileInfo(path).absolutePath());
            db.setDatabaseName(path);
            // The same setting in milliseconds. Example: connectTimeoutS 5 lets SQLite wait 5000
            // ms on a file locked by another writer.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(1000 * qMax(1, m_settings.connectTimeoutS)));
        }
        bool opened = db.open();
        // The password is asked for only on PostgreSQL, only when the error text mentions a
        // password, and only once. An empty answer leaves the first failure standing.
        if (!opened && pg && askPassword) {
            const QString text = db.lastError().text();
            if (text.contains(QLatin1String("password"), Qt::CaseInsensitive)) {
                const QString password = askPassword(m_settings);
                if (!password.isEmpty()) {
                    // Kept by the connection only, never in the settings.
                    db.setPassword(password);
                    opened = db.open();
                }
            }
        }
        if (!opened) {
            m_error = db.lastError().text();
            // The handle is released before close(), for the same reason as in close().
            db = QSqlDatabase();
            close();
            return false;
        }
        QSqlQuery q(db);
        if (!pg) {
            // WAL lets readers go on while another connection writes. SQLite enforces REFERENCES
            // only while foreign_keys is on for the connection. The results of both statements are
            // not checked.
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        }
        // Migrating at every open means a Store never writes into tables older than this program's
        // version.
        if (!HistorySchema::migrate(db, &m_error)) {
            q = QSqlQuery();
            db = QSqlDatabase();
            close();
            return false;
        }
    }
    // A successful open leaves no stale error behind.
    m_error.clear();
    return true;
}

bool Store::begin()
{
    // Both engine paths report a failure through m_error and false, without touching m_refused, so
    // a begin that fails is retried by the Writer.
    QSqlDatabase db = database();
    if (engine() == HistorySchema::Engine::Sqlite) {
        // A write transaction from the start: a deferred one could find the
        // file taken by another writer when it first writes.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return fail(q);
        return true;
    }
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

bool Store::commit()
{
    QSqlDatabase db = database();
    if (engine() == HistorySchema::Engine::Sqlite) {
        QSqlQuery q(db);
        // The rollback keeps the connection from staying inside a transaction the next begin()
        // would meet.
        if (!q.exec(QStringLiteral("COMMIT"))) {
            fail(q);
            rollback();
            return false;
        }
        return true;
    }
    if (!db.commit()) {
        m_error = db.lastError().text();
        rollback();
        return false;
    }
    return true;
}

void Store::rollback()
{
    QSqlDatabase db = database();
    if (engine() == HistorySchema::Engine::Sqlite) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        db.rollback();
    }
}

// Always returns false, so callers can write ok = q.exec() || fail(q). When the query's own error
// text is blank, the connection's error is used instead.
bool Store::fail(const QSqlQuery &q)
{
    m_error = q.lastError().text();
    if (m_error.trimmed().isEmpty())
        m_error = database().lastError().text();
    return false;
}

// Upserts the detector row and then reads its id with a separate SELECT. The SELECT finds the row
// whether this insert created it or the conflict kept an existing one.
std::optional<qint64> Store::ensureDetector(const QJsonObject &r)
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    const bool seen = r.value(QLatin1String("type")).toString() == QLatin1String("seen");
    if (seen) {
        // Two benches may report one detector at once, and a replayed line
        // may be older than what is stored: first seen only moves back, the
        // rest follows the newest sighting.
        auto newest = [](const char *column) {
            // Example: the stored row has last_seen 1000 and firmware "2.1", and a replayed line
            // has last_seen 900 and firmware "2.0". 900 >= 1000 is false and the stored value is
            // not empty, so "2.1" stays. A placeholder row left by an event has empty fields,
            // which take the first sighting's values at any time.
            return QStringLiteral("%1 = CASE WHEN excluded.last_seen >= detectors.last_seen"
                                  " OR detectors.%1 = '' THEN excluded.%1 ELSE detectors.%1 END")
                .arg(QLatin1String(column));
        };
        // excluded names the values of the row that was refused. first_seen keeps the minimum and
        // last_seen the maximum of all sightings.
        q.prepare(QStringLiteral(
                      "INSERT INTO detectors (serial, model, layout, firmware, first_seen, last_seen, host, account)"
                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
                      " ON CONFLICT (serial, model) DO UPDATE SET %1, %2, %3, %4,"
                      " first_seen = CASE WHEN excluded.first_seen < detectors.first_seen"
                      "  THEN excluded.first_seen ELSE detectors.first_seen END,"
                      " last_seen = CASE WHEN excluded.last_seen > detectors.last_seen"
                      "  THEN excluded.last_seen ELSE detectors.last_seen END")
                      .arg(newest("layout"), newest("firmware"), newest("host"), newest("account")));
    } else {
        // Records other than "seen" only make sure the row exists. They create a placeholder with
        // empty texts and their own time, and leave an existing row untouched.
        q.prepare(QStringLiteral(
            "INSERT INTO detectors (serial, model, layout, firmware, first_seen, last_seen, host, account)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (serial, model) DO NOTHING"));
    }
    // The time arrives as a JSON double and is truncated to whole milliseconds.
    const qint64 at = qint64(r.value(QLatin1String("at")).toDouble());
    q.addBindValue(r.value(QLatin1String("serial")).toString());
    q.addBindValue(r.value(QLatin1String("model")).toInt());
    q.addBindValue(seen ? r.value(QLatin1String("layout")).toString() : QString(QLatin1String("")));
    q.addBindValue(seen ? r.value(QLatin1String("firmware")).toString() : QString(QLatin1String("")));
    q.addBindValue(at);
    q.addBindValue(at);
    q.addBindValue(seen ? r.value(QLatin1String("host")).toString() : QString(QLatin1String("")));
    q.addBindValue(seen ? r.value(QLatin1String("account")).toString() : QString(QLatin1String("")));
    if (!q.exec()) {
        fail(q);
        return std::nullopt;
    }
    QSqlQuery id(db);
    id.prepare(QStringLiteral("SELECT id FROM detectors WHERE serial = ? AND model = ?"));
    id.addBindValue(r.value(QLatin1String("serial")).toString());
    id.addBindValue(r.value(QLatin1String("model")).toInt());
    if (!id.exec() || !id.next()) {
        fail(id);
        return std::nullopt;
    }
    return id.value(0).toLongLong();
}

bool Store::write(const QJsonObject &r)
{
    // Reset on every call, so m_refused describes only the latest write.
    m_refused = false;
    if (!isOpen()) {
        m_error = QStringLiteral("the history database is not open");
        return false;
    }
    const QString type = r.value(QLatin1String("type")).toString();
    const QString uid = r.value(QLatin1String("uid")).toString();
    // Every kind is refused without a uid, so the Writer sets the line aside instead of retrying
    // it forever.
    if (uid.isEmpty()) {
        m_error = QStringLiteral("a history record without id");
        m_refused = true;
        return false;
    }
    static const QStringList known = {QStringLiteral("cylinder"), QStringLiteral("seen"), QStringLiteral("snapshot"),
                                      QStringLiteral("event"), QStringLiteral("sync")};
    if (!known.contains(type)) {
        m_error = QStringLiteral("unknown history record type \"%1\"").arg(type);
        m_refused = true;
        return false;
    }
    // A failed begin is not a refusal; the Writer retries the line later.
    if (!begin())
        return false;
    QSqlDatabase db = database();
    QSqlQuery q(db);
    auto text = [&](const char *key) { return r.value(QLatin1String(key)).toString(); };
    // Cylinder lines carry no "at" and get 0, which their insert does not use.
    const qint64 at = qint64(r.value(QLatin1String("at")).toDouble());

    bool ok = true;
    // The upsert updates every field, so recording a cylinder again with the same uid edits its
    // register row.
    if (type == QLatin1String("cylinder")) {
        q.prepare(QStringLiteral("INSERT INTO cylinders (uid, gas, concentration, unit, lot, expiry)"
                                 " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET gas = excluded.gas,"
                                 " concentration = excluded.concentration, unit = excluded.unit,"
                                 " lot = excluded.lot, expiry = excluded.expiry"));
        q.addBindValue(uid);
        q.addBindValue(text("gas"));
        q.addBindValue(r.value(QLatin1String("concentration")).toDouble());
        q.addBindValue(text("unit"));
        q.addBindValue(text("lot"));
        q.addBindValue(text("expiry"));
        ok = q.exec() || fail(q);
    } else {
        // The detector row is created inside this record's transaction, so a rollback below
        // removes a new placeholder too.
        const std::optional<qint64> detector = ensureDetector(r);
        if (!detector) {
            rollback();
            return false;
        }
        if (type == QLatin1String("seen")) {
            // the detector row is the whole recording
        } else if (type == QLatin1String("snapshot")) {
            q.prepare(QStringLiteral("INSERT INTO snapshots (uid, detector_id, taken, reason, host, account, content)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (uid) DO NOTHING"));
            q.addBindValue(uid);
            q.addBindValue(*detector);
            q.addBindValue(at);
            q.addBindValue(text("reason"));
            q.addBindValue(text("host"));
            q.addBindValue(text("account"));
            // Decodes the Base64 text from the queue line back into the configuration file's
            // bytes.
            q.addBindValue(QByteArray::fromBase64(text("content").toLatin1()));
            ok = q.exec() || fail(q);
        } else if (type == QLatin1String("event")) {
            q.prepare(QStringLiteral(
                "INSERT INTO events (uid, detector_id, channel, kind, step, at, as_found, as_left,"
                " cylinder_value, span_signal, gas, unit, result, account, host, duration_ms, threshold1_ms,"
                " cylinder_id)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                " (SELECT id FROM cylinders WHERE uid = ?)) ON CONFLICT (uid) DO NOTHING"));
            q.addBindValue(uid);
            q.addBindValue(*detector);
            q.addBindValue(r.value(QLatin1String("channel")).toInt());
            q.addBindValue(text("kind"));
            q.addBindValue(text("step"));
            q.addBindValue(at);
            q.addBindValue(num(r.value(QLatin1String("as_found"))));
            q.addBindValue(num(r.value(QLatin1String("as_left"))));
            q.addBindValue(num(r.value(QLatin1String("cylinder_value"))));
            q.addBindValue(num(r.value(QLatin1String("span_signal"))));
            q.addBindValue(text("gas"));
            q.addBindValue(text("unit"));
            q.addBindValue(text("result"));
            q.addBindValue(text("account"));
            q.addBindValue(text("host"));
            q.addBindValue(integer(r.value(QLatin1String("duration_ms"))));
            q.addBindValue(integer(r.value(QLatin1String("threshold1_ms"))));
            q.addBindValue(text("cylinder"));
            ok = q.exec() || fail(q);
            // Only passing events move the detector's latest date, and only forward. Example:
            // last_bump 2000 and a replayed pass at 1500: 2000 < 1500 is false, so nothing
            // changes. This runs even when the insert above hit an existing uid, and is harmless
            // then.
            if (ok && text("result") == QLatin1String("pass")) {
                // Any kind other than "bump" counts as a calibration.
                const char *column = text("kind") == QLatin1String("bump") ? "last_bump" : "last_calibration";
                QSqlQuery u(db);
                u.prepare(QStringLiteral("UPDATE detectors SET %1 = ? WHERE id = ? AND (%1 IS NULL OR %1 < ?)")
                              .arg(QLatin1String(column)));
                u.addBindValue(at);
                u.addBindValue(*detector);
                u.addBindValue(at);
                ok = u.exec() || fail(u);
            }
        } else if (type == QLatin1String("sync")) {
            q.prepare(QStringLiteral("INSERT INTO archive_syncs (uid, detector_id, at, first_record, last_record,"
                                     " records_added, host, account) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"
                                     " ON CONFLICT (uid) DO NOTHING"));
            q.addBindValue(uid);
            q.addBindValue(*detector);
            q.addBindValue(at);
            q.addBindValue(qint64(r.value(QLatin1String("first_record")).toDouble()));
            q.addBindValue(qint64(r.value(QLatin1String("last_record")).toDouble()));
            q.addBindValue(r.value(QLatin1String("records_added")).toInt());
            q.addBindValue(text("host"));
            q.addBindValue(text("account"));
            ok = q.exec() || fail(q);
        } else {
            m_error = QStringLiteral("unknown history record type \"%1\"").arg(type);
            m_refused = true;
            ok = false;
        }
    }
    // One failing statement rolls back every row of this record, so a recording is stored whole or
    // not at all.
    if (!ok) {
        rollback();
        return false;
    }
    // A commit failure is not a refusal, so the line is retried.
    return commit();
}

QVector<DetectorRow> Store::detectors(const QString &search, int limit)
{
    QVector<DetectorRow> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT id, serial, model, layout, firmware, first_seen, last_seen, host, account,"
                                 " last_calibration, last_bump FROM detectors");
    // Matches serials containing the text anywhere. A text that is also a number matches the model
    // exactly as well: "42" finds serials containing 42 and model 42.
    const QString s = search.trimmed();
    bool isNumber = false;
    const int model = s.toInt(&isNumber);
    if (!s.isEmpty())
        sql += isNumber ? QStringLiteral(" WHERE serial LIKE ? ESCAPE '\\' OR model = ?")
                        : QStringLiteral(" WHERE serial LIKE ? ESCAPE '\\'");
    sql += QStringLiteral(" ORDER BY serial, model");
    // A negative limit means no LIMIT clause. The limit is an int, written into the SQL as a
    // number.
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    q.prepare(sql);
    if (!s.isEmpty()) {
        q.addBindValue(QStringLiteral("%") + escapeLike(s) + QStringLiteral("%"));
        if (isNumber)
            q.addBindValue(model);
    }
    if (!q.exec()) {
        fail(q);
        // An error gives an empty list with the reason in m_error.
        return out;
    }
    while (q.next()) {
        DetectorRow d;
        d.id = q.value(0).toLongLong();
        d.serial = q.value(1).toString();
        d.model = q.value(2).toInt();
        d.layout = q.value(3).toString();
        d.firmware = q.value(4).toString();
        d.firstSeen = time(q.value(5));
        d.lastSeen = time(q.value(6));
        d.host = q.value(7).toString();
        d.account = q.value(8).toString();
        d.lastCalibration = time(q.value(9));
        d.lastBump = time(q.value(10));
        out << d;
    }
    return out;
}

std::optional<qint64> Store::detectorId(const QString &serial, int model)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT id FROM detectors WHERE serial = ? AND model = ?"));
    q.addBindValue(serial);
    q.addBindValue(model);
    // Gives nullopt both for an unknown detector and for a failing query.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

QVector<TimelineEntry> Store::timeline(qint64 detectorId, int limit)
{
    QVector<TimelineEntry> out;
    // Each of the three queries is cut to limit separately. Any entry among the newest limit
    // entries overall must be among its own table's newest limit rows, so merging and cutting
    // again gives the right result. Example: limit 10 reads up to 30 rows and keeps 10.
    const QString lim = limit >= 0 ? QStringLiteral(" LIMIT %1").arg(limit) : QString();
    QSqlDatabase db = database();

    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT e.id, e.at, e.host, e.account, e.channel, e.kind, e.step, e.as_found, e.as_left,"
                             " e.cylinder_value, e.gas, e.unit, e.result, e.duration_ms, e.threshold1_ms,"
                             " c.lot, c.expiry FROM events e LEFT JOIN cylinders c ON c.id = e.cylinder_id"
                             " WHERE e.detector_id = ? ORDER BY e.at DESC, e.id DESC")
              + lim);
    q.addBindValue(detectorId);
    if (!q.exec()) {
        fail(q);
        return out;
    }
    while (q.next()) {
        TimelineEntry t;
        t.id = q.value(0).toLongLong();
        t.at = time(q.value(1));
        t.host = q.value(2).toString();
        t.account = q.value(3).toString();
        t.channel = q.value(4).toInt();
        t.kind = q.value(5).toString() == QLatin1String("bump") ? TimelineEntry::Bump : TimelineEntry::Calibration;
        t.step = q.value(6).toString();
        t.asFound = optDouble(q.value(7));
        t.asLeft = optDouble(q.value(8));
        t.cylinderValue = optDouble(q.value(9));
        t.gas = q.value(10).toString();
        t.unit = q.value(11).toString();
        t.passed = q.value(12).toString() == QLatin1String("pass");
        t.durationMs = optInt(q.value(13));
        t.threshold1Ms = optInt(q.value(14));
        t.cylinderLot = q.value(15).toString();
        t.cylinderExpiry = QDate::fromString(q.value(16).toString(), Qt::ISODate);
        out << t;
    }

    QSqlQuery s(db);
    s.setForwardOnly(true);
    s.prepare(QStringLiteral("SELECT id, taken, host, account, reason FROM snapshots WHERE detector_id = ?"
                             " ORDER BY taken DESC, id DESC")
              + lim);
    s.addBindValue(detectorId);
    if (!s.exec()) {
        fail(s);
        // An error in the second or third query discards the rows already read.
        return {};
    }
    while (s.next()) {
        TimelineEntry t;
        t.kind = TimelineEntry::Snapshot;
        t.id = s.value(0).toLongLong();
        t.at = time(s.value(1));
        t.host = s.value(2).toString();
        t.account = s.value(3).toString();
        t.reason = s.value(4).toString();
        out << t;
    }

    QSqlQuery a(db);
    a.setForwardOnly(true);
    a.prepare(QStringLiteral("SELECT id, at, host, account, first_record, last_record, records_added"
                             " FROM archive_syncs WHERE detector_id = ? ORDER BY at DESC, id DESC")
              + lim);
    a.addBindValue(detectorId);
    if (!a.exec()) {
        fail(a);
        return {};
    }
    while (a.next()) {
        TimelineEntry t;
        t.kind = TimelineEntry::Sync;
        t.id = a.value(0).toLongLong();
        t.at = time(a.value(1));
        t.host = a.value(2).toString();
        t.account = a.value(3).toString();
        t.firstRecord = a.value(4).toLongLong();
        t.lastRecord = a.value(5).toLongLong();
        t.recordsAdded = a.value(6).toInt();
        out << t;
    }

    // stable_sort keeps the order of entries with equal times: events before snapshots before
    // synchronisations, and within each table higher ids first.
    std::stable_sort(out.begin(), out.end(),
                     [](const TimelineEntry &x, const TimelineEntry &y) { return x.at > y.at; });
    if (limit >= 0 && out.size() > limit)
        out.resize(limit);
    return out;
}

QVector<SnapshotRow> Store::snapshots(qint64 detectorId)
{
    QVector<SnapshotRow> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // LENGTH gives the size of the content without reading the bytes themselves.
    q.prepare(QStringLiteral("SELECT id, taken, reason, host, account, LENGTH(content) FROM snapshots"
                             " WHERE detector_id = ? ORDER BY taken DESC, id DESC"));
    q.addBindValue(detectorId);
    if (!q.exec()) {
        fail(q);
        return out;
    }
    while (q.next()) {
        SnapshotRow s;
        s.id = q.value(0).toLongLong();
        s.taken = time(q.value(1));
        s.reason = q.value(2).toString();
        s.host = q.value(3).toString();
        s.account = q.value(4).toString();
        // toInt truncates sizes past the int range.
        s.size = q.value(5).toInt();
        out << s;
    }
    return out;
}

QByteArray Store::snapshotContent(qint64 snapshotId)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT content FROM snapshots WHERE id = ?"));
    q.addBindValue(snapshotId);
    if (!q.exec() || !q.next()) {
        fail(q);
        return {};
    }
    // Returns the stored bytes as they are, decoded from Base64 when written.
    return q.value(0).toByteArray();
}

QVector<SeriesPoint> Store::calibrationSeries(qint64 detectorId, int channel)
{
    QVector<SeriesPoint> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // Only span steps with a positive cylinder value, oldest first. The positive value keeps the
    // division below meaningful.
    q.prepare(QStringLiteral("SELECT at, cylinder_value, span_signal, as_found FROM events"
                             " WHERE detector_id = ? AND channel = ? AND kind = 'calibration' AND step = 'span'"
                             " AND cylinder_value > 0 ORDER BY at, id"));
    q.addBindValue(detectorId);
    q.addBindValue(channel);
    if (!q.exec()) {
        fail(q);
        return out;
    }
    double first = 0;
    while (q.next()) {
        // Prefers the sensor's own span signal and falls back to as-found. Rows with neither are
        // skipped.
        const QVariant reading = q.value(2).isNull() ? q.value(3) : q.value(2);
        if (reading.isNull())
            continue;
        SeriesPoint p;
        p.at = time(q.value(0));
        p.cylinderValue = q.value(1).toDouble();
        p.reading = reading.toDouble();
        // Example: cylinder 50 with readings 48 and then 45 gives sensitivities 0.96 and 0.9, and
        // relatives 1 and 0.9375.
        p.sensitivity = p.reading / p.cylinderValue;
        if (out.isEmpty())
            first = p.sensitivity;
        // Relative to the first kept point. When that point's sensitivity is 0, every relative is
        // 0.
        p.relative = first != 0 ? p.sensitivity / first : 0;
        out << p;
    }
    return out;
}

QVector<CylinderRow> Store::cylinders()
{
    QVector<CylinderRow> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // A failing query gives an empty list with the reason in m_error.
    if (!q.exec(QStringLiteral("SELECT id, uid, gas, concentration, unit, lot, expiry FROM cylinders"
                               " ORDER BY gas, concentration, lot"))) {
        fail(q);
        return out;
    }
    while (q.next()) {
        CylinderRow c;
        c.id = q.value(0).toLongLong();
        c.uid = q.value(1).toString();
        c.gas = q.value(2).toString();
        c.concentration = q.value(3).toDouble();
        c.unit = q.value(4).toString();
        c.lot = q.value(5).toString();
        // An empty expiry text gives an invalid QDate.
        c.expiry = QDate::fromString(q.value(6).toString(), Qt::ISODate);
        out << c;
    }
    return out;
}

} // namespace History
