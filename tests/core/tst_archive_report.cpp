// Archive report: txt, CSV and xlsx exports of a small fixed archive file in
// each export mode compared with checked reports, the header repeated every
// 50 records, the time window, and the failures the operator must hear of
// (missing or empty input, a report name of no known format, a full disk,
// a cancelled export).
#include "archive_report.h"
#include "command.h"
#include "job_recorder.h"
#include "report_cells.h"
#include "testpaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

constexpr quint32 kSerial = 1234;
constexpr quint32 kT0 = 1700000000;  // first record of the fixture archive

QString fixture(const QString &name)
{
    return ivraSourceDir() + QStringLiteral("/tests/fixtures/archive_report/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A four-channel model 404 on the second register layout; channel 4 is
// switched off in the device image.
void setUpDetector(Command &cmd)
{
    cmd.device_code = 404;
    cmd.protocol_version = 1;
    cmd.channel_count = 4;
    cmd.device_time_unit_s = 1.0;
    const char *gases[4] = {"CH4", "CO", "H2S", "O2"};
    for (int k = 0; k < 4; ++k) {
        ChannelRecordP1 &c = cmd.p1.channel[k];
        c.channel_page = qint16(k == 3 ? cmd.channel_off_code : k);
        c.display_format = 0x0080;
        qstrncpy(c.gas_formula, gases[k], sizeof c.gas_formula);
        c.alarm_threshold_1 = 10.f + k;
        c.alarm_threshold_2 = 20.f + k;
        c.alarm_threshold_3 = 30.f + k;
        c.alarm_threshold_4 = 100.f;
        c.stel_limit = 15.f;
        c.twa_limit = 10.f;
        c.stel_interval = 900;
        c.last_calibration_time = kT0 - 86400;
    }
}

// Hex lines of `count` measurement records of a four-channel detector, one a
// second from kT0, numbered from 1.
void writeMeasurements(const QString &path, int count)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < count; ++i) {
        QByteArray r(120, '\0');
        r[0] = 4;
        qToLittleEndian<quint32>(quint32(i + 1), r.data() + 4);
        qToLittleEndian<quint32>(kT0 + quint32(i), r.data() + 8);
        f.write(r.toHex().toUpper() + "\r\n");
    }
}

} // namespace

class tst_archive_report : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void goldenText_data();
    void goldenText();
    void goldenXlsx_data();
    void goldenXlsx();
    void headerEveryFiftyRecords();
    void timeWindow_data();
    void timeWindow();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void writeErrorIsReported();
    void cancelledExportSaysSo();
    void synchronisedFileName();

private:
    QString exportTo(const QString &name, int mode, bool *ok, quint32 start = 0, quint32 stop = 0xFFFFFFFF);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Command> m_cmd;
    JobRecorder m_ui;
};

void tst_archive_report::initTestCase()
{
    // Report times are local times: pin the zone so the reports are fixed.
    qputenv("TZ", "UTC");
    tzset();
}

void tst_archive_report::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(fixture("IVM00001234.txt"), m_dir->filePath("IVM00001234.txt")));
    m_cmd = std::make_unique<Command>();
    setUpDetector(*m_cmd);
    m_ui = JobRecorder();
}

QString tst_archive_report::exportTo(const QString &name, int mode, bool *ok, quint32 start, quint32 stop)
{
    ArchiveReport report(*m_cmd, m_ui);
    report.setLogFolder(m_dir->path());
    report.setting_data_bump_test(0, kT0 - 2 * 86400);
    report.file_archive_out = m_dir->filePath(name);
    *ok = report.parce_archive(start, stop, 4, kSerial, mode);
    return report.file_archive_out;
}

void tst_archive_report::goldenText_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("mode");
    for (const char *suffix : {"txt", "csv"})
        for (int mode = 0; mode < 4; ++mode)
            QTest::addRow("%s mode %d", suffix, mode) << QString::fromLatin1(suffix) << mode;
}

