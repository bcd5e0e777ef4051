// History window on an SQLite history the test fills: the detector list with
// due dates from each detector's latest configuration snapshot (overdue in
// red), the search, the timeline, the difference of two snapshots, restoring
// one, the sensitivity trend, a certificate read back from its PDF, the CSV
// export, the cylinders register and the settings file. Pictures of the
// window and the certificate when IVRA_SCREENSHOT_DIR names a folder.
#include "certificate.h"
#include "command.h"
#include "config_snapshot.h"
#include "config_file.h"
#include "cylinders_dialog.h"
#include "detector_list_model.h"
#include "device_image.h"
#include "device_models.h"
#include "globals.h"
#include "history_records.h"
#include "history_settings.h"
#include "history_settings_dialog.h"
#include "history_window.h"
#include "job_ui.h"
#include "main_window_fixture.h"
#include "program_look.h"
#include "modal_answerer.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTabWidget>
#include <QBrush>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace History;

namespace {

// A JobUi that shows nothing, for writing configuration files without dialogs. Progress calls do
// nothing and the job is never cancelled. Errors go to the test log as warnings, and every
// question is answered no. A modal dialog cannot block the test here.
class NoDialogJob : public JobUi
{
public:
    void open(const QString &, const QString &, int, int) override {}
    void close() override {}
    void processEvents() override {}
    void setValue(int) override {}
    void setLabel(const QString &) override {}
    bool cancelled() const override { return false; }
    // The title is dropped and only the text is logged, so a failed Write_config leaves a line in
    // the test output.
    void showError(const QString &, const QString &text) override { qWarning("%s", qPrintable(text)); }
    // Any question the configuration writer asks is declined.
    bool ask(const QString &, const QString &) override { return false; }
};

// The configuration file of an M4 (model 405, second protocol) with these
// intervals and channel 2's threshold 1.
QByteArray configuration(int calibrationDays, int bumpDays, float threshold1)
{
    // The image is built in memory from defaults. Protocol version 1 is the second protocol; the
    // model is 405 with four channels.
    DeviceImage image;
    image.protocol_version = 1;
    image.device_code = 405;
    image.channel_count = 4;
    for (int k = 0; k < 4; ++k) {
        ChannelRecordP1 &ch = image.p1.channel[k];
        ch.channel_page = qint16(k);
        // Each channel's interval is calibrationDays plus ten per channel. For calibrationDays 30
        // the intervals are 30, 40, 50 and 60 days for channels 1 to 4. So snapshotDifference sees
        // channel 4 go from 90 to 60 when comparing the 60-day and 30-day images.
        ch.calib_interval = quint16(calibrationDays + k * 10);
        ch.alarm_threshold_1 = 10;
        ch.alarm_threshold_2 = 20;
        // Only the letters are copied, with no terminator. Channel index 1 (shown as channel 2)
        // gets CH4 and the others CO, as the difference table names them.
        std::memcpy(ch.gas_formula, k == 1 ? "CH4" : "CO", k == 1 ? 3 : 2);
    }
    // Index 1 is the window's "Канал 2", the channel whose threshold 1 the difference test expects
    // to change.
    image.p1.channel[1].alarm_threshold_1 = threshold1;
    image.p1.device.bump_interval = quint16(bumpDays);
    // The directory and its file are removed when this function returns, so the bytes are read
    // back before that.
    QTemporaryDir dir;
    NoDialogJob job;
    ConfigFile file(image, job);
    file.file_config_out = dir.filePath(QStringLiteral("c.txt"));
    // On a failed write an empty array is returned. The snapshot lambda in initTestCase refuses
    // empty content with QVERIFY.
    if (!file.Write_config())
        return {};
    QFile f(file.file_config_out);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Runs pdftotext with -layout so table columns stay on their lines, and takes the text from
// standard output ("-"). Returns an empty string if the tool does not finish within 20 s or exits
// nonzero. The callers check beforehand that the tool exists.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Finds a child by object name. qFatal ends the whole run when it is missing, so a renamed widget
// stops the tests at once instead of dereferencing null.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no %s", name);
    return c;
}

} // namespace

// The history database is filled once in initTestCase with three detectors, their snapshots,
// events, one cylinder and one archive sync. Each test opens a fresh HistoryWindow on it, with the
// clock fixed at m_now.
class tst_history_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listAndSearch_data();
    void listAndSearch();
    void overdueInRed_data();
    void overdueInRed();
    void timeline();
    void snapshotDifference_data();
    void snapshotDifference();
    void restoreHandsTheSnapshotOver();
    void sensitivityTrend();
    void certificateText();
    void certificateHeadings_data();
    void certificateHeadings();
    void csvExport();
    void cylindersRegister();
    void settingsFile();
    void menuOpensAndRestoreLoads();
    void screenshots();

