// End to end: the calibration tab against a simulated detector. Zero and
// span on two ticked channels of a first- and a second-protocol detector, a
// digital sensor that succeeds or reports its error bit, the bump test ended
// by the detector, a failed write inside a confirmation, leaving the tab in
// the middle of a procedure, a detector that restarts or falls silent during
// a procedure, and the calibration journal each leaves.
#include "program_look.h"
#include "calibration.h"
#include "calibration_channel.h"
#include "calibration_link.h"
#include "main_window_fixture.h"
#include "measurewindowdatelastcalib.h"
#include "modal_answerer.h"
#include "sim_traffic.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString Confirm = QStringLiteral("Подтвердить калибровку");

struct Layout
{
    QString name;       // "p0" or "p1"
    int model;
    quint16 zeroReg, spanReg, gasReg, gasCount, flagsReg, flagsCount;
};

const Layout P0{QStringLiteral("p0"), 405, 0x0150, 0x0151, 0x0104, 1, 0x0222, 1};
const Layout P1{QStringLiteral("p1"), 404, 0x0300, 0x0301, 0x0106, 2, 0x0224, 2};

Layout layoutNamed(const QString &name) { return name == QLatin1String("p0") ? P0 : P1; }

QString W(int page, int reg, int count) { return T(16, page, reg, count).toString(); }

} // namespace

