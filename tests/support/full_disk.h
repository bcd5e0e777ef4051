// Writes that fail as on a full disk, for tests of what a program keeps when
// it cannot save.
//
// FullDisk mounts a tmpfs of two pages on a folder and fills it, so that the
// next block written anywhere in it fails with "No space left on device".
// Mounting needs root (CI runs as root); elsewhere `mounted()` is false and
// the test skips that case:
//
//     FullDisk disk(folder);          // files already in `folder` are hidden
//     if (!disk.mounted()) QSKIP(qPrintable(disk.error()));
//     ... write the old file ...; QVERIFY(disk.fill());
//     ... the save fails, the old file is still there ...
//
// FileSizeLimit needs no privilege: it lowers this process's file size limit
// (RLIMIT_FSIZE) so that a write past `bytes` bytes of any file fails with
// "File too large" (the signal the kernel sends with it is ignored meanwhile).
// The file system itself is not full, but the write fails at the same point.
#pragma once

#include <QString>
#include <sys/resource.h>

class FullDisk
{
public:
    explicit FullDisk(const QString &folder);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Writes a filler file until the file system refuses a byte more.
    bool fill();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};

class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_handlerSet = false;
    bool m_active = false;
};
