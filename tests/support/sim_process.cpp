/*
 * Runs the detector simulator as a child process and reads back what it leaves behind.
 * SimProcess::start gives the simulator log and dump paths in its own temporary folder, plus a
 * link path there unless the options name one. It then takes the first line the simulator prints
 * on standard output as the path of its line. Signals drive it from then on, and dump() and log()
 * reread their files on every call, so each result is only a snapshot. SimLine opens that line
 * from the other side and builds and checks the CRC-framed requests and replies a test exchanges
 * over it.
 */
#include "sim_process.h"

#include "crc16.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// --- SimRegisterDump ------------------------------------------------------

bool SimRegisterDump::load(const QString &path)
{
    // Both tables are cleared first, so a failed open leaves an empty dump rather than an earlier
    // file's contents.
    m_values.clear();
    m_counters.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Only header lines and four-field register lines are used; anything else is skipped
        // silently.
        const QList<QByteArray> parts = line.split(' ');
        if (line.startsWith('#')) {
            // "# name value name value ..." pairs after the marker; the first
            // line is "# ivra-detector-sim dump N".
            for (int i = 1; i + 1 < parts.size(); ++i) {
                bool ok = false;
                const int v = parts.at(i + 1).toInt(&ok);
                if (ok)
                    m_counters.insert(QString::fromLatin1(parts.at(i)), v);
            }
            continue;
        }
        // A register line is "<kind> <page> <register> <value>", with the last three in hex.
        if (parts.size() != 4)
            continue;
        bool okp = false, okr = false, okv = false;
        const int page = parts.at(1).toInt(&okp, 16);
        const int reg = parts.at(2).toInt(&okr, 16);
        const int value = parts.at(3).toInt(&okv, 16);
        if (okp && okr && okv)
            m_values.insert((quint32(quint8(parts.at(0).at(0))) << 16) | quint32(page << 12) | quint32(reg),
                            quint16(value));
    }
    // A file with header counters but no register lines still counts as a failed load.
    return !m_values.isEmpty();
}

std::optional<quint16> SimRegisterDump::value(char kind, int page, int reg) const
{
    // Page and register are masked here, so page 0x1A looks up page 0xA.
    auto it = m_values.constFind((quint32(quint8(kind)) << 16) | quint32((page & 0xF) << 12) | quint32(reg & 0xFFF));
    if (it == m_values.constEnd())
        return std::nullopt;
    return it.value();
}

// --- SimProcess -----------------------------------------------------------

SimProcess::SimProcess() = default;

// Gives SIGTERM three seconds, then kills the process and waits up to two more, so no simulator
// outlives its test object.
SimProcess::~SimProcess()
{
    if (isRunning()) {
        stop(3000);
        if (isRunning()) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

QString SimProcess::program()
{
    return ivraBinDir() + QStringLiteral("/ivra-detector-sim");
}

QString SimProcess::logPath() const
{
    return m_dir.filePath(QStringLiteral("sim.log"));
}

QString SimProcess::dumpPath() const
{
    return m_dir.filePath(QStringLiteral("sim.dump"));
}

// The simulator's first output line must be its line path; start only returns true once that line
// has arrived and is non-empty.
bool SimProcess::start(const QStringList &options, int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args = options;
    // When the caller supplies its own --link, portPath() falls back to the announced line itself.
    const bool ownLink = !options.contains(QStringLiteral("--link"));
    if (ownLink)
        args << QStringLiteral("--link") << m_dir.filePath(QStringLiteral("line"));
    args << QStringLiteral("--log") << logPath() << QStringLiteral("--dump") << dumpPath();
    m_process.setProgram(program());
    m_process.setArguments(args);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program(), m_process.errorString());
        return false;
    }
    QElapsedTimer t;
    t.start();
    // Polls in 50 ms slices and fails early if the process dies before printing, reporting its
    // standard error as the reason.
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || t.elapsed() > timeoutMs) {
            m_error = QStringLiteral("the simulator gave no port: %1")
                          .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
        m_process.waitForReadyRead(50);
    }
    m_linePath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    m_portPath = ownLink ? m_dir.filePath(QStringLiteral("line")) : m_linePath;
    return !m_linePath.isEmpty();
}

