// What the program records about detectors, and how one recording travels
// through the queue file: a JSON object on one line, with a unique id
// ("uid") that makes writing it to the database idempotent.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace History {

// A detector is known by its model code and serial number.
struct DetectorKey {
    QString serial;
    int model = 0;
};

// Who and where: filled with the machine's host name when left empty.
struct Origin {
    QString host;
    QString account;
};

// The detector was connected (or otherwise seen) at a bench.
struct DetectorSeen {
    DetectorKey detector;
    QString layout;
    QString firmware;
    QDateTime at;
    Origin origin;
};

enum class SnapshotReason { Connect, BeforeWrite };

// The bytes of the configuration file of a detector at one moment.
struct ConfigSnapshot {
    DetectorKey detector;
    QDateTime at;
    SnapshotReason reason = SnapshotReason::Connect;
    QByteArray content;
    Origin origin;
};

enum class EventKind { Calibration, Bump };
enum class CalibrationStep { None, Zero, Span };

// One calibration step or bump test of one channel.
struct ChannelEvent {
    DetectorKey detector;
    int channel = 0;
    EventKind kind = EventKind::Calibration;
    CalibrationStep step = CalibrationStep::None;
    QDateTime at;
    std::optional<double> asFound;
    std::optional<double> asLeft;
    std::optional<double> cylinderValue;
    // The sensor's own signal at span gas (before scaling), when the
    // detector reports it; the sensitivity trend prefers it to as-found.
    std::optional<double> spanSignal;
    QString gas;
    QString unit;
    bool passed = false;
    Origin origin;
    std::optional<qint64> durationMs;
    // Bump test: from its start until the reading first crossed threshold 1.
    std::optional<qint64> threshold1Ms;
    // Cylinder::uid of the cylinder that served, empty when none was named.
    QString cylinderUid;
};

// One archive synchronisation.
struct ArchiveSync {
    DetectorKey detector;
    QDateTime at;
    qint64 firstRecord = 0;
    qint64 lastRecord = 0;
    int recordsAdded = 0;
    Origin origin;
};

// A test gas cylinder of the register.
struct Cylinder {
    QString uid; // made when empty
    QString gas;
    double concentration = 0;
    QString unit;
    QString lot;
    QDate expiry;
};

// The queue line of each recording. uid is the recording's unique id.
QJsonObject toJson(const DetectorSeen &r, const QString &uid);
QJsonObject toJson(const ConfigSnapshot &r, const QString &uid);
QJsonObject toJson(const ChannelEvent &r, const QString &uid);
QJsonObject toJson(const ArchiveSync &r, const QString &uid);
QJsonObject toJson(const Cylinder &r);

QString newUid();
QString localHost();

} // namespace History
