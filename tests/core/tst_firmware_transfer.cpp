// The firmware update against the detector simulator: real Intel HEX files
// made by objcopy, sent in modes 0, 1 and 2 and to the bootloader. The
// simulator reassembles the image from the blocks it acknowledged, so the
// test compares it with the bytes the file was made of; its log gives the
// registers written before and after the blocks and the blocks themselves.
#include "command.h"
#include "command_link.h"
#include "firmware_images.h"
#include "firmware_transfer.h"
#include "job_recorder.h"
#include "sim_process.h"
#include "wire_requests.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// "T(16, A, 0003, 3) 1 00D9 1" for a write, "blocks" for a run of firmware
// blocks: the order in which the detector was prepared, fed and told the end.
QStringList sequence(const QVector<WireRequest> &requests)
{
    QStringList out;
    for (const WireRequest &r : requests) {
        if (r.isFirmwareBlock()) {
            if (out.isEmpty() || out.last() != "blocks")
                out << "blocks";
            continue;
        }
        QString text = r.toString();
        for (quint16 v : r.values)
            text += QStringLiteral(" %1").arg(v, 0, 16).toUpper();
        out << text;
    }
    return out;
}

// Block lengths with runs folded: "0, 240 x85, 80".
QString lengths(const QVector<WireRequest> &blocks)
{
    QStringList parts;
    for (int i = 0; i < blocks.size();) {
        int j = i;
        while (j < blocks.size() && blocks[j].data.size() == blocks[i].data.size())
            ++j;
        parts << (j - i > 1 ? QStringLiteral("%1 x%2").arg(blocks[i].data.size()).arg(j - i)
                            : QString::number(blocks[i].data.size()));
        i = j;
    }
    return parts.join(", ");
}

// Decoded bytes of all records of a HEX file: the length of the record
// stream mode 1 sends.
int recordStreamLength(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        n += QByteArray::fromHex(line.trimmed().mid(1)).size();
    return n;
}

// The simulator's note on the image it wrote: "firmware image LOW..HIGH: ...".
QString imageNote(const SimProcess &sim)
{
    QString note;
    for (const SimLogEntry &e : sim.log())
        if (e.kind == "--" && e.note.startsWith("firmware image "))
            note = e.note;
    return note;
}

// Runs of bytes as the detector received them: blocks that follow one
// another in the address space join, empty blocks carry nothing.
QVector<ImagePiece> receivedRuns(const QVector<WireRequest> &blocks)
{
    QVector<ImagePiece> runs;
    for (const WireRequest &b : blocks) {
        if (b.data.isEmpty())
            continue;
        if (!runs.isEmpty() && quint64(runs.last().address) + quint64(runs.last().bytes.size()) == b.imageAddress)
            runs.last().bytes += b.data;
        else
            runs.append({b.imageAddress, b.data});
    }
    return runs;
}

QStringList runNames(const QVector<ImagePiece> &runs)
{
    QStringList out;
    for (const ImagePiece &r : runs)
        out << QStringLiteral("%1 +%2").arg(r.address, 8, 16, QLatin1Char('0')).arg(r.bytes.size()).toUpper();
    return out;
}

} // namespace

Q_DECLARE_METATYPE(ImagePiece)

class tst_firmware_transfer : public QObject
{
    Q_OBJECT
    FirmwareFiles m_files;

    // A simulator of `model` with `extra` options, a Command on it and a
    // transfer of `hex`; the image the simulator reassembles goes to
    // `imagePath()`.
    struct Rig
    {
        SimProcess sim;
        Command cmd;
        JobRecorder ui;
        FirmwareTransfer fw{cmd, ui};
        QString image;
    };
    bool start(Rig &rig, int model, int layout, const QString &hex, const QStringList &extra = {})
    {
        rig.image = m_files.next(QStringLiteral("image%1.bin"));
        QStringList options{"--model", QString::number(model), "--steady", "--firmware-out", rig.image};
        if (model != 999)
            options << "--layout" << (layout == 0 ? "p0" : "p1");
        if (!rig.sim.start(options + extra))
            return false;
        rig.fw.file_firmware_in = hex;
        return connectCommand(rig.cmd, rig.sim.portPath(), quint16(model), layout);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        if (!haveObjcopy())
            QSKIP("objcopy (binutils) is not installed");
    }

