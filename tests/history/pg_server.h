// A throw-away PostgreSQL server for tests and benchmarks: initdb in a
// temporary folder, the server listening on a Unix socket in that folder
// only (no TCP), stopped and the folder removed by the destructor.
//
// PostgreSQL refuses to run as root: as root the server runs as the
// "postgres" user of the Debian package, which then owns the folder.
#pragma once

#include "history_store.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class PgServer
{
public:
    struct Options {
        bool durable = false; // fsync on (benchmarks); off keeps tests quick
        QString password;     // non-empty: password authentication
    };

    PgServer();
    explicit PgServer(const Options &options);
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // The folder of initdb and pg_ctl; empty when PostgreSQL is not installed.
    static QString binDir();

    bool start(QString *error);   // initdb (once) and start
    bool stop(QString *error = nullptr); // fast shutdown; the data stay
    bool running() const;          // the server process is alive
    qint64 pid() const { return m_pid; }
    QString socketDir() const;
    QString log() const;

    // A new empty database on the server.
    bool createDatabase(const QString &name, QString *error);
    History::Settings settings(const QString &database, const QString &queueFolder) const;

    static constexpr int kPort = 5432;
    static const char *user() { return "ivra"; }

private:
    bool run(const QString &tool, const QStringList &args, QString *error, int timeoutMs = 120000);

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_initialised = false;
    qint64 m_pid = 0;
};
