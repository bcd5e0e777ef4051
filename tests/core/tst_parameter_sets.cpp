// Parameter-set transfers against a scripted detector on a pseudo-terminal:
// which transactions (function, page, register, count) go on the wire per
// account, model and mode, and where a sequence stops when one fails. Both
// layouts: the second-protocol sets and the first-protocol refresh, full read
// and parameter writes of the main window.
#include "accounts.h"
#include "command.h"
#include "command_link.h"
#include "pty_peer.h"

#include <QSet>
#include <QtTest>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// One transaction as "function page register count", page as a hex digit.
QString T(int function, int page, int reg, int count)
{
    // Page is masked to its low hex digit, so page 0 gives "0" and the device page passed as 170
    // (0xAA) or as 0xA both give "a". T(3, 0xA, 0x0200, 7) reads "3 a 0200 7". The register is
    // zero-padded to four hex digits so strings built here match those describe builds from a
    // frame.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(function)
        .arg(page & 0x0F, 1, 16)
        .arg(reg, 4, 16, QChar('0'))
        .arg(count);
}

// Reads a request frame back into the same text as T. Byte 1 is the function, bytes 2–3 the
// big-endian start address and bytes 4–5 the big-endian register count, which sit at the same
// place for functions 3, 4 and 16.
QString describe(const QByteArray &frame)
{
    const int address = quint8(frame[2]) << 8 | quint8(frame[3]);
    const int count = quint8(frame[4]) << 8 | quint8(frame[5]);
    // The address's top nibble is the page and its low twelve bits the register, so address 0xA211
    // becomes page 0xA, register 0x211.
    return T(quint8(frame[1]), address >> 12, address & 0x0FFF, count);
}

using Sequence = QStringList;

} // namespace

// Each test function and each data row gets a fresh scripted detector and Command from init. The
// responder answers every well-formed request and rejects those listed in failing. The tests
// compare what Command put on the wire, as rebuilt by sent(), with an expected list of T strings.
class tst_parameter_sets : public QObject
{
    Q_OBJECT

    PtyPeer *peer = nullptr;
    // Opened on the peer's slave path in init without a handshake. Layout, model, firmware and
    // channel count are preset there and overridden by single tests.
    Command *cmd = nullptr;
    // Transactions ("function page register count") the detector rejects
    // with exception 2 (illegal data address).
    std::mutex failMutex;
    // Read by the responder lambda and by sent(), both under failMutex. Keys are T strings, so one
    // entry matches every retry of the same request.
    QSet<QString> failing;
    // Exception code of a rejected transaction (2: illegal data address).
    char failCode = 2;
    // Value of every register the detector reads out.
    quint16 readValue = 0;

    // Adds a transaction to reject. Call it before the Command method that sends it, since the
    // responder checks the set for each frame it gets.
    void failOn(const QString &transaction)
    {
        std::lock_guard<std::mutex> lock(failMutex);
        failing.insert(transaction);
    }

    // The requests the detector received; the retries of a rejected request
    // are counted once.
    Sequence sent()
    {
        // Frames with a bad CRC are skipped, so anything on the line that is not a complete, valid
        // request never shows in the sequence.
        Sequence out;
        QByteArray previous;
        for (const PtyPeer::Frame &frame : peer->frames()) {
            if (!PtyPeer::hasGoodCrc(frame.bytes))
                continue;
            const QString transaction = describe(frame.bytes);
            bool rejected;
            {
                std::lock_guard<std::mutex> lock(failMutex);
                rejected = failing.contains(transaction);
            }
            // A rejected request repeated byte for byte is a retry and is listed once. A request
            // that was answered is listed each time it goes out, which is how fidSwitch sees three
            // identical writes. A rejected request sent ten times yields one entry.
            if (rejected && frame.bytes == previous)
                continue;
            // previous changes only on listed frames; a skipped retry equals it anyway.
            previous = frame.bytes;
            out << transaction;
        }
        return out;
    }

    // Returns the last valid frame matching the transaction, or an empty array when none was sent.
    // Later matches overwrite earlier ones, so a repeated write yields its newest copy.
    QByteArray lastWrite(const QString &transaction) const
    {
        QByteArray found;
        for (const PtyPeer::Frame &frame : peer->frames())
            if (PtyPeer::hasGoodCrc(frame.bytes) && describe(frame.bytes) == transaction)
                found = frame.bytes;
        return found;
    }

private slots:
    void init()
    {
        // These members outlive a test function, so the reject list, exception code and read value
        // a previous test set are reset before the peer starts.
        failing.clear();
        failCode = 2;
        readValue = 0;
        peer = new PtyPeer;
        QVERIFY(peer->isOpen());
        peer->setResponder([this](const QByteArray &frame) {
            // Anything shorter than eight bytes (address, function, start, count, CRC) is not a
            // request this responder can read, so it returns a default Reply instead of building
            // an answer.
            if (!PtyPeer::hasGoodCrc(frame) || frame.size() < 8)
                return PtyPeer::Reply();
            {
                std::lock_guard<std::mutex> lock(failMutex);
                if (failing.contains(describe(frame))) {
                    // Exception reply: the address, the function with its top bit set and the
                    // exception code, then the CRC. A rejected read of function 3 answers 0x83
                    // followed by failCode.
                    QByteArray reply = frame.left(2);
                    reply[1] = char(reply[1] | 0x80);
                    reply += failCode;
                    return PtyPeer::answer(PtyPeer::withCrc(reply));
                }
            }
            const int function = quint8(frame[1]);
            // A write of multiple registers is acknowledged by echoing address, function, start
            // and count from the request.
            if (function == 16)
                return PtyPeer::answer(PtyPeer::withCrc(frame.left(6)));
            const int count = quint8(frame[4]) << 8 | quint8(frame[5]);
            QByteArray reply = frame.left(2);
            // The byte count is twice the register count. The largest count these tests request,
            // 82, gives 164, which still fits in the single byte.
            reply += char(2 * count);
            for (int i = 0; i < count; ++i) {
                // Every register carries readValue, high byte first: count 2 with readValue 0x0102
                // gives data 01 02 01 02.
                reply += char(readValue >> 8);
                reply += char(readValue & 0xFF);
            }
            return PtyPeer::answer(PtyPeer::withCrc(reply));
        });
        // Started before the line is opened, so every request sent from then on gets an answer.
        peer->start();
        cmd = new Command;
        // The responder copies the address from each request, so replies come back whatever
        // address is set here.
        cmd->modbus_address = 1;
        // Every request is pinned from the first: no handshake.
        QVERIFY(openLineWithoutHandshake(*cmd, peer->slavePath()));
        // The pseudo-terminal delivers a reply at once: a short end-of-reply
        // silence keeps the many transactions quick.
        cmd->inter_chunk_timeout_ms = 4;
        // Defaults are layout p1 and model 405 at firmware 200 with two channels. Each channel's
        // page equals its index, so channel k's transactions show page k in T strings. All ten
        // entries are set so tests that change channel_count find their pages ready.
        cmd->protocol_version = 1;
        cmd->device_code = 405;
        cmd->firmware_version = 200;
        cmd->channel_count = 2;
        for (int k = 0; k < 10; ++k)
            cmd->p1.channel[k].channel_page = qint16(k);
    }