    void transfers_data();
    void transfers();
    void blockSizes_data();
    void blockSizes();
    void brokenFileSendsNothing_data();
    void brokenFileSendsNothing();
    void unacknowledgedBlock_data();
    void unacknowledgedBlock();
    void cancel_data();
    void cancel();
    void refusedRegisters_data();
    void refusedRegisters();
    void unconfirmedEnding_data();
    void unconfirmedEnding();
    void fileForAnotherModel_data();
    void fileForAnotherModel();
    void placement_data();
    void placement();
};

namespace {
// What the operator reads when a transfer stops after it began.
QString stoppedMessage(const QString &first, int percent)
{
    return QStringLiteral("Ошибка: %1\nОбновление прошивки не выполнено: передача прервана на %2 %.\n"
                          "Прибор может ожидать прошивку в загрузчике. Повторить обновление безопасно.")
        .arg(first)
        .arg(percent);
}
} // namespace

void tst_firmware_transfer::transfers_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QStringList>("requests"); // "LEN" stands for the record stream's length

    QTest::newRow("412 application, mode 1")
        << 412 << 1 << 1 << firmwareImage(2000, 0, 412) << 0x08040000u
        << QStringList{"blocks", "T(16, A, 0003, 3) 1 LEN 1"};
    QTest::newRow("411 application, mode 1, first protocol")
        << 411 << 0 << 1 << firmwareImage(1500) << 0x08040000u
        << QStringList{"blocks", "T(16, A, 0003, 3) 1 LEN 1"};
    QTest::newRow("420 flash image, mode 1 asked, sent in mode 0")
        << 420 << 1 << 1 << firmwareImage(0x5000, 0x4C00, 0, 5) << 0x08000000u
        << QStringList{"T(16, A, 0001, 1) 1", "blocks"};
    QTest::newRow("bootloader")
        << 999 << 1 << 0 << firmwareImage(0x5000, 0x4C00, 1, 2) << 0x08000000u
        << QStringList{"T(16, A, 0001, 1) 1", "blocks", "T(16, A, 0003, 3) 1 5000 1"};
    QTest::newRow("404, mode 2")
        << 404 << 1 << 1 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u
        << QStringList{"T(16, A, 0010, 1) 0", "T(16, A, 0012, 1) 0", "blocks", "T(16, A, 0004, 2) 1000 1"};
}

void tst_firmware_transfer::transfers()
{
    QFETCH(int, model);
    QFETCH(int, layout);
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(QStringList, requests);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, layout, hex), qPrintable(rig.sim.errorString()));
    QVERIFY2(rig.fw.Read_Firmware(mode), qPrintable(rig.ui.calls().filter("error").join('\n')));
    QVERIFY(rig.sim.stop());

    // The detector holds exactly the file's bytes, where the file put them.
    QCOMPARE(fileBytes(rig.image), bytes);
    const QString low = QString::number(address, 16).rightJustified(8, '0').toUpper();
    QVERIFY2(imageNote(rig.sim).startsWith("firmware image " + low + ".."), qPrintable(imageNote(rig.sim)));

    const QVector<WireRequest> sent = afterHandshake(wireRequests(rig.sim.log()));
    requests.replaceInStrings("LEN", QString::number(recordStreamLength(hex) & 0xFFFF, 16).toUpper());
    QCOMPARE(sequence(sent), requests);
    for (const WireRequest &r : sent)
        QVERIFY2(r.answered && r.attempts == 1, qPrintable(r.toString()));

    // The operator saw the progress to the end and the time left.
    const QStringList calls = rig.ui.calls();
    QCOMPARE(calls.first(), QStringLiteral("open Выполнение процесса... | Завершить | 0..100"));
    QCOMPARE(calls.last(), QStringLiteral("close"));
    QCOMPARE(rig.ui.value(), 100);
    QVERIFY(rig.ui.label().startsWith("Выполнение процесса,\nосталось "));
    QVERIFY(rig.ui.label().endsWith(" секунд"));
    QVERIFY(rig.ui.errors().isEmpty());

    // Through the detector's restart into its bootloader the window kept
    // repainting, under the progress dialog already open.
    QVERIFY(!calls.contains(QStringLiteral("keep-alive with nothing open")));
    if (!requests.filter(QRegularExpression(QStringLiteral("^T\\(16, A, 00(01|10), 1\\)"))).isEmpty())
        QVERIFY2(rig.ui.keepAlives() >= 20, qPrintable(QString::number(rig.ui.keepAlives())));
}

