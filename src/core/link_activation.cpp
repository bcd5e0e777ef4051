#include "link_activation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <unistd.h>

bool activateDetector(QSerialPort &port, int tries)
{
    static const QByteArray activ("ACTIV");
    // One try is the write (up to 100 ms) and the wait for the echo (up to
    // 100 ms); its echo is collected within the same 200 ms, so a port where
    // something keeps sending cannot hold the handshake beyond its window.
    constexpr qint64 kTryMs = 200;
    QByteArray collected;
    for (int attempt = 0; attempt < tries; ++attempt) {
        QElapsedTimer try_timer;
        try_timer.start();
        port.write(activ);
        port.waitForBytesWritten(100);
        if (port.waitForReadyRead(100)) {
            // A fresh answer replaces what an earlier try left behind. More
            // bytes than "ACTIV" can never become "ACTIV" again, so the try
            // stops listening there.
            collected = port.readAll();
            while (collected.size() <= activ.size()) {
                const qint64 left_ms = kTryMs - try_timer.elapsed();
                if (left_ms <= 0 || !port.waitForReadyRead(int(qMin<qint64>(10, left_ms))))
                    break;
                collected += port.readAll();
            }
        }
        if (collected == activ)
            return true;
    }
    return false;
}

void deactivateDetector(QSerialPort &port)
{
    if (!port.isOpen())
        return;
    port.write("DEACTIV");
    port.waitForBytesWritten(100);
}

QString portOpenFailureReason(const QSerialPort &port)
{
    switch (port.error()) {
    case QSerialPort::PermissionError:
        // The same error stands for a device the user may not open and for a
        // port another program holds (its lock file names a live process).
        // A device the user can read and write is held by someone else.
        if (::access(QFile::encodeName(QFileInfo(port.portName()).isAbsolute()
                                           ? port.portName()
                                           : QStringLiteral("/dev/") + port.portName())
                         .constData(),
                     R_OK | W_OK)
            == 0)
            return QCoreApplication::translate("Connect_com_port",
                                               "порт %1 занят другой программой: закройте её и подключитесь снова")
                .arg(port.portName());
        return QCoreApplication::translate(
                   "Connect_com_port",
                   "нет прав доступа к %1: добавьте пользователя в группу dialout и войдите в систему заново")
            .arg(port.portName());
    case QSerialPort::DeviceNotFoundError:
        return QCoreApplication::translate("Connect_com_port", "порт %1 не найден").arg(port.portName());
    default:
        return port.errorString();
    }
}
