// Archive report throughput and memory: a synchronised archive file of the
// shared record story (tests/support/archive_story.h: a detector worn on
// shifts, alarms, settings changes, one damaged record) written on the spot
// for each record count, then exported to txt, CSV and xlsx with
// parce_archive_sync. Every export runs in a fresh process, so that each
// peak resident memory (VmHWM, and ru_maxrss beside it) is its own and not
// hidden by an earlier, bigger run.
//
//   build-dir/bin/ivra-report-bench [--channels 1|4|6] [--mode M] [--formats txt,csv,xlsx] [--dialog]
//                                   [records ...]
//       default: 6 channels (model 420), mode 2 (full rows), 32767 262144 1000000 records
//   build-dir/bin/ivra-report-bench --one REPORT FOLDER CHANNELS MODE [dialog]   one export (used by the above)
//
// With --dialog the exports run under the program's own progress dialog
// (DialogJobUi over a shown window, offscreen without a display), as from
// the archive tab; without it under an operator who shows nothing.
//
// The table gives per format and record count the wall-clock and CPU
// seconds and their cost per record (the CPU time is what the export itself
// costs on a machine busy with other work), the peak memory before and after the export
// and what the export added to it, and the report's size. IVRA_KEEP_REPORT=P
// keeps the reports of the last record count as P.{txt,csv,xlsx}. The
// openpyxl comparison is tools/bench/report_openpyxl.py.
#include "process_figures.h"
#include "archive_report.h"
#include "archive_story.h"
#include "command.h"
#include "dialog_job_ui.h"
#include "quiet_job.h"

#include <QApplication>
#include <QWidget>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <ctime>
#include <sys/resource.h>

namespace {

// The detector model whose archive records have `channels` channel blocks:
// the report reads only records of its model's size.
quint16 modelOf(int channels)
{
    switch (channels) {
    case 1: return 412;
    case 4: return 405;
    case 6: return 420;
    default: return 0;
    }
}

// The synchronised file's name as the report looks for it.
QString syncFileName(quint16 model, quint32 serial)
{
    return model == 420 || model == 421 ? QString::asprintf("IVRAM4P%07u.txt", serial)
                                        : QString::asprintf("IVRAM%08u.txt", serial);
}

double cpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// One export in this process: prints "ok seconds vmhwm-before vmhwm-after
// maxrss-after bytes records cpu-seconds".
int runOne(const QString &out, const QString &folder, int channels, int mode, bool dialog)
{
    ArchiveStory story;
    story.channels = channels;
    Command cmd;
    describeStoryDetector(cmd, story);
    cmd.device_code = modelOf(channels);
    QuietJob quiet;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<DialogJobUi> shown;
    if (dialog) {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        QCoreApplication::processEvents();
        shown = std::make_unique<DialogJobUi>(window.get());
    }
    ArchiveReport report(cmd, dialog ? static_cast<JobUi &>(*shown) : quiet);
    report.setLogFolder(folder);
    report.file_archive_out = out;
    const qint64 before = statusKb("VmHWM:");
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    const bool ok = report.parce_archive_sync(quint16(channels), story.serialNumber, mode);
    const double s = t.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %.3f %lld %lld %ld %lld %lld %.3f\n", ok ? 1 : 0, s, before, statusKb("VmHWM:"), usage.ru_maxrss,
                qint64(QFileInfo(out).size()), report.recordsWritten(), cpu);
    return ok ? 0 : 1;
}

