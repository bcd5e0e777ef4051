// The device configuration file: the sizes that identify model and layout,
// what a saved file holds, the files a load refuses without touching the
// device image, and the round trip from one simulated detector to another of
// the same model.
#include "accounts.h"
#include "command.h"
#include "command_link.h"
#include "config_file.h"
#include "full_disk.h"
#include "device_image.h"
#include "job_recorder.h"
#include "sim_process.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

namespace {

// An image of a model with a recognisable byte pattern in both areas.
std::unique_ptr<DeviceImage> patternImage(int protocol, quint16 code, quint16 channels)
{
    // Each byte of p0 is i*7+3 and each byte of p1 is i*11+5, both taken mod 256 by the cast: p0
    // starts 3, 10, 17 and p1 starts 5, 16, 27. The two strides differ, so swapped areas or a
    // shifted offset show up in any byte comparison.
    auto image = std::make_unique<DeviceImage>();
    image->protocol_version = qint16(protocol);
    image->device_code = code;
    image->channel_count = channels;
    // Both areas are filled as raw bytes, padding included, so a memcmp of two images sees every
    // byte.
    auto *a = reinterpret_cast<quint8 *>(&image->p0);
    for (size_t i = 0; i < sizeof image->p0; ++i)
        a[i] = quint8(i * 7 + 3);
    auto *b = reinterpret_cast<quint8 *>(&image->p1);
    for (size_t i = 0; i < sizeof image->p1; ++i)
        b[i] = quint8(i * 11 + 5);
    return image;
}

// A file that cannot be opened reads as an empty array, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// This is true only when the open succeeded and every byte was written; Truncate drops any longer
// earlier content.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Only the two areas are compared; protocol_version, device_code and channel_count are left out.
bool sameAreas(const DeviceImage &a, const DeviceImage &b)
{
    return std::memcmp(&a.p0, &b.p0, sizeof a.p0) == 0 && std::memcmp(&a.p1, &b.p1, sizeof a.p1) == 0;
}

} // namespace

// Each test function works in its own temporary directory, which init replaces before every run.
class tst_config_file : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    // Resetting the pointer deletes the previous directory and its files before a new one is made.
    void init() { m_dir.reset(new QTemporaryDir); QVERIFY(m_dir->isValid()); }

    void savedSizeIsTheAcceptedSize_data();
    void savedSizeIsTheAcceptedSize();
    void unlistedModelsLoadNothing();
    void savedFileHoldsNoLiveValues();
    void loadRestoresTheBlockKeepsArchiveAddresses_data();
    void loadRestoresTheBlockKeepsArchiveAddresses();
    void refusedFilesLeaveTheImage_data();
    void refusedFilesLeaveTheImage();
    void cancelledLoadLeavesTheImage();
    void writeErrorIsReported();
    void failedSaveKeepsTheEarlierFile();
    void roundTripBetweenDetectors_data();
    void roundTripBetweenDetectors();
};

void tst_config_file::savedSizeIsTheAcceptedSize_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("fileSize");
    // Every full line holds 20 bytes as 40 hex digits plus CR LF, so 42 file bytes. For p0 411 the
    // file is 16 full lines, 320 bytes. For p1 405 the block is 112 + 4*420 = 1792 bytes: 89 full
    // lines of 42 plus a last line of 12 bytes (24 digits + 2) gives 3764.
    QTest::newRow("p0 411") << 0 << 411 << 1 << 672;
    QTest::newRow("p0 404") << 0 << 404 << 4 << 2134;
    QTest::newRow("p0 406") << 0 << 406 << 4 << 2134;
    QTest::newRow("p0 420 zero tables") << 0 << 420 << 6 << 3612;
    QTest::newRow("p0 421 zero tables") << 0 << 421 << 4 << 2470;
    QTest::newRow("p0 999") << 0 << 999 << 6 << 3108;
    QTest::newRow("p1 405") << 1 << 405 << 4 << 3764;
    QTest::newRow("p1 421") << 1 << 421 << 4 << 3764;
    QTest::newRow("p1 420") << 1 << 420 << 6 << 5528;
}

