// The detector models the program knows: one row per model code with
// everything that differs between models. Adding a model is one row here
// plus, when it brings a new window look, that look in the main window.
#pragma once

#include <QString>

#include <QtGlobal>

// Register set of a first-protocol (layout p0) detector: which blocks the
// refresh, the full read and the parameter writes visit.
enum class ModelFamily {
    None,   // no first-protocol sequences (M5 Plus, bootloader, unknown)
    M1,     // single channel on page 0
    M4,     // up to four channels, measurements on the device page
    M4Plus, // measurements and zero tables on each channel's page
};

// How the main window presents a model after a rebuild.
enum class ModelLook { NoDevice, M1, M4, M4Plus, Bootloader };

// Input registers of layout p0.
enum class InputMapP0 {
    DevicePage, // measurements of all channels on the device page
    PerChannel, // one channel per page (M4 Plus)
};

// The fields in the order of the table's columns (device_models.cpp).
struct DeviceModel
{
    quint16 code = 0;
    // A detector with channels. The bootloader is not: it keeps the channel
    // count, channel-off code and time unit of the model it was started from.
    bool detector = false;
    quint16 channelCount = 0;
    // Channel page value of a switched-off channel.
    qint16 channelOffCode = 0;
    // Seconds per count of the detector's clock.
    double deviceTimeUnitS = 1.0;
    ModelFamily family = ModelFamily::None;
    // Bytes per archive record (0: no archive the program can read).
    int archiveRecordSize = 0;
    // Register transactions are preceded by the first bytes of the request,
    // which wake a sleeping detector.
    bool preSend = true;
    // The first reply byte is awaited with the long timeout.
    bool longFirstReply = false;
    // The archive range search repeats the wake-up bytes before every attempt.
    bool rangePreSendEveryAttempt = false;
    InputMapP0 inputMap = InputMapP0::DevicePage;
    // Row of Command::count_reg_fw for layout p1, and the firmware version
    // that uses the short row 0 instead (-1: none).
    int p1CountRow = 0;
    int p1ShortCountFirmware = -1;
    ModelLook look = ModelLook::NoDevice;
    // Names offered for offline work on layout p0 and p1 (nullptr: not
    // offered), untranslated, in the context "Connect_com_port".
    const char *offlineNameP0 = nullptr;
    const char *offlineNameP1 = nullptr;
};

namespace models {

// Model code the detector reports while its bootloader runs.
constexpr quint16 BootloaderCode = 999;

// The row of `code`, or nullptr for a code the program does not know.
const DeviceModel *find(quint16 code);
// The row of `code`; an unknown code (0 before identification included)
// gets the defaults of DeviceModel.
const DeviceModel &of(quint16 code);
// The product name of a model for messages, e.g. "M4 Plus (420)"; the
// code alone for a model without a look of its own.
QString displayName(quint16 code);
// All rows, in the order the offline choice offers them.
const DeviceModel *begin();
const DeviceModel *end();

} // namespace models

// The M4 Plus detectors (420, 421).
bool isPlus(quint16 code);
