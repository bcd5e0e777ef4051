// A channel's settings written in the displayed unit land in the exact
// register bits of each record layout and read back as entered: layout p0
// 16-bit counts (thresholds keeping their direction in bit 15), layout p1
// floats in the base unit (directions in channel_flags bits 10-12), the
// display-format fields, unit coefficients, the channel switch, the text
// fields and the correction tables.
#include "channel_settings.h"
#include "command.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Index into the channel arrays of both layouts that every test here writes and reads. tableCells
// also uses it to pick the p0 zero_table entry, which sits outside the channel record.
constexpr int Channel = 2;

// A fresh image of `layout`: displayed and base unit ppm with base decimals
// code 1 (a p0 count is 0.1 ppm), or on layout p1 displayed in mg/m3 with a
// molecular weight of 2 (a stored float is half the displayed value).
std::unique_ptr<Command> image(int layout)
{
    // ChannelSettings is built on *cmd, and the tests read its stores back from this same object,
    // so the image returned here must outlive each ChannelSettings made on it.
    auto cmd = std::make_unique<Command>();
    // protocol_version picks the record layout: 0 for p0 and 1 for p1. unknownLayoutStoresNothing
    // sets 2 to reach the invalid case.
    cmd->protocol_version = qint16(layout);
    if (layout == 0) {
        ChannelRecordP0 &r = cmd->p0.channel[Channel];
        // Base decimals sit in bits 6-7 of display_format, so code 1 is 0x0040. displayFormat
        // shows setBaseDecimals(3) adding 0xC0.
        r.display_format = 0x0040; // base decimals code 1
        // The scales hold ten to the power of the decimals code (displayFormat expects 100 for
        // code 2 and 1000 for code 3). So 10 matches code 1, and a count of 123 reads as 12.3.
        r.discreteness_base = 10;
        r.discreteness_display = 10;
    } else {
        ChannelRecordP1 &r = cmd->p1.channel[Channel];
        // The displayed unit sits in bits 0-1 and the base unit in bits 2-3, so 0x0001 is
        // displayed code 1 with base code 0. In displayFormat, units 3 and 2 turn 0x2220 into
        // 0x222B.
        r.display_format = 0x0001; // displayed mg/m3, base ppm
        // With this weight a displayed value is stored halved: a TWA limit of 7.0 is stored as
        // 3.5, and a threshold of 10.0 as 5.0f.
        r.molecular_weight = 2.0f;
        r.discreteness_base = 1;
        r.discreteness_display = 1;
    }
    return cmd;
}

// Returns a reference so tests can preset the whole 16-bit word, direction bit 15 included, and
// read it back raw. Any number other than 1 or 2 selects threshold 3.
quint16 &p0Threshold(Command &cmd, int number)
{
    ChannelRecordP0 &r = cmd.p0.channel[Channel];
    return number == 1 ? r.alarm_threshold_1 : number == 2 ? r.alarm_threshold_2 : r.alarm_threshold_3;
}

// Returns the float by value, because on p1 the direction lives in channel_flags and not in this
// field. Any number other than 1 or 2 selects threshold 3.
float p1Threshold(const Command &cmd, int number)
{
    const ChannelRecordP1 &r = cmd.p1.channel[Channel];
    return number == 1 ? r.alarm_threshold_1 : number == 2 ? r.alarm_threshold_2 : r.alarm_threshold_3;
}

} // namespace

class TestChannelSettings : public QObject
{
    Q_OBJECT
private slots:
    void thresholdKeepsDirection_data();
    void thresholdKeepsDirection();
    void direction_data();
    void direction();
    void values_data();
    void values();
    void protectionThresholdP0();
    void displayFormat_data();
    void displayFormat();
    void channelSwitch_data();
    void channelSwitch();
    void unitCoefficient_data();
    void unitCoefficient();
    void textFields_data();
    void textFields();
    void tableCells_data();
    void tableCells();
    void stelInterval();
    void formulaBits();
    void unknownLayoutStoresNothing();
};

