// An archive download rig: the simulator with an archive ring, a Command
// connected to it through the core session, a recording operator and the
// archive transfer on them, writing its files to a folder of the test's.
//
//   ArchiveRig rig;
//   QVERIFY2(rig.start(archiveRing(405, 3000), 405, dir.path()), qPrintable(rig.error));
//   QVERIFY(rig.archive.read_archiv_filter(from, to, 120, serial));
//   QVERIFY2(rig.ui.errors().isEmpty(), qPrintable(rig.ui.errors().join('\n')));
//
// The members are destroyed in reverse order, so the port is closed before
// the simulator stops.
#pragma once

#include "archive_transfer.h"
#include "command.h"
#include "job_recorder.h"
#include "sim_process.h"

#include <QString>
#include <QStringList>

// Simulator options for a ring of `records` records of `model`, numbered
// from `first`, the newest at device time `end`.
QStringList archiveRing(int model, int records, quint32 first = 1, quint32 end = 1765000000);

class ArchiveRig
{
public:
    SimProcess sim;
    Command cmd;
    JobRecorder ui;
    ArchiveTransfer archive{cmd, ui};
    QString error;

    // Starts the simulator with `options`, connects as `model` and points
    // the transfer's files at `logFolder`; false with `error` set otherwise.
    bool start(const QStringList &options, quint16 model, const QString &logFolder);

    // Requests (RX entries) the simulator received after the connection's
    // wake-up and model read.
    int requestsAfterHandshake() const;
};
