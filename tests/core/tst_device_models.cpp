// The model table: per model code, the answers the rest of the program asks
// of it (channels, archive names and record size, configuration file sizes,
// firmware modes, limits and addresses, settings page choices, device status
// bits). A new model is a row in device_models.cpp plus its row here.
#include "archive_records.h"
#include "channel_types.h"
#include "config_file.h"
#include "device_models.h"
#include "firmware_file.h"

#include <QtTest>

// Pins each model's answers to fixed values with Qt Test's data-driven pattern: each *_data slot
// declares typed columns and named rows, and the matching slot fetches the row's code, asks
// models::of and the ConfigFile, FirmwareFile, archive and ChannelTypes helpers, and compares each
// answer with QTEST. everyRowIsPinned walks the model table itself, so a table row added without a
// row here fails. Codes 0 and 407 are absent from the table and are expected to give empty
// answers. The two metatype declarations let CircuitBoard and SensorTypeSet values sit in test
// columns.
Q_DECLARE_METATYPE(CircuitBoard)
Q_DECLARE_METATYPE(SensorTypeSet)

namespace {

// Model codes of the rows of answers_data(), the unknown codes excluded.
const QList<quint16> kPinnedCodes = {411, 412, 404, 405, 406, 421, 420, 430, 999};

// The size the firmware rows expect from FirmwareFile::sizeLimit where a model gets no limit (406,
// 430, the bootloader, no device); qint64 to match the limit columns.
constexpr qint64 kNoLimit = -1;

} // namespace

class tst_device_models : public QObject
{
    Q_OBJECT
private slots:
    void everyRowIsPinned();
    void answers_data();
    void answers();
    void firmware_data();
    void firmware();
    void sensorTypes_data();
    void sensorTypes();
    void lcdFormulas_data();
    void lcdFormulas();
};

// Walks the table as a contiguous array from models::begin() to models::end(); a code seen twice
// or missing from kPinnedCodes fails at once.
void tst_device_models::everyRowIsPinned()
{
    QSet<quint16> seen;
    for (const DeviceModel *m = models::begin(); m != models::end(); ++m) {
        QVERIFY2(!seen.contains(m->code), qPrintable(QStringLiteral("code %1 has two rows").arg(m->code)));
        seen.insert(m->code);
        QVERIFY2(kPinnedCodes.contains(m->code),
                 qPrintable(QStringLiteral("model %1 has no row in answers_data()").arg(m->code)));
    }
    // Every code in seen is distinct and pinned, so equal counts mean each pinned code has a table
    // row; dropping, say, the 430 row leaves 8 against 9 and fails here.
    QCOMPARE(seen.size(), kPinnedCodes.size());
}