private:
    // A new window on m_settings with the fixed clock; see its definition.
    std::unique_ptr<HistoryWindow> window();
    void write(const QJsonObject &record);
    int rowOf(HistoryWindow &w, const QString &serial);

    // Holds history.ini, the SQLite file and the exported files for the whole run.
    QTemporaryDir m_dir;
    HistorySettings m_settings;
    // The store the fixture records were written through. certificateText and screenshots read
    // from it again.
    std::unique_ptr<Store> m_store;
    // The fixed "now" (2026-06-01 12:00 UTC). Every date in the fixture is an offset from it, so
    // due dates do not depend on the real date.
    QDateTime m_now;
    // Each event carries this uid, which is how the timeline and CSV can show the cylinder's lot
    // LOT-7781.
    QString m_cylinderUid;
};

// A failed QVERIFY2 here marks the test failed but only returns from this helper, so the caller
// carries on.
void tst_history_window::write(const QJsonObject &record) { QVERIFY2(m_store->write(record), qPrintable(m_store->lastError())); }

void tst_history_window::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any save, so the settings file lands in the temporary directory and not the
    // user's.
    HistorySettings::setFileName(m_dir.filePath(QStringLiteral("history.ini")));
    m_settings.store.sqliteFile = m_dir.filePath(QStringLiteral("history.sqlite"));
    m_settings.centreName = QStringLiteral("Сервисный центр «Газ-Контроль»");
    m_store = std::make_unique<Store>(m_settings.store, QStringLiteral("test-fill"));
    QVERIFY2(m_store->open(), qPrintable(m_store->lastError()));
    // Every timestamp below is relative to this instant.
    m_now = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);

    Cylinder cyl;
    cyl.gas = QStringLiteral("CH4");
    cyl.concentration = 2.2;
    cyl.unit = QStringLiteral("%VOL");
    cyl.lot = QStringLiteral("LOT-7781");
    cyl.expiry = QDate(2027, 3, 1);
    // The uid is kept so each channel event can reference this cylinder.
    cyl.uid = newUid();
    m_cylinderUid = cyl.uid;
    write(toJson(cyl));

    // SN000042: calibration 40 days ago (interval 30: overdue), bump 3 days
    // ago (interval 7: due in 4 days). SN000777: calibrated 10 days ago,
    // bump 10 days ago (overdue). SN123456: model 412, no snapshot (no
    // intervals known).
    auto seen = [&](const QString &serial, int model) {
        DetectorSeen s;
        s.detector = {serial, model};
        s.layout = QStringLiteral("p1");
        s.firmware = QStringLiteral("2.05");
        // Each detector is seen once, 60 days back. SN123456 appears only here, with model 412 and
        // no snapshot.
        s.at = m_now.addDays(-60);
        s.origin = {QStringLiteral("bench-1"), QStringLiteral("Иванов")};
        write(toJson(s, newUid()));
    };
    seen(QStringLiteral("SN000042"), 405);
    seen(QStringLiteral("SN000777"), 405);
    seen(QStringLiteral("SN123456"), 412);

    auto snapshot = [&](const QString &serial, int daysAgo, const QByteArray &content) {
        QVERIFY(!content.isEmpty());
        ConfigSnapshot s;
        s.detector = {serial, 405};
        s.at = m_now.addDays(-daysAgo);
        s.content = content;
        s.origin = {QStringLiteral("bench-1"), QStringLiteral("Иванов")};
        write(toJson(s, newUid()));
    };
    // SN000042 gets two snapshots, the 60-day one 50 days back and the 30-day one 45 days back, so
    // the newer one sets the intervals. Channel 2's threshold 1 goes from 5 to 12.5 between them.
    snapshot(QStringLiteral("SN000042"), 50, configuration(60, 7, 5.0f));
    snapshot(QStringLiteral("SN000042"), 45, configuration(30, 7, 12.5f));
    // SN000777 has one snapshot with 30-day calibration and 7-day bump intervals.
    snapshot(QStringLiteral("SN000777"), 50, configuration(30, 7, 5.0f));

    auto event = [&](const QString &serial, int channel, EventKind kind, CalibrationStep step, QDateTime at,
                     double asFound, double asLeft, double cylinder, bool passed) {
        // Every event uses CH4 in %VOL from the one cylinder, by the same operator.
        ChannelEvent e;
        e.detector = {serial, 405};
        e.channel = channel;
        e.kind = kind;
        e.step = step;
        e.at = at;
        e.asFound = asFound;
        e.asLeft = asLeft;
        e.cylinderValue = cylinder;
        e.gas = QStringLiteral("CH4");
        e.unit = QStringLiteral("%VOL");
        e.passed = passed;
        e.origin = {QStringLiteral("bench-1"), QStringLiteral("Иванов")};
        e.cylinderUid = m_cylinderUid;
        write(toJson(e, newUid()));
    };
    // Channel 2 of SN000042 loses sensitivity: 2.2, 1.5, then 1.0 on 2.2 gas.
    const QDateTime c1 = m_now.addDays(-400), c2 = m_now.addDays(-200), c3 = m_now.addDays(-40);
    // Span calibrations on channel index 1 found 2.2, 1.5 and 1.0 against 2.2 gas. The trend test
    // expects 2.2/2.2 = 100 %, 1.5/2.2 ≈ 68 % and 1.0/2.2 ≈ 45 %.
    event(QStringLiteral("SN000042"), 1, EventKind::Calibration, CalibrationStep::Span, c1, 2.2, 2.2, 2.2, true);
    event(QStringLiteral("SN000042"), 1, EventKind::Calibration, CalibrationStep::Span, c2, 1.5, 2.2, 2.2, true);
    // The zero step lies ten minutes before the last span, which puts both in one session for the
    // certificate and the certificate's latest session.
    event(QStringLiteral("SN000042"), 1, EventKind::Calibration, CalibrationStep::Zero, c3.addSecs(-600), 0.1, 0.0, 0,
          true);
    event(QStringLiteral("SN000042"), 1, EventKind::Calibration, CalibrationStep::Span, c3, 1.0, 2.2, 2.2, true);
    // The bump 3 days back (2026-05-29) plus the 7-day interval gives 2026-06-05, after m_now, so
    // it is not yet due.
    event(QStringLiteral("SN000042"), 0, EventKind::Bump, CalibrationStep::None, m_now.addDays(-3), 2.1, 2.1, 2.2,
          true);
    // SN000777's calibration and bump both happened 10 days back, on 2026-05-22.
    event(QStringLiteral("SN000777"), 0, EventKind::Calibration, CalibrationStep::Span, m_now.addDays(-10), 2.0,
          2.2, 2.2, true);
    event(QStringLiteral("SN000777"), 0, EventKind::Bump, CalibrationStep::None, m_now.addDays(-10), 2.1, 2.1, 2.2,
          true);

    // The newest SN000042 record, 2 days back, so the timeline's top row reads "Чтение архива: 500
    // записей".
    ArchiveSync sync;
    sync.detector = {QStringLiteral("SN000042"), 405};
    sync.at = m_now.addDays(-2);
    sync.firstRecord = 1;
    sync.lastRecord = 500;
    sync.recordsAdded = 500;
    write(toJson(sync, newUid()));
}

