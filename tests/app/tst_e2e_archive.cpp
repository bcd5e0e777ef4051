// The archive tab on a simulated detector, through the main window: the time
// span of the archive, a download of a time window exported to txt, CSV and
// xlsx, synchronisation and the export of the synchronised file, cancels,
// refused and failed reports, the options each account sees, and a model or
// an archive without records.
//
// The reports themselves are proven by the archive report's own tests; here
// a report is read back for its record-title rows and the record numbers it
// holds, and compared with the report the archive report makes of the same
// downloaded file with the mode the window should have chosen.
#include "archive_report.h"
#include "archivewindow.h"
#include "job_recorder.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "program_look.h"
#include "report_cells.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {

constexpr int kRecords = 120;

QStringList options(const QString &model, const QString &layout, int records, quint32 first = 1)
{
    return {"--model", model, "--layout", layout, "--steady", "--archive-records", QString::number(records),
            "--archive-first", QString::number(first)};
}

// Answers the save dialog with `path` (remembering the name it proposed),
// confirms an overwrite, accepts every message box and leaves the progress
// dialog of a running job alone.
struct Answers
{
    QString path;
    QString proposed;
    QStringList boxes;  // texts of the message boxes, overwrite questions aside

    ModalAnswerer::Handler handler()
    {
        return [this](QWidget *dialog) {
            if (qobject_cast<QProgressDialog *>(dialog))
                return;
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                if (proposed.isEmpty() && !files->selectedFiles().isEmpty())
                    proposed = files->selectedFiles().first();
                if (path.isEmpty()) {
                    files->reject();
                    return;
                }
                files->selectFile(path);
                // Queued: an overwrite question it asks is answered by the next poll.
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                return;
            }
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                    yes->click();
                    return;
                }
                boxes << box->text();
            }
            ModalAnswerer::defaultAnswer(dialog);
        };
    }
};

// Presses "Завершить" on the first progress dialog whose label passes
// `which`, at the job's next step.
class Canceller : public QObject
{
public:
    explicit Canceller(std::function<bool(const QString &label)> which) : m_which(std::move(which))
    {
        // A zero interval: the timer runs at every step of a job.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::allWidgets()) {
                auto *d = qobject_cast<QProgressDialog *>(w);
                if (d && !d->wasCanceled() && m_which(d->labelText())) {
                    d->cancel();
                    ++m_presses;
                }
            }
        });
        m_timer.start(0);
    }
    int presses() const { return m_presses; }

private:
    std::function<bool(const QString &)> m_which;
    QTimer m_timer;
    int m_presses = 0;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a report holds, read back with Python: the count of record-title
// rows ("Дата/Время:"), then the count, first and last of the record numbers
// in the second column ("Лог №:"). txt by character position, CSV with the
// csv module, xlsx with openpyxl.
QString summary(const QString &report)
{
    QByteArray py;
    const bool ran = runPython(QStringLiteral(
                  "import csv,sys,openpyxl\n"
                  "p=sys.argv[1]\n"
                  "if p.endswith('.xlsx'):\n"
                  "  ws=openpyxl.load_workbook(p).active\n"
                  "  rows=[['' if c.value is None else str(c.value) for c in r] for r in ws.iter_rows()]\n"
                  "elif p.endswith('.csv'):\n"
                  "  rows=list(csv.reader(open(p,encoding='utf-8',newline='')))\n"
                  "else:\n"
                  "  rows=[[l[:20],l[20:30]] for l in open(p,encoding='utf-8',newline='').read().split('\\r\\n')]\n"
                  "titles=sum(1 for r in rows if r and r[0].strip()=='Дата/Время:')\n"
                  "def num(v):\n"
                  "  try: return int(float(v))\n"
                  "  except ValueError: return None\n"
                  "n=sorted({num(r[1]) for r in rows if len(r)>1 and num(r[1]) is not None})\n"
                  "print(titles,len(n),n[0] if n else '-',n[-1] if n else '-')\n"),
                                {report}, &py, 60000);
    if (!ran)
        return QStringLiteral("python failed: ") + QString::fromUtf8(py);
    return QString::fromUtf8(py).trimmed();
}