bool SimProcess::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

// processId() is 0 once the process is gone, so signalling a finished simulator returns false
// instead of reaching another pid.
bool SimProcess::signal(int sig)
{
    const qint64 pid = m_process.processId();
    return pid > 0 && ::kill(pid_t(pid), sig) == 0;
}

bool SimProcess::stop(int timeoutMs)
{
    // An already finished simulator is judged by how it ended: true only for a normal exit with
    // code 0.
    if (!isRunning())
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    signal(SIGTERM);
    return waitForExit(timeoutMs);
}

bool SimProcess::waitForExit(int timeoutMs)
{
    if (isRunning() && !m_process.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("the simulator did not end");
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

// The header's "dump" counter must rise past its value before the signal. With no dump file yet,
// that value is -1, so the first dump written counts.
bool SimProcess::requestDump(int timeoutMs)
{
    const int before = dump().counter(QStringLiteral("dump"));
    if (!signal(SIGUSR1))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (dump().counter(QStringLiteral("dump")) > before)
            return true;
        // Rereads and reparses the whole dump file every 5 ms until it changes or the time runs
        // out.
        QThread::msleep(5);
    }
    m_error = QStringLiteral("no dump within %1 ms").arg(timeoutMs);
    return false;
}

SimRegisterDump SimProcess::dump() const
{
    SimRegisterDump d;
    d.load(dumpPath());
    return d;
}

QVector<SimLogEntry> SimProcess::log() const
{
    QVector<SimLogEntry> out;
    QFile f(logPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // Each line is "<ISO time with ms> <kind> <rest>". Lines with fewer than two spaces, including
    // the empty line after the last newline, are skipped.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const int s1 = line.indexOf(' ');
        const int s2 = line.indexOf(' ', s1 + 1);
        if (s1 < 0 || s2 < 0)
            continue;
        SimLogEntry e;
        e.time = QDateTime::fromString(line.left(s1), Qt::ISODateWithMs);
        e.kind = line.mid(s1 + 1, s2 - s1 - 1);
        const QString rest = line.mid(s2 + 1);
        if (e.kind == QLatin1String("--"))
            e.note = rest;
        else
            e.bytes = QByteArray::fromHex(rest.toLatin1());
        out.append(e);
    }
    return out;
}

void SimProcess::toggleExposure()
{
    signal(SIGUSR2);
}

// --- SimLine --------------------------------------------------------------

SimLine::~SimLine()
{
    close();
}

bool SimLine::open(const QString &path)
{
    close();
    // O_NONBLOCK keeps read and write from stalling, and O_NOCTTY keeps the line from becoming the
    // test's controlling terminal.
    m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        return false;
    termios tio;
    if (tcgetattr(m_fd, &tio) == 0) {
        // Raw mode passes every byte unchanged, with no echo, line editing or character
        // translation. A failing tcgetattr leaves the settings as they are.
        cfmakeraw(&tio);
        tcsetattr(m_fd, TCSANOW, &tio);
    }
    // Discards bytes left on the line from earlier use, so the first receive sees only the next
    // reply.
    tcflush(m_fd, TCIOFLUSH);
    return true;
}

void SimLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SimLine::send(const QByteArray &bytes)
{
    int sent = 0;
    while (sent < bytes.size()) {
        // A write may take only part of the frame. EAGAIN, a full buffer on the non-blocking line,
        // and EINTR are retried after 200 µs; any other failure, including a closed descriptor,
        // returns false.
        const ssize_t n = ::write(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent));
        if (n > 0)
            sent += int(n);
        else if (n < 0 && (errno == EINTR || errno == EAGAIN))
            QThread::usleep(200);
        else
            return false;
    }
    return true;
}