// Each call builds a new window, so every test reads the store anew.
std::unique_ptr<HistoryWindow> tst_history_window::window()
{
    auto w = std::make_unique<HistoryWindow>(m_settings);
    // Kept off so closing the window never deletes it while the unique_ptr still owns it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // Due dates and overdue colours are computed against m_now, not the wall clock.
    w->setNow(m_now);
    return w;
}

// A linear search by serial that returns -1 when the serial is not in the list.
int tst_history_window::rowOf(HistoryWindow &w, const QString &serial)
{
    for (int r = 0; r < w.detectorModel()->rowCount(); ++r)
        if (w.detectorModel()->detector(r).serial == serial)
            return r;
    return -1;
}

void tst_history_window::listAndSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("serials");
    // The order listed is the order the rows must appear in, since listAndSearch compares row by
    // row.
    QTest::newRow("all") << QString() << QStringList{"SN000042", "SN000777", "SN123456"};
    QTest::newRow("serial part") << QStringLiteral("0042") << QStringList{"SN000042"};
    // The search also matches the model code: "412" finds only SN123456.
    QTest::newRow("model code") << QStringLiteral("412") << QStringList{"SN123456"};
    QTest::newRow("nothing") << QStringLiteral("XYZ") << QStringList{};
}

void tst_history_window::listAndSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, serials);
    auto w = window();
    QVERIFY2(w->isOpen(), qPrintable(w->error()));
    // QTRY_COMPARE below polls, so the delay before the typed text is applied is waited out rather
    // than slept.
    child<QLineEdit>(w.get(), "lineEditSearch")->setText(search);
    // The typed text searches after a short pause.
    QTRY_COMPARE(w->detectorModel()->rowCount(), serials.size());
    DetectorListModel *m = w->detectorModel();
    for (int r = 0; r < serials.size(); ++r) {
        // The model column must show the same display name that models::displayName gives for the
        // code.
        QCOMPARE(m->data(m->index(r, DetectorListModel::Serial), Qt::DisplayRole).toString(), serials[r]);
        QCOMPARE(m->data(m->index(r, DetectorListModel::Model), Qt::DisplayRole).toString(),
                 models::displayName(quint16(m->detector(r).model)));
    }
}

