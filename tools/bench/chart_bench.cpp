// Archive chart benchmark: how long the chart window takes to open and draw
// the largest archive a download keeps (32,767 records) of a ten-channel
// detector, and how long one zoom or pan step takes (re-decimation of the
// visible range and a full repaint).
//
//   build-dir/bin/ivra-chart-bench [records, default 32767] [--save DIR]
//
// The archive: one record a minute, switched off for 16 hours after every 8
// hours on (a power-off and a power-on record), a bump test at each start,
// an alarm on two channels every 2000 records, a settings change every 5000
// and a damaged record. --save writes the whole chart as PNG and PDF to DIR,
// and pictures of the window: whole, and one day around the first alarm.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "archive_chart.h"
#include "archivechartview.h"
#include "archivechartwindow.h"
#include "command.h"
#include "program_look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtEndian>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kChannels = 10;
constexpr int kSize = 24 + 24 * kChannels;
constexpr quint32 kSerial = 4321;

void put16(QByteArray &r, int at, quint16 v) { qToLittleEndian<quint16>(v, r.data() + at); }
void put32(QByteArray &r, int at, quint32 v) { qToLittleEndian<quint32>(v, r.data() + at); }

void writeArchive(const QString &path, int count)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    quint32 t = 1760000000;
    quint32 seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 20);
    };
    int onFor = 0;          // measurement records since the last power on
    bool offBefore = false; // the last record was a power off
    for (int i = 0; i < count; ++i) {
        QByteArray r(kSize, '\0');
        quint16 type = 4;
        if (i == 0) {
            type = 0;
        } else if (offBefore) {
            // Off for 16 hours, then on again.
            t += 16 * 3600;
            type = 0;
        } else if (onFor == 480) {
            type = 1;
        } else if (i % 5000 == 2500) {
            type = 0x0030; // channels 1 and 2 set up anew
        } else if (i == count / 2) {
            type = 0x0013; // damaged
        }
        offBefore = type == 1;
        onFor = type == 0 ? 0 : onFor + (type == 4 ? 1 : 0);
        put16(r, 0, type);
        put32(r, 4, quint32(i + 1));
        put32(r, 8, t);
        for (int k = 0; k < kChannels; ++k) {
            const int o = 24 + 24 * k;
            if (type != 4) {
                put16(r, o + 2, quint16(200 + 10 * k));
                put16(r, o + 4, quint16(400 + 10 * k));
                put16(r, o + 18, 0x0040);
                continue;
            }
            const int phase = i % 2000;
            int value = 100 + 30 * k + noise();
            quint16 status = 0;
            if (k < 2 && phase >= 1000 && phase < 1060) {
                value = int(600 * std::sin(3.14159 * (phase - 1000) / 60.0)) + 100;
                status = quint16((value >= 200 + 10 * k ? 1 : 0) | (value >= 400 + 10 * k ? 2 : 0));
            }
            put16(r, o + 2, status);
            put16(r, o + 12, quint16(value));
            put16(r, o + 16, 0x0040);
        }
        if (type == 4 && onFor == 1)
            r[12] = char(0x80); // a bump test at each start
        f.write(r.toHex().toUpper() + "\r\n");
        t += 60;
    }
}

