// The command-line tool `ivra` as a user runs it: the built program as a
// child process against simulated detectors, its exit codes, its files, its
// JSON and its summary table.
#include "config_file.h"
#include "firmware_images.h"
#include "sim_process.h"
#include "testpaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// The outcome of one run of the tool.
struct Run
{
    // -1 stands for a run that timed out or did not end normally, and no tool exit code is
    // expected to equal it.
    int exit = -1;
    QByteArray out;
    QByteArray err;
    // Empty or non-JSON output gives an empty object. Any field read from it then reads as 0,
    // false or an empty string.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

QString ivra() { return ivraBinDir() + QStringLiteral("/ivra"); }

// Runs the tool to completion with the given arguments, and collects its exit code and both output
// streams.
Run run(const QStringList &args, const QByteArray &password = QByteArray(), int timeoutMs = 60000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's locale is fixed whatever the tester's environment sets.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // An inherited IVRA_PASSWORD is removed, so the child sees a password only when the caller
    // passes one.
    env.remove(QStringLiteral("IVRA_PASSWORD"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("IVRA_PASSWORD"), QString::fromLatin1(password));
    p.setProcessEnvironment(env);
    p.start(ivra(), args);
    Run r;
    // On timeout the child is killed and reaped, and the result keeps exit -1 with empty output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash or a death by signal also reads as -1.
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Lines of a file (without the empty end).
QList<QByteArray> linesOf(const QString &path)
{
    QFile f(path);
    // An unreadable or absent file gives no lines, so a missing file counts as zero records.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    // Only trailing blank lines are dropped. Blank lines inside the file are kept and counted.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TstCli : public QObject
{
    Q_OBJECT

private slots:
    void helpAndUsage_data();
    void helpAndUsage();
    void everySubcommand_data();
    void everySubcommand();
    void refusedRestoreCommitsNothing();
    void foreignFileRestoreWritesNothing();
    void fleetBackupSurvivesCutLine();
    void interruptedDownloadKeepsRecords();
    void firmwareUpdate();
    void watchPrintsReadingsUntilInterrupted();
};

// Each row gives the arguments, the expected exit code, and a text expected in stdout or stderr.
// Help exits 0, usage errors exit 2, and a port that cannot be opened exits 3.
void TstCli::helpAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("expected"); // in the output or the error
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ivra";
    // Every subcommand must accept --help on its own.
    for (const char *c : {"ports", "identify", "read", "backup", "restore", "archive", "firmware", "clock"})
        QTest::newRow(c) << QStringList{c, "--help"} << 0 << QStringLiteral("Usage: ivra");
    QTest::newRow("no command") << QStringList{} << 2 << "no command";
    QTest::newRow("no port") << QStringList{"identify"} << 2 << "no --port";
    QTest::newRow("password on the line") << QStringList{"--password", "1", "identify"} << 2 << "never taken";
    // An output name with a suffix the command refuses must end as a usage error (2), not as a
    // port or reply failure, even though /dev/null is given as the port.
    QTest::newRow("report suffix") << QStringList{"-p", "/dev/null", "archive", "download", "--out", "a.pdf"} << 2
                                   << ".xlsx";
    QTest::newRow("port missing") << QStringList{"-p", "/nonexistent/tty", "identify"} << 3 << "cannot open";
    QTest::newRow("restore without account")
        << QStringList{"-p", "/dev/null", "restore", "--in", IVRA_SOURCE_DIR "/README.md"} << 2 << "--account";
}

void TstCli::helpAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, expected);
    // No password is passed, so IVRA_PASSWORD is absent in every row.
    const Run r = run(args);
    QCOMPARE(r.exit, exit);
    // On failure both streams are shown together.
    QVERIFY2((r.out + r.err).contains(expected.toUtf8()), r.out + r.err);
}

// The 405 is run in both layouts. The 411 is run in p0 only, and the 420 in p1 only.
void TstCli::everySubcommand_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("layout");
    QTest::newRow("405 p0") << "405" << "p0";
    QTest::newRow("405 p1") << "405" << "p1";
    QTest::newRow("411 p0") << "411" << "p0";
    QTest::newRow("420 p1") << "420" << "p1";
}