// Qt Test checks each streamed value's type against its column and stops on a mismatch, hence
// quint16(...) for codes and plain int literals elsewhere.
void tst_device_models::answers_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<QString>("archiveFile");    // serial 1234
    QTest::addColumn<QString>("serialLabel");
    QTest::addColumn<QString>("syncReport");
    QTest::addColumn<int>("faultBits");          // device status bits shown as FA
    QTest::addColumn<int>("warningBits");        // device status bits 5-9 in the legend
    QTest::addColumn<int>("configBlockP0");      // bytes of the configuration file's block
    QTest::addColumn<int>("configBlockP1");
    QTest::addColumn<int>("navigation");
    QTest::addColumn<int>("sensorCells");
    QTest::addColumn<CircuitBoard>("circuit");
    QTest::addColumn<bool>("frontEndBiasOnly");
    QTest::addColumn<SensorTypeSet>("sensorTypes");

    const QString plain = QStringLiteral("IVRAM00001234.txt"), plus = QStringLiteral("IVRAM4P0001234.txt");
    const QString ivm = QStringLiteral("IVM00001234"), ivm4p = QStringLiteral("IVM4P0001234");
    const QString creator = QStringLiteral("IVM_CREATOR00001234"), plusCreator = QStringLiteral("IMP_CREATOR00001234");
    using C = CircuitBoard;
    using S = SensorTypeSet;
    // Blocks: layout p0 head 88 bytes, channel 232 (+40 zero table); layout
    // p1 head 112, channel 420.
    QTest::newRow("411 M1") << quint16(411) << 1 << true << 48 << plain << ivm << creator << 0x08 << 0x000
                            << 320 << 0 << 0 << 0 << C::Analog << false << S::OxygenOrOther;
    // Record size follows 24 × (channels + 1) for the rows that have records: 48 for one channel,
    // 120 for four, 168 for six.
    QTest::newRow("412 M1") << quint16(412) << 1 << true << 48 << plain << ivm << creator << 0x08 << 0x000
                            << 320 << 0 << 0 << 0 << C::GainSteps << false << S::OxygenOrOther;
    // Block sizes: p0 88 + 4 × 232 = 1016, p1 112 + 4 × 420 = 1792. Warning bits 0x020 are bit 5
    // alone, 0x220 bits 5 and 9, 0x3E0 bits 5 to 9.
    QTest::newRow("404 M4") << quint16(404) << 4 << false << 120 << plain << ivm << creator << 0x18 << 0x020
                            << 1016 << 1792 << 0 << 0 << C::Analog << false << S::FixedSlots;
    QTest::newRow("405 M4") << quint16(405) << 4 << false << 120 << plain << ivm << creator << 0x18 << 0x220
                            << 1016 << 1792 << 1 << 0 << C::Analog << true << S::FixedSlots;
    QTest::newRow("406 M4") << quint16(406) << 4 << false << 120 << plain << ivm << creator << 0x18 << 0x3E0
                            << 1016 << 0 << 0 << 0 << C::Analog << false << S::FixedSlotsSingleCatalytic;
    // The Plus p0 block adds the 40-byte zero table per channel: 88 + 4 × (232 + 40) = 1176.
    QTest::newRow("421 M4 Plus") << quint16(421) << 4 << false << 120 << plus << ivm4p << plusCreator << 0x08 << 0x3E0
                                 << 1176 << 1792 << 1 << 4 << C::Pro << false << S::AnyPerChannel;
    // Six channels: p0 88 + 6 × 272 = 1720, p1 112 + 6 × 420 = 2632.
    QTest::newRow("420 M4 Plus") << quint16(420) << 6 << false << 168 << plus << ivm4p << plusCreator << 0x08 << 0x3E0
                                 << 1720 << 2632 << 1 << 4 << C::Pro << false << S::AnyPerChannel;
    // Ten channels, yet record size and both block sizes are 0, and the archive names use the
    // plain prefix, not the Plus one.
    QTest::newRow("430 M5 Plus") << quint16(430) << 10 << false << 0 << plain << ivm << creator << 0x08 << 0x3E0
                                 << 0 << 0 << 1 << 6 << C::Pro << false << S::AnyPerChannel;
    // No channels, yet a 1480-byte p0 block (88 + 6 × 232) is accepted; status bits and page
    // settings stay empty.
    QTest::newRow("999 bootloader") << quint16(999) << 0 << false << 0 << plain << ivm << creator << 0 << 0
                                    << 1480 << 0 << 0 << 0 << C::None << false << S::None;
    QTest::newRow("0 no device") << quint16(0) << 0 << false << 0 << plain << ivm << creator << 0 << 0
                                 << 0 << 0 << 0 << 0 << C::None << false << S::None;
    // 407 has no table row, so models::of must give it the same empty answers as code 0.
    QTest::newRow("407 unknown") << quint16(407) << 0 << false << 0 << plain << ivm << creator << 0 << 0
                                 << 0 << 0 << 0 << 0 << C::None << false << S::None;
}

