// Archive records: event words, status codes, error rows, what each export
// mode shows, engineering values, and the simulator's archive of every model
// read back and decoded.
#include "archive_records.h"
#include "archive_rig.h"
#include "command.h"
#include "write_read_file.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace archive;

namespace {

// A record of `channels` blocks with fields set by (offset, value) words.
QByteArray makeRecord(int channels, std::initializer_list<QPair<int, quint16>> words)
{
    // The record has a 24-byte header, then one 24-byte block per channel. Each word is stored low
    // byte first, so {14, 0x18} puts 0x18 at byte 14 and 0 at byte 15.
    QByteArray r(24 + 24 * channels, '\0');
    for (const auto &w : words) {
        r[w.first] = char(w.second & 0xFF);
        r[w.first + 1] = char(w.second >> 8);
    }
    return r;
}

Record view(const QByteArray &bytes)
{
    return Record(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
}

// Byte offset of field `at` in channel block k. For example, ch(2, 2) = 24 + 48 + 2 = 74.
constexpr int ch(int k, int at) { return 24 + 24 * k + at; }

} // namespace

// Each slot is a Qt Test function; a `_data` slot fills the rows that its paired slot reads with
// QFETCH and checks once per row.
class tst_archive_records : public QObject
{
    Q_OBJECT

private slots:
    void eventWords_data();
    void eventWords();
    void statusCodes_data();
    void statusCodes();
    void exportModes_data();
    void exportModes();
    void engineeringValues();
    void simulatorArchiveOfEveryModel_data();
    void simulatorArchiveOfEveryModel();
};

// Columns: the event word, the event it decodes to, whether it counts as a settings record, and
// the channels it marks as changed out of four.
void tst_archive_records::eventWords_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QVector<int>>("channels");
    QTest::newRow("power on") << 0 << int(Event::PowerOn) << false << QVector<int>{};
    QTest::newRow("power off") << 1 << int(Event::PowerOff) << false << QVector<int>{};
    QTest::newRow("firmware") << 2 << int(Event::FirmwareUpdate) << false << QVector<int>{};
    // The low bits 3 make it a damaged record, and bit 4 is also set, so it still counts as a
    // settings change of channel 0. Row 0x05 has the same low-bit case but no settings bit.
    QTest::newRow("damaged 0x0013") << 0x13 << int(Event::Damaged) << true << QVector<int>{0};
    QTest::newRow("damaged 0x0005") << 0x05 << int(Event::Damaged) << false << QVector<int>{};
    QTest::newRow("channel 0 settings") << 0x10 << int(Event::SettingsChange) << true << QVector<int>{0};
    // Bits 5 and 7 of 0xA0 stand for channels 1 and 3, since channel 0 is bit 4.
    QTest::newRow("channels 1 and 3") << 0xA0 << int(Event::SettingsChange) << true << QVector<int>{1, 3};
    // Bit 12 is not a settings bit (0x2FF0), though its low bits are clear.
    QTest::newRow("bit 12") << 0x1000 << int(Event::SettingsChange) << false << QVector<int>{};
}

void tst_archive_records::eventWords()
{
    QFETCH(int, word);
    QFETCH(int, event);
    QFETCH(bool, settings);
    QFETCH(QVector<int>, channels);
    QCOMPARE(int(eventOf(quint16(word))), event);
    QCOMPARE(isSettingsRecord(quint16(word)), settings);
    // All three functions are checked against a four-channel detector.
    QCOMPARE(changedChannels(quint16(word), 4), channels);
}

void tst_archive_records::statusCodes_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("codes");
    QTest::addColumn<bool>("errorRow");
    // Word 4 at offset 0 makes a measurement record. With no status bits set, no codes come out
    // even in full mode.
    QTest::newRow("no codes") << makeRecord(4, {{0, 4}}) << 405 << true << QString() << false;
    // The device status word at byte 14 is read per model: the same bit 4 gives a warning on 411
    // and a fault on 404.
    QTest::newRow("M1 bit 4 is a warning") << makeRecord(1, {{0, 4}, {14, 0x10}}) << 411 << false
                                           << QStringLiteral("WA4;") << true;
    QTest::newRow("M4 bit 4 is a fault") << makeRecord(4, {{0, 4}, {14, 0x18}}) << 404 << false
                                         << QStringLiteral("FA3,FA4;") << true;
    QTest::newRow("unknown model: no device codes") << makeRecord(4, {{0, 4}, {14, 0x18}}) << 999 << false
                                                    << QString() << false;
    // Channel status words at ch(k, 2). Codes from several channels are joined with commas and end
    // with one semicolon.
    QTest::newRow("channel codes") << makeRecord(4, {{0, 4}, {ch(0, 2), 0x0002}, {ch(2, 2), 0x0240}}) << 405
                                   << false << QStringLiteral("A01,E26,W29;") << true;
    // A switched-off channel's status bits still give codes.
    QTest::newRow("switched off channel") << makeRecord(4, {{0, 4}, {ch(1, 0), 0x0040}, {ch(1, 2), 0x0080}}) << 405
                                          << false << QStringLiteral("W17;") << true;
    // Bit 0x0800 at ch(1, 16) goes with the status value at ch(1, 18). That value is written as
    // hex after the channel prefix only when `full` is true, and it never makes the row an error
    // row.
    QTest::newRow("status code in full exports")
        << makeRecord(4, {{0, 4}, {ch(1, 16), 0x0800}, {ch(1, 18), 0x00A5}}) << 420 << true
        << QStringLiteral("1_ST-00A5;") << false;
    QTest::newRow("status code not in short exports")
        << makeRecord(4, {{0, 4}, {ch(1, 16), 0x0800}, {ch(1, 18), 0x00A5}}) << 420 << false << QString() << false;
    // An event record takes codes only from the device word. The alarm bit in channel 0's block
    // gives nothing.
    QTest::newRow("event: device codes only") << makeRecord(4, {{0, 0}, {14, 0x04}, {ch(0, 2), 0x0001}}) << 405
                                              << false << QStringLiteral("WA2;") << false;
    QTest::newRow("damaged event is an error row") << makeRecord(4, {{0, 0x13}}) << 405 << false << QString() << true;
}

