/*
 * Reads back what the simulator recorded and talks to its control pipe. simHoldingRegisters keeps
 * only the holding registers of a dump file. SimControl writes a single command line into the pipe
 * in the simulator's temporary folder. It then polls the log, through simNotes, for the note
 * answering that command.
 */
#include "sim_traffic.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

// Keys use simRegisterKey, page above bit 16, not the layout of SimRegisterDump. A missing file
// gives an empty table.
QHash<quint32, quint16> simHoldingRegisters(const QString &dumpPath)
{
    QHash<quint32, quint16> registers;
    QFile file(dumpPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return registers;
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(' ');
        if (f.size() != 4 || f.at(0) != "H")
            continue;
        bool okPage = false, okReg = false, okValue = false;
        const int page = f.at(1).toInt(&okPage, 16);
        const int reg = f.at(2).toInt(&okReg, 16);
        const uint value = f.at(3).toUInt(&okValue, 16);
        if (okPage && okReg && okValue)
            registers.insert(simRegisterKey(page, reg), quint16(value));
    }
    return registers;
}

QStringList simNotes(const QVector<SimLogEntry> &log, int from)
{
    QStringList notes;
    for (int i = qMax(0, from); i < log.size(); ++i) {
        if (log.at(i).kind == QLatin1String("--"))
            notes << log.at(i).note;
    }
    return notes;
}

// The pipe lies beside the log in the SimProcess's folder, and m_sim is a reference, so the
// SimProcess must outlive this object.
SimControl::SimControl(const SimProcess &sim)
    : m_sim(sim), m_path(QFileInfo(sim.logPath()).absolutePath() + QStringLiteral("/control"))
{
}

bool SimControl::send(const QString &command, int timeoutMs)
{
    m_answer.clear();
    // Only notes logged after this point are searched, so an earlier answer to the same command is
    // not taken.
    const int before = m_sim.log().size();
    // If the pipe has no reader yet, the non-blocking open fails and send returns false instead of
    // blocking.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray line = command.toUtf8() + '\n';
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    if (!written)
        return false;
    // The answer is the note "control: <command>: <answer>". One starting with "refused" fails,
    // but it stays readable through lastAnswer().
    const QString prefix = QStringLiteral("control: %1: ").arg(command);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        for (const QString &note : simNotes(m_sim.log(), before)) {
            if (note.startsWith(prefix)) {
                m_answer = note.mid(prefix.size());
                return !m_answer.startsWith(QLatin1String("refused"));
            }
        }
        QThread::msleep(10);
    }
    return false;
}