void TestChannelSettings::thresholdKeepsDirection_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("number");
    QTest::addColumn<double>("entered");
    QTest::addColumn<quint16>("wordP0"); // whole threshold word after the store (layout p0)
    QTest::addColumn<float>("floatP1");  // stored base-unit float (layout p1)
    // clamped means the store had to move the value into the field's range. shows is the displayed
    // value the store reports and threshold() reads back.
    QTest::addColumn<bool>("clamped");
    QTest::addColumn<double>("shows");

    // Every p0 threshold starts with bit 15 set (alarm on a falling value).
    QTest::newRow("p0 12.3 ppm -> 123 counts") << 0 << 1 << 12.3 << quint16(0x8000 | 123) << 0.0f << false << 12.3;
    // 0.26 ppm is 2.6 counts and is expected to round to 3, so it reads back as 0.3 with bit 15
    // still set.
    QTest::newRow("p0 rounds to nearest") << 0 << 2 << 0.26 << quint16(0x8000 | 3) << 0.0f << false << 0.3;
    // 5000 ppm is 50000 counts, beyond the 15 bits beside the direction bit, so the count is held
    // at 0x7FFF. With bit 15 the word is 0xFFFF, and it shows 3276.7.
    QTest::newRow("p0 held to 15 bits") << 0 << 3 << 5000.0 << quint16(0xFFFF) << 0.0f << true << 3276.7;
    // A negative entry is held at count 0, leaving only the direction bit: 0x8000.
    QTest::newRow("p0 negative held to 0") << 0 << 1 << -4.0 << quint16(0x8000) << 0.0f << true << 0.0;
    // On p1 the float is the entry divided by the molecular weight 2 of image(1). wordP0 is unused
    // on p1 rows.
    QTest::newRow("p1 10 mg/m3 -> 5 ppm") << 1 << 1 << 10.0 << quint16(0) << 5.0f << false << 10.0;
    // Threshold 3 is the one the 0x0C00 flags leave rising, so this row checks that a rising
    // direction also survives a store.
    QTest::newRow("p1 threshold 3") << 1 << 3 << 3.0 << quint16(0) << 1.5f << false << 3.0;
    // NaN is stored as 0.0f and counts as clamped, so both the report and the read-back show 0.
    QTest::newRow("p1 NaN stored as 0") << 1 << 2 << double(NAN) << quint16(0) << 0.0f << true << 0.0;
}

void TestChannelSettings::thresholdKeepsDirection()
{
    QFETCH(int, layout);
    QFETCH(int, number);
    QFETCH(double, entered);
    QFETCH(quint16, wordP0);
    QFETCH(float, floatP1);
    QFETCH(bool, clamped);
    QFETCH(double, shows);

    // Both layouts' direction state is preset whatever the layout. A store is thus always checked
    // against directions that a zero image would not have.
    auto cmd = image(layout);
    for (int n = 1; n <= 3; ++n)
        p0Threshold(*cmd, n) = 0x8000;
    // Bits 10 and 11 mark thresholds 1 and 2 falling; threshold 3 stays rising.
    cmd->p1.channel[Channel].channel_flags = 0x0C00; // thresholds 1 and 2 falling
    ChannelSettings s(*cmd, Channel);
    // Taken before the store, so the last check proves the store left the direction alone.
    const bool risingBefore = s.rising(number);

    const ChannelSettings::Stored stored = s.setThreshold(number, entered);
    QCOMPARE(stored.clamped, clamped);
    // Only a clamped store is compared with shows here. The read-back below covers every row.
    if (clamped)
        QVERIFY(qAbs(stored.shows - shows) < 1e-9);
    if (layout == 0) {
        QCOMPARE(p0Threshold(*cmd, number), wordP0);
    } else {
        QCOMPARE(p1Threshold(*cmd, number), floatP1);
        // The flags must come through a p1 threshold store unchanged.
        QCOMPARE(cmd->p1.channel[Channel].channel_flags, quint32(0x0C00));
    }
    QVERIFY(qAbs(s.threshold(number) - shows) < 1e-9);
    QCOMPARE(s.rising(number), risingBefore);
}

