// Parameter sets: the sequences of transactions that read or write a whole
// detector or channel, and the unit factors every concentration display uses.
#include "command.h"
#include "accounts.h"
#include "device_models.h"
#include "link_vocabulary.h"
#include "register_blocks.h"

#include <QDateTime>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace {

using namespace Link;

constexpr quint16 Ok = ResultOk;
constexpr quint8 Read3 = FnReadHolding;
constexpr quint8 Read4 = FnReadInput;
constexpr quint8 Write16 = FnWriteRegisters;

// One read or write of a whole named block; reads of input registers use
// function 4.
quint16 readBlock(Command &cmd, quint8 page, RegisterBlock b)
{
    return cmd.Transmit_command(b.space == RegisterSpace::Input ? Read4 : Read3, page, b.start, b.count);
}
quint16 writeBlock(Command &cmd, quint8 page, RegisterBlock b)
{
    return cmd.Transmit_command(Write16, page, b.start, b.count);
}

// Number of channel records a sequence visits: the records in use, never
// more than the ten the image holds.
int channelsInUse(const Command &cmd) { return std::min<int>(cmd.channel_count, 10); }

// A unit coefficient that can be divided by or multiplied with: zero,
// infinite and not-a-number values (an unset channel, a damaged file) are not.
bool usable(float v) { return v != 0.0f && std::isfinite(v); }

// The PC clock as the detector counts it: device time units since
// 1970-01-01 00:00 UTC (truncated), and the local offset from UTC in seconds.
void pcClock(double unitSeconds, quint32 &deviceTime, qint32 &utcOffset)
{
    const QDateTime now = QDateTime::currentDateTime();
    const double unit = unitSeconds > 0 ? unitSeconds : 1.0;
    deviceTime = quint32(double(now.toSecsSinceEpoch()) / unit);
    utcOffset = now.offsetFromUtc();
}

} // namespace

int Command::count_reg_fw_Protocol_2() const
{
    const DeviceModel &m = models::of(device_code);
    if (m.p1ShortCountFirmware >= 0 && firmware_version == m.p1ShortCountFirmware)
        return 0;
    return m.p1CountRow;
}

void Command::SetDeviceClockFromPc()
{
    if (protocol_version == 0)
        pcClock(device_time_unit_s, p0.device.device_time, p0.device.utc_offset_s);
    else if (protocol_version == 1)
        pcClock(device_time_unit_s, p1.device.device_time, p1.device.utc_offset_s);
}

float Command::UpdateConversionFactor(int channel)
{
    if (channel < 0 || channel > 9)
        return 1.0f;
    quint16 format = 0;
    float m = 0, l = 0;
    double k = 1.0;
    if (protocol_version == 0) {
        const ChannelRecordP0 &ch = p0.channel[channel];
        format = ch.display_format;
        m = ch.molecular_weight;
        l = ch.lel_coefficient;
        k = double(11.117779731750488f);
    } else if (protocol_version == 1) {
        const ChannelRecordP1 &ch = p1.channel[channel];
        format = ch.display_format;
        m = ch.molecular_weight;
        l = ch.lel_coefficient;
    } else {
        return 1.0f;
    }
    enum { Ppm, MgM3, Lel, Vol };
    const int base = (format >> 2) & 3;
    const int shown = format & 3;
    const bool hasM = usable(m), hasL = usable(l);
    const double M = m, L = l;
    double factor = 1.0;
    switch (base) {
    case Ppm:
        switch (shown) {
        case MgM3: factor = hasM ? M : 1.0; break;
        case Lel: factor = hasL ? 1e-4 * 100.0 / L : 1.0; break;
        case Vol: factor = 1e-4; break;
        default: break;
        }
        break;
    case MgM3:
        switch (shown) {
        case Ppm: factor = hasM ? 1.0 / M : 1.0; break;
        case Lel: factor = hasM && hasL ? (1.0 / (M * k * 1e4)) * (100.0 / L) : 1.0; break;
        case Vol: factor = hasM ? 1.0 / (M * k * 1e4) : 1.0; break;
        default: break;
        }
        break;
    case Lel:
        switch (shown) {
        case Ppm: factor = hasL ? L * 100.0 : 1.0; break;
        case MgM3: factor = hasM && hasL ? M * k * 1e4 * L / 100.0 : 1.0; break;
        case Vol: factor = hasL ? L / 100.0 : 1.0; break;
        default: break;
        }
        break;
    case Vol:
        switch (shown) {
        case Ppm: factor = 1e4; break;
        case MgM3: factor = hasM ? M * k * 1e4 : 1.0; break;
        case Lel: factor = hasL ? 100.0 / L : 1.0; break;
        default: break;
        }
        break;
    }
    // Finite but extreme coefficients (a lower explosive limit of 1e-44, or
    // both coefficients 1e30) overflow single precision or vanish in it; a
    // factor of inf or 0 would show every value of the channel as inf or 0.
    const float result = float(factor);
    if (!std::isfinite(result) || !(result > 0.0f))
        return 1.0f;
    return result;
}

