// Command-line benchmark: `ivra backup` and `ivra archive sync` on 1, 4 and
// 8 simulated detectors paced at 115200 baud, each run a fresh process, and
// the time `ivra identify` costs beyond the same core calls made in-process.
// Not part of the test run:
//   build-dir/bin/ivra-cli-bench [archive-records] [repeats]
#include "command.h"
#include "detector_session.h"
#include "sim_process.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times a fresh ivra process from start to exit in milliseconds, so process start-up is counted;
// the wait is capped at 600000 ms, ten minutes, and the exit code is passed back through the
// pointer.
double runIvra(const QStringList &args, int *exitCode)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(ivraBinDir() + QStringLiteral("/ivra"), args);
    p.waitForFinished(600000);
    *exitCode = p.exitCode();
    return t.nsecsElapsed() / 1e6;
}

// Sorts its own copy and takes the element at size / 2, which for an even count is the upper of
// the two middle values: four runs give the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString records = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("2000");
    // Falls back to 1 when the argument is zero, negative or not a number, since atoi returns 0
    // for text.
    const int repeats = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    std::printf("ivra on simulated detectors at 115200 baud (%s archive records), median of %d runs\n",
                qPrintable(records), repeats);
    std::printf("%-8s %-6s %10s %8s\n", "job", "ports", "ms", "ratio");
    // The ratio column divides each median by the one-port median of the same job, which is
    // measured first: one port always prints 1.00, and 2400 ms on four ports against 1200 ms on
    // one prints 2.00.
    for (const QString job : {QStringLiteral("backup"), QStringLiteral("sync")}) {
        double single = 0;
        for (int n : {1, 4, 8}) {
            std::vector<double> times;
            for (int rep = 0; rep < repeats; ++rep) {
                // Each repetition starts its own simulators, seeded 1 to n so the detectors
                // differ, and they stop when this vector leaves scope at the end of the
                // repetition.
                std::vector<std::unique_ptr<SimProcess>> sims;
                QStringList args;
                for (int i = 0; i < n; ++i) {
                    sims.emplace_back(new SimProcess);
                    if (!sims.back()->start({"--model", "405", "--layout", "p1", "--baud", "115200", "--seed",
                                             QString::number(i + 1), "--archive-records", records})) {
                        std::fprintf(stderr, "simulator: %s\n", qPrintable(sims.back()->errorString()));
                        return 1;
                    }
                    args << QStringLiteral("-p") << sims.back()->portPath();
                }
                QTemporaryDir dir;
                args << QStringLiteral("-q");
                // Backup on several ports writes into the folder; on one port it writes the single
                // file b.txt.
                if (job == QLatin1String("backup"))
                    args << QStringLiteral("backup") << QStringLiteral("--out")
                         << (n > 1 ? dir.path() : dir.filePath(QStringLiteral("b.txt")));
                else
                    args << QStringLiteral("--log-dir") << dir.path() << QStringLiteral("archive") << QStringLiteral("sync");
                int code = 0;
                times.push_back(runIvra(args, &code));
                // A single failed run stops the whole benchmark with exit code 1.
                if (code != 0) {
                    std::fprintf(stderr, "ivra %s on %d ports failed: exit %d\n", qPrintable(job), n, code);
                    return 1;
                }
            }
            const double ms = median(times);
            if (n == 1)
                single = ms;
            std::printf("%-8s %-6d %10.0f %8.2f\n", qPrintable(job), n, ms, ms / single);
            std::fflush(stdout);
        }
    }

    // identify: the process against the same core calls in-process.
    SimProcess sim;
    if (!sim.start({"--model", "405", "--layout", "p1", "--baud", "115200"}))
        return 1;
    std::vector<double> inProcess, process;
    // Each pass times the in-process calls, then the ivra process, against the same simulator;
    // there are five times as many passes as repeats.
    for (int rep = 0; rep < 5 * repeats; ++rep) {
        {
            QElapsedTimer t;
            t.start();
            // Timing covers building the Command, opening the session, reading all parameters and
            // checking them only if the detector identified, and closing, which happens either
            // way.
            Command cmd;
            if (DetectorSession::open(cmd, sim.portPath()).identified()) {
                Command::LinkJob job(cmd);
                cmd.Read_Param_All();
                DetectorSession::check(cmd);
            }
            DetectorSession::close(cmd);
            inProcess.push_back(t.nsecsElapsed() / 1e6);
        }
        int code = 0;
        process.push_back(runIvra({"-q", "-p", sim.portPath(), "identify"}, &code));
        if (code != 0)
            return 1;
    }
    // The overhead is the difference of the two medians, not the median of per-pass differences.
    const double a = median(inProcess), b = median(process);
    std::printf("identify: in-process %.1f ms, ivra process %.1f ms, overhead %.1f ms\n", a, b, b - a);
    return 0;
}
