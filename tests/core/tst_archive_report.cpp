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
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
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

// One record of `size` bytes as a line of an archive file (hex digits and
// CR LF): a measurement record numbered `number`, one minute apart from kT0.
QByteArray recordLine(quint32 number, int size = 120)
{
    QByteArray r(size, '\0');
    r[0] = 4;
    qToLittleEndian<quint32>(number, r.data() + 4);
    qToLittleEndian<quint32>(kT0 + 60 * number, r.data() + 8);
    return r.toHex().toUpper() + "\r\n";
}

void writeLines(const QString &path, const QList<QByteArray> &lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray &line : lines)
        f.write(line);
}

QString ru(const char *source) { return QCoreApplication::translate("ArchiveReport", source); }
// A field text without its field end.
QString field(const char *source) { return ru(source).chopped(1); }

// A detector of `model` with n channels on the second layout, every channel
// switched on, for the title tests.
void setUpModel(Command &cmd, quint16 model)
{
    cmd.SetModel(model);
    cmd.protocol_version = 1;
    const char *gases[6] = {"CH4", "CO", "H2S", "O2", "NO2", "SO2"};
    for (int k = 0; k < cmd.channel_count; ++k) {
        ChannelRecordP1 &c = cmd.p1.channel[k];
        c.channel_page = qint16(k);
        c.display_format = 0x0080;
        qstrncpy(c.gas_formula, gases[k], sizeof c.gas_formula);
        c.alarm_threshold_1 = 10.f + k;
        c.alarm_threshold_2 = 20.f + k;
        c.alarm_threshold_3 = 30.f + k;
        c.alarm_threshold_4 = 100.f + k;
        c.stel_limit = 15.f + k;
        c.twa_limit = 5.f + k;
        c.stel_interval = quint16(900 + k);
        c.last_calibration_time = kT0 - 86400;
    }
}

// Archive of n channels: record 1 changes the settings of every channel,
// records 2 to `count` are measurements whose every field has its own value
// (see titlesOverTheirFields).
void writeTitleArchive(const QString &path, int n, int count)
{
    const int size = 24 + 24 * n;
    QList<QByteArray> lines;
    QByteArray e(size, '\0');
    qToLittleEndian<quint16>(quint16(((1u << n) - 1) << 4), e.data());
    qToLittleEndian<quint32>(1, e.data() + 4);
    qToLittleEndian<quint32>(kT0 + 60, e.data() + 8);
    qToLittleEndian<quint16>(15, e.data() + 16);          // bump test interval
    qToLittleEndian<quint32>(kT0 - 3600, e.data() + 20);  // last bump test
    for (int k = 0; k < n; ++k) {
        char *b = e.data() + 24 + 24 * k;
        for (int i = 0; i < 6; ++i)  // thresholds 1 to 3, range, STEL and TWA limits
            qToLittleEndian<quint16>(quint16(1000 * (i + 1) + 10 * k + 1), b + 2 + 2 * i);
        qToLittleEndian<quint16>(quint16(600 + k), b + 14);  // STEL interval
        qToLittleEndian<quint16>(quint16(31 + k), b + 16);   // calibration interval
        qToLittleEndian<quint16>(0x0080, b + 18);
        qToLittleEndian<quint32>(kT0 - 2 * 86400, b + 20);
    }
    lines << e.toHex().toUpper() + "\r\n";
    for (int number = 2; number <= count; ++number) {
        QByteArray r(size, '\0');
        r[0] = 4;
        qToLittleEndian<quint32>(quint32(number), r.data() + 4);
        qToLittleEndian<quint32>(kT0 + 60 * quint32(number), r.data() + 8);
        r[12] = char(0x80);                                // bump test
        qToLittleEndian<quint16>(0x0002, r.data() + 14);   // WA1: an error row in every mode
        qToLittleEndian<quint16>(87, r.data() + 16);       // battery
        qToLittleEndian<qint16>(2345, r.data() + 18);      // 23.45 degrees
        for (int k = 0; k < n; ++k) {
            char *b = r.data() + 24 + 24 * k;
            qToLittleEndian<quint16>(quint16(3000 + k), b + 4);             // zero ADC
            qToLittleEndian<quint16>(quint16(4000 + k), b + 6);             // span ADC
            qToLittleEndian<quint16>(quint16(100 * number + k), b + 12);    // concentration
            qToLittleEndian<quint16>(quint16(7000 + 10 * number + k), b + 14); // TWA
            qToLittleEndian<quint16>(0x0080, b + 16);
        }
        lines << r.toHex().toUpper() + "\r\n";
    }
    writeLines(path, lines);
}

