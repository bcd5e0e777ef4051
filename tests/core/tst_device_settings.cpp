// The device-level fields written through DeviceSettings land in the exact
// bytes of each layout's device block and nowhere else, read back as
// written; a field the layout has no room for stores nothing and reads 0.
#include "channel_settings.h"
#include "command.h"
#include "device_settings.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Exercises DeviceSettings, a view over a Command that holds both layout blocks, p0 and p1, and
// picks one by protocol_version at each call: tests change protocol_version or raw fields after
// building the view and expect the new values. deviceBlock copies the chosen layout's device
// struct as raw bytes, and write/read map a field name from a data row to the matching setter and
// getter, so one table drives every field. writesExactBytes checks that a write changes only the
// expected bytes of its own block, leaves the other block as it was and reads back the expected
// value.
QByteArray deviceBlock(const Command &cmd, int layout)
{
    return layout == 0 ? QByteArray(reinterpret_cast<const char *>(&cmd.p0.device), sizeof cmd.p0.device)
                       : QByteArray(reinterpret_cast<const char *>(&cmd.p1.device), sizeof cmd.p1.device);
}

// Writes `value` to the field named `field`.
void write(DeviceSettings &dev, const QString &field, qint64 value)
{
    using B = DeviceSettings::Battery;
    // navStart is tested before the nav prefix, since it starts with nav and toInt() of Start
    // gives 0, which would write system 0. optionN becomes bit 1 << N; intervals packs interval 0
    // in the low byte and interval 1 in the high one, so 0x1E05 writes 5 and 30.
    if (field == "serial")
        dev.setSerialNumber(quint32(value));
    else if (field == "hardware")
        dev.setHardwareVersion(value / 100.0); // the row gives hundredths of a version
    else if (field == "production")
        dev.setProductionDate(quint32(value));
    else if (field == "clock")
        dev.setDeviceTime(quint32(value));
    else if (field == "archive")
        dev.setArchiveEnabled(quint16(value));
    else if (field == "intervals")
        dev.setArchiveIntervals(quint8(value & 0xFF), quint8(value >> 8));
    else if (field == "buzzer")
        dev.setSoundPwm(int(value));
    else if (field == "ledPulse")
        dev.setLedPulseTime(int(value));
    else if (field == "ledPeriod")
        dev.setLedPeriod(int(value));
    else if (field == "batteryMax")
        dev.setBatteryThreshold(B::Max, int(value));
    else if (field == "batteryMin")
        dev.setBatteryThreshold(B::Min, int(value));
    else if (field == "batteryLimit1")
        dev.setBatteryThreshold(B::Limit1, int(value));
    else if (field == "batteryLimit2")
        dev.setBatteryThreshold(B::Limit2, int(value));
    else if (field == "navStart")
        dev.setNavigationStart(int(value));
    else if (field.startsWith("nav"))
        dev.setNavigationSystem(field.mid(3).toInt(), value != 0);
    else if (field.startsWith("option"))
        dev.setOption(DeviceOptionBit(1u << field.mid(6).toInt()), value != 0);
    else
        QFAIL(qPrintable("no field " + field));
}

