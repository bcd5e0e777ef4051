// Figures of the benchmark process itself, read from /proc: its memory and
// the machine's load, printed beside every timing.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// A field of /proc/self/status in kB ("VmHWM:" the peak resident memory,
// "VmRSS:" the current one); -1 when it cannot be read.
inline qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The load averages over 1, 5 and 15 minutes, "?" when unknown.
inline QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() >= 3 ? parts.mid(0, 3).join(' ') : QByteArray("?");
}