void TestChannelSettings::direction_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("rising");
    QTest::addColumn<quint16>("wordP0");
    QTest::addColumn<quint32>("flagsP1");

    // p0 words start at 0x0123 (count, rising); p1 flags at bit 3 (auto zero).
    QTest::newRow("p0 1 falling") << 0 << 1 << false << quint16(0x8123) << quint32(0);
    // Bit 15 set on top of the count 0x0123 marks falling, and the count bits stay.
    QTest::newRow("p0 3 falling") << 0 << 3 << false << quint16(0x8123) << quint32(0);
    QTest::newRow("p0 2 rising") << 0 << 2 << true << quint16(0x0123) << quint32(0);
    // On p1, threshold n's falling flag is bit 9+n, added to the preset auto-zero bit 3 (0x0008).
    QTest::newRow("p1 1 falling: bit 10") << 1 << 1 << false << quint16(0) << quint32(0x0408);
    QTest::newRow("p1 2 falling: bit 11") << 1 << 2 << false << quint16(0) << quint32(0x0808);
    QTest::newRow("p1 3 falling: bit 12") << 1 << 3 << false << quint16(0) << quint32(0x1008);
    // Rising clears bit 12 and leaves only bit 3.
    QTest::newRow("p1 3 rising") << 1 << 3 << true << quint16(0) << quint32(0x0008);
}

void TestChannelSettings::direction()
{
    QFETCH(int, layout);
    QFETCH(int, number);
    QFETCH(bool, rising);
    QFETCH(quint16, wordP0);
    QFETCH(quint32, flagsP1);

    auto cmd = image(layout);
    // 0x0123 has bit 15 clear, so every p0 threshold starts rising with a count of 291.
    for (int n = 1; n <= 3; ++n)
        p0Threshold(*cmd, n) = 0x0123;
    cmd->p1.channel[Channel].channel_flags = 0x0008;
    ChannelSettings s(*cmd, Channel);
    s.setRising(number, rising);
    if (layout == 0)
        QCOMPARE(p0Threshold(*cmd, number), wordP0);
    else
        QCOMPARE(cmd->p1.channel[Channel].channel_flags, flagsP1);
    QCOMPARE(s.rising(number), rising);
    // The count (p0) and the other thresholds stay.
    QCOMPARE(s.threshold(number), layout == 0 ? 29.1 : 0.0);
    // The threshold check above expects 29.1 on p0, that is 291 counts at base decimals code 1. On
    // p1 it expects 0.0, since the floats are never written here. The other thresholds started
    // rising on both layouts and must stay so.
    for (int n = 1; n <= 3; ++n)
        if (n != number)
            QVERIFY(s.rising(n));
}

void TestChannelSettings::values_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("which");
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("stored"); // p0 count or p1 float
    QTest::addColumn<bool>("clamped");

    using V = ChannelSettings::Value;
    // 12.5 ppm at 0.1 ppm per count is 125 counts.
    QTest::newRow("p0 threshold 4") << 0 << int(V::Threshold4) << 12.5 << 125.0 << false;
    // 0.25 ppm is exactly 2.5 counts and is expected to store 2.
    QTest::newRow("p0 hysteresis rounded") << 0 << int(V::Hysteresis) << 0.25 << 2.0 << false;
    // 7000 ppm is 70000 counts. STEL takes a full unsigned 16-bit count, so it is held at 65535
    // rather than at the 15-bit limit of thresholds.
    QTest::newRow("p0 STEL held to 16 bits") << 0 << int(V::StelLimit) << 7000.0 << 65535.0 << true;
    QTest::newRow("p0 calibration gas") << 0 << int(V::CalibGas) << 50.0 << 500.0 << false;
    // 7 displayed, over molecular weight 2, gives 3.5 in the base unit.
    QTest::newRow("p1 TWA") << 1 << int(V::TwaLimit) << 7.0 << 3.5 << false;
    QTest::newRow("p1 dead zone 2") << 1 << int(V::DeadZone2) << 0.5 << 0.25 << false;
    // Even halved, 1e300 is far beyond a float, so the store holds it at FLT_MAX and reports
    // clamped.
    QTest::newRow("p1 beyond a float") << 1 << int(V::DeadZone) << 1e300 << double(FLT_MAX) << true;
}