void tst_archive_records::statusCodes()
{
    QFETCH(QByteArray, record);
    QFETCH(int, model);
    QFETCH(bool, full);
    QFETCH(QString, codes);
    QFETCH(bool, errorRow);
    // The channel count is recovered from the record size: 120 bytes give (120 - 24) / 24 = 4.
    const int channels = (record.size() - 24) / 24;
    QCOMPARE(archive::statusCodes(view(record), channels, quint16(model), full), codes);
    QCOMPARE(isErrorRow(view(record), channels, quint16(model)), errorRow);
}

void tst_archive_records::exportModes_data()
{
    QTest::addColumn<QByteArray>("record");
    // Mode 4 is outside the known modes, so every row expects Nothing there.
    QTest::addColumn<QVector<int>>("shown"); // modes 0, 1, 2, 3 and an unknown 4
    const QByteArray quiet = makeRecord(1, {{0, 4}});
    // The two records differ only in channel 0's status bit 0, which turns a quiet measurement
    // into an alarm measurement.
    const QByteArray alarm = makeRecord(1, {{0, 4}, {ch(0, 2), 0x0001}});
    const int N = int(Shown::Nothing), S = int(Shown::ShortRow), F = int(Shown::FullRow), E = int(Shown::EventRow),
              R = int(Shown::SettingsRows);
    QTest::newRow("quiet measurement") << quiet << QVector<int>{S, N, F, N, N};
    QTest::newRow("alarm measurement") << alarm << QVector<int>{S, S, F, F, N};
    QTest::newRow("power on") << makeRecord(1, {{0, 0}}) << QVector<int>{E, E, E, N, N};
    QTest::newRow("firmware") << makeRecord(1, {{0, 2}}) << QVector<int>{E, N, E, N, N};
    QTest::newRow("settings") << makeRecord(1, {{0, 0x10}}) << QVector<int>{R, N, R, N, N};
    QTest::newRow("damaged with a settings bit") << makeRecord(1, {{0, 0x13}}) << QVector<int>{R, E, R, N, N};
    QTest::newRow("damaged") << makeRecord(1, {{0, 0x1003}}) << QVector<int>{E, E, E, N, N};
}

void tst_archive_records::exportModes()
{
    QFETCH(QByteArray, record);
    QFETCH(QVector<int>, shown);
    // Model 411 with one channel is used for every row.
    for (int mode = 0; mode < shown.size(); ++mode)
        QCOMPARE(int(shownAs(view(record), 1, 411, mode)), shown[mode]);
    // Only modes 0 and 2 mark error rows.
    QVERIFY(marksErrorRows(0) && marksErrorRows(2) && !marksErrorRows(1) && !marksErrorRows(3));
}

void tst_archive_records::engineeringValues()
{
    const double factors[10] = {1.0, 2.0, 1, 1, 1, 1, 1, 1, 1, 1};
    ChannelParam params[10];
    // Channel 0 counts tenths (base decimals 1, bits 6-7), channel 1 whole units.
    const QByteArray m = makeRecord(2, {{0, 4}, {ch(0, 12), 355}, {ch(0, 14), 120}, {ch(0, 16), 0x0040},
                                        {ch(1, 12), 7}, {ch(1, 14), 3}, {ch(1, 16), 0x0000}});
    // Arguments: two channels, protocol 1.
    decode(view(m), 2, 1, factors, params);
    QCOMPARE(params[0].display_format, quint16(0x0040));
    QCOMPARE(params[0].concentration_value, 35.5f);
    QCOMPARE(params[0].twa_value, 12.0f);
    QCOMPARE(params[1].concentration_value, 14.0f);
    QCOMPARE(params[1].twa_value, 6.0f);
    // Event: under protocol 0 bit 15 of thresholds 1 to 3 is masked off.
    const QByteArray e = makeRecord(1, {{0, 0x10}, {ch(0, 2), 0x8000 | 195}, {ch(0, 4), 235}, {ch(0, 6), 0},
                                        {ch(0, 8), 300}, {ch(0, 10), 0x8000}, {ch(0, 12), 50}, {ch(0, 18), 0x0040}});
    decode(view(e), 1, 0, factors, params);
    QCOMPARE(params[0].alarm_threshold_1, 19.5f);
    QCOMPARE(params[0].alarm_threshold_2, 23.5f);
    QCOMPARE(params[0].alarm_threshold_4, 30.0f);
    QCOMPARE(params[0].stel_limit, 3276.8f); // not a threshold: not masked
    QCOMPARE(params[0].twa_limit, 5.0f);
    QCOMPARE(params[0].concentration_value, 35.5f); // events leave the readings
    // Under protocol 1, bit 15 stays: 32963 / 10 = 3296.3.
    decode(view(e), 1, 1, factors, params);
    QCOMPARE(params[0].alarm_threshold_1, 3296.3f);
    // 1000 device units of 0.9375 s make 937.5 s, which comes back as 937.
    QCOMPARE(toPcSeconds(1000, 0.9375), qint64(937));
}

