// The transaction engine against a scripted detector on a pseudo-terminal:
// what goes over the wire, attempts, pre-sends, timeouts and result bits.
#include "command_link.h"
#include "link_test_command.h"
#include "pty_peer.h"

#include <QElapsedTimer>
#include <QtTest>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Returning this empty array makes the responder built by respond return an empty Reply, so the
// peer stays silent.
const QByteArray kNoReply;

// A good reply to a register read: the requested number of registers, each
// holding 0x0100 + its index.
QByteArray readReply(const QByteArray &request)
{
    // The register count comes from request bytes 4 and 5, big-endian. A request for 3 registers
    // gets ff 03 06 01 00 01 01 01 02 plus the CRC.
    const int count = quint8(request[4]) * 256 + quint8(request[5]);
    QByteArray reply = request.left(2);
    reply += char(2 * count);
    for (int i = 0; i < count; ++i) {
        reply += char(0x01);
        reply += char(i);
    }
    return PtyPeer::withCrc(reply);
}

QByteArray exceptionReply(const QByteArray &request, int code)
{
    QByteArray reply = request.left(2);
    // Setting the function byte's high bit marks an exception reply; for example, function 3 comes
    // back as 0x83 followed by the code.
    reply[1] = char(reply[1] | 0x80);
    reply += char(code);
    return PtyPeer::withCrc(reply);
}

// Frames the peer saw that are whole requests (not pre-sends).
QVector<QByteArray> requests(const PtyPeer &peer)
{
    QVector<QByteArray> out;
    for (const auto &frame : peer.frames())
        if (PtyPeer::hasGoodCrc(frame.bytes))
            out.append(frame.bytes);
    return out;
}

// Gives stray bytes time to reach the peer before a check that nothing was sent.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

} // namespace

class tst_transport : public QObject
{
    Q_OBJECT

    PtyPeer *peer = nullptr;
    // Created in init and deleted in cleanup, so every test starts on a fresh peer and port.
    // encode_calls and decode_calls record what the engine asked to encode and decode.
    // encode_refusal makes encoding fail with a chosen result.
    LinkTestCommand *cmd = nullptr;

public:

private:
    // The peer answers every whole request with what `answer` makes of it.
    void respond(std::function<QByteArray(const QByteArray &)> answer, int delayMs = 1)
    {
        // Frames without a good CRC, the 5-byte pre-sends among them, get no answer. delayMs sets
        // how long after the request the reply starts.
        peer->setResponder([answer, delayMs](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame))
                return PtyPeer::Reply();
            const QByteArray reply = answer(frame);
            return reply.isEmpty() ? PtyPeer::Reply() : PtyPeer::answer(reply, delayMs);
        });
    }

