// A detector that restarts in the middle of a job: the simulator restarts on
// the same line path (a new pseudo-terminal behind the same link, a detector
// in its start-up state behind it), as a detector switched off and on again
// behind its cable. The job in progress must end with an error that says
// why, send nothing to the restarted detector (above all no commit), and the
// next job must work on it.
#include "accounts.h"
#include "archive_transfer.h"
#include "command.h"
#include "command_link.h"
#include "firmware_images.h"
#include "firmware_transfer.h"
#include "job_recorder.h"
#include "sim_process.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr quint32 kEnd = 1765000000; // device time of the newest archive record

// What the simulator received after it restarted, as hex frames.
QStringList receivedAfterRestart(const SimProcess &sim, bool *restarted)
{
    QStringList out;
    *restarted = false;
    for (const SimLogEntry &e : sim.log()) {
        if (e.kind == QLatin1String("--") && e.note.startsWith(QLatin1String("fault: detector restarted")))
            *restarted = true;
        else if (*restarted && e.kind == QLatin1String("RX"))
            out << QString::fromLatin1(e.bytes.toHex(' '));
    }
    return out;
}

} // namespace

class tst_link_session : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void jobEndsAtRestart_data();
    void jobEndsAtRestart();
};

void tst_link_session::jobEndsAtRestart_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("restartAfter"); // requests of the job the first detector answers

    // "Сохранить параметры" as the production account on a four-channel
    // first-protocol detector: the clock, two writes a channel, three device
    // writes, the commit. The detector restarts at channel 1.
    QTest::newRow("parameter save, layout p0") << "save" << 405 << 0 << 4;
    // The whole parameter set, as a configuration load writes it, on the
    // second protocol; the restart comes at the device-level blocks.
    QTest::newRow("configuration load write, layout p1") << "full" << 405 << 1 << 17;
    // The detector restarts on the second block of records.
    QTest::newRow("archive download") << "archive" << 405 << 1 << 3;
    // Mode 1: the running firmware takes the record stream; it restarts
    // after five blocks.
    QTest::newRow("firmware transfer, mode 1") << "firmware" << 412 << 1 << 5;
}

void tst_link_session::jobEndsAtRestart()
{
    QFETCH(QString, job);
    QFETCH(int, model);
    QFETCH(int, layout);
    QFETCH(int, restartAfter);
    QVERIFY(m_dir.isValid());
    if (job == "firmware" && !haveObjcopy())
        QSKIP("objcopy (binutils) is not installed");

    const QString link = m_dir.filePath(QStringLiteral("line-%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The simulator counts the connection's model read too.
    QStringList options{"--model", QString::number(model), "--layout", layout == 0 ? "p0" : "p1", "--steady",
                        "--link", link, "--restart-after", QString::number(restartAfter + 1)};
    if (job == "archive")
        options << "--archive-records" << "200" << "--archive-end" << QString::number(kEnd);
    SimProcess sim;
    QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
    Command cmd;
    QVERIFY(connectCommand(cmd, link, quint16(model), layout));
    cmd.login_name = login_creator;

    JobRecorder ui;
    bool done = true;
    if (job == "save") {
        done = cmd.Save_Param();
    } else if (job == "full") {
        done = cmd.Write_All_Param(false);
    } else if (job == "archive") {
        ArchiveTransfer archive(cmd, ui);
        archive.setLogFolder(m_dir.filePath(QStringLiteral("log")));
        done = archive.read_archiv_filter(kEnd - 300 * 60, kEnd, 120, 1234);
    } else {
        FirmwareTransfer firmware(cmd, ui);
        firmware.file_firmware_in =
            objcopyHexFile(m_dir.filePath(QStringLiteral("fw")), firmwareImage(2000, 0, 412), 0x08040000u);
        QVERIFY(!firmware.file_firmware_in.isEmpty());
        done = firmware.Read_Firmware(1);
    }

    // The job failed, and says why.
    QVERIFY(!done);
    QVERIFY(cmd.link_session_lost);
    if (job == "archive" || job == "firmware") {
        QCOMPARE(ui.errors().size(), 1);
        QVERIFY2(ui.errors().first().contains(Command::SessionLostText()), qPrintable(ui.errors().first()));
        QVERIFY(!ui.isOpen());
    }
    if (job == "firmware")
        QVERIFY2(ui.errors().first().contains(QStringLiteral("передача прервана на ")),
                 qPrintable(ui.errors().first()));

    // The restarted detector received nothing of it.
    QVERIFY(sim.requestDump());
    bool restarted = false;
    QCOMPARE(receivedAfterRestart(sim, &restarted), QStringList());
    QVERIFY(restarted);
    QCOMPARE(sim.dump().counter("commits"), 0);

    // The next job runs on the restarted detector.
    QVERIFY(cmd.Save_Param());
    QVERIFY(!cmd.link_session_lost);
    QVERIFY(sim.stop());
    QCOMPARE(sim.dump().counter("commits"), 1);
}

QTEST_GUILESS_MAIN(tst_link_session)
#include "tst_link_session.moc"
