/*
 * Each command writes a single device-page register through Command::Transmit_command and returns
 * that transaction's result. switchOff chooses a different register when the connected model code
 * is the bootloader's.
 */
#include "detector_commands.h"

#include "command.h"
#include "device_models.h"
#include "link_vocabulary.h"

namespace DetectorCommands {

namespace {

quint16 writeCommand(Command &cmd, quint16 reg)
{
    return cmd.Transmit_command(Link::FnWriteRegisters, Link::DevicePage, reg, 1);
}

} // namespace

quint16 programExit(Command &cmd) { return writeCommand(cmd, Link::RegProgramExit); }

quint16 restoreFactory(Command &cmd) { return writeCommand(cmd, Link::RegRestoreFactory); }

quint16 bleFirmwareMode(Command &cmd) { return writeCommand(cmd, Link::RegBleFirmwareMode); }

quint16 switchOff(Command &cmd)
{
    const bool bootloader = cmd.device_code == models::BootloaderCode;
    return writeCommand(cmd, bootloader ? Link::RegBootloaderSwitchOff : Link::RegSwitchOff);
}


} // namespace DetectorCommands