void tst_archive_report::goldenText()
{
    QFETCH(QString, suffix);
    QFETCH(int, mode);
    bool ok = false;
    const QString out = exportTo(QStringLiteral("report.") + suffix, mode, &ok);
    QVERIFY(ok);
    QVERIFY2(m_ui.errors().isEmpty(), qPrintable(m_ui.errors().join('\n')));
    const QString expected = fixture(QStringLiteral("mode%1.%2").arg(mode).arg(suffix));
    if (qEnvironmentVariableIsSet("IVRA_WRITE_GOLDEN"))
        QFile::remove(expected), QFile::copy(out, expected);
    QCOMPARE(QString::fromUtf8(readAll(out)), QString::fromUtf8(readAll(expected)));
    QVERIFY(!m_ui.isOpen());

    if (suffix == QLatin1String("csv")) {
        // What a spreadsheet program sees: Python's csv module reads the
        // report; the first record row's fields come out where they belong.
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral(
                      "import csv,sys\n"
                      "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                      "i=next(i for i,r in enumerate(rows) if r and r[0].startswith('Дата/Время:'))\n"
                      "for r in rows[i+1:i+3]: print('|'.join(f.strip() for f in r if f.strip()))\n"),
                  out});
        QVERIFY(py.waitForFinished());
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() == 2);
        if (mode == 0) {
            QCOMPARE(lines[0], QStringLiteral("14-11-23 22:13:20|1|Включение"));
            // A unit carries no field end, so it shares its field with the
            // padding and the next channel's value.
            QCOMPARE(lines[1], QStringLiteral("14-11-23 22:14:20|2|Измерение|Нет|12.34|PPM          2.00"
                                              "|PPM           3.00|PPM           4.00|PPM           0.50|1.00|1.50|2.00"));
        }
    }
}

void tst_archive_report::goldenXlsx_data()
{
    QTest::addColumn<int>("mode");
    for (int mode = 0; mode < 4; ++mode)
        QTest::addRow("mode %d", mode) << mode;
}

void tst_archive_report::goldenXlsx()
{
    QFETCH(int, mode);
    bool ok = false;
    const QString out = exportTo(QStringLiteral("report.xlsx"), mode, &ok);
    QVERIFY(ok);
    QVERIFY2(m_ui.errors().isEmpty(), qPrintable(m_ui.errors().join('\n')));
    // openpyxl reads the workbook back: every non-empty cell with its fill
    // colour, and the merged ranges.
    const QByteArray dump = xlsxCells(out);
    const QString expected = fixture(QStringLiteral("mode%1.xlsx.dump").arg(mode));
    if (qEnvironmentVariableIsSet("IVRA_WRITE_GOLDEN")) {
        QFile f(expected);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dump);
    }
    QCOMPARE(QString::fromUtf8(dump), QString::fromUtf8(readAll(expected)));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice is not installed: the opens-without-repair check did not run");
    // LibreOffice opens the workbook without repair and converts it to
    // UTF-8 CSV; its own profile lives in the temporary folder.
    QProcess lo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir->filePath("lohome"));
    lo.setProcessEnvironment(env);
    lo.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                       QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                       m_dir->filePath("lo"), out});
    QVERIFY(lo.waitForFinished(180000));
    const QString csv = QString::fromUtf8(readAll(m_dir->filePath("lo/report.csv")));
    QVERIFY2(csv.contains(QStringLiteral("\nДата/Время:,Лог №:,Тип лога:,Статус прибора:,BUMP TEST:,1.CH4:")),
             qPrintable(csv.left(400)));
    QVERIFY(csv.contains(QStringLiteral("\n14-11-23 22:18:20,6,Измерение,FA3;,")));
}

void tst_archive_report::headerEveryFiftyRecords()
{
    writeMeasurements(m_dir->filePath("IVM00001234.txt"), 120);
    bool ok = false;
    const QString out = exportTo(QStringLiteral("report.txt"), 0, &ok);
    QVERIFY(ok);
    // Rows between record-title rows: 50, 50, 20; the legend only once.
    QList<int> runs;
    const QStringList lines = QString::fromUtf8(readAll(out)).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Дата/Время:")))
            runs.append(0);
        else if (!runs.isEmpty() && line.contains(QStringLiteral("Измерение")))
            ++runs.last();
    }
    QCOMPARE(runs, (QList<int>{50, 50, 20}));
    QCOMPARE(lines.count(QStringLiteral("x — номер канала ")), 1);
    QCOMPARE(lines.filter(QStringLiteral("Серийный номер:")).size(), 3);

    // In xlsx the whole header block comes again.
    const QString xl = exportTo(QStringLiteral("report.xlsx"), 0, &ok);
    QVERIFY(ok);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral(
                  "import openpyxl,sys\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "col=[c.value for c in ws['A']]\n"
                  "print(col.count('Дата/Время:'), col.count('x — номер канала'), "
                  "sum(1 for c in ws['C'] if c.value=='Измерение'), len(ws.merged_cells.ranges))\n"),
              xl});
    QVERIFY(py.waitForFinished());
    QCOMPARE(py.readAllStandardOutput().trimmed(), QByteArray("3 3 120 57"));
}