int requestsOf(const SimProcess &sim, int function, int from = 0)
{
    const QVector<SimLogEntry> log = sim.log();
    int n = 0;
    for (int i = from; i < log.size(); ++i) {
        if (log[i].kind == "RX" && log[i].bytes.size() > 1 && quint8(log[i].bytes[1]) == function)
            ++n;
    }
    return n;
}

int linesOf(const QString &path)
{
    return readAll(path).count("\r\n");
}

} // namespace

class tst_e2e_archive : public QObject, protected MainWindowFixture
{
    Q_OBJECT

    ArchiveWindow *page() const
    {
        return qobject_cast<ArchiveWindow *>(child<QStackedWidget>("stackedWidgetArchiv")->currentWidget());
    }
    template <typename T = QWidget>
    T *onPage(const char *name) const
    {
        return child<T>(page(), name);
    }
    QString statusText() const { return onPage<QLabel>("labelStatusSyncArchive")->text(); }

    // Connected as `account`, on the archive tab.
    bool openArchive(const QStringList &simOptions, unsigned short model, const QString &account)
    {
        if (!MainWindowFixture::connect(simOptions, model, account))
            return false;
        tabs()->setCurrentIndex(4);
        return page() != nullptr;
    }
    quint32 serial() const
    {
        return cmd->protocol_version == 0 ? cmd->p0.device.serial_number : cmd->p1.device.serial_number;
    }
    QString logFile(const QString &name) const { return folder->filePath(QStringLiteral("log/") + name); }

    // The report the archive report makes of the downloaded file (or the
    // synchronised one, `sync`) in `mode`, as `name` beside the window's.
    QString reference(const QString &name, int mode, bool sync)
    {
        JobRecorder recorder;
        ArchiveReport report(*cmd, recorder);
        report.setLogFolder(folder->filePath("log"));
        if (cmd->protocol_version == 0)
            report.setting_data_bump_test(cmd->p0.device.last_bump_time, cmd->p0.device.production_date);
        else
            report.setting_data_bump_test(cmd->p1.device.last_bump_time, cmd->p1.device.production_date);
        report.file_archive_out = folder->filePath(name);
        const quint32 start = quint32(onPage<QDateTimeEdit>("dateTimeEditStart")->dateTime().toSecsSinceEpoch());
        const quint32 stop = quint32(onPage<QDateTimeEdit>("dateTimeEditStop")->dateTime().toSecsSinceEpoch());
        const bool ok = sync ? report.parce_archive_sync(cmd->channel_count, serial(), mode)
                             : report.parce_archive(start, stop, cmd->channel_count, serial(), mode);
        return ok ? report.file_archive_out : QString();
    }
    void compareReports(const QString &made, const QString &expected)
    {
        QVERIFY(!expected.isEmpty());
        if (made.endsWith(QLatin1String(".xlsx")))
            QCOMPARE(QString::fromUtf8(xlsxCells(made)), QString::fromUtf8(xlsxCells(expected)));
        else
            QCOMPARE(readAll(made), readAll(expected));
    }

private slots:
    void cleanup() { closeWindow(); }

    void timeSpan();
    void downloadAndExport_data();
    void downloadAndExport();
    void synchroniseAndExport();
    void damagedSynchronisedFile();
    void newestRecordByDefault_data();
    void newestRecordByDefault();
    void cancel_data();
    void cancel();
    void reportRefused_data();
    void reportRefused();
    void actionsDisabled_data();
    void actionsDisabled();
    void accountOptions_data();
    void accountOptions();
    void screenshots();
    void figures();
};

