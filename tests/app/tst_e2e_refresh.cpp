// End to end: keeping the view live. "Авто" polls tab 0 once a second and
// leaves out the channel parameter blocks where the model allows; a change
// of tab stops it. Everything is checked on the requests the simulated
// detector received.
#include "mainwindow.h"

#include "command.h"
#include "expected_requests.h"
#include "globals.h"
#include "iofile.h"
#include "main_window_fixture.h"
#include "measurewindow.h"
#include "menu_connect.h"
#include "sim_process.h"
#include "sim_traffic.h"
#include "widget_lookup.h"
#include "wire_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

constexpr int Dev = 0xA;

// The requests from `from` up to and including the first detector-language
// read, which ends every refresh.
QVector<WireRequest> oneRefresh(const QVector<WireRequest> &sent, int from)
{
    const int end = indexOf(sent, T(3, Dev, 0x0700, 1), from);
    return end < 0 ? sent.mid(from) : sent.mid(from, end - from + 1);
}

// Counts the attempts the link log reports and those made while the window
// showed the busy cursor.
struct CursorAtAttempts
{
    static inline int attempts = 0;
    static inline int busy = 0;
    static inline QtMessageHandler previous = nullptr;

    CursorAtAttempts()
    {
        attempts = busy = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("ivra.link.debug=true"));
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (context.category && QLatin1String(context.category) == QLatin1String("ivra.link")) {
                ++attempts;
                const QCursor *cursor = QApplication::overrideCursor();
                if (cursor && cursor->shape() == Qt::WaitCursor)
                    ++busy;
                return;
            }
            previous(type, context, text);
        });
    }
    ~CursorAtAttempts()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QStringLiteral("ivra.link.debug=false"));
    }
};

} // namespace

class TestE2eRefresh : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    QCheckBox *autoBox() { return child<QCheckBox>(window.get(), "checkBoxAutoupdate"); }
    QTabWidget *tabs() { return child<QTabWidget>(window.get(), "tabWidget"); }
    QVector<WireRequest> sent() const { return wireRequests(sim->log()); }

    // Starts a detector of this model and layout and connects to it as the
    // administrator through the menu.
    void connectTo(int code, int layout)
    {
        sim = std::make_unique<SimProcess>();
        QVERIFY2(sim->start({QStringLiteral("--model"), QString::number(code), QStringLiteral("--layout"),
                             QStringLiteral("p%1").arg(layout), QStringLiteral("--steady")}),
                 qPrintable(sim->errorString()));
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.port = sim->portPath();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), code);
        QCOMPARE(int(cmd->protocol_version), layout);
    }

