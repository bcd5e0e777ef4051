// Archive chart window: the simulator's archive story, synchronised from a
// simulated M4 and drawn with the detector's own settings (the alarm peak on
// the line and in the value range, zoom by the wheel re-decimating the
// visible range, the hover read-out naming the alarm, a channel hidden from
// its legend entry, rubber-band zoom and pan, PNG and PDF export); the menu
// entry opens a chart of a chosen file, the archive tab's button a chart of
// the file it last synchronised; empty and foreign files give a message and
// no window. Pictures of the whole story and of the alarm, and of the archive
// tab with its button, in Russian and English, when IVRA_SCREENSHOT_DIR names
// a folder.
#include "archive_story.h"
#include "archive_transfer.h"
#include "archivechartview.h"
#include "archivechartwindow.h"
#include "archivewindow.h"
#include "command.h"
#include "job_recorder.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "program_look.h"
#include "testpaths.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QRadioButton>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <random>

using archive::ChartEpisode;

class tst_archive_chart_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void simulatorStory();
    void drawsOnceForFinalGeometry_data();
    void drawsOnceForFinalGeometry();
    void roundTicksAfterBandZoom();
    void namesDoNotOverlap_data();
    void namesDoNotOverlap();
    void menuOpensChosenFile();
    void archiveTabButton();
    void refusedFiles_data();
    void refusedFiles();

private:
    // Synchronises the simulator's archive (`records` from record 1) of a
    // connected M4 405 into the fixture's folder and returns the file's path.
    QString synchronise(MainWindowFixture &w, int records);
    void picture(QWidget *window, const QString &name);
    // Draws a rubber band with the left button from a to b.
    static void band(ArchiveChartView *view, const QPoint &a, const QPoint &b);
    // The numbers written along the value axis, top to bottom.
    static QVector<double> valueLabels(ArchiveChartView *view);
    // Checks that the time axis's ticks are round times: a usual step apart
    // (seconds, minutes, hours counted from midnight; whole days), each
    // written under the plot.
    static void checkTimeTicks(ArchiveChartView *view, const QString &where);
};

// Installs the device image of a story for as long as it lives.
struct StoryDetector
{
    explicit StoryDetector(const ArchiveStory &story)
    {
        describeStoryDetector(cmd, story);
        Command::setInstance(&cmd);
    }
    ~StoryDetector() { Command::setInstance(nullptr); }
    Command cmd;
};

void tst_archive_chart_window::initTestCase()
{
    applyProgramLook();
}

QString tst_archive_chart_window::synchronise(MainWindowFixture &w, int records)
{
    JobRecorder ui;
    ArchiveTransfer transfer(*w.cmd, ui);
    transfer.setLogFolder(w.folder->path() + QStringLiteral("/log"));
    const quint32 serial = w.cmd->p1.device.serial_number;
    if (!transfer.synchronization_archiv(120, serial, quint32(records) + 1, 1))
        return QString();
    return transfer.file_archive_in;
}

void tst_archive_chart_window::picture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(window->grab().save(folder + QLatin1Char('/') + name));
}