int Command::Read_Param_Protocol_2(int mode, bool inputs_only)
{
    using namespace Blocks;
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    const RegisterBlock settings = P1::ChannelSettings.first(counts[0]);
    const RegisterBlock inputs = P1In::DeviceInputs.first(counts[1]);
    const int channels = channelsInUse(*this);
    if (mode == 1) {
        // Refresh with clock: every transaction must succeed.
        pcClock(device_time_unit_s, p1.device.device_time, p1.device.utc_offset_s);
        if (writeBlock(*this, DevicePage, P1::Clock) != Ok)
            return 0;
        for (int k = 0; k < channels; ++k) {
            if (!inputs_only) {
                if (readBlock(*this, quint8(k), settings) != Ok
                    || readBlock(*this, quint8(k), P1::Tables) != Ok
                    || readBlock(*this, quint8(k), P1::Adc) != Ok)
                    return 0;
            }
            if (readBlock(*this, quint8(k), P1In::ChannelLive) != Ok)
                return 0;
        }
        if (readBlock(*this, DevicePage, P1::DeviceSettings) != Ok
            || readBlock(*this, DevicePage, Archive) != Ok
            || readBlock(*this, DevicePage, P1::DeviceStatus) != Ok
            || readBlock(*this, DevicePage, inputs) != Ok)
            return 0;
    } else if (mode == 2) {
        // Live values of the switched-on channels; a silent detector keeps
        // the previous values in the image.
        for (int k = 0; k < channels; ++k) {
            if (p1.channel[k].channel_page == k)
                readBlock(*this, quint8(k), P1In::ChannelLive);
        }
        readBlock(*this, DevicePage, inputs);
        return 1;
    } else {
        // Full read after connecting; whatever fails keeps its old values.
        for (int k = 0; k < channels; ++k) {
            readBlock(*this, quint8(k), settings);
            readBlock(*this, quint8(k), P1::Tables);
            readBlock(*this, quint8(k), P1::Adc);
            readBlock(*this, quint8(k), P1In::ChannelLive);
        }
        readBlock(*this, DevicePage, P1::Clock);
        readBlock(*this, DevicePage, P1::DeviceSettings);
        readBlock(*this, DevicePage, Archive);
        readBlock(*this, DevicePage, P1::DeviceStatus);
        readBlock(*this, DevicePage, inputs);
    }
    readBlock(*this, DevicePage, P1In::BleAddress);
    readBlock(*this, DevicePage, P1::Navigation);
    return 1;
}

