// History window benchmark: opening the window (connect, schema check, the
// detector list, its first paint with the due dates of the rows shown) on a
// history the service history benchmark left behind:
//   build-dir/bin/ivra-history-bench --engine sqlite --keep FOLDER
//   QT_QPA_PLATFORM=offscreen build-dir/bin/ivra-history-window-bench FOLDER/history.sqlite [runs]
#include "detector_list_model.h"
#include "history_window.h"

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
    const int runs = args.size() > 2 ? args[2].toInt() : 10;
    HistorySettings settings;
    settings.store.sqliteFile = args[1];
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