void tst_archive_chart_window::simulatorStory()
{
    MainWindowFixture w;
    QVERIFY2(w.connect({"--model", "405", "--archive-records", "2000", "--archive-end", "1765000000"}, 405, "User"),
             qPrintable(w.error));
    const QString file = synchronise(w, 2000);
    QVERIFY(!file.isEmpty());

    ArchiveChartWindow *window = ArchiveChartWindow::openFor(w.window.get(), file);
    QVERIFY(window);
    QScopedPointer<ArchiveChartWindow> owner(window);
    window->resize(1100, 700);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    ArchiveChartView *view = window->view();
    const archive::ArchiveChart &data = window->data();
    QVERIFY2(data.deviceNote().isEmpty(), qPrintable(data.deviceNote()));
    QCOMPARE(data.records, 2000);
    QCOMPARE(data.channels.size(), 4);

    // The whole story: the alarm's peak is on the drawn line and in range,
    // with never more than four points a pixel column.
    const ChartEpisode *alarm = nullptr;
    for (const ChartEpisode &e : data.episodes)
        if (e.kind == ChartEpisode::Alarm && e.channel == 0 && !alarm)
            alarm = &e;
    QVERIFY(alarm);
    float peak = 0;
    for (float v : data.channels[0].values)
        if (!std::isnan(v))
            peak = std::max(peak, v);
    const QVector<QPointF> whole = view->drawnLine(0);
    QVERIFY(std::any_of(whole.cbegin(), whole.cend(), [&](const QPointF &p) { return p.y() == double(peak); }));
    QVERIFY(view->valueMax() >= peak);
    const int columns = int(view->plotRect().width());
    QVERIFY2(whole.size() <= 4 * columns + 8, qPrintable(QString::number(whole.size())));
    picture(window, QStringLiteral("chart-ru-whole.png"));

    // The wheel zooms around the pointer; the line is decimated again for
    // the narrower range.
    const double spanBefore = view->timeTo() - view->timeFrom();
    const double mid = (alarm->start + alarm->end) / 2;
    const QRectF plot = view->plotRect();
    const QPointF at(plot.left() + (mid - view->timeFrom()) / spanBefore * plot.width(), plot.center().y());
    QWheelEvent wheel(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120 * 8), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    const double spanAfter = view->timeTo() - view->timeFrom();
    QVERIFY2(spanAfter < spanBefore / 5, qPrintable(QStringLiteral("%1 -> %2").arg(spanBefore).arg(spanAfter)));
    QVERIFY(view->timeFrom() < mid && view->timeTo() > mid);
    const QVector<QPointF> zoomed = view->drawnLine(0);
    QVERIFY(!zoomed.isEmpty());
    int outside = 0;
    for (const QPointF &p : zoomed)
        outside += p.x() < view->timeFrom() || p.x() > view->timeTo();
    QVERIFY(outside <= 2);

    // The alarm, framed, as the officer would look at it.
    view->setTimeRange(alarm->start - 40 * 60000.0, alarm->end + 40 * 60000.0);
    QVERIFY(std::any_of(view->drawnLine(0).cbegin(), view->drawnLine(0).cend(),
                        [&](const QPointF &p) { return p.y() == double(peak); }));
    const QRectF plot2 = view->plotRect();
    const double x = plot2.left() + (mid - view->timeFrom()) / (view->timeTo() - view->timeFrom()) * plot2.width();
    QMouseEvent move(QEvent::MouseMove, QPointF(x, plot2.center().y()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    const QString readout = window->findChild<QLabel *>(QStringLiteral("labelReadout"))->text();
    QVERIFY2(readout.contains(data.channels[0].name) && readout.contains(QStringLiteral("тревога")),
             qPrintable(readout));
    picture(window, QStringLiteral("chart-ru-alarm.png"));

    // Exports of what is shown.
    QTemporaryDir out;
    QVERIFY(window->exportPng(out.filePath(QStringLiteral("chart.png"))));
    QImage png(out.filePath(QStringLiteral("chart.png")));
    QCOMPARE(png.size(), view->size());
    QVERIFY(window->exportPdf(out.filePath(QStringLiteral("chart.pdf"))));
    QFile pdf(out.filePath(QStringLiteral("chart.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");

    // A click on channel 1's legend entry hides it: no line, and the value
    // axis no longer makes room for its alarm peak.
    QtCharts::QLegendMarker *marker = view->chart()->legend()->markers().first();
    view->resetZoom();
    const double maxBefore = view->valueMax();
    emit marker->clicked();
    QVERIFY(!view->channelShown(0));
    QVERIFY(view->drawnLine(0).isEmpty());
    QVERIFY(view->valueMax() < maxBefore);
    emit marker->clicked();
    QVERIFY(view->channelShown(0));

    // A rubber band zooms to the times and values it frames; a drag with the
    // right button then moves the range back in time by as much as it went.
    view->resetZoom();
    const QRectF p3 = view->plotRect();
    const QPoint a(int(p3.left() + p3.width() * 0.25), int(p3.top() + p3.height() * 0.2));
    const QPoint b(int(p3.left() + p3.width() * 0.5), int(p3.top() + p3.height() * 0.6));
    const double t0 = view->timeFrom(), span0 = view->timeTo() - view->timeFrom();
    const double v0 = view->valueMin(), vspan0 = view->valueMax() - view->valueMin();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent band(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &band);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    const double pxTime = span0 / p3.width(), pxValue = vspan0 / p3.height();
    QVERIFY(std::abs(view->timeFrom() - (t0 + span0 * 0.25)) <= 2 * pxTime);
    QVERIFY(std::abs(view->timeTo() - (t0 + span0 * 0.5)) <= 2 * pxTime);
    QVERIFY(std::abs(view->valueMax() - (v0 + vspan0 * 0.8)) <= 2 * pxValue);
    QVERIFY(std::abs(view->valueMin() - (v0 + vspan0 * 0.4)) <= 2 * pxValue);
    const double fromBefore = view->timeFrom(), spanZoomed = view->timeTo() - view->timeFrom();
    const QRectF p4 = view->plotRect();
    const QPoint c = p4.center().toPoint();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, c);
    QMouseEvent drag(QEvent::MouseMove, c + QPoint(100, 0), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, c + QPoint(100, 0));
    QVERIFY(std::abs(view->timeFrom() - (fromBefore - 100 * spanZoomed / p4.width())) <= spanZoomed / p4.width());
    QCOMPARE(view->timeTo() - view->timeFrom(), spanZoomed);

    // A band drawn from the plot's top edge up beyond it frames no values:
    // the value axis keeps a height instead of collapsing to one value.
    const QRectF p5 = view->plotRect();
    const QPoint e(int(p5.left() + p5.width() * 0.3), int(p5.top()));
    const QPoint f(int(p5.left() + p5.width() * 0.6), int(p5.top()) - 30);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, e);
    QMouseEvent above(QEvent::MouseMove, f, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &above);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, f);
    QVERIFY2(std::isfinite(view->valueMin()) && std::isfinite(view->valueMax())
                 && view->valueMax() > view->valueMin(),
             qPrintable(QStringLiteral("%1..%2").arg(view->valueMin()).arg(view->valueMax())));

    // The same pictures in English.
    if (!qEnvironmentVariableIsEmpty("IVRA_SCREENSHOT_DIR")) {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
        QCoreApplication::installTranslator(&english);
        QCoreApplication::processEvents();
        view->resetZoom();
        QCoreApplication::processEvents();
        picture(window, QStringLiteral("chart-en-whole.png"));
        view->setTimeRange(alarm->start - 40 * 60000.0, alarm->end + 40 * 60000.0);
        QApplication::sendEvent(view->viewport(), &move);
        QCoreApplication::processEvents();
        picture(window, QStringLiteral("chart-en-alarm.png"));
        QCoreApplication::removeTranslator(&english);
    }
}

void tst_archive_chart_window::drawsOnceForFinalGeometry_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("a download") << 3000;
    QTest::newRow("a synchronised file decoded on both cores") << 70000;
}