void tst_e2e_archive::timeSpan()
{
    QVERIFY2(openArchive(options("405", "p0", kRecords), 405, "User"), qPrintable(error));
    auto *start = onPage<QDateTimeEdit>("dateTimeEditStart");
    auto *stop = onPage<QDateTimeEdit>("dateTimeEditStop");
    QVERIFY(onPage<QGroupBox>("groupBox")->isEnabled());
    QCOMPARE(statusText(), QStringLiteral(" "));
    QCOMPARE(onPage<QSpinBox>("spinBoxBegginAddr")->value(), 1);
    QCOMPARE(onPage<QSpinBox>("spinBoxCurrentAddr")->value(), 1 + kRecords);

    // The simulator's newest record is at midnight UTC today, one a minute.
    QDateTime newest = QDateTime::currentDateTimeUtc();
    newest.setTime(QTime(0, 0));
    QCOMPARE(stop->dateTime(), newest.toLocalTime());
    QCOMPARE(start->dateTime(), newest.addSecs(-60 * (kRecords - 1)).toLocalTime());
    QCOMPARE(start->minimumDateTime(), start->dateTime());
    QCOMPARE(start->maximumDateTime(), stop->dateTime());

    // Coupled ranges: the start cannot pass the stop.
    stop->setDateTime(stop->dateTime().addSecs(-600));
    start->setDateTime(stop->dateTime().addSecs(60));
    QCOMPARE(start->dateTime(), stop->dateTime());

    // Escape does not close the page.
    QTest::keyClick(page(), Qt::Key_Escape);
    QVERIFY(page()->isVisible());
}

void tst_e2e_archive::downloadAndExport_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("onlyErrors");
    QTest::addColumn<bool>("forService");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("fromStart");  // minutes the start is moved later
    QTest::addColumn<int>("fromStop");   // minutes the stop is moved earlier
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected"); // titles, records, first, last

    const QString all = QStringLiteral("3 120 1 120");
    QTest::newRow("txt, whole archive") << "405" << "p0" << "User" << false << false << 0 << "txt" << 0 << 0
                                        << "IVM%1" << all;
    QTest::newRow("csv, from record 21") << "421" << "p1" << "Admin" << false << false << 0 << "csv" << 20 << 0
                                         << "IVM4P%1" << "2 100 21 120";
    QTest::newRow("xlsx, to record 70") << "412" << "p1" << "User" << false << false << 0 << "xlsx" << 0 << 50
                                        << "IVM%1" << "2 70 1 70";
    // The M1 detector counts its clock in 0.9375-second units.
    QTest::newRow("csv, whole archive, 411") << "411" << "p0" << "User" << false << false << 0 << "csv" << 0 << 0
                                             << "IVM%1" << all;
    QTest::newRow("txt, record 31 only") << "420" << "p0" << "Admin" << false << false << 0 << "txt" << 30 << 89
                                         << "IVM4P%1" << "1 1 31 31";
    QTest::newRow("errors only, user") << "405" << "p1" << "User" << true << false << 1 << "txt" << 0 << 0
                                       << "IVM%1" << QString();
    QTest::newRow("both options, production") << "404" << "p0" << "Quorl" << true << true << 3 << "xlsx" << 0 << 0
                                              << "IVM%1" << QString();
}

