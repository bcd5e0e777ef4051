/*
 * Reads and writes per-channel calibration data on a detector through Command, which holds two
 * register images, p0 and p1, chosen by protocol_version. Every helper checks the version and the
 * channel index 0..9 before it touches either image. calibrateChannel writes the span gas first.
 * It then either has a digital sensor calibrate itself (clear its request bit, wait, read back
 * flags and status) or copies the live ADC reading into the zero or span register, undoing image
 * changes and restoring the gas when a write fails. Option helpers change the options word in the
 * image and then write it. BumpWatch follows a bump test by polling that word, readLive gathers
 * live values per protocol and model family, and appendToJournal adds CSV lines to a calibration
 * journal.
 */
#include "calibration_link.h"

#include "command.h"
#include "value_tables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>
#include <cmath>

namespace Calib {

using namespace Link;

namespace {

// A zero discreteness is taken as 1 so scaling never divides by zero: a count of 250 gives 250
// with base 0 and 25.0 with base 10.
double divisor(quint16 value) { return value ? double(value) : 1.0; }

// Only protocol versions 0 and 1 have a known layout; with any other version the calibration,
// option and bump calls return early without any link traffic.
bool layoutKnown(const Command &cmd) { return cmd.protocol_version == 0 || cmd.protocol_version == 1; }

// The channel count is clamped to the ten channel records the loops in readLive index, so a count
// of 12 gives 10.
int channelsInUse(const Command &cmd) { return qBound(0, int(cmd.channel_count), 10); }

// Waits without processing events: the detector's sensor is working and the
// page must not act meanwhile.
void busyWait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Sleeps in slices of at most 20 ms until the time is up; the +1 keeps the last slice from
    // being zero. For example, 50 ms sleeps 20, 20 and then about 11.
    while (timer.elapsed() < ms)
        QThread::msleep(quint32(qMin<qint64>(20, ms - timer.elapsed() + 1)));
}

// Flags and status read back after a digital sensor's own calibration.
quint16 readFlagsAndStatus(Command &cmd, int k)
{
    // The read covers the flags and the status after them. Protocol 1 reads four registers against
    // two on protocol 0, its flags alone taking two, as in the flag write in calibrateChannel.
    if (cmd.protocol_version == 0)
        return cmd.Transmit_command(FnReadHolding, quint8(k), RegChannelFlagsP0, 2);
    return cmd.Transmit_command(FnReadHolding, quint8(k), RegChannelFlagsP1, 4);
}

quint16 channelStatus(const Command &cmd, int k)
{
    // Any version other than 0 reads the p1 image; callers reach this only with a known layout.
    return cmd.protocol_version == 0 ? cmd.p0.channel[k].channel_status : cmd.p1.channel[k].channel_status;
}

void clearFlag(Command &cmd, int k, quint32 bit)
{
    // Only the image changes here; the caller writes the flags. The protocol 0 flags are 16-bit,
    // so the result is narrowed back.
    if (cmd.protocol_version == 0)
        cmd.p0.channel[k].channel_flags = quint16(cmd.p0.channel[k].channel_flags & ~bit);
    else
        cmd.p1.channel[k].channel_flags &= ~bit;
}

QString text(const char *field, int size)
{
    // The field may fill its whole size with no terminator, so it is read up to the first NUL or
    // `size` bytes, then trimmed.
    return QString::fromLatin1(field, int(qstrnlen(field, uint(size)))).trimmed();
}

// A CSV field: quoted when it holds a separator, a quote or a line end.
QString csv(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    // Quotes inside are doubled, so a"b becomes "a""b" and a,b becomes "a,b".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A non-finite value becomes an empty field; others keep 7 significant digits, so 12.3456789 is
// written as 12.34568.
QString number(double value) { return std::isfinite(value) ? QString::number(value, 'g', 7) : QString(); }

} // namespace

bool channelOn(const Command &cmd, int k)
{
    // A channel counts as on when its page field equals its own index; an unknown protocol or
    // index outside 0..9 gives false.
    if (k < 0 || k > 9)
        return false;
    if (cmd.protocol_version == 0)
        return cmd.p0.channel[k].channel_page == k;
    if (cmd.protocol_version == 1)
        return cmd.p1.channel[k].channel_page == k;
    return false;
}

bool digitalSensor(const Command &cmd, int k)
{
    if (k < 0 || k > 9)
        return false;
    if (cmd.protocol_version == 0)
        return cmd.p0.channel[k].display_format & ChannelBits::ClassOptical;
    if (cmd.protocol_version == 1)
        return cmd.p1.channel[k].display_format & ChannelBits::ClassOptical;
    return false;
}

bool reportsPressure(const Command &cmd) { return cmd.protocol_version == 1; }

// The threshold direction comes from a bit that protocol 0 keeps in alarm_threshold_1 and protocol
// 1 in channel_flags. With the falling bit, a reading of 18 against 19 is past the threshold;
// without it, it is not. Bad indices and unknown protocols compare as rising.
bool pastThreshold1(const Command &cmd, int k, double reading, double threshold)
{
    bool falling = false;
    if (k >= 0 && k <= 9) {
        if (cmd.protocol_version == 0)
            falling = cmd.p0.channel[k].alarm_threshold_1 & ChannelBits::ThresholdFallingP0;
        else if (cmd.protocol_version == 1)
            falling = cmd.p1.channel[k].channel_flags & ChannelBits::FlagFallingThreshold1;
    }
    return falling ? reading <= threshold : reading >= threshold;
}

bool calibratable(const Command &cmd, int k)
{
    if (k < 0 || k > 9)
        return false;
    // Only protocol 1 carries a calibratable flag; protocol 0 and unknown versions give true for
    // any index in range.
    if (cmd.protocol_version == 1)
        return cmd.p1.channel[k].channel_flags & FlagCalibratable;
    return true;
}

double gasValue(const Command &cmd, int k, quint8 kind, float factor)
{
    if (k < 0 || k > 9)
        return 0;
    // Protocol 0 holds integer counts scaled by discreteness_base, with a bump taking the count
    // bits of alarm_threshold_1. A count of 500 with base 10 and factor 1 gives 50.0. Protocol 1
    // holds the value itself.
    if (cmd.protocol_version == 0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[k];
        const quint16 count = kind == KindBump ? quint16(ch.alarm_threshold_1 & ChannelBits::ThresholdCountP0)
                                               : ch.calib_gas_concentration;
        return count / divisor(ch.discreteness_base) * double(factor);
    }
    if (cmd.protocol_version == 1) {
        const ChannelRecordP1 &ch = cmd.p1.channel[k];
        return double(kind == KindBump ? ch.alarm_threshold_1 : ch.calib_gas_concentration) * double(factor);
    }
    return 0;
}

void storeGas(Command &cmd, int k, double displayed, float factor)
{
    // The inverse of gasValue. A zero or non-finite factor leaves the image unchanged, so no
    // division by it happens.
    if (k < 0 || k > 9 || factor == 0.0f || !std::isfinite(factor))
        return;
    if (cmd.protocol_version == 0) {
        ChannelRecordP0 &ch = cmd.p0.channel[k];
        // Rounded and clamped to 16 bits: 50.04 shown with base 10 and factor 1 gives 500.4,
        // stored as 500.
        const double count = std::rint(divisor(ch.discreteness_base) * displayed / double(factor));
        ch.calib_gas_concentration = quint16(qBound(0.0, count, 65535.0));
    } else if (cmd.protocol_version == 1) {
        cmd.p1.channel[k].calib_gas_concentration = float(displayed / double(factor));
    }
}

double liveConcentration(const Command &cmd, int k, float factor)
{
    if (k < 0 || k > 9)
        return 0;
    if (cmd.protocol_version == 0) {
        const ChannelRecordP0 &ch = cmd.p0.channel[k];
        const double scale = divisor(ch.discreteness_display);
        // Concentration 12.347, factor 1 and display discreteness 100 give rint(1234.7) = 1235,
        // returned as 12.35.
        const double n = std::rint(double(ch.concentration) * double(factor) * scale);
        // The detector's own rounding to the displayed decimals, as a 16-bit count.
        const quint16 count = std::isfinite(n) ? quint16(qint64(n)) : 0;
        return count / scale;
    }
    if (cmd.protocol_version == 1)
        return double(cmd.p1.channel[k].concentration) * double(factor);
    return 0;
}

StoredGas storedGas(const Command &cmd, int k)
{
    // Both images' gas values are kept whatever the protocol, so the caller can restore whichever
    // one is in use.
    StoredGas gas;
    if (k >= 0 && k <= 9) {
        gas.p0 = cmd.p0.channel[k].calib_gas_concentration;
        gas.p1 = cmd.p1.channel[k].calib_gas_concentration;
    }
    return gas;
}

ChannelOutcome calibrateChannel(Command &cmd, int k, quint8 kind, double displayedGas, float factor,
                                const StoredGas *previousGas)
{
    ChannelOutcome out;
    // Only zero and span are done here; any other kind, a bad index or an unknown layout returns
    // the outcome untouched.
    if (k < 0 || k > 9 || (kind != KindZero && kind != KindSpan) || !layoutKnown(cmd))
        return out;
    const bool p0 = cmd.protocol_version == 0;
    const quint8 page = quint8(k);
    // Every transfer's result is ORed into out.result, so one failed write shows in the outcome
    // even when later steps succeed.
    const auto write = [&](quint16 reg, quint16 count) {
        const quint16 result = cmd.Transmit_command(FnWriteRegisters, page, reg, count);
        out.result |= result;
        return succeeded(result);
    };

    // A span: the cylinder's concentration first. Without it on the
    // detector the span would be taken against the old gas.
    const quint16 gasReg = p0 ? RegCalibGasP0 : RegCalibGasP1;
    const quint16 gasCount = p0 ? 1 : 2;
    // A gas the caller passes in is what gets restored, taking precedence over what the image
    // holds at this point.
    const StoredGas oldGas = previousGas ? *previousGas : storedGas(cmd, k);
    if (kind == KindSpan) {
        storeGas(cmd, k, displayedGas, factor);
        if (!write(gasReg, gasCount))
            return out;
    }
    // The calibration was not stored: the detector gets its previous gas
    // back (its old span ADC value belongs to it).
    const auto restoreGas = [&] {
        if (kind != KindSpan)
            return;
        if (p0)
            cmd.p0.channel[k].calib_gas_concentration = oldGas.p0;
        else
            cmd.p1.channel[k].calib_gas_concentration = oldGas.p1;
        write(gasReg, gasCount);
    };

    // A digital sensor does its own calibration. The request bit for the kind is cleared and the
    // flag word written, and the result is judged from the status read back after
    // DigitalSensorWaitMs.
    if (digitalSensor(cmd, k)) {
        const quint32 request = kind == KindSpan ? FlagSpanRequest : FlagZeroRequest;
        clearFlag(cmd, k, request);
        if (!write(p0 ? RegChannelFlagsP0 : RegChannelFlagsP1, p0 ? 1 : 2)) {
            // The sensor was not asked: the image keeps its request bit set,
            // as the detector has it.
            if (p0)
                cmd.p0.channel[k].channel_flags = quint16(cmd.p0.channel[k].channel_flags | request);
            else
                cmd.p1.channel[k].channel_flags |= request;
            restoreGas();
            return out;
        }
        busyWait(DigitalSensorWaitMs);
        const quint16 readBack = readFlagsAndStatus(cmd, k);
        out.result |= readBack;
        // Without the status read back the outcome is unknown, and the
        // image's status word is not the detector's to write back.
        if (!succeeded(readBack))
            return out;
        const quint16 errorBit = kind == KindSpan ? StatusCalibError : StatusZeroError;
        // A sensor-reported error ends the call with the new gas left in place and no status
        // write.
        if (channelStatus(cmd, k) & errorBit) {
            out.sensorError = true;
            return out;
        }
    } else if (p0) {
        // The current ADC reading becomes the zero or span reference. On success the image's error
        // bit is cleared so the status write at the end carries it.
        ChannelRecordP0 &ch = cmd.p0.channel[k];
        quint16 &adc = kind == KindSpan ? ch.adc_calib_value : ch.adc_zero;
        const quint16 previous = adc;
        adc = ch.adc_current;
        if (!write(kind == KindSpan ? RegAdcSpanP0 : RegAdcZeroP0, 1)) {
            // Not stored: the error bit stays, the status word is not written.
            adc = previous;
            restoreGas();
            return out;
        }
        ch.channel_status = quint16(ch.channel_status & ~(kind == KindSpan ? StatusCalibError : StatusZeroError));
    } else {
        // Protocol 1 changes only the ADC register; no status word is written afterwards.
        ChannelRecordP1 &ch = cmd.p1.channel[k];
        quint16 &adc = kind == KindSpan ? ch.adc_calib_value : ch.adc_zero;
        const quint16 previous = adc;
        adc = ch.adc_current;
        if (!write(kind == KindSpan ? RegAdcSpanP1 : RegAdcZeroP1, 1)) {
            adc = previous;
            restoreGas();
            return out;
        }
    }

    // The first protocol keeps the calibration error bits in the status
    // word that the program writes back.
    if (p0)
        write(RegChannelStatusP0, 1);
    return out;
}

// One register written on the device page.
quint16 commit(Command &cmd) { return cmd.Transmit_command(FnWriteRegisters, DevicePage, RegCommit, 1); }

quint32 deviceOptions(const Command &cmd)
{
    if (cmd.protocol_version == 0)
        return cmd.p0.device.device_options;
    if (cmd.protocol_version == 1)
        return cmd.p1.device.device_options;
    return 0;
}

void setDeviceOptions(Command &cmd, quint32 options)
{
    // The protocol 0 options word is 16-bit, so any higher bits are dropped.
    if (cmd.protocol_version == 0)
        cmd.p0.device.device_options = quint16(options);
    else if (cmd.protocol_version == 1)
        cmd.p1.device.device_options = options;
}

quint16 writeOptions(Command &cmd)
{
    if (cmd.protocol_version == 0)
        return cmd.Transmit_command(FnWriteRegisters, DevicePage, RegOptions, 1);
    if (cmd.protocol_version == 1)
        return cmd.Transmit_command(FnWriteRegisters, DevicePage, RegOptions, 2);
    return ResultOk;
}

quint16 setOption(Command &cmd, quint32 bit, bool on)
{
    if (!layoutKnown(cmd))
        return ResultOk;
    const quint32 options = deviceOptions(cmd);
    setDeviceOptions(cmd, on ? options | bit : options & ~bit);
    // On protocol 0 this bit has a register of its own, which is written instead of the options
    // word; the image's options word still changes.
    if (cmd.protocol_version == 0 && bit == ::OptCalibMenuBlocked)
        return cmd.Transmit_command(FnWriteRegisters, DevicePage, RegCalibMenuBitP0, 1);
    return writeOptions(cmd);
}

quint16 readBumpState(Command &cmd, bool *running, bool *passed)
{
    if (!layoutKnown(cmd))
        return ResultOk;
    // The options word is read into the image, and the running and passed bits go out through
    // whichever pointers are not null.
    const quint16 result = cmd.Transmit_command(FnReadHolding, DevicePage, RegOptions,
                                                cmd.protocol_version == 0 ? 1 : 2);
    const quint32 options = deviceOptions(cmd);
    if (running)
        *running = options & OptBumpRunning;
    if (passed)
        *passed = options & OptBumpPassed;
    return result;
}

bool lineLost(quint16 result)
{
    // A result carrying only these bits is an answer from the detector, even a refusal. Any other
    // bit counts as the line lost.
    constexpr quint16 detectorAnswered = ResultOk | ResultIllegalAddress | ResultIllegalValue | ResultDeviceFailure;
    return (result & ~detectorAnswered) != 0;
}

quint16 writeBumpRunning(Command &cmd, bool run)
{
    if (!layoutKnown(cmd))
        return ResultOk;
    const quint32 options = deviceOptions(cmd);
    setDeviceOptions(cmd, run ? options | OptBumpRunning : options & ~OptBumpRunning);
    const quint16 result = writeOptions(cmd);
    // A bit the detector did not take would start or stop a test with the
    // next "Сохранить параметры".
    if (!succeeded(result))
        setDeviceOptions(cmd, options);
    return result;
}

BumpState BumpWatch::observe(quint16 readResult, quint32 options)
{
    // Once ended, the state no longer changes. A failed read that is not a lost line keeps the
    // current state.
    if (ended(m_state))
        return m_state;
    if (!succeeded(readResult)) {
        if (lineLost(readResult))
            m_state = BumpState::LinkLost;
        return m_state;
    }
    // From Running, a read with the running bit clear gives Passed when the passed bit is set and
    // Failed otherwise. From Waiting, a clear running bit ends the watch as NotRunning.
    if (options & OptBumpRunning)
        m_state = BumpState::Running;
    else if (m_state == BumpState::Running)
        m_state = (options & OptBumpPassed) ? BumpState::Passed : BumpState::Failed;
    else
        m_state = BumpState::NotRunning;
    return m_state;
}

void BumpWatch::start(const Command &cmd)
{
    m_state = BumpState::Waiting;
    // The session noted here lets poll tell a reconnection apart from the same link.
    m_session = cmd.link_session;
}

BumpState BumpWatch::poll(Command &cmd)
{
    if (ended(m_state) || !layoutKnown(cmd))
        return m_state;
    const quint16 result = readBumpState(cmd, nullptr, nullptr);
    // A session that changed during the read makes the options belong to another connection, so
    // the watch ends as LinkLost whatever they say.
    if (cmd.link_session != m_session) {
        m_state = BumpState::LinkLost;
        return m_state;
    }
    return observe(result, deviceOptions(cmd));
}

bool BumpWatch::ended(BumpState state)
{
    return state != BumpState::Waiting && state != BumpState::Running;
}

quint16 readLive(Command &cmd)
{
    // All reads' results are ORed together, and the first lost line stops further reads for the
    // tick.
    const int channels = channelsInUse(cmd);
    quint16 result = ResultOk;
    // Each read in turn; a lost line ends the tick's reads.
    const auto read = [&](quint8 function, quint8 page, quint16 reg, quint16 count) {
        result |= cmd.Transmit_command(function, page, reg, count);
        return !lineLost(result);
    };
    if (cmd.protocol_version == 1) {
        // The live inputs of the switched-on channels and of the device, the
        // BLE address and the navigation settings.
        for (int k = 0; k < channels; ++k) {
            if (cmd.p1.channel[k].channel_page == k && !read(FnReadInput, quint8(k), RegLiveChannelP1, 28))
                return result;
        }
        // The number of device input registers is taken from the firmware register table for this
        // device.
        const quint16 deviceInputs = Command::count_reg_fw[cmd.count_reg_fw_Protocol_2()][1];
        if (!read(FnReadInput, DevicePage, RegDeviceInputsP1, deviceInputs)
            || !read(FnReadInput, DevicePage, RegBleAddressP1, 3))
            return result;
        read(FnReadHolding, DevicePage, RegNavigationP1, 2);
        return result;
    }
    if (cmd.protocol_version != 0)
        return result;
    // Protocol 0 reads by model family. The M4 Plus reads each switched-on channel's page as
    // protocol 1 does; the M1 also reads channel settings from page 0.
    switch (cmd.model().family) {
    case ModelFamily::M1:
        if (read(FnReadInput, DevicePage, RegLiveFlagsP0, 2) && read(FnReadInput, DevicePage, RegLiveValuesP0, 20))
            read(FnReadHolding, 0, RegChannelSettingsP0, 82);
        break;
    case ModelFamily::M4:
        if (read(FnReadInput, DevicePage, RegLiveFlagsP0, 8))
            read(FnReadInput, DevicePage, RegLiveValuesP0, 41);
        break;
    case ModelFamily::M4Plus:
        for (int k = 0; k < channels; ++k) {
            if (cmd.p0.channel[k].channel_page == k && !read(FnReadInput, quint8(k), RegLiveChannelP0, 13))
                break;
        }
        break;
    case ModelFamily::None:
        break;
    }
    return result;
}

Record recordFor(const Command &cmd, int k, quint8 kind)
{
    Record r;
    r.time = QDateTime::currentDateTime();
    r.model = cmd.device_code;
    r.channel = k;
    // Any kind other than zero or span is recorded as a bump.
    r.procedure = kind == KindZero ? QStringLiteral("zero")
                : kind == KindSpan ? QStringLiteral("span") : QStringLiteral("bump");
    if (k < 0 || k > 9)
        return r;
    quint16 format = 0;
    if (cmd.protocol_version == 0) {
        r.serial = cmd.p0.device.serial_number;
        r.gas = text(cmd.p0.channel[k].gas_formula, sizeof cmd.p0.channel[k].gas_formula);
        format = cmd.p0.channel[k].display_format;
    } else if (cmd.protocol_version == 1) {
        r.serial = cmd.p1.device.serial_number;
        r.gas = text(cmd.p1.channel[k].gas_formula, sizeof cmd.p1.channel[k].gas_formula);
        format = cmd.p1.channel[k].display_format;
    }
    // The unit is picked by the low two bits of display_format. For an unknown protocol the format
    // stays 0, giving the first unit.
    r.unit = QLatin1String(UnitMeasure[format & 3]);
    return r;
}

QString journalHeader()
{
    return QStringLiteral("time,serial,model,channel,gas,procedure,cylinder,unit,before,after,result,note");
}

bool appendToJournal(const QString &path, const Record &record)
{
    const QFileInfo info(path);
    // False is returned when the folder cannot be made, the file cannot be opened or the write
    // fails; no message is shown here.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The header goes only into an empty file, so appending to an existing journal keeps a single
    // header.
    if (file.size() == 0)
        out << journalHeader() << '\n';
    // Local time with its offset from UTC, so that the line stays exact
    // wherever the journal is read.
    QDateTime when = record.time;
    // Setting the offset makes the ISO string end with its +hh:mm offset rather than depend on the
    // local time zone.
    when.setOffsetFromUtc(record.time.offsetFromUtc());
    const QStringList fields = {
        when.toString(Qt::ISODate),
        QString::number(record.serial),
        QString::number(record.model),
        QString::number(record.channel),
        csv(record.gas),
        record.procedure,
        number(record.cylinder),
        csv(record.unit),
        number(record.before),
        number(record.after),
        record.passed ? QStringLiteral("passed") : QStringLiteral("failed"),
        csv(record.note),
    };
    out << fields.join(QLatin1Char(',')) << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

} // namespace Calib
