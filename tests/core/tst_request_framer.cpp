// How the test peers cut what a detector receives into frames: whole requests
// by their length and CRC, whatever arrived together with them.
#include "rtu_request_framer.h"
#include "pty_peer.h"

#include <QtTest>

namespace {

// Each request is a hex body with its CRC appended by PtyPeer::withCrc, so changing any single
// byte afterwards breaks the CRC check that the framer relies on.
const QByteArray kRead = PtyPeer::withCrc(QByteArray::fromHex("ff0301000001"));
const QByteArray kWrite = PtyPeer::withCrc(QByteArray::fromHex("ff10210300020400010002"));
const QByteArray kFirmware = PtyPeer::withCrc(QByteArray::fromHex("ff0e0000100003aabbcc"));
const QByteArray kArchiveRange = PtyPeer::withCrc(QByteArray::fromHex("ff140000000100000002"));

} // namespace

class tst_request_framer : public QObject
{
    Q_OBJECT

private slots:
    void cutsWhatArrivesTogether_data()
    {
        // reads are fed in order, frames is what the feed calls must return all together, and
        // atSilence is what flush must return afterwards.
        QTest::addColumn<QVector<QByteArray>>("reads");
        QTest::addColumn<QVector<QByteArray>>("frames");
        QTest::addColumn<QVector<QByteArray>>("atSilence");
        QTest::newRow("a read request")
            << QVector<QByteArray>{kRead} << QVector<QByteArray>{kRead} << QVector<QByteArray>{};
        // The first five bytes of kRead play the pre-send. Even when the pre-send and the request
        // arrive in one read, they come out as two separate frames.
        QTest::newRow("pre-send and request in one read")
            << QVector<QByteArray>{kRead.left(5) + kRead}
            << QVector<QByteArray>{kRead.left(5), kRead} << QVector<QByteArray>{};
        // The pre-send's seventh byte is the request's function code, read
        // as a byte count: the start looks like a longer write until the
        // line falls silent.
        QTest::newRow("pre-send and write request in one read")
            << QVector<QByteArray>{kWrite.left(5) + kWrite} << QVector<QByteArray>{}
            << QVector<QByteArray>{kWrite.left(5), kWrite};
        QTest::newRow("two attempts in one read")
            << QVector<QByteArray>{kRead + kRead} << QVector<QByteArray>{kRead, kRead} << QVector<QByteArray>{};
        QTest::newRow("a request in pieces")
            << QVector<QByteArray>{kWrite.left(3), kWrite.mid(3, 6), kWrite.mid(9)}
            << QVector<QByteArray>{kWrite} << QVector<QByteArray>{};
        QTest::newRow("pre-send, then the request in pieces")
            << QVector<QByteArray>{kRead.left(5) + kRead.left(2), kRead.mid(2, 3), kRead.mid(5)}
            << QVector<QByteArray>{kRead.left(5), kRead} << QVector<QByteArray>{};
        QTest::newRow("firmware block and archive range")
            << QVector<QByteArray>{kFirmware + kArchiveRange}
            << QVector<QByteArray>{kFirmware, kArchiveRange} << QVector<QByteArray>{};
        QTest::newRow("a pre-send alone waits for the silence")
            << QVector<QByteArray>{kRead.left(5)} << QVector<QByteArray>{} << QVector<QByteArray>{kRead.left(5)};
        // Flipping the low bit of byte 4 leaves the length unchanged but makes the CRC fail, so
        // this request can only come out at silence.
        QByteArray corrupt = kRead;
        corrupt[4] = char(corrupt[4] ^ 1);
        QTest::newRow("a request with a bad CRC is no frame by length")
            << QVector<QByteArray>{corrupt} << QVector<QByteArray>{} << QVector<QByteArray>{corrupt};
        // The wake-up word has no valid length or CRC, so it is held back until flush hands it
        // over whole.
        QTest::newRow("wake-up word")
            << QVector<QByteArray>{QByteArray("ACTIV")} << QVector<QByteArray>{} << QVector<QByteArray>{QByteArray("ACTIV")};
    }

    void cutsWhatArrivesTogether()
    {
        QFETCH(QVector<QByteArray>, reads);
        QFETCH(QVector<QByteArray>, frames);
        QFETCH(QVector<QByteArray>, atSilence);
        // Each row uses a new framer, so no bytes are left over from a previous row.
        RtuRequestFramer framer;
        QVector<QByteArray> seen;
        for (const QByteArray &read : reads)
            seen += framer.feed(read);
        QCOMPARE(seen, frames);
        // flush stands for the line falling silent. Requiring hasPending to be false afterwards
        // means flush must hand over everything still buffered.
        QCOMPARE(framer.flush(), atSilence);
        QVERIFY(!framer.hasPending());
    }
};

QTEST_GUILESS_MAIN(tst_request_framer)
#include "tst_request_framer.moc"