void tst_config_file::savedSizeIsTheAcceptedSize()
{
    QFETCH(int, protocol);
    QFETCH(int, code);
    QFETCH(int, channels);
    QFETCH(int, fileSize);
    auto image = patternImage(protocol, quint16(code), quint16(channels));
    JobRecorder ui;
    ConfigFile config(*image, ui);
    config.file_config_out = path("config.txt");
    QVERIFY(config.Write_config());
    const QByteArray text = readAll(config.file_config_out);
    QCOMPARE(text.size(), fileSize);
    // The written size and the size a load accepts must agree, or a saved file could not be loaded
    // back.
    QCOMPARE(ConfigFile::acceptedFileSize(protocol, quint16(code)), qint64(fileSize));
    // 20 bytes per line, upper case, CR LF; only the last line shorter.
    const QList<QByteArray> lines = text.split('\n');
    // The file ends in '\n', so the split leaves one empty element last.
    QVERIFY(lines.last().isEmpty());
    // The bound i + 1 skips that empty element; every real line must still end in CR.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        // The last text line is left out of the length check because it may hold fewer than 20
        // bytes.
        if (i + 2 < lines.size())
            QCOMPARE(lines[i].size(), 41);
        // Comparing with the upper-cased copy rejects any lower-case hex digit.
        QCOMPARE(lines[i], lines[i].toUpper());
    }
}

void tst_config_file::unlistedModelsLoadNothing()
{
    // A size of 0 marks a protocol and code pair the reader does not accept.
    QCOMPARE(ConfigFile::acceptedFileSize(1, 430), qint64(0));
    QCOMPARE(ConfigFile::acceptedFileSize(1, 411), qint64(0));
    QCOMPARE(ConfigFile::acceptedFileSize(0, 430), qint64(0));
    QCOMPARE(ConfigFile::acceptedFileSize(2, 404), qint64(0));
    // Not even an empty file loads into such a model.
    auto image = patternImage(1, 430, 10);
    const auto before = std::make_unique<DeviceImage>(*image);
    QVERIFY(writeAll(path("empty.txt"), QByteArray()));
    JobRecorder ui;
    ConfigFile config(*image, ui);
    config.file_config_in = path("empty.txt");
    // An empty file has size 0, the same as the accepted size for this model, yet it is still
    // refused with the size error.
    QVERIFY(!config.Read_config());
    QCOMPARE(ui.errors(), QStringList{"Ошибка: Ошибка размера файла конфигурации"});
    // The refused load must leave both areas exactly as copied before it.
    QVERIFY(sameAreas(*image, *before));
}

void tst_config_file::savedFileHoldsNoLiveValues()
{
    auto image = patternImage(1, 405, 4);
    // These fields are set to values that must not reach the file.
    image->p1.device.device_options = 0xFFFFFFFF;
    image->p1.device.device_status = 0xFFFF;
    image->p1.channel[2].concentration = 12.5f;
    const auto before = std::make_unique<DeviceImage>(*image);
    JobRecorder ui;
    ConfigFile config(*image, ui);
    config.file_config_out = path("config.txt");
    QVERIFY(config.Write_config());
    // Saving does not change the image itself.
    QVERIFY(sameAreas(*image, *before));

    // QByteArray::fromHex skips characters that are not hex digits, so the CR LF pairs drop out
    // and the raw block remains.
    const QByteArray block = QByteArray::fromHex(readAll(config.file_config_out));
    // The block is a 112-byte device part followed by 420 bytes per channel; 4 channels give 1792.
    QCOMPARE(block.size(), 112 + 4 * 420);
    // Values are little-endian: u16 puts the low byte first, and u32 puts the low word first.
    auto u16 = [&](int at) { return quint16(quint8(block[at]) | quint8(block[at + 1]) << 8); };
    auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    // With all 32 bits set in the image, the file holds 0xEE8C. With the status at 0xFFFF, it
    // holds 3.
    QCOMPARE(u32(0), quint32(0xEE8C));  // device_options
    QCOMPARE(u16(4), quint16(0x0003));  // device_status
    QCOMPARE(u16(6), quint16(0));       // device_status_2
    // The language is saved as the image holds it.
    QCOMPARE(u16(108), image->p1.trailer.device_language);
    for (int k = 0; k < 4; ++k) {
        // Channel k starts at 112 + k*420, so channel 2 is at 952.
        const int at = 112 + k * 420;
        QCOMPARE(u16(at + 52), quint16(0));  // channel_status
        QCOMPARE(u16(at + 54), quint16(0));  // channel_status_hi
        // Bytes 76 to 87 are three 4-byte values. Channel 2's 12.5f would appear here if the
        // writer kept it.
        for (int c = 76; c < 88; ++c)        // the three concentrations
            QCOMPARE(int(quint8(block[at + c])), 0);
        // Everything else is the record's own bytes.
        QCOMPARE(block.mid(at, 52), QByteArray(reinterpret_cast<const char *>(&image->p1.channel[k]), 52));
        // Bytes 88 to 419 of each record are copied unchanged.
        QCOMPARE(block.mid(at + 88, 420 - 88),
                 QByteArray(reinterpret_cast<const char *>(&image->p1.channel[k]) + 88, 420 - 88));
    }
}

