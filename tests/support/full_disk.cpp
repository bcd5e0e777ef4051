/*
 * Makes writes fail in two ways. FullDisk mounts a small tmpfs over a folder and fills it until
 * the file system refuses more. FileSizeLimit lowers the process's soft file size limit. Both undo
 * their change in the destructor, and only when the constructor's change took effect.
 */
#include "full_disk.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullDisk::FullDisk(const QString &folder) : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // 8k is the whole capacity, which fill() exhausts. On failure errno is read at once into the
    // message.
    if (::mount("ivra-test-full", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k,mode=0700") == 0)
        m_mounted = true;
    else
        m_error = QStringLiteral("no tmpfs could be mounted on %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::fill()
{
    if (!m_mounted)
        return false;
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const char chunk[256] = {};
    int err = 0;
    // Up to 65536 chunks of 256 bytes, far past the 8k capacity.
    for (int i = 0; i < 1 << 16; ++i) {
        if (::write(fd, chunk, sizeof chunk) < 0) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    // Only "No space left on device" counts. Any other error, or no error at all, gives false.
    return err == ENOSPC;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // If the current limit cannot be read, nothing is changed and the limit stays inactive.
    if (::getrlimit(RLIMIT_FSIZE, &m_previous) != 0)
        return;
    // With SIGXFSZ ignored, an oversized write fails with EFBIG instead of ending the process. The
    // hard limit is kept, so the soft limit can be raised back.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    m_handlerSet = m_previousHandler != SIG_ERR;
    struct rlimit lower = m_previous;
    lower.rlim_cur = rlim_t(bytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
    if (m_handlerSet)
        std::signal(SIGXFSZ, m_previousHandler);
}
