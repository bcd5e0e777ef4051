// The transaction engine: one request on the wire, at most one reply back,
// retried until a good reply arrives. Everything blocks the calling thread and
// no events are processed inside a transaction.
#include "command.h"
#include "link_log.h"

#include <QElapsedTimer>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kPreSendBytes = 5;
constexpr int kCrcErrorPauseMs = 500;
constexpr int kMinReplyLength = 5; // address, function, one byte, CRC
constexpr int kLineBaud = 115200;      // 8N1: ten bits a byte

// Time the largest frame rx_buffer holds takes on the line, twice over: a
// reply may arrive in chunks with short gaps, but whatever the line does, one
// reply is never collected for longer than this after its first byte (plus
// one inter-chunk timeout). A line that keeps talking or trickles bytes ends
// the attempt here instead of after 3000 bytes.
constexpr int kReplyBudgetMs = 2 * (int(sizeof(Command::rx_buffer)) * 10 * 1000 / kLineBaud + 1);

// Result bits the engine itself sets.
constexpr quint16 kResultOk = Link::ResultOk;
constexpr quint16 kResultUnknownFunction = Link::ResultUnknownFunction;
constexpr quint16 kResultNotDecodable = Link::ResultPastBlockEnd;
constexpr quint16 kResultWriteTimeout = Link::ResultWriteTimeout;
constexpr quint16 kResultNoReply = Link::ResultNoReply;
constexpr quint16 kResultBadReply = Link::ResultBadReply;
constexpr quint16 kResultSessionLost = Link::ResultSessionLost;

// Silence that tells the line has settled after a failed attempt: a detector
// that is still answering an earlier request starts its next reply within a
// first-byte timeout, but no wait is longer than this (the archive range
// search allows ten seconds for its first byte).
constexpr int kSettleQuietMaxMs = 200;

// What a transaction asks for a function its entry point does not send.
quint16 unsupportedKind(quint32 port_connected)
{
    return port_connected ? kResultUnknownFunction : kResultOk;
}

} // namespace

quint16 Command::Transmit_command(quint8 kind, quint8 page, quint16 reg, quint16 count)
{
    if (count == 0)
        return kResultOk;

    const quint16 address = quint16((page & 0x0F) * 4096 + reg);
    int length;
    switch (kind) {
    case Link::FnReadInput:
        length = TransmitFunc4(address, count, tx_buffer);
        break;
    case Link::FnWriteRegisters:
        length = TransmitFunc16(address, count, tx_buffer);
        break;
    case Link::FnReadHolding:
        length = TransmitFunc3(address, count, tx_buffer);
        break;
    default:
        return unsupportedKind(port_connected);
    }
    if (!port_connected)
        return kResultOk;
    if (length <= 4 || (kind == Link::FnWriteRegisters && length == 8))
        return quint16(length); // refused: nothing goes on the wire
    if (kind != Link::FnWriteRegisters) {
        const quint16 known = CheckReadStart(kind, quint8(page & 0x0F), reg);
        if (known != kResultOk)
            return known;
    }

    const DeviceModel &m = model();
    const LinkProfile profile{qMax(1, transmit_attempts),
                              m.preSend ? LinkProfile::PreSendOnce : LinkProfile::NoPreSend,
                              10,
                              20,
                              50,
                              m.longFirstReply ? reply_timeout_long_ms : reply_timeout_ms,
                              inter_chunk_timeout_ms,
                              true};
    // A write is checked against the echoed register number without page.
    const bool write = kind == Link::FnWriteRegisters;
    const quint16 reply_address = write ? reg : address;
    return RunTransaction(profile, length, reply_address, write ? 0 : count);
}

quint16 Command::Transmit_command_log(quint8 kind, quint8 page, quint16 start, quint16 count)
{
    Q_UNUSED(page);
    if (kind != Link::FnArchiveRecords)
        return unsupportedKind(port_connected);
    const int length = TransmitFunc12(start, count, tx_buffer);
    if (!port_connected)
        return kResultOk;
    const LinkProfile profile{10, LinkProfile::NoPreSend, 0, 0, 50,
                              log_reply_timeout_ms, log_inter_chunk_timeout_ms, false};
    return RunTransaction(profile, length, 0, 0);
}

quint16 Command::Transmit_filter_log(quint8 kind, quint32 start, quint32 stop)
{
    if (kind != Link::FnArchiveRange)
        return unsupportedKind(port_connected);
    const int length = TransmitFunc20(start, stop, tx_buffer);
    if (!port_connected)
        return kResultOk;
    const LinkProfile profile{2,
                              model().rangePreSendEveryAttempt ? LinkProfile::PreSendEveryAttempt
                                                               : LinkProfile::NoPreSend,
                              10,
                              10,
                              50,
                              filter_reply_timeout_ms,
                              filter_inter_chunk_timeout_ms,
                              false};
    return RunTransaction(profile, length, 0, 0);
}