void TestChannelSettings::values()
{
    QFETCH(int, layout);
    QFETCH(int, which);
    QFETCH(double, entered);
    QFETCH(double, stored);
    QFETCH(bool, clamped);

    using V = ChannelSettings::Value;
    // Rows carry the enum as int. It is cast back here to pick both the setter and the field to
    // inspect.
    const V value = V(which);
    auto cmd = image(layout);
    ChannelSettings s(*cmd, Channel);
    QCOMPARE(s.setValue(value, entered).clamped, clamped);
    const ChannelRecordP0 &r0 = cmd->p0.channel[Channel];
    const ChannelRecordP1 &r1 = cmd->p1.channel[Channel];
    // The quint16 counts of p0 and the floats of p1 both widen to double for one comparison with
    // the stored column.
    double raw = 0;
    switch (value) {
    case V::Threshold4: raw = layout == 0 ? r0.alarm_threshold_4 : r1.alarm_threshold_4; break;
    case V::Hysteresis: raw = layout == 0 ? r0.hysteresis : r1.hysteresis; break;
    case V::StelLimit: raw = layout == 0 ? r0.stel_limit : r1.stel_limit; break;
    case V::CalibGas: raw = layout == 0 ? r0.calib_gas_concentration : r1.calib_gas_concentration; break;
    case V::TwaLimit: raw = layout == 0 ? r0.twa_limit : r1.twa_limit; break;
    case V::DeadZone: raw = layout == 0 ? r0.dead_zone : r1.dead_zone; break;
    case V::DeadZone2: raw = layout == 0 ? r0.dead_zone_2 : r1.dead_zone_2; break;
    // Reached only for a Value with no field mapping in this switch, which fails the row.
    default: QFAIL("no row for this value");
    }
    QCOMPARE(raw, stored);
    // p0 stores rounded counts (0.25 would read back as 0.2), so exact read-back is checked only
    // on unclamped p1 rows.
    if (!clamped && layout == 1)
        QCOMPARE(s.value(value), entered);
}

void TestChannelSettings::protectionThresholdP0()
{
    // 15-bit count: bits 8-14 beside the switch (bit 7) in rload_index, bits
    // 0-7 in rgain_index.
    auto cmd = image(0);
    ChannelRecordP0 &r = cmd->p0.channel[Channel];
    // Bit 7 is the protection switch, preset so the test shows the count bits are merged beside
    // it.
    r.rload_index = 0x80;
    ChannelSettings s(*cmd, Channel);
    // 0x1234/10 ppm is 0x1234 counts at base decimals 1.
    const auto stored = s.setValue(ChannelSettings::Value::ProtectionThreshold, 0x1234 / 10.0);
    QVERIFY(!stored.clamped);
    // Count bits 8-14 are 0x12; OR'd with the kept bit 7 they give 0x92.
    QCOMPARE(r.rload_index, quint8(0x92));
    // The low eight count bits, 0x34, take the whole of rgain_index.
    QCOMPARE(r.rgain_index, quint8(0x34));
    QVERIFY(s.protectionOn());
    QVERIFY(qAbs(s.value(ChannelSettings::Value::ProtectionThreshold) - 0x1234 / 10.0) < 1e-9);
    s.setProtectionOn(false);
    // Switching off clears only bit 7; the 0x12 count bits stay.
    QCOMPARE(r.rload_index, quint8(0x12));
}

void TestChannelSettings::displayFormat_data()
{
    QTest::addColumn<int>("layout");
    // Sensor class bits (oxygen, bit 9) and formula bits must survive.
    QTest::newRow("p0") << 0;
    QTest::newRow("p1") << 1;
}

void TestChannelSettings::displayFormat()
{
    QFETCH(int, layout);
    auto cmd = image(layout);
    // Re-reads the field on each call, so every check sees the latest store.
    const auto format = [&] {
        return layout == 0 ? cmd->p0.channel[Channel].display_format : cmd->p1.channel[Channel].display_format;
    };
    const auto scales = [&] {
        return layout == 0 ? qMakePair(cmd->p0.channel[Channel].discreteness_display,
                                       cmd->p0.channel[Channel].discreteness_base)
                           : qMakePair(cmd->p1.channel[Channel].discreteness_display,
                                       cmd->p1.channel[Channel].discreteness_base);
    };
    (layout == 0 ? cmd->p0.channel[Channel].display_format : cmd->p1.channel[Channel].display_format) = 0x2200;
    // The preset above writes through a conditional whose arms are both quint16 lvalues. 0x2200
    // sets class bit 9 (oxygen) and formula bit 13, which the stores below must keep.
    ChannelSettings s(*cmd, Channel);
    // Displayed decimals go to bits 4-5: code 2 adds 0x0020, and the display scale becomes 100.
    s.setDisplayDecimals(2);
    QCOMPARE(format(), quint16(0x2220));
    QCOMPARE(scales().first, quint16(100));
    s.setDisplayUnit(3);
    s.setBaseUnit(2);
    // Display unit 3 in bits 0-1 and base unit 2 shifted into bits 2-3 give the low nibble 0xB.
    QCOMPARE(format(), quint16(0x222B));
    s.setBaseDecimals(3);
    // Base decimals 3 in bits 6-7 add 0xC0, and the base scale becomes 1000.
    QCOMPARE(format(), quint16(0x22EB));
    QCOMPARE(scales().second, quint16(1000));
    QCOMPARE(s.decimalsShown(), 2);
    QCOMPARE(s.decimalsBase(), 3);
    QCOMPARE(s.unitShown(), 3);
    QCOMPARE(s.unitBase(), 2);
    QVERIFY(s.hasClass(ChannelSettings::SensorClass::Oxygen));
    QVERIFY(!s.hasClass(ChannelSettings::SensorClass::Pid));
    // The class bits are replaced: bit 9 goes and bit 11 (0x0800) comes, turning 0x22EB into
    // 0x28EB while every other field stays. The variant is read back through variant().
    s.setSensorType(0x0800, 0x04);
    QCOMPARE(format(), quint16(0x28EB));
    QCOMPARE(s.variant(), quint8(0x04));
}

