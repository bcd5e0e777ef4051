// Archive download throughput: records per second of a download by time
// through ArchiveTransfer against the detector simulator pacing its bytes at
// 115200 baud, beside the wire-time bound for the same bytes (every function
// 20 and 12 request and reply, 10 bits a byte), and the process's resident
// memory before and after, for two record counts, to show it stays flat.
//
//   build-dir/bin/ivra-archive-bench [records, default 32767]
#include "archive_transfer.h"
#include "command.h"
#include "command_link.h"
#include "quiet_job.h"
#include "sim_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kBaud = 115200;
constexpr quint32 kEnd = 1765000000;

// Resident set size in kB (VmRSS of /proc/self/status).
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Result
{
    bool ok = false;
    double seconds = 0, boundSeconds = 0;
    long rssBeforeKb = 0, rssAfterKb = 0;
};

Result run(int model, int records)
{
    Result r;
    SimProcess sim;
    if (!sim.start({"--model", QString::number(model), "--baud", QString::number(kBaud), "--archive-records",
                    QString::number(records), "--archive-end", QString::number(kEnd)})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return r;
    }
    Command cmd;
    if (!connectCommand(cmd, sim.portPath(), quint16(model)))
        return r;
    const int size = cmd.model().archiveRecordSize;
    QuietJob ui;
    ArchiveTransfer archive(cmd, ui);
    QTemporaryDir dir;
    archive.setLogFolder(dir.path());

    // Wire time: the range search, then each records request and its reply.
    const int perRequest = archive.recordsPerRequest(quint16(size));
    qint64 bytes = 12 + 12;
    const int fetched = qMin(records, 32767);
    for (int left = fetched; left > 0; left -= perRequest)
        bytes += 8 + 5 + qint64(qMin(left, perRequest)) * size;
    r.boundSeconds = double(bytes) * 10 / kBaud;

    r.rssBeforeKb = residentKb();
    QElapsedTimer timer;
    timer.start();
    r.ok = archive.read_archiv_filter(0, kEnd, quint16(size), 1234);
    r.seconds = timer.nsecsElapsed() / 1e9;
    r.rssAfterKb = residentKb();
    r.ok = r.ok && QFile(archive.file_archive_in).size() == qint64(fetched) * (2 * size + 2);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? qBound(1, atoi(argv[1]), 65535) : 32767;
    QTextStream out(stdout);
    out << "ivra-archive-bench: download by time of the whole ring, simulator paced at " << kBaud << " baud\n"
        << QDateTime::currentDateTime().toString(Qt::ISODate) << ", " << QSysInfo::prettyProductName() << ", "
        << QSysInfo::currentCpuArchitecture() << "\n\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg("model", -6).arg("bytes", 6).arg("records", 8).arg("s", 8).arg("rec/s", 8)
               .arg("bound rec/s", 12).arg("ratio", 7).arg("RSS kB before/after", 22);
    out.flush();
    const QVector<QPair<int, int>> cases = {{404, records / 8}, {404, records}, {420, records}};
    int failures = 0;
    for (const auto &c : cases) {
        const Result r = run(c.first, c.second);
        const int fetched = qMin(c.second, 32767);
        const int size = models::of(quint16(c.first)).archiveRecordSize;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(c.first, -6).arg(size, 6).arg(fetched, 8).arg(r.seconds, 8, 'f', 2)
                   .arg(fetched / r.seconds, 8, 'f', 1).arg(fetched / r.boundSeconds, 12, 'f', 1)
                   .arg(r.boundSeconds / r.seconds, 7, 'f', 3)
                   .arg(QStringLiteral("%1/%2").arg(r.rssBeforeKb).arg(r.rssAfterKb), 22)
            << (r.ok ? "" : "   FAILED") << "\n";
        out.flush();
        failures += r.ok ? 0 : 1;
    }
    return failures ? 1 : 0;
}
