// The check of a firmware file before anything is sent: real Intel HEX files
// made by objcopy from binary images, the transfer mode a file settles, the
// model check, the size limits and every way a damaged file is refused.
#include "firmware_file.h"
#include "firmware_images.h"

#include <QtTest>

namespace {

using Check = FirmwareFile::Check;

} // namespace

class tst_firmware_file : public QObject
{
    Q_OBJECT
    FirmwareFiles m_files;

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        if (!haveObjcopy())
            QSKIP("objcopy (binutils) is not installed");
    }

    void objcopyFiles_data();
    void objcopyFiles();
    void brokenFiles_data();
    void brokenFiles();
    void missingAndEmpty();
    void addressing_data();
    void addressing();
};

void tst_firmware_file::objcopyFiles_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("askedMode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("address");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("mode");

    const int ok = int(Check::Ok), broken = int(Check::Broken), large = int(Check::TooLarge);
    const int other = int(Check::OtherModel); // a sound image made for another model
    // Application images at 0x08040000 with the identity first.
    QTest::newRow("420 application") << 420 << 1 << firmwareImage(4096, 0, 420) << 0x08040000u << ok << 1;
    QTest::newRow("420 application carrying 421") << 420 << 1 << firmwareImage(4096, 0, 421) << 0x08040000u << other << 1;
    QTest::newRow("420 application without identity") << 420 << 1 << firmwareImage(4096) << 0x08050000u << broken << 1;
    QTest::newRow("405 application") << 405 << 1 << firmwareImage(512, 0, 405) << 0x08040000u << ok << 1;
    QTest::newRow("412 application") << 412 << 1 << firmwareImage(512, 0, 412) << 0x08040000u << ok << 1;
    // Complete flash images from 0x08000000 switch to mode 0; the identity
    // sits at 0x08004C00.
    QTest::newRow("420 flash image W 5") << 420 << 1 << firmwareImage(0x5000, 0x4C00, 0, 5) << 0x08000000u << ok << 0;
    QTest::newRow("421 flash image V 999") << 421 << 1 << firmwareImage(0x5000, 0x4C00, 999, 0) << 0x08000000u << ok << 0;
    QTest::newRow("420 flash image W 4") << 420 << 1 << firmwareImage(0x5000, 0x4C00, 0, 4) << 0x08000000u << broken << 0;
    QTest::newRow("flash image starting higher keeps mode 1")
        << 420 << 1 << firmwareImage(0x5000, 0x4C00 - 0x100, 0, 5) << 0x08000100u << broken << 1;
    // The bootloader needs the record at 0x08004C00, whatever it holds.
    QTest::newRow("bootloader") << 999 << 0 << firmwareImage(0x5000, 0x4C00, 1, 2) << 0x08000000u << ok << 0;
    QTest::newRow("bootloader without identity") << 999 << 0 << firmwareImage(0x4C00) << 0x08000000u << broken << 0;
    // 404: record 26 with 03 32 9C A7 selects mode 2 (no 04 record before it
    // at address 0), and needs no identity there.
    QTest::newRow("404 mode 2") << 404 << 1 << firmwareImage(4096, -1, 0, 0, 25 * 16) << 0u << ok << 2;
    QTest::newRow("404 mode 1 identity") << 404 << 1 << firmwareImage(0x100, 0, 404) << 0x0802FC00u << ok << 1;
    QTest::newRow("404 mode 1 other model") << 404 << 1 << firmwareImage(0x100, 0, 405) << 0x0802FC00u << other << 1;
    // Size limits, counted in data bytes.
    QTest::newRow("411 108544 bytes") << 411 << 1 << firmwareImage(108544) << 0u << ok << 1;
    QTest::newRow("411 108545 bytes") << 411 << 1 << firmwareImage(108545) << 0u << large << 1;
    QTest::newRow("404 mode 2 108545 bytes") << 404 << 1 << firmwareImage(108545, -1, 0, 0, 25 * 16) << 0u << large << 2;
    QTest::newRow("420 501761 bytes") << 420 << 1 << firmwareImage(501761, 0, 420) << 0x08040000u << large << 1;
}

void tst_firmware_file::objcopyFiles()
{
    QFETCH(int, model);
    QFETCH(int, askedMode);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, address);
    QFETCH(int, result);
    QFETCH(int, mode);
    const QString name = m_files.hex(bytes, address);
    QVERIFY(!name.isEmpty());
    FirmwareFile fw;
    QCOMPARE(int(fw.check(name, quint16(model), askedMode)), result);
    QCOMPARE(fw.FirmwareStateTransmit, mode);
    if (result != int(Check::Broken))
        QCOMPARE(fw.dataBytes, qint64(bytes.size()));
    // The model check is passed by the model's own image only.
    QCOMPARE(fw.state_fw != 0, result != int(Check::Broken) && result != int(Check::OtherModel));
    QCOMPARE(fw.file_model != 0, result == int(Check::OtherModel));
}

