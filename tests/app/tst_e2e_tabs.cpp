// End to end: the refresh of every tab, against a simulated detector (each
// tab reads its own blocks) and offline on each of the nine models a
// technician can choose (every tab refreshes from the device image alone).
#include "mainwindow.h"

#include "command.h"
#include "expected_requests.h"
#include "globals.h"
#include "iofile.h"
#include "main_window_fixture.h"
#include "menu_connect.h"
#include "sim_process.h"
#include "widget_lookup.h"
#include "wire_requests.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString Title = QStringLiteral("Ivra Configuration v1.15");

} // namespace

class TestE2eTabs : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    QTabWidget *tabs() { return child<QTabWidget>(window.get(), "tabWidget"); }
    QVector<WireRequest> sent() const { return wireRequests(sim->log()); }

private slots:
    void init() { QVERIFY(openWindow()); }

    void cleanup() { closeWindow(); }

    void eachTabReadsItsBlocks()
    {
        // Layout p0 M4: the archive tab also reads the device block at 0x0210.
        sim = std::make_unique<SimProcess>();
        QVERIFY2(sim->start({QStringLiteral("--model"), QStringLiteral("405"), QStringLiteral("--layout"),
                             QStringLiteral("p0"), QStringLiteral("--steady")}),
                 qPrintable(sim->errorString()));
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.port = sim->portPath();
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), 405);

        // The archive page then reads the times of the oldest and newest
        // records of the simulator's archive (records 1 to 2000), before the
        // refresh ends with the detector language.
        const auto expectedFor = [&](int tab) {
            QVector<WireRequest> r = expected::refresh(405, 0, 4, tab, false, expected::extraReads(*cmd));
            if (tab == 4) {
                const WireRequest language = r.takeLast();
                r << expected::archiveTimeSpan(1, 2001) << language;
            }
            return toStrings(r);
        };
        for (int tab : {1, 4}) {
            const int mark = sent().size();
            tabs()->setCurrentIndex(tab);
            QCOMPARE(tabs()->currentIndex(), tab);
            QCOMPARE(toStrings(sent().mid(mark)), expectedFor(tab));
            QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Успешная передача данных"));
        }
        // "Считать параметры" reads the current tab again.
        const int mark = sent().size();
        child<QPushButton>(window.get(), "pushButton_Read_Param")->click();
        QCOMPARE(toStrings(sent().mid(mark)), expectedFor(4));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Успешная передача данных"));
    }

    void offlineModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("model"); // the model image in use, as the title and status bar name it
        const QString m1 = QStringLiteral(" , устройство Ivra M1");
        const QString m4 = QStringLiteral(" , устройство Ivra M4");
        const QString m4p = QStringLiteral(" , устройство Ivra M4Plus");
        QTest::newRow("M1 v0.01") << "IVRA M1 v0.01" << 411 << 0 << 1 << m1 << "M1 (411)";
        QTest::newRow("M4 v0.01") << "IVRA M4 v0.01" << 404 << 0 << 4 << m4 << "M4 (404)";
        QTest::newRow("M4 Plus(4) v0.01") << "IVRA M4 Plus(4) v0.01" << 421 << 0 << 4 << m4p << "M4 Plus (421)";
        QTest::newRow("M4 Plus v0.01") << "IVRA M4 Plus v0.01" << 420 << 0 << 6 << m4p << "M4 Plus (420)";
        QTest::newRow("M1 v0.02") << "IVRA M1 v0.02" << 412 << 1 << 1 << m1 << "M1 (412)";
        QTest::newRow("M4 v0.02") << "IVRA M4 v0.02" << 404 << 1 << 4 << m4 << "M4 (404)";
        QTest::newRow("M4 Plus(4) v0.02") << "IVRA M4 Plus(4) v0.02" << 421 << 1 << 4 << m4p << "M4 Plus (421)";
        QTest::newRow("M4 Plus v0.02") << "IVRA M4 Plus v0.02" << 420 << 1 << 6 << m4p << "M4 Plus (420)";
        // The M5 Plus has no look of its own: its pages exist, the tabs stay hidden.
        QTest::newRow("M5 Plus v0.02") << "IVRA M5 Plus v0.02" << 430 << 1 << 10 << QString() << "M5 Plus (430)";
    }

    void offlineModel()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(int, layout);
        QFETCH(int, channels);
        QFETCH(QString, suffix);
        QFETCH(QString, model);

        MenuConnect how;
        how.account = QStringLiteral("Quorl");
        how.password = QStringLiteral("5038");
        how.offlineModel = name;
        const MenuConnectResult r = connectThroughMenu(window.get(), how);
        QCOMPARE(r.dialogs, QStringList({QStringLiteral("AuthorizationWindow"), QStringLiteral("Connect_com_port"),
                                         QStringLiteral("QInputDialog")}));
        QCOMPARE(int(cmd->device_code), code);
        QCOMPARE(int(cmd->protocol_version), layout);
        QCOMPARE(int(cmd->channel_count), channels);
        QCOMPARE(int(cmd->port_connected), 0);
        QVERIFY(!cmd->port.isOpen());

        // Offline work says so, with the model image in use; it claims no
        // connection.
        QCOMPARE(window->windowTitle(), Title + suffix + QStringLiteral(" — автономный режим: ") + model);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Автономный режим: ") + model);
        QCOMPARE(tabs()->isVisible(), !suffix.isEmpty());

        // Fresh pages for the model's channels.
        QVERIFY(measure_0);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(devicesettingall_1_Array[k] != nullptr, k < channels);

        // Every tab refreshes from the image: nothing on the line, so the
        // refresh succeeds at once and keeps the model. Each one follows the
        // previous refresh at once and so starts 100 ms after the previous
        // one ended: consecutive ends are at least 100 ms apart. (The first
        // follows the connection's refresh, whose end the test cannot see.)
        QElapsedTimer clock;
        clock.start();
        qint64 previousEnd = -1; // microseconds
        for (int tab = 0; tab <= 6; ++tab) {
            window->statusBar()->clearMessage();
            const qint64 start = clock.nsecsElapsed() / 1000;
            window->Update_Param(tabAt(tab));
            const qint64 end = clock.nsecsElapsed() / 1000;
            QVERIFY2(end - start < 600000, qPrintable(QStringLiteral("tab %1: %2 us").arg(tab).arg(end - start)));
            // Less a tenth of a millisecond: the previous refresh marked its
            // end just before it returned.
            if (previousEnd >= 0)
                QVERIFY2(end - previousEnd >= 99900,
                         qPrintable(QStringLiteral("tab %1: %2 us after the previous end").arg(tab).arg(end - previousEnd)));
            previousEnd = end;
            // Offline nothing was read: the status bar does not claim a transfer.
            QCOMPARE(window->statusBar()->currentMessage(),
                     QStringLiteral("Прибор не подключен: показаны параметры, хранящиеся в программе"));
            QCOMPARE(int(cmd->device_code), code);
            QCOMPARE(int(cmd->protocol_version), layout);
            QVERIFY(!cmd->port.isOpen());
        }
    }

    // Offline edits live in the device image only. Opening the connection
    // dialog again first asks; "Нет" (or Escape) keeps the offline work and
    // its edits as they are, "Да" goes on to the dialog.
    void reopeningTheConnectionAsksBeforeDroppingOfflineEdits()
    {
        MenuConnect how;
        how.account = QStringLiteral("Quorl");
        how.password = QStringLiteral("5038");
        how.offlineModel = QStringLiteral("IVRA M4 Plus v0.02");
        connectThroughMenu(window.get(), how);
        QCOMPARE(int(cmd->device_code), 420);
        cmd->p1.channel[2].alarm_threshold_1 = 1234; // an offline edit
        const QString title = window->windowTitle();

        how.keepOfflineImage = true;
        MenuConnectResult r = connectThroughMenu(window.get(), how);
        QCOMPARE(r.dialogs, QStringList());
        QCOMPARE(r.titles, QStringList{QStringLiteral("Автономный режим")});
        QVERIFY2(r.texts.value(0).contains(QStringLiteral("M4 Plus (420)")), qPrintable(r.texts.value(0)));
        QCOMPARE(int(cmd->device_code), 420);
        QCOMPARE(int(cmd->protocol_version), 1);
        QCOMPARE(int(cmd->p1.channel[2].alarm_threshold_1), 1234);
        QCOMPARE(window->windowTitle(), title);
        QVERIFY(tabs()->isVisible());

        how.keepOfflineImage = false;
        how.offlineModel = QStringLiteral("IVRA M4 v0.01");
        r = connectThroughMenu(window.get(), how);
        QCOMPARE(r.titles, QStringList{QStringLiteral("Автономный режим")});
        QCOMPARE(r.dialogs, QStringList({QStringLiteral("Connect_com_port"), QStringLiteral("QInputDialog")}));
        QCOMPARE(int(cmd->device_code), 404);
        QCOMPARE(int(cmd->protocol_version), 0);
    }
};

QTEST_MAIN(TestE2eTabs)
#include "tst_e2e_tabs.moc"