void tst_e2e_archive::downloadAndExport()
{
    QFETCH(QString, model);
    QFETCH(QString, layout);
    QFETCH(QString, account);
    QFETCH(bool, onlyErrors);
    QFETCH(bool, forService);
    QFETCH(int, mode);
    QFETCH(QString, suffix);
    QFETCH(int, fromStart);
    QFETCH(int, fromStop);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);

    QVERIFY2(openArchive(options(model, layout, kRecords), model.toUShort(), account), qPrintable(error));
    onPage<QCheckBox>("checkBox_ArchivOnlyErr")->setChecked(onlyErrors);
    onPage<QCheckBox>("checkBox_ArchivForService")->setChecked(forService);
    auto *start = onPage<QDateTimeEdit>("dateTimeEditStart");
    auto *stop = onPage<QDateTimeEdit>("dateTimeEditStop");
    stop->setDateTime(stop->dateTime().addSecs(-60 * fromStop));
    start->setDateTime(start->dateTime().addSecs(60 * fromStart));

    Answers answers;
    answers.path = folder->filePath(QStringLiteral("report.") + suffix);
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton")->click();
    }
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
    QCOMPARE(statusText(), QStringLiteral("Успешное скачивание"));
    QCOMPARE(file_archive_out, answers.path);
    QCOMPARE(QDir(dir), QDir(folder->path()));

    // The proposal: the folder, the model's prefix with the serial number,
    // the time of the click.
    const int digits = prefix.startsWith(QLatin1String("IVM4P")) ? 7 : 8;
    const QString name = prefix.arg(serial(), digits, 10, QLatin1Char('0'));
    const QRegularExpression proposal(QStringLiteral("^%1\\(\\d\\d-\\d\\d-\\d\\d \\d\\d-\\d\\d\\)\\.txt$")
                                          .arg(QRegularExpression::escape(name)));
    QVERIFY2(proposal.match(QFileInfo(answers.proposed).fileName()).hasMatch(), qPrintable(answers.proposed));

    if (!expected.isEmpty()) {
        QCOMPARE(summary(answers.path), expected);
        const QStringList figures = expected.split(' ');
        QCOMPARE(onPage<QSpinBox>("spinBoxBegginAddrRead")->value(), figures[2].toInt());
        QCOMPARE(onPage<QSpinBox>("spinBoxCurrentAddrRead")->value(), figures[3].toInt() + 1);
    }
    compareReports(answers.path, reference(QStringLiteral("reference.") + suffix, mode, false));
}

void tst_e2e_archive::synchroniseAndExport()
{
    // Record numbers past 65535: the window keeps them whole.
    const quint32 first = 65500;
    QVERIFY2(openArchive(options("405", "p0", kRecords, first), 405, "Quorl"), qPrintable(error));
    const QString file = logFile(QString::asprintf("IVRAM%08u.txt", serial()));

    for (int round = 0; round < 2; ++round) {
        Answers answers;
        ModalAnswerer modal(answers.handler());
        const int before = requestsOf(*sim, 12);
        onPage<QPushButton>("pushButtonSyncArchive")->click();
        QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
        QCOMPARE(statusText(), QStringLiteral("Архив синхронизирован"));
        QCOMPARE(linesOf(file), kRecords);
        // The second round finds the file up to date.
        if (round == 1)
            QCOMPARE(requestsOf(*sim, 12) - before, 0);
    }
    QCOMPARE(file_archive_in, file);

    onPage<QCheckBox>("checkBox_ArchivForService")->setChecked(true);
    Answers answers;
    answers.path = folder->filePath("sync.xlsx");
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton_2")->click();
    }
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
    QVERIFY2(QFileInfo(answers.proposed).fileName().startsWith(QString::asprintf("IVM_CREATOR%08u(", serial())),
             qPrintable(answers.proposed));
    QCOMPARE(summary(answers.path), QStringLiteral("3 120 65500 65619"));
    QCOMPARE(statusText(), QStringLiteral("Отчёт сохранён"));
    compareReports(answers.path, reference("sync-reference.xlsx", 2, true));
}

void tst_e2e_archive::damagedSynchronisedFile()
{
    // A synchronisation that stopped on a full disk left half a record at
    // the end of the file: the export skips it and says so.
    QVERIFY2(openArchive(options("405", "p0", kRecords), 405, "User"), qPrintable(error));
    {
        Answers answers;
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButtonSyncArchive")->click();
    }
    QCOMPARE(statusText(), QStringLiteral("Архив синхронизирован"));
    QFile file(logFile(QString::asprintf("IVRAM%08u.txt", serial())));
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Append));
    file.write(QByteArray(100, '0'));
    file.close();

    Answers answers;
    answers.path = folder->filePath("sync.txt");
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton_2")->click();
    }
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
    QCOMPARE(summary(answers.path), QStringLiteral("3 120 1 120"));
    QCOMPARE(statusText(), QStringLiteral("Отчёт сохранён, пропущено повреждённых строк: 1"));
}