// Mirrors write in the same test order; an unknown name returns -1, which no row expects, so a
// misspelled field fails the read-back check.
qint64 read(const DeviceSettings &dev, const QString &field)
{
    using B = DeviceSettings::Battery;
    if (field == "serial")
        return dev.serialNumber();
    // Truncates: written 1.29 reads 12; 7000.0 clamps to 65535 and -1.0 to 0, as the rows show.
    if (field == "hardware")
        return dev.hardwareTenths();
    if (field == "production")
        return dev.productionDate();
    if (field == "clock")
        return dev.deviceTime();
    if (field == "archive")
        return dev.archiveEnabled();
    if (field == "intervals")
        return dev.archiveInterval(0) | (dev.archiveInterval(1) << 8);
    if (field == "buzzer")
        return dev.soundPwm();
    if (field == "ledPulse")
        return dev.ledPulseTime();
    if (field == "ledPeriod")
        return dev.ledPeriod();
    if (field == "batteryMax")
        return dev.batteryThreshold(B::Max);
    if (field == "batteryMin")
        return dev.batteryThreshold(B::Min);
    if (field == "batteryLimit1")
        return dev.batteryThreshold(B::Limit1);
    if (field == "batteryLimit2")
        return dev.batteryThreshold(B::Limit2);
    if (field == "navStart")
        return dev.navigationStart();
    if (field.startsWith("nav"))
        return dev.navigationSystem(field.mid(3).toInt());
    if (field.startsWith("option"))
        return dev.option(DeviceOptionBit(1u << field.mid(6).toInt()));
    return -1;
}

} // namespace

class TestDeviceSettings : public QObject
{
    Q_OBJECT
private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void clearingAnOptionKeepsTheOthers_data();
    void clearingAnOptionKeepsTheOthers();
    void unknownLayoutStoresNothing();
    void archivePointersClear();
    void bleMacOnlyWhenReported();
    void readings();
    void receiptOnAllChannels();
};

// Values are stored little-endian: 12345678 is 0x00BC614E, bytes 4e 61 bc 00. An empty bytes
// column means the layout has no such field: the block must stay unchanged and the read gives 0.
void TestDeviceSettings::writesExactBytes_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("offset");       // in the device block
    QTest::addColumn<QByteArray>("bytes"); // empty: nothing stored
    QTest::addColumn<qint64>("readBack");

    auto row = [](const char *name, int layout, const char *field, qint64 value, int offset, const char *hex,
                  qint64 readBack) {
        QTest::newRow(name) << layout << QString::fromLatin1(field) << value << offset << QByteArray::fromHex(hex)
                            << readBack;
    };
    // Identity and clock: the same fields at other offsets.
    row("p0 serial", 0, "serial", 12345678, 52, "4e61bc00", 12345678);
    row("p1 serial", 1, "serial", 12345678, 76, "4e61bc00", 12345678);
    // Row value 129 becomes version 1.29, stored and read as 12 tenths, the hundredths dropped.
    row("p0 hardware 1.29 truncated", 0, "hardware", 129, 56, "0c00", 12);
    row("p1 hardware 1.29 truncated", 1, "hardware", 129, 80, "0c00", 12);
    row("p1 hardware above the field", 1, "hardware", 700000, 80, "ffff", 65535);
    row("p0 hardware below zero", 0, "hardware", -100, 56, "0000", 0);
    row("p0 production date", 0, "production", 0x01020304, 60, "04030201", 0x01020304);
    row("p1 production date", 1, "production", 0x01020304, 84, "04030201", 0x01020304);
    row("p0 clock", 0, "clock", 0x0A0B0C0D, 36, "0d0c0b0a", 0x0A0B0C0D);
    row("p1 clock", 1, "clock", 0x0A0B0C0D, 52, "0d0c0b0a", 0x0A0B0C0D);
    // Archive.
    row("p0 archive switch", 0, "archive", 2, 24, "0200", 2);
    row("p1 archive switch", 1, "archive", 2, 38, "0200", 2);
    row("p0 archive intervals", 0, "intervals", 0x1E05, 26, "051e", 0x1E05);
    row("p1 archive intervals", 1, "intervals", 0x1E05, 40, "051e", 0x1E05);
    // Buzzer, status LED, battery thresholds.
    row("p0 buzzer", 0, "buzzer", 0x1234, 10, "3412", 0x1234);
    row("p1 buzzer", 1, "buzzer", 0x1234, 8, "3412", 0x1234);
    row("p1 LED pulse", 1, "ledPulse", 300, 10, "2c01", 300);
    row("p1 LED period", 1, "ledPeriod", 5000, 12, "8813", 5000);
    row("p0 LED pulse: no field", 0, "ledPulse", 300, 0, "", 0);
    row("p1 battery max", 1, "batteryMax", 4200, 30, "6810", 4200);
    row("p1 battery min", 1, "batteryMin", 3300, 32, "e40c", 3300);
    row("p1 battery limit 1", 1, "batteryLimit1", 3600, 34, "100e", 3600);
    row("p1 battery limit 2", 1, "batteryLimit2", 3500, 36, "ac0d", 3500);
    row("p0 battery max: no field", 0, "batteryMax", 4200, 0, "", 0);
    // device_options: 16 bits on layout p0, 32 on layout p1.
    row("p0 sound blocked", 0, "option1", 1, 0, "0200", 1);
    row("p1 sound blocked", 1, "option1", 1, 0, "02000000", 1);
    row("p0 turn-off blocked", 0, "option2", 1, 0, "0400", 1);
    row("p0 calibration menu blocked", 0, "option3", 1, 0, "0800", 1);
    row("p0 BLE", 0, "option10", 1, 0, "0004", 1);
    row("p1 BLE", 1, "option10", 1, 0, "00040000", 1);
    row("p0 status LED", 0, "option11", 1, 0, "0008", 1);
    row("p1 sound test", 1, "option12", 1, 0, "00100000", 1);
    row("p1 LCD units", 1, "option9", 1, 0, "00020000", 1);
    row("p1 GPS", 1, "option13", 1, 0, "00200000", 1);
    row("p1 LoRa", 1, "option15", 1, 0, "00800000", 1);
    // The p0 field is 16 bits wide, yet options 9, 13 and 15 store nothing there, so p0 refuses
    // these by bit, not by width.
    row("p0 LCD units: no field", 0, "option9", 1, 0, "", 0);
    row("p0 GPS: no field", 0, "option13", 1, 0, "", 0);
    row("p0 LoRa: no field", 0, "option15", 1, 0, "", 0);
    // Navigation (gps_config, layout p1 only).
    row("p1 first navigation system", 1, "nav0", 1, 92, "01000000", 1);
    row("p1 last navigation system", 1, "nav18", 1, 92, "00000400", 1);
    row("p1 no system beyond the table", 1, "nav19", 1, 0, "", 0);
    // The start type takes the top byte of the same word, 3 giving 0x03000000; 4 is refused and
    // the word stays as it was.
    row("p1 start type 3", 1, "navStart", 3, 92, "00000003", 3);
    row("p1 no start type 4", 1, "navStart", 4, 0, "", 0);
    row("p0 navigation: no field", 0, "nav0", 1, 0, "", 0);
}

