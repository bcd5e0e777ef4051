// The trends of the live readings, end to end against the simulated
// detector: after N "Авто" ticks each channel's sparkline on the measurement
// tab holds N more points, the values its tile showed at those ticks, with its
// threshold lines at the thresholds the sensor settings page shows, and the
// ticks sent exactly what a tick sends without trends. On the calibration
// page a bump test draws the exposed channel's reading rising past its
// threshold 1. The measurement tab's tiles stay one row high: every
// channel's tile, its value and its sparkline are seen in the concentration
// box without scrolling. With IVRA_SCREENSHOT_DIR set, pictures of both tabs in
// Russian and English are written there.
#include "calibration.h"
#include "calibration_channel.h"
#include "devicesetting_1_window.h"
#include "expected_requests.h"
#include "live_trend.h"
#include "main_window_fixture.h"
#include "measurewindow.h"
#include "measurewindowconcentration.h"
#include "program_look.h"
#include "sim_traffic.h"
#include "trendchart.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <cmath>

namespace {

// Half a step of the displayed decimals: what the tile's rounding may differ by.
double halfStep(int decimals) { return 0.5 * std::pow(10.0, -decimals) + 1e-9; }

QDoubleSpinBox *tileValue(int k)
{
    return ::child<QDoubleSpinBox>(MeasureConcentrationArray[k], "doubleSpinBoxChan");
}

} // namespace

class TestLiveTrends : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }
    void measurementTrendsFollowTheTiles_data();
    void measurementTrendsFollowTheTiles();
    void measurementTilesFitTheBox_data();
    void measurementTilesFitTheBox();
    void calibrationTrendDuringBumpTest();
    void screenshots();
};

void TestLiveTrends::measurementTrendsFollowTheTiles_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("channels");
    QTest::newRow("M4 405 p0") << 405 << 0 << 4;
    QTest::newRow("M4 Plus 420 p1") << 420 << 1 << 6;
}

void TestLiveTrends::measurementTrendsFollowTheTiles()
{
    QFETCH(int, model);
    QFETCH(int, layout);
    QFETCH(int, channels);

    MainWindowFixture w;
    SimControl control(*w.sim);
    QVERIFY2(w.connect(QStringList{"--model", QString::number(model), "--layout", layout ? "p1" : "p0"}
                           + control.options(),
                       quint16(model), "Admin"),
             qPrintable(w.error));
    QVERIFY(measure_0);
    Command &cmd = Command::instance();

    QVector<int> before(channels);
    for (int k = 0; k < channels; ++k) {
        QVERIFY(MeasureConcentrationArray[k] && MeasureConcentrationArray[k]->trendView());
        before[k] = MeasureConcentrationArray[k]->trendView()->drawnPoints().size();
        QCOMPARE(before[k], measure_0->liveTrend().readings(k));
    }

    // What each tile shows right after each tick (the window's own handler
    // of the timer runs first).
    QVector<QVector<double>> shown(channels);
    QObject::connect(w.window->RefreshTimer(), &QTimer::timeout, w.window.get(), [&] {
        for (int k = 0; k < channels; ++k)
            shown[k].append(tileValue(k)->value());
    });

    const int mark = w.sim->log().size();
    w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(true);
    QVERIFY2(control.send("expose 0"), qPrintable(control.lastAnswer()));
    constexpr int N = 4;
    QTRY_VERIFY_WITH_TIMEOUT(shown[0].size() >= N, 8000);
    w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(false);
    const int ticks = shown[0].size();

    // The ticks sent what a tick sends, no request more.
    QStringList expectedTicks;
    for (int i = 0; i < ticks; ++i)
        expectedTicks += toStrings(expected::refresh(model, layout, channels, 0, true, expected::extraReads(cmd)));
    QCOMPARE(toStrings(wireRequests(w.sim->log(), mark)), expectedTicks);

    for (int k = 0; k < channels; ++k) {
        TrendSparkline *view = MeasureConcentrationArray[k]->trendView();
        const QVector<QPointF> drawn = view->drawnPoints();
        QCOMPARE(drawn.size(), before[k] + ticks);
        QCOMPARE(view->drawnSegments(), 1);
        const int decimals = tileValue(k)->decimals();
        for (int i = 0; i < ticks; ++i) {
            const double y = drawn.at(before[k] + i).y();
            QVERIFY2(qAbs(y - shown[k].at(i)) <= halfStep(decimals),
                     qPrintable(QStringLiteral("channel %1 tick %2: drawn %3, tile %4")
                                    .arg(k).arg(i).arg(y).arg(shown[k].at(i))));
        }
        QCOMPARE(drawn.last().x(), 0.0); // the newest reading at the right edge

        // Threshold lines where the sensor settings page puts the thresholds.
        auto *page = devicesettingall_1_Array[k];
        QVERIFY(page);
        const double t1 = ::child<QDoubleSpinBox>(page, "doubleSpinBoxLim_1")->value();
        const double t2 = ::child<QDoubleSpinBox>(page, "doubleSpinBoxLim_2")->value();
        QVERIFY(t2 > 0);
        QVERIFY2(qAbs(view->drawnThreshold(1) - t1) <= halfStep(decimals),
                 qPrintable(QStringLiteral("channel %1: threshold 1 drawn at %2, page %3")
                                .arg(k).arg(view->drawnThreshold(1)).arg(t1)));
        QVERIFY(qAbs(view->drawnThreshold(2) - t2) <= halfStep(decimals));
        // Readings and thresholds are all inside the plot.
        QVERIFY(view->valueMin() <= std::min(t1, t2) && view->valueMax() >= std::max(t1, t2));
        // The tooltip gives the lowest and highest reading drawn.
        double lo = qInf(), hi = -qInf();
        for (const QPointF &p : drawn) {
            lo = std::min(lo, p.y());
            hi = std::max(hi, p.y());
        }
        const QString tip = view->toolTip();
        QVERIFY2(tip.contains(QString::number(lo, 'f', decimals)) && tip.contains(QString::number(hi, 'f', decimals)),
                 qPrintable(QStringLiteral("channel %1: \"%2\", readings %3 to %4").arg(k).arg(tip).arg(lo).arg(hi)));
    }
    // The exposed channel went up past its threshold 1 while "Авто" ran.
    QVERIFY(shown[0].last() > MeasureConcentrationArray[0]->trendView()->drawnThreshold(1));
}

