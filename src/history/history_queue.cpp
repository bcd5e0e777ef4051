#include "history_queue.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace History {

namespace {

constexpr int kSlots = 64;

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool readAll(int fd, qint64 from, qint64 to, QByteArray *out)
{
    out->resize(int(to - from));
    qint64 done = 0;
    while (done < to - from) {
        const ssize_t n = ::pread(fd, out->data() + done, size_t(to - from - done), off_t(from + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

Queue::~Queue()
{
    close();
}

void Queue::sync()
{
    int fd = -1;
    {
        QMutexLocker lock(&m_mutex);
        if (m_fd < 0 || !m_dirty)
            return;
        m_dirty = false;
        fd = m_fd;
    }
    // Outside the lock: an append meanwhile does not wait for the disk. The
    // descriptor stays open until close(), which runs after the writer ends.
    ::fdatasync(fd);
}

void Queue::reject(const QByteArray &line)
{
    QFile rejects(rejectsFileName());
    if (rejects.open(QIODevice::WriteOnly | QIODevice::Append)) {
        rejects.write(line + '\n');
        rejects.flush();
        ::fdatasync(rejects.handle());
    }
}

void Queue::close()
{
    QMutexLocker lock(&m_mutex);
    if (m_fd >= 0 && m_dirty)
        ::fdatasync(m_fd);
    m_dirty = false;
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_posFd >= 0)
        ::close(m_posFd);
    m_fd = m_posFd = -1;
    m_lock.reset();
}

bool Queue::open(const QString &folder, QString *error)
{
    close();
    QMutexLocker lock(&m_mutex);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    for (int slot = 0; slot < kSlots && !m_lock; ++slot) {
        const QString base = QStringLiteral("%1/history-queue-%2").arg(folder).arg(slot);
        auto lockFile = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
        lockFile->setStaleLockTime(0); // stale only when its program is gone
        if (lockFile->tryLock(0)) {
            m_lock = std::move(lockFile);
            m_path = base + QStringLiteral(".jsonl");
        }
    }
    if (!m_lock) {
        *error = QStringLiteral("no free history queue slot in %1").arg(folder);
        return false;
    }
    const QByteArray path = QFile::encodeName(m_path);
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    m_posFd = ::open((path + ".pos").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0 || m_posFd < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(m_path, sysError());
        lock.unlock();
        close();
        return false;
    }
    struct stat st {};
    ::fstat(m_fd, &st);
    m_size = st.st_size;

    // A line cut short by a crash was never handed back to its caller as
    // recorded: drop it.
    QByteArray content;
    if (m_size > 0 && !readAll(m_fd, 0, m_size, &content)) {
        *error = QStringLiteral("cannot read %1: %2").arg(m_path, sysError());
        lock.unlock();
        close();
        return false;
    }
    const qint64 whole = content.lastIndexOf('\n') + 1;
    if (whole < m_size) {
        if (::ftruncate(m_fd, off_t(whole)) != 0) {
            *error = QStringLiteral("cannot repair %1: %2").arg(m_path, sysError());
            lock.unlock();
            close();
            return false;
        }
        ::fdatasync(m_fd);
        m_size = whole;
    }
    char pos[32] = {};
    const ssize_t n = ::pread(m_posFd, pos, sizeof pos - 1, 0);
    m_read = n > 0 ? QByteArray(pos, int(n)).trimmed().toLongLong() : 0;
    // Only a line start is a valid position; anything else replays all.
    if (m_read < 0 || m_read > m_size || (m_read > 0 && content.at(int(m_read - 1)) != '\n'))
        m_read = 0;
    m_pending = int(content.mid(int(m_read)).count('\n'));
    m_peekEnd = -1;
    return true;
}

bool Queue::append(const QByteArray &lines, int count, QString *error)
{
    QMutexLocker lock(&m_mutex);
    if (m_fd < 0) {
        *error = QStringLiteral("the history queue is not open");
        return false;
    }
    qint64 done = 0;
    while (done < lines.size()) {
        const ssize_t n = ::write(m_fd, lines.constData() + done, size_t(lines.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = QStringLiteral("cannot write %1: %2").arg(m_path, sysError());
            // Take back a partial line so that the next one starts clean.
            if (done > 0 && ::ftruncate(m_fd, off_t(m_size)) != 0)
                m_size += done; // the torn tail is dropped on the next open
            return false;
        }
        done += n;
    }
    // The lines are in the kernel now: a crash of the program loses none of
    // them. The writer thread flushes them to the disk (sync) at once, so the
    // caller does not wait for the disk.
    m_dirty = true;
    m_size += done;
    m_pending += count;
    return true;
}

bool Queue::peek(QByteArray *line)
{
    QMutexLocker lock(&m_mutex);
    if (m_fd < 0 || m_read >= m_size)
        return false;
    // Lines are short except configuration snapshots; read in growing steps.
    qint64 want = qMin<qint64>(m_size - m_read, 4096);
    for (;;) {
        QByteArray chunk;
        if (!readAll(m_fd, m_read, m_read + want, &chunk))
            return false;
        const int nl = chunk.indexOf('\n');
        if (nl >= 0) {
            *line = chunk.left(nl);
            m_peekEnd = m_read + nl + 1;
            return true;
        }
        if (m_read + want >= m_size)
            return false;
        want = qMin(m_size - m_read, want * 4);
    }
}

void Queue::consume()
{
    QMutexLocker lock(&m_mutex);
    if (m_peekEnd < 0)
        return;
    m_read = m_peekEnd;
    m_peekEnd = -1;
    --m_pending;
    if (m_read >= m_size) {
        // Everything is in the database: start the file afresh. The position
        // goes to 0 first, so that a crash in between replays rather than
        // skips.
        m_read = 0;
        storePosition();
        if (::ftruncate(m_fd, 0) == 0) {
            m_size = 0;
        } else {
            m_read = m_size;
            storePosition();
        }
        m_pending = 0;
        return;
    }
    storePosition();
}

void Queue::storePosition()
{
    const QByteArray text = QByteArray::number(m_read).leftJustified(20, ' ') + '\n';
    ::pwrite(m_posFd, text.constData(), size_t(text.size()), 0);
}

int Queue::pending() const
{
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

} // namespace History
