// History window benchmark: opening the window (connect, schema check, the
// detector list, its first paint with the due dates of the rows shown) on a
// history the service history benchmark left behind:
//   build-dir/bin/ivra-history-bench --engine sqlite --keep FOLDER
//   QT_QPA_PLATFORM=offscreen build-dir/bin/ivra-history-window-bench FOLDER/history.sqlite [runs] [--real-snapshots]
// --real-snapshots first replaces every snapshot's bytes (the generator's
// filler) by a configuration file of an M4 (model 405, second protocol) with
// intervals, so that each row shown reads its due dates through the full
// configuration load; the detectors of the other models keep none.
#include "config_file.h"
#include "detector_list_model.h"
#include "device_image.h"
#include "device_models.h"
#include "history_window.h"
#include "quiet_job.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || !QFileInfo::exists(args[1])) {
        std::fprintf(stderr, "usage: ivra-history-window-bench HISTORY.sqlite [runs]\n");
        return 2;
    }
    const int runs = args.size() > 2 && args[2].toInt() > 0 ? args[2].toInt() : 10;
    HistorySettings settings;
    settings.store.sqliteFile = args[1];
    if (args.contains(QStringLiteral("--real-snapshots"))) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(args[1]);
        if (!db.open())
            return 1;
        // Model 401 has no configuration file: its rows keep no due dates.
        const struct { quint16 model; int protocol; } kinds[] = {{405, 1}, {420, 1}, {412, 0}};
        for (const auto &kind : kinds) {
            DeviceImage image;
            image.protocol_version = qint16(kind.protocol);
            image.device_code = kind.model;
            image.channel_count = models::of(kind.model).channelCount;
            for (int k = 0; k < image.channel_count; ++k) {
                image.p0.channel[k].channel_page = image.p1.channel[k].channel_page = qint16(k);
                image.p0.channel[k].calib_interval = image.p1.channel[k].calib_interval = 180;
            }
            image.p0.device.bump_interval = image.p1.device.bump_interval = 30;
            QTemporaryDir dir;
            QuietJob job;
            ConfigFile file(image, job);
            file.file_config_out = dir.filePath(QStringLiteral("c.txt"));
            QFile f(file.file_config_out);
            if (!file.Write_config() || !f.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray content = f.readAll();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE snapshots SET content = ?"
                                     " WHERE detector_id IN (SELECT id FROM detectors WHERE model = ?)"));
            q.addBindValue(content);
            q.addBindValue(kind.model);
            if (!q.exec())
                return 1;
            std::printf("snapshots of model %d: a %d-byte configuration file\n", kind.model, int(content.size()));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    }
    std::vector<double> open, search, select;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto *w = new HistoryWindow(settings);
        w->resize(1100, 720);
        w->show();
        w->grab(); // the first paint, with the due dates of the rows shown
        open.push_back(t.nsecsElapsed() / 1e6);
        if (!w->isOpen()) {
            std::fprintf(stderr, "history not open: %s\n", qPrintable(w->error()));
            return 1;
        }
        rows = w->detectorModel()->rowCount();
        if (i == 0) {
            int known = 0;
            for (int r = 0; r < 8; ++r)
                known += w->detectorModel()->due(r).intervalsKnown;
            std::printf("due dates read from the snapshot for %d of the first 8 rows\n", known);
        }
        t.restart();
        w->search(QStringLiteral("0042"));
        w->grab();
        search.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        w->selectDetector(0);
        w->grab();
        select.push_back(t.nsecsElapsed() / 1e6);
        delete w;
        app.processEvents();
    }
    auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v)
            sum += x;
        std::printf("%-48s mean %7.1f ms  median %7.1f ms  max %7.1f ms\n", what, sum / v.size(), v[v.size() / 2],
                    v.back());
    };
    std::printf("%d detectors listed, %d runs\n", rows, runs);
    report("opening the window (list, first paint)", open);
    report("search \"0042\" (list, paint)", search);
    report("selecting a detector (timeline, snapshots, trend)", select);
    return 0;
}