void tst_config_file::loadRestoresTheBlockKeepsArchiveAddresses_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channels");
    QTest::newRow("p0 420 zero tables") << 0 << 420 << 6;
    QTest::newRow("p0 411") << 0 << 411 << 1;
    QTest::newRow("p1 420") << 1 << 420 << 6;
}

void tst_config_file::loadRestoresTheBlockKeepsArchiveAddresses()
{
    QFETCH(int, protocol);
    QFETCH(int, code);
    QFETCH(int, channels);
    auto source = patternImage(protocol, quint16(code), quint16(channels));
    JobRecorder ui;
    ConfigFile save(*source, ui);
    save.file_config_out = path("config.txt");
    QVERIFY(save.Write_config());

    auto target = std::make_unique<DeviceImage>();
    target->protocol_version = qint16(protocol);
    target->device_code = quint16(code);
    target->channel_count = quint16(channels);
    // The target's archive addresses are set in both layouts, so the checks below hold whichever
    // layout the load writes.
    target->p0.device.archive_start_address = target->p1.device.archive_start_address = 77;
    target->p0.device.archive_current_address = target->p1.device.archive_current_address = 999;
    // Lower-case digits read as well as the writer's upper case.
    const QString lower = path("lower.txt");
    // Only the letter case changes; the size stays the accepted one.
    QVERIFY(writeAll(lower, readAll(save.file_config_out).toLower()));
    ConfigFile load(*target, ui);
    load.file_config_in = lower;
    QVERIFY(load.Read_config());
    QVERIFY(ui.errors().isEmpty());
    // The progress dialog has been closed by the end of the load.
    QVERIFY(!ui.isOpen());

    // What the target holds now saves to the same file, bit 5 of the
    // options aside, and the archive addresses are the target's own.
    if (protocol == 0) {
        // A load sets bit 5 (0x20) of the options in the target.
        QVERIFY(target->p0.device.device_options & 0x20);
        QCOMPARE(target->p0.device.archive_start_address, quint32(77));
        QCOMPARE(target->p0.device.archive_current_address, quint32(999));
        // Model 411 gives zero tables to compare; memcmp of 0 bytes returns 0.
        QCOMPARE(std::memcmp(&target->p0.zero_table, &source->p0.zero_table,
                             sizeof(ZeroTableP0) * size_t(code == 411 ? 0 : channels)), 0);
        // Bit 5 is cleared so that the second save can match the first file.
        target->p0.device.device_options &= ~0x20u;
    } else {
        QVERIFY(target->p1.device.device_options & 0x20);
        QCOMPARE(target->p1.device.archive_start_address, quint32(77));
        QCOMPARE(target->p1.device.archive_current_address, quint32(999));
        target->p1.device.device_options &= ~0x20u;
    }
    source->p0.device.device_options &= ~0x20u;
    source->p1.device.device_options &= ~0x20u;
    ConfigFile again(*target, ui);
    again.file_config_out = path("again.txt");
    QVERIFY(again.Write_config());
    // The archive addresses are the only difference.
    QByteArray first = QByteArray::fromHex(readAll(save.file_config_out));
    QByteArray second = QByteArray::fromHex(readAll(again.file_config_out));
    // The two 32-bit archive addresses sit at byte 28 of the p0 block and at byte 44 of the p1
    // block. Zeroing those 8 bytes in both copies leaves every other byte to be compared.
    const int archiveAt = protocol == 0 ? 28 : 44;
    first.replace(archiveAt, 8, QByteArray(8, 0));
    second.replace(archiveAt, 8, QByteArray(8, 0));
    // The comparison is done in hex so that a failure prints readable content.
    QCOMPARE(second.toHex(), first.toHex());
}