// Opening a file decimates its lines once, for the plot's width once the
// window and the axes are laid out, not for every step of that layout;
// changes made together (a range, a channel hidden and shown again, a new
// window size) are drawn once; asking for what is already drawn draws
// nothing again.
void tst_archive_chart_window::drawsOnceForFinalGeometry()
{
    QFETCH(int, records);
    QTemporaryDir dir;
    ArchiveStory story;
    story.records = records;
    const QString path = dir.filePath(story.fileName());
    QVERIFY(writeArchiveStory(path, story));
    StoryDetector detector(story);

    ArchiveChartWindow window;
    window.resize(1100, 700);
    QVERIFY(window.load(path));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    window.grab();
    ArchiveChartView *view = window.view();
    const archive::ArchiveChart &data = window.data();
    QCOMPARE(view->decimations(), 1);
    // The lines are those of the final plot width.
    // (NaN points, the breaks, compare equal here.)
    auto drawnFor = [&](int k) {
        const QVector<QPointF> drawn = view->drawnLine(k);
        const QVector<QPointF> wanted = data.line(k, view->timeFrom(), view->timeTo(), int(view->plotRect().width()));
        auto same = [](QPointF a, QPointF b) {
            return a.x() == b.x() && (a.y() == b.y() || (std::isnan(a.y()) && std::isnan(b.y())));
        };
        return drawn.size() == wanted.size() && std::equal(drawn.cbegin(), drawn.cend(), wanted.cbegin(), same);
    };
    QVERIFY(drawnFor(0));
    QVERIFY(drawnFor(9));

    const double from = data.firstTime + (data.lastTime - data.firstTime) / 3;
    const double to = data.firstTime + (data.lastTime - data.firstTime) / 2;
    view->setTimeRange(from, to);
    view->setChannelShown(1, false);
    view->setChannelShown(1, true);
    window.resize(1000, 650);
    QCoreApplication::processEvents();
    window.grab();
    QCOMPARE(view->decimations(), 2);
    QVERIFY(drawnFor(1));

    view->setTimeRange(from, to);
    QCoreApplication::processEvents();
    window.grab();
    QCOMPARE(view->decimations(), 2);
    QCOMPARE(view->timeFrom(), from);
}