void TestChannelSettings::channelSwitch_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("p0") << 0;
    QTest::newRow("p1") << 1;
}

void TestChannelSettings::channelSwitch()
{
    QFETCH(int, layout);
    auto cmd = image(layout);
    // The off code is kept on the image, not in the channel record.
    cmd->channel_off_code = 170;
    // With both arms of the same type, page is a reference into whichever record the layout uses.
    qint16 &page = layout == 0 ? cmd->p0.channel[Channel].channel_page : cmd->p1.channel[Channel].channel_page;
    page = 5; // neither the channel nor the off code: shown as off
    ChannelSettings s(*cmd, Channel);
    QVERIFY(!s.channelOn());
    s.setChannelOn(true);
    // On means the page field holds the channel's own index.
    QCOMPARE(page, qint16(Channel));
    QVERIFY(s.channelOn());
    s.setChannelOn(false);
    // Off writes the image's off code into the page field.
    QCOMPARE(page, qint16(170));
    QVERIFY(!s.channelOn());
}

void TestChannelSettings::unitCoefficient_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<double>("entered");
    QTest::addColumn<float>("stored");

    // 12.345 is expected to store as 12.35, that is 1235 hundredths, in the float field.
    QTest::newRow("p0 hundredths") << 0 << 12.345 << float(1235 / 100.0);
    // 655.35 is 65535 hundredths, the largest value expected on p0.
    QTest::newRow("p0 held to 655.35") << 0 << 700.0 << float(655.35);
    QTest::newRow("p0 negative held to 0") << 0 << -1.0 << 0.0f;
    // p1 keeps the entry without scaling, narrowed to float.
    QTest::newRow("p1 as entered") << 1 << 12.345 << float(12.345);
}

void TestChannelSettings::unitCoefficient()
{
    QFETCH(int, layout);
    QFETCH(double, entered);
    QFETCH(float, stored);
    auto cmd = image(layout);
    ChannelSettings s(*cmd, Channel);
    // Both setters get the same entry, and the same rule is expected for both fields.
    s.setMolecularWeight(entered);
    s.setLelCoefficient(entered);
    if (layout == 0) {
        QCOMPARE(cmd->p0.channel[Channel].molecular_weight, stored);
        QCOMPARE(cmd->p0.channel[Channel].lel_coefficient, stored);
    } else {
        QCOMPARE(cmd->p1.channel[Channel].molecular_weight, stored);
        QCOMPARE(cmd->p1.channel[Channel].lel_coefficient, stored);
    }
    QCOMPARE(s.molecularWeight(), double(stored));
}