QByteArray SimLine::receive(int firstByteTimeoutMs, int gapMs)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    qint64 last = 0;
    for (;;) {
        const qint64 now = t.elapsed();
        // Until the first byte the deadline is firstByteTimeoutMs from the start; afterwards it is
        // gapMs after the last byte. With a 25 ms gap and a last byte at 40 ms, reception ends at
        // 65 ms.
        const qint64 left = out.isEmpty() ? firstByteTimeoutMs - now : last + gapMs - now;
        if (left <= 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        // A timeout or failed poll just loops back, where the recomputed time left ends the loop.
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        // A hang-up with no data pending ends reception; pending data is still read first.
        if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN))
            break;
        char buf[512];
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, int(n));
            last = t.elapsed();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            break;
        }
    }
    return out;
}

QByteArray SimLine::transact(const QByteArray &request, int firstByteTimeoutMs, int gapMs)
{
    if (!send(request))
        return {};
    return receive(firstByteTimeoutMs, gapMs);
}

// Any data read while waiting is discarded. POLLHUP, POLLERR, end of file and EIO all count as the
// other end having gone.
bool SimLine::hungUp(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            if (p.revents & (POLLHUP | POLLERR))
                return true;
            char buf[64];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno == EIO))
                return true;
        }
    }
    return false;
}

// The frame is taken by value so the caller's copy is not changed. The CRC goes low byte first.
QByteArray SimLine::withCrc(QByteArray frame)
{
    const quint16 crc = Crc16Modbus(reinterpret_cast<const quint8 *>(frame.constData()), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

bool SimLine::crcOk(const QByteArray &frame)
{
    // Recomputes the CRC over all but the last two bytes and compares the whole frame. At least
    // two bytes must precede the CRC.
    return frame.size() >= 4 && withCrc(frame.left(frame.size() - 2)) == frame;
}

QByteArray SimLine::readRequest(quint8 address, quint8 function, int page, int reg, int count)
{
    // The page fills the top four bits of the address word and the register the low twelve: page
    // 0xA, register 0x010 gives 0xA010, sent A0 10.
    const quint16 word = quint16(((page & 0xF) << 12) | (reg & 0x0FFF));
    QByteArray f;
    f.append(char(address));
    f.append(char(function));
    f.append(char(word >> 8));
    f.append(char(word & 0xFF));
    f.append(char(count >> 8));
    f.append(char(count & 0xFF));
    return withCrc(f);
}

QByteArray SimLine::writeRequest(quint8 address, int page, int reg, const QVector<quint16> &values)
{
    const quint16 word = quint16(((page & 0xF) << 12) | (reg & 0x0FFF));
    QByteArray f;
    f.append(char(address));
    f.append(char(16));
    f.append(char(word >> 8));
    f.append(char(word & 0xFF));
    f.append(char(values.size() >> 8));
    f.append(char(values.size() & 0xFF));
    // The byte count is a single byte, so it holds only up to 127 values.
    f.append(char(2 * values.size()));
    for (quint16 v : values) {
        f.append(char(v >> 8));
        f.append(char(v & 0xFF));
    }
    return withCrc(f);
}

QVector<quint16> SimLine::replyWords(const QByteArray &reply)
{
    QVector<quint16> out;
    // Exception replies, whose function has bit 0x80 set, and replies with a bad CRC yield no
    // words.
    if (reply.size() < 5 || !crcOk(reply) || (reply.at(1) != 3 && reply.at(1) != 4))
        return out;
    const int bytes = quint8(reply.at(2));
    // The frame must be address, function, byte count, data and a two-byte CRC: two registers give
    // 4 data bytes and 9 bytes in all.
    if (bytes % 2 || reply.size() != 5 + bytes)
        return out;
    for (int i = 0; i < bytes; i += 2)
        out.append(quint16((quint8(reply.at(3 + i)) << 8) | quint8(reply.at(4 + i))));
    return out;
}
