/*
 * Drives one detector connection on cmd.port. openLine sets up and opens the port. open() then
 * forgets the layout, drops stale line data, wakes the detector, reads its model code and lets
 * cmd.SetModel accept it, closing the line at the first failure. check() repeats the model read to
 * see whether the detector is still there. The language calls go through the image area of the
 * current protocol.
 */
#include "detector_session.h"

#include "command.h"
#include "device_models.h"
#include "link_activation.h"
#include "link_vocabulary.h"

#include <QSerialPort>

namespace DetectorSession {

namespace {

// open() and check() take the detector's answer from cmd.device_code after a success.
bool readModelCode(Command &cmd)
{
    return Link::succeeded(cmd.Transmit_command(Link::FnReadInput, Link::DevicePage, Link::RegDeviceCode, 1));
}

// `release` is true only after a successful wake-up. A silent line, or a detector check() has
// lost, closes without the goodbye.
void closeLine(Command &cmd, bool release)
{
    if (release)
        deactivateDetector(cmd.port);
    cmd.port.close();
    cmd.port_connected = 0;
}

} // namespace

bool openLine(Command &cmd, const QString &portName, QString *reason)
{
    if (cmd.port.isOpen())
        cmd.port.close();
    cmd.port_connected = 0;
    cmd.port_name = portName;
    cmd.port.setPortName(portName);
    cmd.port.setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    cmd.port.setStopBits(QSerialPort::OneStop);
    cmd.port.setParity(QSerialPort::NoParity);
    cmd.port.setFlowControl(QSerialPort::NoFlowControl);
    cmd.port.setDataBits(QSerialPort::Data8);
    // An empty name fails without trying to open the port, and its reason stays empty.
    if (portName.isEmpty() || !cmd.port.open(QIODevice::ReadWrite)) {
        if (reason)
            *reason = portName.isEmpty() ? QString() : portOpenFailureReason(cmd.port);
        return false;
    }
    cmd.port_connected = 1;
    return true;
}

Result open(Command &cmd, const QString &portName, const Options &options)
{
    Result result;
    if (!openLine(cmd, portName, &result.reason)) {
        result.outcome = Outcome::NotOpened;
        return result;
    }

    // A new connection: the full read that follows asks the detector's layout.
    cmd.ForgetLayout();
    // Errors and buffered bytes from an earlier session are dropped, so the wake-up reads only the
    // new answer.
    cmd.port.clearError();
    cmd.port.clear(QSerialPort::AllDirections);

    if (!activateDetector(cmd.port, options.wakeTries)) {
        result.outcome = Outcome::Silent;
        closeLine(cmd, false);
        return result;
    }
    if (!readModelCode(cmd)) {
        result.outcome = Outcome::ExchangeFailed;
        closeLine(cmd, true);
        return result;
    }
    result.code = cmd.device_code;
    // An unknown code is reported in result.code but cleared from cmd, so nothing later treats the
    // detector as identified.
    if (!cmd.SetModel(cmd.device_code)) {
        result.outcome = Outcome::Unidentified;
        cmd.device_code = 0;
        closeLine(cmd, true);
        return result;
    }
    result.outcome = Outcome::Identified;
    result.model = models::find(result.code);
    return result;
}

Presence check(Command &cmd)
{
    // A changed code, such as a switch into the bootloader, keeps the port open and leaves the new
    // code in cmd.
    const quint16 before = cmd.device_code;
    if (!readModelCode(cmd)) {
        closeLine(cmd, false);
        cmd.device_code = 0;
        return Presence::Lost;
    }
    return cmd.device_code == before ? Presence::Present : Presence::OtherModel;
}

bool readLanguage(Command &cmd)
{
    return Link::succeeded(cmd.Transmit_command(Link::FnReadHolding, Link::DevicePage, Link::RegDeviceLanguage, 1));
}

quint16 writeLanguage(Command &cmd, quint16 language)
{
    // Under any other protocol the image is left as it is, yet the write is still sent.
    if (cmd.protocol_version == 0)
        cmd.p0.trailer.device_language = language;
    else if (cmd.protocol_version == 1)
        cmd.p1.trailer.device_language = language;
    return cmd.Transmit_command(Link::FnWriteRegisters, Link::DevicePage, Link::RegDeviceLanguage, 1);
}

int language(const Command &cmd)
{
    if (cmd.protocol_version == 0)
        return cmd.p0.trailer.device_language;
    if (cmd.protocol_version == 1)
        return cmd.p1.trailer.device_language;
    return -1;
}

void close(Command &cmd)
{
    if (cmd.port.isOpen())
        closeLine(cmd, true);
    cmd.port_connected = 0;
}

// Any value outside the listed outcomes gives "unknown".
const char *outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Identified: return "identified";
    case Outcome::NotOpened: return "not-opened";
    case Outcome::Silent: return "silent";
    case Outcome::ExchangeFailed: return "exchange-failed";
    case Outcome::Unidentified: return "unidentified";
    }
    return "unknown";
}

} // namespace DetectorSession
