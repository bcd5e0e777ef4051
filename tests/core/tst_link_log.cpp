// The link log: with the category "ivra.link" switched on, one line per
// attempt with the request and reply in hex, the times and the result;
// switched off (the default), no line at all.
#include "command_link.h"
#include "link_log.h"
#include "link_test_command.h"
#include "pty_peer.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

QStringList g_lines;

void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QLatin1String(context.category) == QLatin1String("ivra.link"))
        g_lines << message;
}

} // namespace

class TestLinkLog : public QObject
{
    Q_OBJECT
    PtyPeer *peer = nullptr;
    LinkTestCommand *cmd = nullptr;
    QtMessageHandler previous = nullptr;
    int requests = 0;

private slots:
    void init()
    {
        g_lines.clear();
        requests = 0;
        peer = new PtyPeer;
        QVERIFY(peer->isOpen());
        // The first request goes unanswered, every later one gets its reply.
        peer->setResponder([this](const QByteArray &frame) {
            if (!PtyPeer::hasGoodCrc(frame) || ++requests == 1)
                return PtyPeer::Reply();
            return PtyPeer::answer(PtyPeer::withCrc(frame.left(2) + QByteArray::fromHex("020195")));
        });
        peer->start();
        cmd = new LinkTestCommand;
        cmd->device_code = 405;
        // The peer's first answer is pinned as silence: no handshake before it.
        QVERIFY(openLineWithoutHandshake(*cmd, peer->slavePath()));
        previous = qInstallMessageHandler(collect);
    }

    void cleanup()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        delete cmd;
        delete peer;
    }

    void offByDefault()
    {
        QVERIFY(!lcLink().isDebugEnabled());
        QCOMPARE(cmd->Transmit_command(4, 170, 0x0010, 1), quint16(2));
        QCOMPARE(g_lines, QStringList());
    }

    void oneLinePerAttempt()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("ivra.link.debug=true"));
        QCOMPARE(cmd->Transmit_command(4, 170, 0x0010, 1), quint16(2));
        QCOMPARE(g_lines.size(), 2);
        const QString request = QString::fromLatin1(PtyPeer::withCrc(QByteArray::fromHex("ff04a0100001")).toHex(' '));
        const QString reply = QString::fromLatin1(PtyPeer::withCrc(QByteArray::fromHex("ff04020195")).toHex(' '));
        const QRegularExpression silent(QStringLiteral("^attempt 1/10 sent %1; got nothing; first byte -, end (\\d+\\.\\d) ms; result 32$")
                                            .arg(QRegularExpression::escape(request)));
        const QRegularExpression answered(
            QStringLiteral("^attempt 2/10 sent %1; got %2; first byte (\\d+\\.\\d) ms, end (\\d+\\.\\d) ms; result 2$")
                .arg(QRegularExpression::escape(request), QRegularExpression::escape(reply)));
        const QRegularExpressionMatch first = silent.match(g_lines.at(0));
        QVERIFY2(first.hasMatch(), qPrintable(g_lines.at(0)));
        const QRegularExpressionMatch second = answered.match(g_lines.at(1));
        QVERIFY2(second.hasMatch(), qPrintable(g_lines.at(1)));
        // The silent attempt waited out the first-byte timeout; the answered
        // one saw its first byte before the end of the reply.
        QVERIFY(first.captured(1).toDouble() >= cmd->reply_timeout_ms);
        QVERIFY(second.captured(1).toDouble() <= second.captured(2).toDouble());
        QVERIFY(second.captured(2).toDouble() < cmd->reply_timeout_ms);
    }
};

QTEST_GUILESS_MAIN(TestLinkLog)
#include "tst_link_log.moc"