void tst_history_window::overdueInRed_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("column");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<bool>("red");
    // SN000042's newest snapshot has the 30 days interval (the older one 60).
    QTest::newRow("calibration overdue") << "SN000042" << int(DetectorListModel::NextCalibration)
                                         << QDate(2026, 5, 22) << true;
    // Trace: the calibration 40 days back (2026-04-22) plus 30 days is 2026-05-22, before m_now,
    // hence red. The bump 2026-05-29 plus 7 days is 2026-06-05, still ahead.
    QTest::newRow("bump not yet due") << "SN000042" << int(DetectorListModel::NextBump) << QDate(2026, 6, 5) << false;
    // SN000777: the calibration on 2026-05-22 plus 30 days gives 2026-06-21.
    QTest::newRow("calibration not yet due") << "SN000777" << int(DetectorListModel::NextCalibration)
                                             << QDate(2026, 6, 21) << false;
    // SN000777's bump on 2026-05-22 plus 7 days is 2026-05-29, three days before m_now.
    QTest::newRow("bump overdue") << "SN000777" << int(DetectorListModel::NextBump) << QDate(2026, 5, 29) << true;
    // No snapshot means no interval, so the cell is empty and not coloured.
    QTest::newRow("no intervals known") << "SN123456" << int(DetectorListModel::NextCalibration) << QDate() << false;
}

void tst_history_window::overdueInRed()
{
    QFETCH(QString, serial);
    QFETCH(int, column);
    QFETCH(QDate, due);
    QFETCH(bool, red);
    auto w = window();
    const int row = rowOf(*w, serial);
    QVERIFY(row >= 0);
    DetectorListModel *m = w->detectorModel();
    const QModelIndex i = m->index(row, column);
    // Dates show as dd.MM.yyyy. An invalid QDate in the data row means the cell must be empty.
    QCOMPARE(m->data(i, Qt::DisplayRole).toString(), due.isValid() ? due.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    const QVariant fg = m->data(i, Qt::ForegroundRole);
    // Red counts only when a foreground role is set and its brush colour is exactly Qt::red.
    QCOMPARE(fg.isValid() && fg.value<QBrush>().color() == QColor(Qt::red), red);
    // Both SN000042 and SN000777 have one overdue date each, so the row is overdue. SN123456 has
    // none known.
    QCOMPARE(m->overdue(row), serial != QLatin1String("SN123456"));
}

void tst_history_window::timeline()
{
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    QTableWidget *t = child<QTableWidget>(w.get(), "tableTimeline");
    // 5 events, 2 snapshots, 1 synchronisation; newest first.
    QCOMPARE(t->rowCount(), 8);
    QCOMPARE(t->item(0, 1)->text(), QStringLiteral("Чтение архива: 500 записей"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("BUMP TEST"));
    QCOMPARE(t->item(2, 1)->text(), QStringLiteral("Калибровка чувствительности"));
    // Channel index 1 is shown one-based.
    QCOMPARE(t->item(2, 2)->text(), QStringLiteral("2"));
    // The cylinder column joins the event's value and unit with the lot from the cylinder record
    // the uid points to.
    QCOMPARE(t->item(2, 4)->text(), QStringLiteral("2.2 %VOL (LOT-7781)"));
    // The as-found value 1.0 prints without decimals.
    QCOMPARE(t->item(2, 5)->text(), QStringLiteral("1"));
    QCOMPARE(t->item(2, 7)->text(), QStringLiteral("годен"));
    QCOMPARE(t->item(3, 1)->text(), QStringLiteral("Калибровка нуля"));
    QCOMPARE(t->item(4, 1)->text(), QStringLiteral("Конфигурация при подключении"));
}

void tst_history_window::snapshotDifference_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QString>("interval1");
    QTest::addColumn<QString>("interval4");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("same");
    QTest::newRow("Russian") << false << QStringLiteral("Канал 2 (CH4): Порог 1")
                             << QStringLiteral("Канал 1 (CO): Интервал калибровки")
                             << QStringLiteral("Канал 4 (CO): Интервал калибровки") << QStringLiteral("%1 дн.")
                             << QStringLiteral("Конфигурации совпадают");
    // The field names and units follow the catalogue as the window's own texts do.
    QTest::newRow("English") << true << QStringLiteral("Channel 2 (CH4): Threshold 1")
                             << QStringLiteral("Channel 1 (CO): Calibration interval")
                             << QStringLiteral("Channel 4 (CO): Calibration interval") << QStringLiteral("%1 days")
                             << QStringLiteral("Configurations are identical");
}

void tst_history_window::snapshotDifference()
{
    QFETCH(bool, english);
    QFETCH(QString, days);
    QTranslator catalogue;
    // The guard removes the catalogue even when a QVERIFY returns early, so later tests run in
    // Russian.
    auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
    if (english) {
        // IVRA_BIN_DIR must be defined at build time and point to where the compiled .qm catalogue
        // lies.
        QVERIFY(catalogue.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
        QCoreApplication::installTranslator(&catalogue);
    }
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    // Snapshot rows are newest first: row 0 is the 30-day one (45 days back), row 1 the 60-day
    // one.
    QCOMPARE(child<QTableWidget>(w.get(), "tableSnapshots")->rowCount(), 2);
    // Older row first. The first column is each field's old value and the second its new one, as
    // the 60 → 30 expectation shows.
    QVERIFY(w->compareSnapshots(1, 0));
    QTableWidget *t = child<QTableWidget>(w.get(), "tableDifference");
    QMap<QString, QPair<QString, QString>> changes;
    for (int r = 0; r < t->rowCount(); ++r)
        changes.insert(t->item(r, 0)->text(), {t->item(r, 1)->text(), t->item(r, 2)->text()});
    // Each channel's calibration interval went from 60+10k to 30+10k days,
    // channel 2's threshold 1 from 5 to 12.5; nothing else.
    QFETCH(QString, threshold);
    // Threshold values carry the channel's unit, PPM here.
    QCOMPARE(changes.value(threshold), qMakePair(QStringLiteral("5 PPM"), QStringLiteral("12.5 PPM")));
    QFETCH(QString, interval1);
    QCOMPARE(changes.value(interval1), qMakePair(days.arg(60), days.arg(30)));
    QFETCH(QString, interval4);
    QCOMPARE(changes.value(interval4), qMakePair(days.arg(90), days.arg(60)));
    // Four calibration intervals plus one threshold. The bump interval is 7 in both, so it does
    // not show.
    QCOMPARE(changes.size(), 5);
    // The same snapshot twice: nothing differs.
    QVERIFY(w->compareSnapshots(0, 0));
    // With no differences the table holds a single row with the "identical" message.
    QCOMPARE(t->rowCount(), 1);
    QFETCH(QString, same);
    QCOMPARE(t->item(0, 0)->text(), same);
}

void tst_history_window::restoreHandsTheSnapshotOver()
{
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    QSignalSpy spy(w.get(), &HistoryWindow::restoreRequested);
    // Row 1 is the older 60-day snapshot. The signal carries the path of a file holding its exact
    // content, which must equal a fresh configuration(60, 7, 5.0f).
    QVERIFY(w->restoreSnapshot(1, false));
    QCOMPARE(spy.count(), 1);
    QFile f(spy.first().first().toString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), configuration(60, 7, 5.0f));
}

void tst_history_window::sensitivityTrend()
{
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    // Index 1 selects channel 2, the one with span calibrations. The zero step is not a trend row,
    // so four calibration events give three rows.
    child<QComboBox>(w.get(), "comboBoxChannel")->setCurrentIndex(1);
    QTableWidget *t = child<QTableWidget>(w.get(), "tableTrend");
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->item(0, 4)->text(), QStringLiteral("100 %"));
    QCOMPARE(t->item(1, 4)->text(), QStringLiteral("68 %"));
    QVERIFY(t->item(1, 4)->foreground().color() != QColor(Qt::red));
    // 45 % is under half of the cylinder value and is marked red. 68 % is not.
    QVERIFY(t->item(2, 4)->text().startsWith(QStringLiteral("45 % — менее половины")));
    QCOMPARE(t->item(2, 4)->foreground().color(), QColor(Qt::red));
    child<QComboBox>(w.get(), "comboBoxChannel")->setCurrentIndex(0);
    QCOMPARE(t->rowCount(), 0);
}