// QTEST reads the column as the exact type of its first argument, hence int(...) around the
// narrower fields.
void tst_device_models::answers()
{
    QFETCH(quint16, code);
    const DeviceModel &m = models::of(code);
    QTEST(int(m.channelCount), "channels");
    QTEST(models::singleChannel(m), "single");
    QTEST(m.archiveRecordSize, "recordSize");
    QTEST(models::archiveFileName(m, 1234), "archiveFile");
    QTEST(models::serialLabel(m, 1234), "serialLabel");
    QTEST(models::syncReportName(m, 1234), "syncReport");
    // deviceFaultBits takes the code, not the model, so unknown codes reach it directly; 0x18 is
    // bits 3 and 4, 0x08 bit 3 alone.
    QTEST(int(archive::deviceFaultBits(code)), "faultBits");
    QTEST(int(m.archive.deviceWarningBits), "warningBits");
    QTEST(ConfigFile::acceptedBlockSize(0, code), "configBlockP0");
    QTEST(ConfigFile::acceptedBlockSize(1, code), "configBlockP1");
    QTEST(int(m.pages.navigation), "navigation");
    QTEST(m.pages.sensorCells, "sensorCells");
    QTEST(m.pages.circuit, "circuit");
    QTEST(m.pages.frontEndBiasOnly, "frontEndBiasOnly");
    QTEST(m.pages.sensorTypes, "sensorTypes");
}

// mode -1 marks rows with no update command (430, no device). Only 404 has a lower mode 2 limit, a
// mode 2 signature and 0 as identityAtMode0.
void tst_device_models::firmware_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<int>("mode");                // what the update command asks for
    QTest::addColumn<bool>("flashesAfterTransfer");
    QTest::addColumn<qint64>("limitMode0");
    QTest::addColumn<qint64>("limitMode1");
    QTest::addColumn<qint64>("limitMode2");
    QTest::addColumn<quint32>("mode0Start");
    QTest::addColumn<bool>("mode2Signature");
    QTest::addColumn<quint32>("identityAtMode0");
    QTest::addColumn<quint32>("identityAt");
    QTest::addColumn<int>("identityWidth");

    // The identity addresses most rows share: boot for identityAtMode0, app for identityAt.
    const quint32 app = 0x08040000, boot = 0x08004C00;
    QTest::newRow("411") << quint16(411) << 1 << false << qint64(108544) << qint64(108544) << qint64(108544)
                         << 0u << false << boot << app << 0;
    QTest::newRow("412") << quint16(412) << 1 << false << qint64(501760) << qint64(501760) << qint64(501760)
                         << 0u << false << boot << app << 3;
    QTest::newRow("404") << quint16(404) << 1 << true << qint64(172800) << qint64(172800) << qint64(108544)
                         << 0x08000000u << true << 0u << 0x0802FC00u << 0;
    QTest::newRow("405") << quint16(405) << 1 << true << qint64(501760) << qint64(501760) << qint64(501760)
                         << 0x08000000u << false << boot << app << 4;
    QTest::newRow("406") << quint16(406) << 1 << true << kNoLimit << kNoLimit << kNoLimit
                         << 0x08000000u << false << boot << app << 0;
    QTest::newRow("421") << quint16(421) << 1 << true << qint64(501760) << qint64(501760) << qint64(501760)
                         << 0x08000000u << false << boot << app << 5;
    QTest::newRow("420") << quint16(420) << 1 << true << qint64(501760) << qint64(501760) << qint64(501760)
                         << 0x08000000u << false << boot << app << 5;
    QTest::newRow("430 no update") << quint16(430) << -1 << false << kNoLimit << kNoLimit << kNoLimit
                                   << 0u << false << boot << app << 0;
    QTest::newRow("999 bootloader") << quint16(999) << 0 << false << kNoLimit << kNoLimit << kNoLimit
                                    << 0x5000u << false << boot << app << 0;
    QTest::newRow("0 no device") << quint16(0) << -1 << false << kNoLimit << kNoLimit << kNoLimit
                                 << 0u << false << boot << app << 0;
}

