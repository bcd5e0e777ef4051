// A session with one detector on one serial line: opening the port at the
// link's settings, the "ACTIV" wake-up, the model read that identifies the
// detector, the liveness check of every refresh and the goodbye. The
// connection dialog, the command line, the tests and the benchmarks all
// connect through here, so the handshake lives in one place.
#pragma once

#include <QString>
#include <QtGlobal>

class Command;
struct DeviceModel;

namespace DetectorSession {

// How an attempt to connect ended.
enum class Outcome {
    Identified,     // the detector answered with a model code the model table knows
    NotOpened,      // the port could not be opened (reason says why)
    Silent,         // the port opened but nothing echoed "ACTIV"
    ExchangeFailed, // woken, but the model read failed
    Unidentified,   // woken and read, but the model code is not in the model table
};

struct Result
{
    Outcome outcome = Outcome::NotOpened;
    // NotOpened: why, for the status bar (empty for an empty port name).
    QString reason;
    // Identified and Unidentified: the model code the detector reported.
    quint16 code = 0;
    // Identified: the model table's row of `code`.
    const DeviceModel *model = nullptr;

    bool identified() const { return outcome == Outcome::Identified; }
};

struct Options
{
    // "ACTIV" tries before the line counts as silent (each up to 200 ms).
    int wakeTries = 6;
};

// Opens `portName` on cmd.port (115200 baud, 8N1, no flow control), wakes
// the detector and reads its model code. The layout is forgotten: the next
// full read probes it. Identified leaves the port open, cmd.port_connected
// set and cmd.device_code holding the model (with the model's channel data
// set); every other outcome leaves the port closed and cmd.port_connected
// clear, and releases a detector that was woken ("DEACTIV"). Blocks for up
// to a few seconds on a silent line; processes no events.
Result open(Command &cmd, const QString &portName, const Options &options = Options());

// The first step of open() alone: opens `portName` on cmd.port at the
// link's settings and marks the link connected, sending nothing and leaving
// the model and layout as they are. For a peer that plays the detector
// without the wake-up: a scripted line that pins every byte from the first,
// or a plain Modbus slave. False (with the reason, empty for an empty port
// name) when the port does not open.
bool openLine(Command &cmd, const QString &portName, QString *reason = nullptr);

// Whether the detector of an open session is still there, read by its model
// code.
enum class Presence {
    Present,      // same model as before
    OtherModel,   // it answers with another code (e.g. bootloader and back)
    Lost,         // no valid answer: the session is closed
};
// One model read. Lost closes the port, clears cmd.port_connected and
// cmd.device_code; OtherModel leaves the new code in cmd.device_code.
Presence check(Command &cmd);

// Reads the detector's menu language into the device image; false when the
// exchange failed.
bool readLanguage(Command &cmd);

// Stores the menu language (0 Russian, 1 English) in the device image and
// writes it to the detector; the transaction's result (Link::succeeded).
// The image keeps the new value when the write fails, so that the next save
// sends it.
quint16 writeLanguage(Command &cmd, quint16 language);
// The menu language in the device image (0 Russian, 1 English), -1 when no
// layout is known.
int language(const Command &cmd);

// Ends the session: "DEACTIV" when the port is open, then closes it and
// clears cmd.port_connected. The device image stays.
void close(Command &cmd);

// A short English name of an outcome for logs and machine-readable output.
const char *outcomeName(Outcome outcome);

} // namespace DetectorSession