void tst_history_window::certificateText()
{
    // A missing tool fails the test instead of skipping it, so certificate checks are never
    // silently left out.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is missing: scripts/deps.sh installs it");
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    // Row 2: the last span calibration; its session holds the zero step
    // ten minutes before it, not the calibrations months earlier.
    const QString pdf = m_dir.filePath(QStringLiteral("certificate.pdf"));
    QString error;
    // Row 2 is the span 40 days back (see the timeline order).
    QVERIFY2(w->writeCertificate(2, pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    for (const QString &s : {QStringLiteral("Сервисный центр «Газ-Контроль»"), QStringLiteral("Свидетельство о калибровке"),
                             models::displayName(405), QStringLiteral("SN000042"), QStringLiteral("Иванов"),
                             QStringLiteral("LOT-7781"), QStringLiteral("чувствительность"), QStringLiteral("ноль"),
                             m_now.addDays(-40).toLocalTime().toString(QStringLiteral("dd.MM.yyyy")),
                             // next due: the session plus the 30 days interval
                             m_now.addDays(-10).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"))})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" missing in:\n") + text));
    // CH4 occurs exactly twice; the test ties this to the session's two steps, zero and span.
    QCOMPARE(text.count(QStringLiteral("CH4")), 2);
    // The span 200 days back is a separate session and must not be on this certificate.
    QVERIFY(!text.contains(m_now.addDays(-200).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"))));

    // After a calibration: the latest session from the history.
    Certificate latest;
    // The newest session of SN000042 holds the zero and the span from 40 days back.
    QVERIFY(Certificate::latest(*m_store, QStringLiteral("SN000042"), 405, false, m_settings.centreName, &latest));
    QCOMPARE(latest.events.size(), 2);
    // SN123456 has no events, so no certificate can be built.
    QVERIFY(!Certificate::latest(*m_store, QStringLiteral("SN123456"), 412, false, QString(), &latest));
}

void tst_history_window::certificateHeadings_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("Russian") << false
                             << QStringList{"Канал", "Этап", "Газ", "Баллон", "Партия", "До", "После", "Результат"};
    QTest::newRow("English") << true
                             << QStringList{"Channel", "Step", "Gas", "Cylinder", "Lot", "As found", "As left", "Result"};
}

// Every column heading of the certificate's table on one line, none broken
// inside a word by a column too narrow for it.
void tst_history_window::certificateHeadings()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is missing: scripts/deps.sh installs it");
    QFETCH(bool, english);
    QFETCH(QStringList, headings);
    QTranslator catalogue;
    auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
    if (english) {
        QVERIFY(catalogue.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
        QCoreApplication::installTranslator(&catalogue);
    }
    auto w = window();
    w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
    const QString pdf = m_dir.filePath(QStringLiteral("certificate-headings.pdf"));
    QVERIFY(w->writeCertificate(2, pdf));
    const QString text = pdfText(pdf);
    for (const QString &heading : headings)
        QVERIFY2(text.contains(heading), qPrintable(heading + QStringLiteral(" broken in:\n") + text));
}

void tst_history_window::csvExport()
{
    auto w = window();
    // Only SN000777 matches "777", so the export holds just its records.
    w->search(QStringLiteral("777"));
    const QString csv = m_dir.filePath(QStringLiteral("history.csv"));
    QString error;
    QVERIFY2(w->exportCsv(csv, &error), qPrintable(error));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The byte order mark is removed and rows are split on CRLF. SkipEmptyParts drops the empty
    // piece after the last line ending.
    const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4); // header, 2 events, 1 snapshot
    QVERIFY(lines[0].startsWith(QStringLiteral("Заводской номер;Прибор;Дата;Событие")));
    const QStringList bump = lines[1].split(QLatin1Char(';'));
    QCOMPARE(bump.value(0), QStringLiteral("SN000777"));
    // Both SN000777 events lie 10 days back at the same instant, so either may come first.
    QVERIFY(bump.value(3) == QStringLiteral("BUMP TEST") || bump.value(3) == QStringLiteral("Калибровка чувствительности"));
    // Field 11 is the cylinder lot and field 13 the operator, in the semicolon-separated columns.
    QCOMPARE(bump.value(11), QStringLiteral("LOT-7781"));
    QCOMPARE(bump.value(13), QStringLiteral("Иванов"));

    const QString xlsx = m_dir.filePath(QStringLiteral("history.xlsx"));
    QVERIFY2(w->exportXlsx(xlsx, &error), qPrintable(error));
    // Only checks that the workbook file is written and not empty.
    QVERIFY(QFileInfo(xlsx).size() > 0);
}

void tst_history_window::cylindersRegister()
{
    // A second store on the same SQLite file sees the cylinder written in initTestCase.
    Store store(m_settings.store, QStringLiteral("test-cylinders"));
    QVERIFY(store.open());
    CylindersDialog d(store);
    // On 2027-06-01 the fixture cylinder (expiry 2027-03-01) is past its date.
    d.setToday(QDate(2027, 6, 1));
    auto *table = d.findChild<QTableWidget *>(QStringLiteral("tableCylinders"));
    QCOMPARE(d.rowCount(), 1);
    QVERIFY(d.expiredAt(0)); // expired 2027-03-01
    QVERIFY(table->item(0, 4)->text().contains(QStringLiteral("просрочен")));

    d.findChild<QLineEdit *>(QStringLiteral("lineEditGas"))->setText(QStringLiteral("CO"));
    d.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBoxConcentration"))->setValue(50);
    d.findChild<QComboBox *>(QStringLiteral("comboBoxUnit"))->setCurrentText(QStringLiteral("PPM"));
    d.findChild<QLineEdit *>(QStringLiteral("lineEditLot"))->setText(QStringLiteral("A-1"));
    d.findChild<QDateEdit *>(QStringLiteral("dateEditExpiry"))->setDate(QDate(2028, 1, 1));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButtonAdd")), Qt::LeftButton);
    // Pressing Add with nothing selected adds a second cylinder.
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("CO"));
    QVERIFY(!d.expiredAt(1));

    // Editing the selected one changes it, adds none.
    table->selectRow(1);
    d.findChild<QLineEdit *>(QStringLiteral("lineEditLot"))->setText(QStringLiteral("A-2"));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pushButtonSave")), Qt::LeftButton);
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("A-2"));
    // The change reaches the store, not just the table.
    QCOMPARE(store.cylinders().value(1).lot, QStringLiteral("A-2"));
}

void tst_history_window::settingsFile()
{
    // These settings overwrite history.ini in m_dir.
    HistorySettings s;
    s.store.host = QStringLiteral("db.example");
    s.store.port = 5433;
    s.store.database = QStringLiteral("history");
    s.store.user = QStringLiteral("bench");
    s.centreName = QStringLiteral("Центр");
    QVERIFY(s.save());
    const HistorySettings back = HistorySettings::load();
    QCOMPARE(back.store.host, s.store.host);
    QCOMPARE(back.store.port, 5433);
    QCOMPARE(back.store.database, s.store.database);
    QCOMPARE(back.store.user, s.store.user);
    QCOMPARE(back.centreName, s.centreName);
    // The settings loaded back from the file describe a PostgreSQL store.
    QVERIFY(back.store.postgres());
    QSettings raw(HistorySettings::fileName(), QSettings::IniFormat);
    // No key may hold a password, whatever its case.
    for (const QString &key : raw.allKeys())
        QVERIFY2(!key.contains(QStringLiteral("pass"), Qt::CaseInsensitive), qPrintable(key));
    // Later tests save their own settings file.
    QFile::remove(HistorySettings::fileName());
}

// Write requests (function 16) the simulator received after `from` entries
// of its log, the clock writes of the refresh aside.
static int writesAfter(const SimProcess &sim, int from)
{
    // Entries marked RX are frames the simulator received. Byte 1 is the Modbus function code, and
    // bytes 2–3 the big-endian start register.
    const QVector<SimLogEntry> log = sim.log();
    int writes = 0;
    for (int i = from; i < log.size(); ++i) {
        const SimLogEntry &e = log[i];
        if (e.kind != "RX" || e.bytes.size() < 8 || quint8(e.bytes[1]) != 16)
            continue;
        // Only the low 12 bits of the register are compared. For example, 0x1100 masks to 0x0100,
        // which lies in the clock range and is not counted.
        const int reg = (quint8(e.bytes[2]) << 8 | quint8(e.bytes[3])) & 0x0FFF;
        if (reg < 0x00FE || reg > 0x0101)
            ++writes;
    }
    return writes;
}

void tst_history_window::menuOpensAndRestoreLoads()
{
    MainWindowFixture w;
    // A main window connected to a simulated 405 with the p1 layout.
    QVERIFY2(w.connect({"--model", "405", "--layout", "p1", "--steady"}, 405, "Admin"), qPrintable(w.error));
    // Kept to check that restoring from the history leaves the operator's last configuration file
    // alone.
    const QString lastFile = file_config_in;

    // The detector's configuration with channel 1's calibration interval
    // changed, as a snapshot; and a snapshot that is no configuration file.
    QTemporaryDir dir;
    NoDialogJob job;
    ConfigFile save(Command::instance(), job);
    save.file_config_out = dir.filePath(QStringLiteral("now.txt"));
    // The detector's current image is written to a file, then loaded back as an image to edit.
    QVERIFY(save.Write_config());
    QFile now(save.file_config_out);
    QVERIFY(now.open(QIODevice::ReadOnly));
    std::unique_ptr<DeviceImage> changed = SnapshotImage::load(now.readAll(), 405);
    QVERIFY(changed);
    // Choosing between 123 and 124 guarantees the value differs from the detector's current one,
    // so the restore must change it.
    const quint16 interval = Command::instance().p1.channel[0].calib_interval == 123 ? 124 : 123;
    changed->p1.channel[0].calib_interval = interval;
    ConfigFile write(*changed, job);
    write.file_config_out = dir.filePath(QStringLiteral("changed.txt"));
    QVERIFY(write.Write_config());
    QFile c(write.file_config_out);
    QVERIFY(c.open(QIODevice::ReadOnly));

    HistorySettings settings;
    settings.store.sqliteFile = dir.filePath(QStringLiteral("bench.sqlite"));
    QVERIFY(settings.save());
    {
        Store store(settings.store, QStringLiteral("test-restore"));
        QVERIFY(store.open());
        // The refused snapshot is older (2 days back) and the good one newer (1 day back). Newest
        // first, the good one is row 0 and the bad one row 1.
        History::ConfigSnapshot wrong{{QStringLiteral("SIM-1"), 405}, m_now.addDays(-2), SnapshotReason::Connect,
                                      QByteArray(100, '0'), {}};
        History::ConfigSnapshot good{{QStringLiteral("SIM-1"), 405}, m_now.addDays(-1), SnapshotReason::Connect,
                                     c.readAll(), {}};
        QVERIFY(store.write(toJson(wrong, newUid())));
        QVERIFY(store.write(toJson(good, newUid())));
    }

    QAction *action = w.window->findChild<QAction *>(QStringLiteral("action_history"));
    QVERIFY(action);
    // The history action sits in the first menu of the menu bar.
    QVERIFY(w.window->menuBar()->actions().first()->menu()->actions().contains(action));
    action->trigger();
    // The history window is a child of the main window, which is why findChild finds it.
    HistoryWindow *history = w.window->findChild<HistoryWindow *>();
    QVERIFY(history);
    QVERIFY(history->isVisible());
    QVERIFY2(history->isOpen(), qPrintable(history->error()));
    // SIM-1 is the only detector in this store.
    history->selectDetector(0);
    QCOMPARE(child<QTableWidget>(history, "tableSnapshots")->rowCount(), 2);

    // Not a configuration file of this model: refused by the load, nothing
    // written.
    int before = w.sim->log().size();
    {
        ModalAnswerer answers;
        // restoreSnapshot still returns true. The refusal shows up only as the size error the
        // answerer caught.
        QVERIFY(history->restoreSnapshot(1, false));
        QVERIFY2(answers.texts().contains(QStringLiteral("Ошибка размера файла конфигурации")),
                 qPrintable(answers.texts().join('\n')));
    }
    // A refused restore must send nothing to the detector.
    QCOMPARE(writesAfter(*w.sim, before), 0);

    // The good one: written to the detector, read back.
    before = w.sim->log().size();
    {
        ModalAnswerer answers;
        QVERIFY(history->restoreSnapshot(0, false));
        QVERIFY2(!answers.titles().contains(QStringLiteral("Ошибка")), qPrintable(answers.texts().join('\n')));
    }
    // More than five writes, besides the clock writes, are expected for a restore.
    QVERIFY(writesAfter(*w.sim, before) > 5);
    // The new interval was read back from the detector into the command image.
    QCOMPARE(Command::instance().p1.channel[0].calib_interval, interval);
    // The operator's last configuration file is not the history's.
    QCOMPARE(file_config_in, lastFile);
    // Sets the settings file name back to this test's own history.ini for the tests that follow.
    HistorySettings::setFileName(m_dir.filePath(QStringLiteral("history.ini")));
}

void tst_history_window::screenshots()
{
    const QString dir = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("IVRA_SCREENSHOT_DIR not set");
    // The window, its dialogs and a certificate in the program's font, in
    // Russian and then with the English catalogue installed, for a person
    // to look at.
    const QFont font = QApplication::font();
    // Changes the application font. The guard below restores it and removes the catalogue when the
    // test ends.
    applyProgramLook();
    QTranslator english;
    auto cleanup = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&english);
        QApplication::setFont(font);
    });
    // Laid out (column widths, scroll bars) as the technician sees it.
    auto picture = [&](QWidget *widget, const QString &name) {
        // Lets pending layout and painting finish before the widget is grabbed.
        QCoreApplication::processEvents();
        return widget->grab().save(dir + QLatin1Char('/') + name);
    };
    for (const QString &language : {QStringLiteral("ru"), QStringLiteral("en")}) {
        if (language == QLatin1String("en")) {
            QVERIFY(english.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
            QCoreApplication::installTranslator(&english);
        }
        auto w = window();
        w->show();
        w->selectDetector(rowOf(*w, QStringLiteral("SN000042")));
        QVERIFY(picture(w.get(), QStringLiteral("history_timeline-%1.png").arg(language)));
        child<QTabWidget>(w.get(), "tabWidget")->setCurrentIndex(1);
        // Row 1 against row 0: the older snapshot against the newer.
        w->compareSnapshots(1, 0);
        QVERIFY(picture(w.get(), QStringLiteral("history_snapshots-%1.png").arg(language)));
        child<QTabWidget>(w.get(), "tabWidget")->setCurrentIndex(2);
        child<QComboBox>(w.get(), "comboBoxChannel")->setCurrentIndex(1);
        QVERIFY(picture(w.get(), QStringLiteral("history_trend-%1.png").arg(language)));

        CylindersDialog cylinders(*m_store);
        cylinders.setToday(QDate(2027, 6, 1));
        cylinders.show();
        QVERIFY(picture(&cylinders, QStringLiteral("history_cylinders-%1.png").arg(language)));
        HistorySettingsDialog settings(m_settings);
        settings.show();
        QVERIFY(picture(&settings, QStringLiteral("history_settings-%1.png").arg(language)));

        // Row 2 is a calibration session, row 1 a bump test.
        for (const int row : {2, 1}) {
            const QString name = QStringLiteral("certificate-%1-%2").arg(row == 1 ? "bump" : "calibration", language);
            QVERIFY(w->writeCertificate(row, dir + QLatin1Char('/') + name + QStringLiteral(".pdf")));
            // Renders each certificate PDF to PNG at 60 dpi next to it. The exit code is not
            // checked.
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                               dir + QLatin1Char('/') + name + QStringLiteral(".pdf"), dir + QLatin1Char('/') + name});
        }
    }
}

QTEST_MAIN(tst_history_window)
#include "tst_history_window.moc"