bool Command::Write_Param_Protocol_2(bool with_adc)
{
    using namespace Blocks;
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    const int channels = channelsInUse(*this);
    pcClock(device_time_unit_s, p1.device.device_time, p1.device.utc_offset_s);
    // The clock registers are device-level; they are written on page 0.
    if (writeBlock(*this, 0, P1::Clock) != Ok)
        return false;

    if (login_name == login_user) {
        // Channel page to the low half of alarm threshold 4, and the flags.
        for (int k = 0; k < channels; ++k) {
            if (writeBlock(*this, quint8(k), P1::UserSettings) != Ok
                || writeBlock(*this, quint8(k), P1::ChannelFlags) != Ok)
                return false;
        }
        return true;
    }
    if (login_name == login_admin) {
        // Channel page to the gain resistor index, flags and status words.
        for (int k = 0; k < channels; ++k) {
            if (writeBlock(*this, quint8(k), P1::AdminSettings) != Ok
                || writeBlock(*this, quint8(k), P1::ChannelStatus) != Ok)
                return false;
        }
        return writeBlock(*this, DevicePage, P1::DeviceStatus) == Ok;
    }
    if (login_name == login_creator) {
        for (int k = 0; k < channels; ++k) {
            if (writeBlock(*this, quint8(k), P1::ChannelSettings.first(counts[0])) != Ok
                || writeBlock(*this, quint8(k), P1::Tables) != Ok
                || writeBlock(*this, quint8(k), P1::ChannelStatus) != Ok)
                return false;
            if (with_adc && writeBlock(*this, quint8(k), P1::Adc) != Ok)
                return false;
        }
        if (writeBlock(*this, DevicePage, P1::DeviceSettings) != Ok
            || writeBlock(*this, DevicePage, Archive) != Ok
            || writeBlock(*this, DevicePage, P1::DeviceStatus) != Ok)
            return false;
        writeBlock(*this, DevicePage, P1::Navigation);
        return true;
    }
    return true;
}

bool Command::Write_Param_one_chan()
{
    LinkJob job(*this);
    const int c = current_channel;
    if (protocol_version != 0 && protocol_version != 1)
        return true;
    if (c < 0 || c > 9)
        return false;
    const quint8 page = quint8(c);
    using namespace Blocks;
    if (protocol_version == 0) {
        const ModelFamily family = models::of(device_code).family;
        const bool plus = family == ModelFamily::M4Plus;
        quint16 e = writeBlock(*this, page, P0::Record);
        if (plus)
            e |= writeBlock(*this, page, P0::ZeroTable);
        if (family == ModelFamily::M1)
            e |= readBlock(*this, DevicePage, P0In::CalibOneChannel);
        else if (family == ModelFamily::M4)
            e |= readBlock(*this, DevicePage, P0In::CalibFourChannels);
        else if (plus)
            e |= readBlock(*this, page, P0In::ChannelLive);
        e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
        if (anyFailed(e))
            return false;
        readBlock(*this, page, P0::Record);
        if (plus)
            readBlock(*this, page, P0::ZeroTable);
        return true;
    }
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    const RegisterBlock settings = P1::ChannelSettings.first(counts[0]);
    quint16 e = writeBlock(*this, page, settings);
    e |= writeBlock(*this, page, P1::Tables);
    e |= writeBlock(*this, page, P1::Adc);
    e |= readBlock(*this, page, P1In::ChannelCalibAndValues);
    e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
    if (anyFailed(e))
        return false;
    readBlock(*this, page, settings);
    readBlock(*this, page, P1::Tables);
    readBlock(*this, page, P1::Adc);
    return true;
}

bool Command::Write_Tables_one_chan()
{
    LinkJob job(*this);
    const int c = current_channel;
    if (c < 0 || c > 9)
        return false;
    quint16 e = Ok;
    if (protocol_version == 0)
        e = writeBlock(*this, quint8(c), Blocks::P0::Tables);
    else if (protocol_version == 1)
        e = writeBlock(*this, quint8(c), Blocks::P1::Tables);
    e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
    return !anyFailed(e);
}

quint16 Command::Write_Sound_Pwm() { return writeBlock(*this, DevicePage, Blocks::SoundPwm); }

quint16 Command::Read_Sound_Pwm() { return readBlock(*this, DevicePage, Blocks::SoundPwm); }