void tst_e2e_archive::newestRecordByDefault_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("newest"); // device time of the newest record
    // 1765000000 device units of model 411 are a whole second; one unit
    // more is not, and neither are fifteen.
    QTest::newRow("411, newest on a whole second") << "411" << "p0" << "1765000000";
    QTest::newRow("411, newest one unit later") << "411" << "p0" << "1765000001";
    QTest::newRow("411, newest fifteen units later") << "411" << "p0" << "1765000015";
    QTest::newRow("412") << "412" << "p1" << "1765000001";
}

void tst_e2e_archive::newestRecordByDefault()
{
    QFETCH(QString, model);
    QFETCH(QString, layout);
    QFETCH(QString, newest);
    // The window as it opens, untouched: every record from the oldest to the
    // newest is downloaded and reported.
    constexpr int records = 30;
    QVERIFY2(openArchive(options(model, layout, records) << "--archive-end" << newest, model.toUShort(), "User"),
             qPrintable(error));
    Answers answers;
    answers.path = folder->filePath("report.csv");
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton")->click();
    }
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
    QCOMPARE(statusText(), QStringLiteral("Успешное скачивание"));
    QCOMPARE(summary(answers.path), QStringLiteral("1 %1 1 %1").arg(records));
}

void tst_e2e_archive::cancel_data()
{
    QTest::addColumn<QString>("dialog"); // the label of the job to cancel
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("report");    // a report file is left
    // Stopped by the operator, not failed.
    QTest::newRow("download") << "Выполнение процесса..." << "Скачивание отменено" << QStringList() << false;
    QTest::newRow("export") << "Выполнение процесса компоновки" << "Отчёт не сохранён"
                            << QStringList{"Экспорт прерван: в отчёте только часть записей"} << true;
}

void tst_e2e_archive::cancel()
{
    QFETCH(QString, dialog);
    QFETCH(QString, status);
    QFETCH(QStringList, boxes);
    QFETCH(bool, report);

    QVERIFY2(openArchive(options("405", "p0", kRecords), 405, "User"), qPrintable(error));
    Answers answers;
    answers.path = folder->filePath("report.txt");
    Canceller canceller([&](const QString &label) { return label.startsWith(dialog); });
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton")->click();
    }
    QCOMPARE(canceller.presses(), 1);
    QCOMPARE(answers.boxes, boxes);
    QCOMPARE(statusText(), status);
    // The status bar no longer shows the refresh that opened the tab.
    QCOMPARE(MainWindowFixture::status(), status);
    QCOMPARE(QFileInfo::exists(answers.path), report);
    if (report) {
        // What was written before the cancel stays: the header and some rows.
        const QStringList figures = summary(answers.path).split(' ');
        QCOMPARE(figures.value(0), QStringLiteral("1"));
        QVERIFY2(figures.value(1).toInt() < kRecords, qPrintable(figures.join(' ')));
    } else {
        QVERIFY(linesOf(logFile(QString::asprintf("IVM%08u.txt", serial()))) < kRecords);
    }
}

void tst_e2e_archive::reportRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fromStart"); // seconds the start is moved later
    QTest::addColumn<int>("fromStop");  // seconds the stop is moved earlier
    QTest::addColumn<bool>("asked");    // the detector was asked for records
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("status");

    QTest::newRow("not a report name") << "report.pdf" << 0 << 0 << false
                                       << "Отчёт можно сохранить только в файл txt, csv или xlsx" << " ";
    QTest::newRow("disk full") << "full.txt" << 0 << 0 << true << "Ошибка записи отчёта: %1" << "Отчёт не сохранён";
    // Between two records: nothing is downloaded, no report is made.
    QTest::newRow("no records") << "report.txt" << 10 << 60 * (kRecords - 1) - 20 << true << QString()
                                << "За выбранный период записей нет, отчёт не создан";
}