private slots:
    void init() { QVERIFY(openWindow()); }

    void cleanup() { closeWindow(); }

    void autoTickReadsMeasurementsOnly_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channels");
        // 405 and 420 on layout p0 leave out the parameter blocks, the M1
        // (411) always reads them; on layout p1 only the inputs are read.
        QTest::newRow("405 p0") << 405 << 0 << 4;
        QTest::newRow("420 p0") << 420 << 0 << 6;
        QTest::newRow("411 p0") << 411 << 0 << 1;
        QTest::newRow("404 p1") << 404 << 1 << 4;
    }

    void autoTickReadsMeasurementsOnly()
    {
        QFETCH(int, code);
        QFETCH(int, layout);
        QFETCH(int, channels);
        connectTo(code, layout);
        const int mark = sent().size();

        autoBox()->setChecked(true);
        QVERIFY(window->RefreshTimer()->isActive());
        QCOMPARE(window->RefreshTimer()->interval(), 1000);
        QVERIFY(!child(window.get(), "pushButton_Read_Param")->isEnabled());
        // Wait for the first tick to end with its detector-language read.
        QTRY_VERIFY_WITH_TIMEOUT(indexOf(sent(), T(3, Dev, 0x0700, 1), mark) >= 0, 8000);
        autoBox()->setChecked(false);
        QVERIFY(!window->RefreshTimer()->isActive());
        QVERIFY(child(window.get(), "pushButton_Read_Param")->isEnabled());

        QCOMPARE(toStrings(oneRefresh(sent(), mark)),
                 toStrings(expected::refresh(code, layout, channels, 0, true, expected::extraReads(*cmd))));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Успешная передача данных"));
    }

    void autoTicksOnceASecond_data()
    {
        QTest::addColumn<int>("layout");
        // A first-protocol 404 gets no pre-send and waits 500 ms for every
        // unanswered request: a tick must not ask it anything it leaves
        // unanswered.
        QTest::newRow("404 p1") << 1;
        QTest::newRow("404 p0") << 0;
    }

    void autoTicksOnceASecond()
    {
        QFETCH(int, layout);
        connectTo(404, layout);
        const int mark = sent().size();
        autoBox()->setChecked(true);
        QTest::qWait(3500);
        autoBox()->setChecked(false);

        // Tick starts: the liveness reads.
        QVector<QDateTime> starts;
        const QVector<WireRequest> all = sent();
        for (int i = mark; i < all.size(); ++i)
            if (all.at(i) == T(4, Dev, 0x0010, 1))
                starts << all.at(i).time;
        QVERIFY2(starts.size() >= 3, qPrintable(QString::number(starts.size())));
        for (int i = 1; i < starts.size(); ++i) {
            const qint64 gap = starts.at(i - 1).msecsTo(starts.at(i));
            QVERIFY2(gap >= 900 && gap <= 1300, qPrintable(QStringLiteral("tick %1 after %2 ms").arg(i).arg(gap)));
        }

        // Unchecked, the detector is left alone.
        const int after = sent().size();
        QTest::qWait(1300);
        QCOMPARE(sent().size(), after);
    }

    // A detector that loses many replies: every lost one is asked again, and
    // none of them changes the layout or rebuilds the window, so "Авто" stays
    // on and the measurement view stays the same page.
    void lostRepliesDoNotChangeTheLayout()
    {
        sim = std::make_unique<SimProcess>();
        QVERIFY2(sim->start({QStringLiteral("--model"), QStringLiteral("405"), QStringLiteral("--layout"),
                             QStringLiteral("p1"), QStringLiteral("--steady"), QStringLiteral("--drop-reply"),
                             QStringLiteral("0.4"), QStringLiteral("--seed"), QStringLiteral("7")}),
                 qPrintable(sim->errorString()));
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.port = sim->portPath();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->protocol_version), 1);
        const MeasureWindow *page = measure_0;
        QVERIFY(page);

        autoBox()->setChecked(true);
        for (int i = 0; i < 3; ++i)
            window->Timer();
        autoBox()->setChecked(false);
        for (int i = 0; i < 2; ++i)
            window->Update_Param(Tab::Measure);

        QCOMPARE(int(cmd->protocol_version), 1);
        QCOMPARE(int(cmd->port_connected), 1);
        QCOMPARE(static_cast<const MeasureWindow *>(measure_0), page);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Успешная передача данных"));
        // Replies were lost (requests asked again), yet the layout probe was
        // sent only by the full read after the connection.
        int retried = 0;
        int probes = 0;
        for (const WireRequest &r : sent()) {
            retried += r.attempts > 1 ? 1 : 0;
            probes += r == T(4, Dev, 0x0999, 1) ? 1 : 0;
        }
        QVERIFY(retried > 0);
        QCOMPARE(probes, 1);
    }

    // A detector that reports another model code at a refresh makes the
    // window rebuild inside that refresh, and the rebuild refreshes the first
    // tab. That refresh runs after the one in progress has ended, never in
    // the middle of it: the running refresh reads its blocks and the
    // language first, then the first tab is refreshed whole, liveness first.
    void modelCodeChangeRefreshesAfterTheRunningRefresh()
    {
        sim = std::make_unique<SimProcess>();
        SimControl control(*sim);
        QVERIFY2(sim->start(QStringList{QStringLiteral("--model"), QStringLiteral("405"), QStringLiteral("--layout"),
                                        QStringLiteral("p0"), QStringLiteral("--steady")}
                            + control.options()),
                 qPrintable(sim->errorString()));
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.port = sim->portPath();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), 405);

        QVERIFY(control.send(QStringLiteral("model-code 406")));
        const int from = sent().size();
        window->Update_Param(Tab::Measure);
        QCOMPARE(int(cmd->device_code), 406);
        QCOMPARE(int(cmd->port_connected), 1);
        QVERIFY(measure_0);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Успешная передача данных"));

        const QVector<WireRequest> after = sent().mid(from);
        const WireRequest liveness = T(4, Dev, 0x0010, 1);
        QCOMPARE(int(std::count(after.begin(), after.end(), liveness)), 2);
        QCOMPARE(after.first(), liveness);
        const QVector<WireRequest> whole = expected::refresh(406, 0, 4, 0, false, expected::extraReads(*cmd));
        const QVector<WireRequest> runningRest = whole.mid(1);
        QVERIFY(after.size() > runningRest.size() + whole.size());
        QCOMPARE(toStrings(after.mid(after.size() - runningRest.size() - whole.size())),
                 toStrings(runningRest + whole));
    }

    // Every refresh starts at least 100 ms after the previous one ended, and
    // one that comes later does not wait. Offline, so that only the spacing
    // takes time.
    void refreshSpacing()
    {
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.offlineModel = QStringLiteral("IVRA M4 v0.02");
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), 404);
        QTest::qWait(300);
        QElapsedTimer t;
        t.start();
        window->Update_Param(Tab::Measure);
        const qint64 first = t.restart();
        window->Update_Param(Tab::Measure);
        const qint64 second = t.elapsed();
        QVERIFY2(second >= 100, qPrintable(QStringLiteral("a refresh right after another took %1 ms").arg(second)));

        QTest::qWait(300);
        t.restart();
        window->Update_Param(Tab::Measure);
        const qint64 later = t.elapsed();
        QVERIFY2(first < 60 && later < 60,
                 qPrintable(QStringLiteral("refreshes long after the previous one took %1 and %2 ms").arg(first).arg(later)));
    }

    // A rebuild while the link stays up (another language here) does not ask
    // the layout again: a first-protocol detector would leave the probe
    // unanswered for ten reply timeouts, five seconds on a 404 with the
    // window frozen. Nor does it read again the image read at the
    // connection: the detector language, then the refresh of the first tab,
    // with the busy cursor up throughout. A new connection probes again.
    void languageSwitchKeepsTheLayout_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channels");
        QTest::newRow("404 p0") << 404 << 0 << 4;
        QTest::newRow("405 p1") << 405 << 1 << 4;
        QTest::newRow("420 p1") << 420 << 1 << 6;
    }

    void languageSwitchKeepsTheLayout()
    {
        QFETCH(int, code);
        QFETCH(int, layout);
        QFETCH(int, channels);
        connectTo(code, layout);
        const int mark = sent().size();

        QElapsedTimer t;
        qint64 elapsed = 0;
        {
            CursorAtAttempts cursor;
            t.start();
            child<QRadioButton>(window.get(), "radioButtonLanguageEn")->click();
            elapsed = t.elapsed();
            QVERIFY(CursorAtAttempts::attempts > 0);
            QCOMPARE(CursorAtAttempts::busy, CursorAtAttempts::attempts);
        }
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(cmd->protocol_version), layout);
        QCOMPARE(toStrings(sent().mid(mark)),
                 toStrings(expected::rebuildRead()
                           + expected::refresh(code, layout, channels, 0, false, expected::extraReads(*cmd))));
        // The rebuild ends with the look's message, not with the busy text.
        QVERIFY2(window->statusBar()->currentMessage().startsWith(QStringLiteral("Connected to Ivra M4")),
                 qPrintable(window->statusBar()->currentMessage()));
        if (code == 404 && layout == 0)
            QVERIFY2(elapsed < 500, qPrintable(QStringLiteral("the language switch took %1 ms").arg(elapsed)));

        // Disconnect, connect again: the new connection asks the layout.
        MenuConnect how;
        how.port = sim->portPath();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->port_connected), 0);
        const int again = sent().size();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), code);
        QCOMPARE(int(cmd->protocol_version), layout);
        QVERIFY(indexOf(sent(), T(4, Dev, 0x0999, 1), again) >= 0);
    }

    void autoRunsOnTheFirstTabOnly()
    {
        connectTo(404, 1);
        autoBox()->setChecked(true);
        int mark = sent().size();

        // Another tab: "Авто" is switched off and greyed, and that tab is
        // read once, with the parameter blocks.
        tabs()->setCurrentIndex(1);
        QVERIFY(!autoBox()->isChecked());
        QVERIFY(!autoBox()->isEnabled());
        QVERIFY(!window->RefreshTimer()->isActive());
        QVERIFY(child(window.get(), "pushButton_Read_Param")->isEnabled());
        QCOMPARE(toStrings(sent().mid(mark)), toStrings(expected::refresh(404, 1, 4, 1, false)));
        mark = sent().size();
        QTest::qWait(1300);
        QCOMPARE(sent().size(), mark);

        // Back on tab 0 the box can be used again; it stays off.
        tabs()->setCurrentIndex(0);
        QVERIFY(autoBox()->isEnabled());
        QVERIFY(!autoBox()->isChecked());
        QCOMPARE(toStrings(sent().mid(mark)), toStrings(expected::refresh(404, 1, 4, 0, false)));
    }
};

QTEST_MAIN(TestE2eRefresh)
#include "tst_e2e_refresh.moc"