void TestChannelSettings::textFields_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QByteArray>("nameBytes"); // the 6-byte sensor name field

    // Seven ASCII characters are cut to the six bytes of the field, leaving no room for a
    // terminator.
    QTest::newRow("p0 cut at 6 bytes") << 0 << QStringLiteral("ABCDEFG") << QByteArray("ABCDEF");
    // A shorter name fills the rest of the field with zero bytes.
    QTest::newRow("p1 short, zero-filled") << 1 << QStringLiteral("CO") << QByteArray("CO\0\0\0\0", 6);
    // A two-byte character that would not fit whole is left out.
    QTest::newRow("p1 whole characters") << 1 << QStringLiteral("ABCDE\u0416") << QByteArray("ABCDE\0", 6);
    // Each of these characters takes two UTF-8 bytes, so three fit in six bytes and the fourth is
    // dropped.
    QTest::newRow("p0 cyrillic") << 0 << QStringLiteral("\u0416\u0416\u0416\u0416")
                                 << QByteArray("\xD0\x96\xD0\x96\xD0\x96", 6);
}

void TestChannelSettings::textFields()
{
    QFETCH(int, layout);
    QFETCH(QString, entered);
    QFETCH(QByteArray, nameBytes);
    auto cmd = image(layout);
    ChannelSettings s(*cmd, Channel);
    s.setSensorName(entered);
    s.setGasFormula(entered);
    const char *name = layout == 0 ? cmd->p0.channel[Channel].sensor_name : cmd->p1.channel[Channel].sensor_name;
    // Exactly six bytes are compared, zero padding included.
    QCOMPARE(QByteArray(name, 6), nameBytes);
    // The expected read-back is what the field holds, decoded up to its first zero byte or six
    // bytes, not what was entered.
    const QString back = QString::fromUtf8(nameBytes.constData(), int(qstrnlen(nameBytes.constData(), 6)));
    QCOMPARE(s.sensorName(), back);
    // The gas formula is expected to keep up to ten characters. Every row is shorter, so it reads
    // back whole.
    QCOMPARE(s.gasFormula(), entered.left(10));
}

void TestChannelSettings::tableCells_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("entered");
    QTest::addColumn<double>("stored"); // register value as stored
    QTest::addColumn<bool>("clamped");

    using T = ChannelSettings::Table;
    // Temperatures are stored in hundredths: -12.5 becomes -1250.
    QTest::newRow("p0 temperature x100") << 0 << int(T::Temperature) << 0 << -12.5 << -1250.0 << false;
    // 400 is 40000 hundredths, beyond a signed 16-bit value, so it is held at 32767.
    QTest::newRow("p0 temperature held") << 0 << int(T::Temperature) << 0 << 400.0 << 32767.0 << true;
    // Span coefficients on p0 are stored in thousandths; 1.2345 is expected to store as 1234.
    QTest::newRow("p0 span coefficient x1000") << 0 << int(T::Span) << 1 << 1.2345 << 1234.0 << false;
    QTest::newRow("p1 span coefficient float") << 1 << int(T::Span) << 1 << 1.25 << 1.25 << false;
    // The span concentration column uses the 0.1 ppm count of image(0): 5.5 becomes 55.
    QTest::newRow("p0 span concentration") << 0 << int(T::Span) << 0 << 5.5 << 55.0 << false;
    // -3.5 becomes -35 counts, compared as its unsigned 16-bit pattern.
    QTest::newRow("p0 zero value negative") << 0 << int(T::Zero) << 1 << -3.5 << double(quint16(-35)) << false;
    // -40000 is held at -32768, again compared as the unsigned pattern 32768.
    QTest::newRow("p1 zero value held") << 1 << int(T::Zero) << 1 << -40000.0 << double(quint16(-32768)) << true;
}

void TestChannelSettings::tableCells()
{
    QFETCH(int, layout);
    QFETCH(int, table);
    QFETCH(int, column);
    QFETCH(double, entered);
    QFETCH(double, stored);
    QFETCH(bool, clamped);

    using T = ChannelSettings::Table;
    constexpr int Row = 4;
    auto cmd = image(layout);
    ChannelSettings s(*cmd, Channel);
    QCOMPARE(s.setTableCell(T(table), Row, column, entered).clamped, clamped);
    const ChannelRecordP0 &r0 = cmd->p0.channel[Channel];
    const ChannelRecordP1 &r1 = cmd->p1.channel[Channel];
    double raw = 0;
    // Column 0 of Span is the concentration and any other column the coefficient; Temperature and
    // Zero ignore the column. On p0 the zero table is a separate array indexed by channel, while
    // on p1 it is part of the channel record.
    if (T(table) == T::Temperature)
        raw = layout == 0 ? r0.temp_table_temp[Row] : r1.temp_table_temp[Row];
    else if (T(table) == T::Span && column == 0)
        raw = layout == 0 ? r0.span_table_conc[Row] : r1.span_table_conc[Row];
    else if (T(table) == T::Span)
        raw = layout == 0 ? double(r0.span_table_coef[Row]) : double(r1.span_table_coef[Row]);
    else
        raw = layout == 0 ? cmd->p0.zero_table[Channel].zero_table_value[Row] : r1.zero_table_value[Row];
    QCOMPARE(raw, stored);
    // Span cells are left out of the read-back, so only unclamped temperature and zero cells must
    // come back within 1e-6.
    if (!clamped && T(table) != T::Span)
        QVERIFY(qAbs(s.tableCell(T(table), Row, column) - entered) < 1e-6);
}