// A device time as the report shows it (the zone is UTC here).
QString shownTime(quint32 t, bool seconds, double unit = 1.0)
{
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(t * unit)), Qt::UTC)
        .toString(seconds ? QStringLiteral("dd-MM-yy hh:mm:ss") : QStringLiteral("dd-MM-yy hh:mm"));
}

QString num2(double v) { return QString::asprintf("%.2f", v); }

// A catalogue whose first legend line is longer than a spreadsheet cell
// holds (32,767 characters).
class OverlongLegend : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "ArchiveReport") == 0 && QString::fromUtf8(source) == QStringLiteral("x — номер канала;"))
            return QString(40000, QLatin1Char('x')) + QLatin1Char(';');
        return QString();
    }
};

// Per sheet of a workbook: its name, its row count, its first cell and the
// record numbers (column B of the rows below a record-title row), one line
// a sheet: "name|rows|A1|n1,n2,...".
QStringList sheetsOf(const QString &path)
{
    QByteArray py;
    const bool ran = runPython(QStringLiteral(
                  "import openpyxl,sys\n"
                  "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                  "for ws in wb.worksheets:\n"
                  "  rows=list(ws.iter_rows(values_only=True))\n"
                  "  nums=[str(r[1]) for r in rows if len(r)>1 and str(r[1]).isdigit()]\n"
                  "  print('%s|%d|%s|%s'%(ws.title,len(rows),rows[0][0] if rows else '',','.join(nums)))\n"),
                                {path}, &py, 600000);
    if (!ran)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(py)};
    return QString::fromUtf8(py).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An operator who keeps only the errors: a run of a million records through
// it measures the export, not a record of every progress step.
class QuietJob : public JobUi
{
public:
    void open(const QString &, const QString &, int, int) override {}
    void close() override {}
    void processEvents() override {}
    void setValue(int) override {}
    void setLabel(const QString &) override {}
    bool cancelled() const override { return false; }
    void showError(const QString &title, const QString &text) override { errors << title + QStringLiteral(": ") + text; }
    bool ask(const QString &, const QString &) override { return true; }
    QStringList errors;
};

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
    void damagedLinesAreSkipped_data();
    void damagedLinesAreSkipped();
    void titlesOverTheirFields_data();
    void titlesOverTheirFields();
    void xlsxNumbersReadAsTheText_data();
    void xlsxNumbersReadAsTheText();
    void progressShownTenTimesASecond();
    void xlsxContinuesOnFurtherSheets();
    void refusedCellIsReported();
    void largeXlsx();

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
        QByteArray py;
        const bool ran = runPython(QStringLiteral(
                      "import csv,sys\n"
                      "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8',newline='')))\n"
                      "i=next(i for i,r in enumerate(rows) if r and r[0].startswith('Дата/Время:'))\n"
                      "for r in rows[i+1:i+3]: print('|'.join(f.strip() for f in r if f.strip()))\n"),
                                    {out}, &py);
        QVERIFY2(ran, py.constData());
        const QStringList lines = QString::fromUtf8(py).split('\n', Qt::SkipEmptyParts);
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
    QByteArray py;
    const bool ran = runPython(QStringLiteral(
                  "import openpyxl,sys\n"
                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "col=[c.value for c in ws['A']]\n"
                  "print(col.count('Дата/Время:'), col.count('x — номер канала'), "
                  "sum(1 for c in ws['C'] if c.value=='Измерение'), sorted(str(r) for r in ws.merged_cells.ranges)[:2], "
                  "len(ws.merged_cells.ranges))\n"),
                                {xl}, &py);
    QVERIFY2(ran, py.constData());
    // The legend lines span columns A to C in the sheet's first header only
    // (19 lines of a 404); the repeated ones stand in column A. A merged
    // range per repeated line would be kept in memory until the workbook is
    // saved: a million records would hold 400,000 of them.
    QCOMPARE(py.trimmed(), QByteArray("3 3 120 ['A10:C10', 'A11:C11'] 19"));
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
        // Records of the model's own size: lines of another size are damaged.
        QList<QByteArray> lines;
        for (quint32 n = 1; n <= 7; ++n)
            lines << recordLine(n, models::of(code).archiveRecordSize);
        writeLines(m_dir->filePath(name), lines);
        m_ui = JobRecorder();
        ArchiveReport report(*m_cmd, m_ui);
        report.setLogFolder(m_dir->path());
        report.file_archive_out = m_dir->filePath("sync.csv");
        QVERIFY(report.parce_archive_sync(4, kSerial, 0));
        QCOMPARE(report.file_archive_in, m_dir->filePath(name));
        QCOMPARE(report.recordsWritten(), qint64(7));
    }
}

