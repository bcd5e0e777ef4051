/*
 * Turns each recording into compact JSON lines in the local queue and runs a Writer thread that
 * carries those lines into the database one at a time. Recorder::append writes the lines and wakes
 * the Writer. The Writer peeks the oldest line, writes it through its own Store, and consumes it
 * only after the write commits, is refused, or proves unreadable. On any other failure the Writer
 * reports unavailability through setAvailable, closes its Store and sleeps out the retry interval
 * before reopening. The destructor stops and joins the Writer before closing the queue the two
 * share.
 */
#include "history_recorder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

Q_LOGGING_CATEGORY(lcHistory, "ivra.history", QtWarningMsg)

namespace History {

class Writer : public QThread
{
public:
    Writer(Recorder *owner, Queue *queue, const Settings &settings, PasswordCallback ask, int retryMs)
        : m_owner(owner), m_queue(queue), m_settings(settings), m_ask(std::move(ask)), m_retryMs(retryMs)
    {
    }

    // m_work is set under the same mutex run() checks before it waits. A wake that comes while the
    // writer is busy is therefore remembered, and the next idle wait is skipped.
    void wake()
    {
        QMutexLocker lock(&m_mutex);
        m_work = true;
        m_cond.wakeAll();
    }

    void stop()
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_cond.wakeAll();
    }

protected:
    void run() override
    {
        // Each Writer gets its own numbered connection name, so two Writers in one process never
        // share a Qt SQL connection.
        static std::atomic<int> serial{0};
        Store store(m_settings, QStringLiteral("ivra-history-writer-%1").arg(++serial));
        while (!stopping()) {
            // Syncing at every turn puts lines appended since the last turn on the disk before any
            // database work, which may block for a long time.
            m_queue->sync();
            // An open that fails goes to trouble(), which waits the retry interval. The next turn
            // of the loop then tries to open again.
            if (!store.isOpen() && !store.open(m_ask)) {
                trouble(store.lastError());
                continue;
            }
            QByteArray line;
            if (!m_queue->peek(&line)) {
                // m_work and m_stop are checked under the mutex that wake() and stop() take, so a
                // wake between the failed peek and the wait is not lost. A spurious wakeup only
                // leads to another peek.
                QMutexLocker lock(&m_mutex);
                if (!m_work && !m_stop)
                    m_cond.wait(&m_mutex);
                m_work = false;
                continue;
            }
            QJsonParseError parse{};
            const QJsonDocument doc = QJsonDocument::fromJson(line, &parse);
            if (!doc.isObject()) {
                // Not a line this program wrote; keeping it would stop the queue.
                qCWarning(lcHistory) << "dropping an unreadable history queue line:" << parse.errorString();
                m_queue->consume();
                continue;
            }
            // Each line is one transaction. A crash between commit and consume() replays the line,
            // and the uid-keyed conflict clauses in Store::write absorb the replay.
            const bool written = store.write(doc.object());
            if (!written && store.lastRecordRefused()) {
                // A line no database will take (another program version's,
                // a damaged one) must not hold up every later recording: it
                // is kept aside in the queue's rejects file and the queue
                // goes on.
                qCWarning(lcHistory) << "history record refused, kept in the rejects file:" << store.lastError();
                m_queue->reject(line);
                m_queue->consume();
                continue;
            }
            // Locks, network loss and full disks land here. The line stays unconsumed, and the
            // Store is closed so the next turn reopens it from scratch.
            if (!written) {
                const QString why = store.lastError();
                store.close();
                trouble(why);
                continue;
            }
            m_queue->consume();
            // setAvailable signals only on a change, so calling it after every line costs one
            // atomic exchange.
            m_owner->setAvailable(true, QString());
        }
    }

private:
    bool stopping()
    {
        QMutexLocker lock(&m_mutex);
        return m_stop;
    }

    // Reports the trouble and sleeps out the retry interval; new lines do not
    // cut it short.
    void trouble(const QString &why)
    {
        qCInfo(lcHistory) << "history database unavailable:" << why;
        m_owner->setAvailable(false, why);
        // The deadline is fixed here, so wakeups from wake() only resync the queue and go back to
        // waiting out the rest of the interval. Only stop() ends the wait early.
        QDeadlineTimer deadline(m_retryMs);
        QMutexLocker lock(&m_mutex);
        while (!m_stop && !deadline.hasExpired()) {
            m_cond.wait(&m_mutex, deadline);
            // Lines that come meanwhile still go to the disk at once.
            lock.unlock();
            m_queue->sync();
            lock.relock();
        }
    }