void tst_archive_chart_window::band(ArchiveChartView *view, const QPoint &a, const QPoint &b)
{
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, b);
}

QVector<double> tst_archive_chart_window::valueLabels(ArchiveChartView *view)
{
    const QRectF plot = view->plotRect();
    QVector<QPair<double, double>> found; // height, value
    for (QGraphicsItem *item : view->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible())
            continue;
        const QRectF r = text->sceneBoundingRect();
        if (r.right() > plot.left() + 1 || r.center().y() < plot.top() - 2 || r.center().y() > plot.bottom() + 2)
            continue;
        bool ok = false;
        const double value = text->toPlainText().toDouble(&ok);
        if (ok)
            found.append({r.center().y(), value});
    }
    std::sort(found.begin(), found.end());
    QVector<double> values;
    for (const auto &f : found)
        values << f.second;
    return values;
}

void tst_archive_chart_window::checkTimeTicks(ArchiveChartView *view, const QString &where)
{
    auto *axis = qobject_cast<QtCharts::QCategoryAxis *>(view->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY2(axis, qPrintable(where));
    QStringList shown;
    for (QGraphicsItem *item : view->scene()->items())
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
            if (text->isVisible() && text->sceneBoundingRect().top() >= view->plotRect().bottom())
                shown << text->toPlainText();
    const QStringList labels = axis->categoriesLabels();
    QVERIFY2(labels.size() >= 2, qPrintable(where + QStringLiteral(": %1 time ticks").arg(labels.size())));
    const double step = axis->endValue(labels[1]) - axis->endValue(labels[0]);
    constexpr double minute = 60000, hour = 60 * minute, day = 24 * hour;
    const QVector<double> steps = {1000, 2000, 5000, 10000, 15000, 30000, minute, 2 * minute, 5 * minute,
                                   10 * minute, 15 * minute, 30 * minute, hour, 2 * hour, 3 * hour, 6 * hour,
                                   12 * hour, day, 2 * day, 7 * day, 14 * day};
    QVERIFY2(steps.contains(step), qPrintable(where + QStringLiteral(": step %1 ms").arg(step)));
    for (int i = 0; i < labels.size(); ++i) {
        const double t = axis->endValue(labels[i]);
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(t));
        const double sinceMidnight = double(at.time().msecsSinceStartOfDay());
        const QString tick = where + QStringLiteral(": tick %1 (%2)").arg(labels[i], at.toString(Qt::ISODateWithMs));
        QVERIFY2(t >= view->timeFrom() && t <= view->timeTo(), qPrintable(tick));
        QVERIFY2(std::fmod(sinceMidnight, std::min(step, day)) == 0, qPrintable(tick));
        QVERIFY2(i == 0 || axis->endValue(labels[i]) - axis->endValue(labels[i - 1]) == step, qPrintable(tick));
        QVERIFY2(shown.contains(labels[i]), qPrintable(tick + QStringLiteral(" not written")));
    }
}