void tst_archive_report::damagedLinesAreSkipped_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<qint64>>("numbers");  // the records the report must hold
    QTest::addColumn<int>("damaged");

    QList<QByteArray> good;
    for (quint32 n = 1; n <= 6; ++n)
        good << recordLine(n);
    const QList<qint64> all{1, 2, 3, 4, 5, 6};
    const QList<qint64> without4{1, 2, 3, 5, 6};
    const auto replace4 = [&](const QByteArray &line) {
        QList<QByteArray> l = good;
        l[3] = line;
        return l;
    };
    const auto insert = [&](const QByteArray &line) {
        QList<QByteArray> l = good;
        l.insert(3, line);
        return l;
    };
    QByteArray nonHex = recordLine(4);
    nonHex[41] = 'G';
    QByteArray noLineEnd = good.last();
    noLineEnd.chop(2);

    struct Case { const char *name; QList<QByteArray> lines; QList<qint64> numbers; int damaged; };
    const QVector<Case> cases = {
        // A synchronisation that stopped on a full disk in the middle of record 7.
        {"cut last line", good + QList<QByteArray>{recordLine(7).left(100)}, all, 1},
        {"cut line with its line end", replace4(recordLine(4).left(100) + "\r\n"), without4, 1},
        {"garbage", insert("Disk full? -- not a record at all\r\n"), all, 1},
        {"non-hex digit in a record", replace4(nonHex), without4, 1},
        {"odd digit count", replace4(recordLine(4).mid(1)), without4, 1},
        {"too long by a channel block", insert(recordLine(99, 144)), all, 1},
        {"longer than any record", insert(recordLine(98, 400)), all, 1},
        {"too short: a record of one channel", insert(recordLine(97, 48)), all, 1},
        {"empty line in the middle", insert("\r\n"), all, 1},
        {"last line without CR LF", good.mid(0, 5) + QList<QByteArray>{noLineEnd}, all, 0},
        {"line ended by LF alone", replace4(recordLine(4).chopped(2) + "\n"), all, 0},
        {"several", insert("\r\n") + QList<QByteArray>{"zz\r\n", recordLine(7).left(31)}, all, 3},
    };
    for (const char *suffix : {"txt", "csv", "xlsx"})
        for (const Case &c : cases)
            QTest::addRow("%s, %s", c.name, suffix) << QString::fromLatin1(suffix) << c.lines << c.numbers << c.damaged;
}

void tst_archive_report::damagedLinesAreSkipped()
{
    QFETCH(QString, suffix);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<qint64>, numbers);
    QFETCH(int, damaged);
    writeLines(m_dir->filePath("IVRAM00001234.txt"), lines);

    ArchiveReport report(*m_cmd, m_ui);
    report.setLogFolder(m_dir->path());
    report.file_archive_out = m_dir->filePath(QStringLiteral("report.") + suffix);
    QVERIFY(report.parce_archive_sync(4, kSerial, 0));
    QVERIFY2(m_ui.errors().isEmpty(), qPrintable(m_ui.errors().join('\n')));
    QString error;
    QCOMPARE(reportRecordNumbers(report.file_archive_out, nullptr, &error), numbers);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(report.recordsWritten(), qint64(numbers.size()));
    QCOMPARE(report.damagedLines(), qint64(damaged));
    QCOMPARE(report.status(), damaged == 0 ? QStringLiteral("Отчёт сохранён")
                                           : QStringLiteral("Отчёт сохранён, пропущено повреждённых строк: %1").arg(damaged));
}

