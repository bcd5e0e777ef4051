// The Modbus requests a detector received, read back from the simulator's log
// and written as "T(function, page, register, count)" so that a test compares
// them with the sequence the program must send.
//
//   const QVector<WireRequest> sent = wireRequests(sim.log());
//   QCOMPARE(toStrings(sent.mid(first)), expected);   // "T(4, A, 0010, 1)", ...
//   QCOMPARE(toStrings(firmwareBlocks(sent)).first(), "B(14, 08000000, 240)");
//   QCOMPARE(toStrings(writesOf(wireRequests(sim.log(), from))),
//            writesPerChannel(4, {"0100, 12", "0230, 1"}));  // "T(16, 0, 0100, 12)", ...
//
// Bytes without a valid CRC (the 5-byte pre-send, "ACTIV", "DEACTIV") are not
// requests. A request sent again unchanged after it got no normal reply (no
// reply, a broken one or an exception) is a retry of the same transaction and
// counts once, with its attempts.
#pragma once

#include "sim_process.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

struct WireRequest
{
    int function = 0;  // 3, 4, 16, ...
    int page = 0;      // 0..9 channels, 0xA the device page
    int reg = 0;       // register number within the page
    int count = 0;     // registers read or written
    QVector<quint16> values; // function 16: the values written
    // Functions 14 and 15 (firmware blocks): the 32-bit image address and
    // the data bytes; page, reg and count are then its two halves.
    quint32 imageAddress = 0;
    QByteArray data;
    int attempts = 1;  // times the request was sent
    bool answered = false; // the last attempt got a normal reply (good CRC, same function)
    int exception = 0;     // the last attempt got this exception code
    int requestBytes = 0; // one attempt's frame, CRC included
    int replyBytes = 0;   // the last reply to it (0 without one)
    QDateTime time;    // when the first attempt arrived (UTC)
    QDateTime end;     // when the last reply left, or the last attempt arrived
    int firstEntry = 0; // index of the first attempt in the log

    bool isWrite() const { return function == 16; }
    bool isFirmwareBlock() const { return function == 14 || function == 15; }
    QString toString() const;
    bool operator==(const WireRequest &o) const
    {
        return function == o.function && page == o.page && reg == o.reg && count == o.count;
    }
};

// A request as the program's transactions write it: page 0xAA (170) stands
// for the device page 0xA.
WireRequest T(int function, int page, int reg, int count);

// The requests received from log entry `from` on.
QVector<WireRequest> wireRequests(const QVector<SimLogEntry> &log, int from = 0);
QVector<WireRequest> writesOf(const QVector<WireRequest> &requests);
// The firmware blocks among them, written "B(function, address, length)".
QVector<WireRequest> firmwareBlocks(const QVector<WireRequest> &requests);
// Everything but the firmware blocks.
QVector<WireRequest> withoutFirmwareBlocks(const QVector<WireRequest> &requests);

// Expected writes: "T(16, k, <block>)" for every channel k below `channels`,
// all blocks of one channel before the next; "T(16, A, <block>)" for the
// device page. A block is "<register>, <count>", e.g. "0100, 12".
QStringList writesPerChannel(int channels, const QStringList &blocks);
QStringList deviceWrites(const QStringList &blocks);

// The requests after a connection's handshake: `requests` must begin with
// the model read of DetectorSession::open ("ACTIV" is no request), which is
// dropped. Without it the result begins with "T(0, 0, 0000, 0)", so that a
// comparison with the job's expected requests fails.
QVector<WireRequest> afterHandshake(const QVector<WireRequest> &requests);

// Every "ACTIV" handshake line received, and whether "DEACTIV" came.
int activCount(const QVector<SimLogEntry> &log);
bool sawDeactiv(const QVector<SimLogEntry> &log);

QStringList toStrings(const QVector<WireRequest> &requests);

// Index of the first request at or after `from` equal to `r`, or -1.
int indexOf(const QVector<WireRequest> &requests, const WireRequest &r, int from = 0);
