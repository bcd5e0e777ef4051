// Records the service history without ever holding up the caller.
//
// Each recording becomes one line of the local queue file (flushed to disk
// before the call returns) and the writer thread carries the lines to the
// database in order, one transaction each. When the database is locked,
// full or unreachable the lines wait in the queue and the writer tries again
// every retry interval; the lines survive a crash and the next start writes
// them. availabilityChanged() says once that the database is unavailable and
// once that it is back.
#pragma once

#include "history_queue.h"
#include "history_records.h"
#include "history_store.h"

#include <QObject>
#include <QVector>

#include <atomic>
#include <memory>

namespace History {

class Writer;

class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(const Settings &settings, QObject *parent = nullptr);
    ~Recorder() override; // stops the writer; unwritten lines stay queued

    // Before start().
    void setPasswordCallback(PasswordCallback ask);
    void setRetryInterval(int ms);

    // Opens the queue and starts the writer. False (see error()) when the
    // queue file cannot be opened: nothing can then be recorded.
    bool start();
    QString error() const;

    // Each returns the recording's id, empty when it could not be queued.
    // Thread-safe.
    QString record(const DetectorSeen &seen);
    QString record(const ConfigSnapshot &snapshot);
    QString record(const ChannelEvent &event);
    QString record(const ArchiveSync &sync);
    // The events of one calibration step or bump test, every channel's, in
    // one flush; the first one's id.
    QString record(const QVector<ChannelEvent> &events);
    // A connect: the detector and its configuration in one flush.
    QString recordConnect(const DetectorSeen &seen, const QByteArray &configuration);
    // Adds a cylinder to the register; fills cylinder.uid when empty.
    QString record(Cylinder &cylinder);

    // Recordings not yet in the database.
    int pending() const;
    bool available() const { return m_available.load(); }
    QString queueFile() const;

    // Waits, processing events, until everything queued is in the database.
    bool waitWritten(int timeoutMs);

signals:
    void availabilityChanged(bool available, const QString &reason);

private:
    QString append(const QList<QJsonObject> &records);
    void setAvailable(bool available, const QString &reason); // from the writer
    friend class Writer;

    Settings m_settings;
    PasswordCallback m_ask;
    int m_retryMs = 2000;
    Queue m_queue;
    std::unique_ptr<Writer> m_writer;
    std::atomic<bool> m_available{true};
    mutable QMutex m_errorMutex;
    QString m_error;
};

} // namespace History