void setUpDetector(Command &cmd)
{
    cmd.device_code = 420;
    cmd.protocol_version = 1;
    cmd.channel_count = kChannels;
    cmd.device_time_unit_s = 1.0;
    cmd.p1.device.serial_number = kSerial;
    for (int k = 0; k < kChannels; ++k) {
        ChannelRecordP1 &c = cmd.p1.channel[k];
        c.channel_page = qint16(k);
        c.display_format = 0x0040;
        qstrncpy(c.gas_formula, QStringLiteral("G%1").arg(k + 1).toLatin1().constData(), sizeof c.gas_formula);
        c.alarm_threshold_1 = 20.f + k;
        c.alarm_threshold_2 = 40.f + k;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramLook();
    int records = 32767;
    QString saveDir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--save") && i + 1 < args.size())
            saveDir = args[++i];
        else
            records = args[i].toInt();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IVRAM4P%1.txt").arg(kSerial, 7, 10, QLatin1Char('0')));
    writeArchive(path, records);
    Command cmd;
    setUpDetector(cmd);
    Command::setInstance(&cmd);

    // Reading alone, best of three.
    double loadMs = 1e9;
    for (int run = 0; run < 3; ++run) {
        archive::ArchiveChart chart;
        QElapsedTimer timer;
        timer.start();
        if (!chart.load(path, cmd))
            qFatal("%s", qPrintable(chart.error()));
        loadMs = std::min(loadMs, timer.nsecsElapsed() / 1e6);
    }

    // Decimation alone: all ten channels over the whole range, 1000 columns.
    double decimateMs = 1e9;
    {
        archive::ArchiveChart chart;
        chart.load(path, cmd);
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            int points = 0;
            for (int k = 0; k < kChannels; ++k)
                points += chart.line(k, chart.firstTime, chart.lastTime, 1000).size();
            decimateMs = std::min(decimateMs, timer.nsecsElapsed() / 1e6);
            if (points == 0)
                qFatal("nothing decimated");
        }
    }

    // The window: built, file read, laid out and drawn once.
    QElapsedTimer timer;
    timer.start();
    ArchiveChartWindow window;
    window.resize(1100, 700);
    if (!window.load(path))
        qFatal("%s", qPrintable(window.error()));
    window.show();
    QCoreApplication::processEvents();
    const QPixmap first = window.grab();
    const double openMs = timer.nsecsElapsed() / 1e6;
    ArchiveChartView *view = window.view();
    const int drawn = view->drawnLine(0).size();

    // Zoom in by wheel steps around the middle, then pan, each step drawn.
    auto step = [&](auto &&action, int steps) {
        QElapsedTimer t;
        double worst = 0, total = 0;
        for (int i = 0; i < steps; ++i) {
            t.start();
            action();
            view->grab();
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
        }
        return std::make_pair(total / steps, worst);
    };
    const QRectF plot = view->plotRect();
    const QPointF mid = plot.center();
    const auto zoom = step(
        [&] {
            QWheelEvent wheel(mid, view->mapToGlobal(mid.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        },
        20);
    view->resetZoom();
    const auto wholeRedraw = step([&] { view->resetZoom(); }, 10);
    view->setTimeRange(view->timeFrom(), view->timeFrom() + (view->timeTo() - view->timeFrom()) / 4);
    const auto pan = step(
        [&] {
            view->setTimeRange(view->timeFrom() + 3600e3, view->timeTo() + 3600e3);
        },
        20);

    const archive::ArchiveChart &data = window.data();
    std::printf("archive: %d records of %d channels (%d bytes), %lld bytes of file, %d gaps, %d episodes, %d markers\n",
                data.records, kChannels, kSize, QFileInfo(path).size(), int(data.gaps.size()),
                int(data.episodes.size()), int(data.markers.size()));
    std::printf("plot width %d px; channel 1 drawn with %d of %d points\n", int(plot.width()), drawn,
                int(data.times.size()));
    std::printf("read and decode the file:            %8.1f ms (best of 3)\n", loadMs);
    std::printf("decimate 10 channels, whole range:   %8.1f ms (1000 columns, best of 5)\n", decimateMs);
    std::printf("open the window and draw it:         %8.1f ms\n", openMs);
    std::printf("whole-range redraw:                  %8.1f ms mean, %.1f ms worst\n", wholeRedraw.first,
                wholeRedraw.second);
    std::printf("wheel zoom step (re-decimate, draw): %8.1f ms mean, %.1f ms worst (20 steps)\n", zoom.first,
                zoom.second);
    std::printf("pan step (re-decimate, draw):        %8.1f ms mean, %.1f ms worst (20 steps)\n", pan.first,
                pan.second);
    if (!saveDir.isEmpty()) {
        QDir().mkpath(saveDir);
        view->resetZoom();
        window.exportPng(saveDir + QStringLiteral("/chart-bench.png"));
        window.exportPdf(saveDir + QStringLiteral("/chart-bench.pdf"));
        first.save(saveDir + QStringLiteral("/chart-bench-window.png"));
        // One day around the first alarm: a gap, the markers, the episodes.
        for (const archive::ChartEpisode &e : data.episodes) {
            if (e.kind == archive::ChartEpisode::Alarm) {
                view->setTimeRange(e.start - 14 * 3600e3, e.start + 10 * 3600e3);
                window.grab().save(saveDir + QStringLiteral("/chart-bench-day.png"));
                break;
            }
        }
    }
    Command::setInstance(nullptr);
    return 0;
}
