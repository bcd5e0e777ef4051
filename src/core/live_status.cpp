#include "live_status.h"

#include "command.h"

#include <algorithm>

namespace LiveStatus {

namespace {
// Status-word prefixes of the digital sensor families (bits 0..4 of the
// layout p1 sensor type word); layout p0 knows MIPEX sensors only.
const char *const DigitalSensorPrefix[] = {"MI", "CU", "DY", "BR", "BD"};
// Production diagnostics, channel status bits 10..13.
const char *const DiagnosticPrefix[] = {"ADC-", "POT-", "DAC-", "SHOCK-"};

template <typename Channel>
void take(Words &w, int k, const Channel &ch)
{
    w.switched_on[k] = quint8(ch.channel_page & 0xFF);
    w.channel_status[k] = ch.channel_status;
    w.sensor_status[k] = ch.channel_status_2;
    w.display_format[k] = ch.display_format;
    w.sensor_type[k] = ch.sensor_config;
}
} // namespace

Words of(const Command &cmd)
{
    Words w;
    if (cmd.protocol_version != 0 && cmd.protocol_version != 1)
        return w;
    w.channels = std::min<int>(cmd.channel_count, 10);
    for (int k = 0; k < w.channels; ++k) {
        if (cmd.protocol_version == 0)
            take(w, k, cmd.p0.channel[k]);
        else
            take(w, k, cmd.p1.channel[k]);
    }
    w.device_status = cmd.protocol_version == 0 ? cmd.p0.device.device_status : cmd.p1.device.device_status;
    return w;
}

QStringList codes(const Words &w, int protocol_version, quint16 device_code, bool production)
{
    QStringList codes;
    for (int k = 0; k < std::min(w.channels, 10); ++k) {
        if (w.switched_on[k] != k)
            continue;
        const quint16 status = w.channel_status[k];
        for (int bit = 0; bit < 10; ++bit) {
            if (!(status & (1u << bit)))
                continue;
            const char letter = bit < 6 ? 'A' : bit == 6 ? 'E' : 'W';
            codes << QString::asprintf("%c%02X", letter, 16 * k + bit);
        }
        if (w.display_format[k] & 0x0800) {
            // A digital sensor reports its own status word.
            int family = -1;
            if (protocol_version == 0) {
                family = 0;
            } else {
                for (int bit = 0; bit < 5 && family < 0; ++bit)
                    if (w.sensor_type[k] & (1u << bit))
                        family = bit;
            }
            if (family >= 0)
                codes << QString::asprintf("%s%01X_ST-%04X", DigitalSensorPrefix[family], k, w.sensor_status[k]);
        }
        if (production) {
            for (int bit = 10; bit < 14; ++bit)
                if (status & (1u << bit))
                    codes << QString::asprintf("%s%02X", DiagnosticPrefix[bit - 10], k);
        }
    }
    // Every detector of the model table decodes its device status bits (not
    // the bootloader, not an unknown code).
    const DeviceModel &model = models::of(device_code);
    if (model.detector) {
        const bool m4 = model.family == ModelFamily::M4;
        for (int bit = 0; bit < 10; ++bit) {
            if (!(w.device_status & (1u << bit)))
                continue;
            if (bit == 3 || (bit == 4 && m4))
                codes << QString::asprintf("FA%01X", bit);
            else
                codes << QString::asprintf("WA%01X", bit);
        }
    }
    return codes;
}

} // namespace LiveStatus