// Whatever band a rubber band frames, the value axis keeps its edges and
// writes round numbers: all multiples of one step of 1, 2 or 5 times a
// power of ten, evenly spaced, three to eight of them; the time axis writes
// round times; bands within bands too.
void tst_archive_chart_window::roundTicksAfterBandZoom()
{
    QTemporaryDir dir;
    ArchiveStory story;
    story.records = 3000;
    story.channels = 4;
    const QString path = dir.filePath(story.fileName());
    QVERIFY(writeArchiveStory(path, story));
    StoryDetector detector(story);
    ArchiveChartWindow window;
    window.resize(1100, 700);
    QVERIFY(window.load(path));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ArchiveChartView *view = window.view();

    std::mt19937 random(2024);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int run = 0; run < 24; ++run) {
        // Every third band is drawn inside the one before.
        if (run % 3 == 0)
            view->resetZoom();
        const QRectF plot = view->plotRect();
        const double x0 = uniform(0.02, 0.7), x1 = x0 + uniform(0.05, 0.28);
        const double y0 = uniform(0.02, 0.7), y1 = y0 + uniform(0.06, 0.28);
        const QPoint a(int(plot.left() + x0 * plot.width()), int(plot.top() + y0 * plot.height()));
        const QPoint b(int(plot.left() + x1 * plot.width()), int(plot.top() + y1 * plot.height()));
        const double pixel = (view->valueMax() - view->valueMin()) / plot.height();
        const double top = view->valueMax() - (a.y() - plot.top()) * pixel;
        band(view, a, b);
        QCoreApplication::processEvents();
        window.grab();
        const QString where = QStringLiteral("band %1: %2 .. %3").arg(run).arg(view->valueMin()).arg(view->valueMax());
        QVERIFY2(std::abs(view->valueMax() - top) <= 2 * pixel, qPrintable(where));
        const QVector<double> ticks = valueLabels(view);
        QVERIFY2(ticks.size() >= 3 && ticks.size() <= 8,
                 qPrintable(where + QStringLiteral(": %1 labels").arg(ticks.size())));
        const double step = ticks[0] - ticks[1];
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double mantissa = step / power;
        QVERIFY2(std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 || std::abs(mantissa - 5) < 1e-6,
                 qPrintable(where + QStringLiteral(": step %1").arg(step)));
        for (int i = 0; i < ticks.size(); ++i) {
            const QString tick = where + QStringLiteral(": tick %1 of step %2").arg(ticks[i]).arg(step);
            QVERIFY2(std::abs(ticks[i] / step - std::round(ticks[i] / step)) < 1e-6, qPrintable(tick));
            QVERIFY2(i == 0 || std::abs(ticks[i - 1] - ticks[i] - step) < step * 1e-6, qPrintable(tick));
            QVERIFY2(ticks[i] >= view->valueMin() - step * 1e-6 && ticks[i] <= view->valueMax() + step * 1e-6,
                     qPrintable(tick));
        }
        checkTimeTicks(view, where);
        if (QTest::currentTestFailed())
            return;
        if (run == 4 && !qEnvironmentVariableIsEmpty("IVRA_SCREENSHOT_DIR")) {
            picture(&window, QStringLiteral("chart-ru-band.png"));
            QTranslator english;
            QVERIFY(english.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
            QCoreApplication::installTranslator(&english);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents(); // the legend's new names laid out
            picture(&window, QStringLiteral("chart-en-band.png"));
            QCoreApplication::removeTranslator(&english);
            QCoreApplication::processEvents();
        }
    }
}

void tst_archive_chart_window::namesDoNotOverlap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("window size") << QSize(1100, 560);
    QTest::newRow("low and narrow") << QSize(640, 190);
}

