// A Command of the program connected to a detector's line through the core
// session, as the connection dialog leaves it. Tests and benchmarks open the
// line only through here (or the main window fixture built on it).
//
//   QVERIFY(connectCommand(cmd, sim.portPath(), 405));        // "ACTIV", model read
//   QVERIFY(connectCommand(cmd, sim.portPath(), 405, 1));     // ... then layout 1 assumed
//
// A peer that does not play the wake-up (a scripted line that answers only
// the frames under test, a plain Modbus slave), or a test that pins every
// request from the first byte, opens the line without the handshake and sets
// the model itself:
//
//   QVERIFY(openLineWithoutHandshake(cmd, peer.slavePath(), 420, 1));
#pragma once

#include <QString>

class Command;

// Opens `portPath` through DetectorSession::open (the "ACTIV" wake-up and the
// model read) and requires the detector to identify as `model`; then, when
// `layout` is 0 or 1, assumes that register layout instead of leaving it to
// the first full read. On failure the reason goes to the test log (qWarning).
bool connectCommand(Command &cmd, const QString &portPath, quint16 model, int layout = -1);

// Opens `portPath` at the link's settings (DetectorSession::openLine) without
// sending a byte, then sets `model` (when not 0) and `layout` (when 0 or 1)
// as identification would have.
bool openLineWithoutHandshake(Command &cmd, const QString &portPath, quint16 model = 0, int layout = -1);