void TestLiveTrends::measurementTilesFitTheBox_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("english");
    for (bool english : {false, true}) {
        const char *lang = english ? "en" : "ru";
        QTest::newRow(qPrintable(QStringLiteral("1 ch 412 p1 %1").arg(lang))) << 412 << 1 << 1 << english;
        QTest::newRow(qPrintable(QStringLiteral("4 ch 405 p0 %1").arg(lang))) << 405 << 0 << 4 << english;
        QTest::newRow(qPrintable(QStringLiteral("4 ch 404 p1 %1").arg(lang))) << 404 << 1 << 4 << english;
        QTest::newRow(qPrintable(QStringLiteral("6 ch 420 p1 %1").arg(lang))) << 420 << 1 << 6 << english;
    }
}

void TestLiveTrends::measurementTilesFitTheBox()
{
    QFETCH(int, model);
    QFETCH(int, layout);
    QFETCH(int, channels);
    QFETCH(bool, english);

    MainWindowFixture w;
    SimControl control(*w.sim);
    QVERIFY2(w.connect(QStringList{"--model", QString::number(model), "--layout", layout ? "p1" : "p0"}
                           + control.options(),
                       quint16(model), "Admin"),
             qPrintable(w.error));
    if (english) {
        w.child<QRadioButton>("radioButtonLanguageEn")->click();
        QTest::qWait(50);
    }
    w.tabs()->setCurrentIndex(0);
    // A few ticks, so that the sparklines have a line and the values their
    // width.
    w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(true);
    QVERIFY2(control.send("expose 0"), qPrintable(control.lastAnswer()));
    QTest::qWait(2500);
    w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(false);
    QCoreApplication::processEvents();

    auto *box = ::child<QScrollArea>(measure_0, "scrollArea");
    QWidget *viewport = box->viewport();
    QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
    for (int k = 0; k < channels; ++k) {
        MeasureWindowConcentration *tile = MeasureConcentrationArray[k];
        QVERIFY(tile && tile->isVisible());
        const QRect inBox(tile->mapTo(viewport, QPoint(0, 0)), tile->size());
        QVERIFY2(viewport->rect().contains(inBox),
                 qPrintable(QStringLiteral("channel %1: tile at %2,%3 %4x%5, box shows %6x%7")
                                .arg(k).arg(inBox.x()).arg(inBox.y()).arg(inBox.width()).arg(inBox.height())
                                .arg(viewport->width()).arg(viewport->height())));
        // One row high, as the tiles without trends.
        QVERIFY2(tile->height() <= 25, qPrintable(QStringLiteral("channel %1: %2 px high").arg(k).arg(tile->height())));
        // The sparkline inside the tile, with room to show a line.
        TrendSparkline *line = tile->trendView();
        QVERIFY(line && line->isVisible());
        QVERIFY(tile->rect().contains(line->geometry()));
        QVERIFY(line->width() >= 40);
        QVERIFY(line->drawnPoints().size() > 0);
        // The value is read whole, its widest text too ("103.5 %LEL").
        QDoubleSpinBox *value = tileValue(k);
        QVERIFY(!line->geometry().intersects(value->geometry()));
        const QLineEdit *edit = value->findChild<QLineEdit *>();
        QVERIFY(edit);
        const QString widest = QStringLiteral("103.5") + value->suffix();
        for (const QString &text : {value->text(), widest})
            QVERIFY2(edit->fontMetrics().horizontalAdvance(text) <= edit->contentsRect().width() - 4,
                     qPrintable(QStringLiteral("channel %1: \"%2\" in %3 px").arg(k).arg(text).arg(edit->width())));
    }
}