// A crowded stretch of archive: events of every kind a few minutes apart,
// alarm and fault episodes over one another (not in time order), short
// times off. No two names written on the plot meet, and each lies within it.
void tst_archive_chart_window::namesDoNotOverlap()
{
    QFETCH(QSize, size);
    archive::ArchiveChart chart;
    const double t0 = 1.76e12, minute = 60000.0;
    std::mt19937 random(11);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 600; ++i)
        chart.times << t0 + i * minute;
    for (int k = 0; k < 3; ++k) {
        archive::ChartChannel ch;
        ch.index = k;
        ch.name = QStringLiteral("%1.G%1").arg(k + 1);
        ch.unit = QStringLiteral("PPM");
        ch.hasValues = true;
        for (int i = 0; i < chart.times.size(); ++i)
            ch.values << float(10 + 8 * k + 5 * std::sin(i / (20.0 + k)));
        ch.thresholds << archive::ThresholdStep{t0, 20.0f + k, 40.0f + k};
        chart.channels << ch;
    }
    for (int g = 0; g < 6; ++g) {
        const int at = 40 + g * 95;
        for (auto &ch : chart.channels)
            ch.values[at] = qQNaN();
        chart.gaps << archive::ChartGap{chart.times[at], chart.times[at + 30]};
    }
    for (int e = 0; e < 40; ++e) {
        archive::ChartEpisode episode;
        episode.kind = pick(3) == 0 ? ChartEpisode::Fault : ChartEpisode::Alarm;
        episode.channel = pick(4) - 1;
        episode.bits = episode.channel < 0 ? 0x0008 : quint16(1u << pick(6));
        episode.start = t0 + pick(590) * minute;
        episode.end = episode.start + (3 + pick(60)) * minute;
        chart.episodes << episode;
    }
    for (int m = 0; m < 90; ++m) {
        archive::ChartMarker marker;
        marker.kind = archive::ChartMarker::Kind(pick(archive::ChartMarker::Damaged + 1));
        marker.time = t0 + pick(600) * minute;
        marker.number = quint32(m + 1);
        if (marker.kind == archive::ChartMarker::SettingsChanged || marker.kind == archive::ChartMarker::Calibration)
            marker.channels = {pick(3)};
        chart.markers << marker;
    }
    std::sort(chart.markers.begin(), chart.markers.end(),
              [](const archive::ChartMarker &a, const archive::ChartMarker &b) { return a.time < b.time; });
    chart.firstTime = chart.times.first();
    chart.lastTime = chart.times.last();
    chart.records = chart.times.size();
    chart.summarize();

    ArchiveChartView view;
    view.resize(size);
    view.setArchive(&chart);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The whole stretch, then the first two hours, then a narrow band; with
    // pictures, in English too (other widths of the same names).
    const QVector<QPair<double, double>> ranges = {
        {chart.firstTime, chart.lastTime}, {t0, t0 + 120 * minute}, {t0 + 100 * minute, t0 + 130 * minute}};
    auto describe = [](const QRectF &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QTranslator english;
    const bool pictures = !qEnvironmentVariableIsEmpty("IVRA_SCREENSHOT_DIR");
    for (int language = 0; language < (pictures ? 2 : 1); ++language) {
        if (language == 1) {
            QVERIFY(english.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
            QCoreApplication::installTranslator(&english);
            view.retranslate(); // the window does it on its language change
        }
        for (const auto &range : ranges) {
            view.setTimeRange(range.first, range.second);
            QCoreApplication::processEvents();
            view.grab();
            const QVector<QRectF> names = view.labelRects();
            const QRectF plot = view.plotRect();
            QVERIFY2(names.size() >= 3, qPrintable(QString::number(names.size())));
            for (int i = 0; i < names.size(); ++i) {
                QVERIFY(plot.contains(names[i]));
                for (int j = i + 1; j < names.size(); ++j)
                    QVERIFY2(!names[i].intersects(names[j]),
                             qPrintable(describe(names[i]) + QStringLiteral(" meets ") + describe(names[j])));
            }
        }
        picture(&view, QStringLiteral("chart-%1-crowded-%2.png").arg(language ? "en" : "ru").arg(size.height()));
    }
    QCoreApplication::removeTranslator(&english);
}

void tst_archive_chart_window::menuOpensChosenFile()
{
    MainWindowFixture w;
    QVERIFY2(w.connect({"--model", "405", "--archive-records", "300", "--archive-end", "1765000000"}, 405, "User"),
             qPrintable(w.error));
    const QString file = synchronise(w, 300);
    QVERIFY(!file.isEmpty());
    QAction *action = w.window->findChild<QAction *>(QStringLiteral("action_archive_chart"));
    QVERIFY(action);
    QVERIFY(w.window->menuBar()->actions().first()->menu()->actions().contains(action));
    ModalAnswerer answers([&](QWidget *dialog) {
        if (auto *chooser = qobject_cast<QFileDialog *>(dialog)) {
            chooser->selectFile(file);
            QMetaObject::invokeMethod(chooser, "accept");
            return;
        }
        ModalAnswerer::defaultAnswer(dialog);
    });
    action->trigger();
    ArchiveChartWindow *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *chart = qobject_cast<ArchiveChartWindow *>(top))
            window = chart;
    QVERIFY(window);
    QScopedPointer<ArchiveChartWindow> owner(window);
    QCOMPARE(window->data().records, 300);
    QVERIFY(window->windowTitle().contains(QFileInfo(file).fileName()));
}

