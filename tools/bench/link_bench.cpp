// Transactions per second of register reads through the transaction engine,
// against a scripted detector on a pseudo-terminal that answers 1 ms after a
// request and paces its reply bytes at 115200 baud (10 bits per byte). Each
// figure is printed beside the wire-time lower bound for the same bytes:
// the time the request, the reply and (where sent) the 5-byte pre-send take
// on a 115200 baud line. "beyond ms" is the time of a transaction beyond that
// wire time and, where the pre-send is sent, its fixed 20 ms wait for an
// answer that a detector never gives.
#include "command.h"
#include "command_link.h"
#include "pty_peer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr int kBaud = 115200;
constexpr double kPreSendWaitMs = 20.0; // the pre-send's wait for an answer

struct Case
{
    const char *name;
    quint16 deviceCode; // 404 gets no pre-send
    quint8 page;
    quint16 reg;
    quint16 count;
};

QByteArray readReply(const QByteArray &request)
{
    const int count = quint8(request[4]) * 256 + quint8(request[5]);
    QByteArray reply = request.left(2);
    reply += char(2 * count);
    for (int i = 0; i < count; ++i) {
        reply += char(0x00);
        reply += char(i + 1);
    }
    return PtyPeer::withCrc(reply);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int transactions = argc > 1 ? qMax(1, atoi(argv[1])) : 200;
    QTextStream out(stdout);

    // The peer takes a request as soon as it is whole (its length and CRC)
    // and starts its reply 1 ms later: about the request's own line time,
    // which the pseudo-terminal does not spend.
    PtyPeer peer(1);
    if (!peer.isOpen()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    peer.setBaudRate(kBaud);
    peer.setResponder([](const QByteArray &frame) {
        if (!PtyPeer::hasGoodCrc(frame))
            return PtyPeer::Reply(); // the pre-send
        return PtyPeer::answer(readReply(frame), 1);
    });
    peer.start();

    // The peer answers register reads only: the line opens without the
    // handshake.
    Command cmd;
    if (!openLineWithoutHandshake(cmd, peer.slavePath(), 0, 1)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(peer.slavePath()));
        return 1;
    }

    // Layout p1: the buzzer register of the device page, and 60 registers of
    // a channel's compensation tables.
    const Case cases[] = {
        {"1 register, pre-send (405)", 405, 170, 0x0200, 1},
        {"60 registers, pre-send (405)", 405, 0, 0x0150, 60},
        {"1 register, no pre-send (404)", 404, 170, 0x0200, 1},
        {"60 registers, no pre-send (404)", 404, 0, 0x0150, 60},
    };

    out << "ivra-link-bench: " << transactions << " transactions per case, peer paced at " << kBaud
        << " baud, reply 1 ms after the request\n";
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ", " << QSysInfo::prettyProductName() << ", "
        << QSysInfo::currentCpuArchitecture() << "\n\n";
    out << QString("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("case", -34)
               .arg("bytes", 6)
               .arg("tx/s", 8)
               .arg("bound tx/s", 11)
               .arg("ratio", 7)
               .arg("ms/tx", 7)
               .arg("beyond ms", 10);
    out.flush();

    int status = 0;
    for (const Case &c : cases) {
        cmd.device_code = c.deviceCode;
        const int preSend = c.deviceCode == 404 ? 0 : 5;
        const int bytes = preSend + (6 + 2) + (3 + 2 * c.count + 2);
        const double boundPerSecond = kBaud / 10.0 / bytes;

        peer.clearFrames();
        QElapsedTimer timer;
        timer.start();
        int failed = 0;
        for (int i = 0; i < transactions; ++i)
            if (cmd.Transmit_command(3, c.page, c.reg, c.count) != 2)
                ++failed;
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double perSecond = transactions / seconds;
        const double msPerTx = 1000.0 * seconds / transactions;
        const double wireMs = bytes * 10.0 * 1000.0 / kBaud;
        out << QString("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(c.name, -34)
                   .arg(bytes, 6)
                   .arg(perSecond, 8, 'f', 1)
                   .arg(boundPerSecond, 11, 'f', 1)
                   .arg(perSecond / boundPerSecond, 7, 'f', 3)
                   .arg(msPerTx, 7, 'f', 2)
                   .arg(msPerTx - wireMs - (preSend ? kPreSendWaitMs : 0), 10, 'f', 2);
        if (failed) {
            out << "  " << failed << " transactions failed\n";
            status = 1;
        }
        out.flush();
    }
    return status;
}