void tst_archive_report::titlesOverTheirFields_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("english");
    for (int model : {411, 404, 420})
        for (int mode = 0; mode < 4; ++mode)
            for (const char *suffix : {"txt", "csv"})
                for (bool english : {false, true})
                    QTest::addRow("%d, mode %d, %s, %s", model, mode, suffix, english ? "en" : "ru")
                        << model << mode << QString::fromLatin1(suffix) << english;
}

void tst_archive_report::titlesOverTheirFields()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QString, suffix);
    QFETCH(bool, english);
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral("Ivra_Configuration_en_US.qm"), QStringLiteral(IVRA_BIN_DIR)));
        QCoreApplication::installTranslator(&translator);
    }
    auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });

    setUpModel(*m_cmd, quint16(model));
    const int n = m_cmd->channel_count;
    const double unit = m_cmd->device_time_unit_s;
    constexpr int kCount = 120;  // the titles come three times
    writeTitleArchive(m_dir->filePath(model == 420 ? QStringLiteral("IVRAM4P0001234.txt") : QStringLiteral("IVRAM00001234.txt")),
                      n, kCount);
    ArchiveReport report(*m_cmd, m_ui);
    report.setLogFolder(m_dir->path());
    report.setting_data_bump_test(kT0 - 7200, kT0 - 3 * 86400);
    report.file_archive_out = m_dir->filePath(QStringLiteral("titles.") + suffix);
    QVERIFY(report.parce_archive_sync(quint16(n), kSerial, mode));
    const bool csv = suffix == QLatin1String("csv");
    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char(' ');
    const QStringList lines = QString::fromUtf8(readAll(report.file_archive_out)).split(QStringLiteral("\r\n"));
    const bool full = mode >= 2;

    // Each title with the text its field starts with in the rows under it.
    struct Title { QString text; QString value; };
    const auto gas = [&](int k) { return QStringLiteral("%1.").arg(k + 1) + QString::fromLatin1(m_cmd->p1.channel[k].gas_formula); };
    const auto measurementTitles = [&](int number) {
        QVector<Title> t = {{field("Дата/Время:;"), shownTime(kT0 + 60 * quint32(number), true, unit)},
                            {field("Лог №:;"), QString::number(number)},
                            {field("Тип лога:;"), field("Измерение;")},
                            {field("Статус прибора:;"), QStringLiteral("WA1")},
                            {field("BUMP TEST:;"), field("Да;")}};
        for (int k = 0; k < n; ++k) {
            t.append({gas(k) + QLatin1Char(':'), num2((100 * number + k) / 100.0) + sep});
            t.append({gas(k) + field(" TWA:;"), num2((7000 + 10 * number + k) / 100.0) + sep});
            if (full) {
                t.append({gas(k) + field(" АЦП 0:;"), QString::number(3000 + k) + sep});
                t.append({gas(k) + field(" АЦП д.:;"), QString::number(4000 + k) + sep});
            }
        }
        if (full) {
            t.append({field("Заряд батареи:;"), QStringLiteral("87") + sep});
            t.append({field("Температура:;"), QStringLiteral("23.45") + sep});
        }
        return t;
    };
    const auto settingsTitles = [&](int k) {
        const auto raw = [&](int i) { return num2((1000 * (i + 1) + 10 * k + 1) / 100.0); };
        return QVector<Title>{{field("Дата/Время:;"), shownTime(kT0 + 60, true, unit)},
                              {field("Лог №:;"), QStringLiteral("1") + sep},
                              {field("Тип лога:;"), ru("Настройка ") + gas(k) + sep},
                              {field("Интервал калибровки:;"), QString::number(31 + k) + sep},
                              {field("Дата последней калибровки:;"), shownTime(kT0 - 2 * 86400, false, unit)},
                              {field("Интервал BUMP TEST:;"), QStringLiteral("15") + sep},
                              {field("Дата последнего BUMP TEST:;"), shownTime(kT0 - 3600, false, unit)},
                              {field("Порог 1:;"), raw(0) + sep},
                              {field("Порог 2:;"), raw(1) + sep},
                              {field("Порог 3:;"), raw(2) + sep},
                              {field("Диапазон:;"), raw(3) + sep},
                              {field("Порог TWA:;"), raw(5) + sep},
                              {field("Порог STEL:;"), raw(4) + sep},
                              {field("Интервал STEL:;"), QString::number(600 + k) + sep}};
    };
    const auto channelTitles = [&](int k) {
        const ChannelRecordP1 &c = m_cmd->p1.channel[k];
        QVector<Title> t;
        if (k == 0)
            t.append({field("Серийный номер:;"),
                      (model == 420 ? QStringLiteral("IVM4P0001234") : QStringLiteral("IVM00001234")) + sep});
        t << Title{field("Канал:;"), QStringLiteral("%1. ").arg(k + 1) + QString::fromLatin1(c.gas_formula) + sep}
          << Title{field("Статус:;"), ru("Канал включен;").chopped(1) + sep}
          << Title{field("Единица измерения:;"), QStringLiteral("PPM")}
          << Title{field("Дата последней калибровки:;"), shownTime(kT0 - 86400, false, unit) + sep}
          << Title{field("Дата последнего BUMP TEST:;"), shownTime(kT0 - 7200, false, unit) + sep}
          << Title{field("Порог 1:;"), num2(c.alarm_threshold_1) + sep}
          << Title{field("Порог 2:;"), num2(c.alarm_threshold_2) + sep}
          << Title{field("Порог 3:;"), num2(c.alarm_threshold_3) + sep}
          << Title{field("Диапазон:;"), num2(c.alarm_threshold_4) + sep}
          << Title{field("Порог TWA:;"), num2(c.twa_limit) + sep}
          << Title{field("Порог STEL:;"), num2(c.stel_limit) + sep}
          << Title{field("Интервал STEL:;"), QString::number(c.stel_interval) + sep};
        return t;
    };

    // Where a title starts on its line: the first place it stands as a whole
    // field (at the line's start or after a separator, followed by one).
    const auto columnOf = [&](const QString &line, const QString &title) {
        for (int from = 0;;) {
            const int at = line.indexOf(title + sep, from);
            if (at <= 0 || line.at(at - 1) == QLatin1Char(' ') || line.at(at - 1) == sep)
                return at;
            from = at + 1;
        }
    };
    int recordTitleRows = 0, channelTitleRows = 0, checkedRows = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool recordTitles = lines[i].startsWith(field("Дата/Время:;") + sep);
        const bool tableTitles = lines[i].startsWith(field("Серийный номер:;") + sep);
        if (!recordTitles && !tableTitles)
            continue;
        (recordTitles ? recordTitleRows : channelTitleRows)++;
        for (int j = i + 1, row = 0; j < lines.size() && !lines[j].isEmpty() && !lines[j].startsWith(field("Дата/Время:;")); ++j, ++row) {
            const QString &data = lines[j];
            QVector<Title> titles;
            if (tableTitles)
                titles = channelTitles(row);
            else if (data.contains(ru("Настройка ")))
                titles = settingsTitles(row);
            else
                titles = measurementTitles(data.mid(20, 10).section(sep, 0, 0).trimmed().toInt());
            for (const Title &t : titles) {
                const int column = columnOf(lines[i], t.text);
                QVERIFY2(column >= 0, qPrintable(QStringLiteral("title \"%1\" missing from line %2: %3").arg(t.text).arg(i).arg(lines[i])));
                const bool starts = column == 0 || data.at(column - 1) == QLatin1Char(' ') || data.at(column - 1) == sep;
                QVERIFY2(data.mid(column).startsWith(t.value) && starts,
                         qPrintable(QStringLiteral("title \"%1\" at column %2 of line %3, its field \"%4\" at %5:\n%6\n%7")
                                        .arg(t.text).arg(column).arg(i).arg(t.value).arg(data.indexOf(t.value))
                                        .arg(lines[i], data)));
            }
            ++checkedRows;
        }
    }
    QCOMPARE(recordTitleRows, 3);
    QCOMPARE(channelTitleRows, 3);
    QVERIFY(checkedRows >= kCount - 1);
}