quint16 Command::Write_Temp_Sensor_Calib() { return writeBlock(*this, DevicePage, Blocks::TempSensorCalib); }

quint16 Command::Turn_on_FID(bool on)
{
    using ChannelBits::FlagFid;
    quint16 result = Ok;
    const int channels = channelsInUse(*this);
    for (int k = 0; k < channels; ++k) {
        if (protocol_version == 0) {
            ChannelRecordP0 &ch = p0.channel[k];
            if (ch.channel_page != k || !(ch.display_format & ChannelBits::ClassPid))
                continue;
            if (on && (ch.channel_flags & FlagFid))
                continue;
            ch.channel_flags = quint16(on ? ch.channel_flags | FlagFid : ch.channel_flags & ~FlagFid);
            result |= writeBlock(*this, quint8(k), Blocks::P0::ChannelFlags);
        } else if (protocol_version == 1) {
            ChannelRecordP1 &ch = p1.channel[k];
            if (ch.channel_page != k || !(ch.display_format & ChannelBits::ClassPid))
                continue;
            if (on && (ch.channel_flags & FlagFid))
                continue;
            ch.channel_flags = on ? ch.channel_flags | FlagFid : ch.channel_flags & ~FlagFid;
            result |= writeBlock(*this, quint8(k), Blocks::P1::ChannelFlags);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// First-protocol (layout p0) sequences and the sequences of both protocols
// that the main window's refresh and parameter commands run.

bool Command::WriteClockProtocol0()
{
    SetDeviceClockFromPc();
    // The single-channel detectors take the time alone; the others the UTC
    // offset followed by the time.
    if (models::of(device_code).family == ModelFamily::M1)
        return succeeded(writeBlock(*this, 0, Blocks::P0::Clock));
    return succeeded(writeBlock(*this, 0, Blocks::P0::ClockWithOffset));
}

bool Command::WriteClock()
{
    if (protocol_version == 0)
        return WriteClockProtocol0();
    if (protocol_version != 1)
        return false;
    SetDeviceClockFromPc();
    return succeeded(writeBlock(*this, DevicePage, Blocks::P1::Clock));
}

bool Command::ReadTabBlocksProtocol0(Tab tab, bool auto_on)
{
    using namespace Blocks;
    const auto T = [this](quint8 page, RegisterBlock b) { return succeeded(readBlock(*this, page, b)); };
    const int channels = qBound(0, int(channel_count), 10);

    if (!WriteClockProtocol0())
        return false;

    // A digital sensor's channel has its second status word read as well.
    const auto extra = [this](int k) {
        return (p0.channel[k].display_format & ChannelBits::ClassOptical) != 0;
    };

    switch (models::of(device_code).family) {
    case ModelFamily::M1:
        for (int k = 0; k < channels; ++k) {
            if (!T(quint8(k), P0::Record) || !T(quint8(k), P0::Status))
                return false;
        }
        return T(DevicePage, Archive) && T(DevicePage, P0In::CalibOneChannel)
            && T(DevicePage, P0In::LiveValuesOneChannel);
    case ModelFamily::M4:
        // While "Авто" polls once a second only measurements and status
        // registers are read; the parameter blocks wait for a manual refresh.
        for (int k = 0; k < channels; ++k) {
            if (!auto_on && !T(quint8(k), P0::Record))
                return false;
            if (extra(k) && !T(quint8(k), P0::ChannelStatus2))
                return false;
        }
        if (!T(DevicePage, P0::DeviceStatus) || !T(DevicePage, P0In::LiveStatusFourChannels)
            || !T(DevicePage, P0In::LiveValuesFourChannels))
            return false;
        if (tab == Tab::Archive && !T(DevicePage, Archive))
            return false;
        if ((tab == Tab::ProductionDevice || tab == Tab::ProductionOptions)
            && (!T(DevicePage, Archive) || !T(DevicePage, P0In::CalibFourChannels)))
            return false;
        return true;
    case ModelFamily::M4Plus:
        for (int k = 0; k < channels; ++k) {
            if (!auto_on) {
                if (!T(quint8(k), P0::Record) || !T(quint8(k), P0::ZeroTable))
                    return false;
                readBlock(*this, quint8(k), P0::SensorConfig); // not every firmware has it
            }
            if (extra(k) && !T(quint8(k), P0::ChannelStatus2))
                return false;
            if (!T(quint8(k), P0In::ChannelLive))
                return false;
        }
        return T(DevicePage, Archive) && T(DevicePage, P0::DeviceStatus) && T(DevicePage, P0In::DeviceInputs);
    case ModelFamily::None:
        break;
    }
    return true;
}

bool Command::ReadTabBlocks(Tab tab, bool auto_on)
{
    if (protocol_version == 1)
        return Read_Param_Protocol_2(1, auto_on) != 0;
    if (protocol_version != 0)
        return true;
    return ReadTabBlocksProtocol0(tab, auto_on);
}

void Command::ReadAllProtocol0()
{
    // Everything the model has; results are not examined, the refresh that
    // follows reports a lost link. The buzzer register is read here as well:
    // the production save and the factory store write it back, and no other
    // read of a first-protocol detector brings it into the device image.
    using namespace Blocks;
    const int channels = qBound(0, int(channel_count), 10);
    switch (models::of(device_code).family) {
    case ModelFamily::M1:
        readBlock(*this, 0, P0::Record);
        readBlock(*this, 0, P0::Status);
        readBlock(*this, DevicePage, P0In::LiveValuesOneChannel);
        readBlock(*this, DevicePage, Archive);
        readBlock(*this, DevicePage, SoundPwm);
        break;
    case ModelFamily::M4:
        for (int k = 0; k < channels; ++k) {
            readBlock(*this, quint8(k), P0::Record);
            readBlock(*this, quint8(k), P0::Status);
        }
        readBlock(*this, DevicePage, P0In::LiveValuesFourChannels);
        readBlock(*this, DevicePage, Archive);
        readBlock(*this, DevicePage, SoundPwm);
        break;
    case ModelFamily::M4Plus:
        for (int k = 0; k < channels; ++k) {
            readBlock(*this, quint8(k), P0::Record);
            readBlock(*this, quint8(k), P0::ZeroTable);
            readBlock(*this, quint8(k), P0::Status);
            readBlock(*this, quint8(k), P0In::ChannelLive);
        }
        readBlock(*this, DevicePage, Archive);
        readBlock(*this, DevicePage, SoundPwm);
        break;
    case ModelFamily::None:
        break;
    }
}

bool Command::LayoutKnown() const
{
    return port_connected != 0 && port.isOpen() && layout_probed && layout_session == link_session
        && layout_code == device_code;
}

void Command::Read_Param_All()
{
    // A rebuild on a link whose detector was read whole at its connection
    // (another language or account) keeps that image: the layout and the
    // settings cannot have changed behind the link without a new session or
    // model code, and the refresh that follows the rebuild reads the live
    // values. Only the menu language is asked again.
    if (LayoutKnown()) {
        Transmit_command(Read3, DevicePage, RegDeviceLanguage, 1);
        return;
    }
    const quint16 probe = Transmit_command(Read4, DevicePage, RegProtocolProbe, 1);
    Transmit_command(Read3, DevicePage, RegDeviceLanguage, 1);
    if (port_connected != 0) {
        protocol_version = succeeded(probe) ? 1 : 0;
        layout_probed = true;
        layout_session = link_session;
        layout_code = device_code;
    }

    if (protocol_version == 1)
        Read_Param_Protocol_2(0, false);
    else if (protocol_version == 0)
        ReadAllProtocol0();
}

bool Command::WriteParamsProtocol0(bool full)
{
    const int channels = qBound(0, int(channel_count), 10);

    using namespace Blocks;
    // One write of function 16; `optional` writes may be refused by older
    // firmware without failing the command.
    struct W
    {
        quint8 page;
        RegisterBlock block;
        bool optional = false;
    };
    QVector<W> perChannel;
    QVector<W> device;

    const ModelFamily family = models::of(device_code).family;
    if (family == ModelFamily::None)
        return true;

    const bool user = login_name == login_user;
    const bool admin = login_name == login_admin;
    const bool creator = login_name == login_creator;
    if (!user && !admin && !creator)
        return true; // nobody logged in: the clock and the commit only

    if (family == ModelFamily::M1) {
        // The single-channel detectors: one record on page 0.
        QVector<W> writes;
        if (user)
            writes = {{0, P0::UserSettings}, {0, P0::AutoZeroBit}};
        else if (admin && !full)
            writes = {{0, P0::AdminSettings}, {0, P0::OptionBits}, {0, P0::DeviceStatusWord}};
        else if (admin)
            writes = {{0, P0::AdminSettings}, {0, P0::ProductionTail}, {0, P0::Status}, {DevicePage, SoundPwm},
                      {DevicePage, Archive}};
        else
            writes = {{0, full ? P0::Record : P0::RecordWithoutAdc}, {0, P0::Status}, {DevicePage, SoundPwm},
                      {DevicePage, Archive}};
        for (const W &w : writes) {
            if (!succeeded(writeBlock(*this, w.page, w.block)))
                return false;
        }
        return true;
    }

    const bool plus = family == ModelFamily::M4Plus;
    if (user) {
        perChannel = {{0, P0::UserSettings}, {0, P0::AutoZeroBit}};
    } else if (admin && !full) {
        perChannel = {{0, P0::AdminSettings}, {0, P0::OptionBits}, {0, P0::DeviceStatusWord}};
    } else {
        // The administrator's full write adds the registers from the
        // hardware version on; the production account writes the whole record.
        perChannel = {{0, admin ? P0::AdminSettings : full ? P0::Record : P0::RecordWithoutAdc}};
        if (admin)
            perChannel.append(W{0, P0::ProductionTail});
        if (plus)
            perChannel.append(W{0, P0::ZeroTable});
        perChannel.append(W{0, P0::ChannelStatus});
        if (plus)
            perChannel.append(W{0, P0::SensorConfig, true});
        device = {{DevicePage, SoundPwm}, {DevicePage, P0::DeviceStatus}, {DevicePage, Archive}};
    }

    for (int k = 0; k < channels; ++k) {
        for (const W &w : perChannel) {
            const quint16 result = writeBlock(*this, quint8(k), w.block);
            if (!w.optional && !succeeded(result))
                return false;
        }
    }
    for (const W &w : device) {
        if (!succeeded(writeBlock(*this, w.page, w.block)))
            return false;
    }
    return true;
}

bool Command::WriteParamSet(bool full)
{
    if (protocol_version == 0)
        return WriteClockProtocol0() && WriteParamsProtocol0(full);
    if (protocol_version == 1)
        return Write_Param_Protocol_2(full);
    return true;
}

bool Command::Save_Param()
{
    // One job: the writes and the commit reach one session of the detector,
    // or the save stops.
    LinkJob job(*this);
    // The commit makes the detector keep what was just written; nothing is
    // committed after a failed write.
    return WriteParamSet(false) && succeeded(Transmit_command(Write16, DevicePage, RegCommit, 1));
}

bool Command::Write_All_Param(bool factory)
{
    LinkJob job(*this);
    return WriteParamSet(true)
        && succeeded(Transmit_command(Write16, DevicePage, factory ? RegCommitFactory : RegCommit, 1));
}

bool Command::SetModel(quint16 code)
{
    device_code = code;
    const DeviceModel *m = models::find(code);
    if (!m)
        return false;
    // The bootloader keeps the channel data of the model it was started from.
    if (m->detector) {
        channel_count = m->channelCount;
        channel_off_code = m->channelOffCode;
        device_time_unit_s = m->deviceTimeUnitS;
    }
    return true;
}