void tst_device_models::firmware()
{
    QFETCH(quint16, code);
    const FirmwareRules &f = models::of(code).firmware;
    QTEST(f.mode, "mode");
    QTEST(f.flashesAfterTransfer, "flashesAfterTransfer");
    // sizeLimit takes the code and a mode from 0 to 2, so each row pins all three limits even
    // where equal.
    QTEST(FirmwareFile::sizeLimit(code, 0), "limitMode0");
    QTEST(FirmwareFile::sizeLimit(code, 1), "limitMode1");
    QTEST(FirmwareFile::sizeLimit(code, 2), "limitMode2");
    QTEST(f.mode0Start, "mode0Start");
    QTEST(f.mode2Signature, "mode2Signature");
    QTEST(f.identityAtMode0, "identityAtMode0");
    QTEST(f.identityAt, "identityAt");
    QTEST(f.identityWidth, "identityWidth");
}

// Each choice is written as text/classBits/variant in bare hex, joined by '|'; selected is the
// 0-based index of the choice matching fmt and variant, or -1 with no choices.
void tst_device_models::sensorTypes_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("fmt");       // display_format class bits
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("choices"); // texts with their class and variant bits
    QTest::addColumn<int>("selected");

    const QString plusTypes = QStringLiteral(
        "Одноканальный сенсор/100/1|Двуканальный сенсор/100/2|Кислород/200/0|PID/400/0|TK/1000/0|MIPEX/800/1|"
        "CUBIC/800/2|DYNAMENT/800/4|BELEAD_BLRM/800/8|BELEAD_BLDM/800/10|Одноканальный сенсор Bias/100/4|"
        "Кислород 3/200/1|Выкл/0/0");
    const QString m4Slot4P1 = QStringLiteral(
        "Одноканальный сенсор/100/1|PID/400/0|TK/1000/0|MIPEX/800/1|CUBIC/800/2|DYNAMENT/800/4|"
        "BELEAD_BLRM/800/8|BELEAD_BLDM/800/10|Выкл/0/0");
    // fmt 0x100 with variant 2 matches Двуканальный сенсор/100/2, index 1.
    QTest::newRow("M4 Plus dual sensor") << quint16(420) << 1 << 5 << 0x100 << 2 << plusTypes << 1;
    // 430 under layout 0 still gets the Plus list; 0x800 with variant 0x10 picks
    // BELEAD_BLDM/800/10 at index 9.
    QTest::newRow("M5 Plus under p0, optical BLDM") << quint16(430) << 0 << 9 << 0x800 << 0x10 << plusTypes << 9;
    QTest::newRow("M4 Plus oxygen 3") << quint16(421) << 1 << 0 << 0x200 << 1 << plusTypes << 11;
    // Oxygen with variant 2 matches no entry and selects index 12, the Выкл entry, not -1.
    QTest::newRow("M4 Plus oxygen of an unknown variant") << quint16(421) << 1 << 0 << 0x200 << 2 << plusTypes << 12;
    QTest::newRow("M1 oxygen") << quint16(411) << 0 << 0 << 0x200 << 0
                               << QStringLiteral("Другие газы/0/0|Кислород/200/0") << 1;
    // A non-oxygen class, here 0x400, selects the first entry, whose class bits are 0.
    QTest::newRow("M1 other") << quint16(412) << 1 << 0 << 0x400 << 0
                              << QStringLiteral("Другие газы/0/0|Кислород/200/0") << 0;
    QTest::newRow("404 p1 slot 1 dual") << quint16(404) << 1 << 0 << 0x100 << 2
                                        << QStringLiteral("Одноканальный сенсор/100/1|Двуканальный сенсор/100/2|Выкл/0/0") << 1;
    QTest::newRow("406 p1 slot 1 takes no dual") << quint16(406) << 1 << 0 << 0x100 << 2
                                                 << QStringLiteral("Одноканальный сенсор/100/1|Выкл/0/0") << 1;
    // Both entries carry class 0x200, so fmt 0 still selects index 0.
    QTest::newRow("405 p1 oxygen slot") << quint16(405) << 1 << 2 << 0 << 0
                                        << QStringLiteral("Кислород/200/0|Выкл/200/0") << 0;
    QTest::newRow("405 p1 slot 4 PID") << quint16(405) << 1 << 3 << 0x400 << 0 << m4Slot4P1 << 1;
    QTest::newRow("406 p1 slot 4 catalytic only") << quint16(406) << 1 << 3 << 0x400 << 0
                                                  << QStringLiteral("TK/1000/0|Выкл/0/0") << 1;
    // Channel 4 is beyond the M4's four channels: no choices, -1.
    QTest::newRow("404 p1 fifth channel") << quint16(404) << 1 << 4 << 0x100 << 1 << QString() << -1;
    QTest::newRow("406 p0 slot 1 dual") << quint16(406) << 0 << 1 << 0x100 << 0
                                        << QStringLiteral("Одноканальный сенсор/0/0|Двуканальный сенсор/100/0") << 1;
    QTest::newRow("404 p0 oxygen slot") << quint16(404) << 0 << 2 << 0 << 0 << QStringLiteral("Кислород/200/0") << 0;
    QTest::newRow("405 p0 slot 4 optical") << quint16(405) << 0 << 3 << 0x800 << 0
                                           << QStringLiteral("Одноканальный сенсор/0/0|PID/400/0|TK/1000/0|MIPEX/800/0") << 3;
    QTest::newRow("bootloader") << quint16(999) << 0 << 0 << 0x100 << 1 << QString() << -1;
}