void tst_e2e_archive::reportRefused()
{
    QFETCH(QString, name);
    QFETCH(int, fromStart);
    QFETCH(int, fromStop);
    QFETCH(bool, asked);
    QFETCH(QString, box);
    QFETCH(QString, status);

    QVERIFY2(openArchive(options("405", "p0", kRecords), 405, "User"), qPrintable(error));
    auto *start = onPage<QDateTimeEdit>("dateTimeEditStart");
    auto *stop = onPage<QDateTimeEdit>("dateTimeEditStop");
    stop->setDateTime(stop->dateTime().addSecs(-fromStop));
    start->setDateTime(start->dateTime().addSecs(fromStart));
    const QString full = folder->filePath("full.txt");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));

    Answers answers;
    answers.path = folder->filePath(name);
    const int before = sim->log().size();
    {
        ModalAnswerer modal(answers.handler());
        onPage<QPushButton>("pushButton")->click();
    }
    QCOMPARE(answers.boxes, box.isEmpty() ? QStringList() : QStringList{QString(box).replace(QLatin1String("%1"), answers.path)});
    QCOMPARE(statusText(), status);
    QCOMPARE(requestsOf(*sim, 20, before) > 0, asked);
    if (name != QLatin1String("full.txt"))
        QVERIFY(!QFileInfo::exists(answers.path));
}

void tst_e2e_archive::actionsDisabled_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("records");
    QTest::newRow("model without records") << "430" << kRecords;
    QTest::newRow("empty archive") << "405" << 0;
}

void tst_e2e_archive::actionsDisabled()
{
    QFETCH(QString, model);
    QFETCH(int, records);
    QVERIFY2(MainWindowFixture::connect(options(model, "p1", records), model.toUShort(), "Quorl"), qPrintable(error));
    QVERIFY(page());
    // The M5 Plus has no tabs to choose; its page is refreshed all the same.
    window->Update_Param(Tab::Archive);
    QVERIFY(!onPage<QGroupBox>("groupBox")->isEnabled());
    QVERIFY(!onPage<QGroupBox>("groupBox_2")->isEnabled());
    QCOMPARE(requestsOf(*sim, 12), 0);
    // On a model without records a click that reaches an action anyway
    // does nothing: no file is asked for, nothing is sent.
    if (records > 0) {
        Answers answers;
        const int before = sim->log().size();
        {
            ModalAnswerer modal(answers.handler());
            for (const char *slot : {"on_pushButton_clicked", "on_pushButtonSyncArchive_clicked", "on_pushButton_2_clicked"})
                QMetaObject::invokeMethod(page(), slot);
        }
        QVERIFY(answers.proposed.isEmpty());
        QCOMPARE(sim->log().size(), before);
    }
}

void tst_e2e_archive::accountOptions_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("service");   // range found and production option shown
    QTest::addColumn<QList<int>>("modes"); // none, only errors, for production, both
    QTest::newRow("user") << "User" << false << QList<int>{0, 1, 0, 1};
    QTest::newRow("administrator") << "Admin" << false << QList<int>{0, 1, 0, 1};
    QTest::newRow("production") << "Quorl" << true << QList<int>{0, 1, 2, 3};
    QTest::newRow("nobody") << "Noname" << true << QList<int>{-1, -1, -1, -1};
}

void tst_e2e_archive::accountOptions()
{
    QFETCH(QString, account);
    QFETCH(bool, service);
    QFETCH(QList<int>, modes);
    QVERIFY2(openArchive(options("405", "p0", 10), 405, account), qPrintable(error));
    for (const char *name : {"spinBoxBegginAddrRead", "spinBoxCurrentAddrRead", "checkBox_ArchivForService"})
        QVERIFY2(onPage(name)->isVisible() == service, name);
    QVERIFY(onPage("pushButtonSyncArchive")->isVisible());
    QVERIFY(onPage("pushButton_2")->isVisible());
    for (int i = 0; i < 4; ++i) {
        onPage<QCheckBox>("checkBox_ArchivOnlyErr")->setChecked(i & 1);
        onPage<QCheckBox>("checkBox_ArchivForService")->setChecked(i & 2);
        QCOMPARE(page()->ExportMode(), modes[i]);
    }
}

