// The detector models the program knows: one row per model code with
// everything that differs between models. No other code compares a model
// code with a number: it asks the row (models::of, Command::model()) or a
// function of the row below. Adding a model is one row here plus, when it
// brings a new window look, that look in the main window.
#pragma once

#include <QString>
#include <QStringList>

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

// The sensor types the channel type selector of the settings page offers.
enum class SensorTypeSet {
    None,
    OxygenOrOther,   // the one channel holds oxygen or any other gas
    // Channels 1 and 2 toxic (single or dual electrochemical), 3 oxygen, 4
    // any sensor; layout p0 keeps no variant.
    FixedSlots,
    // FixedSlots, but layout p1 takes only single electrochemical sensors on
    // channels 1 and 2 and a catalytic sensor on channel 4.
    FixedSlotsSingleCatalytic,
    AnyPerChannel,   // every channel any sensor, variants included
};

// The measuring circuit of a channel: which settings and value tables the
// circuit page offers.
enum class CircuitBoard {
    None,
    Analog,    // load and gain resistors, filter, amplifier (Rload_STR, Rgain_STR, RF_STR, PGA_mas)
    GainSteps, // five gain steps and no amplifier (Rgain_M1_1_STR)
    Pro,       // second-generation gain resistor and amplifier (Rgain_PRO_STR, PGA_PRO_mas)
};

// The LCD formula choice of a channel.
enum class LcdFormulas {
    NotOffered, // no formula box
    NoneOnly,   // the box offers only "none"
    ByChannel,  // the gases of the channel's fixed slot (models::lcdFormulas)
};

// What an image's identity record must say for the model to take it.
enum class FirmwareIdentity {
    Refused,       // no image is taken
    NotChecked,    // any sound image
    Present,       // an identity record, whatever it says
    // Names this model; in mode 0 an image without identity is taken too,
    // and mode 2 images are taken as they are.
    OwnCode,
    // Mode 1 names this model; mode 0 names the bootloader or carries the
    // model's identityWidth.
    OwnCodeOrWidth,
};

// Settings pages: what the channel configuration and device option pages
// offer for the model.
struct SettingsPageRules
{
    SensorTypeSet sensorTypes = SensorTypeSet::None;
    CircuitBoard circuit = CircuitBoard::None;
    // The analogue front end (resistors, bias, amplifier) is set only for a
    // bias electrochemical sensor; PID, catalytic and oxygen sensors have none.
    bool frontEndBiasOnly = false;
    LcdFormulas lcdFormulas = LcdFormulas::NotOffered;
    // Sensor cells a channel can be placed in (0: the channels have fixed cells).
    int sensorCells = 0;
    // The satellite navigation page.
    bool navigation = false;
};

// The device configuration file the model accepts.
struct ConfigFileRules
{
    // Channels of a file for layout p0 and p1 (0: no file is accepted).
    int channelsP0 = 0;
    int channelsP1 = 0;
    // Layout p0 keeps a zero table per channel beside the records, and the
    // file carries it after each channel record.
    bool zeroTablesP0 = false;
};

// The archive: device status bits and the names of its files.
struct ArchiveRules
{
    // Device status bits reported as faults (FA); the other set bits are
    // warnings (WA). 0: the device status gives no codes.
    quint16 deviceFaultBits = 0;
    // Device status bits 5 to 9 the model uses (BLE, GPS, GSM, LoRa, LCD
    // faults), which the report's legend explains.
    quint16 deviceWarningBits = 0;
    // The serial number as the report header shows it, and the synchronised
    // archive file: prefix and zero-padded digits (models::serialLabel,
    // models::archiveFileName).
    const char *serialPrefix = "IVM";
    const char *archiveFilePrefix = "IVRAM";
    int serialDigits = 8;
    // Default name of the synchronised archive's report, before eight digits.
    const char *syncReportPrefix = "IVM_CREATOR";
};

// The firmware update: how the update command sends an image and which
// images the model takes (firmware_file.h describes the modes).
struct FirmwareRules
{
    // Transfer mode the update command asks for (-1: no update).
    int mode = -1;
    // The detector flashes for minutes after the transfer instead of being
    // flashed when it ends.
    bool flashesAfterTransfer = false;
    FirmwareIdentity identity = FirmwareIdentity::Refused;
    // Identity word W of a mode 0 image (FirmwareIdentity::OwnCodeOrWidth).
    int identityWidth = 0;
    // Largest image in data bytes in modes 0 and 1, and in mode 2 (-1: no limit).
    qint64 flashBytes = -1;
    qint64 flashBytesMode2 = -1;
    // Where a mode 0 image starts before its first extended address record.
    quint32 mode0Start = 0;
    // A file whose 26th record starts with 03 32 9C A7 is sent in mode 2.
    bool mode2Signature = false;
    // Where the identity record lies in a mode 0 image and in a mode 1 or 2 image.
    quint32 identityAtMode0 = 0x08004C00;
    quint32 identityAt = 0x08040000;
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
    SettingsPageRules pages;
    ConfigFileRules config;
    ArchiveRules archive;
    FirmwareRules firmware;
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

// A detector with one channel, on page 0.
bool singleChannel(const DeviceModel &m);
// The LCD formulas the settings page offers for `channel` (0-based): "none"
// first, translated in the context "DeviceSetting_4_Window".
QStringList lcdFormulas(const DeviceModel &m, int channel);
// Largest firmware image in data bytes for a transfer mode (-1: no limit).
qint64 firmwareSizeLimit(const DeviceModel &m, int mode);
// The serial number as the archive report and its default names show it,
// e.g. "IVM00001234"; the synchronised archive file, e.g.
// "IVRAM00001234.txt"; the default name of its report, e.g.
// "IVM_CREATOR00001234".
QString serialLabel(const DeviceModel &m, quint32 serial);
QString archiveFileName(const DeviceModel &m, quint32 serial);
QString syncReportName(const DeviceModel &m, quint32 serial);

} // namespace models

// The M4 Plus detectors (420, 421).
bool isPlus(quint16 code);
