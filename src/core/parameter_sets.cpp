// Parameter sets: the sequences of transactions that read or write a whole
// detector or channel, and the unit factors every concentration display uses.
#include "command.h"
#include "accounts.h"
#include "device_models.h"
#include "link_vocabulary.h"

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
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    const int channels = channelsInUse(*this);
    if (mode == 1) {
        // Refresh with clock: every transaction must succeed.
        pcClock(device_time_unit_s, p1.device.device_time, p1.device.utc_offset_s);
        if (Transmit_command(Write16, DevicePage, 0x00FE, 4) != Ok)
            return 0;
        for (int k = 0; k < channels; ++k) {
            if (!inputs_only) {
                if (Transmit_command(Read3, quint8(k), 0x0102, counts[0]) != Ok
                    || Transmit_command(Read3, quint8(k), 0x0150, 60) != Ok
                    || Transmit_command(Read3, quint8(k), 0x0300, 2) != Ok)
                    return 0;
            }
            if (Transmit_command(Read4, quint8(k), 0x0020, 28) != Ok)
                return 0;
        }
        if (Transmit_command(Read3, DevicePage, 0x0200, 7) != Ok
            || Transmit_command(Read3, DevicePage, 0x0210, 6) != Ok
            || Transmit_command(Read3, DevicePage, 0x0220, 4) != Ok
            || Transmit_command(Read4, DevicePage, 0x0011, counts[1]) != Ok)
            return 0;
    } else if (mode == 2) {
        // Live values of the switched-on channels; a silent detector keeps
        // the previous values in the image.
        for (int k = 0; k < channels; ++k) {
            if (p1.channel[k].channel_page == k)
                Transmit_command(Read4, quint8(k), 0x0020, 28);
        }
        Transmit_command(Read4, DevicePage, 0x0011, counts[1]);
        return 1;
    } else {
        // Full read after connecting; whatever fails keeps its old values.
        for (int k = 0; k < channels; ++k) {
            Transmit_command(Read3, quint8(k), 0x0102, counts[0]);
            Transmit_command(Read3, quint8(k), 0x0150, 60);
            Transmit_command(Read3, quint8(k), 0x0300, 2);
            Transmit_command(Read4, quint8(k), 0x0020, 28);
        }
        Transmit_command(Read3, DevicePage, 0x00FE, 4);
        Transmit_command(Read3, DevicePage, 0x0200, 7);
        Transmit_command(Read3, DevicePage, 0x0210, 6);
        Transmit_command(Read3, DevicePage, 0x0220, 4);
        Transmit_command(Read4, DevicePage, 0x0011, counts[1]);
    }
    Transmit_command(Read4, DevicePage, 0x0060, 3); // BLE address
    Transmit_command(Read3, DevicePage, 0x0310, 2); // navigation settings
    return 1;
}