// One simulator serves the whole sequence, and each command is a separate run of the tool on the
// same port. Order matters: restore uses the file that backup wrote, and the three archive
// commands share one log directory.
void TstCli::everySubcommand()
{
    QFETCH(QString, model);
    QFETCH(QString, layout);
    SimProcess sim;
    // The 300 archive records set the record counts checked below.
    QVERIFY2(sim.start({"--model", model, "--layout", layout, "--archive-records", "300", "--steady"}),
             qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString port = sim.portPath();
    const QString log = dir.filePath("log");

    // identify
    Run r = run({"-p", port, "identify", "--json"});
    QCOMPARE(r.exit, 0);
    QJsonObject j = r.json();
    QCOMPARE(j["model_code"].toInt(), model.toInt());
    QCOMPARE(j["layout"].toString(), layout);
    const QString serial = j["serial"].toString();
    QVERIFY(!serial.isEmpty());
    const int channels = j["channel_count"].toInt();
    // The channels array must list exactly channel_count entries.
    QCOMPARE(j["channels"].toArray().size(), channels);

    // read
    r = run({"-p", port, "read", "--json"});
    QCOMPARE(r.exit, 0);
    j = r.json();
    QCOMPARE(j["channels"].toArray().size(), channels);
    QVERIFY(j["channels"].toArray().first().toObject()["value"].isDouble());
    QVERIFY(j["codes"].isArray());

    // backup: the file the window saves, of this model's size
    const QString backup = dir.filePath("backup.txt");
    r = run({"-p", port, "backup", "--out", backup, "--json"});
    QCOMPARE(r.exit, 0);
    // p0 maps to layout index 0 and p1 to index 1. The file must be the size ConfigFile accepts
    // for that layout and model.
    QCOMPARE(QFileInfo(backup).size(), ConfigFile::acceptedFileSize(layout == "p0" ? 0 : 1, quint16(model.toInt())));

    // restore of that backup: written and committed
    QVERIFY(sim.requestDump());
    // The commit counter is read from a fresh dump, before and after the restore.
    const int commitsBefore = sim.dump().counter("commits");
    // The password goes through IVRA_PASSWORD, since the command line refuses it.
    r = run({"-p", port, "--account", "admin", "restore", "--in", backup, "--json"}, "9150");
    QVERIFY2(r.exit == 0, r.out + r.err);
    QCOMPARE(r.json()["committed"].toBool(), true);
    QVERIFY(sim.requestDump());
    // A successful restore must add exactly one commit.
    QCOMPARE(sim.dump().counter("commits"), commitsBefore + 1);

    // clock
    r = run({"-p", port, "clock", "--json"});
    QVERIFY2(r.exit == 0, r.out + r.err);

    // archive download, sync, export
    const QString report = dir.filePath("report.csv");
    r = run({"-p", port, "--log-dir", log, "archive", "download", "--out", report, "--json"});
    QVERIFY2(r.exit == 0, r.out + r.err);
    QCOMPARE(r.json()["records"].toInt(), 300);
    QVERIFY(QFileInfo(report).size() > 0);
    r = run({"-p", port, "--log-dir", log, "archive", "sync", "--json"});
    QVERIFY2(r.exit == 0, r.out + r.err);
    // sync's JSON names a file that must hold one line per simulated record.
    QCOMPARE(linesOf(r.json()["file"].toString()).size(), 300);
    const QString exported = dir.filePath("export.xlsx");
    r = run({"-p", port, "--log-dir", log, "archive", "export", "--out", exported, "--json"});
    QVERIFY2(r.exit == 0, r.out + r.err);
    QCOMPARE(r.json()["records"].toInt(), 300);
    QVERIFY(QFileInfo(exported).size() > 0);
}

void TstCli::refusedRestoreCommitsNothing()
{
    // The second channel's settings are refused: the first went, nothing is committed.
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "405", "--layout", "p1", "--refuse-write", "1:0102"}), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.txt");
    QCOMPARE(run({"-p", sim.portPath(), "backup", "--out", backup}).exit, 0);
    // The backup is the detector's own configuration, so only the simulator's refusal can make
    // this restore fail.
    const Run r = run({"-p", sim.portPath(), "--account", "admin", "restore", "--in", backup}, "9150");
    QCOMPARE(r.exit, 5); // refused by the detector
    QVERIFY2(r.err.contains("nothing was committed"), r.err);
    QVERIFY(sim.requestDump());
    // No commit at all: the write that was accepted before the refusal must not be committed.
    QCOMPARE(sim.dump().counter("commits"), 0);

    // A wrong password never reaches the detector.
    const Run wrong = run({"-p", sim.portPath(), "--account", "admin", "restore", "--in", backup}, "1111");
    // Exit 9 is expected for this password; the test checks only the exit code.
    QCOMPARE(wrong.exit, 9);
}

