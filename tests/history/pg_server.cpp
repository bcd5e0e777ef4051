/*
 * Runs a private PostgreSQL instance through the initdb and pg_ctl tools that binDir finds,
 * keeping the data, the socket and the log inside one temporary folder owned by m_dir. start
 * creates that folder on first use and runs initdb once, guarded by m_initialised. It then runs
 * pg_ctl start and reads the postmaster's pid into m_pid, which running, stop and the destructor
 * probe with kill(pid, 0). When the effective user is root, every tool goes through runuser as the
 * postgres account and the files it needs are chowned to that user. createDatabase and settings
 * both point clients at the socket folder and kPort as user().
 */
#include "pg_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Decides whether tools run through runuser and whether the folder and password file are chowned
// to postgres.
bool asRoot() { return ::geteuid() == 0; }

// Signal 0 only probes the process; EPERM still counts as alive because the process exists but may
// not be signalled by this user. A pid of 0 or less is never alive, so a server that never started
// reads as stopped instead of probing the process group.
bool alive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

} // namespace

// Default options: fsync off and no password, so initdb sets up trust authentication.
PgServer::PgServer() : PgServer(Options{}) {}

PgServer::PgServer(const Options &options) : m_options(options) {}

PgServer::~PgServer()
{
    // stop returns at once when nothing was initialised or the pid is not alive; otherwise it
    // tries a fast pg_ctl shutdown and polls for up to 5 seconds.
    stop();
    if (alive(m_pid)) {
        // pg_ctl failed us: take the server down hard rather than leave it.
        ::kill(pid_t(m_pid), SIGQUIT);
        // SIGQUIT asks the postmaster for an immediate shutdown; 100 polls of 50 ms give it up to
        // 5 seconds before SIGKILL. The temporary folder is removed only after this body, when
        // m_dir is destroyed.
        for (int i = 0; i < 100 && alive(m_pid); ++i)
            QThread::msleep(50);
        if (alive(m_pid))
            ::kill(pid_t(m_pid), SIGKILL);
    }
}