void tst_config_file::refusedFilesLeaveTheImage_data()
{
    // The content of the file, and the message; "missing" is no file at all.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QByteArray good;
    {
        auto image = patternImage(0, 404, 4);
        JobRecorder ui;
        ConfigFile config(*image, ui);
        config.file_config_out = m_dir->filePath("source.txt");
        QVERIFY(config.Write_config());
        good = readAll(config.file_config_out);
        // A 404 image with 4 channels is 2134 bytes: 50 full lines and a 34-byte last line, 51 CR
        // LF pairs in all.
        QCOMPARE(good.size(), 2134);
    }
    QByteArray lf = good;
    // Dropping the 51 CRs gives 2083 bytes, so the size check refuses the file.
    lf.replace("\r\n", "\n");
    // 2136 bytes, two more than accepted.
    QByteArray longer = good + "\r\n";
    QByteArray nonHex = good;
    nonHex[5] = 'G';           // right size, one byte short after decoding
    // This sentinel tells the test function to write no file.
    QTest::newRow("missing") << QByteArray("missing") << "Ошибка: Ошибка открытия файла";
    QTest::newRow("empty") << QByteArray() << "Ошибка: Ошибка размера файла конфигурации";
    QTest::newRow("LF line ends") << lf << "Ошибка: Ошибка размера файла конфигурации";
    QTest::newRow("one line more") << longer << "Ошибка: Ошибка размера файла конфигурации";
    QTest::newRow("non-hex character") << nonHex << "Ошибка: Ошибка формата файла конфигурации";
    // Byte 84 starts the third line (lines are 42 bytes), so its first digit becomes a space while
    // the size stays 2134.
    QTest::newRow("space for a digit") << QByteArray(good).replace(84, 1, " ")
                                       << "Ошибка: Ошибка формата файла конфигурации";
    // The first 1000 bytes of a 2134-byte file fail on size.
    QTest::newRow("p1 file of another size") << good.left(1000) << "Ошибка: Ошибка размера файла конфигурации";
}

void tst_config_file::refusedFilesLeaveTheImage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString name = path("config.txt");
    // For the "missing" row no file is created, so the open fails.
    if (content != "missing")
        QVERIFY(writeAll(name, content));
    auto image = patternImage(0, 404, 4);
    const auto before = std::make_unique<DeviceImage>(*image);
    JobRecorder ui;
    ConfigFile config(*image, ui);
    config.file_config_in = name;
    QVERIFY(!config.Read_config());
    QCOMPARE(ui.errors(), QStringList{error});
    QVERIFY(sameAreas(*image, *before));
    // The progress dialog is closed on every refusal path.
    QVERIFY(!ui.isOpen());
}

void tst_config_file::cancelledLoadLeavesTheImage()
{
    auto source = patternImage(1, 420, 6);
    JobRecorder ui;
    ConfigFile save(*source, ui);
    save.file_config_out = path("config.txt");
    QVERIFY(save.Write_config());

    auto target = std::make_unique<DeviceImage>();
    target->protocol_version = 1;
    target->device_code = 420;
    target->channel_count = 6;
    const auto before = std::make_unique<DeviceImage>(*target);
    JobRecorder cancelling;
    // The p1 420 file with 6 channels is 2632 bytes, so 131 full lines plus one, 132 lines.
    cancelling.cancelAtStep(40);  // of 132 lines
    ConfigFile load(*target, cancelling);
    load.file_config_in = save.file_config_out;
    QVERIFY(!load.Read_config());
    // Reading stops at the step that was cancelled; no further steps are counted.
    QCOMPARE(cancelling.steps(), 40);
    // A cancel records no error message.
    QVERIFY(cancelling.errors().isEmpty());
    QVERIFY(!cancelling.isOpen());
    // The first call the recorder sees opens the progress dialog, with its label, its "Завершить"
    // button and a range of 0 to 100.
    QCOMPARE(cancelling.calls().first(), QStringLiteral("open Выполнение процесса... | Завершить | 0..100"));
    QVERIFY(cancelling.label().startsWith(QStringLiteral("Выполнение процесса,\nосталось ")));
    // The cancelled load must not leave part of the file in the image.
    QVERIFY(sameAreas(*target, *before));
}

