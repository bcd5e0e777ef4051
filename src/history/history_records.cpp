/*
 * Builds the JSON object of each recording kind, the form a recording takes on its queue line.
 * Each object gets a type tag and usually a caller-supplied uid, then the shared detector, origin
 * and time fields through put(), then its own fields. Absent optional numbers become JSON null.
 * The file also makes the random ids and caches the machine's host name.
 */
#include "history_records.h"

#include <QJsonValue>
#include <QSysInfo>
#include <QUuid>

namespace History {

namespace {

// A default QJsonValue is JSON null, which Store's num() and integer() turn back into SQL NULL.
QJsonValue opt(const std::optional<double> &v) { return v ? QJsonValue(*v) : QJsonValue(); }
// JSON numbers are doubles, so a qint64 is exact only up to 2^53.
QJsonValue opt(const std::optional<qint64> &v) { return v ? QJsonValue(double(*v)) : QJsonValue(); }

void put(QJsonObject &o, const DetectorKey &d, const Origin &origin, const QDateTime &at)
{
    o[QStringLiteral("serial")] = d.serial;
    o[QStringLiteral("model")] = d.model;
    o[QStringLiteral("host")] = origin.host.isEmpty() ? localHost() : origin.host;
    o[QStringLiteral("account")] = origin.account;
    // Milliseconds since the epoch as a JSON number. An invalid time becomes the moment the line
    // is built.
    o[QStringLiteral("at")] = double((at.isValid() ? at : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch());
}

} // namespace

// A random UUID without braces.
QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString localHost()
{
    // Read once per process; the static's initialisation is thread-safe.
    static const QString host = QSysInfo::machineHostName();
    return host;
}

QJsonObject toJson(const DetectorSeen &r, const QString &uid)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("seen")}, {QStringLiteral("uid"), uid}};
    put(o, r.detector, r.origin, r.at);
    o[QStringLiteral("layout")] = r.layout;
    o[QStringLiteral("firmware")] = r.firmware;
    return o;
}

QJsonObject toJson(const ConfigSnapshot &r, const QString &uid)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("snapshot")}, {QStringLiteral("uid"), uid}};
    put(o, r.detector, r.origin, r.at);
    // Any reason other than Connect is written as "before_write".
    o[QStringLiteral("reason")] = r.reason == SnapshotReason::Connect ? QStringLiteral("connect")
                                                                      : QStringLiteral("before_write");
    // Base64, because JSON strings cannot carry arbitrary bytes. Store::write decodes it before
    // storing.
    o[QStringLiteral("content")] = QString::fromLatin1(r.content.toBase64());
    return o;
}

QJsonObject toJson(const ChannelEvent &r, const QString &uid)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("event")}, {QStringLiteral("uid"), uid}};
    put(o, r.detector, r.origin, r.at);
    o[QStringLiteral("channel")] = r.channel;
    o[QStringLiteral("kind")] = r.kind == EventKind::Calibration ? QStringLiteral("calibration")
                                                                 : QStringLiteral("bump");
    // CalibrationStep::None becomes an empty string, which matches the events.step column default.
    o[QStringLiteral("step")] = r.step == CalibrationStep::Zero  ? QStringLiteral("zero")
                                : r.step == CalibrationStep::Span ? QStringLiteral("span")
                                                                  : QString();
    o[QStringLiteral("as_found")] = opt(r.asFound);
    o[QStringLiteral("as_left")] = opt(r.asLeft);
    o[QStringLiteral("cylinder_value")] = opt(r.cylinderValue);
    o[QStringLiteral("span_signal")] = opt(r.spanSignal);
    o[QStringLiteral("gas")] = r.gas;
    o[QStringLiteral("unit")] = r.unit;
    // The result is a text, "pass" or "fail". Store compares it to "pass" to keep last_calibration
    // and last_bump.
    o[QStringLiteral("result")] = r.passed ? QStringLiteral("pass") : QStringLiteral("fail");
    o[QStringLiteral("duration_ms")] = opt(r.durationMs);
    o[QStringLiteral("threshold1_ms")] = opt(r.threshold1Ms);
    o[QStringLiteral("cylinder")] = r.cylinderUid;
    return o;
}

QJsonObject toJson(const ArchiveSync &r, const QString &uid)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("sync")}, {QStringLiteral("uid"), uid}};
    put(o, r.detector, r.origin, r.at);
    // Record numbers travel as doubles and are truncated back to qint64 by Store.
    o[QStringLiteral("first_record")] = double(r.firstRecord);
    o[QStringLiteral("last_record")] = double(r.lastRecord);
    o[QStringLiteral("records_added")] = r.recordsAdded;
    return o;
}

QJsonObject toJson(const Cylinder &r)
{
    // A cylinder has no detector, time or origin, so Store writes it without touching the
    // detectors table.
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("cylinder")},
        {QStringLiteral("uid"), r.uid},
        {QStringLiteral("gas"), r.gas},
        {QStringLiteral("concentration"), r.concentration},
        {QStringLiteral("unit"), r.unit},
        {QStringLiteral("lot"), r.lot},
        {QStringLiteral("expiry"), r.expiry.isValid() ? r.expiry.toString(Qt::ISODate) : QString()},
    };
}

} // namespace History
