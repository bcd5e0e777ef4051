// The trends under the live readings, end to end against the simulated
// detector: after N "Авто" ticks each channel's trend on the measurement tab
// holds N more points, the values its tile showed at those ticks, with its
// threshold lines at the thresholds the sensor settings page shows, and the
// ticks sent exactly what a tick sends without trends. On the calibration
// page a bump test draws the exposed channel's reading rising past its
// threshold 1. With IVRA_SCREENSHOT_DIR set, pictures of both tabs in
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
#include <QRadioButton>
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
        TrendChartView *view = MeasureConcentrationArray[k]->trendView();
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
    }
    // The exposed channel went up past its threshold 1 while "Авто" ran.
    QVERIFY(shown[0].last() > MeasureConcentrationArray[0]->trendView()->drawnThreshold(1));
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
    for (const Shot &shot : {Shot{405, "p0"}, Shot{430, "p1"}}) {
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
            // The M5 Plus has no window look of its own: its pages are built
            // but the tabs stay hidden, so the page itself is pictured.
            QWidget *const measurePage = shot.model == 430 ? static_cast<QWidget *>(measure_0) : w.window.get();
            QVERIFY(measurePage->grab().save(
                folder + QStringLiteral("/measure-%1-%2.png").arg(shot.model).arg(language)));
            QVERIFY(control.send("clear 0"));

            w.tabs()->setCurrentIndex(2);
            ::child<QPushButton>(calibration, "ButtoncalibrateBumpTest")->click();
            QTest::qWait(2000);
            QVERIFY(control.send("expose 0"));
            QTest::qWait(5000);
            QWidget *const calibrationPage =
                shot.model == 430 ? static_cast<QWidget *>(calibration) : w.window.get();
            QVERIFY(calibrationPage->grab().save(
                folder + QStringLiteral("/calibration-bump-%1-%2.png").arg(shot.model).arg(language)));
            ::child<QPushButton>(calibration, "ButtoncalibrateBumpTest")->click();
            QVERIFY(control.send("clear 0"));
        }
    }
}

QTEST_MAIN(TestLiveTrends)
#include "tst_live_trends.moc"