bool Command::Write_Param_Protocol_2(bool with_adc)
{
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    const int channels = channelsInUse(*this);
    pcClock(device_time_unit_s, p1.device.device_time, p1.device.utc_offset_s);
    // The clock registers are device-level; they are written on page 0.
    if (Transmit_command(Write16, 0, 0x00FE, 4) != Ok)
        return false;

    if (login_name == login_user) {
        // Channel page to the low half of alarm threshold 4, and the flags.
        for (int k = 0; k < channels; ++k) {
            if (Transmit_command(Write16, quint8(k), 0x0102, 13) != Ok
                || Transmit_command(Write16, quint8(k), 0x0224, 2) != Ok)
                return false;
        }
        return true;
    }
    if (login_name == login_admin) {
        // Channel page to the gain resistor index, flags and status words.
        for (int k = 0; k < channels; ++k) {
            if (Transmit_command(Write16, quint8(k), 0x0102, 41) != Ok
                || Transmit_command(Write16, quint8(k), 0x0224, 5) != Ok)
                return false;
        }
        return Transmit_command(Write16, DevicePage, 0x0220, 4) == Ok;
    }
    if (login_name == login_creator) {
        for (int k = 0; k < channels; ++k) {
            if (Transmit_command(Write16, quint8(k), 0x0102, counts[0]) != Ok
                || Transmit_command(Write16, quint8(k), 0x0150, 60) != Ok
                || Transmit_command(Write16, quint8(k), 0x0224, 5) != Ok)
                return false;
            if (with_adc && Transmit_command(Write16, quint8(k), 0x0300, 2) != Ok)
                return false;
        }
        if (Transmit_command(Write16, DevicePage, 0x0200, 7) != Ok
            || Transmit_command(Write16, DevicePage, 0x0210, 6) != Ok
            || Transmit_command(Write16, DevicePage, 0x0220, 4) != Ok)
            return false;
        Transmit_command(Write16, DevicePage, 0x0310, 2);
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
    if (protocol_version == 0) {
        const ModelFamily family = models::of(device_code).family;
        const bool plus = family == ModelFamily::M4Plus;
        quint16 e = Transmit_command(Write16, page, 0x0100, 82);
        if (plus)
            e |= Transmit_command(Write16, page, 0x0160, 20);
        if (family == ModelFamily::M1)
            e |= Transmit_command(Read4, DevicePage, 0x0020, 2);
        else if (family == ModelFamily::M4)
            e |= Transmit_command(Read4, DevicePage, 0x0020, 8);
        else if (plus)
            e |= Transmit_command(Read4, page, 0x0020, 13);
        e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
        if (anyFailed(e))
            return false;
        Transmit_command(Read3, page, 0x0100, 82);
        if (plus)
            Transmit_command(Read3, page, 0x0160, 20);
        return true;
    }
    const quint16 *counts = count_reg_fw[count_reg_fw_Protocol_2()];
    quint16 e = Transmit_command(Write16, page, 0x0102, counts[0]);
    e |= Transmit_command(Write16, page, 0x0150, 60);
    e |= Transmit_command(Write16, page, 0x0300, 2);
    e |= Transmit_command(Read4, page, 0x0020, 21);
    e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
    if (anyFailed(e))
        return false;
    Transmit_command(Read3, page, 0x0102, counts[0]);
    Transmit_command(Read3, page, 0x0150, 60);
    Transmit_command(Read3, page, 0x0300, 2);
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
        e = Transmit_command(Write16, quint8(c), 0x0128, 40);
    else if (protocol_version == 1)
        e = Transmit_command(Write16, quint8(c), 0x0150, 60);
    e |= Transmit_command(Write16, DevicePage, RegCommit, 1);
    return !anyFailed(e);
}

quint16 Command::Write_Sound_Pwm() { return Transmit_command(Write16, DevicePage, 0x0200, 1); }

quint16 Command::Write_Temp_Sensor_Calib() { return Transmit_command(Write16, DevicePage, 0x0256, 1); }

quint16 Command::Turn_on_FID(bool on)
{
    quint16 result = Ok;
    const int channels = channelsInUse(*this);
    for (int k = 0; k < channels; ++k) {
        if (protocol_version == 0) {
            ChannelRecordP0 &ch = p0.channel[k];
            if (ch.channel_page != k || !(ch.display_format & (1u << 10)))
                continue;
            if (on && (ch.channel_flags & ChannelFlagFid))
                continue;
            ch.channel_flags = quint16(on ? ch.channel_flags | ChannelFlagFid : ch.channel_flags & ~ChannelFlagFid);
            result |= Transmit_command(Write16, quint8(k), 0x0222, 1);
        } else if (protocol_version == 1) {
            ChannelRecordP1 &ch = p1.channel[k];
            if (ch.channel_page != k || !(ch.display_format & (1u << 10)))
                continue;
            if (on && (ch.channel_flags & ChannelFlagFid))
                continue;
            ch.channel_flags = on ? ch.channel_flags | ChannelFlagFid : ch.channel_flags & ~ChannelFlagFid;
            result |= Transmit_command(Write16, quint8(k), 0x0224, 2);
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
        return succeeded(Transmit_command(Write16, 0, 0x0100, 2));
    return succeeded(Transmit_command(Write16, 0, 0x00FE, 4));
}

bool Command::ReadTabBlocksProtocol0(Tab tab, bool auto_on)
{
    const auto T = [this](quint8 kind, quint8 page, quint16 reg, quint16 count) {
        return succeeded(Transmit_command(kind, page, reg, count));
    };
    const int channels = qBound(0, int(channel_count), 10);

    if (!WriteClockProtocol0())
        return false;

    // Channel k's display format asks for register 0x0125 (bit 11).
    const auto extra = [this](int k) { return (p0.channel[k].display_format & 0x0800) != 0; };

    switch (models::of(device_code).family) {
    case ModelFamily::M1:
        for (int k = 0; k < channels; ++k) {
            if (!T(Read3, quint8(k), 0x0100, 82) || !T(Read3, quint8(k), 0x0220, 4))
                return false;
        }
        return T(Read3, DevicePage, 0x0210, 6) && T(Read4, DevicePage, 0x0020, 2)
            && T(Read4, DevicePage, 0x00F6, 20);
    case ModelFamily::M4:
        // While "Авто" polls once a second only measurements and status
        // registers are read; the parameter blocks wait for a manual refresh.
        for (int k = 0; k < channels; ++k) {
            if (!auto_on && !T(Read3, quint8(k), 0x0100, 82))
                return false;
            if (extra(k) && !T(Read3, quint8(k), 0x0125, 1))
                return false;
        }
        if (!T(Read3, DevicePage, 0x0220, 2) || !T(Read4, DevicePage, 0x0030, 8)
            || !T(Read4, DevicePage, 0x00F6, 41))
            return false;
        if (tab == Tab::Archive && !T(Read3, DevicePage, 0x0210, 6))
            return false;
        if ((tab == Tab::ProductionDevice || tab == Tab::ProductionOptions) && (!T(Read3, DevicePage, 0x0210, 6) || !T(Read4, DevicePage, 0x0020, 8)))
            return false;
        return true;
    case ModelFamily::M4Plus:
        for (int k = 0; k < channels; ++k) {
            if (!auto_on) {
                if (!T(Read3, quint8(k), 0x0100, 82) || !T(Read3, quint8(k), 0x0160, 20))
                    return false;
                Transmit_command(Read3, quint8(k), 0x0202, 1); // not every firmware has it
            }
            if (extra(k) && !T(Read3, quint8(k), 0x0125, 1))
                return false;
            if (!T(Read4, quint8(k), 0x0020, 13))
                return false;
        }
        return T(Read3, DevicePage, 0x0210, 6) && T(Read3, DevicePage, 0x0220, 2)
            && T(Read4, DevicePage, 0x0011, 5);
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
    const int channels = qBound(0, int(channel_count), 10);
    switch (models::of(device_code).family) {
    case ModelFamily::M1:
        Transmit_command(Read3, 0, 0x0100, 82);
        Transmit_command(Read3, 0, 0x0220, 4);
        Transmit_command(Read4, DevicePage, 0x00F6, 20);
        Transmit_command(Read3, DevicePage, 0x0210, 6);
        Transmit_command(Read3, DevicePage, 0x0200, 1);
        break;
    case ModelFamily::M4:
        for (int k = 0; k < channels; ++k) {
            Transmit_command(Read3, quint8(k), 0x0100, 82);
            Transmit_command(Read3, quint8(k), 0x0220, 4);
        }
        Transmit_command(Read4, DevicePage, 0x00F6, 41);
        Transmit_command(Read3, DevicePage, 0x0210, 6);
        Transmit_command(Read3, DevicePage, 0x0200, 1);
        break;
    case ModelFamily::M4Plus:
        for (int k = 0; k < channels; ++k) {
            Transmit_command(Read3, quint8(k), 0x0100, 82);
            Transmit_command(Read3, quint8(k), 0x0160, 20);
            Transmit_command(Read3, quint8(k), 0x0220, 4);
            Transmit_command(Read4, quint8(k), 0x0020, 13);
        }
        Transmit_command(Read3, DevicePage, 0x0210, 6);
        Transmit_command(Read3, DevicePage, 0x0200, 1);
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

    // One write of function 16; `optional` writes may be refused by older
    // firmware without failing the command.
    struct W
    {
        quint8 page;
        quint16 reg;
        quint16 count;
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
            writes = {{0, 0x0100, 12}, {0, 0x0230, 1}};
        else if (admin && !full)
            writes = {{0, 0x0100, 29}, {0, 0x0230, 4}, {0, 0x0221, 1}};
        else if (admin)
            writes = {{0, 0x0100, 29}, {0, 0x011F, 51}, {0, 0x0220, 4}, {DevicePage, 0x0200, 1}, {DevicePage, 0x0210, 6}};
        else
            writes = {{0, 0x0100, quint16(full ? 82 : 80)}, {0, 0x0220, 4}, {DevicePage, 0x0200, 1}, {DevicePage, 0x0210, 6}};
        for (const W &w : writes) {
            if (!succeeded(Transmit_command(Write16, w.page, w.reg, w.count)))
                return false;
        }
        return true;
    }

    const bool plus = family == ModelFamily::M4Plus;
    if (user) {
        perChannel = {{0, 0x0100, 12}, {0, 0x0230, 1}};
    } else if (admin && !full) {
        perChannel = {{0, 0x0100, 29}, {0, 0x0230, 4}, {0, 0x0221, 1}};
    } else {
        // The administrator's full write adds the 51 registers from 0x011F;
        // the production account writes the whole record.
        const quint16 first = admin ? 29 : quint16(full ? 82 : 80);
        perChannel = {{0, 0x0100, first}};
        if (admin)
            perChannel.append(W{0, 0x011F, 51});
        if (plus)
            perChannel.append(W{0, 0x0160, 20});
        perChannel.append(W{0, 0x0222, 2});
        if (plus)
            perChannel.append(W{0, 0x0202, 1, true});
        device = {{DevicePage, 0x0200, 1}, {DevicePage, 0x0220, 2}, {DevicePage, 0x0210, 6}};
    }

    for (int k = 0; k < channels; ++k) {
        for (const W &w : perChannel) {
            const quint16 result = Transmit_command(Write16, quint8(k), w.reg, w.count);
            if (!w.optional && !succeeded(result))
                return false;
        }
    }
    for (const W &w : device) {
        if (!succeeded(Transmit_command(Write16, w.page, w.reg, w.count)))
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