void tst_firmware_transfer::blockSizes_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QString>("blocks");
    QTest::addColumn<QString>("first");

    // Mode 1 sends records: the extended address record (7 bytes) and ten
    // data records of 21 bytes fill the first block, ten records each
    // further one; the start address (9) and end records (5) go last.
    QTest::newRow("mode 1: ten records a block")
        << 420 << 1 << firmwareImage(4096, 0, 420) << 0x08040000u << "217, 210 x24, 140" << "B(15, 00000000, 217)";
    // 9 records, a 3-byte one, the start address record: 206 bytes; the end
    // record makes it 211, past 208, so it goes in that step and the end of
    // the file sends an empty block.
    QTest::newRow("mode 1: end record fills a block")
        << 420 << 1 << firmwareImage(307, 0, 420) << 0x08040000u << "217, 211, 0" << "B(15, 00000000, 217)";
    // Mode 0: the first extended address record sends the empty buffer,
    // then fifteen records a block.
    QTest::newRow("mode 0: fifteen records a block")
        << 420 << 1 << firmwareImage(0x5000, 0x4C00, 0, 5) << 0x08000000u << "0, 240 x85, 80"
        << "B(14, 08000000, 0)";
    QTest::newRow("mode 0: image ends with a full block")
        << 420 << 1 << firmwareImage(82 * 240, 0x4C00, 0, 5) << 0x08000000u << "0, 240 x82, 0"
        << "B(14, 08000000, 0)";
    // Mode 2 starts at 0x5000; the first record at 0 is a gap, which sends
    // the empty buffer there; then fourteen records a block.
    QTest::newRow("mode 2: fourteen records a block")
        << 404 << 1 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u << "0, 224 x18, 64" << "B(14, 00005000, 0)";
    // A second 64 KB segment: its extended address record sends what was
    // gathered of the first, and the run goes on at the new address.
    QTest::newRow("mode 0: across a 64 KB boundary")
        << 999 << 0 << firmwareImage(0x10000 + 100, 0x4C00, 1, 2) << 0x08000000u << "0, 240 x273, 16, 100"
        << "B(14, 00005000, 0)";
}

void tst_firmware_transfer::blockSizes()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(QString, blocks);
    QFETCH(QString, first);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex), qPrintable(rig.sim.errorString()));
    rig.fw.bootloader_wait_ms = 0; // the simulated bootloader needs no time to start
    QVERIFY2(rig.fw.Read_Firmware(mode), qPrintable(rig.ui.calls().filter("error").join('\n')));
    QVERIFY(rig.sim.stop());

    const QVector<WireRequest> sent = firmwareBlocks(wireRequests(rig.sim.log()));
    QVERIFY(!sent.isEmpty());
    QCOMPARE(lengths(sent), blocks);
    QCOMPARE(sent.first().toString(), first);
    QCOMPARE(fileBytes(rig.image), bytes);
}