void tst_device_models::sensorTypes()
{
    QFETCH(quint16, code);
    QFETCH(int, layout);
    QFETCH(int, channel);
    QFETCH(int, fmt);
    QFETCH(int, variant);
    const ChannelTypes::Offer offer = ChannelTypes::offered(models::of(code), layout, channel, quint16(fmt), quint8(variant));
    QStringList choices;
    // c.text holds UTF-8 bytes; numbers print in hex without prefix or padding, so 0x10 appears as
    // 10.
    for (const ChannelTypes::Choice &c : offer.choices)
        choices << QStringLiteral("%1/%2/%3").arg(QString::fromUtf8(c.text)).arg(c.classBits, 0, 16).arg(c.variant, 0, 16);
    QTEST(choices.join(QLatin1Char('|')), "choices");
    QTEST(offer.selected, "selected");
}

// channel is 0-based, so slot 1 is channel 0; each expected list starts with Нет, and 420, 430 and
// the fifth 421 channel offer nothing more.
void tst_device_models::lcdFormulas_data()
{
    QTest::addColumn<quint16>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("formulas");

    const QString none = QStringLiteral("Нет");
    QTest::newRow("404 slot 1") << quint16(404) << 0 << QStringList{none, "CO"};
    QTest::newRow("406 slot 3") << quint16(406) << 2 << QStringList{none, "O2"};
    QTest::newRow("421 slot 4") << quint16(421) << 3 << QStringList{none, "CH", "CH2", "H2", "CO2"};
    QTest::newRow("421 fifth channel") << quint16(421) << 4 << QStringList{none};
    QTest::newRow("420 none only") << quint16(420) << 1 << QStringList{none};
    QTest::newRow("430 none only") << quint16(430) << 3 << QStringList{none};
}

void tst_device_models::lcdFormulas()
{
    QFETCH(quint16, code);
    QFETCH(int, channel);
    QTEST(models::lcdFormulas(models::of(code), channel), "formulas");
}

QTEST_GUILESS_MAIN(tst_device_models)
#include "tst_device_models.moc"