struct Run
{
    double seconds = 0, cpu = 0;
    qint64 startKb = 0, peakKb = 0, maxrssKb = 0, bytes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 7 && qstrcmp(argv[1], "--one") == 0 && qstrcmp(argv[6], "dialog") == 0) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runOne(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]), atoi(argv[5]),
                      true);
    }
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 5 && args[0] == QLatin1String("--one"))
        return runOne(args[1], args[2], args[3].toInt(), args[4].toInt(), false);

    int channels = 6, mode = 2;
    bool dialog = false;
    QStringList formats = {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("xlsx")};
    QList<int> counts;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--channels") && i + 1 < args.size())
            channels = args[++i].toInt();
        else if (args[i] == QLatin1String("--mode") && i + 1 < args.size())
            mode = args[++i].toInt();
        else if (args[i] == QLatin1String("--dialog"))
            dialog = true;
        else if (args[i] == QLatin1String("--formats") && i + 1 < args.size())
            formats = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else
            counts << args[i].toInt();
    }
    if (counts.isEmpty())
        counts = {32767, 262144, 1000000};
    if (modelOf(channels) == 0 || mode < 0 || mode > 3) {
        std::fprintf(stderr, "usage: ivra-report-bench [--channels 1|4|6] [--mode 0..3] [--formats txt,csv,xlsx] "
                             "[--dialog] [records ...]\n");
        return 2;
    }

    std::printf("ivra-report-bench: synchronised archive story of %d channels (model %d), export mode %d%s\n"
                "%s, %s, %s, %d cores, load average %s\n\n",
                channels, modelOf(channels), mode, dialog ? ", under the progress dialog" : "", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(QSysInfo::prettyProductName()), qPrintable(QSysInfo::currentCpuArchitecture()),
                QThread::idealThreadCount(), loadAverage().constData());
    std::printf("format   records   wall s   us/rec    CPU s   us/rec   VmHWM kB start/end   added kB  maxrss kB"
                "        bytes\n");
    std::fflush(stdout);
    std::map<QString, std::map<int, Run>> runs;
    for (int records : counts) {
        QTemporaryDir dir;
        ArchiveStory story;
        story.records = records;
        story.channels = channels;
        if (!writeArchiveStory(dir.filePath(syncFileName(modelOf(channels), story.serialNumber)), story)) {
            std::fprintf(stderr, "cannot write the archive file\n");
            return 1;
        }
        for (const QString &suffix : formats) {
            const QString out = dir.filePath(QStringLiteral("report.") + suffix);
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList one = {QStringLiteral("--one"), out, dir.path(), QString::number(channels), QString::number(mode)};
            if (dialog)
                one << QStringLiteral("dialog");
            p.start(app.applicationFilePath(), one);
            p.waitForFinished(-1);
            const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
            if (f.size() != 8 || f[0] != "1") {
                std::fprintf(stderr, "%s export of %d records failed\n", qPrintable(suffix), records);
                return 1;
            }
            Run r;
            r.seconds = f[1].toDouble();
            r.startKb = f[2].toLongLong();
            r.peakKb = f[3].toLongLong();
            r.maxrssKb = f[4].toLongLong();
            r.bytes = f[5].toLongLong();
            r.cpu = f[7].toDouble();
            runs[suffix][records] = r;
            std::printf("%-6s %9d %8.2f %8.2f %8.2f %8.2f   %8lld/%-8lld  %9lld  %9lld %12lld\n", qPrintable(suffix),
                        records, r.seconds, r.seconds * 1e6 / records, r.cpu, r.cpu * 1e6 / records, r.startKb,
                        r.peakKb, r.peakKb - r.startKb, r.maxrssKb, r.bytes);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("IVRA_KEEP_REPORT") && records == counts.last())
                QFile::rename(out, qEnvironmentVariable("IVRA_KEEP_REPORT") + QLatin1Char('.') + suffix);
            else
                QFile::remove(out);
        }
    }
    if (counts.size() > 1) {
        // How the cost per record and the peak change from the smallest to
        // the largest file.
        const int lo = counts.first(), hi = counts.last();
        std::printf("\nfrom %d to %d records (%.1f times the records):\n", lo, hi, double(hi) / lo);
        for (const QString &suffix : formats) {
            const Run &a = runs[suffix][lo], &b = runs[suffix][hi];
            std::printf("%-6s cost per record x %.2f (wall), x %.2f (CPU); peak memory %+lld kB\n", qPrintable(suffix),
                        (b.seconds / hi) / (a.seconds / lo), (b.cpu / hi) / (a.cpu / lo), b.peakKb - a.peakKb);
        }
    }
    std::printf("load average at the end: %s\n", loadAverage().constData());
    return 0;
}