void tst_firmware_transfer::brokenFileSendsNothing_data()
{
    QTest::addColumn<int>("line"); // the record whose checksum is broken; negative from the end

    QTest::newRow("extended address record") << 0;
    QTest::newRow("a data record in the middle") << 100;
    QTest::newRow("the last data record") << -3;
    QTest::newRow("the end record") << -1;
}

void tst_firmware_transfer::brokenFileSendsNothing()
{
    QFETCH(int, line);
    const QString hex = m_files.hex(firmwareImage(4096, 0, 420), 0x08040000u);
    QFile f(hex);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    f.close();
    const int at = line < 0 ? lines.size() + line : line;
    QByteArray &record = lines[at];
    const int last = record.trimmed().size() - 1;
    record[last] = record.at(last) == '0' ? '1' : '0';
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n') + '\n');
    f.close();

    Rig rig;
    QVERIFY2(start(rig, 420, 1, hex), qPrintable(rig.sim.errorString()));
    QVERIFY(!rig.fw.Read_Firmware(1));
    QVERIFY(rig.sim.stop());

    QCOMPARE(rig.ui.errors(), QStringList{"Ошибка: Файл прошивки не исправен"});
    QCOMPARE(rig.ui.opened(), 0);
    QCOMPARE(toStrings(afterHandshake(wireRequests(rig.sim.log()))), QStringList());
}

void tst_firmware_transfer::unacknowledgedBlock_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("mode 1") << 412 << firmwareImage(2000, 0, 412) << 0x08040000u << "Ошибка обмена данными"
                            << QStringList{"blocks"};
    QTest::newRow("mode 0") << 420 << firmwareImage(0x5000, 0x4C00, 0, 5) << 0x08000000u
                            << "Ошибка обмена данными" << QStringList{"T(16, A, 0001, 1) 1", "blocks"};
    // Mode 2 leaves the detector's update mode.
    QTest::newRow("mode 2") << 404 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u
                            << "Критическая ошибка, повторите обновление прошивки"
                            << QStringList{"T(16, A, 0010, 1) 0", "T(16, A, 0012, 1) 0", "blocks", "T(16, A, 0011, 1) 0"};
}

void tst_firmware_transfer::unacknowledgedBlock()
{
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(QString, message);
    QFETCH(QStringList, requests);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex, {"--firmware-no-ack", "3"}), qPrintable(rig.sim.errorString()));
    QVERIFY(!rig.fw.Read_Firmware(1));
    QVERIFY(rig.sim.stop());

    // The progress display stopped counting before the message, which says
    // where the transfer stopped and what the detector may be doing.
    const int percent = rig.ui.value();
    QVERIFY2(percent > 0 && percent < 100, qPrintable(QString::number(percent)));
    QCOMPARE(rig.ui.errors(), QStringList{stoppedMessage(message, percent)});
    QVERIFY(!rig.ui.isOpen());
    const QStringList calls = rig.ui.calls();
    QVERIFY(calls.last().startsWith(QLatin1String("error ")));
    QCOMPARE(calls.at(calls.size() - 2), QStringLiteral("close"));
    const QVector<WireRequest> sent = afterHandshake(wireRequests(rig.sim.log()));
    QCOMPARE(sequence(sent), requests);
    // The third block was tried fifteen times and nothing came after it.
    const QVector<WireRequest> blocks = firmwareBlocks(sent);
    QCOMPARE(blocks.size(), 3);
    QCOMPARE(blocks.last().attempts, 15);
    QVERIFY(!blocks.last().answered);
}