void tst_firmware_file::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    const QString good = m_files.hex(firmwareImage(4096, 0, 420), 0x08040000u);
    QVERIFY(!good.isEmpty());
    const QByteArray text = fileBytes(good);
    QList<QByteArray> lines = text.split('\n');
    QVERIFY(lines.size() > 200);
    auto with = [&](int index, const QByteArray &line) {
        QList<QByteArray> copy = lines;
        copy[index] = line;
        return copy.join('\n');
    };
    const QByteArray eol = lines[100].endsWith('\r') ? "\r" : "";
    QByteArray badSum = lines[150];
    badSum[badSum.size() - 1 - eol.size()] = badSum.at(badSum.size() - 1 - eol.size()) == '0' ? '1' : '0';
    QTest::newRow("bad checksum in the middle") << with(150, badSum);
    QByteArray lastSum = lines[lines.size() - 3];  // before the end record and the final empty piece
    lastSum[lastSum.size() - 1 - eol.size()] = lastSum.at(lastSum.size() - 1 - eol.size()) == '0' ? '1' : '0';
    QTest::newRow("bad checksum before the end") << with(lines.size() - 3, lastSum);
    // 17 data bytes with a checksum that holds.
    {
        QByteArray record = QByteArray::fromHex("1100100000000000000000000000000000000000000000");
        quint8 sum = 0;
        for (char c : record.left(record.size() - 1))
            sum = quint8(sum + quint8(c));
        record[record.size() - 1] = char(quint8(-sum));
        QTest::newRow("17 data bytes") << with(100, ":" + record.toHex().toUpper() + eol);
    }
    QByteArray nonHex = lines[100];
    nonHex[9] = 'G';
    QTest::newRow("non-hex character") << with(100, nonHex);
    QByteArray space = lines[100];
    space.insert(9, ' ');
    QTest::newRow("space in a record") << with(100, space);
    QByteArray odd = lines[100];
    odd.remove(9, 1);
    QTest::newRow("odd digit count") << with(100, odd);
    QTest::newRow("no colon") << with(100, lines[100].mid(1));
    QTest::newRow("blank line") << with(100, eol);
    QList<QByteArray> noEnd = lines;
    noEnd.removeAt(noEnd.size() - 2);
    QTest::newRow("no end record") << noEnd.join('\n');
    QTest::newRow("record after the end") << text + lines[100] + "\n";
}

void tst_firmware_file::brokenFiles()
{
    QFETCH(QByteArray, text);
    FirmwareFile fw;
    QCOMPARE(fw.check(m_files.text(text), 420, 1), Check::Broken);
    QCOMPARE(FirmwareFile::message(Check::Broken), QStringLiteral("Файл прошивки не исправен"));
}

void tst_firmware_file::missingAndEmpty()
{
    FirmwareFile fw;
    QCOMPARE(fw.check(m_files.path("none.hex"), 420, 1), Check::OpenError);
    QCOMPARE(fw.check(m_files.text(QByteArray()), 420, 1), Check::Empty);
    QCOMPARE(FirmwareFile::message(Check::Empty), QStringLiteral("Файл прошивки пустой"));
    // The unchanged file passes: the damaged ones above fail for their damage.
    const QString good = m_files.hex(firmwareImage(4096, 0, 420), 0x08040000u);
    QCOMPARE(fw.check(good, 420, 1), Check::Ok);
    QCOMPARE(fw.records, 4096 / 16 + 3);  // 04, data, 05, end
}