void tst_archive_records::simulatorArchiveOfEveryModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("channels");
    // The record size is 24 + 24 × channels: 1 channel gives 48 bytes, 4 give 120 and 6 give 168.
    QTest::newRow("M1 412, 48 bytes") << 412 << 1;
    QTest::newRow("M1 411, 48 bytes") << 411 << 1;
    QTest::newRow("M4 405, 120 bytes") << 405 << 4;
    QTest::newRow("M4 Plus(4) 421, 120 bytes") << 421 << 4;
    QTest::newRow("M4 Plus 420, 168 bytes") << 420 << 6;
}

void tst_archive_records::simulatorArchiveOfEveryModel()
{
    // The simulator's story, synchronised and decoded: two power-ons, a power
    // off, a firmware update, a damaged record, two settings changes, a bump
    // test, an alarm episode with rising TWA, in record order.
    QFETCH(int, model);
    QFETCH(int, channels);
    QTemporaryDir dir;
    ArchiveRig rig;
    // The rig serves a ring of 400 records for the model and writes into the temporary folder. On
    // failure, rig.error carries the reason.
    QVERIFY2(rig.start(archiveRing(model, 400), quint16(model), dir.path()), qPrintable(rig.error));
    const Command &cmd = rig.cmd;
    const int size = cmd.model().archiveRecordSize;
    QCOMPARE(size, 24 + 24 * channels);
    // Synchronisation fills rig.archive.file_archive_in, which is read back below.
    QVERIFY(rig.archive.synchronization_archiv(quint16(size), 77, 401, 1));

    QFile file(rig.archive.file_archive_in);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 264 = 24 + 24 × 10, the ten-channel layout that the factor and parameter arrays also use.
    quint8 line[264];
    quint64 position = 0, count = 0;
    QMap<int, int> events;
    int alarms = 0, bumps = 0, twaRising = 0;
    quint32 lastNumber = 0, lastTime = 0;
    float lastTwa = 0;
    const double factors[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    ChannelParam params[10];
    for (;;) {
        quint64 counter = 0;
        // The loop stops when the returned position is 0. `counter` holds the bytes decoded from
        // the line and must equal the model's record size.
        position = ReadFileLine(file, line, counter, position, sizeof line);
        if (!position)
            break;
        QCOMPARE(int(counter), size);
        const Record r(line, size);
        // Numbers must run on by one from 1, and times must strictly rise, so no record is lost,
        // doubled or reordered.
        QCOMPARE(r.number(), lastNumber + 1);
        QVERIFY(r.time() > lastTime);
        lastNumber = r.number();
        lastTime = r.time();
        ++count;
        // Event records are only counted by type. Decoding and code checks apply to measurements.
        if (!r.isMeasurement()) {
            ++events[int(eventOf(r.eventWord()))];
            continue;
        }
        decode(r, channels, cmd.protocol_version, factors, params);
        // Each measurement whose short-mode codes contain A00 adds one.
        alarms += archive::statusCodes(r, channels, quint16(model), false).contains(QLatin1String("A00"));
        // Bit 7 of the record-flags byte marks a bump test.
        bumps += (r.byte(offset::recordFlags) & 0x80) ? 1 : 0;
        // Counts the steps where channel 0's TWA rose over the previous measurement.
        twaRising += params[0].twa_value > lastTwa;
        lastTwa = params[0].twa_value;
    }
    // All 400 ring records must arrive.
    QCOMPARE(count, quint64(400));
    QCOMPARE(events.value(int(Event::PowerOn)), 2);
    QCOMPARE(events.value(int(Event::PowerOff)), 1);
    QCOMPARE(events.value(int(Event::FirmwareUpdate)), 1);
    QCOMPARE(events.value(int(Event::Damaged)), 1);
    QCOMPARE(events.value(int(Event::SettingsChange)), 2);
    QCOMPARE(bumps, 2);
    QVERIFY(alarms >= 3);
    QVERIFY(twaRising >= 3);
}

// Builds a main() with a QCoreApplication, without a GUI, that runs the test slots.
QTEST_GUILESS_MAIN(tst_archive_records)
#include "tst_archive_records.moc"