void TstCli::foreignFileRestoreWritesNothing()
{
    // A 405's configuration refused by a 420: a bad file, nothing written.
    SimProcess a, b;
    // Both simulators use layout p1, so only the model differs between the file and the detector.
    QVERIFY2(a.start({"--model", "405", "--layout", "p1"}), qPrintable(a.errorString()));
    QVERIFY2(b.start({"--model", "420", "--layout", "p1"}), qPrintable(b.errorString()));
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.txt");
    QCOMPARE(run({"-p", a.portPath(), "backup", "--out", backup}).exit, 0);
    const Run r = run({"-p", b.portPath(), "--account", "admin", "restore", "--in", backup, "--json"}, "9150");
    // Exit 6 with result "bad-file" is the refusal of a file. The same code is expected below for
    // another model's firmware.
    QCOMPARE(r.exit, 6);
    QCOMPARE(r.json()["result"].toString(), QStringLiteral("bad-file"));
    QVERIFY(b.requestDump());
    QCOMPARE(b.dump().counter("commits"), 0);
    // Any frame received by the 420 that is longer than one byte with 16 as its second byte fails
    // the test as a write.
    for (const SimLogEntry &e : b.log())
        QVERIFY2(!(e.kind == "RX" && e.bytes.size() > 1 && quint8(e.bytes[1]) == 16), "a write reached the detector");
}

void TstCli::fleetBackupSurvivesCutLine()
{
    // Three detectors; the second hangs up in the middle of its full read.
    SimProcess sims[3];
    QVERIFY2(sims[0].start({"--model", "405", "--layout", "p1", "--seed", "1"}), qPrintable(sims[0].errorString()));
    QVERIFY2(sims[1].start({"--model", "405", "--layout", "p1", "--seed", "2", "--hangup-after", "8"}),
             qPrintable(sims[1].errorString()));
    QVERIFY2(sims[2].start({"--model", "420", "--layout", "p1", "--seed", "3"}), qPrintable(sims[2].errorString()));
    QTemporaryDir dir;
    const QString folder = dir.filePath("fleet");
    // Repeating -p makes one backup run over all three ports.
    const Run r = run({"-p", sims[0].portPath(), "-p", sims[1].portPath(), "-p", sims[2].portPath(), "backup",
                       "--out", folder});
    // One port's failure sets the whole run's exit code, although the other two succeed.
    QCOMPARE(r.exit, 4); // no reply: the cut line's
    QVERIFY2(r.out.contains("2 of 3 ports succeeded"), r.out);
    const QList<QByteArray> rows = r.out.split('\n');
    // Finds the summary row that begins with a port's path. If there is none it returns an empty
    // row, so the checks below fail.
    const auto rowOf = [&](const QString &port) {
        for (const QByteArray &row : rows)
            if (row.startsWith(port.toUtf8()))
                return row;
        return QByteArray();
    };
    QVERIFY2(rowOf(sims[1].portPath()).contains("no-reply"), r.out);
    // The spaces make "ok" match as its own column, not as part of another word.
    QVERIFY2(rowOf(sims[0].portPath()).contains(" ok "), r.out);
    QVERIFY2(rowOf(sims[2].portPath()).contains(" ok "), r.out);
    // The two others' files, named by factory number, and a log per port.
    const QStringList files = QDir(folder).entryList({"*.txt"}, QDir::Files);
    // The port whose line was cut writes no .txt file.
    QCOMPARE(files.size(), 2);
    // A log is written for every port, the failed one included.
    QCOMPARE(QDir(folder).entryList({"ivra-backup-*.log"}, QDir::Files).size(), 3);
    for (const QString &f : files)
        QVERIFY2(QRegularExpression("^[0-9]+\\.txt$").match(f).hasMatch(), qPrintable(f));
}

void TstCli::interruptedDownloadKeepsRecords()
{
    // Paced at the real baud rate, 6000 records take long enough to be cut.
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "405", "--layout", "p1", "--archive-records", "6000", "--baud", "115200"}),
             qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString log = dir.filePath("log");
    QProcess p;
    p.start(ivra(), {"-p", sim.portPath(), "--log-dir", log, "--json", "archive", "download", "--out",
                     dir.filePath("r.txt")});
    QVERIFY(p.waitForStarted());
    // Wait until records arrive in the download file.
    QElapsedTimer t;
    t.start();
    QString download;
    // The log directory is polled every 50 ms for up to 30 s for an IVM*.txt file over 20000
    // bytes. This proves records have arrived before the interrupt.
    while (t.elapsed() < 30000) {
        const QStringList found = QDir(log).entryList({"IVM*.txt"}, QDir::Files);
        if (!found.isEmpty() && QFileInfo(QDir(log).filePath(found.first())).size() > 20000) {
            download = QDir(log).filePath(found.first());
            break;
        }
        QTest::qWait(50);
    }
    QVERIFY2(!download.isEmpty(), "no records arrived");
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(20000));
    // A normal exit shows the tool handled the signal rather than being ended by it.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // Exit 7 with result "cancelled" marks a cut download, unlike watch, which exits 0 on the same
    // signal.
    QCOMPARE(p.exitCode(), 7);
    const QJsonObject j = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QCOMPARE(j["result"].toString(), QStringLiteral("cancelled"));
    const QList<QByteArray> lines = linesOf(download);
    QVERIFY(lines.size() > 0);
    QVERIFY2(lines.size() < 6000, "the download was not cut");
    // The reported count must match the lines kept in the download file.
    QCOMPARE(j["records"].toInt(), lines.size());
    for (const QByteArray &line : lines)
        QCOMPARE(line.trimmed().size(), lines.first().trimmed().size()); // whole records only
    // A cancelled download must leave no report at --out.
    QVERIFY(!QFileInfo::exists(dir.filePath("r.txt")));
}

