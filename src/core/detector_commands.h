// One-register commands a technician gives a connected detector from the
// window or the command line. Each returns the transaction's result
// (Link::succeeded / Link::anyFailed); offline they succeed without I/O.
#pragma once

#include <QtGlobal>

class Command;

namespace DetectorCommands {

// Tells the detector that the program is leaving.
quint16 programExit(Command &cmd);
// Takes the factory settings back into use.
quint16 restoreFactory(Command &cmd);
// Switches the BLE module into its firmware mode.
quint16 bleFirmwareMode(Command &cmd);
// Switches the detector off (the bootloader through its own register).
quint16 switchOff(Command &cmd);

} // namespace DetectorCommands