void tst_firmware_transfer::cancel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QStringList>("requests");

    // A step is one record; mode 1 sends its first block at the 11th.
    QTest::newRow("mode 1 before the first block")
        << 412 << firmwareImage(2000, 0, 412) << 0x08040000u << 1 << 0 << QStringList();
    QTest::newRow("mode 1 after two blocks")
        << 412 << firmwareImage(2000, 0, 412) << 0x08040000u << 25 << 2 << QStringList{"blocks"};
    // Mode 2: the empty block and two of fourteen records, then the update
    // mode is left.
    QTest::newRow("mode 2 after three blocks")
        << 404 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u << 30 << 3
        << QStringList{"T(16, A, 0010, 1) 0", "T(16, A, 0012, 1) 0", "blocks", "T(16, A, 0011, 1) 0"};
}

void tst_firmware_transfer::cancel()
{
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(int, step);
    QFETCH(int, blocks);
    QFETCH(QStringList, requests);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex), qPrintable(rig.sim.errorString()));
    rig.ui.cancelAtStep(step);
    QVERIFY(!rig.fw.Read_Firmware(1));
    QVERIFY(rig.sim.stop());

    QCOMPARE(rig.ui.steps(), step);
    QCOMPARE(rig.ui.errors(), QStringList());
    QVERIFY(!rig.ui.isOpen());
    const QVector<WireRequest> sent = afterHandshake(wireRequests(rig.sim.log()));
    QCOMPARE(sequence(sent), requests);
    QCOMPARE(firmwareBlocks(sent).size(), blocks);
}

void tst_firmware_transfer::refusedRegisters_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("sent"); // the whole image went before the refusal

    const QByteArray flash = firmwareImage(0x5000, 0x4C00, 0, 5);
    const QByteArray mode2 = firmwareImage(4096, -1, 0, 0, 25 * 16);
    QTest::newRow("mode 0: no restart into the bootloader")
        << 420 << flash << 0x08000000u << QStringList{"A:0001"} << QStringList{"T(16, A, 0001, 1) 1"} << false;
    QTest::newRow("mode 2: update mode refused, left")
        << 404 << mode2 << 0u << QStringList{"A:0012"}
        << QStringList{"T(16, A, 0010, 1) 0", "T(16, A, 0012, 1) 0", "T(16, A, 0011, 1) 0"} << false;
    QTest::newRow("mode 2: not left either, switched off")
        << 404 << mode2 << 0u << QStringList{"A:0012", "A:0011"}
        << QStringList{"T(16, A, 0010, 1) 0", "T(16, A, 0012, 1) 0", "T(16, A, 0011, 1) 0", "T(16, A, 0005, 1) 1"}
        << false;
    QTest::newRow("mode 1: end refused")
        << 412 << firmwareImage(2000, 0, 412) << 0x08040000u << QStringList{"A:0003"}
        << QStringList{"blocks", "T(16, A, 0003, 3) 1 A56 1"} << true;
}

void tst_firmware_transfer::refusedRegisters()
{
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, requests);
    QFETCH(bool, sent);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    QStringList options;
    for (const QString &r : refused)
        options << "--refuse-write" << r;
    Rig rig;
    QVERIFY2(start(rig, model, 1, hex, options), qPrintable(rig.sim.errorString()));
    QVERIFY(!rig.fw.Read_Firmware(1));
    QVERIFY(rig.sim.stop());

    // A refused preparation stops before anything was sent; a refused end
    // after the whole image says so.
    QCOMPARE(rig.ui.errors(), QStringList{sent ? stoppedMessage("Ошибка обмена данными", 100)
                                               : QStringLiteral("Ошибка: Ошибка обмена данными")});
    QCOMPARE(rig.ui.calls().at(rig.ui.calls().size() - 2), QStringLiteral("close"));
    QCOMPARE(sequence(afterHandshake(wireRequests(rig.sim.log()))), requests);
}

void tst_firmware_transfer::unconfirmedEnding_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<QString>("ending"); // register of the ending write, as the simulator takes it

    // The write that ends a complete transfer switches the detector off; its
    // reply comes back garbled.
    QTest::newRow("mode 1") << 412 << 1 << firmwareImage(2000, 0, 412) << 0x08040000u << "A:0003";
    QTest::newRow("bootloader") << 999 << 0 << firmwareImage(0x5000, 0x4C00, 1, 2) << 0x08000000u << "A:0003";
    QTest::newRow("mode 2") << 404 << 1 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u << "A:0004";
}

