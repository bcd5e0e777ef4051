// Archive chart benchmark: how long the chart window takes to open and draw a
// synchronised archive of a ten-channel detector, how long one zoom or pan
// step takes (re-decimation of the visible range and a full repaint), and
// the process's peak memory.
//
//   build-dir/bin/ivra-chart-bench [records, default 32767] [--save DIR]
//
// The archive is the shared record story (tests/support/archive_story.h):
// one record a minute, switched off for 16 hours after every 8 hours on (a
// power-off and a power-on record), a bump test at each start, an alarm on
// two channels every 2000 records, a settings change every 5000 and a
// damaged record. It is written to a temporary folder first and flushed to
// the disk (the time it took is shown, not counted). --save writes the whole chart as PNG and PDF
// to DIR, and pictures of the window: whole, and one day around the first
// alarm. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
//
// The window is measured first, in a fresh process, so that its peak memory
// is its own; reading and decimating alone are timed after it is closed.
#include "process_figures.h"
#include "archive_chart.h"
#include "archive_story.h"
#include "archivechartview.h"
#include "archivechartwindow.h"
#include "command.h"
#include "program_look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramLook();
    ArchiveStory story;
    QString saveDir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--save") && i + 1 < args.size())
            saveDir = args[++i];
        else
            story.records = args[i].toInt();
    }
    std::printf("load average at start: %s\n", loadAverage().constData());
    QTemporaryDir dir;
    const QString path = dir.filePath(story.fileName());
    QElapsedTimer generation;
    generation.start();
    if (!writeArchiveStory(path, story))
        qFatal("cannot write %s", qPrintable(path));
    // On the disk before the clock starts, as a file synchronised earlier
    // would be: no write-back of its 530 MB competes with reading it.
    {
        QFile written(path);
        if (written.open(QIODevice::ReadOnly))
            ::fsync(written.handle());
    }
    const double generateMs = generation.nsecsElapsed() / 1e6;
    Command cmd;
    describeStoryDetector(cmd, story);
    Command::setInstance(&cmd);
    const qint64 baseKb = statusKb("VmRSS:");

    // The window: built, file read, laid out and drawn once.
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<ArchiveChartWindow>();
    window->resize(1100, 700);
    if (!window->load(path))
        qFatal("%s", qPrintable(window->error()));
    const double loadedMs = timer.nsecsElapsed() / 1e6;
    window->show();
    QCoreApplication::processEvents();
    const QPixmap first = window->grab();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const QByteArray openLoad = loadAverage();
    ArchiveChartView *view = window->view();
    const int drawn = view->drawnLine(0).size();
    const int openDecimations = view->decimations();

    // Wheel steps around the middle, in and out again; then pan steps of a
    // tenth of the span (an arrow key) over a quarter of the archive; each
    // step timed to the end of a complete repaint.
    struct Steps
    {
        double mean = 0, worst = 0;
    };
    auto step = [&](auto &&action, int steps) {
        QElapsedTimer t;
        Steps s;
        for (int i = 0; i < steps; ++i) {
            t.start();
            action();
            view->grab();
            const double ms = t.nsecsElapsed() / 1e6;
            s.worst = std::max(s.worst, ms);
            s.mean += ms / steps;
        }
        return s;
    };
    const QRectF plot = view->plotRect();
    const QPointF mid = plot.center();
    auto wheel = [&](int delta) {
        QWheelEvent event(mid, view->mapToGlobal(mid.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    const Steps zoomIn = step([&] { wheel(120); }, 20);
    const Steps zoomOut = step([&] { wheel(-120); }, 20);
    const Steps wholeRedraw = step([&] { view->resetZoom(); }, 10);
    view->setTimeRange(view->timeFrom(), view->timeFrom() + (view->timeTo() - view->timeFrom()) / 4);
    const Steps pan = step(
        [&] {
            const double span = view->timeTo() - view->timeFrom();
            view->setTimeRange(view->timeFrom() + span / 10, view->timeTo() + span / 10);
        },
        20);
    const QByteArray stepLoad = loadAverage();
    const qint64 windowPeakKb = statusKb("VmHWM:");

    const archive::ArchiveChart &data = window->data();
    const int records = data.records;
    std::printf("archive: %d records of %d channels (%d bytes), %.1f MB of file written in %.0f ms, %d gaps, "
                "%d episodes, %d markers\n",
                records, story.channels, story.recordSize(), QFileInfo(path).size() / 1e6, generateMs,
                int(data.gaps.size()), int(data.episodes.size()), int(data.markers.size()));
    std::printf("plot width %d px; channel 1 drawn with %d of %d points\n", int(plot.width()), drawn,
                int(data.times.size()));
    std::printf("open the window and draw it:         %8.1f ms  (%.2f us a record; load average %s)\n", openMs,
                1000.0 * openMs / std::max(1, records), openLoad.constData());
    std::printf("  of which reading and building:     %8.1f ms; laying out, decimating (%d time%s) and painting "
                "%.1f ms\n",
                loadedMs, openDecimations, openDecimations == 1 ? "" : "s", openMs - loadedMs);
    std::printf("wheel zoom in (re-decimate, draw):   %8.1f ms mean, %.1f ms worst (20 steps)\n", zoomIn.mean,
                zoomIn.worst);
    std::printf("wheel zoom out (re-decimate, draw):  %8.1f ms mean, %.1f ms worst (20 steps)\n", zoomOut.mean,
                zoomOut.worst);
    std::printf("whole-range redraw:                  %8.1f ms mean, %.1f ms worst (10 steps)\n", wholeRedraw.mean,
                wholeRedraw.worst);
    std::printf("pan step (re-decimate, draw):        %8.1f ms mean, %.1f ms worst (20 steps; load average %s)\n",
                pan.mean, pan.worst, stepLoad.constData());
    std::printf("peak memory (VmHWM):                 %8.1f MB  (%.1f MB before the window; %.0f bytes a record "
                "above it)\n",
                windowPeakKb / 1024.0, baseKb / 1024.0, 1024.0 * (windowPeakKb - baseKb) / std::max(1, records));

    if (!saveDir.isEmpty()) {
        QDir().mkpath(saveDir);
        view->resetZoom();
        window->exportPng(saveDir + QStringLiteral("/chart-bench.png"));
        window->exportPdf(saveDir + QStringLiteral("/chart-bench.pdf"));
        first.save(saveDir + QStringLiteral("/chart-bench-window.png"));
        // One day around the first alarm: a gap, the markers, the episodes.
        for (const archive::ChartEpisode &e : data.episodes) {
            if (e.kind == archive::ChartEpisode::Alarm) {
                view->setTimeRange(e.start - 14 * 3600e3, e.start + 10 * 3600e3);
                window->grab().save(saveDir + QStringLiteral("/chart-bench-day.png"));
                break;
            }
        }
    }
    window.reset();

    // Reading alone, best of three.
    double loadMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        archive::ArchiveChart chart;
        QElapsedTimer t;
        t.start();
        if (!chart.load(path, cmd))
            qFatal("%s", qPrintable(chart.error()));
        loadMs = std::min(loadMs, t.nsecsElapsed() / 1e6);
    }

    // Decimation alone: all channels over the whole range, 1000 columns.
    double decimateMs = 1e9;
    {
        archive::ArchiveChart chart;
        chart.load(path, cmd);
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            int points = 0;
            for (int k = 0; k < chart.channels.size(); ++k)
                points += chart.line(k, chart.firstTime, chart.lastTime, 1000).size();
            decimateMs = std::min(decimateMs, t.nsecsElapsed() / 1e6);
            if (points == 0)
                qFatal("nothing decimated");
        }
    }
    std::printf("read and decode the file:            %8.1f ms  (best of 3; %.2f us a record)\n", loadMs,
                1000.0 * loadMs / std::max(1, records));
    std::printf("decimate all channels, whole range:  %8.1f ms  (1000 columns, best of 5)\n", decimateMs);
    std::printf("load average at the end: %s\n", loadAverage().constData());
    Command::setInstance(nullptr);
    return 0;
}