quint16 Command::Transmit_Firmware(quint8 kind, quint32 address, const quint8 *data, quint8 length)
{
    int frame_length;
    if (kind == Link::FnFirmwareBootloader)
        frame_length = TransmitFunc14(address, data, length, tx_buffer);
    else if (kind == Link::FnFirmwareRunning)
        frame_length = TransmitFunc15(address, data, length, tx_buffer);
    else
        return unsupportedKind(port_connected);
    if (!port_connected)
        return kResultOk;
    if (frame_length <= 4)
        return quint16(frame_length);
    const LinkProfile profile{15, LinkProfile::PreSendOnce, 10, 20, 100,
                              firmware_reply_timeout_ms, firmware_inter_chunk_timeout_ms, false};
    return RunTransaction(profile, frame_length, quint16(address & 0xFFFF), 0);
}

void Command::SendPreSend(const LinkProfile &profile)
{
    // The first bytes of the request alone wake a sleeping detector; it
    // discards them as a broken frame. Whatever comes back is dropped by the
    // clear before the request.
    port.clear();
    port.write(reinterpret_cast<const char *>(tx_buffer), kPreSendBytes);
    port.waitForBytesWritten(profile.preSendWriteWaitMs);
    port.waitForReadyRead(profile.preSendReadWaitMs);
}

int Command::ExpectedReplyLength(const quint8 *reply, int received) const
{
    if (received < 2)
        return 0;
    const quint8 function = reply[1];
    if (function & Link::ExceptionFlag)
        return 5; // exception: address, function, code, CRC
    switch (function) {
    case Link::FnReadHolding:
    case Link::FnReadInput:
        return received < 3 ? 0 : 5 + reply[2]; // byte count, then the registers
    case Link::FnWriteSingle:
    case Link::FnWriteRegisters:
    case Link::FnFirmwareBootloader:
    case Link::FnFirmwareRunning:
        return 8; // echo of the address (and count or image address)
    case Link::FnArchiveRange:
        return 12; // two 32-bit archive addresses
    case Link::FnArchiveRecords: {
        // Record count, then that many records of the model's size; a model
        // without an archive record size has no length to go by.
        const int size = ArchiveRecordSize();
        if (received < 3 || size == 0)
            return 0;
        const int length = 5 + reply[2] * size;
        return length <= int(sizeof rx_buffer) ? length : 0;
    }
    default:
        return 0;
    }
}

int Command::ReceiveReply(int first_byte_timeout_ms, int inter_chunk_timeout_ms)
{
    if (!port.waitForReadyRead(first_byte_timeout_ms))
        return 0;
    QElapsedTimer since_first_byte;
    since_first_byte.start();
    const qint64 budget_ms = kReplyBudgetMs + inter_chunk_timeout_ms;
    QByteArray reply = port.readAll();
    while (reply.size() <= int(sizeof rx_buffer)) {
        // Complete by length: as many bytes as the function byte (and byte
        // count) announce, with a good CRC there. Bytes behind it are not
        // part of the reply; the clear before the next request drops any
        // that are still coming.
        const auto *bytes = reinterpret_cast<const quint8 *>(reply.constData());
        const int expected = ExpectedReplyLength(bytes, reply.size());
        if (expected >= kMinReplyLength && reply.size() >= expected
            && CreateCRC_out(bytes, expected - 2) == quint16(bytes[expected - 2] * 256 + bytes[expected - 1])) {
            reply.truncate(expected);
            break;
        }
        // Anything that does not add up (yet) ends at the first silence
        // longer than the inter-chunk timeout, or when its time is up.
        const qint64 left_ms = budget_ms - since_first_byte.elapsed();
        if (left_ms <= 0)
            break;
        const int wait_ms = int(qMin<qint64>(inter_chunk_timeout_ms, left_ms));
        // The rest of a reply of known length cannot come faster than the
        // line carries it: sleep that long (never beyond the inter-chunk
        // timeout) rather than wake for every byte; the port keeps them.
        if (expected > reply.size()) {
            const qint64 rest_us = qint64(expected - reply.size()) * 10 * 1000000 / kLineBaud;
            if (rest_us >= 1000)
                std::this_thread::sleep_for(std::chrono::microseconds(qMin<qint64>(rest_us, wait_ms * 1000)));
        }
        if (!port.waitForReadyRead(wait_ms))
            break;
        reply += port.readAll();
    }
    if (reply.size() > int(sizeof rx_buffer))
        return -1;
    std::memcpy(rx_buffer, reply.constData(), size_t(reply.size()));
    return reply.size();
}

void Command::SettleLine(int quiet_ms, qint64 budget_ms)
{
    QElapsedTimer settling;
    settling.start();
    port.readAll();
    for (;;) {
        const qint64 left = budget_ms - settling.elapsed();
        if (left <= 0 || !port.waitForReadyRead(int(qMin<qint64>(quiet_ms, left))))
            break;
        port.readAll();
    }
}

