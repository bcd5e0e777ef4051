/*
 * Writes one debug line per transaction attempt. The constructor copies the request, starts a
 * clock and connects to readyRead to stamp the first reply byte. reply() stamps the end and keeps
 * the reply bytes. The destructor disconnects, formats the line and reads the caller's result
 * through the stored reference, so that result must outlive the object. When the category's debug
 * level is off at construction, every step returns at once.
 */
#include "link_log.h"

#include <QSerialPort>

Q_LOGGING_CATEGORY(lcLink, "ivra.link", QtWarningMsg)

namespace {

QString milliseconds(qint64 ns)
{
    // A negative time was never stamped and prints as "-"; 2900000 ns prints as "2.9 ms".
    return ns < 0 ? QStringLiteral("-") : QStringLiteral("%1 ms").arg(double(ns) / 1e6, 0, 'f', 1);
}

} // namespace

LinkAttemptLog::LinkAttemptLog(QSerialPort &port, const quint8 *request, int length, int attempt,
                               int attempts, const quint16 &result)
    : m_on(lcLink().isDebugEnabled()), m_result(result)
{
    if (!m_on)
        return;
    m_attempt = attempt;
    m_attempts = attempts;
    m_request = QByteArray(reinterpret_cast<const char *>(request), length);
    // The port announces every chunk it reads while the engine waits for
    // it; the first one after the request is the reply's first byte.
    m_watch = QObject::connect(&port, &QSerialPort::readyRead, [this] {
        // Only the first readyRead after the request counts; later chunks of the same reply leave
        // the stamp alone.
        if (m_firstByteNs < 0)
            m_firstByteNs = m_clock.nsecsElapsed();
    });
    m_clock.start();
}

void LinkAttemptLog::reply(const quint8 *bytes, int length)
{
    if (!m_on)
        return;
    m_endNs = m_clock.nsecsElapsed();
    m_replied = true;
    m_replyLength = length;
    if (length > 0)
        m_reply = QByteArray(reinterpret_cast<const char *>(bytes), length);
}

LinkAttemptLog::~LinkAttemptLog()
{
    if (!m_on)
        return;
    QObject::disconnect(m_watch);
    // Without a call to reply(), the attempt is logged as not written in time, and it ends when
    // the object is destroyed.
    if (!m_replied)
        m_endNs = m_clock.nsecsElapsed();
    QString got;
    if (!m_replied)
        got = QStringLiteral("not written in time");
    else if (m_replyLength > 0)
        got = QString::fromLatin1(m_reply.toHex(' '));
    else if (m_replyLength == 0)
        got = QStringLiteral("nothing");
    else
        got = QStringLiteral("too much");
    qCDebug(lcLink).noquote() << QStringLiteral("attempt %1/%2 sent %3; got %4; first byte %5, end %6; result %7")
                                     .arg(m_attempt)
                                     .arg(m_attempts)
                                     .arg(QString::fromLatin1(m_request.toHex(' ')), got,
                                          milliseconds(m_firstByteNs), milliseconds(m_endNs))
                                     .arg(m_result);
}
