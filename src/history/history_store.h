// One connection to the history database: opening (and migrating) it,
// writing one queued recording in one transaction, and the queries of the
// history window.
//
// A Store belongs to the thread that created it (Qt SQL connections do not
// cross threads). Recording goes through History::Recorder, which writes
// through a Store of its own writer thread; a window reads through its own.
#pragma once

#include "history_schema.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace History {

// Where the history lives. With host and database empty it is the SQLite
// file; otherwise the PostgreSQL server they name (host may be a Unix socket
// folder). No password is ever kept here: libpq reads ~/.pgpass or
// $PGPASSFILE itself, and a PasswordCallback may ask for one.
struct Settings {
    QString sqliteFile;  // empty: "history.sqlite" in the program's data folder
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString queueFolder; // empty: the program's data folder
    int connectTimeoutS = 3;

    bool postgres() const { return !host.isEmpty() || !database.isEmpty(); }
    QString sqlitePath() const;
    QString queuePath() const; // folder of the queue files
};

// Asked for the server's password when the server wants one and libpq found
// none; an empty answer gives up until the next attempt. Called on the
// thread that opens the store (the recorder's writer thread).
using PasswordCallback = std::function<QString(const Settings &)>;

struct DetectorRow {
    qint64 id = 0;
    QString serial;
    int model = 0;
    QString layout;
    QString firmware;
    QDateTime firstSeen;
    QDateTime lastSeen;
    QString host;
    QString account;
    QDateTime lastCalibration; // last passing calibration; null when none
    QDateTime lastBump;        // last passing bump test; null when none
};

struct TimelineEntry {
    enum Kind { Snapshot, Calibration, Bump, Sync } kind = Snapshot;
    qint64 id = 0; // row of its table
    QDateTime at;
    QString host;
    QString account;
    // Snapshot
    QString reason; // "connect", "before_write"
    // Calibration, bump test
    int channel = 0;
    QString step; // "zero", "span" or empty
    std::optional<double> asFound, asLeft, cylinderValue;
    QString gas, unit;
    bool passed = false;
    std::optional<qint64> durationMs, threshold1Ms;
    QString cylinderLot;
    QDate cylinderExpiry;
    // Archive synchronisation
    qint64 firstRecord = 0, lastRecord = 0;
    int recordsAdded = 0;
};

struct SnapshotRow {
    qint64 id = 0;
    QDateTime taken;
    QString reason;
    QString host;
    QString account;
    int size = 0;
};

// One span calibration of a channel: the reading per unit of gas, and that
// figure against the channel's first span calibration (1 = as sensitive as
// then).
struct SeriesPoint {
    QDateTime at;
    double cylinderValue = 0;
    double reading = 0; // span signal when recorded, else as-found
    double sensitivity = 0;
    double relative = 0;
};

struct CylinderRow {
    qint64 id = 0;
    QString uid;
    QString gas;
    double concentration = 0;
    QString unit;
    QString lot;
    QDate expiry;
};

class Store
{
public:
    Store(const Settings &settings, const QString &connectionName);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Connects and migrates to the current schema version.
    bool open(const PasswordCallback &askPassword = {});
    void close();
    bool isOpen() const;
    QString lastError() const { return m_error; }
    // The last write failed on the record itself (no id, a type this
    // program does not know), not on the database: no retry can write it.
    bool lastRecordRefused() const { return m_refused; }
    HistorySchema::Engine engine() const;
    QSqlDatabase database() const;

    // Writes one queue line in one transaction; writing the same line again
    // changes nothing.
    bool write(const QJsonObject &record);

    // Detectors whose serial number contains search, or whose model code is
    // search; all when search is empty. Ordered by serial number, model.
    QVector<DetectorRow> detectors(const QString &search = {}, int limit = -1);
    std::optional<qint64> detectorId(const QString &serial, int model);
    // Snapshots, events and synchronisations of a detector, newest first.
    QVector<TimelineEntry> timeline(qint64 detectorId, int limit = -1);
    QVector<SnapshotRow> snapshots(qint64 detectorId);
    QByteArray snapshotContent(qint64 snapshotId);
    // Span calibrations of a channel with a cylinder value, oldest first.
    QVector<SeriesPoint> calibrationSeries(qint64 detectorId, int channel);
    QVector<CylinderRow> cylinders();

private:
    bool begin();
    bool commit();
    void rollback();
    bool fail(const class QSqlQuery &q);
    std::optional<qint64> ensureDetector(const QJsonObject &r);

    Settings m_settings;
    QString m_name;
    QString m_error;
    bool m_refused = false;
};

} // namespace History