void tst_archive_report::xlsxNumbersReadAsTheText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("units");
    for (int mode = 0; mode < 4; ++mode) {
        QTest::addRow("mode %d", mode) << mode << false;
        QTest::addRow("mode %d, four units, -0.00 and nan", mode) << mode << true;
    }
}

void tst_archive_report::xlsxNumbersReadAsTheText()
{
    // Numbers (record numbers, concentrations with their units, TWA, ADC
    // counts, battery, temperature, intervals, thresholds, ranges) are
    // number cells that a spreadsheet can sum; what it shows of them is
    // what the txt report of the same archive shows.
    QFETCH(int, mode);
    QFETCH(bool, units);
    if (units) {
        for (int k = 0; k < 4; ++k)
            m_cmd->p1.channel[k].display_format = quint16(0x0080 | k);  // PPM, mg/m3, %LEL, %VOL
        m_cmd->p1.channel[0].alarm_threshold_1 = -0.001f;  // shown "-0.00": stays text
        m_cmd->p1.channel[1].alarm_threshold_2 = qQNaN();  // shown "nan": stays text
    }
    bool ok = false;
    const QString txt = exportTo(QStringLiteral("report.txt"), mode, &ok);
    QVERIFY(ok);
    const QString xlsx = exportTo(QStringLiteral("report.xlsx"), mode, &ok);
    QVERIFY(ok);
    QVERIFY2(m_ui.errors().isEmpty(), qPrintable(m_ui.errors().join('\n')));
    QString counts;
    const QStringList differences = xlsxAgainstText(xlsx, txt, &counts);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    // Rows of every kind were compared (the fixture has measurements, events
    // and settings), and three channel rows (channel 4 is off).
    const QStringList c = counts.split(QLatin1Char(' '));
    QCOMPARE(c.size(), 8);
    QVERIFY2(c[1].toInt() >= 2 && c[3] == QLatin1String("3") && c[5].toInt() > 3 * 7, qPrintable(counts));
    if (units) {
        const QString cells = QString::fromUtf8(xlsxCells(xlsx));
        for (const char *format : {"'0.00 \"PPM\"'", "'0.00 \"mg/m3\"'", "'0.00 \"%LEL\"'", "'0.00 \"%VOL\"'"})
            QVERIFY2(cells.contains(QLatin1String(format)), format);
        QVERIFY(cells.contains(QStringLiteral("'-0.00' s")));
        QVERIFY(cells.contains(QStringLiteral("'nan' s")));
    }
}