void TestDeviceSettings::writesExactBytes()
{
    QFETCH(int, layout);
    QFETCH(QString, field);
    QFETCH(qint64, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, readBack);

    auto cmd = std::make_unique<Command>();
    cmd->protocol_version = qint16(layout);
    // Both blocks are captured before DeviceSettings is built, so the constructor too must leave
    // them untouched.
    const QByteArray before = deviceBlock(*cmd, layout);
    const QByteArray otherBefore = deviceBlock(*cmd, 1 - layout);
    DeviceSettings dev(*cmd);
    write(dev, field, value);

    QByteArray expected = before;
    // Replacing zero bytes leaves expected equal to before, which is how the no-field rows demand
    // an unchanged block.
    expected.replace(offset, bytes.size(), bytes);
    QCOMPARE(deviceBlock(*cmd, layout).toHex(' '), expected.toHex(' '));
    QCOMPARE(deviceBlock(*cmd, 1 - layout), otherBefore);
    QCOMPARE(read(dev, field), readBack);
}

// Every option bit starts set and only the cleared one may drop: 0xFFFF without bit 10 is 0xFBFF,
// bytes ff fb; p1 without bit 15 is 0xFFFF7FFF, bytes ff 7f ff ff; p0 bit 15 has no field and
// stays set.
void TestDeviceSettings::clearingAnOptionKeepsTheOthers_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("p0 BLE") << 0 << 10 << QByteArray::fromHex("fffb");
    QTest::newRow("p1 BLE") << 1 << 10 << QByteArray::fromHex("fffbffff");
    QTest::newRow("p1 LoRa") << 1 << 15 << QByteArray::fromHex("ff7fffff");
    QTest::newRow("p0 LoRa: no field, untouched") << 0 << 15 << QByteArray::fromHex("ffff");
}

