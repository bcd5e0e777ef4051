/*
 * Builds the request lists the tests expect, block by block, from the model code, the layout (1
 * for p1, anything else p0), the channel count and the refresh options. R and W turn a register
 * block into a read or a write on a page. Per-channel blocks use the channel index as their page.
 * fullRead and refresh put the fixed link reads before and after the model's reads, and the order
 * of appends is the order expected on the wire.
 */
#include "expected_requests.h"

#include "command.h"
#include "link_vocabulary.h"
#include "register_blocks.h"

namespace expected {

namespace {
constexpr int Dev = 0xA;

using namespace Blocks;

// A read of a whole block (function 3 or 4 by its registers) and a write.
WireRequest R(int page, RegisterBlock b)
{
    // Input-space blocks give function 4 and every other space gives 3, with the block's start and
    // count kept as they are.
    return T(b.space == RegisterSpace::Input ? 4 : 3, page, b.start, b.count);
}
WireRequest W(int page, RegisterBlock b) { return T(16, page, b.start, b.count); }
} // namespace

// A code outside the listed cases matches no case, so the list comes back empty.
QVector<WireRequest> fullReadP0(int code, int channels)
{
    QVector<WireRequest> r;
    switch (code) {
    case 411:
    case 412:
        r << R(0, P0::Record) << R(0, P0::Status) << R(Dev, P0In::LiveValuesOneChannel) << R(Dev, Archive)
          << R(Dev, SoundPwm);
        break;
    case 404:
    case 405:
    case 406:
        // Each channel's record and status are read in channel order before the device-wide reads,
        // so channels 2 gives R(0,Record), R(0,Status), R(1,Record), R(1,Status).
        for (int k = 0; k < channels; ++k)
            r << R(k, P0::Record) << R(k, P0::Status);
        r << R(Dev, P0In::LiveValuesFourChannels) << R(Dev, Archive) << R(Dev, SoundPwm);
        break;
    case 420:
    case 421:
        for (int k = 0; k < channels; ++k)
            r << R(k, P0::Record) << R(k, P0::ZeroTable) << R(k, P0::Status) << R(k, P0In::ChannelLive);
        r << R(Dev, Archive) << R(Dev, SoundPwm);
        break;
    }
    return r;
}

// Any mode other than 1 takes the full-read branch.
QVector<WireRequest> readParamP1(int mode, bool inputsOnly, int channels)
{
    QVector<WireRequest> r;
    // The refresh writes the clock first. The full read instead reads the clock among the device
    // blocks.
    if (mode == 1) {
        r << W(Dev, P1::Clock);
        for (int k = 0; k < channels; ++k) {
            // With inputsOnly set, each channel keeps only its live read, so channels 2 gives two
            // channel requests instead of eight.
            if (!inputsOnly)
                r << R(k, P1::ChannelSettings.first(P1ChannelSettings)) << R(k, P1::Tables) << R(k, P1::Adc);
            r << R(k, P1In::ChannelLive);
        }
        r << R(Dev, P1::DeviceSettings) << R(Dev, Archive) << R(Dev, P1::DeviceStatus)
          << R(Dev, P1In::DeviceInputs.first(P1DeviceInputs));
    } else {
        for (int k = 0; k < channels; ++k)
            r << R(k, P1::ChannelSettings.first(P1ChannelSettings)) << R(k, P1::Tables) << R(k, P1::Adc)
              << R(k, P1In::ChannelLive);
        r << R(Dev, P1::Clock) << R(Dev, P1::DeviceSettings) << R(Dev, Archive) << R(Dev, P1::DeviceStatus)
          << R(Dev, P1In::DeviceInputs.first(P1DeviceInputs));
    }
    r << R(Dev, P1In::BleAddress) << R(Dev, P1::Navigation);
    return r;
}

QVector<WireRequest> fullRead(int code, int layout, int channels)
{
    QVector<WireRequest> r;
    r << T(4, Dev, Link::RegProtocolProbe, 1) << T(3, Dev, Link::RegDeviceLanguage, 1);
    // Any layout other than 1 falls back to the first-protocol reads selected by code.
    r << (layout == 1 ? readParamP1(0, false, channels) : fullReadP0(code, channels));
    return r;
}

QVector<WireRequest> rebuildRead()
{
    return {T(3, Dev, Link::RegDeviceLanguage, 1)};
}

QVector<WireRequest> refresh(int code, int layout, int channels, int tab, bool autoOn,
                             const QVector<bool> &extra)
{
    QVector<WireRequest> r;
    // The liveness read; the layout is not probed again.
    r << T(4, Dev, Link::RegDeviceCode, 1);
    if (layout == 1) {
        r << readParamP1(1, autoOn, channels);
    } else {
        // Written on page 0, not the device page. Codes 411 and 412 take the plain clock block,
        // and every other code takes the offset variant, including a code with no case below.
        r << ((code == 411 || code == 412) ? W(0, P0::Clock) : W(0, P0::ClockWithOffset));
        switch (code) {
        case 411:
        case 412:
            for (int k = 0; k < channels; ++k)
                r << R(k, P0::Record) << R(k, P0::Status);
            r << R(Dev, Archive) << R(Dev, P0In::CalibOneChannel) << R(Dev, P0In::LiveValuesOneChannel);
            break;
        case 404:
        case 405:
        case 406:
            for (int k = 0; k < channels; ++k) {
                if (!autoOn)
                    r << R(k, P0::Record);
                // QVector::value gives false past the end, so the empty default adds no 0x0125
                // reads.
                if (extra.value(k))
                    r << R(k, P0::ChannelStatus2);
            }
            r << R(Dev, P0::DeviceStatus) << R(Dev, P0In::LiveStatusFourChannels) << R(Dev, P0In::LiveValuesFourChannels);
            // Tab 4 adds only the archive registers. Tabs 5 and 6 add the four-channel calibration
            // after it. Other tabs add neither.
            if (tab == 4)
                r << R(Dev, Archive);
            if (tab == 5 || tab == 6)
                r << R(Dev, Archive) << R(Dev, P0In::CalibFourChannels);
            break;
        case 420:
        case 421:
            for (int k = 0; k < channels; ++k) {
                if (!autoOn)
                    r << R(k, P0::Record) << R(k, P0::ZeroTable) << R(k, P0::SensorConfig);
                if (extra.value(k))
                    r << R(k, P0::ChannelStatus2);
                r << R(k, P0In::ChannelLive);
            }
            r << R(Dev, Archive) << R(Dev, P0::DeviceStatus) << R(Dev, P0In::DeviceInputs);
            break;
        }
    }
    r << T(3, Dev, Link::RegDeviceLanguage, 1);
    return r;
}

QVector<WireRequest> archiveTimeSpan(quint32 begin, quint32 current)
{
    const auto record = [](quint32 number) {
        // Bits 12 to 15 of the record number become the page and bits 0 to 11 the address, so
        // 0x1234 goes as page 1, address 0x234. Higher bits are dropped.
        return T(12, int(number >> 12) & 0x0F, int(number & 0x0FFF), 1);
    };
    // With current 0, current - 1 wraps to 0xFFFFFFFF and is sent as page 0xF, address 0xFFF.
    return {R(Dev, Archive), record(begin), R(Dev, Archive), record(current - 1)};
}

QVector<bool> extraReads(const Command &cmd)
{
    QVector<bool> extra;
    // Always ten entries. All of them are false when the protocol version is not 0.
    for (int k = 0; k < 10; ++k)
        extra << (cmd.protocol_version == 0 && (cmd.p0.channel[k].display_format & ChannelBits::ClassOptical) != 0);
    return extra;
}

} // namespace expected