void tst_config_file::writeErrorIsReported()
{
    // /dev/full opens for writing but fails every write, so the write error path is reached.
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full");
    auto image = patternImage(1, 420, 6);
    JobRecorder ui;
    ConfigFile config(*image, ui);
    config.file_config_out = "/dev/full";
    QVERIFY(!config.Write_config());
    QCOMPARE(ui.errors(), QStringList{"Ошибка: Ошибка записи файла"});

    JobRecorder ui2;
    ConfigFile noFolder(*image, ui2);
    noFolder.file_config_out = path("no/such/folder/config.txt");
    QVERIFY(!noFolder.Write_config());
    // When the folder is missing the open itself fails, which gives a different message from the
    // failed write above.
    QCOMPARE(ui2.errors(), QStringList{"Ошибка: Ошибка открытия файла"});
}

void tst_config_file::failedSaveKeepsTheEarlierFile()
{
    // A backup saved again over the same file on a disk that fills up: the
    // earlier backup must survive whole, not be cut at the failing line.
    auto image = patternImage(1, 420, 6);
    JobRecorder ui;
    ConfigFile first(*image, ui);
    first.file_config_out = path("kept.txt");
    QVERIFY(first.Write_config());
    QFile f(first.file_config_out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray earlier = f.readAll();
    f.close();
    QVERIFY(earlier.size() > 2000);

    // The serial number changes so that the new content differs from the kept file.
    image->p1.device.serial_number += 1;
    QVERIFY(ConfigFile::content(*image) != earlier);
    JobRecorder ui2;
    ConfigFile again(*image, ui2);
    again.file_config_out = first.file_config_out;
    {
        // The limit lasts for this block. The content is over 2000 bytes, so a 1024-byte cap makes
        // the save fail part way.
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        QVERIFY(!again.Write_config());
    }
    QCOMPARE(ui2.errors(), QStringList{"Ошибка: Ошибка записи файла"});
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    f.close();
    // No partial ".part" file may be left behind next to the kept file.
    QVERIFY(!QFile::exists(first.file_config_out + ".part"));
    // And a save that succeeds replaces it.
    QVERIFY(again.Write_config());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), ConfigFile::content(*image));
}

void tst_config_file::roundTripBetweenDetectors_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("layout");
    QTest::newRow("405 p0") << "405" << "p0";
    QTest::newRow("420 p1") << "420" << "p1";
}