void tst_firmware_transfer::unconfirmedEnding()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(QString, ending);
    const QString hex = m_files.hex(bytes, address);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex, {"--garble-write", ending}), qPrintable(rig.sim.errorString()));
    rig.fw.bootloader_wait_ms = 0; // the simulated bootloader needs no time to start
    // The image arrived whole: the update did not fail, but the operator is
    // told that the detector did not confirm its end.
    QVERIFY2(rig.fw.Read_Firmware(mode), qPrintable(rig.ui.errors().join('\n')));
    QVERIFY(rig.ui.errors().isEmpty());
    QVERIFY(!rig.fw.completion_confirmed);
    QVERIFY(rig.fw.completionNote().contains(QStringLiteral("не подтвердил")));
    QVERIFY(rig.sim.stop());
    QCOMPARE(fileBytes(rig.image), bytes);

    // The ending went once: a repeat would find the detector switched off.
    const QString reg = ending.mid(2);
    int endings = 0;
    for (const WireRequest &r : wireRequests(rig.sim.log()))
        if (r.toString().startsWith(QStringLiteral("T(16, A, %1,").arg(reg))) {
            ++endings;
            QCOMPARE(r.attempts, 1);
        }
    QCOMPARE(endings, 1);
}

void tst_firmware_transfer::fileForAnotherModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("M4 Plus file on another M4 Plus")
        << 420 << firmwareImage(4096, 0, 421)
        << "Файл прошивки предназначен для другой модели: прибор M4 Plus (420), файл для M4 Plus (421)";
    QTest::newRow("M4 file on an M1")
        << 412 << firmwareImage(2000, 0, 405)
        << "Файл прошивки предназначен для другой модели: прибор M1 (412), файл для M4 (405)";
}

void tst_firmware_transfer::fileForAnotherModel()
{
    QFETCH(int, model);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString hex = m_files.hex(bytes, 0x08040000u);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex), qPrintable(rig.sim.errorString()));
    QVERIFY(!rig.fw.Read_Firmware(1));
    QVERIFY(rig.sim.stop());
    QCOMPARE(rig.ui.errors(), QStringList{"Ошибка: " + message});
    QCOMPARE(rig.ui.opened(), 0);
    QCOMPARE(toStrings(afterHandshake(wireRequests(rig.sim.log()))), QStringList());
}

