// End to end: what the service actions leave in the service history, against
// a simulated detector. A connect (the detector and its configuration as the
// full read found it), a parameter save (the configuration the detector held
// before the write), a span calibration with the cylinder picked on the
// calibration page (as-found, as-left, cylinder, account), a bump test (when
// the reading first crossed threshold 1), an archive synchronisation (its
// record range), and a history that cannot be written: one status-bar
// message, the work goes on, the records arrive once it is back.
#include "archivewindow.h"
#include "calibration.h"
#include "calibration_channel.h"
#include "calibration_link.h"
#include "config_file.h"
#include "history_settings.h"
#include "history_store.h"
#include "main_window_fixture.h"
#include "menu_connect.h"
#include "modal_answerer.h"
#include "program_look.h"
#include "service_history.h"
#include "sim_traffic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using History::TimelineEntry;

class TestE2eHistory : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> historyDir;
    QString sqliteFile;

    // The history's settings file names `file` as the SQLite database.
    void useDatabase(const QString &file)
    {
        sqliteFile = file;
        HistorySettings settings;
        settings.store.sqliteFile = file;
        HistorySettings::setFileName(historyDir->filePath(QStringLiteral("history.ini")));
        QVERIFY(settings.save());
    }

    History::Settings storeSettings() const
    {
        History::Settings s;
        s.sqliteFile = sqliteFile;
        return s;
    }

    // Everything recorded so far, in the database.
    bool allWritten()
    {
        History::Recorder *recorder = ServiceHistory::recorder();
        return recorder && recorder->waitWritten(15000);
    }

    struct Detector
    {
        History::DetectorRow row;
        QVector<TimelineEntry> timeline; // newest first
    };
    // The connected detector as the history has it.
    Detector inHistory()
    {
        Detector d;
        History::Store store(storeSettings(), QStringLiteral("tst-e2e-history"));
        if (!store.open())
            return d;
        const quint32 serial = cmd->protocol_version == 0 ? cmd->p0.device.serial_number : cmd->p1.device.serial_number;
        for (const History::DetectorRow &row : store.detectors())
            if (row.serial == QString::number(serial) && row.model == cmd->device_code)
                d.row = row;
        if (d.row.id)
            d.timeline = store.timeline(d.row.id);
        return d;
    }
    QVector<TimelineEntry> entries(const Detector &d, TimelineEntry::Kind kind, const QString &reason = {})
    {
        QVector<TimelineEntry> out;
        for (const TimelineEntry &e : d.timeline)
            if (e.kind == kind && (reason.isEmpty() || e.reason == reason))
                out.prepend(e); // oldest first
        return out;
    }
    QByteArray snapshotContent(qint64 id)
    {
        History::Store store(storeSettings(), QStringLiteral("tst-e2e-history-content"));
        return store.open() ? store.snapshotContent(id) : QByteArray();
    }

    MenuConnectResult connectAsAdmin()
    {
        MenuConnect how;
        how.account = QStringLiteral("Admin");
        how.password = QStringLiteral("9150");
        how.port = sim->portPath();
        return connectThroughMenu(window.get(), how);
    }

    template <typename T>
    T *onCalibration(const char *name) { return ::child<T>(calibration, name); }
    QString calibrationStatus() { return onCalibration<QLabel>("labelStatusInfo")->text(); }

