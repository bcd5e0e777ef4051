// Service history benchmark, on SQLite and on a PostgreSQL server started
// for it (the tests' throw-away server, with fsync on):
//   1. the generator fills a fresh database with D detectors and E
//      calibration and bump events (and a connect snapshot and an archive
//      synchronisation per detector, 20 cylinders);
//   2. recording latency as the caller sees it: a connect's recordings (the
//      detector and a 4 KB configuration snapshot, one flush) and one
//      calibration step, while the writer thread carries them into that
//      database;
//   3. the history window's queries on that data: the detector list, a
//      search, one detector's timeline and one channel's calibration series.
//
//   build-dir/bin/ivra-history-bench [--detectors D] [--events E] [--engine sqlite|postgresql|both]
//                                    [--keep FOLDER]
//       default: 10000 detectors, 1000000 events, both engines
#include "history_generator.h"
#include "history_recorder.h"
#include "history_store.h"
#include "pg_server.h"
#include "process_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace History;
using HistoryGenerator::modelOf;
using HistoryGenerator::serialOf;

namespace {

// Times in milliseconds as filled by figures().
struct Figures {
    double mean = 0, p50 = 0, p95 = 0, max = 0;
};

// An empty input gives all zeros. p50 is the upper middle value; p95 is taken at index size * 95 /
// 100 capped at the last one, so 10 runs give the maximum and 300 runs give index 285.
Figures figures(std::vector<double> v)
{
    Figures f;
    if (v.empty())
        return f;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    f.mean = sum / double(v.size());
    f.p50 = v[v.size() / 2];
    f.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    f.max = v.back();
    return f;
}

void print(const char *what, const Figures &f, const char *unit)
{
    std::printf("  %-44s mean %8.3f  p50 %8.3f  p95 %8.3f  max %8.3f %s\n", what, f.mean, f.p50, f.p95, f.max, unit);
}

// Each call of f is timed on its own, so the figures show the spread between runs rather than one
// total.
template <typename F>
Figures timeIt(int runs, F f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return figures(ms);
}

// Runs the three phases in order, each with its own Store or Recorder that closes at the end of
// its block, so the generator's connection is gone before the recorder starts. Returns 1 on the
// first failure and 0 otherwise; main ORs the results of both engines.
int bench(const QString &name, const Settings &settings, int detectors, qint64 events)
{
    std::printf("\n%s: %d detectors, %lld events (load average %s)\n", qPrintable(name), detectors,
                static_cast<long long>(events), loadAverage().constData());
    std::fflush(stdout);
    {
        Store store(settings, QStringLiteral("generator"));
        if (!store.open()) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(store.lastError()));
            return 1;
        }
        QElapsedTimer t;
        t.start();
        // A failed generation returns without printing anything of its own.
        if (!HistoryGenerator::generate(store, detectors, events))
            return 1;
        std::printf("  generated in %.1f s\n", double(t.elapsed()) / 1000);
    }

    // Recording as the caller sees it, with the writer busy behind it.
    {
        Recorder recorder(settings);
        if (!recorder.start()) {
            std::fprintf(stderr, "cannot start the recorder: %s\n", qPrintable(recorder.error()));
            return 1;
        }
        // One fixed 4096-byte configuration snapshot is reused for every connect.
        const QByteArray config(4096, '\x5a');
        std::vector<double> connect, step;
        // 300 connects, each followed by four calibration steps, make the 1500 recordings the
        // writer line reports.
        for (int i = 0; i < 300; ++i) {
            DetectorSeen s;
            // Stepping by 7 modulo the detector count spreads the connects over the generated
            // detectors: with 10000 detectors, i = 299 picks detector 2093; with fewer than 300
            // detectors some repeat.
            s.detector = {serialOf(i * 7 % detectors), modelOf(i * 7 % detectors)};
            s.layout = QStringLiteral("p1");
            s.firmware = QStringLiteral("2.20");
            s.origin.account = QStringLiteral("Пользователь");
            QElapsedTimer t;
            t.start();
            // An empty result from the recorder counts as a failure and ends the bench.
            if (recorder.recordConnect(s, config).isEmpty())
                return 1;
            connect.push_back(double(t.nsecsElapsed()) / 1e6);
            for (int c = 1; c <= 4; ++c) {
                ChannelEvent e;
                e.detector = s.detector;
                e.channel = c;
                e.step = CalibrationStep::Span;
                e.asFound = 47;
                e.asLeft = 50;
                e.cylinderValue = 50;
                e.passed = true;
                e.origin.account = QStringLiteral("Пользователь");
                e.durationMs = 40000;
                e.cylinderUid = QStringLiteral("cyl-1");
                t.start();
                if (recorder.record(e).isEmpty())
                    return 1;
                step.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            // Lets queued events run between connects, as an event loop would.
            QCoreApplication::processEvents();
        }
        // Measures how long after the last call the writer needs to store everything, up to 600000
        // ms.
        QElapsedTimer drain;
        drain.start();
        const bool written = recorder.waitWritten(600000);
        print("recording a connect (detector + snapshot)", figures(connect), "ms");
        print("recording a calibration step", figures(step), "ms");
        std::printf("  writer: 1500 recordings in the database %.2f s after the last call%s\n",
                    double(drain.elapsed()) / 1000, written ? "" : " (NOT all written)");
    }

    // The history window's queries.
    {
        // A second connection under another name, timed from open, as the history window would
        // open it.
        Store store(settings, QStringLiteral("window"));
        QElapsedTimer t;
        t.start();
        if (!store.open())
            return 1;
        std::printf("  open (connect, check the schema): %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
        int rows = 0;
        print("detector list (all detectors)", timeIt(10, [&] { rows = store.detectors().size(); }), "ms");
        std::printf("    %d rows\n", rows);
        print("search \"0042\"", timeIt(10, [&] { store.detectors(QStringLiteral("0042")); }), "ms");
        // The middle detector's id comes from a search on its serial; value(0) yields a default
        // entry when nothing is found.
        const qint64 id = store.detectors(serialOf(detectors / 2)).value(0).id;
        int entries = 0;
        print("one detector's timeline", timeIt(10, [&] { entries = store.timeline(id).size(); }), "ms");
        std::printf("    %d entries\n", entries);
        int points = 0;
        print("one channel's calibration series", timeIt(10, [&] { points = store.calibrationSeries(id, 2).size(); }), "ms");
        std::printf("    %d points\n", points);
    }
    // VmHWM is the peak of the whole process, so the figure printed after the second engine also
    // covers the first.
    std::printf("  peak memory %lld kB, load average %s\n", static_cast<long long>(statusKb("VmHWM:")),
                loadAverage().constData());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int detectors = 10000;
    qint64 events = 1000000;
    QString engine = QStringLiteral("both");
    QString keep;
    const QStringList args = app.arguments();
    // Options are read in pairs: an unknown key skips its value, and a last argument without a
    // value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--detectors"))
            detectors = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--events"))
            events = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--engine"))
            engine = args[i + 1];
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    // A count that is zero, negative or not a number (toInt gives 0) is rejected.
    if (detectors <= 0 || events <= 0) {
        std::fprintf(stderr, "usage: ivra-history-bench [--detectors D] [--events E] [--engine sqlite|postgresql|both]\n");
        return 2;
    }
    QTemporaryDir dir;
    // A --keep folder survives the run; otherwise everything lives in the temporary folder removed
    // on exit.
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    QDir().mkpath(folder);
    int rc = 0;
    // Any engine value other than postgresql runs SQLite, and any other than sqlite runs
    // PostgreSQL, so an unknown value runs both.
    if (engine != QLatin1String("postgresql")) {
        Settings s;
        s.sqliteFile = folder + QStringLiteral("/history.sqlite");
        // Removing the old file makes the generator start from an empty database.
        QFile::remove(s.sqliteFile);
        s.queueFolder = folder + QStringLiteral("/queue-sqlite");
        rc |= bench(QStringLiteral("SQLite"), s, detectors, events);
    }
    if (engine != QLatin1String("sqlite")) {
        PgServer::Options options;
        options.durable = true;
        PgServer server(options);
        QString error;
        // A server that cannot start ends the program with 1 even when SQLite has already run.
        if (!server.start(&error) || !server.createDatabase(QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(error));
            return 1;
        }
        rc |= bench(QStringLiteral("PostgreSQL"), server.settings(QStringLiteral("bench"), folder + QStringLiteral("/queue-pg")),
                    detectors, events);
    }
    return rc;
}
