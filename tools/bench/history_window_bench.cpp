// History window benchmark: opening the window (connect, schema check, the
// detector list, its first paint with the due dates of the rows shown), a
// search and the selection of a detector.
//
// On a SQLite history the service history benchmark left behind:
//   build-dir/bin/ivra-history-bench --engine sqlite --keep FOLDER
//   QT_QPA_PLATFORM=offscreen build-dir/bin/ivra-history-window-bench FOLDER/history.sqlite [runs] [--real-snapshots]
// or on histories it fills itself with the same generator, a SQLite file in a
// temporary folder and/or a database on a PostgreSQL server it starts (the
// tests' throw-away server, fsync on), all in one run:
//   QT_QPA_PLATFORM=offscreen build-dir/bin/ivra-history-window-bench --engine sqlite|postgresql|both
//       [--detectors D] [--events E] [--runs N] [--real-snapshots]
//   default: 10000 detectors, 1000000 events, 10 runs
// --real-snapshots first replaces every snapshot's bytes (the generator's
// filler) by a configuration file of the detector's model with intervals
// (models 405 and 420 second protocol, 412 first protocol), so that each row
// shown reads its due dates through the full configuration load; model 401
// has no configuration file and keeps the filler.
#include "config_file.h"
#include "detector_list_model.h"
#include "device_image.h"
#include "device_models.h"
#include "history_generator.h"
#include "history_window.h"
#include "pg_server.h"
#include "process_figures.h"
#include "quiet_job.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool fillRealSnapshots(QSqlDatabase db)
{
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
            return false;
        const QByteArray content = f.readAll();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE snapshots SET content = ?"
                                 " WHERE detector_id IN (SELECT id FROM detectors WHERE model = ?)"));
        q.addBindValue(content);
        q.addBindValue(int(kind.model));
        if (!q.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
        std::printf("snapshots of model %d: a %d-byte configuration file\n", kind.model, int(content.size()));
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("ANALYZE"));
    return true;
}

bool fillRealSnapshots(const QString &sqliteFile)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(sqliteFile);
        ok = db.open() && fillRealSnapshots(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// Fills the empty history `store` names with the generator (and real
// snapshots when asked).
bool generate(const History::Settings &store, int detectors, qint64 events, bool realSnapshots)
{
    History::Store s(store, QStringLiteral("generator"));
    if (!s.open()) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(s.lastError()));
        return false;
    }
    QElapsedTimer t;
    t.start();
    if (!HistoryGenerator::generate(s, detectors, events))
        return false;
    if (realSnapshots && !fillRealSnapshots(s.database()))
        return false;
    std::printf("generated in %.1f s\n", double(t.elapsed()) / 1000);
    return true;
}

void report(const char *what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    std::printf("%-48s mean %7.1f ms  median %7.1f ms  max %7.1f ms\n", what, sum / double(v.size()),
                v[v.size() / 2], v.back());
}

int openWindow(QApplication &app, const HistorySettings &settings, int runs)
{
    std::printf("load average %s\n", loadAverage().constData());
    std::vector<double> open, search, select;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto *w = new HistoryWindow(settings);
        w->resize(1100, 720);
        w->show();
        w->grab(); // the first paint, with the due dates of the rows shown
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!w->isOpen()) {
            std::fprintf(stderr, "history not open: %s\n", qPrintable(w->error()));
            delete w;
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
        search.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        w->selectDetector(0);
        w->grab();
        select.push_back(double(t.nsecsElapsed()) / 1e6);
        delete w;
        app.processEvents();
    }
    std::printf("%d detectors listed, %d runs\n", rows, runs);
    report("opening the window (list, first paint)", open);
    report("search \"0042\" (list, paint)", search);
    report("selecting a detector (timeline, snapshots, trend)", select);
    std::printf("load average %s\n", loadAverage().constData());
    std::fflush(stdout);
    return 0;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: ivra-history-window-bench HISTORY.sqlite [runs] [--real-snapshots]\n"
                 "       ivra-history-window-bench --engine sqlite|postgresql|both [--detectors D] [--events E]"
                 " [--runs N] [--real-snapshots]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool realSnapshots = args.contains(QStringLiteral("--real-snapshots"));
    const int engineAt = args.indexOf(QStringLiteral("--engine"));

    if (engineAt < 0) {
        // A kept SQLite history.
        if (args.size() < 2 || !QFileInfo::exists(args[1]))
            return usage();
        const int runs = args.size() > 2 && args[2].toInt() > 0 ? args[2].toInt() : 10;
        HistorySettings settings;
        settings.store.sqliteFile = args[1];
        if (realSnapshots && !fillRealSnapshots(args[1]))
            return 1;
        return openWindow(app, settings, runs);
    }

    const QString engine = args.value(engineAt + 1);
    int detectors = 10000;
    qint64 events = 1000000;
    int runs = 10;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--detectors"))
            detectors = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--events"))
            events = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    if (detectors <= 0 || events <= 0 || runs <= 0
        || (engine != QLatin1String("sqlite") && engine != QLatin1String("postgresql") && engine != QLatin1String("both")))
        return usage();

    QTemporaryDir dir;
    int rc = 0;
    if (engine != QLatin1String("postgresql")) {
        std::printf("\nSQLite: %d detectors, %lld events (load average %s)\n", detectors,
                    static_cast<long long>(events), loadAverage().constData());
        std::fflush(stdout);
        HistorySettings settings;
        settings.store.sqliteFile = dir.filePath(QStringLiteral("history.sqlite"));
        settings.store.queueFolder = dir.filePath(QStringLiteral("queue-sqlite"));
        if (!generate(settings.store, detectors, events, realSnapshots))
            return 1;
        rc |= openWindow(app, settings, runs);
    }
    if (engine != QLatin1String("sqlite")) {
        std::printf("\nPostgreSQL: %d detectors, %lld events (load average %s)\n", detectors,
                    static_cast<long long>(events), loadAverage().constData());
        std::fflush(stdout);
        PgServer::Options options;
        options.durable = true;
        PgServer server(options);
        QString error;
        if (!server.start(&error) || !server.createDatabase(QStringLiteral("bench"), &error)) {
            std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(error));
            return 1;
        }
        HistorySettings settings;
        settings.store = server.settings(QStringLiteral("bench"), dir.filePath(QStringLiteral("queue-pg")));
        if (!generate(settings.store, detectors, events, realSnapshots))
            return 1;
        rc |= openWindow(app, settings, runs);
    }
    return rc;
}