void tst_archive_chart_window::archiveTabButton()
{
    MainWindowFixture w;
    QVERIFY2(w.connect({"--model", "405", "--archive-records", "300", "--archive-end", "1765000000"}, 405, "User"),
             qPrintable(w.error));
    file_archive_in.clear();
    w.tabs()->setCurrentIndex(4);
    QVERIFY(archivewindow);
    auto chartWindows = [] {
        QVector<ArchiveChartWindow *> found;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *chart = qobject_cast<ArchiveChartWindow *>(top))
                found << chart;
        return found;
    };

    // Before any download or synchronisation there is no file to draw.
    {
        ModalAnswerer answers;
        MainWindowFixture::child<QPushButton>(archivewindow, "pushButtonChart")->click();
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Ошибка")});
    }
    QVERIFY(chartWindows().isEmpty());

    // After a synchronisation: the chart of the synchronised file, owned by
    // the main window (the page is replaced by every rebuild).
    {
        ModalAnswerer answers([](QWidget *dialog) {
            if (!qobject_cast<QProgressDialog *>(dialog))
                ModalAnswerer::defaultAnswer(dialog);
        });
        MainWindowFixture::child<QPushButton>(archivewindow, "pushButtonSyncArchive")->click();
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join('\n')));
    }
    picture(w.window.get(), QStringLiteral("archive-tab-ru.png"));
    MainWindowFixture::child<QPushButton>(archivewindow, "pushButtonChart")->click();
    QCOMPARE(chartWindows().size(), 1);
    ArchiveChartWindow *chart = chartWindows().first();
    QCOMPARE(chart->parentWidget(), w.window.get());
    QCOMPARE(chart->data().records, 300);
    QCOMPARE(QFileInfo(chart->windowTitle().section(QStringLiteral(" — "), 1)).fileName(),
             QFileInfo(file_archive_in).fileName());
    delete chart;

    if (!qEnvironmentVariableIsEmpty("IVRA_SCREENSHOT_DIR")) {
        w.child<QRadioButton>("radioButtonLanguageEn")->click();
        w.tabs()->setCurrentIndex(4);
        QTest::qWait(50); // the rebuild's old pages go
        picture(w.window.get(), QStringLiteral("archive-tab-en.png"));
    }
}

void tst_archive_chart_window::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("пуст");
    QTest::newRow("archive report")
        << QByteArray("Дата/Время:  Лог №:  Тип лога:\r\n") << QStringLiteral("не является архивом");
}

void tst_archive_chart_window::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IVM00003051.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ModalAnswerer answers;
    QVERIFY(!ArchiveChartWindow::openFor(nullptr, path));
    QCOMPARE(answers.titles(), QStringList{QStringLiteral("Ошибка")});
    QVERIFY2(answers.texts().value(0).contains(message), qPrintable(answers.texts().value(0)));
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<ArchiveChartWindow *>(top));
}

QTEST_MAIN(tst_archive_chart_window)
#include "tst_archive_chart_window.moc"
