#include "service_history.h"

#include "calibration_link.h"
#include "command.h"
#include "config_file.h"
#include "device_models.h"
#include "history_settings.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace ServiceHistory {

namespace {

History::Recorder *g_recorder = nullptr;

// The configuration the connected detector holds, as far as the program
// knows, and whose it is.
QByteArray g_known;
History::DetectorKey g_knownKey;

QVector<History::CylinderRow> g_cylinders;

quint32 serialOf(const Command &cmd)
{
    return cmd.protocol_version == 0 ? cmd.p0.device.serial_number
         : cmd.protocol_version == 1 ? quint32(cmd.p1.device.serial_number)
                                     : 0;
}

History::DetectorKey keyOf(const Command &cmd)
{
    return {QString::number(serialOf(cmd)), int(cmd.device_code)};
}

History::DetectorKey keyOf(quint32 serial, quint16 model) { return {QString::number(serial), int(model)}; }

bool sameKey(const History::DetectorKey &a, const History::DetectorKey &b)
{
    return a.serial == b.serial && a.model == b.model;
}

// A detector of the model table on a live line, read in a layout the
// configuration file knows.
bool detectorConnected(const Command &cmd)
{
    const DeviceModel *model = models::find(cmd.device_code);
    return g_recorder && cmd.port_connected != 0 && model && model->detector
        && (cmd.protocol_version == 0 || cmd.protocol_version == 1);
}

History::Origin originOf(const Command &cmd) { return {QString(), cmd.login_name}; }

void endCylinderRead();

// The detector on the line, as identified at its connect. The image's
// device block may name another one after a configuration file (a template,
// a snapshot of another detector) was read into it; until the next connect
// the records belong to the detector that was connected.
History::DetectorKey connectedKey(const Command &cmd)
{
    return g_knownKey.serial.isEmpty() ? keyOf(cmd) : g_knownKey;
}

// The password typed this run; read by the writer thread.
QMutex g_passwordMutex;
QString g_password;
bool g_passwordAsked = false;

QString typed()
{
    QMutexLocker lock(&g_passwordMutex);
    return g_password;
}

} // namespace

History::PasswordCallback typedPassword()
{
    return [](const History::Settings &) { return typed(); };
}

bool askPassword(QWidget *parent, const History::Settings &settings)
{
    {
        QMutexLocker lock(&g_passwordMutex);
        if (g_passwordAsked)
            return !g_password.isEmpty();
        g_passwordAsked = true;
    }
    bool ok = false;
    const QString password = QInputDialog::getText(
        parent, QCoreApplication::translate("ServiceHistory", "История обслуживания"),
        QCoreApplication::translate("ServiceHistory", "Пароль пользователя %1 сервера %2:")
            .arg(settings.user.isEmpty() ? QStringLiteral("-") : settings.user,
                 settings.host.isEmpty() ? settings.database : settings.host),
        QLineEdit::Password, QString(), &ok);
    if (!ok || password.isEmpty())
        return false;
    QMutexLocker lock(&g_passwordMutex);
    g_password = password;
    return true;
}

History::PasswordCallback askingPassword(QWidget *parent)
{
    return [parent](const History::Settings &settings) {
        const QString known = typed();
        if (!known.isEmpty())
            return known;
        return askPassword(parent, settings) ? typed() : QString();
    };
}

void forgetPassword()
{
    QMutexLocker lock(&g_passwordMutex);
    g_password.clear();
    g_passwordAsked = false;
}

void setRecorder(History::Recorder *recorder)
{
    endCylinderRead();
    g_recorder = recorder;
    g_known.clear();
    g_knownKey = {};
}

History::Recorder *recorder() { return g_recorder; }

void connected(const Command &cmd)
{
    if (!detectorConnected(cmd))
        return;
    History::DetectorSeen seen;
    seen.detector = keyOf(cmd);
    seen.layout = cmd.protocol_version == 0 ? QStringLiteral("p0") : QStringLiteral("p1");
    seen.firmware = cmd.firmware_version == 0
        ? QString()
        : QStringLiteral("%1.%2").arg(cmd.firmware_version / 100).arg(cmd.firmware_version % 100, 2, 10, QLatin1Char('0'));
    seen.at = QDateTime::currentDateTimeUtc();
    seen.origin = originOf(cmd);
    g_known = ConfigFile::content(cmd);
    g_knownKey = seen.detector;
    g_recorder->recordConnect(seen, g_known);
}

void beforeWrite(const Command &cmd)
{
    if (!detectorConnected(cmd))
        return;
    History::ConfigSnapshot snapshot;
    snapshot.detector = connectedKey(cmd);
    snapshot.at = QDateTime::currentDateTimeUtc();
    snapshot.reason = History::SnapshotReason::BeforeWrite;
    // A detector whose configuration the program never had (connected
    // before there was a recorder) is kept as the image has it.
    snapshot.content = sameKey(g_knownKey, snapshot.detector) && !g_known.isEmpty() ? g_known
                                                                                   : ConfigFile::content(cmd);
    snapshot.origin = originOf(cmd);
    g_recorder->record(snapshot);
}