// The archive tab before and after a download, in Russian and English, when
// IVRA_SCREENSHOT_DIR names a folder.
void tst_e2e_archive::screenshots()
{
    const QString shots = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
    if (shots.isEmpty())
        QSKIP("IVRA_SCREENSHOT_DIR not set");
    applyProgramLook();
    QVERIFY2(openArchive(options("421", "p1", kRecords), 421, "Quorl"), qPrintable(error));
    for (const char *language : {"ru", "en"}) {
        if (QLatin1String(language) == QLatin1String("en")) {
            child<QRadioButton>("radioButtonLanguageEn")->click();
            tabs()->setCurrentIndex(4);
            QTest::qWait(50); // the rebuild's old pages go
        }
        QVERIFY(window->grab().save(shots + QStringLiteral("/archive-before-%1.png").arg(language)));
        Answers answers;
        answers.path = folder->filePath(QStringLiteral("report-%1.xlsx").arg(language));
        {
            ModalAnswerer modal(answers.handler());
            onPage<QPushButton>("pushButton")->click();
        }
        QVERIFY(window->grab().save(shots + QStringLiteral("/archive-after-%1.png").arg(language)));
        QFile::remove(shots + QStringLiteral("/report-%1.xlsx").arg(language));
        QVERIFY(QFile::copy(answers.path, shots + QStringLiteral("/report-%1.xlsx").arg(language)));
    }
}

// A download and export through the window against the simulator paced at
// 115200 baud, when IVRA_ARCHIVE_FIGURES gives the record count: seconds of
// the download and of the export, and the download's ratio to the wire time
// of every byte that crosses the line (10 bits a byte).
void tst_e2e_archive::figures()
{
    const int records = qEnvironmentVariableIntValue("IVRA_ARCHIVE_FIGURES");
    if (records <= 0)
        QSKIP("IVRA_ARCHIVE_FIGURES not set");
    const QStringList formats = qEnvironmentVariable("IVRA_ARCHIVE_FORMATS", QStringLiteral("txt,csv,xlsx"))
                                    .split(QLatin1Char(','));
    QStringList sim = options("404", "p0", records);
    sim << "--baud" << "115200";
    QVERIFY2(openArchive(sim, 404, "User"), qPrintable(error));
    const int size = page()->RecordSize();
    const int requests = (records + 23) / 24;
    const double wireS = (12 + 12 + requests * (8 + 5) + double(records) * size) * 10.0 / 115200.0;
    for (const QString &format : formats) {
        Answers answers;
        answers.path = folder->filePath(QStringLiteral("figures.") + format);
        const int before = this->sim->log().size();
        const QDateTime clicked = QDateTime::currentDateTimeUtc();
        {
            ModalAnswerer modal(answers.handler());
            onPage<QPushButton>("pushButton")->click();
        }
        const QDateTime done = QDateTime::currentDateTimeUtc();
        QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.boxes.join('\n')));
        QCOMPARE(statusText(), QStringLiteral("Успешное скачивание"));
        // The download runs from the search request to the last reply.
        const QVector<SimLogEntry> log = this->sim->log();
        QDateTime searched, lastReply;
        for (int i = before; i < log.size(); ++i) {
            if (log[i].kind == "RX" && log[i].bytes.size() > 1 && quint8(log[i].bytes[1]) == 20 && !searched.isValid())
                searched = log[i].time;
            if (log[i].kind == "TX")
                lastReply = log[i].time;
        }
        const double downloadS = searched.msecsTo(lastReply) / 1000.0;
        const double exportS = lastReply.msecsTo(done) / 1000.0;
        qInfo("%d records of %d bytes to %s: download %.2f s (wire %.2f s, ratio %.3f), export %.2f s, "
              "click to done %.2f s, report %lld bytes",
              records, size, qPrintable(format), downloadS, wireS, wireS / downloadS, exportS,
              clicked.msecsTo(done) / 1000.0, QFileInfo(answers.path).size());
    }
}

QTEST_MAIN(tst_e2e_archive)
#include "tst_e2e_archive.moc"
