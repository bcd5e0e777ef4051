/*
 * Builds simulator options for an archive ring and brings an ArchiveRig up in order: the
 * simulator, then a Command linked to its port and checked against the expected model, then the
 * transfer's log folder. Any failure stops there and leaves a reason in `error`.
 * requestsAfterHandshake counts the requests the simulator received after the model read.
 */
#include "archive_rig.h"

#include "command_link.h"

QStringList archiveRing(int model, int records, quint32 first, quint32 end)
{
    return {"--model", QString::number(model), "--archive-records", QString::number(records),
            "--archive-first", QString::number(first), "--archive-end", QString::number(end)};
}

bool ArchiveRig::start(const QStringList &options, quint16 model, const QString &logFolder)
{
    if (!sim.start(options)) {
        error = sim.errorString();
        return false;
    }
    // Runs only once the simulator is up, since the port path comes from it.
    if (!connectCommand(cmd, sim.portPath(), model)) {
        error = QStringLiteral("no detector of model %1 on %2").arg(model).arg(sim.portPath());
        return false;
    }
    archive.setLogFolder(logFolder);
    return true;
}

int ArchiveRig::requestsAfterHandshake() const
{
    // The handshake ends with the model read, the first function 4 request.
    int requests = 0;
    bool identified = false;
    for (const SimLogEntry &e : sim.log()) {
        if (e.kind != QLatin1String("RX"))
            continue;
        if (identified)
            ++requests;
        else
            identified = e.bytes.size() == 8 && quint8(e.bytes.at(1)) == 4 && SimLine::crcOk(e.bytes);
    }
    return identified ? requests : -1;
}
