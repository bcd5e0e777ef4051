// Status words to status codes: the one derivation the measurement page, the
// archive report and the archive chart share.
#include "archive_records.h"
#include "channel_status.h"

#include <QtTest>
#include <algorithm>

namespace {

// A measurement record of `channels` channel blocks with the given words.
QByteArray measurementRecord(int channels, quint16 deviceStatus, int channel, quint16 channelStatus,
                             quint16 format = 0, quint16 sensorStatus = 0)
{
    // Zero-filled, so every word not put below reads as 0. There is one block per channel after
    // the header.
    QByteArray bytes(archive::offset::header + archive::offset::block * channels, '\0');
    // Stores a word little-endian, low byte first, at a byte offset into the record.
    auto put = [&](int at, quint16 v) {
        bytes[at] = char(v & 0xFF);
        bytes[at + 1] = char(v >> 8);
    };
    put(archive::offset::type, archive::kMeasurement);
    put(archive::offset::deviceStatus, deviceStatus);
    // Byte offset of the chosen channel's block, counted past the header.
    const int block = archive::offset::header + archive::offset::block * channel;
    put(block + archive::offset::channelStatus, channelStatus);
    put(block + archive::offset::displayFormat, format);
    // The digital sensor's own status word, which sensorCodes sets to 0xBEEF.
    put(block + archive::offset::statusCode, sensorStatus);
    return bytes;
}

} // namespace

class tst_channel_status : public QObject
{
    Q_OBJECT

private slots:
    // One channel's status word and the device status word of a detector:
    // the codes the measurement page shows and the status cell of a report
    // row, from the same words.
    void codes_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("channelStatus");
        QTest::addColumn<int>("deviceStatus");
        QTest::addColumn<QString>("live");   // measurement page: channel codes, then device codes
        QTest::addColumn<QString>("report"); // report: device codes, then channel codes

