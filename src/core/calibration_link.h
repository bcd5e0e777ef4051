// What a zero calibration, a span calibration and a bump test send to a
// detector, and what they read back. The calibration page and its channel
// panels are the glue around these steps: they take the operator's choices,
// call a step and show its outcome.
//
// Two kinds of sensor calibrate differently. An analogue sensor is calibrated
// by the program: the sensor's present ADC reading becomes the channel's zero
// or span ADC value. A digital sensor (display_format bit 11) calibrates
// itself: the program clears a request bit in the channel flags, waits, and
// reads back the status, whose error bits tell how it went.
#pragma once

#include "channel_bits.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class Command;

namespace Calib {

// Kind of a procedure as handed to the channel panels. KindBump is also the
// bit number of the bump-test bit in device_options.
constexpr quint8 KindZero = 0;
constexpr quint8 KindSpan = 1;
constexpr quint8 KindBump = 8;

// The bits the calibration reads and switches (channel_bits.h).
using ::OptAlarmSignalOff;
using ::OptBumpPassed;
using ::OptBumpRunning;
using ChannelBits::FlagZeroRequest;
using ChannelBits::FlagSpanRequest;
using ChannelBits::FlagCalibratable;
using ChannelBits::StatusZeroError;
using ChannelBits::StatusCalibError;

// Registers. Channel registers are on the channel's page, options on the
// device page.
constexpr quint16 RegOptions = 0x0220;            // device_options (p0 1 register, p1 2)
constexpr quint16 RegCalibMenuBitP0 = 0x0232;     // p0: single-bit register of OptCalibMenuBlocked
constexpr quint16 RegChannelFlagsP0 = 0x0222;     // p0: flags, followed by the status
constexpr quint16 RegChannelStatusP0 = 0x0223;
constexpr quint16 RegChannelFlagsP1 = 0x0224;     // p1: 32-bit flags, followed by the status
constexpr quint16 RegCalibGasP0 = 0x0104;
constexpr quint16 RegCalibGasP1 = 0x0106;         // float, 2 registers
constexpr quint16 RegAdcZeroP0 = 0x0150;
constexpr quint16 RegAdcSpanP0 = 0x0151;
constexpr quint16 RegAdcZeroP1 = 0x0300;
constexpr quint16 RegAdcSpanP1 = 0x0301;
// Layout p0 input registers read at every tick.
constexpr quint16 RegLiveFlagsP0 = 0x0030;        // device page: flags and status of each channel
constexpr quint16 RegLiveValuesP0 = 0x00F6;       // device page: dates, temperature, ADC and readings
constexpr quint16 RegLiveChannelP0 = 0x0020;      // M4 Plus: one channel's live values on its page
constexpr quint16 RegChannelSettingsP0 = 0x0100;  // M1: the channel record on page 0
// Layout p1 input registers read at every tick.
constexpr quint16 RegLiveChannelP1 = 0x0020;      // one channel's live values on its page
constexpr quint16 RegDeviceInputsP1 = 0x0011;     // device page inputs: dates, temperature, pressure, ...
constexpr quint16 RegBleAddressP1 = 0x0060;       // device page inputs: BLE address
constexpr quint16 RegNavigationP1 = 0x0310;       // device page: navigation settings

// How long a digital sensor is given to calibrate itself before its status
// is read back.
constexpr int DigitalSensorWaitMs = 1500;

// Whether channel k of the layout in use is switched on, has a digital
// sensor, and (layout p1) may be calibrated.
bool channelOn(const Command &cmd, int k);
bool digitalSensor(const Command &cmd, int k);
bool calibratable(const Command &cmd, int k);
// Whether the detector reports the ambient pressure: the second-protocol
// layout has the field, the first has none.
bool reportsPressure(const Command &cmd);

// The channel's calibration gas (or, for KindBump, its threshold 1 without
// the direction bit) in the displayed unit, `factor` being the base to
// displayed unit factor. 0 for an unknown layout.
double gasValue(const Command &cmd, int k, quint8 kind, float factor);
// Stores a calibration gas entered in the displayed unit into the image.
void storeGas(Command &cmd, int k, double displayed, float factor);
// Live concentration in the displayed unit (layout p0 rounded to the
// displayed decimals).
double liveConcentration(const Command &cmd, int k, float factor);

struct ChannelOutcome
{
    quint16 result = 2;       // OR of every transaction made (2: nothing failed)
    bool sensorError = false; // a digital sensor reported its error bit
};

// A channel's calibration gas as the image holds it, in the layout's own
// form (p0 a count of discreteness_base, p1 a float).
struct StoredGas
{
    quint16 p0 = 0;
    float p1 = 0;
};
StoredGas storedGas(const Command &cmd, int k);

// Channel k's part of a zero (KindZero) or span (KindSpan) calibration. For
// a span, `displayedGas` is the cylinder's concentration in the displayed
// unit; it is stored and written first; `previousGas` is the gas the
// detector had before the operator entered the cylinder (by default the
// image's gas on entry). Blocks for DigitalSensorWaitMs on a
// digital sensor. Other kinds and layouts do nothing.
//
// A channel whose calibration did not reach the detector is left as the
// detector has it: when a write of the new values fails, the status word
// is not written (its calibration error bits stay as the detector set
// them), the image takes back the values that were not stored, and a span
// whose calibration gas went through without its ADC value or request bit
// writes the previous gas back, so that the detector does not read with a
// gas that does not belong to its span.
ChannelOutcome calibrateChannel(Command &cmd, int k, quint8 kind, double displayedGas, float factor,
                                const StoredGas *previousGas = nullptr);

// The commit register after a calibration.
quint16 commit(Command &cmd);

// Writes device_options of the layout in use (p0 one register, p1 two).
quint16 writeOptions(Command &cmd);
// Sets or clears `bit` of device_options and writes it; the calibration-menu
// lock goes through its single-bit register on layout p0.
quint16 setOption(Command &cmd, quint32 bit, bool on);
// Reads device_options back; *running and *passed from its bump-test bits.
quint16 readBumpState(Command &cmd, bool *running, bool *passed);

// Whether a transaction result (or the OR of several) says that the line to
// the detector is lost: no reply, a request that could not be written, a
// broken or undecodable reply, or any failure other than the detector's own
// exception reply (the detector answered, refusing the request).
bool lineLost(quint16 result);

// Starts (run) or stops the detector's bump test: sets or clears the
// running bit of device_options and writes the options. A write that fails
// leaves the image's options as they were, as the detector still has them.
quint16 writeBumpRunning(Command &cmd, bool run);

// What one bump test started by the program has come to, judged from the
// detector's option bits. The result bit is the detector's memory of its
// last test: it counts for this test only once the detector has been seen
// running it after the start. A detector that restarted in the meantime, or
// never took the start, shows the running bit clear without having been
// seen running, and its result bit belongs to an earlier test.
enum class BumpState {
    Waiting,    // started, not yet seen running
    Running,    // seen running
    Passed,     // seen running, then ended with the result bit set
    Failed,     // seen running, then ended with the result bit clear
    NotRunning, // found stopped without having been seen running: no result
    LinkLost,   // the options could not be read: the outcome is unknown
};

class BumpWatch
{
public:
    // The start write went through: the watch of a new test begins, on the
    // link session the start was written on. A detector that restarts during
    // the test (the port had to be reopened: a new session) has forgotten the
    // test, and its result bits are not this test's: the watch ends as
    // LinkLost.
    void start(const Command &cmd);
    // One reading of device_options: the read's transaction result and the
    // options it brought. An exception reply (the detector answered but
    // refused) tells nothing and leaves the state as it was.
    BumpState observe(quint16 readResult, quint32 options);
    // Reads the options of the layout in use and observes them.
    BumpState poll(Command &cmd);
    BumpState state() const { return m_state; }
    // Whether the state is an outcome: Passed, Failed, NotRunning or LinkLost.
    static bool ended(BumpState state);

private:
    BumpState m_state = BumpState::Waiting;
    quint32 m_session = 0;
};

// The live values of one calibration tick, by layout and model, with the
// OR of the results of the reads made. The reads stop at the first one
// that finds the line lost (lineLost()); a read the detector refuses is
// followed by the next.
quint16 readLive(Command &cmd);

// The device_options and temperature fields of the layout in use.
quint32 deviceOptions(const Command &cmd);
void setDeviceOptions(Command &cmd, quint32 options);

// One outcome of one channel's zero, span or bump test, kept for the
// service history and the certificate of a detector.
struct Record
{
    QDateTime time;          // when the outcome was known (local time)
    quint32 serial = 0;      // detector serial number
    quint16 model = 0;       // model code
    int channel = 0;
    QString gas;             // the channel's gas formula
    QString procedure;       // "zero", "span" or "bump"
    double cylinder = 0;     // gas applied: calibration gas (span), 0 (zero), threshold 1 (bump)
    QString unit;            // the unit of cylinder, before and after
    double before = 0;       // reading when the procedure was confirmed or started
    double after = 0;        // reading after it
    bool passed = false;
    QString note;            // why it failed ("exchange error", "sensor error", "cancelled", ...)
    // From the gas applied (zero, span) or the test's start (bump) until
    // the outcome; -1 when unknown.
    qint64 durationMs = -1;
    // Bump test: from its start until a tick first read the channel past
    // its threshold 1; -1 when no tick did.
    qint64 threshold1Ms = -1;
};

// Whether `reading` (displayed unit) is past the channel's threshold 1
// `threshold` (displayed unit, as gasValue() gives it for KindBump): at or
// above it for a rising threshold, at or below it for a falling one.
bool pastThreshold1(const Command &cmd, int k, double reading, double threshold);

// The record's fields for channel k of the detector in `cmd`, with the
// gas, unit and time filled in.
Record recordFor(const Command &cmd, int k, quint8 kind);

// Appends one line per record to the CSV journal at `path`, writing the
// header first when the file is new or empty; makes the folder. False when
// the file cannot be written.
bool appendToJournal(const QString &path, const Record &record);
// Header line of the journal (without line end).
QString journalHeader();

} // namespace Calib