QString PgServer::binDir()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorts numerically, newest first, so "16" comes before "9.6", which plain string order would
    // reverse; a name that is not a number converts to 0 and sorts last.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    // The first version folder that holds both tools wins; the folder is scanned again on every
    // call, including each run.
    for (const QString &v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// Empty until start has created m_dir, so log and run only make sense after a start.
QString PgServer::socketDir() const { return m_dir ? m_dir->path() : QString(); }

QString PgServer::log() const
{
    QFile f(socketDir() + QStringLiteral("/server.log"));
    // server.log is written by pg_ctl's -l option; an empty string comes back when the file cannot
    // be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

bool PgServer::run(const QString &tool, const QStringList &args, QString *error, int timeoutMs)
{
    QProcess p;
    p.setWorkingDirectory(socketDir());
    // Merged channels let the failure message carry stdout and stderr together through a single
    // readAll.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = binDir() + QLatin1Char('/') + tool;
    // As root the tool is started as the postgres user through runuser; every argument after "--"
    // goes to the tool unchanged.
    if (asRoot())
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                       QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    // A timeout, a crash or a non-zero exit code all count as failure; the default limit is 120000
    // ms.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // After a timeout the child is still running, so it is killed and reaped before its output
        // is read.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
        if (error)
            *error = QStringLiteral("%1 failed: %2 %3").arg(tool, p.errorString(), QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool PgServer::start(QString *error)
{
    // Unlike stop, start writes through error without a null check, so callers must always pass
    // one.
    if (binDir().isEmpty()) {
        *error = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb):"
                                " scripts/deps.sh installs it");
        return false;
    }
    // The folder is created only on the first start; a start after stop reuses it, along with its
    // data.
    if (!m_dir) {
        // Short path: the socket's name must fit in 107 bytes.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/ivra-pg-XXXXXX"));
        if (!m_dir->isValid()) {
            *error = QStringLiteral("no temporary folder");
            return false;
        }
        // The server runs as postgres, so that user must own the folder to create the data
        // directory and the socket in it.
        if (asRoot()) {
            const passwd *pw = ::getpwnam("postgres");
            if (!pw) {
                *error = QStringLiteral("running as root, and there is no \"postgres\" user to run the server");
                return false;
            }
            if (::chown(QFile::encodeName(m_dir->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                *error = QStringLiteral("cannot hand the folder to postgres");
                return false;
            }
        }
    }
    const QString data = socketDir() + QStringLiteral("/data");
    // initdb runs once per object; a restart after stop keeps the existing cluster.
    if (!m_initialised) {
        // The superuser is named user() so clients connect as it; UTF8 with the C locale makes
        // encoding and sort order the same on every machine, and --no-sync skips initdb's flushes
        // to disk.
        QStringList args{QStringLiteral("-D"), data, QStringLiteral("-U"), QLatin1String(user()),
                         QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                         QStringLiteral("--no-sync")};
        // With no password, trust authentication lets any local client on the socket connect
        // without one; otherwise initdb reads the superuser password from the first line of
        // pwfile.
        if (m_options.password.isEmpty()) {
            args << QStringLiteral("--auth=trust");
        } else {
            const QString pwfile = socketDir() + QStringLiteral("/pwfile");
            QFile f(pwfile);
            if (!f.open(QIODevice::WriteOnly)) {
                *error = QStringLiteral("cannot write the password file");
                return false;
            }
            f.write(m_options.password.toUtf8() + '\n');
            f.close();
            // initdb runs as postgres here, so that user must be able to read the password file.
            if (asRoot()) {
                const passwd *pw = ::getpwnam("postgres");
                ::chown(QFile::encodeName(pwfile).constData(), pw->pw_uid, pw->pw_gid);
            }
            args << QStringLiteral("--auth=scram-sha-256") << (QStringLiteral("--pwfile=") + pwfile);
        }
        if (!run(QStringLiteral("initdb"), args, error))
            return false;
        m_initialised = true;
    }
    // An empty listen_addresses turns TCP off, so only the Unix socket in socketDir is served; the
    // port still takes part in the socket's file name, and fsync is on only when durable is set.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1 -c port=%2 -c fsync=%3")
                                .arg(socketDir())
                                .arg(kPort)
                                .arg(m_options.durable ? QStringLiteral("on") : QStringLiteral("off"));
    // -w waits until the server accepts connections, for at most 60 seconds; on failure the server
    // log is appended to the error.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), socketDir() + QStringLiteral("/server.log"),
              QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
              QStringLiteral("start")},
             error)) {
        *error += log();
        return false;
    }
    // The first line of postmaster.pid is the postmaster's pid; if the file cannot be read, m_pid
    // keeps its previous value, which is 0 after the first start.
    QFile pidFile(data + QStringLiteral("/postmaster.pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readLine().trimmed().toLongLong();
    return true;
}

bool PgServer::stop(QString *error)
{
    // Returns true without touching error when there is nothing to stop, so a null error is
    // allowed here.
    if (!m_initialised || !running())
        return true;
    const bool ok = run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), socketDir() + QStringLiteral("/data"), QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                         QStringLiteral("stop")},
                        error);
    // The result is true only when pg_ctl succeeded and the process is gone within the 5-second
    // poll; the data folder stays for the next start.
    for (int i = 0; i < 100 && alive(m_pid); ++i)
        QThread::msleep(50);
    return ok && !alive(m_pid);
}

bool PgServer::running() const { return alive(m_pid); }

bool PgServer::createDatabase(const QString &name, QString *error)
{
    // Each call gets a new connection name, such as pg-admin-1 and then pg-admin-2, so addDatabase
    // never replaces a connection already in use.
    static int serial = 0;
    const QString connection = QStringLiteral("pg-admin-%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        // A host given as a folder path makes libpq connect through the Unix socket in that
        // folder.
        db.setHostName(socketDir());
        db.setPort(kPort);
        // Connects to the maintenance database "postgres", because the target database does not
        // exist yet.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QLatin1String(user()));
        db.setPassword(m_options.password);
        if (db.open()) {
            QSqlQuery q(db);
            // The name is double-quoted as an identifier, so its case is kept, e.g. "history_3".
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!ok)
                *error = q.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// No password is put into the settings, so when the server needs one, a client must get it from a
// password callback or from libpq's password file.
History::Settings PgServer::settings(const QString &database, const QString &queueFolder) const
{
    History::Settings s;
    s.host = socketDir();
    s.port = kPort;
    s.database = database;
    s.user = QLatin1String(user());
    s.queueFolder = queueFolder;
    return s;
}