class TestE2eCalibration : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    QVector<WireRequest> sent(int from = 0) const { return wireRequests(sim->log(), from); }
    int mark() const { return sim->log().size(); }

    // Widgets of the page now shown (a rebuild leaves the old page until the
    // event loop releases it).
    template <typename T>
    T *onPage(const char *name) { return ::child<T>(calibration, name); }
    QPushButton *zeroButton() { return onPage<QPushButton>("ButtoncalibrateZero"); }
    QPushButton *spanButton() { return onPage<QPushButton>("ButtoncalibrateSpan"); }
    QPushButton *bumpButton() { return onPage<QPushButton>("ButtoncalibrateBumpTest"); }
    QString statusLine() { return onPage<QLabel>("labelStatusInfo")->text(); }
    Calibration_Channel *panel(int k) { return CalibChannelArray[k]; }
    QCheckBox *tick(int k) { return child<QCheckBox>(panel(k), "checkBox"); }
    QString panelResult(int k) { return child<QLabel>(panel(k), "labelErrChan")->text(); }
    double adcShown(int k) { return child<QDoubleSpinBox>(panel(k), "doubleSpinBoxChan_ADC_CURRENT")->value(); }
    QTimer *tickTimer() { return window->CalibrationTimer(); }

    // Connects, as the administrator (ADC column shown), and opens the calibration tab.
    bool open(const Layout &l, QStringList extra)
    {
        extra = QStringList{"--model", QString::number(l.model), "--layout", l.name, "--steady"} + extra;
        if (!MainWindowFixture::connect(extra, quint16(l.model), QStringLiteral("Admin")))
            return false;
        tabs()->setCurrentIndex(2);
        return tabs()->currentIndex() == 2 && calibration != nullptr;
    }

    // Lets the tick run a few times so that the readings settle.
    void settle() { QTest::qWait(1300); }

    // As open(), with the program on a link to the simulator's line, so that
    // restartSim() can put a new detector behind the same port name.
    QTemporaryDir linkDir;
    QString linkPath() const { return linkDir.path() + QStringLiteral("/line"); }
    bool openLinked(const Layout &l, const QStringList &extra)
    {
        const QStringList options = QStringList{"--model", QString::number(l.model), "--layout", l.name, "--steady",
                                                "--link", linkPath()} + extra;
        if (!MainWindowFixture::connect(options, quint16(l.model), QStringLiteral("Admin"), linkPath()))
            return false;
        tabs()->setCurrentIndex(2);
        return tabs()->currentIndex() == 2 && calibration != nullptr;
    }
    // The detector switches off and a fresh one of the same kind answers on
    // the same port; no event is processed meanwhile, so no tick runs.
    bool restartSim(const Layout &l, const QStringList &extra)
    {
        if (!sim->stop())
            return false;
        sim = std::make_unique<SimProcess>();
        return sim->start(QStringList{"--model", QString::number(l.model), "--layout", l.name, "--steady",
                                      "--link", linkPath()} + extra);
    }

    QStringList journal()
    {
        QFile file(Calibration::JournalPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }
    // The journal's "procedure,result,note" of channel k, in order.
    QStringList outcomes(int k)
    {
        QStringList out;
        for (const QString &line : journal().mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            if (f.value(3).toInt() == k)
                out << f.value(5) + QLatin1Char(' ') + f.value(10) + (f.value(11).isEmpty() ? QString() : QLatin1Char(' ') + f.value(11));
        }
        return out;
    }

private slots:
    void initTestCase() { applyProgramLook(); }
    void init() { sim = std::make_unique<SimProcess>(); }
    void cleanup() { closeWindow(); }

    void zeroThenSpan_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("p1 M4 404") << QStringLiteral("p1");
        QTest::newRow("p0 M4 405") << QStringLiteral("p0");
    }

    void zeroThenSpan()
    {
        QFETCH(QString, layout);
        const Layout l = layoutNamed(layout);
        SimControl control(*sim);
        QVERIFY2(open(l, control.options()), qPrintable(error));
        QCOMPARE(zeroButton()->text(), QStringLiteral("Калибровать ноль"));

        // Channels 0 (CO) and 1 (H2S) ticked, 2 left unticked, 3 ticked but
        // then found switched off.
        tick(0)->setChecked(true);
        tick(1)->setChecked(true);
        tick(3)->setChecked(true);
        if (cmd->protocol_version == 0)
            cmd->p0.channel[3].channel_page = cmd->channel_off_code;
        else
            cmd->p1.channel[3].channel_page = cmd->channel_off_code;
        calibration->UpdateParam();
        QVERIFY(!tick(3)->isChecked());

        // Zero: first press asks for zero gas and ticks.
        zeroButton()->click();
        QCOMPARE(statusLine(), QStringLiteral("Подайте нулевой газ"));
        QCOMPARE(zeroButton()->text(), Confirm);
        QVERIFY(!spanButton()->isEnabled() && !bumpButton()->isEnabled());
        QVERIFY(tickTimer()->isActive());
        settle();
        const double adc0 = adcShown(0), adc1 = adcShown(1);
        QVERIFY(adc0 > 0 && adc1 > 0);

        int from = mark();
        zeroButton()->click();
        QStringList expected;
        for (int k : {0, 1}) {
            expected << W(k, l.zeroReg, 1);
            if (l.name == QLatin1String("p0"))
                expected << W(k, 0x0223, 1);
        }
        expected << W(0xAA, 0x0240, 1);
        QVector<WireRequest> writes = writesOf(sent(from));
        QCOMPARE(toStrings(writes), expected);
        QCOMPARE(int(writes[0].values.value(0)), int(adc0));
        QCOMPARE(int(writes[l.name == QLatin1String("p0") ? 2 : 1].values.value(0)), int(adc1));
        QCOMPARE(panelResult(0), QStringLiteral("Выполнено"));
        QCOMPARE(panelResult(1), QStringLiteral("Выполнено"));
        QCOMPARE(panelResult(2), QString());
        QCOMPARE(zeroButton()->text(), QStringLiteral("Калибровать ноль"));
        QVERIFY(spanButton()->isEnabled() && bumpButton()->isEnabled());
        QVERIFY(!tickTimer()->isActive());

        // Span: the cylinder on channel 0 is 90 ppm (entered), channel 1
        // keeps its configured calibration gas.
        spanButton()->click();
        QCOMPARE(statusLine(), QStringLiteral("Подайте калибровочный газ"));
        // The zero's "Выполнено" does not stand beside the span that waits for gas.
        QCOMPARE(panelResult(0), QString());
        QCOMPARE(panelResult(1), QString());
        child<QDoubleSpinBox>(panel(0), "doubleSpinBoxChan")->setValue(90);
        const double gas1 = child<QDoubleSpinBox>(panel(1), "doubleSpinBoxChan")->value();
        QVERIFY(gas1 > 0);
        QVERIFY(control.send(QStringLiteral("gas 0 90")));
        QVERIFY(control.send(QStringLiteral("gas 1 %1").arg(gas1)));
        QTRY_VERIFY_WITH_TIMEOUT(panel(0)->concentrationShown() > 40, 3000); // the reading moves
        settle();

        from = mark();
        spanButton()->click();
        expected.clear();
        for (int k : {0, 1}) {
            expected << W(k, l.gasReg, l.gasCount) << W(k, l.spanReg, 1);
            if (l.name == QLatin1String("p0"))
                expected << W(k, 0x0223, 1);
        }
        expected << W(0xAA, 0x0240, 1);
        writes = writesOf(sent(from));
        QCOMPARE(toStrings(writes), expected);
        // The detector now reads the cylinder's concentration.
        QVERIFY2(qAbs(panel(0)->concentrationShown() - 90) <= 1, qPrintable(QString::number(panel(0)->concentrationShown())));
        QVERIFY(qAbs(panel(1)->concentrationShown() - gas1) <= 0.2 * gas1);

        // Nothing was sent to channels 2 and 3.
        for (const WireRequest &w : writesOf(sent()))
            QVERIFY2(w.page != 2 && w.page != 3, qPrintable(w.toString()));

        // The measurement view shows today's calibration date for the two channels.
        tabs()->setCurrentIndex(0);
        const QDate today = QDate::currentDate();
        for (int k : {0, 1}) {
            const QDateTime shown = child<QDateTimeEdit>(MeasureDateLastCalibArray[k], "dateTimeEditDateLastCalib")->dateTime();
            QVERIFY2(qAbs(shown.date().daysTo(today)) <= 1, qPrintable(shown.toString()));
        }
        const QDateTime untouched = child<QDateTimeEdit>(MeasureDateLastCalibArray[2], "dateTimeEditDateLastCalib")->dateTime();
        QVERIFY(untouched.date().daysTo(today) >= 7);

        QCOMPARE(journal().value(0), Calib::journalHeader());
        QCOMPARE(outcomes(0), (QStringList{"zero passed", "span passed"}));
        QCOMPARE(outcomes(1), (QStringList{"zero passed", "span passed"}));
        QVERIFY(outcomes(2).isEmpty() && outcomes(3).isEmpty());
        QVERIFY(journal().value(2).contains(QStringLiteral(",H2S,zero,")));
        QVERIFY(journal().value(3).contains(QStringLiteral(",CO,span,90,PPM,")));
    }

    // A bump test started after a calibration does not show the calibration's result either.
    void bumpTestClearsTheLastResult()
    {
        QVERIFY2(open(P1, {}), qPrintable(error));
        tick(0)->setChecked(true);
        zeroButton()->click();
        zeroButton()->click();
        QCOMPARE(panelResult(0), QStringLiteral("Выполнено"));
        bumpButton()->click();
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QCOMPARE(panelResult(0), QString());
    }

    // The pressure row belongs to detectors that report the ambient pressure.
    void pressureRowOnlyWhereReported_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("shown");
        QTest::newRow("p0 M4 405: no pressure") << QStringLiteral("p0") << false;
        QTest::newRow("p1 M4 404: pressure") << QStringLiteral("p1") << true;
    }

    void pressureRowOnlyWhereReported()
    {
        QFETCH(QString, layout);
        QFETCH(bool, shown);
        QVERIFY2(open(layoutNamed(layout), {}), qPrintable(error));
        QCOMPARE(onPage<QLabel>("label_8")->isVisibleTo(calibration), shown);
        QCOMPARE(onPage<QDoubleSpinBox>("doubleSpinBoxPressure")->isVisibleTo(calibration), shown);
        // A procedure's redraw keeps it so.
        zeroButton()->click();
        QCOMPARE(onPage<QDoubleSpinBox>("doubleSpinBoxPressure")->isVisibleTo(calibration), shown);
    }

    void digitalSensor_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("kind");
        QTest::newRow("p1 zero succeeds") << QStringLiteral("p1") << false << 0;
        QTest::newRow("p1 span reports its error bit") << QStringLiteral("p1") << true << 1;
        QTest::newRow("p0 zero reports its error bit") << QStringLiteral("p0") << true << 0;
    }

    void digitalSensor()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fails);
        QFETCH(int, kind);
        const Layout l = layoutNamed(layout);
        QStringList extra{"--sensor", "1=CO2"};
        if (fails)
            extra << "--calib-fail" << "1";
        QVERIFY2(open(l, extra), qPrintable(error));
        tick(1)->setChecked(true);
        QPushButton *procedure = kind == 0 ? zeroButton() : spanButton();
        procedure->click();
        QTest::qWait(600);

        const int from = mark();
        QElapsedTimer took;
        took.start();
        procedure->click();
        QVERIFY(took.elapsed() >= Calib::DigitalSensorWaitMs);

        QStringList expected;
        if (kind == 1)
            expected << W(1, l.gasReg, l.gasCount);
        expected << W(1, l.flagsReg, l.flagsCount);
        if (l.name == QLatin1String("p0") && !fails)
            expected << W(1, 0x0223, 1);
        expected << W(0xAA, 0x0240, 1);
        const QVector<WireRequest> writes = writesOf(sent(from));
        QCOMPARE(toStrings(writes), expected);
        // The request bit went out cleared, and the status was read back.
        const quint16 requestBit = kind == 0 ? 1 : 2;
        QCOMPARE(writes[kind == 1 ? 1 : 0].values.value(0) & requestBit, 0);
        QVERIFY(indexOf(sent(from), T(3, 1, l.flagsReg, l.flagsCount * 2)) >= 0);

        QCOMPARE(panelResult(1), fails ? QStringLiteral("Ошибка") : QStringLiteral("Выполнено"));
        QCOMPARE(statusLine(), QStringLiteral(" ")); // no exchange failed
        const QString procedureName = kind == 0 ? QStringLiteral("zero") : QStringLiteral("span");
        QCOMPARE(outcomes(1), QStringList{procedureName + (fails ? QStringLiteral(" failed sensor error")
                                                                 : QStringLiteral(" passed"))});
    }

    void bumpTest_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("fails");
        QTest::newRow("p0 passes") << QStringLiteral("p0") << false;
        QTest::newRow("p1 fails") << QStringLiteral("p1") << true;
    }

    void bumpTest()
    {
        QFETCH(QString, layout);
        QFETCH(bool, fails);
        const Layout l = layoutNamed(layout);
        QStringList extra{"--bump-ms", "1500"};
        if (fails)
            extra << "--bump-fail";
        QVERIFY2(open(l, extra), qPrintable(error));

        const int from = mark();
        bumpButton()->click();
        QCOMPARE(statusLine(), QStringLiteral("Подайте газ концетрацией выше пороговой"));
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QVERIFY(!zeroButton()->isEnabled() && !spanButton()->isEnabled());
        // During the test the gas box shows threshold 1, read-only.
        QCOMPARE(child<QLabel>(panel(0), "label_CHAN")->text(), QStringLiteral("Порог 1:"));
        QVERIFY(child<QDoubleSpinBox>(panel(0), "doubleSpinBoxChan")->isReadOnly());

        const QVector<WireRequest> writes = writesOf(sent(from));
        QCOMPARE(toStrings(writes), QStringList{W(0xAA, 0x0220, l.name == QLatin1String("p0") ? 1 : 2)});
        QVERIFY(writes[0].values.value(0) & Calib::OptBumpRunning);

        const QString end = fails ? QStringLiteral("Ошибка выполнения") : QStringLiteral("Успешное выполнение");
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(), end, 6000);
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test start"));
        QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled());
        for (int k = 0; k < 4; ++k)
            QCOMPARE(outcomes(k), QStringList{fails ? QStringLiteral("bump failed detector reported failure")
                                                    : QStringLiteral("bump passed")});

        // Cancel returns to idle without telling the detector anything.
        const int cancelFrom = mark();
        onPage<QPushButton>("pushButton_CancelCalibrate")->click();
        QVERIFY(!tickTimer()->isActive());
        QVERIFY(writesOf(sent(cancelFrom)).isEmpty());
    }

    void failedWriteInConfirmation()
    {
        // Channel 1's zero ADC register refuses writes.
        QVERIFY2(open(P1, {"--refuse-write", "1:0300"}), qPrintable(error));
        tick(0)->setChecked(true);
        tick(1)->setChecked(true);
        zeroButton()->click();
        QTest::qWait(600);
        const int from = mark();
        zeroButton()->click();

        // Both channels were tried and the commit still went out.
        QCOMPARE(toStrings(writesOf(sent(from))),
                 (QStringList{W(0, 0x0300, 1), W(1, 0x0300, 1), W(0xAA, 0x0240, 1)}));
        QCOMPARE(panelResult(0), QStringLiteral("Выполнено"));
        QCOMPARE(panelResult(1), QStringLiteral("Ошибка передачи"));
        // The failure stays on show after the tick that follows the confirmation.
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        QCOMPARE(zeroButton()->text(), QStringLiteral("Калибровать ноль"));
        QVERIFY(spanButton()->isEnabled() && bumpButton()->isEnabled());
        QCOMPARE(outcomes(0), QStringList{"zero passed"});
        QCOMPARE(outcomes(1), QStringList{"zero failed exchange error"});
    }

    // A refused zero or span ADC write: the channel keeps the calibration
    // error bits the detector reports (the first protocol's status word is
    // not written) and, for a span, the detector gets its previous
    // calibration gas back; the journal says the channel failed.
    void refusedCalibrationWriteKeepsTheErrorBit_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("kind");
        QTest::newRow("p0 zero") << QStringLiteral("p0") << 0;
        QTest::newRow("p0 span") << QStringLiteral("p0") << 1;
        QTest::newRow("p1 zero") << QStringLiteral("p1") << 0;
        QTest::newRow("p1 span") << QStringLiteral("p1") << 1;
    }

    void refusedCalibrationWriteKeepsTheErrorBit()
    {
        QFETCH(QString, layout);
        QFETCH(int, kind);
        const Layout l = layoutNamed(layout);
        const bool p0 = l.name == QLatin1String("p0");
        const quint16 adcReg = kind == 0 ? l.zeroReg : l.spanReg;
        // Channel 1 reports both calibration errors and refuses its ADC value.
        QVERIFY2(open(l, {"--calib-error", "1", "--refuse-write", QStringLiteral("1:%1").arg(adcReg, 4, 16, QLatin1Char('0'))}),
                 qPrintable(error));
        QVERIFY(sim->requestDump());
        const SimRegisterDump before = sim->dump();

        tick(0)->setChecked(true);
        tick(1)->setChecked(true);
        QPushButton *procedure = kind == 0 ? zeroButton() : spanButton();
        procedure->click();
        if (kind == 1) {
            // A cylinder other than the configured gas on channel 1.
            QDoubleSpinBox *gas = child<QDoubleSpinBox>(panel(1), "doubleSpinBoxChan");
            gas->setValue(gas->value() * 2 + 1);
        }
        QTest::qWait(600);
        const int from = mark();
        procedure->click();

        QStringList expected;
        for (int k : {0, 1}) {
            if (kind == 1)
                expected << W(k, l.gasReg, l.gasCount);
            expected << W(k, adcReg, 1);
            if (k == 0 && p0)
                expected << W(0, 0x0223, 1);
            if (k == 1 && kind == 1)
                expected << W(1, l.gasReg, l.gasCount); // the previous gas back
        }
        expected << W(0xAA, 0x0240, 1);
        QCOMPARE(toStrings(writesOf(sent(from))), expected);

        QCOMPARE(panelResult(0), QStringLiteral("Выполнено"));
        QCOMPARE(panelResult(1), QStringLiteral("Ошибка передачи"));
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        const QString name = kind == 0 ? QStringLiteral("zero") : QStringLiteral("span");
        QCOMPARE(outcomes(0), QStringList{name + QStringLiteral(" passed")});
        QCOMPARE(outcomes(1), QStringList{name + QStringLiteral(" failed exchange error")});

        // The detector still shows channel 1's error and reads with its old
        // calibration; the program's image holds what the detector holds.
        QVERIFY(sim->requestDump());
        const SimRegisterDump after = sim->dump();
        const quint16 errorBit = kind == 0 ? Calib::StatusZeroError : Calib::StatusCalibError;
        QVERIFY(after.holding(1, p0 ? 0x0223 : 0x0226).value_or(0) & errorBit);
        for (int r = 0; r < l.gasCount; ++r)
            QCOMPARE(after.holding(1, l.gasReg + r), before.holding(1, l.gasReg + r));
        QCOMPARE(after.holding(1, adcReg), before.holding(1, adcReg));
        const quint16 imageAdc = p0 ? (kind == 0 ? cmd->p0.channel[1].adc_zero : cmd->p0.channel[1].adc_calib_value)
                                    : (kind == 0 ? cmd->p1.channel[1].adc_zero : cmd->p1.channel[1].adc_calib_value);
        QCOMPARE(std::optional<quint16>(imageAdc), before.holding(1, adcReg));
    }

    // A bump test whose detector restarts before the tick has seen it
    // running: the restarted detector remembers a passed test, which is not
    // this test's result.
    void bumpTestRestartedBeforeItWasSeenRunning_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("p0") << QStringLiteral("p0");
        QTest::newRow("p1") << QStringLiteral("p1");
    }

    void bumpTestRestartedBeforeItWasSeenRunning()
    {
        QFETCH(QString, layout);
        const Layout l = layoutNamed(layout);
        const QStringList remembersAPass{"--bump-passed", "--bump-ms", "60000"};
        QVERIFY2(openLinked(l, remembersAPass), qPrintable(error));
        bumpButton()->click();
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QVERIFY2(restartSim(l, remembersAPass), qPrintable(sim->errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(bumpButton()->text(), QStringLiteral("BUMP Test start"), 8000);
        QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled());
        // The restarted detector answers with its running bit clear and the
        // passed bit of an earlier test; the line had to be reopened, so the
        // test ends as lost, never as passed.
        QTRY_COMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(outcomes(k), QStringList{QStringLiteral("bump failed link lost")});
    }

    // The detector restarts after the page has seen the test running: the
    // restarted detector knows nothing of this test, and the passed bit it
    // shows is an earlier test's. The reopened line ends the test as lost.
    void bumpTestRestartedWhileRunning_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("p0") << QStringLiteral("p0");
        QTest::newRow("p1") << QStringLiteral("p1");
    }

    void bumpTestRestartedWhileRunning()
    {
        QFETCH(QString, layout);
        const Layout l = layoutNamed(layout);
        QVERIFY2(openLinked(l, {"--bump-ms", "60000"}), qPrintable(error));
        bumpButton()->click();
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QTest::qWait(1200); // a few ticks that see the test running
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QVERIFY2(restartSim(l, {"--bump-passed"}), qPrintable(sim->errorString()));

        QTRY_COMPARE_WITH_TIMEOUT(bumpButton()->text(), QStringLiteral("BUMP Test start"), 8000);
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        for (int k = 0; k < 4; ++k)
            QCOMPARE(outcomes(k), QStringList{QStringLiteral("bump failed link lost")});
    }

    // The detector falls silent while a zero or span waits for its
    // confirmation or a bump test runs: the page says the exchange failed,
    // returns to idle and journals the procedure as failed.
    void lostLineEndsTheProcedure_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("mode");
        QTest::newRow("p0 zero waiting") << QStringLiteral("p0") << 0;
        QTest::newRow("p1 span waiting") << QStringLiteral("p1") << 1;
        QTest::newRow("p0 bump test running") << QStringLiteral("p0") << 2;
        QTest::newRow("p1 bump test running") << QStringLiteral("p1") << 2;
    }

    void lostLineEndsTheProcedure()
    {
        QFETCH(QString, layout);
        QFETCH(int, mode);
        QVERIFY2(open(layoutNamed(layout), {"--bump-ms", "60000"}), qPrintable(error));
        tick(0)->setChecked(true);
        QPushButton *procedure = mode == 0 ? zeroButton() : mode == 1 ? spanButton() : bumpButton();
        procedure->click();
        QTest::qWait(1200); // a few ticks with the detector answering
        QVERIFY(tickTimer()->isActive());
        QVERIFY(sim->stop());

        QTRY_VERIFY_WITH_TIMEOUT(!tickTimer()->isActive(), 8000);
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        QCOMPARE(status(), QStringLiteral("Ошибка обмена данными"));
        QCOMPARE(zeroButton()->text(), QStringLiteral("Калибровать ноль"));
        QCOMPARE(spanButton()->text(), QStringLiteral("Калибровать диапазон"));
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test start"));
        QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled() && bumpButton()->isEnabled());
        const QString name = mode == 0 ? QStringLiteral("zero") : mode == 1 ? QStringLiteral("span") : QStringLiteral("bump");
        QCOMPARE(outcomes(0), QStringList{name + QStringLiteral(" failed link lost")});
    }

    // "BUMP Test stop" that does not reach the detector. Refused, the test
    // goes on and its end is reported and journalled as the detector gives
    // it; with the line lost, the outcome is unknown and journalled so.
    void failedBumpStop_data()
    {
        QTest::addColumn<bool>("lineLost");
        QTest::newRow("refused") << false;
        QTest::newRow("line lost") << true;
    }

    void failedBumpStop()
    {
        QFETCH(bool, lineLost);
        SimControl control(*sim);
        QVERIFY2(open(P0, control.options() + QStringList{"--bump-ms", "3000"}), qPrintable(error));
        bumpButton()->click();
        QTest::qWait(700); // the tick has seen the test running
        if (lineLost)
            QVERIFY(sim->stop());
        else
            QVERIFY(control.send(QStringLiteral("refuse-write A:0220")));
        bumpButton()->click();

        if (lineLost) {
            QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
            QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test start"));
            QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled());
            QVERIFY(!tickTimer()->isActive());
            for (int k = 0; k < 4; ++k)
                QCOMPARE(outcomes(k), QStringList{QStringLiteral("bump failed link lost")});
            return;
        }
        QCOMPARE(statusLine(), QStringLiteral("Тест не остановлен: ошибка обмена данными"));
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test stop"));
        QVERIFY(!zeroButton()->isEnabled() && !spanButton()->isEnabled());
        QVERIFY(tickTimer()->isActive());
        QVERIFY(outcomes(0).isEmpty());
        // The detector ends its test itself.
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(), QStringLiteral("Успешное выполнение"), 6000);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(outcomes(k), QStringList{QStringLiteral("bump passed")});
    }

    void optionWrites_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("bit");
        QTest::newRow("p0 alarm signalling") << QStringLiteral("p0") << QStringLiteral("checkBox_Block_Sound") << W(0xAA, 0x0220, 1) << 0;
        QTest::newRow("p0 menu lock, its own register") << QStringLiteral("p0") << QStringLiteral("checkBox_BlockCalibmenu") << W(0xAA, 0x0232, 1) << -1;
        QTest::newRow("p1 alarm signalling") << QStringLiteral("p1") << QStringLiteral("checkBox_Block_Sound") << W(0xAA, 0x0220, 2) << 0;
        QTest::newRow("p1 menu lock") << QStringLiteral("p1") << QStringLiteral("checkBox_BlockCalibmenu") << W(0xAA, 0x0220, 2) << 3;
    }

    void optionWrites()
    {
        QFETCH(QString, layout);
        QFETCH(QString, box);
        QFETCH(QString, write);
        QFETCH(int, bit);
        QVERIFY2(open(layoutNamed(layout), {}), qPrintable(error));
        QCheckBox *check = onPage<QCheckBox>(qPrintable(box));
        QVERIFY(!check->isChecked());
        // A redraw shows the detector's bits and writes nothing back.
        int from = mark();
        calibration->UpdateParam();
        QVERIFY(writesOf(sent(from)).isEmpty());

        from = mark();
        check->setChecked(true);
        const QVector<WireRequest> writes = writesOf(sent(from));
        QCOMPARE(toStrings(writes), QStringList{write});
        if (bit >= 0)
            QVERIFY(writes[0].values.value(0) & (1u << bit));
        else
            QCOMPARE(int(writes[0].values.value(0)), 1); // the single-bit register set
        QCOMPARE(statusLine(), QStringLiteral(" "));
    }

    void userMayNotLockTheMenu()
    {
        QVERIFY2(MainWindowFixture::connect({"--model", "404", "--layout", "p1", "--steady"}, 404, QStringLiteral("User")),
                 qPrintable(error));
        tabs()->setCurrentIndex(2);
        QVERIFY(!onPage<QCheckBox>("checkBox_BlockCalibmenu")->isEnabled());
        QVERIFY(!child<QWidget>(panel(0), "frameCalibServiceADC")->isVisibleTo(panel(0)));
    }

    void failedOptionWriteIsShown()
    {
        QVERIFY2(open(P0, {"--refuse-write", "A:0220"}), qPrintable(error));
        ModalAnswerer answers;
        QCheckBox *box = onPage<QCheckBox>("checkBox_Block_Sound");
        box->setChecked(!box->isChecked());
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(answers.texts(), QStringList{"Ошибка обмена данными"});
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
    }

    void failedBumpStartLeavesTheDetectorAsItWas()
    {
        QVERIFY2(open(P1, {"--refuse-write", "A:0220"}), qPrintable(error));
        bumpButton()->click();
        QCOMPARE(statusLine(), QStringLiteral("Ошибка обмена данными"));
        QCOMPARE(bumpButton()->text(), QStringLiteral("BUMP Test start"));
        QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled());
        QVERIFY(!(Calib::deviceOptions(*cmd) & Calib::OptBumpRunning));
        QVERIFY(!tickTimer()->isActive());
        QCOMPARE(outcomes(0), QStringList{"bump failed exchange error"});
    }

    void leavingTheTabStopsAfterOneMoreStep()
    {
        QVERIFY2(open(P1, {}), qPrintable(error));
        tick(0)->setChecked(true);
        spanButton()->click();
        QVERIFY(tickTimer()->isActive());
        QTest::qWait(700);

        tabs()->setCurrentIndex(0);
        // The next step finds the tab left: the page returns to idle and the tick stops.
        QTRY_VERIFY_WITH_TIMEOUT(!tickTimer()->isActive(), 2000);
        QCOMPARE(spanButton()->text(), QStringLiteral("Калибровать диапазон"));
        QVERIFY(zeroButton()->isEnabled() && spanButton()->isEnabled() && bumpButton()->isEnabled());
        const int from = mark();
        QTest::qWait(1200);
        QVERIFY(sent(from).isEmpty());
        // Nothing was calibrated, and the journal says so.
        const QVector<WireRequest> writes = writesOf(sent());
        QVERIFY(std::none_of(writes.begin(), writes.end(), [](const WireRequest &w) { return w.reg == 0x0301; }));
        QCOMPARE(outcomes(0), QStringList{"span failed interrupted"});
    }

    void closingMidProcedureRecordsItFailed()
    {
        QVERIFY2(open(P0, {}), qPrintable(error));
        tick(1)->setChecked(true);
        zeroButton()->click();
        QTest::qWait(600);
        window.reset(); // the program closes before the confirmation
        QCOMPARE(outcomes(1), QStringList{"zero failed interrupted"});
        QVERIFY(outcomes(0).isEmpty());
    }

    // Pictures of the tab during a span calibration (prompt shown, readings
    // moving) in Russian and English, for a person to look at. Written only
    // when IVRA_SCREENSHOT_DIR names a folder.
    void spanScreenshots()
    {
        const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("IVRA_SCREENSHOT_DIR not set");
        SimControl control(*sim);
        QVERIFY2(open(P1, control.options()), qPrintable(error));
        for (const char *language : {"ru", "en"}) {
            if (QLatin1String(language) == QLatin1String("en")) {
                child<QRadioButton>("radioButtonLanguageEn")->click();
                tabs()->setCurrentIndex(2);
                QTest::qWait(50); // the rebuild's old pages go
            }
            tick(0)->setChecked(true);
            tick(2)->setChecked(true);
            spanButton()->click();
            QVERIFY(control.send(QStringLiteral("gas 0 60")));
            QTest::qWait(1600);
            QVERIFY(window->grab().save(folder + QStringLiteral("/calibration-span-%1.png").arg(language)));
            onPage<QPushButton>("pushButton_CancelCalibrate")->click();
            QVERIFY(control.send(QStringLiteral("gas 0 0")));
        }
    }
};

QTEST_MAIN(TestE2eCalibration)
#include "tst_e2e_calibration.moc"