void tst_archive_report::timeWindow_data()
{
    QTest::addColumn<quint32>("start");
    QTest::addColumn<quint32>("stop");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("ends before the first record") << 0u << kT0 - 1 << QStringList{};
    QTest::newRow("stop inclusive") << 0u << kT0 + 120 << QStringList{"1", "2", "3"};
    QTest::newRow("start inclusive") << kT0 + 300 << 0xFFFFFFFFu << QStringList{"6", "7"};
    QTest::newRow("one record") << kT0 + 60 << kT0 + 60 << QStringList{"2"};
}

void tst_archive_report::timeWindow()
{
    QFETCH(quint32, start);
    QFETCH(quint32, stop);
    QFETCH(QStringList, numbers);
    bool ok = false;
    const QString out = exportTo(QStringLiteral("report.csv"), 0, &ok, start, stop);
    QVERIFY(ok);
    QStringList seen;
    bool rows = false;
    for (const QString &line : QString::fromUtf8(readAll(out)).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("Дата/Время:")))
            rows = true;
        else if (rows && !line.isEmpty())
            seen.append(line.mid(20, 10).section(',', 0, 0).trimmed());
    }
    seen.removeDuplicates();  // the settings record writes two rows
    QCOMPARE(seen, numbers);
}

void tst_archive_report::refusedBeforeWriting_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("missing input") << "none" << "report.txt" << QStringList{" : Ошибка открытия файла"};
    QTest::newRow("empty input") << "empty" << "report.txt" << QStringList{};
    QTest::newRow("unknown suffix") << "fixture" << "report.pdf"
                                    << QStringList{" : Отчёт можно сохранить только в файл txt, csv или xlsx"};
    QTest::newRow("suffix after the first dot") << "fixture" << "report.2024.txt"
                                    << QStringList{" : Отчёт можно сохранить только в файл txt, csv или xlsx"};
    QTest::newRow("suffix of another case") << "fixture" << "report.TXT"
                                    << QStringList{" : Отчёт можно сохранить только в файл txt, csv или xlsx"};
}

void tst_archive_report::refusedBeforeWriting()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QStringList, errors);
    if (input == QLatin1String("none"))
        QVERIFY(QFile::remove(m_dir->filePath("IVM00001234.txt")));
    if (input == QLatin1String("empty"))
        QFile(m_dir->filePath("IVM00001234.txt")).open(QIODevice::WriteOnly | QIODevice::Truncate);
    bool ok = true;
    const QString out = exportTo(output, 0, &ok);
    QVERIFY(!ok);
    QVERIFY(!QFile::exists(out));
    QCOMPARE(m_ui.errors(), errors);
    QCOMPARE(m_ui.opened(), 0);
}

void tst_archive_report::writeErrorIsReported()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // A "disk" that takes nothing: the report must not claim success.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), m_dir->filePath("full.txt")));
    bool ok = true;
    exportTo(QStringLiteral("full.txt"), 0, &ok);
    QVERIFY(!ok);
    QCOMPARE(m_ui.errors().size(), 1);
    QVERIFY(m_ui.errors().first().startsWith(QStringLiteral(" : Ошибка записи отчёта")));
    QVERIFY(!m_ui.isOpen());
}

void tst_archive_report::cancelledExportSaysSo()
{
    m_ui.cancelAtStep(3);
    bool ok = true;
    const QString out = exportTo(QStringLiteral("report.txt"), 0, &ok);
    QVERIFY(!ok);
    QCOMPARE(m_ui.errors(), QStringList{" : Экспорт прерван: в отчёте только часть записей"});
    QVERIFY(!m_ui.isOpen());
    // The two records read before the cancel stay in the report.
    const QString text = QString::fromUtf8(readAll(out));
    QVERIFY(text.contains(QStringLiteral("Включение")));
    QVERIFY(text.contains(QStringLiteral("Измерение")));
    QVERIFY(!text.contains(QStringLiteral("Настройка")));
}

void tst_archive_report::synchronisedFileName()
{
    for (quint16 code : {quint16(404), quint16(420)}) {
        m_cmd->device_code = code;
        const QString name = code == 420 ? QStringLiteral("IVRAM4P0001234.txt") : QStringLiteral("IVRAM00001234.txt");
        QVERIFY(QFile::copy(fixture("IVM00001234.txt"), m_dir->filePath(name)));
        m_ui = JobRecorder();
        ArchiveReport report(*m_cmd, m_ui);
        report.setLogFolder(m_dir->path());
        report.file_archive_out = m_dir->filePath("sync.csv");
        QVERIFY(report.parce_archive_sync(4, kSerial, 0));
        QCOMPARE(report.file_archive_in, m_dir->filePath(name));
        QCOMPARE(report.recordsWritten(), qint64(7));
    }
}

QTEST_GUILESS_MAIN(tst_archive_report)
#include "tst_archive_report.moc"