    void cleanup()
    {
        // Both objects are rebuilt by init, and the pointers are nulled so nothing from one test
        // reaches the next.
        delete cmd;
        cmd = nullptr;
        delete peer;
        peer = nullptr;
    }

    void readParameters_data()
    {
        // mode picks the transfer: 1 refreshes after writing the clock, 2 is a calibration tick, 0
        // is the full read after connecting. inputsOnly limits channel reads to their input
        // registers.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("inputsOnly");
        QTest::addColumn<Sequence>("expected");

        QTest::newRow("refresh with clock")
            << 405 << 200 << 1 << false
            << Sequence{T(16, 0xA, 0x00FE, 4),
                        T(3, 0, 0x0102, 55), T(3, 0, 0x0150, 60), T(3, 0, 0x0300, 2), T(4, 0, 0x0020, 28),
                        T(3, 1, 0x0102, 55), T(3, 1, 0x0150, 60), T(3, 1, 0x0300, 2), T(4, 1, 0x0020, 28),
                        T(3, 0xA, 0x0200, 7), T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 4), T(4, 0xA, 0x0011, 9),
                        T(4, 0xA, 0x0060, 3), T(3, 0xA, 0x0310, 2)};
        // With inputsOnly the channels' holding blocks are skipped. A 421 at firmware 11 reads
        // seven device input registers from 0x0011, where firmware 12 in the full-read row reads
        // nine.
        QTest::newRow("refresh with clock, inputs only, 421 firmware 11")
            << 421 << 11 << 1 << true
            << Sequence{T(16, 0xA, 0x00FE, 4), T(4, 0, 0x0020, 28), T(4, 1, 0x0020, 28),
                        T(3, 0xA, 0x0200, 7), T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 4), T(4, 0xA, 0x0011, 7),
                        T(4, 0xA, 0x0060, 3), T(3, 0xA, 0x0310, 2)};
        // Only the calibration tick skips channel 1, which readParameters switches off for every
        // row; the refresh and full read rows still read it.
        QTest::newRow("calibration tick: switched-on channels only")
            << 405 << 200 << 2 << false << Sequence{T(4, 0, 0x0020, 28), T(4, 0xA, 0x0011, 9)};
        // The full read reads the clock block with function 3 after the channels rather than
        // writing it first.
        QTest::newRow("full read after connecting")
            << 421 << 12 << 0 << false
            << Sequence{T(3, 0, 0x0102, 55), T(3, 0, 0x0150, 60), T(3, 0, 0x0300, 2), T(4, 0, 0x0020, 28),
                        T(3, 1, 0x0102, 55), T(3, 1, 0x0150, 60), T(3, 1, 0x0300, 2), T(4, 1, 0x0020, 28),
                        T(3, 0xA, 0x00FE, 4), T(3, 0xA, 0x0200, 7), T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 4),
                        T(4, 0xA, 0x0011, 9), T(4, 0xA, 0x0060, 3), T(3, 0xA, 0x0310, 2)};
    }
    void readParameters()
    {
        QFETCH(int, model);
        QFETCH(int, firmware);
        QFETCH(int, mode);
        QFETCH(bool, inputsOnly);
        QFETCH(Sequence, expected);
        cmd->device_code = quint16(model);
        cmd->firmware_version = quint16(firmware);
        // Using the model's off code as the channel's page marks the channel switched off.
        cmd->p1.channel[1].channel_page = qint16(cmd->channel_off_code); // channel 1 switched off
        // The detector answers every register with the firmware number, so a read that refreshes
        // firmware_version keeps it at the row's value for the transactions after it.
        readValue = quint16(firmware);
        // 1 means the whole sequence completed.
        QCOMPARE(cmd->Read_Param_Protocol_2(mode, inputsOnly), 1);
        QCOMPARE(sent(), expected);
    }

    void readParametersStopAtFirstFailure()
    {
        // In a refresh (mode 1), rejecting channel 1's table read ends the sequence on that
        // transaction and the call returns 0. Channel 1's later blocks and the whole device page
        // stay unread.
        failOn(T(3, 1, 0x0150, 60));
        QCOMPARE(cmd->Read_Param_Protocol_2(1, false), 0);
        QCOMPARE(sent(), (Sequence{T(16, 0xA, 0x00FE, 4), T(3, 0, 0x0102, 55), T(3, 0, 0x0150, 60),
                                   T(3, 0, 0x0300, 2), T(4, 0, 0x0020, 28), T(3, 1, 0x0102, 55),
                                   T(3, 1, 0x0150, 60)}));
    }

    void readWithoutCheckGoesOn_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("calibration tick") << 2;
        // Both modes treat a failed block as non-fatal, unlike the refresh.
        QTest::newRow("full read") << 0;
    }
    void readWithoutCheckGoesOn()
    {
        QFETCH(int, mode);
        cmd->channel_count = 1;
        // Only channel 0's input block is rejected, yet the device input block after it is still
        // read and the call reports 1.
        failOn(T(4, 0, 0x0020, 28));
        QCOMPARE(cmd->Read_Param_Protocol_2(mode, false), 1);
        QVERIFY(sent().contains(T(4, 0xA, 0x0011, 9)));
    }

    void readFillsTheImage()
    {
        cmd->channel_count = 1;
        // Every register reads 0x0102. A 16-bit field gets 0x0102, a 32-bit field built from two
        // registers gets 0x01020102, and a byte taken from a register's high half gets 0x01.
        readValue = 0x0102;
        QCOMPARE(cmd->Read_Param_Protocol_2(0, false), 1);
        QCOMPARE(cmd->firmware_version, quint16(0x0102));
        QCOMPARE(cmd->p1.channel[0].warmup_time, quint16(0x0102));
        QCOMPARE(cmd->p1.device.gps_config, 0x01020102u);
        QCOMPARE(cmd->ble_mac[5], quint8(0x01));
    }

    void writeParameters_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("withAdc");
        // The account decides how much of each channel is written. User writes 13 registers from
        // 0x0102 and 2 at 0x0224. Administrator writes 41 and 5 plus the device options at 0x0220.
        // Production writes the whole channel and device blocks. withAdc adds each channel's
        // 0x0300 block in the production rows.
        QTest::addColumn<Sequence>("expected");
        // In these writes the clock goes to page 0 at 0x00FE.
        const QString clock = T(16, 0, 0x00FE, 4);
        QTest::newRow("user") << login_user << false
                              << Sequence{clock, T(16, 0, 0x0102, 13), T(16, 0, 0x0224, 2),
                                          T(16, 1, 0x0102, 13), T(16, 1, 0x0224, 2)};
        QTest::newRow("administrator")
            << login_admin << false
            << Sequence{clock, T(16, 0, 0x0102, 41), T(16, 0, 0x0224, 5), T(16, 1, 0x0102, 41), T(16, 1, 0x0224, 5),
                        T(16, 0xA, 0x0220, 4)};
        QTest::newRow("production")
            << login_creator << false
            << Sequence{clock, T(16, 0, 0x0102, 55), T(16, 0, 0x0150, 60), T(16, 0, 0x0224, 5),
                        T(16, 1, 0x0102, 55), T(16, 1, 0x0150, 60), T(16, 1, 0x0224, 5),
                        T(16, 0xA, 0x0200, 7), T(16, 0xA, 0x0210, 6), T(16, 0xA, 0x0220, 4), T(16, 0xA, 0x0310, 2)};
        QTest::newRow("production with ADC values")
            << login_creator << true
            << Sequence{clock, T(16, 0, 0x0102, 55), T(16, 0, 0x0150, 60), T(16, 0, 0x0224, 5), T(16, 0, 0x0300, 2),
                        T(16, 1, 0x0102, 55), T(16, 1, 0x0150, 60), T(16, 1, 0x0224, 5), T(16, 1, 0x0300, 2),
                        T(16, 0xA, 0x0200, 7), T(16, 0xA, 0x0210, 6), T(16, 0xA, 0x0220, 4), T(16, 0xA, 0x0310, 2)};
        // An unknown account still writes the clock, and the call reports success.
        QTest::newRow("nobody logged in") << QStringLiteral("Noname") << true << Sequence{clock};
    }
    void writeParameters()
    {
        QFETCH(QString, account);
        QFETCH(bool, withAdc);
        QFETCH(Sequence, expected);
        cmd->login_name = account;
        QVERIFY(cmd->Write_Param_Protocol_2(withAdc));
        QCOMPARE(sent(), expected);
    }

    // The user account's 13 registers stop at the low half of threshold 4.
    void userWriteContents()
    {
        cmd->login_name = login_user;
        cmd->channel_count = 1;
        cmd->p1.channel[0].alarm_threshold_4 = 1.1f; // 0x3F8CCCCD
        // With device_time_unit_s at 1.0, the test expects the clock value in plain epoch seconds.
        cmd->device_time_unit_s = 1.0;
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(cmd->Write_Param_Protocol_2(false));
        const QByteArray channel = lastWrite(T(16, 0, 0x0102, 13));
        // Seven header bytes (address, function, start, count, byte count), 26 data bytes for 13
        // registers and 2 CRC bytes make 35.
        QCOMPARE(channel.size(), 7 + 26 + 2);
        // Data bytes 24–25 are the thirteenth register, which holds the low half of
        // alarm_threshold_4; the count of 13 leaves no room for its high half.
        QCOMPARE(channel.mid(7 + 24, 2), QByteArray::fromHex("cccd")); // low half only
        const QByteArray clock = lastWrite(T(16, 0, 0x00FE, 4));
        // The third and fourth clock registers, at bytes 11–14, carry the time low word first:
        // bytes 13–14 form the upper 16 bits and bytes 11–12 the lower.
        const quint32 time = quint32(quint8(clock[13]) << 24 | quint8(clock[14]) << 16 | quint8(clock[11]) << 8 | quint8(clock[12]));
        // Allows up to two seconds between reading the host clock and the write reaching the
        // detector.
        QVERIFY(qint64(time) >= before && qint64(time) <= before + 2);
    }

    void writeParametersStopAtFirstFailure_data()
    {
        // These writes run with withAdc set, which is why the production rows include each
        // channel's 0x0300 block.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<Sequence>("expected");
        const QString clock = T(16, 0, 0x00FE, 4);
        // A rejected clock write ends everything.
        QTest::newRow("clock") << login_creator << clock << Sequence{clock};
        QTest::newRow("user, second channel")
            << login_user << T(16, 1, 0x0102, 13)
            << Sequence{clock, T(16, 0, 0x0102, 13), T(16, 0, 0x0224, 2), T(16, 1, 0x0102, 13)};
        // Device options are the administrator's last transaction, so the whole sequence goes out,
        // yet the call reports failure.
        QTest::newRow("administrator, device options")
            << login_admin << T(16, 0xA, 0x0220, 4)
            << Sequence{clock, T(16, 0, 0x0102, 41), T(16, 0, 0x0224, 5), T(16, 1, 0x0102, 41), T(16, 1, 0x0224, 5),
                        T(16, 0xA, 0x0220, 4)};
        QTest::newRow("production, tables")
            << login_creator << T(16, 0, 0x0150, 60) << Sequence{clock, T(16, 0, 0x0102, 55), T(16, 0, 0x0150, 60)};
        QTest::newRow("production, ADC values")
            << login_creator << T(16, 0, 0x0300, 2)
            << Sequence{clock, T(16, 0, 0x0102, 55), T(16, 0, 0x0150, 60), T(16, 0, 0x0224, 5), T(16, 0, 0x0300, 2)};
        QTest::newRow("production, archive settings")
            << login_creator << T(16, 0xA, 0x0210, 6)
            << Sequence{clock, T(16, 0, 0x0102, 55), T(16, 0, 0x0150, 60), T(16, 0, 0x0224, 5), T(16, 0, 0x0300, 2),
                        T(16, 1, 0x0102, 55), T(16, 1, 0x0150, 60), T(16, 1, 0x0224, 5), T(16, 1, 0x0300, 2),
                        T(16, 0xA, 0x0200, 7), T(16, 0xA, 0x0210, 6)};
    }
    void writeParametersStopAtFirstFailure()
    {
        QFETCH(QString, account);
        QFETCH(QString, failing);
        QFETCH(Sequence, expected);
        cmd->login_name = account;
        failOn(failing);
        QVERIFY(!cmd->Write_Param_Protocol_2(true));
        QCOMPARE(sent(), expected);
    }

    void productionIgnoresNavigationFailure()
    {
        cmd->login_name = login_creator;
        cmd->channel_count = 1;
        // With the navigation block at 0x0310 rejected, production still reports success, unlike a
        // rejected archive settings block just before it.
        failOn(T(16, 0xA, 0x0310, 2));
        QVERIFY(cmd->Write_Param_Protocol_2(false));
    }

    void writeOneChannel_data()
    {
        // Command writes the current channel's blocks, reads an input block, commits with 0x0240
        // on the device page and then reads the written blocks back. On p0 the model sets the
        // sizes: a 404 reads 8 device input registers, a 411 reads 2, and a 420 also writes and
        // reads back the 0x0160 table and reads 13 input registers on the channel page.
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Sequence>("expected");
        const QString commit = T(16, 0xA, 0x0240, 1);
        QTest::newRow("p0 404")
            << 0 << 404 << QString() << true
            << Sequence{T(16, 2, 0x0100, 82), T(4, 0xA, 0x0020, 8), commit, T(3, 2, 0x0100, 82)};
        QTest::newRow("p0 411")
            << 0 << 411 << QString() << true
            << Sequence{T(16, 2, 0x0100, 82), T(4, 0xA, 0x0020, 2), commit, T(3, 2, 0x0100, 82)};
        QTest::newRow("p0 420")
            << 0 << 420 << QString() << true
            << Sequence{T(16, 2, 0x0100, 82), T(16, 2, 0x0160, 20), T(4, 2, 0x0020, 13), commit,
                        T(3, 2, 0x0100, 82), T(3, 2, 0x0160, 20)};
        // All writes are made; a failure only withholds the read-back.
        QTest::newRow("p0 421, zero table fails")
            << 0 << 421 << T(16, 2, 0x0160, 20) << false
            << Sequence{T(16, 2, 0x0100, 82), T(16, 2, 0x0160, 20), T(4, 2, 0x0020, 13), commit};
        QTest::newRow("p1 405")
            << 1 << 405 << QString() << true
            << Sequence{T(16, 2, 0x0102, 55), T(16, 2, 0x0150, 60), T(16, 2, 0x0300, 2), T(4, 2, 0x0020, 21), commit,
                        T(3, 2, 0x0102, 55), T(3, 2, 0x0150, 60), T(3, 2, 0x0300, 2)};
        // A refused commit withholds the read-back, and the call fails.
        QTest::newRow("p1 405, commit fails")
            << 1 << 405 << commit << false
            << Sequence{T(16, 2, 0x0102, 55), T(16, 2, 0x0150, 60), T(16, 2, 0x0300, 2), T(4, 2, 0x0020, 21), commit};
    }
    void writeOneChannel()
    {
        QFETCH(int, layout);
        QFETCH(int, model);
        QFETCH(QString, failing);
        QFETCH(bool, ok);
        QFETCH(Sequence, expected);
        cmd->protocol_version = qint16(layout);
        cmd->device_code = quint16(model);
        // In every row, channel 2's transactions appear on page 2.
        cmd->current_channel = 2;
        if (!failing.isEmpty())
            failOn(failing);
        QCOMPARE(cmd->Write_Param_one_chan(), ok);
        QCOMPARE(sent(), expected);
    }

    void fidSwitch_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }
    void fidSwitch()
    {
        QFETCH(int, layout);
        cmd->protocol_version = qint16(layout);
        cmd->device_code = layout ? 405 : 404;
        cmd->channel_count = 4;
        // Bit 10 of display_format; channels 1 and 3 carry it.
        const quint16 pid = 1u << 10;
        for (int k = 0; k < 4; ++k) {
            cmd->p0.channel[k].channel_page = qint16(k);
            cmd->p0.channel[k].display_format = k == 1 || k == 3 ? pid : 0;
            cmd->p1.channel[k].display_format = k == 1 || k == 3 ? pid : 0;
        }
        // Channel 3 has the bit but sits on the model's off code (7 for a 404, 170 for a 405, as
        // modelTable shows), so it is left alone.
        cmd->p0.channel[3].channel_page = 7; // switched off on a 404
        cmd->p1.channel[3].channel_page = 170;
        auto flags = [&](int k) -> quint32 { return layout ? cmd->p1.channel[k].channel_flags : cmd->p0.channel[k].channel_flags; };
        // The flags write is two registers at 0x0224 on p1 and one at 0x0222 on p0, on channel 1's
        // page.
        const QString write = layout ? T(16, 1, 0x0224, 2) : T(16, 1, 0x0222, 1);

        cmd->Turn_on_FID(true);
        // Only channel 1, which has the bit and is switched on, gains FlagFid.
        QCOMPARE(flags(1), quint32(ChannelBits::FlagFid));
        QCOMPARE(flags(0), 0u);
        QCOMPARE(flags(3), 0u);
        cmd->Turn_on_FID(true); // already on: nothing more is sent
        QCOMPARE(sent(), Sequence{write});
        // The first data register of the write carries 0x0100.
        QCOMPARE(lastWrite(write).mid(7, 2), QByteArray::fromHex("0100"));
        cmd->Turn_on_FID(false);
        cmd->Turn_on_FID(false); // off is written every time
        QCOMPARE(flags(1), 0u);
        // One write for switching on, then one for each of the two switch-offs.
        QCOMPARE(sent(), (Sequence{write, write, write}));
    }
    // An exception other than 2 and 3 (the detector failed or was busy) is a
    // failed write: the channel is neither reported written nor read back.
    void writeOneChannelDetectorFailure()
    {
        cmd->protocol_version = 0;
        cmd->device_code = 404;
        cmd->current_channel = 2;
        failCode = 4;
        failOn(T(16, 2, 0x0100, 82));
        QVERIFY(!cmd->Write_Param_one_chan());
        QCOMPARE(sent(), (Sequence{T(16, 2, 0x0100, 82), T(4, 0xA, 0x0020, 8), T(16, 0xA, 0x0240, 1)}));
    }

    // --- First protocol (layout p0) ------------------------------------------

    void refreshBlocksProtocol0_data()
    {
        QTest::addColumn<int>("model");
        // tab is an index turned into a tab by tabAt. autoOn is the Авто switch.
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("autoOn");
        QTest::addColumn<Sequence>("expected");
        // 411 and 412 write the clock as two registers at 0x0100; the other models write four at
        // 0x00FE.
        const QString clockM1 = T(16, 0, 0x0100, 2);
        const QString clock = T(16, 0, 0x00FE, 4);
        QTest::newRow("411, single channel")
            << 411 << 0 << false
            << Sequence{clockM1, T(3, 0, 0x0100, 82), T(3, 0, 0x0220, 4), T(3, 0xA, 0x0210, 6),
                        T(4, 0xA, 0x0020, 2), T(4, 0xA, 0x00F6, 20)};
        QTest::newRow("412 reads its parameters under Авто too")
            << 412 << 0 << true
            << Sequence{clockM1, T(3, 0, 0x0100, 82), T(3, 0, 0x0220, 4), T(3, 0xA, 0x0210, 6),
                        T(4, 0xA, 0x0020, 2), T(4, 0xA, 0x00F6, 20)};
        QTest::newRow("405, measurement tab")
            << 405 << 0 << false
            << Sequence{clock, T(3, 0, 0x0100, 82), T(3, 1, 0x0100, 82), T(3, 0xA, 0x0220, 2),
                        T(4, 0xA, 0x0030, 8), T(4, 0xA, 0x00F6, 41)};
        // Under Авто a 404 skips the channels' parameter blocks and reads only channel 1's
        // register 0x0125, which channel 1's display_format asks for.
        QTest::newRow("404 under Авто: channel 1's extra register, no parameter blocks")
            << 404 << 0 << true
            << Sequence{clock, T(3, 1, 0x0125, 1), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0030, 8),
                        T(4, 0xA, 0x00F6, 41)};
        // The archive tab adds the 0x0210 block at the end. The production tab (index 6) adds the
        // device input block at 0x0020 after that.
        QTest::newRow("406, archive tab")
            << 406 << 4 << true
            << Sequence{clock, T(3, 1, 0x0125, 1), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0030, 8),
                        T(4, 0xA, 0x00F6, 41), T(3, 0xA, 0x0210, 6)};
        QTest::newRow("405, production tab")
            << 405 << 6 << true
            << Sequence{clock, T(3, 1, 0x0125, 1), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0030, 8),
                        T(4, 0xA, 0x00F6, 41), T(3, 0xA, 0x0210, 6), T(4, 0xA, 0x0020, 8)};
        QTest::newRow("420, settings tab")
            << 420 << 1 << false
            << Sequence{clock, T(3, 0, 0x0100, 82), T(3, 0, 0x0160, 20), T(3, 0, 0x0202, 1), T(4, 0, 0x0020, 13),
                        T(3, 1, 0x0100, 82), T(3, 1, 0x0160, 20), T(3, 1, 0x0202, 1), T(4, 1, 0x0020, 13),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0011, 5)};
        QTest::newRow("421 under Авто")
            << 421 << 0 << true
            << Sequence{clock, T(4, 0, 0x0020, 13), T(3, 1, 0x0125, 1), T(4, 1, 0x0020, 13),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0011, 5)};
        // A 430 gets only the clock.
        QTest::newRow("430: the clock only") << 430 << 0 << false << Sequence{clock};
    }
    void refreshBlocksProtocol0()
    {
        QFETCH(int, model);
        QFETCH(int, tab);
        QFETCH(bool, autoOn);
        QFETCH(Sequence, expected);
        cmd->protocol_version = 0;
        QVERIFY(cmd->SetModel(quint16(model)));
        // At most two channels keeps the expected sequences short; the single-channel 411 and 412
        // keep one.
        cmd->channel_count = qMin<quint16>(cmd->channel_count, 2);
        // Channel 1 asks for its extra register; a parameter-block read
        // replaces the display format with the detector's (0) first.
        cmd->p0.channel[1].display_format = 0x0800;
        QVERIFY(cmd->ReadTabBlocks(tabAt(tab), autoOn));
        QCOMPARE(sent(), expected);
    }

    void refreshBlocksProtocol0StopAtFirstFailure_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Sequence>("expected");
        const QString clock = T(16, 0, 0x00FE, 4);
        // A rejected clock stops the refresh before any read.
        QTest::newRow("clock: nothing is read") << 405 << clock << false << Sequence{clock};
        QTest::newRow("405, second channel")
            << 405 << T(3, 1, 0x0100, 82) << false
            << Sequence{clock, T(3, 0, 0x0100, 82), T(3, 1, 0x0100, 82)};
        // Register 0x0202 is optional: rejecting it leaves the rest of the refresh running and the
        // result true.
        QTest::newRow("420, the optional register goes on")
            << 420 << T(3, 0, 0x0202, 1) << true
            << Sequence{clock, T(3, 0, 0x0100, 82), T(3, 0, 0x0160, 20), T(3, 0, 0x0202, 1), T(4, 0, 0x0020, 13),
                        T(3, 1, 0x0100, 82), T(3, 1, 0x0160, 20), T(3, 1, 0x0202, 1), T(4, 1, 0x0020, 13),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 2), T(4, 0xA, 0x0011, 5)};
        QTest::newRow("421, device block")
            << 421 << T(3, 0xA, 0x0220, 2) << false
            << Sequence{clock, T(3, 0, 0x0100, 82), T(3, 0, 0x0160, 20), T(3, 0, 0x0202, 1), T(4, 0, 0x0020, 13),
                        T(3, 1, 0x0100, 82), T(3, 1, 0x0160, 20), T(3, 1, 0x0202, 1), T(4, 1, 0x0020, 13),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 2)};
    }
    void refreshBlocksProtocol0StopAtFirstFailure()
    {
        QFETCH(int, model);
        QFETCH(QString, failing);
        QFETCH(bool, ok);
        QFETCH(Sequence, expected);
        cmd->protocol_version = 0;
        QVERIFY(cmd->SetModel(quint16(model)));
        cmd->channel_count = 2;
        failOn(failing);
        QCOMPARE(cmd->ReadTabBlocks(Tab::Measure, false), ok);
        QCOMPARE(sent(), expected);
    }

    void fullReadAfterConnecting_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("probeAnswered");
        QTest::addColumn<Sequence>("expected");
        // The probe reads input register 0x0999 on the device page. If it is rejected, the read
        // follows layout p0 and the model. If it is answered, protocol_version becomes 1 and the
        // second protocol's full read runs. The language register 0x0700 is read either way.
        const QString probe = T(4, 0xA, 0x0999, 1);
        const QString language = T(3, 0xA, 0x0700, 1);
        QTest::newRow("411: channel 0 only")
            << 411 << false
            << Sequence{probe, language, T(3, 0, 0x0100, 82), T(3, 0, 0x0220, 4), T(4, 0xA, 0x00F6, 20),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0200, 1)};
        QTest::newRow("405")
            << 405 << false
            << Sequence{probe, language, T(3, 0, 0x0100, 82), T(3, 0, 0x0220, 4), T(3, 1, 0x0100, 82),
                        T(3, 1, 0x0220, 4), T(4, 0xA, 0x00F6, 41), T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0200, 1)};
        QTest::newRow("421")
            << 421 << false
            << Sequence{probe, language,
                        T(3, 0, 0x0100, 82), T(3, 0, 0x0160, 20), T(3, 0, 0x0220, 4), T(4, 0, 0x0020, 13),
                        T(3, 1, 0x0100, 82), T(3, 1, 0x0160, 20), T(3, 1, 0x0220, 4), T(4, 1, 0x0020, 13),
                        T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0200, 1)};
        QTest::newRow("430: nothing after the probe") << 430 << false << Sequence{probe, language};
        QTest::newRow("probe answered: the second protocol's full read")
            << 405 << true
            << Sequence{probe, language,
                        T(3, 0, 0x0102, 55), T(3, 0, 0x0150, 60), T(3, 0, 0x0300, 2), T(4, 0, 0x0020, 28),
                        T(3, 1, 0x0102, 55), T(3, 1, 0x0150, 60), T(3, 1, 0x0300, 2), T(4, 1, 0x0020, 28),
                        T(3, 0xA, 0x00FE, 4), T(3, 0xA, 0x0200, 7), T(3, 0xA, 0x0210, 6), T(3, 0xA, 0x0220, 4),
                        T(4, 0xA, 0x0011, 9), T(4, 0xA, 0x0060, 3), T(3, 0xA, 0x0310, 2)};
    }
    void fullReadAfterConnecting()
    {
        QFETCH(int, model);
        QFETCH(bool, probeAnswered);
        QFETCH(Sequence, expected);
        // Starting on the opposite layout shows that Read_Param_All sets protocol_version from the
        // probe's outcome.
        cmd->protocol_version = probeAnswered ? 0 : 1;
        QVERIFY(cmd->SetModel(quint16(model)));
        cmd->channel_count = 2;
        if (!probeAnswered)
            failOn(T(4, 0xA, 0x0999, 1));
        cmd->Read_Param_All();
        QCOMPARE(int(cmd->protocol_version), probeAnswered ? 1 : 0);
        QCOMPARE(sent(), expected);
    }

    void parameterWritesProtocol0_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("kind"); // 0 save, 1 full write, 2 factory store
        QTest::addColumn<Sequence>("expected");
        const QString clockM1 = T(16, 0, 0x0100, 2);
        const QString clock = T(16, 0, 0x00FE, 4);
        const QString commit = T(16, 0xA, 0x0240, 1);
        const QString factory = T(16, 0xA, 0x0250, 1);
        // Written after the channels by production saves and by full writes on the multi-channel
        // models.
        const Sequence device{T(16, 0xA, 0x0200, 1), T(16, 0xA, 0x0220, 2), T(16, 0xA, 0x0210, 6)};
        // A user save writes 12 registers from 0x0100 and one at 0x0230 for each channel, then
        // commits.
        QTest::newRow("411 user save")
            << 411 << login_user << 0 << Sequence{clockM1, T(16, 0, 0x0100, 12), T(16, 0, 0x0230, 1), commit};
        QTest::newRow("412 administrator save")
            << 412 << login_admin << 0
            << Sequence{clockM1, T(16, 0, 0x0100, 29), T(16, 0, 0x0230, 4), T(16, 0, 0x0221, 1), commit};
        QTest::newRow("411 production save")
            << 411 << login_creator << 0
            << Sequence{clockM1, T(16, 0, 0x0100, 80), T(16, 0, 0x0220, 4), T(16, 0xA, 0x0200, 1),
                        T(16, 0xA, 0x0210, 6), commit};
        // The administrator's full write adds a 51-register block from 0x011F to the save's 29
        // registers.
        QTest::newRow("411 administrator full write")
            << 411 << login_admin << 1
            << Sequence{clockM1, T(16, 0, 0x0100, 29), T(16, 0, 0x011F, 51), T(16, 0, 0x0220, 4),
                        T(16, 0xA, 0x0200, 1), T(16, 0xA, 0x0210, 6), commit};
        // The factory store writes all 82 channel registers and ends with 0x0250 in place of the
        // commit.
        QTest::newRow("412 production factory store")
            << 412 << login_creator << 2
            << Sequence{clockM1, T(16, 0, 0x0100, 82), T(16, 0, 0x0220, 4), T(16, 0xA, 0x0200, 1),
                        T(16, 0xA, 0x0210, 6), factory};
        QTest::newRow("405 user save")
            << 405 << login_user << 0
            << Sequence{clock, T(16, 0, 0x0100, 12), T(16, 0, 0x0230, 1), T(16, 1, 0x0100, 12),
                        T(16, 1, 0x0230, 1), commit};
        QTest::newRow("404 administrator save")
            << 404 << login_admin << 0
            << Sequence{clock, T(16, 0, 0x0100, 29), T(16, 0, 0x0230, 4), T(16, 0, 0x0221, 1),
                        T(16, 1, 0x0100, 29), T(16, 1, 0x0230, 4), T(16, 1, 0x0221, 1), commit};
        QTest::newRow("406 production save")
            << 406 << login_creator << 0
            << Sequence{clock, T(16, 0, 0x0100, 80), T(16, 0, 0x0222, 2), T(16, 1, 0x0100, 80),
                        T(16, 1, 0x0222, 2)} + device + Sequence{commit};
        QTest::newRow("405 administrator full write")
            << 405 << login_admin << 1
            << Sequence{clock, T(16, 0, 0x0100, 29), T(16, 0, 0x011F, 51), T(16, 0, 0x0222, 2),
                        T(16, 1, 0x0100, 29), T(16, 1, 0x011F, 51), T(16, 1, 0x0222, 2)} + device
                + Sequence{commit};
        QTest::newRow("404 production factory store")
            << 404 << login_creator << 2
            << Sequence{clock, T(16, 0, 0x0100, 82), T(16, 0, 0x0222, 2), T(16, 1, 0x0100, 82),
                        T(16, 1, 0x0222, 2)} + device + Sequence{factory};
        QTest::newRow("420 production save")
            << 420 << login_creator << 0
            << Sequence{clock, T(16, 0, 0x0100, 80), T(16, 0, 0x0160, 20), T(16, 0, 0x0222, 2), T(16, 0, 0x0202, 1),
                        T(16, 1, 0x0100, 80), T(16, 1, 0x0160, 20), T(16, 1, 0x0222, 2), T(16, 1, 0x0202, 1)}
                + device + Sequence{commit};
        QTest::newRow("421 administrator full write")
            << 421 << login_admin << 1
            << Sequence{clock, T(16, 0, 0x0100, 29), T(16, 0, 0x011F, 51), T(16, 0, 0x0160, 20),
                        T(16, 0, 0x0222, 2), T(16, 0, 0x0202, 1),
                        T(16, 1, 0x0100, 29), T(16, 1, 0x011F, 51), T(16, 1, 0x0160, 20),
                        T(16, 1, 0x0222, 2), T(16, 1, 0x0202, 1)} + device + Sequence{commit};
        // A user full write sends the same transactions as a user save.
        QTest::newRow("420 user full write")
            << 420 << login_user << 1
            << Sequence{clock, T(16, 0, 0x0100, 12), T(16, 0, 0x0230, 1), T(16, 1, 0x0100, 12),
                        T(16, 1, 0x0230, 1), commit};
        // An unknown account writes only the clock and the commit.
        QTest::newRow("nobody logged in: clock and commit")
            << 405 << QStringLiteral("Noname") << 0 << Sequence{clock, commit};
        QTest::newRow("430: clock and commit") << 430 << login_creator << 2 << Sequence{clock, factory};
    }
    void parameterWritesProtocol0()
    {
        QFETCH(int, model);
        QFETCH(QString, account);
        QFETCH(int, kind);
        QFETCH(Sequence, expected);
        cmd->protocol_version = 0;
        QVERIFY(cmd->SetModel(quint16(model)));
        cmd->channel_count = qMin<quint16>(cmd->channel_count, 2);
        cmd->login_name = account;
        // kind 0 calls Save_Param. Kinds 1 and 2 call Write_All_Param, with the factory-store flag
        // set only for 2.
        QVERIFY(kind == 0 ? cmd->Save_Param() : cmd->Write_All_Param(kind == 2));
        QCOMPARE(sent(), expected);
    }

    void parameterWritesStopAtFirstFailure_data()
    {
        // Every row saves a two-channel 420 through Save_Param, on the layout the row gives.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Sequence>("expected");
        const QString clock = T(16, 0, 0x00FE, 4);
        const QString commit = T(16, 0xA, 0x0240, 1);
        QTest::newRow("p0 clock: nothing else") << 0 << login_user << clock << false << Sequence{clock};
        QTest::newRow("p0 second channel: no commit")
            << 0 << login_user << T(16, 1, 0x0100, 12) << false
            << Sequence{clock, T(16, 0, 0x0100, 12), T(16, 0, 0x0230, 1), T(16, 1, 0x0100, 12)};
        QTest::newRow("p0 device block: no commit")
            << 0 << login_creator << T(16, 0xA, 0x0220, 2) << false
            << Sequence{clock, T(16, 0, 0x0100, 80), T(16, 0, 0x0160, 20), T(16, 0, 0x0222, 2), T(16, 0, 0x0202, 1),
                        T(16, 1, 0x0100, 80), T(16, 1, 0x0160, 20), T(16, 1, 0x0222, 2), T(16, 1, 0x0202, 1),
                        T(16, 0xA, 0x0200, 1), T(16, 0xA, 0x0220, 2)};
        // When channel 1's optional register 0x0202 is refused, the save goes on to the device
        // block and the commit and reports success.
        QTest::newRow("p0 optional register refused: saved")
            << 0 << login_creator << T(16, 1, 0x0202, 1) << true
            << Sequence{clock, T(16, 0, 0x0100, 80), T(16, 0, 0x0160, 20), T(16, 0, 0x0222, 2), T(16, 0, 0x0202, 1),
                        T(16, 1, 0x0100, 80), T(16, 1, 0x0160, 20), T(16, 1, 0x0222, 2), T(16, 1, 0x0202, 1),
                        T(16, 0xA, 0x0200, 1), T(16, 0xA, 0x0220, 2), T(16, 0xA, 0x0210, 6), commit};
        // Everything is written, but a refused commit makes the save fail.
        QTest::newRow("p0 commit refused")
            << 0 << login_user << commit << false
            << Sequence{clock, T(16, 0, 0x0100, 12), T(16, 0, 0x0230, 1), T(16, 1, 0x0100, 12),
                        T(16, 1, 0x0230, 1), commit};
        // On p1 a user save writes 0x0102 (13) and 0x0224 (2) per channel; rejecting channel 0's
        // flags write stops it before channel 1.
        QTest::newRow("p1 channel write: no commit")
            << 1 << login_user << T(16, 0, 0x0224, 2) << false
            << Sequence{clock, T(16, 0, 0x0102, 13), T(16, 0, 0x0224, 2)};
        QTest::newRow("p1 user save")
            << 1 << login_user << QString() << true
            << Sequence{clock, T(16, 0, 0x0102, 13), T(16, 0, 0x0224, 2), T(16, 1, 0x0102, 13),
                        T(16, 1, 0x0224, 2), commit};
    }
    void parameterWritesStopAtFirstFailure()
    {
        QFETCH(int, layout);
        QFETCH(QString, account);
        QFETCH(QString, failing);
        QFETCH(bool, ok);
        QFETCH(Sequence, expected);
        cmd->protocol_version = qint16(layout);
        cmd->device_code = 420;
        cmd->channel_count = 2;
        cmd->login_name = account;
        if (!failing.isEmpty())
            failOn(failing);
        QCOMPARE(cmd->Save_Param(), ok);
        QCOMPARE(sent(), expected);
    }

    void modelTable_data()
    {
        // Each row gives a code, whether SetModel accepts it, and the channel count, off code and
        // time unit it leaves behind.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("offCode");
        QTest::addColumn<double>("timeUnit");
        QTest::newRow("411") << 411 << true << 1 << 7 << 0.9375;
        QTest::newRow("412") << 412 << true << 1 << 170 << 1.0;
        QTest::newRow("404") << 404 << true << 4 << 7 << 1.0;
        QTest::newRow("405") << 405 << true << 4 << 170 << 1.0;
        QTest::newRow("406") << 406 << true << 4 << 170 << 1.0;
        QTest::newRow("420") << 420 << true << 6 << 170 << 1.0;
        QTest::newRow("421") << 421 << true << 4 << 170 << 1.0;
        QTest::newRow("430") << 430 << true << 10 << 170 << 1.0;
        // The bootloader and unknown codes keep the previous model's values.
        QTest::newRow("999") << 999 << true << 3 << 5 << 2.0;
        QTest::newRow("500") << 500 << false << 3 << 5 << 2.0;
        QTest::newRow("0") << 0 << false << 3 << 5 << 2.0;
    }
    void modelTable()
    {
        QFETCH(int, code);
        QFETCH(bool, known);
        QFETCH(int, channels);
        QFETCH(int, offCode);
        QFETCH(double, timeUnit);
        // Preset to values no model uses, so a row expecting 3, 5 and 2.0 shows that SetModel left
        // them alone.
        cmd->channel_count = 3;
        cmd->channel_off_code = 5;
        cmd->device_time_unit_s = 2.0;
        // 999 is accepted yet changes nothing but the code; 500 and 0 are refused.
        QCOMPARE(cmd->SetModel(quint16(code)), known);
        // device_code takes the given code in every row, refused codes included.
        QCOMPARE(int(cmd->device_code), code);
        QCOMPARE(int(cmd->channel_count), channels);
        QCOMPARE(int(cmd->channel_off_code), offCode);
        QCOMPARE(cmd->device_time_unit_s, timeUnit);
    }
};

// QTEST_GUILESS_MAIN supplies a main without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_parameter_sets)
#include "tst_parameter_sets.moc"