quint16 Command::RunTransaction(const LinkProfile &profile, int frame_length,
                                quint16 reply_address, quint16 request_count)
{
    // The result that ends the exchange is kept for the message that may
    // follow it (last_result).
    struct Outcome
    {
        quint16 &kept;
        quint16 &failed;
        quint16 set(quint16 result)
        {
            if (result != kResultOk)
                failed |= result;
            return kept = result;
        }
    } outcome{last_result, failed_results};

    CreateCRC(tx_buffer, frame_length);
    frame_length += 2;
    const quint8 request_function = tx_buffer[1];

    // Outside a job the last job's lost session is history.
    if (job_depth == 0)
        link_session_lost = false;
    // A job whose session has ended sends nothing more.
    if (JobSessionEnded())
        return outcome.set(kResultSessionLost);

    if (profile.preSend == LinkProfile::PreSendOnce)
        SendPreSend(profile);

    // After a failed attempt the line must fall silent before the request
    // goes again: a late reply to the earlier attempt may still be coming.
    // The wait is bounded by what the attempts sent so far could bring back.
    const int settle_quiet_ms =
        qMax(profile.interChunkTimeoutMs, qMin(profile.firstByteTimeoutMs, kSettleQuietMaxMs));
    const qint64 settle_budget_per_attempt_ms = kReplyBudgetMs + profile.interChunkTimeoutMs + settle_quiet_ms;
    auto settle = [&](int attempts_sent) {
        SettleLine(settle_quiet_ms, attempts_sent * settle_budget_per_attempt_ms);
    };

    quint16 result = kResultNoReply;
    bool paused = false;
    bool garbled = false; // the last attempt brought bytes that were not its answer
    QElapsedTimer timer;
    for (int attempt = 0; attempt < profile.attempts; ++attempt) {
        if (garbled)
            settle(attempt);
        garbled = false;
        if (profile.preSend == LinkProfile::PreSendEveryAttempt)
            SendPreSend(profile);
        LinkAttemptLog log(port, tx_buffer, frame_length, attempt + 1, profile.attempts, result);

        port.clear();
        port.write(reinterpret_cast<const char *>(tx_buffer), frame_length);
        timer.start();
        if (!port.waitForBytesWritten(profile.writeWaitMs)) {
            // The line is stuck or has hung up: start it afresh with the same
            // settings. That is a new session: a job that was running on the
            // old one ends here.
            port.close();
            port.open(QIODevice::ReadWrite);
            ++link_session;
            result = kResultWriteTimeout;
            if (JobSessionEnded())
                return outcome.set(kResultSessionLost);
            continue;
        }
        if (job_depth > 0 && !job_session_known) {
            job_session_known = true;
            job_session = link_session;
        }

        const int length = ReceiveReply(profile.firstByteTimeoutMs, profile.interChunkTimeoutMs);
        log.reply(rx_buffer, length);
        const qint64 elapsed = timer.elapsed();
        if (length == 0) {
            // Silence for a whole first-byte timeout: the line has settled.
            result = kResultNoReply;
            continue;
        }
        garbled = true;
        if (length < kMinReplyLength) { // also a reply too long for rx_buffer (-1)
            result = kResultBadReply;
            continue;
        }

        const quint16 received_crc = quint16(rx_buffer[length - 2] * 256 + rx_buffer[length - 1]);
        if (received_crc != CreateCRC_out(rx_buffer, length - 2)) {
            // Give a detector that lost the frame time to fall silent before
            // the request is sent again.
            const bool pause = profile.pauseAfterEveryCrcError ? elapsed < kCrcErrorPauseMs : !paused;
            if (pause) {
                paused = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(kCrcErrorPauseMs));
            }
            result = kResultBadReply;
            continue;
        }

        // Only a reply to this request, or the exception reply to it, may
        // reach the decoders.
        const quint8 reply_function = rx_buffer[1];
        if (reply_function != request_function && reply_function != (request_function | 0x80)) {
            result = kResultUnknownFunction;
            continue;
        }
        // A register read must bring back exactly the registers asked for.
        if (request_count != 0 && reply_function == request_function
            && rx_buffer[2] != 2 * request_count) {
            result = kResultNotDecodable;
            continue;
        }

        result = Parsing_command(rx_buffer, reply_address, length);
        // An exception reply answers this request; any other refusal may be
        // the reply to another one, with more to come.
        garbled = reply_function == request_function && result != kResultOk;
        if (result == kResultOk) {
            // The earlier attempts of this request may still be answered:
            // those replies are dropped here, not taken for the next request's.
            if (attempt > 0)
                settle(attempt);
            return outcome.set(result);
        }
    }
    return outcome.set(result);
}