private slots:
    void initTestCase() { applyProgramLook(); }

    void init()
    {
        historyDir = std::make_unique<QTemporaryDir>();
        QVERIFY(historyDir->isValid());
        useDatabase(historyDir->filePath(QStringLiteral("history.sqlite")));
        sim = std::make_unique<SimProcess>();
    }

    void cleanup()
    {
        closeWindow();
        HistorySettings::setFileName(QString());
        historyDir.reset();
    }

    void connectRecordsTheDetectorAndItsConfiguration_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("layout");
        QTest::newRow("404 p1") << 404 << QStringLiteral("p1");
        QTest::newRow("405 p0") << 405 << QStringLiteral("p0");
    }

    void connectRecordsTheDetectorAndItsConfiguration()
    {
        QFETCH(int, model);
        QFETCH(QString, layout);
        QVERIFY(openWindow());
        QVERIFY2(startSim({"--model", QString::number(model), "--layout", layout, "--steady"}), qPrintable(error));
        connectAsAdmin();
        QCOMPARE(int(cmd->device_code), model);

        QVERIFY(allWritten());
        const Detector d = inHistory();
        QVERIFY2(d.row.id != 0, "the detector is not in the history");
        QCOMPARE(d.row.layout, layout);
        QCOMPARE(d.row.firmware, QString::asprintf("%d.%02d", cmd->firmware_version / 100, cmd->firmware_version % 100));
        QCOMPARE(d.row.account, QStringLiteral("Admin"));
        QVERIFY(!d.row.host.isEmpty());
        const QVector<TimelineEntry> snapshots = entries(d, TimelineEntry::Snapshot, QStringLiteral("connect"));
        QCOMPARE(snapshots.size(), 1);
        // The configuration as the full read found it: a whole configuration
        // file of this model, which the configuration load takes.
        const QByteArray content = snapshotContent(snapshots[0].id);
        QCOMPARE(qint64(content.size()), ConfigFile::acceptedFileSize(cmd->protocol_version, cmd->device_code));
        QCOMPARE(content, ConfigFile::content(*cmd));
        QVERIFY(content.count('0') < content.size()); // not an image left empty
    }

    // The snapshot before a save holds what the detector had, not the edits
    // about to be written; the next save's holds what the first one wrote.
    void parameterSaveRecordsTheConfigurationBeforeTheWrite()
    {
        QVERIFY(openWindow());
        QVERIFY2(startSim({"--model", "404", "--layout", "p1", "--steady"}), qPrintable(error));
        connectAsAdmin();
        QCOMPARE(int(cmd->device_code), 404);
        const QByteArray onConnect = ConfigFile::content(*cmd);

        cmd->p1.channel[0].alarm_threshold_1 += 5;
        const QByteArray firstEdit = ConfigFile::content(*cmd);
        QVERIFY(firstEdit != onConnect);
        {
            ModalAnswerer modal;
            button("pushButton_Save_Param")->click();
            QCOMPARE(modal.count(), 0);
        }
        QCOMPARE(status(), QStringLiteral("Успешная передача данных"));
        cmd->p1.channel[0].alarm_threshold_1 += 5;
        {
            ModalAnswerer modal;
            button("pushButton_Save_Param")->click();
        }

        QVERIFY(allWritten());
        const QVector<TimelineEntry> before = entries(inHistory(), TimelineEntry::Snapshot, QStringLiteral("before_write"));
        QCOMPARE(before.size(), 2);
        QCOMPARE(snapshotContent(before[0].id), onConnect);
        QCOMPARE(snapshotContent(before[1].id), firstEdit);
        QCOMPARE(before[0].account, QStringLiteral("Admin"));
    }

    // A configuration file of another detector (a template, another
    // detector's snapshot) read into the image brings that detector's factory
    // number with it: the records still belong to the detector on the line.
    void recordsStayWithTheConnectedDetectorAfterAnotherOnesFile()
    {
        QVERIFY(openWindow());
        QVERIFY2(startSim({"--model", "404", "--layout", "p1", "--steady"}), qPrintable(error));
        connectAsAdmin();
        QCOMPARE(int(cmd->device_code), 404);
        QVERIFY(allWritten());
        const Detector connected = inHistory();
        QVERIFY(connected.row.id != 0);
        const QByteArray onConnect = ConfigFile::content(*cmd);

        const quint32 own = cmd->p1.device.serial_number;
        cmd->p1.device.serial_number = own + 1000; // as the template's block left it
        cmd->p1.channel[0].alarm_threshold_1 += 5;
        {
            ModalAnswerer modal;
            button("pushButton_Save_Param")->click();
        }
        QVERIFY(allWritten());
        History::Store store(storeSettings(), QStringLiteral("tst-e2e-history-other"));
        QVERIFY(store.open());
        for (const History::DetectorRow &row : store.detectors())
            QVERIFY2(row.serial != QString::number(own + 1000), "a record went to the template's detector");
        const QVector<TimelineEntry> timeline = store.timeline(connected.row.id);
        QVector<TimelineEntry> before;
        for (const TimelineEntry &e : timeline)
            if (e.kind == TimelineEntry::Snapshot && e.reason == QLatin1String("before_write"))
                before << e;
        QCOMPARE(before.size(), 1);
        QCOMPARE(store.snapshotContent(before[0].id), onConnect);
    }

    void spanCalibrationRecordsTheCylinderAndTheReadings()
    {
        // The register: a good cylinder and one past its date.
        History::Cylinder good{QStringLiteral("cyl-good"), QStringLiteral("CO"), 90, QStringLiteral("PPM"),
                               QStringLiteral("L-1"), QDate::currentDate().addYears(1)};
        History::Cylinder old{QStringLiteral("cyl-old"), QStringLiteral("CO"), 50, QStringLiteral("PPM"),
                              QStringLiteral("L-0"), QDate::currentDate().addDays(-3)};
        {
            History::Store store(storeSettings(), QStringLiteral("tst-e2e-history-cylinders"));
            QVERIFY2(store.open(), qPrintable(store.lastError()));
            QVERIFY(store.write(History::toJson(good)));
            QVERIFY(store.write(History::toJson(old)));
        }
        SimControl control(*sim);
        QVERIFY2(MainWindowFixture::connect(control.options() + QStringList{"--model", "404", "--layout", "p1", "--steady"},
                                            404, QStringLiteral("Admin")),
                 qPrintable(error));
        tabs()->setCurrentIndex(2);
        QVERIFY(calibration);

        auto *cylinder = onCalibration<QComboBox>("comboBoxCylinder");
        // The register is read apart from the screen: the list fills in.
        QTRY_COMPARE(cylinder->count(), 3);
        QCOMPARE(cylinder->itemText(0), QStringLiteral("—"));
        QCOMPARE(cylinder->currentIndex(), 0);
        // The expired one is said on the page, no box stops the work.
        {
            ModalAnswerer modal;
            cylinder->setCurrentIndex(cylinder->findData(old.uid));
            QCOMPARE(modal.count(), 0);
        }
        QCOMPARE(calibrationStatus(), QStringLiteral("Срок годности баллона истёк %1")
                                          .arg(old.expiry.toString(QStringLiteral("dd.MM.yyyy"))));
        cylinder->setCurrentIndex(cylinder->findData(good.uid));
        QCOMPARE(calibrationStatus(), QStringLiteral(" "));

        auto *certificate = onCalibration<QPushButton>("pushButtonCertificate");
        QVERIFY(certificate->isHidden());
        ::child<QCheckBox>(CalibChannelArray[0], "checkBox")->setChecked(true);
        onCalibration<QPushButton>("ButtoncalibrateSpan")->click();
        ::child<QDoubleSpinBox>(CalibChannelArray[0], "doubleSpinBoxChan")->setValue(90);
        QVERIFY(control.send(QStringLiteral("gas 0 80")));
        QTRY_VERIFY_WITH_TIMEOUT(CalibChannelArray[0]->concentrationShown() > 40, 3000);
        QTest::qWait(1300);
        const double asFound = CalibChannelArray[0]->concentrationShown();
        onCalibration<QPushButton>("ButtoncalibrateSpan")->click();
        QCOMPARE(::child<QLabel>(CalibChannelArray[0], "labelErrChan")->text(), QStringLiteral("Выполнено"));
        const double asLeft = CalibChannelArray[0]->concentrationShown();
        QVERIFY2(qAbs(asLeft - 90) <= 1, qPrintable(QString::number(asLeft)));
        // The certificate is offered on the page.
        QVERIFY(!certificate->isHidden());
        QCOMPARE(certificate->text(), QStringLiteral("Свидетельство..."));

        QVERIFY(allWritten());
        const QVector<TimelineEntry> events = entries(inHistory(), TimelineEntry::Calibration);
        QCOMPARE(events.size(), 1);
        const TimelineEntry &e = events[0];
        QCOMPARE(e.channel, 0);
        QCOMPARE(e.step, QStringLiteral("span"));
        QVERIFY(e.passed);
        QCOMPARE(e.asFound.value_or(-1), asFound);
        QCOMPARE(e.asLeft.value_or(-1), asLeft);
        QCOMPARE(e.cylinderValue.value_or(-1), 90.0);
        QCOMPARE(e.cylinderLot, good.lot);
        QCOMPARE(e.account, QStringLiteral("Admin"));
        QCOMPARE(e.gas, QStringLiteral("CO"));
        // From the span gas applied to the outcome: the waits above.
        QVERIFY2(e.durationMs.value_or(0) >= 1300, qPrintable(QString::number(e.durationMs.value_or(-1))));

        // The offer writes the certificate of this calibration where the
        // operator says.
        const QString pdf = historyDir->filePath(QStringLiteral("certificate.pdf"));
        {
            ModalAnswerer modal(ModalAnswerer::chooseFile(pdf));
            certificate->click();
            QVERIFY2(modal.texts().join(QString()).isEmpty(), qPrintable(modal.texts().join(QStringLiteral(" | ")))); // the file dialog only
        }
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void bumpTestRecordsWhenThreshold1WasCrossed()
    {
        SimControl control(*sim);
        QVERIFY2(MainWindowFixture::connect(control.options()
                                                + QStringList{"--model", "405", "--layout", "p0", "--steady", "--bump-ms", "4500"},
                                            405, QStringLiteral("Admin")),
                 qPrintable(error));
        tabs()->setCurrentIndex(2);
        QVERIFY(calibration);

        QElapsedTimer sinceStart;
        onCalibration<QPushButton>("ButtoncalibrateBumpTest")->click();
        sinceStart.start();
        const double threshold1 = ::child<QDoubleSpinBox>(CalibChannelArray[0], "doubleSpinBoxChan")->value();
        QVERIFY(threshold1 > 0);
        QTest::qWait(1500);
        const qint64 gasApplied = sinceStart.elapsed();
        QVERIFY(control.send(QStringLiteral("gas 0 %1").arg(threshold1 * 2 + 1)));
        QTRY_COMPARE_WITH_TIMEOUT(calibrationStatus(), QStringLiteral("Успешное выполнение"), 8000);
        const qint64 ended = sinceStart.elapsed();
        QVERIFY(!onCalibration<QPushButton>("pushButtonCertificate")->isHidden());

        QVERIFY(allWritten());
        const QVector<TimelineEntry> events = entries(inHistory(), TimelineEntry::Bump);
        QCOMPARE(events.size(), int(cmd->channel_count));
        for (const TimelineEntry &e : events) {
            QVERIFY(e.passed);
            QCOMPARE(e.account, QStringLiteral("Admin"));
            QVERIFY(e.durationMs.value_or(0) >= 4000);
            if (e.channel != 0) {
                // The other channels got no gas.
                QVERIFY2(!e.threshold1Ms, qPrintable(QString::number(e.channel)));
                continue;
            }
            // A tick (every 500 ms) after the gas came.
            QVERIFY(e.threshold1Ms.has_value());
            QVERIFY2(*e.threshold1Ms >= gasApplied - 100 && *e.threshold1Ms <= ended,
                     qPrintable(QStringLiteral("%1 not in %2..%3").arg(*e.threshold1Ms).arg(gasApplied).arg(ended)));
            QVERIFY(e.asLeft.value_or(0) >= threshold1);
        }
    }

    void archiveSynchronisationRecordsItsRange()
    {
        QVERIFY2(MainWindowFixture::connect({"--model", "405", "--layout", "p0", "--steady", "--archive-records", "120",
                                             "--archive-first", "65500"},
                                            405, QStringLiteral("Admin")),
                 qPrintable(error));
        tabs()->setCurrentIndex(4);
        QVERIFY(archivewindow);
        for (int round = 0; round < 2; ++round) {
            ModalAnswerer modal(ModalAnswerer::chooseFile(QString()));
            ::child<QPushButton>(archivewindow, "pushButtonSyncArchive")->click();
            QCOMPARE(::child<QLabel>(archivewindow, "labelStatusSyncArchive")->text(), QStringLiteral("Архив синхронизирован"));
        }

        QVERIFY(allWritten());
        const QVector<TimelineEntry> syncs = entries(inHistory(), TimelineEntry::Sync);
        QCOMPARE(syncs.size(), 2);
        QCOMPARE(syncs[0].firstRecord, 65500);
        QCOMPARE(syncs[0].lastRecord, 65619);
        QCOMPARE(syncs[0].recordsAdded, 120);
        // The second found the file up to date.
        QCOMPARE(syncs[1].recordsAdded, 0);
        QCOMPARE(syncs[1].firstRecord, 65620);
        QCOMPARE(syncs[0].account, QStringLiteral("Admin"));
    }

    // A history that cannot be written: the connect and the save go on, the
    // status bar says so once, and the records arrive when it is back.
    void unavailableHistoryKeepsTheRecords()
    {
        // A file where the database's folder should be: the database cannot
        // be made until it goes.
        const QString blocker = historyDir->filePath(QStringLiteral("blocked"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        useDatabase(blocker + QStringLiteral("/history.sqlite"));

        QVERIFY(openWindow());
        QSignalSpy messages(window->statusBar(), &QStatusBar::messageChanged);
        QSignalSpy availability(ServiceHistory::recorder(), &History::Recorder::availabilityChanged);
        QVERIFY2(startSim({"--model", "404", "--layout", "p1", "--steady"}), qPrintable(error));
        connectAsAdmin();
        QCOMPARE(int(cmd->device_code), 404);
        // Said in the status bar (a busy cursor may put it back once it
        // ends: that is the same message, not another one).
        const auto shown = [&](const QString &start) {
            for (const QList<QVariant> &m : messages)
                if (m.value(0).toString().startsWith(start))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("История недоступна: записи сохраняются в очереди")), 10000);
        QCOMPARE(availability.size(), 1);
        QVERIFY(!ServiceHistory::recorder()->available());

        // Work goes on meanwhile, unheld.
        cmd->p1.channel[0].alarm_threshold_1 += 5;
        {
            ModalAnswerer modal;
            button("pushButton_Save_Param")->click();
            QCOMPARE(modal.count(), 0);
        }
        QCOMPARE(status(), QStringLiteral("Успешная передача данных"));
        QVERIFY(ServiceHistory::recorder()->pending() >= 2);
        QTest::qWait(2500); // another retry fails, and is not said again
        QCOMPARE(availability.size(), 1);

        QVERIFY(QFile::remove(blocker));
        QVERIFY(allWritten());
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("История обслуживания снова доступна")), 3000);
        QCOMPARE(availability.size(), 2);
        const Detector d = inHistory();
        QCOMPARE(entries(d, TimelineEntry::Snapshot, QStringLiteral("connect")).size(), 1);
        QCOMPARE(entries(d, TimelineEntry::Snapshot, QStringLiteral("before_write")).size(), 1);
    }

    // What recording adds to a connect and to a calibration step as the
    // caller sees it: the calls the window makes, timed one by one.
    void figures()
    {
        const int runs = qEnvironmentVariableIntValue("IVRA_HISTORY_FIGURES");
        if (runs <= 0)
            QSKIP("IVRA_HISTORY_FIGURES not set");
        QVERIFY2(MainWindowFixture::connect({"--model", "404", "--layout", "p1", "--steady"}, 404, QStringLiteral("Admin")),
                 qPrintable(error));
        QVector<Calib::Record> step;
        for (int k = 0; k < 4; ++k) {
            Calib::Record r = Calib::recordFor(*cmd, k, Calib::KindSpan);
            r.before = 80;
            r.after = 90;
            r.cylinder = 90;
            r.passed = true;
            r.durationMs = 30000;
            step.append(r);
        }
        const auto report = [](const char *what, QVector<double> ms) {
            std::sort(ms.begin(), ms.end());
            double sum = 0;
            for (double v : ms)
                sum += v;
            qInfo("%s: mean %.2f ms, p50 %.2f ms, p95 %.2f ms, max %.2f ms (%d runs)", what, sum / ms.size(),
                  ms[ms.size() / 2], ms[int(ms.size() * 0.95)], ms.last(), int(ms.size()));
        };
        QVector<double> connects, steps;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            ServiceHistory::connected(*cmd);
            connects.append(t.nsecsElapsed() / 1e6);
            t.start();
            ServiceHistory::calibration(*cmd, step, QString(), -1);
            steps.append(t.nsecsElapsed() / 1e6);
            QTest::qWait(20);
        }
        report("connect (detector and snapshot)", connects);
        report("calibration step (4 channels)", steps);
        QVERIFY(allWritten());
    }
};

QTEST_MAIN(TestE2eHistory)
#include "tst_e2e_history.moc"