        QTest::newRow("nothing set") << 404 << 0 << 0 << 0 << "" << "";
        // A code is a letter, the channel index and the bit number: bits 0 and 1 of channel 0 give
        // A00 and A01. The report closes its list with a semicolon.
        QTest::newRow("threshold 1 and 2") << 404 << 0 << 0x0003 << 0 << "A00, A01" << "A00,A01;";
        // Bits 0-5 are the alarm bits, one A code each.
        QTest::newRow("every alarm") << 420 << 3 << 0x003F << 0 << "A30, A31, A32, A33, A34, A35"
                                     << "A30,A31,A32,A33,A34,A35;";
        // Bit 6 is the fault bit, E26 on channel 2.
        QTest::newRow("sensor fault") << 405 << 2 << 0x0040 << 0 << "E26" << "E26;";
        // Bits 7-9 are warnings.
        QTest::newRow("warnings") << 404 << 1 << 0x0380 << 0 << "W17, W18, W19" << "W17,W18,W19;";
        // Bits 10-15 give no code here, because diagnostics are off in codes().
        QTest::newRow("diagnostic bits give no code") << 404 << 1 << 0xFC00 << 0 << "" << "";
        QTest::newRow("fourth channel beyond nine") << 421 << 3 << 0x0200 << 0 << "W39" << "W39;";
        // Device codes put the bit number after FA or WA. Bits 3 and 4 of 0x0018 are both faults
        // for model 405.
        QTest::newRow("device faults of a four-channel detector") << 405 << 0 << 0 << 0x0018 << "FA3, FA4"
                                                                  << "FA3,FA4;";
        // Model 420's fault mask differs, so bit 4 becomes a warning.
        QTest::newRow("device fault of a 420") << 420 << 0 << 0 << 0x0018 << "FA3, WA4" << "FA3,WA4;";
        QTest::newRow("device warnings") << 412 << 0 << 0 << 0x0207 << "WA0, WA1, WA2, WA9" << "WA0,WA1,WA2,WA9;";
        QTest::newRow("device bits above 9") << 430 << 0 << 0 << 0xFC00 << "" << "";
        // For the non-detector model the device word is ignored even though bits are set.
        QTest::newRow("no device codes for a non-detector") << 999 << 0 << 0x0001 << 0x0018 << "A00" << "A00;";
        // The same words in two orders: the live list puts channel codes first, the report puts
        // device codes first.
        QTest::newRow("channel and device") << 404 << 2 << 0x0041 << 0x0004 << "A20, E26, WA2" << "WA2,A20,E26;";
    }

    void codes()
    {
        QFETCH(int, model);
        QFETCH(int, channel);
        QFETCH(int, channelStatus);
        QFETCH(int, deviceStatus);
        QFETCH(QString, live);
        QFETCH(QString, report);

        const quint16 code = quint16(model);
        // The row with model 999 runs as a non-detector, so liveCodes gets false and adds no
        // device codes.
        const bool detector = code != 999;
        // Fields in order: channel index, channel status, display format, sensor type and sensor
        // status word.
        const StatusCodes::LiveChannel c{channel, quint16(channelStatus), 0, 0, 0};
        // Layout 0 with diagnostics off. The model's fault mask decides which device bits read as
        // faults.
        const QStringList liveCodes = StatusCodes::liveCodes(0, {c}, false, detector, quint16(deviceStatus),
                                                             archive::deviceFaultBits(code));
        QCOMPARE(liveCodes.join(QStringLiteral(", ")), live);

        const QByteArray bytes = measurementRecord(4, quint16(deviceStatus), channel, quint16(channelStatus));
        const archive::Record r(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
        // The report derives the same codes from the raw record; false leaves out the digital
        // sensor code.
        QCOMPARE(archive::statusCodes(r, 4, code, false), report);

        // The chart's alarm and fault episodes follow the bits that give A
        // and E codes.
        const quint16 word = quint16(channelStatus);
        QStringList own;
        // Collects only this channel's own codes, without device codes.
        StatusCodes::appendChannelCodes(own, channel, word);
        const auto any = [&](QChar letter) {
            return std::any_of(own.begin(), own.end(), [&](const QString &c) { return c.startsWith(letter); });
        };
        // An A code must appear exactly when an alarm bit is set, and an E code exactly when the
        // fault bit is.
        QCOMPARE(bool(word & StatusCodes::AlarmBits), any(QLatin1Char('A')));
        QCOMPARE(bool(word & StatusCodes::FaultBits), any(QLatin1Char('E')));
    }

    void bitKinds()
    {
        using StatusCodes::Kind;
        QCOMPARE(StatusCodes::AlarmBits, quint16(0x003F));
        QCOMPARE(StatusCodes::FaultBits, quint16(0x0040));
        QCOMPARE(StatusCodes::WarningBits, quint16(0x0380));
        QCOMPARE(StatusCodes::channelBitKind(10), Kind::None);
        // deviceBitKind takes a bit number and the model's fault mask. Bit 4 lies outside 0x0008,
        // so it is a warning.
        QCOMPARE(StatusCodes::deviceBitKind(4, 0x0008), Kind::Warning);
        // Bit 3 lies inside the mask, so it is a fault.
        QCOMPARE(StatusCodes::deviceBitKind(3, 0x0008), Kind::Fault);
        // Bits from 10 up are None even when the mask covers them.
        QCOMPARE(StatusCodes::deviceBitKind(10, 0xFFFF), Kind::None);
    }

    // A digital sensor's own status word: on the measurement page with its
    // family, in a full report row without it.
    void sensorCodes_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("report");
        // Format bit 11 (0x0800) marks a digital sensor. The live code is a family prefix, channel
        // 2 and the status word in hex; the report drops the prefix.
        QTest::newRow("p0 MIPEX") << 0 << 0 << 0x0800 << "MI2_ST-BEEF" << "2_ST-BEEF;";
        // On p1 the family comes from the sensor type bits.
        QTest::newRow("p1 DYNAMENT") << 1 << 0x0004 << 0x0800 << "DY2_ST-BEEF" << "2_ST-BEEF;";
        // With two family bits set, the lowest decides.
        QTest::newRow("p1 lowest family bit") << 1 << 0x0018 << 0x0800 << "BR2_ST-BEEF" << "2_ST-BEEF;";
        // Without a family there is no live code, yet the full report row still has one.
        QTest::newRow("p1 no family") << 1 << 0x0020 << 0x0800 << "" << "2_ST-BEEF;";
        // Bit 10 alone is not the digital flag, so neither list has a code.
        QTest::newRow("not a digital sensor") << 1 << 0x0001 << 0x0400 << "" << "";
    }

    void sensorCodes()
    {
        QFETCH(int, layout);
        QFETCH(int, sensorType);
        QFETCH(int, format);
        QFETCH(QString, live);
        QFETCH(QString, report);
        const StatusCodes::LiveChannel c{2, 0, quint16(format), quint16(sensorType), 0xBEEF};
        QCOMPARE(StatusCodes::liveCodes(layout, {c}, false, false, 0, 0).join(QStringLiteral(", ")), live);
        // Three blocks, so channel 2 is the last one.
        const QByteArray bytes = measurementRecord(3, 0, 2, 0, quint16(format), 0xBEEF);
        const archive::Record r(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
        // Only the full row (true) includes the sensor code.
        QCOMPARE(archive::statusCodes(r, 3, 999, true), report);
        QCOMPARE(archive::statusCodes(r, 3, 999, false), QString());
    }

    void diagnosticsAfterTheChannelsOwnCodes()
    {
        // Status 0x3C01 has bit 0, giving A10, and bits 10-13, giving the four diagnostic codes.
        // Format 0x0800 on layout 0 adds the sensor code with status 0012.
        const StatusCodes::LiveChannel a{1, 0x3C01, 0x0800, 0, 0x0012};
        // Bit 10 alone gives ADC, the first diagnostic code, on channel 3.
        const StatusCodes::LiveChannel b{3, 0x0400, 0, 0, 0};
        // With diagnostics on, each channel lists its own codes and then its diagnostic codes. The
        // device code FA3 comes last.
        QCOMPARE(StatusCodes::liveCodes(0, {a, b}, true, true, 0x0008, 0x0008).join(QStringLiteral(", ")),
                 QStringLiteral("A10, MI1_ST-0012, ADC-01, POT-01, DAC-01, SHOCK-01, ADC-03, FA3"));
        // With diagnostics off, only the alarm, sensor and device codes remain.
        QCOMPARE(StatusCodes::liveCodes(0, {a, b}, false, true, 0x0008, 0x0008).join(QStringLiteral(", ")),
                 QStringLiteral("A10, MI1_ST-0012, FA3"));
    }

    void familyNames()
    {
        QCOMPARE(QLatin1String(StatusCodes::digitalSensorFamily(QStringLiteral("BD"))), QLatin1String("BELEAD BLDM"));
        // An unknown prefix yields a null pointer.
        QCOMPARE(StatusCodes::digitalSensorFamily(QStringLiteral("XX")), nullptr);
    }
};

QTEST_GUILESS_MAIN(tst_channel_status)
#include "tst_channel_status.moc"