private slots:
    void init()
    {
        // The peer must be open and running before the command connects to its slave side.
        peer = new PtyPeer;
        QVERIFY(peer->isOpen());
        peer->start();
        cmd = new LinkTestCommand;
        QVERIFY(connectToPeer(*cmd));
    }

    bool connectToPeer(Command &c)
    {
        // The peer answers the frames under test only; every frame it sees is pinned.
        c.device_code = 405;
        // Model 405 sends a pre-send before a register transaction, as preSendByModel shows, so
        // frame counts below allow for one extra frame.
        return openLineWithoutHandshake(c, peer->slavePath());
    }

    void cleanup()
    {
        delete cmd;
        cmd = nullptr;
        delete peer;
        peer = nullptr;
    }

    void offlineDoesNoIo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("read holding") << 3;
        QTest::newRow("read input") << 4;
        QTest::newRow("write") << 16;
    }

    void offlineDoesNoIo()
    {
        QFETCH(int, kind);
        respond(readReply);
        // With the line marked offline, every entry point returns 2, the same value as success.
        // None of them touches the line or calls the decoder.
        cmd->port_connected = 0;
        QCOMPARE(cmd->Transmit_command(quint8(kind), 0, 0x0103, 1), quint16(2));
        QCOMPARE(cmd->Transmit_command_log(12, 170, 0, 5), quint16(2));
        QCOMPARE(cmd->Transmit_filter_log(20, 0, 100), quint16(2));
        const quint8 block[4] = {1, 2, 3, 4};
        QCOMPARE(cmd->Transmit_Firmware(14, 0x08000000, block, 4), quint16(2));
        settle();
        QVERIFY(peer->frames().isEmpty());
        QVERIFY(cmd->decode_calls.isEmpty());
    }

    void countZeroSendsNothing()
    {
        respond(readReply);
        // A count of zero returns 2 before anything is encoded, for reads and writes alike.
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0103, 0), quint16(2));
        QCOMPARE(cmd->Transmit_command(16, 0, 0x0103, 0), quint16(2));
        settle();
        QVERIFY(peer->frames().isEmpty());
        QVERIFY(cmd->encode_calls.isEmpty());
    }

    void kindNotSent_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("kind");
        QTest::newRow("command 6") << "command" << 6;
        QTest::newRow("command 12") << "command" << 12;
        QTest::newRow("log 3") << "log" << 3;
        QTest::newRow("filter 12") << "filter" << 12;
        QTest::newRow("firmware 16") << "firmware" << 16;
    }

    void kindNotSent()
    {
        QFETCH(QString, entry);
        QFETCH(int, kind);
        respond(readReply);
        const quint8 block[2] = {1, 2};
        auto call = [&] {
            if (entry == "command")
                return cmd->Transmit_command(quint8(kind), 0, 0x0103, 1);
            if (entry == "log")
                return cmd->Transmit_command_log(quint8(kind), 170, 0, 1);
            if (entry == "filter")
                return cmd->Transmit_filter_log(quint8(kind), 0, 1);
            return cmd->Transmit_Firmware(quint8(kind), 0, block, 2);
        };
        // While connected, an unsupported kind returns 1; offline, the same call returns 2. The
        // offline check therefore comes before the kind check.
        QCOMPARE(call(), quint16(1));
        cmd->port_connected = 0;
        QCOMPARE(call(), quint16(2));
        settle();
        QVERIFY(peer->frames().isEmpty());
    }

    void refusedRequestSendsNothing_data()
    {
        QTest::addColumn<int>("refusal");
        QTest::newRow("register 0x018C of layout p1") << 3;
        QTest::newRow("outside the map") << 4;
        QTest::newRow("past the end of a block") << 8;
    }

    void refusedRequestSendsNothing()
    {
        QFETCH(int, refusal);
        respond(readReply);
        // The engine passes the encoder's refusal code through as its result and writes nothing,
        // not even a pre-send.
        cmd->encode_refusal = quint16(refusal);
        QCOMPARE(int(cmd->Transmit_command(16, 0, 0x0180, 2)), refusal);
        QCOMPARE(cmd->encode_calls.size(), 1);
        settle();
        QVERIFY(peer->frames().isEmpty());
    }

    // With the real register maps: a read must start at a register the map
    // knows, or nothing is sent.
    void readStartOutsideTheMapSendsNothing_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("result");
        QTest::newRow("p0 holding 0x0180") << 0 << 3 << 0 << 0x0180 << 4;
        QTest::newRow("p1 holding 0x0208") << 1 << 3 << 170 << 0x0208 << 4;
        QTest::newRow("p1 input 0x0500") << 1 << 4 << 170 << 0x0500 << 4;
        QTest::newRow("p1 holding 0x0200 is known") << 1 << 3 << 170 << 0x0200 << 2;
        QTest::newRow("p0 input model code is known") << 0 << 4 << 170 << 0x0010 << 2;
    }

    void readStartOutsideTheMapSendsNothing()
    {
        QFETCH(int, layout);
        QFETCH(int, kind);
        QFETCH(int, page);
        QFETCH(int, reg);
        QFETCH(int, result);
        // The test command's port is closed first so that the real Command can open the same slave
        // path.
        cmd->port.close();
        Command real;
        QVERIFY(connectToPeer(real));
        // protocol_version selects the register map that checks the start: 0 for layout p0, 1 for
        // p1.
        real.protocol_version = qint16(layout);
        respond(readReply);
        // A start the map does not know gives 4 and no request. A known start is sent once and
        // answered by readReply.
        QCOMPARE(int(real.Transmit_command(quint8(kind), quint8(page), quint16(reg), 1)), result);
        settle();
        QCOMPARE(requests(*peer).size(), result == 2 ? 1 : 0);
    }

    void oversizedFirmwareBlockSendsNothing()
    {
        QByteArray block(247, '\x11');
        // A 247-byte block is refused with result 4 before any byte is written.
        QCOMPARE(cmd->Transmit_Firmware(14, 0, reinterpret_cast<const quint8 *>(block.constData()), 247),
                 quint16(4));
        settle();
        QVERIFY(peer->frames().isEmpty());
    }

    void readOnTheWire()
    {
        respond(readReply);
        QCOMPARE(cmd->Transmit_command(4, 170, 0x0010, 3), quint16(2));
        const auto frames = peer->frames();
        QCOMPARE(frames.size(), 2);
        // The second byte packs page and register. Page 170 goes out as nibble A beside the high
        // bits of register 0x0010, giving a0 10, and the decoder is handed page 0xA.
        const QByteArray request = PtyPeer::withCrc(QByteArray::fromHex("ff04a0100003"));
        // The pre-send is the request's first five bytes, without the count's low byte and without
        // the CRC.
        QCOMPARE(frames[0].bytes.toHex(), request.left(5).toHex()); // the pre-send
        QCOMPARE(frames[1].bytes.toHex(), request.toHex());
        // At least 15 ms pass between the pre-send's last byte and the request's first.
        QVERIFY(frames[1].firstByteUs - frames[0].lastByteUs >= 15000);
        QCOMPARE(cmd->decode_calls.size(), 1);
        QCOMPARE(cmd->decode_calls[0].function, 4);
        QCOMPARE(cmd->decode_calls[0].page, quint8(0xA));
        QCOMPARE(cmd->decode_calls[0].reg, quint16(0x0010));
        QCOMPARE(cmd->decode_calls[0].words, (QVector<quint16>{0x100, 0x101, 0x102}));
    }

    void preSendByModel_data()
    {
        QTest::addColumn<int>("deviceCode");
        QTest::addColumn<bool>("preSend");
        QTest::newRow("404: no pre-send") << 404 << false;
        QTest::newRow("405") << 405 << true;
        QTest::newRow("411") << 411 << true;
        // Among these codes only model 404 goes without a pre-send; the bootloader code 999 still
        // sends one.
        QTest::newRow("bootloader") << 999 << true;
    }

    void preSendByModel()
    {
        QFETCH(int, deviceCode);
        QFETCH(bool, preSend);
        respond(readReply);
        cmd->device_code = quint16(deviceCode);
        QCOMPARE(cmd->Transmit_command(3, 1, 0x0100, 2), quint16(2));
        const auto frames = peer->frames();
        // Page 1 and register 0x0100 go out as 11 00.
        const QByteArray request = PtyPeer::withCrc(QByteArray::fromHex("ff0311000002"));
        QCOMPARE(frames.size(), preSend ? 2 : 1);
        QCOMPARE(frames.first().bytes.toHex(), (preSend ? request.left(5) : request).toHex());
        QCOMPARE(frames.last().bytes.toHex(), request.toHex());
    }

    void model404WaitsLongerForTheFirstByte()
    {
        cmd->device_code = 404;
        // An answer 250 ms late would miss the 85 ms first-byte wait of other models. Success here
        // shows that model 404 waits longer.
        respond(readReply, 250); // later than 85 ms, within 500 ms
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 1), quint16(2));
        QCOMPARE(requests(*peer).size(), 1);
    }

    void silentDetector()
    {
        respond([](const QByteArray &) { return kNoReply; });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 1), quint16(32));
        // By default there are ten attempts, each ending without a reply, and that gives result
        // 32.
        QCOMPARE(requests(*peer).size(), 10);
        // Ten waits of 85 ms for the first byte (not the 500 ms of model 404).
        QVERIFY2(timer.elapsed() >= 850 && timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    }

    void fewerAttemptsForAQuestionUsuallyUnanswered()
    {
        respond([](const QByteArray &) { return kNoReply; });
        // Lowering transmit_attempts to 2 makes the engine stop after two silent attempts.
        cmd->transmit_attempts = 2;
        QCOMPARE(cmd->Transmit_command(4, 0xAA, 0x0999, 1), quint16(32));
        QCOMPARE(requests(*peer).size(), 2);
    }

    void exceptionReplies_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("attempts");
        QTest::newRow("code 2") << 2 << 64 << 10;
        QTest::newRow("code 3") << 3 << 128 << 10;
        QTest::newRow("code 4, device failure") << 4 << 512 << 10;
        // Exception codes 2 and 3 have result bits of their own, 64 and 128, while codes 4 and 6
        // share 512. Every exception is retried for all ten attempts.
        QTest::newRow("code 6, busy") << 6 << 512 << 10;
    }

    void exceptionReplies()
    {
        QFETCH(int, code);
        QFETCH(int, result);
        QFETCH(int, attempts);
        respond([code](const QByteArray &request) { return exceptionReply(request, code); });
        QCOMPARE(int(cmd->Transmit_command(3, 0, 0x0100, 1)), result);
        const auto seen = requests(*peer);
        QCOMPARE(seen.size(), attempts);
        for (const QByteArray &request : seen) // each attempt sends the same request
            QCOMPARE(request, seen.first());
        // Only the first attempt is preceded by a pre-send; the retries send the request alone.
        QCOMPARE(peer->frames().size(), attempts + 1); // one pre-send before them
        QVERIFY(cmd->decode_calls.isEmpty());
    }

    // What went wrong, as the technician reads it after "Ошибка обмена
    // данными": the engine keeps the result of the exchange, and the core
    // words it from the result bits.
    void failureReasonOnTheWire_data()
    {
        QTest::addColumn<QString>("detector");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        QTest::newRow("answers") << "good" << 2 << QString();
        QTest::newRow("silent: the cable") << "silent" << 32
                                           << "Прибор не отвечает: проверьте кабель и что прибор включён.";
        QTest::newRow("corrupt reply") << "corrupt" << 256
                                       << "Ответ прибора искажён: помехи на линии или плохой контакт в кабеле.";
        QTest::newRow("refused, code 2") << "exception 2" << 64
                                         << "Прибор отказался выполнить запрос (ответ-исключение Modbus, код 2).";
        QTest::newRow("refused, code 3") << "exception 3" << 128
                                         << "Прибор отказался выполнить запрос (ответ-исключение Modbus, код 3).";
        QTest::newRow("refused, busy") << "exception 6" << 512
                                       << "Прибор отказался выполнить запрос (ответ-исключение Modbus).";
        QTest::newRow("another function") << "other function" << 1 << "Ответ прибора не соответствует запросу.";
    }

    void failureReasonOnTheWire()
    {
        QFETCH(QString, detector);
        QFETCH(int, result);
        QFETCH(QString, reason);
        respond([detector](const QByteArray &request) -> QByteArray {
            if (detector == QLatin1String("silent"))
                return kNoReply;
            if (detector == QLatin1String("corrupt"))
                return QByteArray::fromHex("ff0302000a0000");
            if (detector.startsWith(QLatin1String("exception")))
                return exceptionReply(request, detector.section(' ', 1).toInt());
            if (detector == QLatin1String("other function"))
                return PtyPeer::withCrc(QByteArray::fromHex("ff0402000a"));
            // A byte count of 2 for the one register asked for is a good reply, result 2.
            return PtyPeer::withCrc(QByteArray::fromHex("ff0302000a"));
        });
        // Two attempts keep the silent and failing rows short.
        cmd->transmit_attempts = 2;
        QCOMPARE(int(cmd->Transmit_command(3, 0, 0x0100, 1)), result);
        // last_result holds the same bits as the value returned.
        QCOMPARE(int(cmd->last_result), result);
        QCOMPARE(Command::ExchangeFailureReason(cmd->last_result), reason);
    }

    // Several results ORed (a job's): each reason once, one a line; a lost
    // session first.
    void failureReasonsOfSeveralResults()
    {
        // ResultNoReply appears twice. As a bit it is set once, so its reason is worded once.
        const quint16 orred = Link::ResultNoReply | Link::ResultBadReply | Link::ResultNoReply | Link::ResultSessionLost;
        const QStringList lines = Command::ExchangeFailureReason(orred).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // The lost session is worded first, then the corrupt reply, then the silent detector.
        QCOMPARE(lines.at(0), Command::SessionLostText());
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Ответ прибора искажён")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("Прибор не отвечает")));
        QVERIFY(Command::ExchangeFailureReason(Link::ResultOk).isEmpty());
    }

    void replyCutByAGapIsRetried()
    {
        std::atomic<int> served{0};
        peer->setResponder([&served](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame))
                return PtyPeer::Reply();
            const QByteArray reply = readReply(frame);
            // All but the last byte arrive first, and the last byte comes 20 ms later, past the
            // inter-chunk timeout. The engine takes the first part as the whole reply, and it
            // fails its CRC. Later attempts get the reply in one piece.
            if (served++ == 0) // the last byte 20 ms after the others
                return PtyPeer::Reply{{1, reply.left(reply.size() - 1)}, {20, reply.right(1)}};
            return PtyPeer::answer(reply);
        });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 4), quint16(2));
        const auto seen = requests(*peer);
        QCOMPARE(seen.size(), 2);
        // The cut reply failed its CRC and the engine paused before retrying.
        const auto frames = peer->frames();
        // frames holds the pre-send, the first request and the retry. At least 480 ms lie between
        // the first request's end and the retry's start.
        QVERIFY(frames.last().firstByteUs - frames[frames.size() - 2].lastByteUs >= 480000);
        QCOMPARE(cmd->decode_calls.size(), 1); // only the whole reply was decoded
        QCOMPARE(cmd->decode_calls[0].words.size(), 4);
    }

    void corruptArchiveRepliesPauseOnlyOnce()
    {
        cmd->device_code = 411;
        respond([](const QByteArray &request) {
            // Each reply is address, function and a zero count, with the last CRC byte flipped, so
            // every attempt fails its CRC.
            QByteArray reply = PtyPeer::withCrc(request.left(2) + char(0));
            reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x01);
            return reply;
        });
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(cmd->Transmit_command_log(12, 170, 0, 1), quint16(256));
        QCOMPARE(requests(*peer).size(), 10);
        // Ten attempts with a 500 ms pause each would take 5 s. Finishing under 2.5 s but above
        // 500 ms shows that this archive read pauses once.
        QVERIFY2(timer.elapsed() >= 500 && timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
    }

    void malformedReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::newRow("two bytes") << QByteArray::fromHex("ff03") << 256;
        QTest::newRow("four bytes with CRC") << PtyPeer::withCrc(QByteArray::fromHex("ff03")) << 256;
        // A 3100-byte reply overruns rx_buffer and counts as corrupt.
        QTest::newRow("longer than rx_buffer") << QByteArray(3100, '\x5a') << 256;
        QTest::newRow("other function") << PtyPeer::withCrc(QByteArray::fromHex("ff0402000a")) << 1;
        // A byte count of 2 where two registers need 4 gives result 8.
        QTest::newRow("fewer registers than asked") << PtyPeer::withCrc(QByteArray::fromHex("ff0302000a")) << 8;
        // A byte count of 8 with only 4 data bytes present also gives result 8, not a CRC failure,
        // since the CRC covers the bytes actually sent.
        QTest::newRow("count beyond the frame") << PtyPeer::withCrc(QByteArray::fromHex("ff0308000a000b")) << 8;
    }

    void malformedReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        respond([reply](const QByteArray &) { return reply; });
        QCOMPARE(int(cmd->Transmit_command(3, 0, 0x0100, 2)), result);
        // Every malformed reply is retried ten times, and none of them reaches the decoder.
        QCOMPARE(requests(*peer).size(), 10);
        QVERIFY(cmd->decode_calls.isEmpty());
    }

    // A reply whose length the function byte (and byte count) announce is
    // taken as soon as it is there with a good CRC: with a long inter-chunk
    // timeout and a detector that then stays silent, the transaction no
    // longer waits for that timeout. A reply whose length does not add up
    // (archive records of a model without a record size) still ends at the
    // silence and is taken as before.
    void replyCompleteByLengthEndsAtOnce_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("deviceCode");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("byLength");
        QTest::newRow("read") << "read" << 404 << 2 << true;
        QTest::newRow("write") << "write" << 404 << 2 << true;
        QTest::newRow("exception") << "exception" << 404 << 64 << true;
        QTest::newRow("archive records") << "log" << 411 << 2 << true;
        QTest::newRow("archive range") << "filter" << 405 << 2 << true;
        QTest::newRow("firmware block") << "firmware" << 405 << 2 << true;
        // Model 430 has no record size, so its function 12 reply can only end at the silence.
        QTest::newRow("archive records, no record size") << "log" << 430 << 2 << false;
    }

    void replyCompleteByLengthEndsAtOnce()
    {
        QFETCH(QString, entry);
        QFETCH(int, deviceCode);
        QFETCH(int, result);
        QFETCH(bool, byLength);
        // Every inter-chunk timeout becomes 300 ms and one attempt is allowed. A reply taken by
        // its length then finishes under 200 ms, while one that waits for the silence takes at
        // least 300 ms.
        constexpr int silenceMs = 300;
        cmd->device_code = quint16(deviceCode);
        cmd->inter_chunk_timeout_ms = silenceMs;
        cmd->log_inter_chunk_timeout_ms = silenceMs;
        cmd->filter_inter_chunk_timeout_ms = silenceMs;
        cmd->firmware_inter_chunk_timeout_ms = silenceMs;
        cmd->transmit_attempts = 1;
        respond([entry](const QByteArray &request) {
            if (entry == "read")
                return readReply(request);
            if (entry == "exception")
                return exceptionReply(request, 2);
            if (entry == "log") // two records of 48 bytes (an M1's size)
                return PtyPeer::withCrc(request.left(2) + char(2) + QByteArray(2 * 48, '\x21'));
            // Two little-endian 32-bit record numbers follow the address and function, 12 bytes
            // with the CRC.
            if (entry == "filter")
                return PtyPeer::withCrc(request.left(2) + QByteArray::fromHex("1000000020000000"));
            // Writes and firmware blocks are answered with the request's first six bytes and a
            // CRC.
            return PtyPeer::withCrc(request.left(6)); // write and firmware echoes
        });
        const quint8 block[4] = {1, 2, 3, 4};
        QElapsedTimer timer;
        timer.start();
        quint16 got = 0;
        if (entry == "read" || entry == "exception")
            got = cmd->Transmit_command(3, 0, 0x0100, 2);
        else if (entry == "write")
            got = cmd->Transmit_command(16, 0, 0x0100, 2);
        else if (entry == "log")
            got = cmd->Transmit_command_log(12, 170, 0, 2);
        else if (entry == "filter")
            got = cmd->Transmit_filter_log(20, 0, 1);
        else
            got = cmd->Transmit_Firmware(14, 0x0800FE10, block, 4);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(int(got), result);
        if (byLength)
            QVERIFY2(elapsed < silenceMs - 100, qPrintable(QString::number(elapsed)));
        else
            QVERIFY2(elapsed >= silenceMs, qPrintable(QString::number(elapsed)));
    }

    // A reply cut by a gap shorter than the inter-chunk timeout is one reply.
    void replySplitByAShortGapAssembles()
    {
        peer->setResponder([](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame))
                return PtyPeer::Reply();
            const QByteArray reply = readReply(frame);
            // The 13-byte reply to four registers arrives as 4, 3 and 6 bytes, 8 ms apart, which
            // is inside the inter-chunk timeout.
            return PtyPeer::Reply{{1, reply.left(4)}, {8, reply.mid(4, 3)}, {8, reply.mid(7)}};
        });
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 4), quint16(2));
        QCOMPARE(requests(*peer).size(), 1);
        QCOMPARE(cmd->decode_calls.size(), 1);
        QCOMPARE(cmd->decode_calls[0].words, (QVector<quint16>{0x100, 0x101, 0x102, 0x103}));
    }

    // Bytes behind a reply that is complete by length are not part of it,
    // whether they come with its last bytes, within the inter-chunk timeout
    // or after it; the clear before the next request drops them, so the next
    // transaction is clean.
    void garbageAfterACompleteReply_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::newRow("with the last bytes") << 0;
        QTest::newRow("5 ms later") << 5;
        QTest::newRow("after the silence") << 25;
    }

    void garbageAfterACompleteReply()
    {
        QFETCH(int, gapMs);
        peer->setResponder([gapMs](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame))
                return PtyPeer::Reply();
            const QByteArray reply = readReply(frame);
            // Per row, these three bytes trail the reply: in the same write, 5 ms later or 25 ms
            // later.
            const QByteArray garbage = QByteArray::fromHex("5aa55a");
            if (gapMs == 0)
                return PtyPeer::answer(reply + garbage);
            return PtyPeer::Reply{{1, reply}, {gapMs, garbage}};
        });
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 2), quint16(2));
        // The next request comes once the garbage is on the line.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        QCOMPARE(cmd->Transmit_command(3, 1, 0x0100, 3), quint16(2));
        QCOMPARE(requests(*peer).size(), 2);
        QCOMPARE(cmd->decode_calls.size(), 2);
        // The second reply decodes to the three expected words, so no garbage byte was taken as
        // its start.
        QCOMPARE(cmd->decode_calls[1].words, (QVector<quint16>{0x100, 0x101, 0x102}));
    }

    // A reply with a bad CRC where its length says it ends is waited out to
    // the silence and fails the attempt with the pause, as any corrupt reply.
    void badCrcAtTheAnnouncedLength()
    {
        respond([](const QByteArray &request) {
            QByteArray reply = readReply(request);
            // Flipping one bit of the CRC's last byte keeps the length right and makes the CRC
            // wrong.
            reply[reply.size() - 1] = char(reply[reply.size() - 1] ^ 0x40);
            return reply;
        });
        cmd->transmit_attempts = 2;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 2), quint16(256));
        QCOMPARE(requests(*peer).size(), 2);
        QVERIFY(cmd->decode_calls.isEmpty());
        // Each of the two attempts pays the 500 ms pause, so the call takes at least a second.
        QVERIFY2(timer.elapsed() >= 2 * 500, qPrintable(QString::number(timer.elapsed())));
    }

    // Whatever the line sends, one attempt's reply is collected for a bounded
    // time: a line that keeps talking, or trickles a byte every 14 ms (just
    // inside the inter-chunk timeout), ends the attempt as a bad reply
    // instead of holding it until 3000 bytes have come.
    void readEndsWithinItsBound_data()
    {
        QTest::addColumn<int>("byteEveryMs");
        QTest::newRow("endless talk") << 0;
        QTest::newRow("trickle") << 14;
    }

    void readEndsWithinItsBound()
    {
        QFETCH(int, byteEveryMs);
        peer->setResponder([byteEveryMs](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame))
                return PtyPeer::Reply();
            PtyPeer::Reply noise;
            if (byteEveryMs == 0) // 8 s of bytes at line speed
                for (int i = 0; i < 90; ++i)
                    noise.append({0, QByteArray(1024, '\x55')});
            else
                for (int i = 0; i < 600; ++i)
                    noise.append({byteEveryMs, QByteArray(1, '\x55')});
            return noise;
        });
        // A known baud rate fixes the line time that the one-second bound below relies on.
        peer->setBaudRate(115200);
        cmd->transmit_attempts = 1;
        QElapsedTimer timer;
        timer.start();
        // Noise that never stops still ends the attempt, as a bad reply, 256.
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 1), quint16(256));
        // Pre-send (30 ms), first byte (85 ms), twice the line time of the
        // 3000-byte reply buffer with one inter-chunk timeout (537 ms).
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(cmd->decode_calls.isEmpty());
    }

    void writeOnTheWire()
    {
        // The test encoder puts this value, 1234, into the first register written.
        cmd->encode_first_value = 0x04D2;
        respond([](const QByteArray &request) { return PtyPeer::withCrc(request.left(6)); });
        QCOMPARE(cmd->Transmit_command(16, 2, 0x0103, 1), quint16(2));
        // Function 16, then page 2 with register 0x0103 as 21 03, one register, a byte count of 2
        // and the value 04 d2, then the CRC.
        QCOMPARE(requests(*peer).value(0).toHex(), QByteArray("ff10210300010204d2") + PtyPeer::withCrc(QByteArray::fromHex("ff10210300010204d2")).right(2).toHex());
    }

    void writeEchoOfAnotherRegisterFails()
    {
        respond([](const QByteArray &request) {
            QByteArray echo = request.left(6);
            // Raising the register's low byte makes the echo name 0x0241 instead of 0x0240, so
            // every attempt fails with result 4.
            echo[3] = char(echo[3] + 1);
            return PtyPeer::withCrc(echo);
        });
        QCOMPARE(cmd->Transmit_command(16, 0xAA, 0x0240, 1), quint16(4));
        QCOMPARE(requests(*peer).size(), 10);
    }

    void writeTimeoutReopensThePort()
    {
        respond(readReply);
        // With the slave's output stopped, the engine's writes to the line stall.
        QVERIFY(peer->setSlaveOutputStopped(true));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 1), quint16(16));
        // Ten attempts whose writes time out give result 16, and the call takes at least 500 ms.
        QVERIFY(timer.elapsed() >= 10 * 50);
        // After the write timeouts the port is open again rather than left closed.
        QVERIFY(cmd->port.isOpen());
        QVERIFY(requests(*peer).isEmpty());

        // The line is back: the reopened port keeps its settings and works.
        QVERIFY(peer->setSlaveOutputStopped(false));
        // The reopened port keeps its 115200 baud.
        QCOMPARE(cmd->port.baudRate(), 115200);
        QCOMPARE(cmd->Transmit_command(3, 0, 0x0100, 1), quint16(2));
        QCOMPARE(requests(*peer).size(), 1);
    }

    void writeTimeoutThenRecovery()
    {
        respond(readReply);
        QVERIFY(peer->setSlaveOutputStopped(true));
        std::thread release([this] {
            // The line is released after 160 ms, while the engine is still making attempts.
            std::this_thread::sleep_for(std::chrono::milliseconds(160));
            peer->setSlaveOutputStopped(false);
        });
        const quint16 result = cmd->Transmit_command(3, 0, 0x0100, 1);
        release.join();
        QCOMPARE(result, quint16(2));
        QCOMPARE(requests(*peer).size(), 1); // the stuck frames were dropped with the port
    }

    void archiveRecordsOnTheWire()
    {
        cmd->device_code = 411;
        QByteArray records;
        for (int i = 0; i < 2 * 48; ++i)
            records += char(i);
        respond([records](const QByteArray &request) {
            return PtyPeer::withCrc(request.left(2) + char(2) + records);
        });
        // The 0xEE fill tells bytes the engine wrote from bytes it left alone.
        std::memset(cmd->archiv_read_mas, 0xEE, sizeof cmd->archiv_read_mas);
        QCOMPARE(cmd->Transmit_command_log(12, 170, 0x0105, 2), quint16(2));
        const auto frames = peer->frames();
        QCOMPARE(frames.size(), 1); // no pre-send
        // Function 12 carries no page byte and no pre-send for model 411. The frame is the
        // address, the function, start 0x0105 and count 2 big-endian, then the CRC.
        QCOMPARE(frames[0].bytes.toHex(), PtyPeer::withCrc(QByteArray::fromHex("ff0c01050002")).toHex());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(cmd->archiv_read_mas), 96), records);
        // Exactly 96 bytes, two records of 48, are copied, and the next byte keeps its fill.
        QCOMPARE(cmd->archiv_read_mas[96], quint8(0xEE));
    }

    void archiveRecordsThatDoNotFitAreRefused_data()
    {
        QTest::addColumn<int>("deviceCode");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<int>("result");
        // The 26-record request is sent on each of the ten attempts, and every reply of 26 records
        // is refused with 4.
        QTest::newRow("26 records") << 411 << 26 << 48 << 4;
        // 18 records of 168 bytes do not even fit rx_buffer.
        QTest::newRow("18 records of 168") << 420 << 18 << 168 << 256;
    }

    void archiveRecordsThatDoNotFitAreRefused()
    {
        QFETCH(int, deviceCode);
        QFETCH(int, records);
        QFETCH(int, recordSize);
        QFETCH(int, result);
        cmd->device_code = quint16(deviceCode);
        respond([records, recordSize](const QByteArray &request) {
            return PtyPeer::withCrc(request.left(2) + char(records) + QByteArray(records * recordSize, '\x33'));
        });
        std::memset(cmd->archiv_read_mas, 0xEE, sizeof cmd->archiv_read_mas);
        QCOMPARE(int(cmd->Transmit_command_log(12, 170, 0, quint16(records))), result);
        QCOMPARE(requests(*peer).size(), 10);
        // When the reply is refused, neither end of archiv_read_mas is written.
        QCOMPARE(cmd->archiv_read_mas[0], quint8(0xEE));
        QCOMPARE(cmd->archiv_read_mas[sizeof cmd->archiv_read_mas - 1], quint8(0xEE));
    }

    void archiveRange_data()
    {
        QTest::addColumn<int>("deviceCode");
        QTest::addColumn<bool>("preSend");
        QTest::newRow("411: pre-send") << 411 << true;
        QTest::newRow("405: none") << 405 << false;
    }

    void archiveRange()
    {
        QFETCH(int, deviceCode);
        QFETCH(bool, preSend);
        cmd->device_code = quint16(deviceCode);
        respond([](const QByteArray &request) {
            // The reply holds 16 and 32 as little-endian 32-bit values after the address and
            // function.
            return PtyPeer::withCrc(request.left(2) + QByteArray::fromHex("1000000020000000"));
        });
        QCOMPARE(cmd->Transmit_filter_log(20, 0x01020304, 0x05060708), quint16(2));
        QCOMPARE(cmd->address_archiv_start, 16u);
        QCOMPARE(cmd->address_archiv_stop, 32u);
        const auto frames = peer->frames();
        // The two times go out big-endian, 0x01020304 and then 0x05060708.
        const QByteArray request = PtyPeer::withCrc(QByteArray::fromHex("ff140102030405060708"));
        QCOMPARE(frames.size(), preSend ? 2 : 1);
        QCOMPARE(frames.last().bytes.toHex(), request.toHex());
        // With function 20, model 411 sends a pre-send and 405 does not, although 411 sends none
        // with function 12.
        if (preSend)
            QCOMPARE(frames.first().bytes.toHex(), request.left(5).toHex());
    }

    void archiveRangeSilentDetector()
    {
        cmd->device_code = 411;
        // Cutting the reply wait to 100 ms keeps the silent case quick.
        cmd->filter_reply_timeout_ms = 100;
        respond([](const QByteArray &) { return kNoReply; });
        QCOMPARE(cmd->Transmit_filter_log(20, 0, 1), quint16(32));
        // Two attempts, each after its own pre-send.
        const auto frames = peer->frames();
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames[0].bytes.size(), 5);
        QCOMPARE(frames[2].bytes.size(), 5);
        QCOMPARE(requests(*peer).size(), 2);
    }

    void firmwareBlock_data()
    {
        QTest::addColumn<int>("echoOffset");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("attempts");
        QTest::newRow("echo") << 0 << 2 << 1;
        // An echo whose sixth byte differs from the request's gives 4 after fifteen attempts, more
        // than the ten of register transactions.
        QTest::newRow("wrong echo") << 0x10 << 4 << 15;
    }

    void firmwareBlock()
    {
        QFETCH(int, echoOffset);
        QFETCH(int, result);
        QFETCH(int, attempts);
        respond([echoOffset](const QByteArray &request) {
            QByteArray echo = request.left(6);
            echo[5] = char(echo[5] + echoOffset);
            return PtyPeer::withCrc(echo);
        });
        QByteArray block(16, '\x7e');
        QCOMPARE(int(cmd->Transmit_Firmware(14, 0x0800FE10, reinterpret_cast<const quint8 *>(block.constData()), 16)),
                 result);
        const auto frames = peer->frames();
        QCOMPARE(frames.size(), attempts + 1); // one pre-send
        // The pre-send is the request's first five bytes: the address, function 0x0E and the upper
        // three bytes of address 0x0800FE10.
        QCOMPARE(frames[0].bytes.toHex(), QByteArray("ff0e0800fe"));
        // The request is seven bytes in front of the 16-byte block, followed by two CRC bytes.
        QCOMPARE(frames[1].bytes.size(), 7 + 16 + 2);
    }
};

QTEST_GUILESS_MAIN(tst_transport)
#include "tst_transport.moc"