void TstCli::firmwareUpdate()
{
    // The hex file is built with objcopy, so without it the test is skipped instead of failed.
    if (!haveObjcopy())
        QSKIP("objcopy (binutils) is not installed");
    QTemporaryDir dir;
    SimProcess sim;
    const QString image = dir.filePath("received.bin");
    // The simulator stores what it receives at `image`, which is read back below.
    QVERIFY2(sim.start({"--model", "412", "--layout", "p1", "--firmware-out", image}), qPrintable(sim.errorString()));
    const QString hex = objcopyHexFile(dir.filePath("m1"), firmwareImage(2000, 0, 412), 0x08040000u);
    QVERIFY(!hex.isEmpty());
    Run r = run({"-p", sim.portPath(), "firmware", hex, "--json"});
    QVERIFY2(r.exit == 0, r.out + r.err);
    // The tool must report that it sent at least one block.
    QVERIFY(r.json()["blocks"].toInt() > 0);
    // The detector received the image whole.
    QVERIFY(sim.requestDump());
    QFile received(image);
    QVERIFY(received.open(QIODevice::ReadOnly));
    // contains() rather than equality: the received file must hold the image, and may hold more.
    QVERIFY(received.readAll().contains(firmwareImage(2000, 0, 412)));

    // Another model's image is refused before a block is sent.
    const QString foreign = objcopyHexFile(dir.filePath("m420"), firmwareImage(0x5000, 0x4C00, 0, 5), 0x08000000u);
    r = run({"-p", sim.portPath(), "firmware", foreign, "--json"});
    // The tool must refuse this image with exit 6 and result "bad-file".
    QCOMPARE(r.exit, 6);
    QCOMPARE(r.json()["result"].toString(), QStringLiteral("bad-file"));
}


void TstCli::watchPrintsReadingsUntilInterrupted()
{
    // A detector in alarm on channel 0: every line is one reading as JSON,
    // with the value as the detector shows it and its alarm codes; Ctrl-C
    // ends the watch, which is its normal end.
    SimProcess sim;
    // Channel 0 is given a gas value of 150, which each reading must show as its value.
    QVERIFY2(sim.start({"--model", "405", "--layout", "p1", "--steady", "--gas", "0=150"}),
             qPrintable(sim.errorString()));
    QProcess p;
    // --json comes before the subcommand; --interval asks for a reading every 300 ms.
    p.start(ivra(), {"-p", sim.portPath(), "--json", "read", "--watch", "--interval", "300"});
    QVERIFY(p.waitForStarted());
    QList<QByteArray> lines;
    QElapsedTimer t;
    t.start();
    // Lines are collected until three have arrived, waiting up to 20 s in 200 ms steps. Only whole
    // lines are taken.
    while (lines.size() < 3 && t.elapsed() < 20000) {
        p.waitForReadyRead(200);
        while (p.canReadLine())
            lines << p.readLine().trimmed();
    }
    QVERIFY2(lines.size() >= 3, "fewer than three readings");
    for (const QByteArray &line : lines) {
        QJsonParseError error;
        const QJsonObject reading = QJsonDocument::fromJson(line, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
        const QJsonArray channels = reading["channels"].toArray();
        // The 405 reports four channels, and the third is O2.
        QCOMPARE(channels.size(), 4);
        QCOMPARE(channels[0].toObject()["value"].toDouble(), 150.0);
        QCOMPARE(channels[2].toObject()["gas"].toString(), QStringLiteral("O2"));
        QVERIFY2(reading["codes"].toArray().contains(QJsonValue(QStringLiteral("A00"))), line.constData());
    }
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // For watch an interrupt is the normal end, so the exit code is 0.
    QCOMPARE(p.exitCode(), 0);
}

// The tool is run as a child process, so the test itself needs no GUI.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
