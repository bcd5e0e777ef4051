// Connecting to a detector through the core session: every outcome of the
// handshake, what each leaves behind (port, link flag, model), and the
// liveness check of a session that is open.
#include "command.h"
#include "detector_session.h"
#include "device_models.h"
#include "pty_peer.h"
#include "sim_process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <QtTest>

namespace {

using DetectorSession::Outcome;
using DetectorSession::Presence;

// A detector on a scripted line: echoes "ACTIV" and answers the model read
// with the codes of `codes` in turn (the last one again once they run out);
// with no codes it never answers a register read.
void answerModelCodes(PtyPeer &peer, QVector<quint16> codes)
{
    auto next = std::make_shared<int>(0);
    peer.setResponder([codes, next](const QByteArray &frame) -> PtyPeer::Reply {
        if (frame == "ACTIV")
            return PtyPeer::answer(frame);
        if (frame.size() == 8 && quint8(frame[1]) == 4 && !codes.isEmpty()) {
            const quint16 code = codes[qMin(*next, codes.size() - 1)];
            ++*next;
            QByteArray reply = QByteArray::fromHex("ff0402");
            reply[0] = frame[0];
            reply.append(char(code >> 8)).append(char(code & 0xFF));
            return PtyPeer::answer(PtyPeer::withCrc(reply));
        }
        return {};
    });
    peer.start();
}

// Whether "DEACTIV" reached the peer within a second.
bool released(const PtyPeer &peer)
{
    QElapsedTimer t;
    t.start();
    do {
        for (const PtyPeer::Frame &f : peer.frames())
            if (f.bytes == "DEACTIV")
                return true;
        QThread::msleep(10);
    } while (t.elapsed() < 1000);
    return false;
}

// The lock file QSerialPort takes for a port opened by `path`: "LCK.." and
// the path without "/dev/", slashes as underscores, in the first lock folder
// of its list that can be written.
QString serialLockPath(const QString &path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        const QFileInfo info(QString::fromLatin1(folder));
        if (info.isReadable() && info.isWritable())
            return info.filePath() + QStringLiteral("/LCK..") + name;
    }
    return QString();
}

} // namespace

class tst_detector_session : public QObject
{
    Q_OBJECT

private slots:
    void identifiesEveryModel_data();
    void identifiesEveryModel();
    void silentLineIsClosed();
    void failedModelReadReleasesTheDetector();
    void unknownModelCodeIsNotIdentified();
    void portThatCannotOpenSaysWhy_data();
    void portThatCannotOpenSaysWhy();
    void checkFollowsTheDetector();
    void checkSeesAnotherModel();
    void openLineSendsNothing();
    void portHeldByAnotherProgramSaysSo();
    void lineOpensWhileItsNumberIsLockedElsewhere_data();
    void lineOpensWhileItsNumberIsLockedElsewhere();
};

void tst_detector_session::identifiesEveryModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("channels");
    QTest::newRow("411 p0") << 411 << "p0" << 1;
    QTest::newRow("412 p1") << 412 << "p1" << 1;
    QTest::newRow("404 p0") << 404 << "p0" << 4;
    QTest::newRow("405 p1") << 405 << "p1" << 4;
    QTest::newRow("420 p0") << 420 << "p0" << 6;
    QTest::newRow("430 p1") << 430 << "p1" << 10;
}

void tst_detector_session::identifiesEveryModel()
{
    QFETCH(int, model);
    QFETCH(QString, layout);
    QFETCH(int, channels);
    SimProcess sim;
    QVERIFY2(sim.start({"--model", QString::number(model), "--layout", layout}), qPrintable(sim.errorString()));

    Command cmd;
    const DetectorSession::Result r = DetectorSession::open(cmd, sim.portPath());
    QCOMPARE(int(r.outcome), int(Outcome::Identified));
    QCOMPARE(int(r.code), model);
    QVERIFY(r.model && r.model->code == model);
    QVERIFY(cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 1u);
    QCOMPARE(int(cmd.device_code), model);
    QCOMPARE(int(cmd.channel_count), channels);
    QCOMPARE(cmd.port.baudRate(), 115200);
    QCOMPARE(cmd.port_name, sim.portPath());
    // The layout is asked afresh by the first full read.
    QVERIFY(!cmd.LayoutKnown());
    QCOMPARE(DetectorSession::check(cmd), Presence::Present);

    DetectorSession::close(cmd);
    QVERIFY(!cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 0u);
}

void tst_detector_session::silentLineIsClosed()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--stop-after", "0"}), qPrintable(sim.errorString()));
    Command cmd;
    QElapsedTimer t;
    t.start();
    const DetectorSession::Result r = DetectorSession::open(cmd, sim.portPath());
    QCOMPARE(int(r.outcome), int(Outcome::Silent));
    // Six tries of at most 200 ms each, with room for a loaded machine.
    QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 0u);
    QVERIFY(!r.identified());
}

void tst_detector_session::failedModelReadReleasesTheDetector()
{
    PtyPeer peer;
    answerModelCodes(peer, {});
    Command cmd;
    cmd.transmit_attempts = 2;
    const DetectorSession::Result r = DetectorSession::open(cmd, peer.slavePath());
    QCOMPARE(int(r.outcome), int(Outcome::ExchangeFailed));
    QVERIFY(!cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 0u);
    // The woken detector is released.
    QVERIFY(released(peer));
}

void tst_detector_session::unknownModelCodeIsNotIdentified()
{
    PtyPeer peer;
    answerModelCodes(peer, {777});
    Command cmd;
    const DetectorSession::Result r = DetectorSession::open(cmd, peer.slavePath());
    QCOMPARE(int(r.outcome), int(Outcome::Unidentified));
    QCOMPARE(int(r.code), 777);
    QVERIFY(!r.model);
    QCOMPARE(int(cmd.device_code), 0);
    QVERIFY(!cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 0u);
    QVERIFY(released(peer));
}