void tst_config_file::roundTripBetweenDetectors()
{
    QFETCH(QString, model);
    QFETCH(QString, layout);
    const quint16 code = model.toUShort();
    const QStringList common{"--model", model, "--layout", layout, "--steady"};

    // Detector A: its configuration is saved.
    SimProcess simA;
    QVERIFY2(simA.start(common + QStringList{"--seed", "1"}), qPrintable(simA.errorString()));
    JobRecorder ui;
    const QString file = path("config.txt");
    QByteArray savedA;
    {
        Command cmd;
        QVERIFY(connectCommand(cmd, simA.portPath(), code));
        // The image is read from the detector before the save, since the file is built from it.
        cmd.Read_Param_All();
        ConfigFile config(cmd, ui);
        config.file_config_out = file;
        QVERIFY(config.Write_config());
        savedA = readAll(file);
    }

    // Detector B of the same model, configured differently: the file is
    // loaded and written to it.
    SimProcess simB;
    QVERIFY2(simB.start(common + QStringList{"--seed", "2"}), qPrintable(simB.errorString()));
    {
        Command cmd;
        QVERIFY(connectCommand(cmd, simB.portPath(), code));
        cmd.Read_Param_All();
        cmd.login_name = login_creator;
        ConfigFile config(cmd, ui);
        config.file_config_out = path("before.txt");
        QVERIFY(config.Write_config());
        QVERIFY(readAll(config.file_config_out) != savedA);  // the test means something
        config.file_config_in = file;
        QElapsedTimer load;
        load.start();
        // Read_config fills only cmd's image; Write_All_Param then sends it to detector B.
        QVERIFY(config.Read_config());
        const qint64 loadMs = load.elapsed();
        // Log entries older than this instant, with 5 ms allowance, belong to the connect and
        // read, and are left out of the count.
        const QDateTime writeStart = QDateTime::currentDateTimeUtc();
        QElapsedTimer write;
        write.start();
        QVERIFY(cmd.Write_All_Param(false));
        const qint64 writeMs = write.elapsed();
        // Wire time of the writes: every byte both ways at 10 bits per byte.
        qint64 wireBytes = 0;
        int transactions = 0;
        for (const SimLogEntry &e : simB.log()) {
            if (e.time < writeStart.addMSecs(-5) || (e.kind != "RX" && e.kind != "TX"))
                continue;
            wireBytes += e.bytes.size();
            // Each RX entry seen by the simulator is counted as one request.
            transactions += e.kind == "RX";
        }
        // At 115200 baud and 10 bits per byte, 11520 bytes take 1000 ms of wire time.
        qInfo("model %s %s: file load %lld ms; writes %lld ms for %d requests, %lld bytes, wire time %.1f ms",
              qPrintable(model), qPrintable(layout), loadMs, writeMs, transactions, wireBytes,
              wireBytes * 10 * 1000.0 / 115200);
    }
    // Errors from both detectors' saves and the load are checked together here.
    QVERIFY2(ui.errors().isEmpty(), qPrintable(ui.errors().join('\n')));

    // Read back from B by a fresh program, B's settings are A's: compare
    // the settings fields of every channel and of the device.
    Command a, b;
    // New Command objects read both detectors afresh, so nothing cached from the load is compared.
    QVERIFY(connectCommand(a, simA.portPath(), code));
    a.Read_Param_All();
    QVERIFY(connectCommand(b, simB.portPath(), code));
    b.Read_Param_All();
    QCOMPARE(b.channel_count, a.channel_count);
    // The settings fields both layouts share, and the layout's span table.
    const auto compareSettings = [](const auto &x, const auto &y, const auto &xSpan, const auto &ySpan) {
        QCOMPARE(QByteArray(y.sensor_name, 6), QByteArray(x.sensor_name, 6));
        QCOMPARE(QByteArray(y.gas_formula, 10), QByteArray(x.gas_formula, 10));
        QCOMPARE(y.display_format, x.display_format);
        QCOMPARE(y.alarm_threshold_1, x.alarm_threshold_1);
        QCOMPARE(y.alarm_threshold_2, x.alarm_threshold_2);
        QCOMPARE(y.hysteresis, x.hysteresis);
        QCOMPARE(y.sensor_param_1, x.sensor_param_1);
        QCOMPARE(y.sensor_param_2, x.sensor_param_2);
        QCOMPARE(std::memcmp(ySpan, xSpan, sizeof xSpan), 0);
    };
    int compared = 0;
    for (int k = 0; k < a.channel_count; ++k) {
        if (layout == "p0")
            compareSettings(a.p0.channel[k], b.p0.channel[k], a.p0.channel[k].span_table_conc,
                            b.p0.channel[k].span_table_conc);
        else
            compareSettings(a.p1.channel[k], b.p1.channel[k], a.p1.channel[k].span_table_coef,
                            b.p1.channel[k].span_table_coef);
        // A QCOMPARE that fails inside the lambda returns only from the lambda, so the failure is
        // checked here to stop the loop.
        if (QTest::currentTestFailed())
            return;
        ++compared;
    }
    // This guards against a channel count of zero, which would pass without comparing anything.
    QVERIFY(compared > 0);
}

// The tests need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(tst_config_file)
#include "tst_config_file.moc"
