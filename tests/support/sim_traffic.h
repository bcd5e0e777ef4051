// What the simulated detector kept and noted: its holding registers from a
// dump file, the notes of its log, and its control pipe for raising
// conditions on demand. The requests it received: wire_requests.h.
//
//   SimControl control(sim);            // start the simulator with control.option()
//   QVERIFY(control.send("expose 1"));  // waits until the detector has taken it
#pragma once

#include "sim_process.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Every holding register of a dump file, keyed by simRegisterKey(page, reg).
QHash<quint32, quint16> simHoldingRegisters(const QString &dumpPath);
inline quint32 simRegisterKey(int page, int reg) { return (quint32(page) << 16) | quint32(reg); }

// Notes ("--" lines) of the log from entry `from` on.
QStringList simNotes(const QVector<SimLogEntry> &log, int from = 0);

// The simulator's control pipe (option --control).
class SimControl
{
public:
    explicit SimControl(const SimProcess &sim);
    // Options to start the simulator with.
    QStringList options() const { return {QStringLiteral("--control"), m_path}; }
    // Sends one command and waits until the log shows the detector's answer;
    // false when it did not come or the command was refused.
    bool send(const QString &command, int timeoutMs = 3000);
    QString lastAnswer() const { return m_answer; }

private:
    const SimProcess &m_sim;
    QString m_path;
    QString m_answer;
};
