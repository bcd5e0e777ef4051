// The simulator's archive on its line, in raw frames: the archive registers,
// function 12 by the low 16 bits of a record number past 65535 and at the end
// of the ring, its count limits, function 20 windows, and the model without
// an archive.
#include "sim_process.h"

#include <QtTest>

namespace {

// Builds a function 12 request to address 0xFF: the start and the count go big-endian after the
// function byte, then SimLine::withCrc appends the CRC. Only the low 16 bits of a record number
// fit, so record 66000 has to be passed as 464.
QByteArray recordsRequest(quint16 start, quint16 count)
{
    QByteArray r;
    r.append(char(0xFF)).append(char(12));
    r.append(char(start >> 8)).append(char(start & 0xFF)).append(char(count >> 8)).append(char(count & 0xFF));
    return SimLine::withCrc(r);
}

// Builds a function 20 request: two 32-bit times, each big-endian, after the address and function
// bytes, then the CRC.
QByteArray rangeRequest(quint32 from, quint32 to)
{
    QByteArray r;
    r.append(char(0xFF)).append(char(20));
    for (quint32 v : {from, to})
        r.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    return SimLine::withCrc(r);
}

// Assembles a little-endian 32-bit value from the four bytes starting at offset at. The
// simulator's replies use this order for record fields and for the range bounds.
quint32 le32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) | (quint32(quint8(b[at + 2])) << 16)
           | (quint32(quint8(b[at + 3])) << 24);
}

// The time given to the simulator with --archive-end, which the checks below find on the newest
// record.
constexpr quint32 kEnd = 1765000000;

} // namespace

class tst_sim_archive : public QObject
{
    Q_OBJECT

private slots:
    void recordsByLowSixteenBits();
    void range_data();
    void range();
    void modelWithoutArchive();
};

void tst_sim_archive::recordsByLowSixteenBits()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "420", "--archive-records", "3000", "--archive-first", "64001", "--archive-end",
                        QString::number(kEnd)}),
             qPrintable(sim.errorString()));
    SimLine line;
    QVERIFY(line.open(sim.portPath()));
    // The archive registers: oldest 64001, next 67001, low word first.
    const QVector<quint16> regs = SimLine::replyWords(line.transact(SimLine::readRequest(0xFF, 3, 0xA, 0x0211, 4)));
    // 3000 records from 64001 make the next number 67001 = 65536 + 1465. Its high word is
    // therefore 1, while the oldest's is 0.
    QCOMPARE(regs, (QVector<quint16>{64001 & 0xFFFF, 0, 67001 & 0xFFFF, 1}));

    // Record 66000 is asked for as 66000 - 65536 = 464.
    QByteArray reply = line.transact(recordsRequest(464, 2), 1000, 10);
    QVERIFY(SimLine::crcOk(reply));
    // Each model 420 record is 168 bytes. The frame adds the address, function and count bytes in
    // front and two CRC bytes behind.
    QCOMPARE(reply.size(), 5 + 2 * 168);
    QCOMPARE(int(quint8(reply[2])), 2);
    // Within a record, its number sits at offset 4 and its time at offset 8.
    QCOMPARE(le32(reply, 3 + 4), 66000u);
    QCOMPARE(le32(reply, 3 + 168 + 4), 66001u);
    QCOMPARE(le32(reply, 3 + 168 + 8) - le32(reply, 3 + 8), 60u); // one a minute
    // 66000 is 1000 records before the newest, 67000, whose time is kEnd.
    QCOMPARE(le32(reply, 3 + 8), kEnd - 1000 * 60);

    // At the end of the ring: only the records there are, then none.
    reply = line.transact(recordsRequest(quint16(66995), 25), 1000, 10);
    // 66995 goes out as 1459. Of the 25 records asked for, only 66995 to 67000 exist, so the count
    // byte is 6.
    QCOMPARE(int(quint8(reply[2])), 6);
    QCOMPARE(reply.size(), 5 + 6 * 168);
    reply = line.transact(recordsRequest(quint16(67001), 1));
    // A start at the next number, past the newest record, gets a zero count rather than an
    // exception.
    QCOMPARE(reply, SimLine::withCrc(QByteArray::fromHex("ff0c00")));
    // 0 and 26 records are refused.
    QCOMPARE(line.transact(recordsRequest(1000, 0)), SimLine::withCrc(QByteArray::fromHex("ff8c03")));
    // Both counts get exception 3, where 0x8C is function 12 with its high bit set; the 25 asked
    // for above was accepted.
    QCOMPARE(line.transact(recordsRequest(1000, 26)), SimLine::withCrc(QByteArray::fromHex("ff8c03")));
}

void tst_sim_archive::range_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("last");
    // Records are a minute apart, with record n at t0 + (n - 1) * 60, so record 100 falls on kEnd.
    const qint64 t0 = qint64(kEnd) - 99 * 60; // record 1 of 100
    QTest::newRow("whole ring and more") << qint64(0) << qint64(kEnd + 10) << 1u << 100u;
    QTest::newRow("on record times") << t0 + 60 << t0 + 120 << 2u << 3u;
    QTest::newRow("between record times") << t0 + 61 << t0 + 179 << 3u << 3u;
    // No record time lies in this window. An empty result is reported as first = last + 1, here 3
    // and 2.
    QTest::newRow("between two records: empty") << t0 + 61 << t0 + 119 << 3u << 2u;
    QTest::newRow("before the ring: empty") << qint64(0) << t0 - 1 << 1u << 0u;
    // Past the ring, first is 101, one beyond the last record, and last stays 100.
    QTest::newRow("after the ring: empty") << qint64(kEnd + 1) << qint64(kEnd + 100) << 101u << 100u;
}

void tst_sim_archive::range()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(quint32, first);
    QFETCH(quint32, last);
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "405", "--archive-records", "100", "--archive-end", QString::number(kEnd)}),
             qPrintable(sim.errorString()));
    SimLine line;
    QVERIFY(line.open(sim.portPath()));
    const QByteArray reply = line.transact(rangeRequest(quint32(from), quint32(to)));
    QVERIFY(SimLine::crcOk(reply));
    // Two header bytes, two little-endian record numbers and the CRC make the 12 bytes.
    QCOMPARE(reply.size(), 12);
    QCOMPARE(le32(reply, 2), first);
    QCOMPARE(le32(reply, 6), last);
}

void tst_sim_archive::modelWithoutArchive()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--model", "430"}), qPrintable(sim.errorString()));
    SimLine line;
    QVERIFY(line.open(sim.portPath()));
    // Without an archive, both archive functions are answered with exception 1, shown as the
    // function byte with its high bit set.
    QCOMPARE(line.transact(recordsRequest(1, 1)), SimLine::withCrc(QByteArray::fromHex("ff8c01")));
    QCOMPARE(line.transact(rangeRequest(0, 100)), SimLine::withCrc(QByteArray::fromHex("ff9401")));
}

QTEST_GUILESS_MAIN(tst_sim_archive)
#include "tst_sim_archive.moc"