void TestDeviceSettings::clearingAnOptionKeepsTheOthers()
{
    QFETCH(int, layout);
    QFETCH(int, bit);
    QFETCH(QByteArray, bytes);
    auto cmd = std::make_unique<Command>();
    cmd->protocol_version = qint16(layout);
    cmd->p0.device.device_options = 0xFFFF;
    cmd->p1.device.device_options = 0xFFFFFFFF;
    // A temporary view is enough because it writes through to *cmd.
    DeviceSettings(*cmd).setOption(DeviceOptionBit(1u << bit), false);
    // device_options sits at offset 0, so the block's leading bytes are the option field.
    QCOMPARE(deviceBlock(*cmd, layout).left(bytes.size()).toHex(' '), bytes.toHex(' '));
}

// protocol_version 2 names no layout: valid() is false, writes are dropped and reads give 0
// although both blocks hold serial 7, so nothing falls back to either layout.
void TestDeviceSettings::unknownLayoutStoresNothing()
{
    auto cmd = std::make_unique<Command>();
    cmd->protocol_version = 2;
    cmd->p0.device.serial_number = 7;
    cmd->p1.device.serial_number = 7;
    const QByteArray p0 = deviceBlock(*cmd, 0), p1 = deviceBlock(*cmd, 1);
    DeviceSettings dev(*cmd);
    QVERIFY(!dev.valid());
    for (const char *field : {"serial", "hardware", "production", "clock", "archive", "intervals", "buzzer",
                              "ledPulse", "batteryMax", "option1", "option15", "nav0", "navStart"}) {
        write(dev, QString::fromLatin1(field), 1);
        QCOMPARE(read(dev, QString::fromLatin1(field)), qint64(0));
    }
    // The two writers outside the field table must be no-ops as well.
    dev.clearArchivePointers();
    dev.setReceiptOnAllChannels(true);
    QCOMPARE(deviceBlock(*cmd, 0), p0);
    QCOMPARE(deviceBlock(*cmd, 1), p1);
}

// Start and current addresses lie side by side, 8 bytes at offset 28 in p0 and 44 in p1; clearing
// zeroes both and nothing else.
void TestDeviceSettings::archivePointersClear()
{
    for (int layout : {0, 1}) {
        auto cmd = std::make_unique<Command>();
        cmd->protocol_version = qint16(layout);
        cmd->p0.device.archive_start_address = cmd->p1.device.archive_start_address = 0x11223344;
        cmd->p0.device.archive_current_address = cmd->p1.device.archive_current_address = 0x55667788;
        const int offset = layout == 0 ? 28 : 44;
        QByteArray expected = deviceBlock(*cmd, layout);
        expected.replace(offset, 8, QByteArray(8, '\0'));
        DeviceSettings dev(*cmd);
        QCOMPARE(dev.archiveStartAddress(), 0x11223344u);
        QCOMPARE(dev.archiveCurrentAddress(), 0x55667788u);
        dev.clearArchivePointers();
        QCOMPARE(deviceBlock(*cmd, layout).toHex(' '), expected.toHex(' '));
        QCOMPARE(dev.archiveStartAddress(), 0u);
    }
}