void TestLiveTrends::calibrationTrendDuringBumpTest()
{
    MainWindowFixture w;
    SimControl control(*w.sim);
    QVERIFY2(w.connect(QStringList{"--model", "405", "--layout", "p1", "--bump-ms", "20000"} + control.options(),
                       405, "Admin"),
             qPrintable(w.error));
    w.tabs()->setCurrentIndex(2);
    QVERIFY(calibration);
    Calibration_Channel *panel = CalibChannelArray[0];
    QVERIFY(panel && panel->trendView());
    QCOMPARE(panel->trendView()->drawnPoints().size(), 0); // idle: no tick yet

    QVector<double> shown;
    QObject::connect(w.window->CalibrationTimer(), &QTimer::timeout, w.window.get(),
                     [&] { shown.append(panel->concentrationShown()); });
    ::child<QPushButton>(calibration, "ButtoncalibrateBumpTest")->click();
    QVERIFY(w.window->CalibrationTimer()->isActive());
    QVERIFY2(control.send("expose 0"), qPrintable(control.lastAnswer()));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 6, 8000);
    ::child<QPushButton>(calibration, "pushButton_CancelCalibrate")->click();

    const QVector<QPointF> drawn = panel->trendView()->drawnPoints();
    const int decimals = ::child<QDoubleSpinBox>(panel, "doubleSpinBoxChan_1")->decimals();
    QCOMPARE(drawn.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(qAbs(drawn.at(i).y() - shown.at(i)) <= halfStep(decimals),
                 qPrintable(QStringLiteral("tick %1: drawn %2, panel %3").arg(i).arg(drawn.at(i).y()).arg(shown.at(i))));
    // During a bump test the gas box shows threshold 1: the line is there.
    QVERIFY(qAbs(panel->trendView()->drawnThreshold(1) - panel->gasShown()) <= halfStep(decimals));
    QVERIFY(shown.last() > panel->gasShown());
    // Half a second apart, as the calibration tick reads.
    QVERIFY(drawn.last().x() - drawn.first().x() >= 0.4 * (shown.size() - 1));
}

void TestLiveTrends::screenshots()
{
    const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("IVRA_SCREENSHOT_DIR not set");
    struct Shot
    {
        int model;
        const char *layout;
    };
    for (const Shot &shot : {Shot{405, "p0"}, Shot{420, "p1"}}) {
        MainWindowFixture w;
        SimControl control(*w.sim);
        QVERIFY2(w.connect(QStringList{"--model", QString::number(shot.model), "--layout", shot.layout,
                                       "--bump-ms", "60000"}
                               + control.options(),
                           quint16(shot.model), "Admin"),
                 qPrintable(w.error));
        for (const char *language : {"ru", "en"}) {
            if (QLatin1String(language) == QLatin1String("en")) {
                w.child<QRadioButton>("radioButtonLanguageEn")->click();
                QTest::qWait(50);
            }
            w.tabs()->setCurrentIndex(0);
            w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(true);
            QTest::qWait(2500);
            QVERIFY(control.send("expose 0"));
            QTest::qWait(6000);
            QVERIFY(w.window->grab().save(
                folder + QStringLiteral("/measure-%1-%2.png").arg(shot.model).arg(language)));
            QVERIFY(control.send("clear 0"));

            w.tabs()->setCurrentIndex(2);
            ::child<QPushButton>(calibration, "ButtoncalibrateBumpTest")->click();
            QTest::qWait(2000);
            QVERIFY(control.send("expose 0"));
            QTest::qWait(5000);
            QVERIFY(w.window->grab().save(
                folder + QStringLiteral("/calibration-bump-%1-%2.png").arg(shot.model).arg(language)));
            ::child<QPushButton>(calibration, "ButtoncalibrateBumpTest")->click();
            QVERIFY(control.send("clear 0"));
        }
    }
}

QTEST_MAIN(TestLiveTrends)
#include "tst_live_trends.moc"