void tst_archive_report::progressShownTenTimesASecond()
{
    // Redrawing the progress label costs more than writing a record: the
    // export shows its progress at most every 100 ms, and its end. Every
    // record is still a step at which the operator can cancel.
    constexpr int kRecords = 3000;
    writeMeasurements(m_dir->filePath("IVM00001234.txt"), kRecords);
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    exportTo(QStringLiteral("report.csv"), 0, &ok);
    const qint64 ms = timer.elapsed();
    QVERIFY(ok);
    const QStringList calls = m_ui.calls();
    const int labels = calls.filter(QRegularExpression(QStringLiteral("^label "))).size();
    const int values = calls.filter(QRegularExpression(QStringLiteral("^value "))).size();
    QVERIFY2(labels >= 1 && labels <= 2 + ms / 100, qPrintable(QStringLiteral("%1 labels in %2 ms").arg(labels).arg(ms)));
    QVERIFY2(values >= 1 && values <= 2 + ms / 100, qPrintable(QStringLiteral("%1 values in %2 ms").arg(values).arg(ms)));
    QVERIFY(m_ui.steps() >= kRecords);
    // The end is shown as before: the whole file done, no time left.
    QCOMPARE(m_ui.value(), 100);
    QCOMPARE(m_ui.label(), QCoreApplication::translate("ArchiveReport", "Выполнение процесса компоновки,\nосталось %n секунд",
                                                        nullptr, 0));
    QCOMPARE(calls.last(), QStringLiteral("close"));
}