void written(const Command &cmd)
{
    if (!detectorConnected(cmd))
        return;
    g_known = ConfigFile::content(cmd);
    g_knownKey = connectedKey(cmd);
}

void calibration(const Command &cmd, const QVector<Calib::Record> &records, const QString &cylinderUid,
                 double cylinderConcentration)
{
    if (!detectorConnected(cmd) || records.isEmpty())
        return;
    QVector<History::ChannelEvent> events;
    events.reserve(records.size());
    for (const Calib::Record &r : records) {
        History::ChannelEvent e;
        e.detector = g_knownKey.serial.isEmpty() ? keyOf(r.serial, r.model) : g_knownKey;
        e.channel = r.channel;
        const bool bump = r.procedure == QLatin1String("bump");
        e.kind = bump ? History::EventKind::Bump : History::EventKind::Calibration;
        e.step = bump ? History::CalibrationStep::None
               : r.procedure == QLatin1String("zero") ? History::CalibrationStep::Zero
                                                      : History::CalibrationStep::Span;
        e.at = r.time.toUTC();
        e.asFound = r.before;
        e.asLeft = r.after;
        // Zero: zero gas; span: the concentration entered for the channel;
        // bump test: the named cylinder's, when one was named (the journal's
        // value there is the threshold, not a gas).
        if (e.step == History::CalibrationStep::Zero)
            e.cylinderValue = 0.0;
        else if (e.step == History::CalibrationStep::Span)
            e.cylinderValue = r.cylinder;
        else if (cylinderConcentration >= 0)
            e.cylinderValue = cylinderConcentration;
        e.gas = r.gas;
        e.unit = r.unit;
        e.passed = r.passed;
        e.origin = originOf(cmd);
        if (r.durationMs >= 0)
            e.durationMs = r.durationMs;
        if (bump && r.threshold1Ms >= 0)
            e.threshold1Ms = r.threshold1Ms;
        e.cylinderUid = cylinderUid;
        events.append(e);
    }
    g_recorder->record(events);
}

void archiveSync(const Command &cmd, quint32 first, quint32 added)
{
    if (!detectorConnected(cmd))
        return;
    History::ArchiveSync s;
    s.detector = connectedKey(cmd);
    s.at = QDateTime::currentDateTimeUtc();
    s.firstRecord = first;
    // An empty synchronisation names the range that ends before `first`.
    s.lastRecord = qint64(first) + qint64(added) - 1;
    s.recordsAdded = int(added);
    s.origin = originOf(cmd);
    g_recorder->record(s);
}

CylinderList *cylinderList()
{
    static CylinderList list;
    return &list;
}

namespace {

// The read of the register running on its own thread (null: none).
QThread *g_cylinderRead = nullptr;

bool sameCylinders(const QVector<History::CylinderRow> &a, const QVector<History::CylinderRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].uid != b[i].uid || a[i].gas != b[i].gas || a[i].concentration != b[i].concentration
            || a[i].unit != b[i].unit || a[i].lot != b[i].lot || a[i].expiry != b[i].expiry)
            return false;
    }
    return true;
}

void readCylinders()
{
    if (!g_recorder || g_cylinderRead)
        return;
    const History::Settings settings = HistorySettings::load().storeInUse();
    g_cylinderRead = QThread::create([settings] {
        History::Store store(settings, QStringLiteral("ivra-cylinders"));
        if (!store.open(typedPassword()))
            return;
        const QVector<History::CylinderRow> rows = store.cylinders();
        // The list belongs to the screen's thread.
        QMetaObject::invokeMethod(cylinderList(), [rows] {
            if (sameCylinders(rows, g_cylinders))
                return;
            g_cylinders = rows;
            emit cylinderList()->changed();
        }, Qt::QueuedConnection);
    });
    QThread *thread = g_cylinderRead;
    QObject::connect(thread, &QThread::finished, cylinderList(), [thread] {
        if (g_cylinderRead == thread)
            g_cylinderRead = nullptr;
        thread->deleteLater();
    });
    g_cylinderRead->start();
}

// A read still running ends before its recorder goes (at most the
// connect's time-out of an unreachable server).
void endCylinderRead()
{
    if (!g_cylinderRead)
        return;
    // The thread object goes with its finished signal's handler.
    g_cylinderRead->wait();
    g_cylinderRead = nullptr;
}

} // namespace

QVector<History::CylinderRow> cylinders()
{
    readCylinders();
    return g_cylinders;
}

} // namespace ServiceHistory