void tst_firmware_file::addressing_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("mode");

    const int ok = int(Check::Ok), broken = int(Check::Broken);
    // A bootloader file: the upper address 0x0800, the identity record at
    // 0x08004C00, whatever the row adds, the end record.
    const QByteArray head = hexRecord(4, 0, QByteArray::fromHex("0800")) + hexRecord(0, 0x4C00, firmwareImage(16, 0, 1, 2));
    const QByteArray end = hexRecord(1, 0, QByteArray());
    const QByteArray sixteen = firmwareImage(16);
    const QByteArray bom("\xEF\xBB\xBF");
    auto bootloader = [&](const QByteArray &middle) { return head + middle + end; };

    QTest::newRow("plain") << 999 << bootloader({}) << ok << 0;
    // What editors leave around the records.
    QTest::newRow("byte-order mark") << 999 << bom + bootloader({}) << ok << 0;
    QTest::newRow("trailing empty line") << 999 << bootloader({}) + "\r\n" << ok << 0;
    QTest::newRow("trailing empty lines, LF only") << 999 << bootloader({}) + "\n\n" << ok << 0;
    QTest::newRow("byte-order mark on a later line") << 999 << head + bom + end << broken << 0;
    QTest::newRow("spaces after the end") << 999 << bootloader({}) + "  \r\n" << broken << 0;
    QTest::newRow("record after a trailing empty line")
        << 999 << bootloader({}) + "\r\n" + hexRecord(0, 0x4C10, sixteen) << broken << 0;
    // Start addresses are the processor's, not image bytes.
    QTest::newRow("start address records")
        << 999 << bootloader(hexRecord(5, 0, QByteArray::fromHex("08000101")) + hexRecord(3, 0, QByteArray::fromHex("00005000")))
        << ok << 0;
    // Records that are no Intel HEX.
    QTest::newRow("record type 06") << 999 << bootloader(hexRecord(6, 0, QByteArray())) << broken << 0;
    QTest::newRow("segment address of 3 bytes") << 999 << bootloader(hexRecord(2, 0, QByteArray::fromHex("100000"))) << broken << 0;
    QTest::newRow("linear address of 1 byte") << 999 << bootloader(hexRecord(4, 0, QByteArray::fromHex("08"))) << broken << 0;
    QTest::newRow("start address of 2 bytes") << 999 << bootloader(hexRecord(5, 0, QByteArray::fromHex("0800"))) << broken << 0;
    QTest::newRow("end record with a byte") << 999 << head + hexRecord(1, 0, QByteArray(1, '\0')) << broken << 0;
    // Records whose bytes would not lie one after the other.
    QTest::newRow("record past the end of its segment")
        << 999 << bootloader(hexRecord(2, 0, QByteArray::fromHex("1000")) + hexRecord(0, 0xFFF8, sixteen)) << broken << 0;
    QTest::newRow("record ending with its segment")
        << 999 << bootloader(hexRecord(2, 0, QByteArray::fromHex("1000")) + hexRecord(0, 0xFFF0, sixteen)) << ok << 0;
    QTest::newRow("record past 4 GiB")
        << 999 << bootloader(hexRecord(4, 0, QByteArray::fromHex("FFFF")) + hexRecord(0, 0xFFF8, sixteen)) << broken << 0;
    QTest::newRow("record across 64 KiB under a linear base")
        << 999 << bootloader(hexRecord(0, 0xFFF8, sixteen)) << ok << 0;
    // A segment base replaces the linear one: the identity record then lies
    // at 0x4C00, and the bootloader's is missing.
    QTest::newRow("segment base moves the identity away")
        << 999 << hexRecord(4, 0, QByteArray::fromHex("0800")) + hexRecord(2, 0, QByteArray::fromHex("0000"))
                      + hexRecord(0, 0x4C00, firmwareImage(16, 0, 1, 2)) + end
        << broken << 0;

    // Files as tools write them: model 404 images for mode 2 crossing
    // 64 KiB, with extended segment address records.
    if (haveSrecCat()) {
        // srec_cat starts with a segment record: the 26th record is the 25th
        // data record.
        const QString gap = srecCatHexFile(m_files.next(),
                                           {{0x5000, firmwareImage(0x1000, -1, 0, 0, 24 * 16)},
                                            {0x10020, firmwareImage(0x100)}},
                                           true);
        QVERIFY(!gap.isEmpty());
        QTest::newRow("srec_cat: 404 segments, gap after 64 KiB") << 404 << fileBytes(gap) << ok << 2;
    }
    const QString across = m_files.hex(firmwareImage(0x1100, -1, 0, 0, 25 * 16), 0xF000);
    QVERIFY(!across.isEmpty());
    QVERIFY(fileBytes(across).contains(":020000021000EC"));
    QTest::newRow("objcopy: 404 across 64 KiB") << 404 << fileBytes(across) << ok << 2;
}

void tst_firmware_file::addressing()
{
    QFETCH(int, model);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(int, mode);
    FirmwareFile fw;
    QCOMPARE(int(fw.check(m_files.text(text), quint16(model), model == 999 ? 0 : 1)), result);
    if (result == int(Check::Ok))
        QCOMPARE(fw.FirmwareStateTransmit, mode);
}

QTEST_GUILESS_MAIN(tst_firmware_file)
#include "tst_firmware_file.moc"