// The address comes from cmd->ble_mac, outside both blocks, and shows only on layout p1 with
// OptBle set, as uppercase hex pairs joined by colons; options set after construction count, since
// the view reads them per call.
void TestDeviceSettings::bleMacOnlyWhenReported()
{
    auto cmd = std::make_unique<Command>();
    const quint8 mac[6] = {0x01, 0xAB, 0x02, 0xCD, 0x03, 0xEF};
    std::copy(std::begin(mac), std::end(mac), cmd->ble_mac);
    cmd->protocol_version = 1;
    DeviceSettings dev(*cmd);
    QCOMPARE(dev.bleMac(), QString());
    cmd->p1.device.device_options = OptBle;
    QCOMPARE(dev.bleMac(), QStringLiteral("01:AB:02:CD:03:EF"));
    // Layout p0 reports no address, BLE on or not.
    cmd->protocol_version = 0;
    cmd->p0.device.device_options = OptBle;
    QCOMPARE(dev.bleMac(), QString());
}

// Both layouts' readings are set first, then protocol_version is switched under the same view to
// read one block, then the other.
void TestDeviceSettings::readings()
{
    auto cmd = std::make_unique<Command>();
    cmd->p0.device.battery_level = 80;
    cmd->p0.device.battery_voltage_mv = 3900;
    cmd->p0.device.temperature_c = 21.5f;
    cmd->p1.device.battery_level = 55;
    cmd->p1.device.battery_voltage_mv = 3700;
    cmd->p1.device.temperature_c = std::numeric_limits<float>::quiet_NaN();
    DeviceSettings dev(*cmd);
    cmd->protocol_version = 0;
    QCOMPARE(dev.batteryLevel(), 80);
    QCOMPARE(dev.batteryMillivolts(), 3900);
    QCOMPARE(dev.temperature(), 21.5);
    cmd->protocol_version = 1;
    QCOMPARE(dev.batteryLevel(), 55);
    QCOMPARE(dev.batteryMillivolts(), 3700);
    QCOMPARE(dev.temperature(), 0.0); // the register holds no number
}

// Only the first channel_count records count; reading skips those with channel_page -1, yet set
// and clear reach all three, channel 2 included, as the loops check.
void TestDeviceSettings::receiptOnAllChannels()
{
    auto cmd = std::make_unique<Command>();
    cmd->protocol_version = 1;
    cmd->channel_count = 3;
    for (int i = 0; i < 10; ++i)
        cmd->p1.channel[i].channel_page = qint16(i); // every record switched on
    cmd->p1.channel[2].channel_page = -1;           // channel 2 off
    cmd->p1.channel[0].channel_flags = ChannelBits::FlagReceipt;
    DeviceSettings dev(*cmd);
    QVERIFY(!dev.receiptOnAllChannels()); // channel 1 asks for none
    cmd->p1.channel[1].channel_flags = ChannelBits::FlagReceipt;
    QVERIFY(dev.receiptOnAllChannels()); // the channel switched off does not count

    dev.setReceiptOnAllChannels(false);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!(cmd->p1.channel[i].channel_flags & ChannelBits::FlagReceipt));
    dev.setReceiptOnAllChannels(true);
    for (int i = 0; i < 3; ++i)
        QVERIFY(cmd->p1.channel[i].channel_flags & ChannelBits::FlagReceipt);
    // Records beyond the channels in use are left as they are.
    QCOMPARE(cmd->p1.channel[3].channel_flags, 0u);

    // Layout p0 keeps no acknowledgement bit.
    cmd->protocol_version = 0;
    // Record 0 is switched on under p0 too, so the false result comes from the layout, not from an
    // empty channel list.
    cmd->p0.channel[0].channel_page = 0;
    const QByteArray before(reinterpret_cast<const char *>(&cmd->p0), sizeof cmd->p0);
    QVERIFY(!dev.receiptOnAllChannels());
    dev.setReceiptOnAllChannels(true);
    // Comparing the whole p0 struct shows setReceiptOnAllChannels(true) writes no byte under p0.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cmd->p0), sizeof cmd->p0), before);
}

QTEST_GUILESS_MAIN(TestDeviceSettings)
#include "tst_device_settings.moc"