void TestChannelSettings::stelInterval()
{
    // Minutes entered, device time units stored, truncated.
    auto cmd = image(1);
    // The stored interval is the entry divided by this unit: 15 / 0.9375 = 16.
    cmd->device_time_unit_s = 0.9375;
    ChannelSettings s(*cmd, Channel);
    auto stored = s.setStelInterval(15);
    QVERIFY(!stored.clamped);
    QCOMPARE(cmd->p1.channel[Channel].stel_interval, quint16(16));
    // Read back as 16 * 0.9375 = 15.
    QCOMPARE(s.stelIntervalShown(), 15);
    // 100000 / 0.9375 is about 106667, beyond 16 bits, so the field is held at 65535.
    stored = s.setStelInterval(100000);
    QVERIFY(stored.clamped);
    QCOMPARE(cmd->p1.channel[Channel].stel_interval, quint16(65535));
    // The report shows the held field converted back: 65535 * 0.9375 = 61439.0625, compared as
    // 61439.
    QCOMPARE(int(stored.shows), int(65535 * 0.9375));
}

void TestChannelSettings::formulaBits()
{
    // Layout p0 keeps one bit (13..15) per formula 1..3, layout p1 a number.
    auto cmd = image(0);
    ChannelSettings s(*cmd, Channel);
    // Formula 2 sets bit 14, added to the base-decimals 0x0040 of image(0).
    s.setFormula(2);
    QCOMPARE(cmd->p0.channel[Channel].display_format, quint16(0x4040));
    QCOMPARE(s.formula(), 2);
    // Storing 4 clears every formula bit, and formula() then reads 0.
    s.setFormula(4); // no code for a fourth: none
    QCOMPARE(cmd->p0.channel[Channel].display_format, quint16(0x0040));
    QCOMPARE(s.formula(), 0);
    s.setPosition(3);
    // Position 3 lands in sensor_config as 3 << 12.
    QCOMPARE(cmd->p0.channel[Channel].sensor_config, quint16(0x3000));

    auto cmd1 = image(1);
    ChannelSettings s1(*cmd1, Channel);
    // On p1 the formula is a plain byte, so 4 is kept and read back.
    s1.setFormula(4);
    QCOMPARE(cmd1->p1.channel[Channel].formula, quint8(4));
    QCOMPARE(s1.formula(), 4);
}

void TestChannelSettings::unknownLayoutStoresNothing()
{
    // Built as p1 so the record carries non-zero settings before the layout number becomes
    // unknown.
    auto cmd = image(1);
    cmd->protocol_version = 2;
    // Byte snapshots of both layout images, taken before any setter runs.
    const QByteArray before(reinterpret_cast<const char *>(&cmd->p1), sizeof cmd->p1);
    const QByteArray before0(reinterpret_cast<const char *>(&cmd->p0), sizeof cmd->p0);
    ChannelSettings s(*cmd, Channel);
    QVERIFY(!s.valid());
    s.setThreshold(1, 10);
    s.setRising(2, false);
    s.setValue(ChannelSettings::Value::Hysteresis, 3);
    s.setChannelOn(false);
    s.setDisplayDecimals(3);
    s.setSensorName(QStringLiteral("X"));
    s.setTableCell(ChannelSettings::Table::Span, 0, 0, 1);
    s.setBumpInterval(30);
    // Every setter above must leave both images byte for byte as they were.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cmd->p1), sizeof cmd->p1), before);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&cmd->p0), sizeof cmd->p0), before0);
}

QTEST_GUILESS_MAIN(TestChannelSettings)
#include "tst_channel_settings.moc"
