// The link log: one line per attempt of a transaction, in the logging
// category "ivra.link". It is off unless switched on, for example
//
//     QT_LOGGING_RULES="ivra.link.debug=true" build/bin/ivra-configuration
//
// and then reads (on standard error)
//
//     ivra.link: attempt 1/10 sent ff 04 a0 10 00 01 ...; got ff 04 02 01 95 ...;
//                first byte 2.9 ms, end 18.1 ms; result 2
//
// "got nothing" is silence until the first-byte timeout, "got too much" a
// reply longer than the receive buffer; the times count from the moment the
// request is written. When the category is off an attempt costs one test of
// a flag: nothing is formatted and the port is not watched.
#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>

class QSerialPort;

Q_DECLARE_LOGGING_CATEGORY(lcLink)

class LinkAttemptLog
{
public:
    // Starts an attempt that writes `request` (`length` bytes, CRC included)
    // to `port`. `result` is read when the attempt ends, so that the line
    // carries what the attempt came to.
    LinkAttemptLog(QSerialPort &port, const quint8 *request, int length, int attempt, int attempts,
                   const quint16 &result);
    ~LinkAttemptLog();
    LinkAttemptLog(const LinkAttemptLog &) = delete;
    LinkAttemptLog &operator=(const LinkAttemptLog &) = delete;

    // The reply as the engine collected it: `length` bytes, 0 for nothing,
    // -1 for a reply that did not fit.
    void reply(const quint8 *bytes, int length);

private:
    const bool m_on;
    const quint16 &m_result;
    int m_attempt = 0;
    int m_attempts = 0;
    QByteArray m_request;
    QByteArray m_reply;
    int m_replyLength = 0;
    bool m_replied = false;
    QElapsedTimer m_clock;
    qint64 m_firstByteNs = -1;
    qint64 m_endNs = -1;
    QMetaObject::Connection m_watch;
};