void tst_firmware_transfer::placement_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QVector<ImagePiece>>("expected"); // what the detector must receive where, in order

    auto craft = [this](const QByteArray &text) {
        const QString name = m_files.next(QStringLiteral("crafted%1.hex"));
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() ? name : QString();
    };
    const QByteArray end = hexRecord(1, 0, QByteArray());

    // Model 404, mode 2 (the 26th record carries 03 32 9C A7).
    if (haveSrecCat()) {
        // srec_cat writes extended segment address records; after 64 KiB
        // comes a gap. The 26th record is the 25th data record.
        const QVector<ImagePiece> pieces{{0x5000, firmwareImage(0x1000, -1, 0, 0, 24 * 16)},
                                         {0x10020, firmwareImage(0x107).mid(7)}};
        QTest::newRow("404 mode 2, srec_cat segments, gap after 64 KiB")
            << 404 << srecCatHexFile(m_files.next(), pieces, true) << pieces;
        QTest::newRow("404 mode 2, srec_cat linear, gap after 64 KiB")
            << 404
            << srecCatHexFile(m_files.next(),
                              {{0x5000, firmwareImage(0x1000, -1, 0, 0, 24 * 16)}, pieces[1]}, false)
            << pieces;
    }
    {
        // objcopy starts a segment at 0x10000 in the middle of a run.
        const QByteArray bytes = firmwareImage(0x1100, -1, 0, 0, 25 * 16);
        QTest::newRow("404 mode 2, objcopy across 64 KiB")
            << 404 << m_files.hex(bytes, 0xF000) << QVector<ImagePiece>{{0xF000, bytes}};
    }
    {
        // A record at 0x0000 after one ending at 0xFFFF, no address record
        // between: it belongs at 0x0000, not 0x10000.
        const QByteArray first = firmwareImage(26 * 16, -1, 0, 0, 25 * 16);
        QByteArray text;
        for (int i = 0; i < 26; ++i)
            text += hexRecord(0, quint16(0x5000 + 16 * i), first.mid(16 * i, 16));
        const QByteArray top = firmwareImage(16, 0, 0x1111), bottom = firmwareImage(16, 0, 0x2222);
        text += hexRecord(0, 0xFFF0, top) + hexRecord(0, 0x0000, bottom) + end;
        QTest::newRow("404 mode 2, record at 0000 after one ending at FFFF")
            << 404 << craft(text) << QVector<ImagePiece>{{0x5000, first}, {0xFFF0, top}, {0x0000, bottom}};
    }

    // The bootloader (999), mode 0: the upper address 0x0800 and the
    // identity record at 0x08004C00 first.
    const QByteArray identity = firmwareImage(16, 0, 1, 2);
    const QByteArray head = hexRecord(4, 0, QByteArray::fromHex("0800")) + hexRecord(0, 0x4C00, identity);
    const QByteArray a = firmwareImage(16, 0, 0x3333), b = firmwareImage(16, 0, 0x4444);
    QTest::newRow("999, segment base after a linear one")
        << 999 << craft(head + hexRecord(2, 0, QByteArray::fromHex("1000")) + hexRecord(0, 0x0020, a) + end)
        << QVector<ImagePiece>{{0x08004C00, identity}, {0x00010020, a}};
    QTest::newRow("999, record across 64 KiB under a linear base")
        << 999
        << craft(head + hexRecord(0, 0xFFF8, a) + hexRecord(4, 0, QByteArray::fromHex("0801")) + hexRecord(0, 0x0008, b)
                 + end)
        << QVector<ImagePiece>{{0x08004C00, identity}, {0x0800FFF8, a + b}};
    QTest::newRow("999, byte-order mark, start address records, trailing empty lines")
        << 999
        << craft("\xEF\xBB\xBF" + head + hexRecord(5, 0, QByteArray::fromHex("08000101")) + hexRecord(0, 0x4C10, a)
                 + hexRecord(3, 0, QByteArray::fromHex("00005000")) + end + "\r\n\r\n")
        << QVector<ImagePiece>{{0x08004C00, identity + a}};
}

void tst_firmware_transfer::placement()
{
    QFETCH(int, model);
    QFETCH(QString, hex);
    QFETCH(QVector<ImagePiece>, expected);
    QVERIFY(!hex.isEmpty());

    Rig rig;
    QVERIFY2(start(rig, model, 1, hex), qPrintable(rig.sim.errorString()));
    rig.fw.prepare_wait_ms = rig.fw.restart_wait_ms = rig.fw.bootloader_wait_ms = rig.fw.ending_wait_ms = 0;
    QVERIFY2(rig.fw.Read_Firmware(model == 999 ? 0 : 1), qPrintable(rig.ui.calls().filter("error").join('\n')));
    QVERIFY(rig.sim.stop());

    // Every byte went where the file puts it, once.
    const QVector<ImagePiece> runs = receivedRuns(firmwareBlocks(wireRequests(rig.sim.log())));
    QCOMPARE(runNames(runs), runNames(expected));
    for (int i = 0; i < runs.size(); ++i)
        QCOMPARE(runs[i].bytes, expected[i].bytes);
}

QTEST_GUILESS_MAIN(tst_firmware_transfer)
#include "tst_firmware_transfer.moc"
