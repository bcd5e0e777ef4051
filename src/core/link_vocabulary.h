// The words every exchange with a detector is made of: the result bits a
// transaction returns, the Modbus function codes, the device-level page and
// the registers that identify a detector or command it.
#pragma once

#include <QtGlobal>

namespace Link {

// --- Transaction results -----------------------------------------------------
// Every exchange returns a 16-bit result. Success is exactly ResultOk; the
// other values name what went wrong. Callers that OR the results of several
// exchanges test the sum with anyFailed().
constexpr quint16 ResultUnknownFunction = 1;   // function not sent by this entry point, or reply function unknown
constexpr quint16 ResultOk = 2;                // good reply
constexpr quint16 ResultRegisterRefused = 3;   // more input registers than expected; register 0x018C of layout p1
constexpr quint16 ResultOutsideMap = 4;        // register outside the map, or an echo that does not match
constexpr quint16 ResultPastBlockEnd = 8;      // count runs past a register block; reply not decodable
constexpr quint16 ResultWriteTimeout = 16;     // request not written in time (port reopened)
constexpr quint16 ResultNoReply = 32;          // silence
constexpr quint16 ResultIllegalAddress = 64;   // exception reply, code 2
constexpr quint16 ResultIllegalValue = 128;    // exception reply, code 3
constexpr quint16 ResultBadReply = 256;        // empty, malformed or corrupt reply
constexpr quint16 ResultDeviceFailure = 512;   // exception reply with any other code
constexpr quint16 ResultSessionLost = 1024;    // the port was reopened during a job: nothing sent

// One exchange succeeded.
constexpr bool succeeded(quint16 result) { return result == ResultOk; }
// The OR of several results holds a failure: any bit but the success bit.
constexpr bool anyFailed(quint16 orredResults) { return (orredResults & ~ResultOk) != 0; }

// --- Modbus functions ----------------------------------------------------------
constexpr quint8 FnReadHolding = 3;        // read holding registers
constexpr quint8 FnReadInput = 4;          // read input registers
constexpr quint8 FnWriteSingle = 6;        // write one register (only ever answered)
constexpr quint8 FnArchiveRecords = 12;    // archive records
constexpr quint8 FnFirmwareBootloader = 14; // firmware block to the bootloader
constexpr quint8 FnFirmwareRunning = 15;   // firmware block to running firmware
constexpr quint8 FnWriteRegisters = 16;    // write multiple registers
constexpr quint8 FnArchiveRange = 20;      // archive records of a time window
constexpr quint8 ExceptionFlag = 0x80;     // set in the function of an exception reply

// --- Pages -----------------------------------------------------------------------
// Channels are pages 0..9; the device-level registers live on page 0xA, which
// callers pass as 0xAA (only the low four bits reach the address word).
constexpr quint8 DevicePage = 0xAA;

// --- Registers of the device page ------------------------------------------------
constexpr quint16 RegDeviceCode = 0x0010;      // input: model code
constexpr quint16 RegProtocolProbe = 0x0999;   // input: answered only by second-protocol firmware
constexpr quint16 RegDeviceLanguage = 0x0700;  // holding: the detector's menu language

// Command registers, each written as one register.
constexpr quint16 RegCommit = 0x0240;             // store the parameters just written
constexpr quint16 RegCommitFactory = 0x0250;      // ... as factory settings
constexpr quint16 RegRestoreFactory = 0x0252;     // take the factory settings back into use
constexpr quint16 RegProgramExit = 0x0254;        // the program is leaving
constexpr quint16 RegBleFirmwareMode = 0x0702;    // BLE module to firmware mode
constexpr quint16 RegSwitchOff = 0x0800;          // switch the detector off
constexpr quint16 RegBootloaderSwitchOff = 0x0005; // switch off while in the bootloader

} // namespace Link