void tst_archive_report::xlsxContinuesOnFurtherSheets()
{
    // 700 records, every seventh a settings change of three channels (three
    // rows), on sheets of at most 200 rows: each sheet opens with the header
    // block, every record is in the workbook once, in order, and no record's
    // rows are split over two sheets.
    constexpr int kRecords = 700, kRows = 200;
    QList<QByteArray> lines;
    for (quint32 n = 1; n <= kRecords; ++n) {
        QByteArray line = recordLine(n);
        if (n % 7 == 0)
            line.replace(0, 4, "7000");  // event word 0x0070: channels 1 to 3 changed (little-endian)
        lines << line;
    }
    writeLines(m_dir->filePath("IVM00001234.txt"), lines);
    ArchiveReport report(*m_cmd, m_ui);
    report.setLogFolder(m_dir->path());
    report.setSheetRowLimit(kRows);
    report.file_archive_out = m_dir->filePath("sheets.xlsx");
    QVERIFY(report.parce_archive(0, 0xFFFFFFFF, 4, kSerial, 0));
    QVERIFY2(m_ui.errors().isEmpty(), qPrintable(m_ui.errors().join('\n')));

    const QStringList sheets = sheetsOf(report.file_archive_out);
    QCOMPARE(sheets.size(), report.sheets());
    QVERIFY2(sheets.size() >= 4, qPrintable(sheets.join('\n')));
    QList<qint64> numbers;
    for (int i = 0; i < sheets.size(); ++i) {
        const QStringList parts = sheets[i].split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0], QStringLiteral("Архив %1").arg(i + 1));
        QVERIFY2(parts[1].toInt() <= kRows, qPrintable(sheets[i].left(80)));
        QCOMPARE(parts[2], QStringLiteral("x — номер канала"));
        qint64 last = -1;
        for (const QString &n : parts[3].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // The rows of a settings record stand together on one sheet.
            if (n.toLongLong() != last)
                numbers << n.toLongLong();
            last = n.toLongLong();
        }
    }
    QList<qint64> all;
    for (qint64 n = 1; n <= kRecords; ++n)
        all << n;
    QCOMPARE(numbers, all);
}

void tst_archive_report::refusedCellIsReported()
{
    // The spreadsheet library refuses a text longer than a cell holds: the
    // export says the report is not whole instead of leaving a gap.
    OverlongLegend catalogue;
    QCoreApplication::installTranslator(&catalogue);
    auto cleanup = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
    bool ok = true;
    const QString out = exportTo(QStringLiteral("report.xlsx"), 0, &ok);
    QVERIFY(!ok);
    QCOMPARE(m_ui.errors(), QStringList{QStringLiteral(" : Ошибка записи отчёта: ") + out});
    QVERIFY(!m_ui.isOpen());
}

// A synchronised archive past one sheet, when IVRA_XLSX_RECORDS gives the
// record count: every record in the workbook, with the time and the peak
// memory of the export. The full run (some minutes, most of them Python
// reading the workbook back) needs a longer test time-out:
//   IVRA_XLSX_RECORDS=1100000 QTEST_FUNCTION_TIMEOUT=1800000 tst_archive_report largeXlsx
void tst_archive_report::largeXlsx()
{
    const int records = qEnvironmentVariableIntValue("IVRA_XLSX_RECORDS");
    if (records <= 0)
        QSKIP("IVRA_XLSX_RECORDS not set");
    m_cmd->SetModel(411);
    m_cmd->protocol_version = 0;
    {
        QFile f(m_dir->filePath("IVRAM00001234.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (quint32 n = 1; n <= quint32(records); ++n) {
            chunk += recordLine(n, 48);
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
    QuietJob job;
    ArchiveReport report(*m_cmd, job);
    report.setLogFolder(m_dir->path());
    report.file_archive_out = m_dir->filePath("large.xlsx");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(report.parce_archive_sync(1, kSerial, 0));
    const qint64 ms = timer.elapsed();
    QVERIFY2(job.errors.isEmpty(), qPrintable(job.errors.join('\n')));
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    QString vmHwm;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            vmHwm = QString::fromLatin1(line.mid(6).trimmed());
    qInfo("%d records to xlsx: %.1f s, %d sheets, %lld bytes, peak memory %s", records, ms / 1000.0,
          report.sheets(), QFileInfo(report.file_archive_out).size(), qPrintable(vmHwm));
    QString error;
    const QList<qint64> numbers = reportRecordNumbers(report.file_archive_out, nullptr, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(numbers.size(), records);
    for (int i = 0; i < numbers.size(); ++i)
        QVERIFY2(numbers[i] == i + 1, qPrintable(QStringLiteral("row %1 holds record %2").arg(i).arg(numbers[i])));
}

QTEST_GUILESS_MAIN(tst_archive_report)
#include "tst_archive_report.moc"