    Recorder *m_owner;
    Queue *m_queue;
    Settings m_settings;
    PasswordCallback m_ask;
    int m_retryMs;
    QMutex m_mutex;
    QWaitCondition m_cond;
    bool m_work = false;
    bool m_stop = false;
};

Recorder::Recorder(const Settings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
}

// Joining the writer before close() ensures nothing still uses m_queue. Unwritten lines stay in
// the file for the next program that takes this slot.
Recorder::~Recorder()
{
    if (m_writer) {
        m_writer->stop();
        m_writer->wait();
    }
    m_queue.close();
}

void Recorder::setPasswordCallback(PasswordCallback ask) { m_ask = std::move(ask); }
void Recorder::setRetryInterval(int ms) { m_retryMs = ms; }

// The Writer copies the settings, the password callback and the retry interval here. Calls to the
// setters after start() do not reach it.
bool Recorder::start()
{
    QString error;
    if (!m_queue.open(m_settings.queuePath(), &error)) {
        // m_error is guarded because error() and append() may run on other threads.
        QMutexLocker lock(&m_errorMutex);
        m_error = error;
        return false;
    }
    m_writer = std::make_unique<Writer>(this, &m_queue, m_settings, m_ask, m_retryMs);
    m_writer->start();
    return true;
}

QString Recorder::error() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_error;
}

QString Recorder::queueFile() const { return m_queue.fileName(); }
int Recorder::pending() const { return m_queue.pending(); }

// All records are joined into one buffer, so a batch reaches the queue in a single append and
// flush.
QString Recorder::append(const QList<QJsonObject> &records)
{
    QByteArray lines;
    for (const QJsonObject &r : records)
        lines += QJsonDocument(r).toJson(QJsonDocument::Compact) + '\n';
    QString error;
    if (!m_queue.append(lines, records.size(), &error)) {
        qCWarning(lcHistory) << "history recording lost:" << error;
        QMutexLocker lock(&m_errorMutex);
        m_error = error;
        return {};
    }
    if (m_writer)
        m_writer->wake();
    // This is the last record's uid. For single-record calls that is the record's own id, and for
    // recordConnect it is the snapshot's id.
    return records.last().value(QLatin1String("uid")).toString();
}

QString Recorder::record(const DetectorSeen &r) { return append({toJson(r, newUid())}); }
QString Recorder::record(const ConfigSnapshot &r) { return append({toJson(r, newUid())}); }
QString Recorder::record(const ChannelEvent &r) { return append({toJson(r, newUid())}); }
QString Recorder::record(const ArchiveSync &r) { return append({toJson(r, newUid())}); }

QString Recorder::record(const QVector<ChannelEvent> &events)
{
    if (events.isEmpty())
        return {};
    QList<QJsonObject> lines;
    const QString first = newUid();
    lines.append(toJson(events.first(), first));
    for (int i = 1; i < events.size(); ++i)
        lines.append(toJson(events.at(i), newUid()));
    // A failed append gives an empty string; a successful one gives the first event's id.
    return append(lines).isEmpty() ? QString() : first;
}

QString Recorder::record(Cylinder &cylinder)
{
    // The uid is written back into the caller's Cylinder. Recording the same object again then
    // upserts the same register row.
    if (cylinder.uid.isEmpty())
        cylinder.uid = newUid();
    return append({toJson(cylinder)});
}

QString Recorder::recordConnect(const DetectorSeen &seen, const QByteArray &configuration)
{
    ConfigSnapshot snapshot;
    snapshot.detector = seen.detector;
    // The detector line and the snapshot line share this time. A missing seen.at therefore becomes
    // the same current UTC time in both.
    snapshot.at = seen.at.isValid() ? seen.at : QDateTime::currentDateTimeUtc();
    snapshot.reason = SnapshotReason::Connect;
    snapshot.content = configuration;
    snapshot.origin = seen.origin;
    DetectorSeen at = seen;
    at.at = snapshot.at;
    return append({toJson(at, newUid()), toJson(snapshot, newUid())});
}

void Recorder::setAvailable(bool available, const QString &reason)
{
    // exchange returns the previous value, so equal values mean no change and no signal. The emit
    // is queued to the Recorder's thread, because this runs on the Writer thread.
    if (m_available.exchange(available) == available)
        return;
    QMetaObject::invokeMethod(
        this, [this, available, reason] { emit availabilityChanged(available, reason); }, Qt::QueuedConnection);
}

// Polls pending() about every 5 ms while processing events, so queued availabilityChanged signals
// are delivered meanwhile. Returns false once the deadline passes with lines left.
bool Recorder::waitWritten(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (pending() > 0) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    // Delivers signals queued by the last write before returning true.
    QCoreApplication::processEvents();
    return true;
}

} // namespace History