void tst_detector_session::portThatCannotOpenSaysWhy_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("reasonHas");
    QTest::newRow("missing device") << "/dev/ivra-no-such-line" << "/dev/ivra-no-such-line";
    QTest::newRow("no name") << "" << "";
}

void tst_detector_session::portThatCannotOpenSaysWhy()
{
    QFETCH(QString, port);
    QFETCH(QString, reasonHas);
    Command cmd;
    const DetectorSession::Result r = DetectorSession::open(cmd, port);
    QCOMPARE(int(r.outcome), int(Outcome::NotOpened));
    QCOMPARE(r.reason.isEmpty(), reasonHas.isEmpty());
    QVERIFY2(r.reason.contains(reasonHas) || r.reason.contains(QLatin1String("ivra-no-such-line")), qPrintable(r.reason));
    QCOMPARE(cmd.port_connected, 0u);
}

void tst_detector_session::checkFollowsTheDetector()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "420"}), qPrintable(sim.errorString()));
    Command cmd;
    cmd.transmit_attempts = 2;
    QVERIFY(DetectorSession::open(cmd, sim.portPath()).identified());
    QCOMPARE(DetectorSession::check(cmd), Presence::Present);
    QVERIFY(sim.stop());
    QCOMPARE(DetectorSession::check(cmd), Presence::Lost);
    QVERIFY(!cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 0u);
    QCOMPARE(int(cmd.device_code), 0);
}

void tst_detector_session::checkSeesAnotherModel()
{
    PtyPeer peer;
    answerModelCodes(peer, {405, models::BootloaderCode});
    Command cmd;
    QVERIFY(DetectorSession::open(cmd, peer.slavePath()).identified());
    QCOMPARE(DetectorSession::check(cmd), Presence::OtherModel);
    QCOMPARE(cmd.device_code, models::BootloaderCode);
    QVERIFY(cmd.port.isOpen());
    DetectorSession::close(cmd);
}

void tst_detector_session::openLineSendsNothing()
{
    PtyPeer peer;
    answerModelCodes(peer, {405});
    Command cmd;
    cmd.device_code = 420;
    cmd.protocol_version = 1;
    QString reason;
    QVERIFY2(DetectorSession::openLine(cmd, peer.slavePath(), &reason), qPrintable(reason));
    QVERIFY(cmd.port.isOpen());
    QCOMPARE(cmd.port_connected, 1u);
    QCOMPARE(cmd.port.baudRate(), 115200);
    QCOMPARE(cmd.port_name, peer.slavePath());
    QCOMPARE(cmd.device_code, quint16(420));
    QCOMPARE(int(cmd.protocol_version), 1);
    QTest::qWait(50);
    QVERIFY(peer.frames().isEmpty());
    QVERIFY(!DetectorSession::openLine(cmd, QString(), &reason));
    QVERIFY(reason.isEmpty());
    QCOMPARE(cmd.port_connected, 0u);
}

void tst_detector_session::portHeldByAnotherProgramSaysSo()
{
    // A port another program holds is refused with the same error as a
    // device the user may not open; the technician must be told which.
    PtyPeer peer;
    answerModelCodes(peer, {405});
    Command holder;
    QVERIFY(DetectorSession::open(holder, peer.slavePath()).identified());
    Command second;
    const DetectorSession::Result r = DetectorSession::open(second, peer.slavePath());
    QCOMPARE(int(r.outcome), int(Outcome::NotOpened));
    QVERIFY2(r.reason.contains(QString::fromUtf8("занят")), qPrintable(r.reason));
    QVERIFY2(!r.reason.contains(QLatin1String("dialout")), qPrintable(r.reason));
    DetectorSession::close(holder);
}

void tst_detector_session::lineOpensWhileItsNumberIsLockedElsewhere_data()
{
    QTest::addColumn<bool>("simulator");
    QTest::newRow("scripted line") << false;
    QTest::newRow("simulator") << true;
}

void tst_detector_session::lineOpensWhileItsNumberIsLockedElsewhere()
{
    // Another test process still holds the lock of an earlier line whose
    // /dev/pts number the kernel has given to this one (here: this process
    // holds it). The test fixtures open the line through a link of their own,
    // whose lock name is new.
    QFETCH(bool, simulator);
    PtyPeer peer;
    SimProcess sim;
    QString device, path;
    if (simulator) {
        QVERIFY2(sim.start({"--model", "405"}), qPrintable(sim.errorString()));
        device = sim.linePath();
        path = sim.portPath();
    } else {
        answerModelCodes(peer, {405});
        device = peer.devicePath();
        path = peer.slavePath();
    }
    QVERIFY(device.startsWith(QLatin1String("/dev/")));
    const QString lockPath = serialLockPath(device);
    if (lockPath.isEmpty())
        QSKIP("no lock folder to write");
    QLockFile earlier(lockPath);
    QVERIFY2(earlier.tryLock(), qPrintable(lockPath));

    // The lock bites when the line is opened by its own name ...
    QSerialPort direct(device);
    QVERIFY(!direct.open(QIODevice::ReadWrite));
    QCOMPARE(direct.error(), QSerialPort::PermissionError);
    // ... and not through the fixture's path.
    Command cmd;
    const DetectorSession::Result result = DetectorSession::open(cmd, path);
    QVERIFY2(result.identified(), qPrintable(QString::fromLatin1(DetectorSession::outcomeName(result.outcome)) + ": " + result.reason));
    DetectorSession::close(cmd);
}

QTEST_GUILESS_MAIN(tst_detector_session)
#include "tst_detector_session.moc"
