// The detector's side of calibration: digital sensors that calibrate
// themselves when the program clears their request bit, analogue channels
// calibrated by the program writing their zero or span ADC value, the bump
// test started and stopped through device option bit 8, and the dates the
// detector keeps of the last calibration and bump test.
#include "detector.h"

namespace sim {

namespace {

constexpr RegKind H = RegKind::Holding;
constexpr RegKind I = RegKind::Input;
constexpr quint8 A = kDevicePage;

constexpr quint16 kOptions = 0x0220;
constexpr quint16 kBumpRunning = 1u << 8;
constexpr quint16 kBumpPassed = 1u << 7;
constexpr quint32 kZeroRequest = 1u << 0;
constexpr quint32 kSpanRequest = 1u << 1;
constexpr quint32 kCalibratable = 1u << 5;   // second protocol: the channel may be calibrated
constexpr quint16 kZeroError = 1u << 7;
constexpr quint16 kSpanError = 1u << 8;
constexpr quint16 kDigitalFormat = 1u << 11;

bool covers(quint16 reg, int count, quint16 target) { return reg <= target && target < reg + count; }

} // namespace

bool Detector::digitalSensor(int k) const
{
    return m_regs.get(H, quint8(k), 0x0103) & kDigitalFormat;
}

quint16 Detector::flagsRegister() const { return m_config.layout == Layout::P0 ? 0x0222 : 0x0224; }

void Detector::seedCalibration()
{
    // Digital sensors wait with both request bits set; second-protocol
    // channels may all be calibrated. The last bump test's result and the
    // calibration errors are what the detector remembers from before.
    if (m_config.bumpPassed)
        m_regs.set(H, A, kOptions, quint16(m_regs.get(H, A, kOptions) | kBumpPassed));
    for (int k = 0; k < m_channels.size(); ++k) {
        if (m_config.calibError.contains(k))
            m_channels[k].calibStatus = kZeroError | kSpanError;
        const quint8 p = quint8(k);
        quint16 flags = m_regs.get(H, p, flagsRegister());
        if (digitalSensor(k))
            flags |= kZeroRequest | kSpanRequest;
        if (m_config.layout == Layout::P1)
            flags |= kCalibratable;
        m_regs.set(H, p, flagsRegister(), flags);
    }
}

void Detector::setGas(int channel, double value)
{
    if (channel < 0 || channel >= m_channels.size())
        return;
    Channel &c = m_channels[channel];
    c.exposed = false;
    c.fixed = true;
    c.truth = c.target = std::max(0.0, value);
}

void Detector::calibrationAfterWrite(quint8 page, quint16 reg, const QVector<quint16> &values, qint64 wallMs,
                                     WriteEffect &effect)
{
    const int count = values.size();
    const bool p0 = m_config.layout == Layout::P0;

    // Bump test: the option bit set starts it, cleared by the program stops it.
    if (covers(reg, count, kOptions)) {
        const bool running = m_regs.get(H, A, kOptions) & kBumpRunning;
        if (running && m_bumpDueMs < 0) {
            m_bumpDueMs = wallMs + m_config.bumpMs;
            effect.notes << QStringLiteral("bump test started, ends in %1 ms").arg(m_config.bumpMs);
        } else if (!running && m_bumpDueMs >= 0) {
            m_bumpDueMs = -1;
            effect.notes << QStringLiteral("bump test stopped by the program");
        }
    }

    if (page == A || page >= m_channels.size())
        return;
    const int k = page;
    Channel &c = m_channels[k];

    // The first protocol's status word: the program clears a calibration
    // error bit there once it has stored a new zero or span ADC value.
    constexpr quint16 kStatusP0 = 0x0223;
    if (p0 && covers(reg, count, kStatusP0)) {
        const quint16 written = values[kStatusP0 - reg] & (kZeroError | kSpanError);
        if (written != c.calibStatus)
            effect.notes << QStringLiteral("channel %1 calibration error bits %2 written")
                                .arg(k).arg(written, 4, 16, QLatin1Char('0'));
        c.calibStatus = written;
    }

    // A single zero or span ADC value written is an analogue calibration.
    const quint16 zeroReg = p0 ? 0x0150 : 0x0300;
    if (count == 1 && (reg == zeroReg || reg == zeroReg + 1)) {
        c.calibrated = true;
        effect.notes << QStringLiteral("channel %1 %2 calibrated to ADC %3")
                            .arg(k).arg(reg == zeroReg ? "zero" : "span").arg(values[0]);
    }

    // A digital sensor calibrates itself when its request bit is cleared.
    if (covers(reg, count, flagsRegister()) && digitalSensor(k) && c.sensorCalibDueMs < 0) {
        const quint16 flags = m_regs.get(H, quint8(k), flagsRegister());
        const quint32 bit = !(flags & kZeroRequest) ? kZeroRequest : !(flags & kSpanRequest) ? kSpanRequest : 0;
        if (bit) {
            c.sensorCalibBit = bit;
            c.sensorCalibDueMs = wallMs + m_config.digitalCalibMs;
            effect.notes << QStringLiteral("channel %1 digital sensor %2 calibration started")
                                .arg(k).arg(bit == kZeroRequest ? "zero" : "span");
        }
    }
}

void Detector::updateCalibration(qint64 wallMs)
{
    const bool p0 = m_config.layout == Layout::P0;
    const bool plus = m_config.model == 420 || m_config.model == 421;
    for (int k = 0; k < m_channels.size(); ++k) {
        Channel &c = m_channels[k];
        if (c.sensorCalibDueMs < 0 || wallMs < c.sensorCalibDueMs)
            continue;
        const quint8 p = quint8(k);
        const bool zero = c.sensorCalibBit == kZeroRequest;
        const quint16 error = zero ? kZeroError : kSpanError;
        if (m_config.calibFail.contains(k)) {
            c.calibStatus |= error;
        } else {
            c.calibStatus &= ~error;
            const quint16 zeroReg = p0 ? 0x0150 : 0x0300;
            const int adc = std::clamp(adcFor(k, c.truth), 0, 0xFFFF);
            m_regs.set(H, p, zero ? zeroReg : quint16(zeroReg + 1), quint16(adc));
            c.calibrated = true;
        }
        m_regs.set(H, p, flagsRegister(), quint16(m_regs.get(H, p, flagsRegister()) | c.sensorCalibBit));
        c.sensorCalibDueMs = -1;
        c.sensorCalibBit = 0;
    }

    if (m_bumpDueMs >= 0 && wallMs >= m_bumpDueMs) {
        m_bumpDueMs = -1;
        quint16 options = quint16(m_regs.get(H, A, kOptions) & ~kBumpRunning);
        options = m_config.bumpFail ? quint16(options & ~kBumpPassed) : quint16(options | kBumpPassed);
        m_regs.set(H, A, kOptions, options);
        if (!m_config.bumpFail) {
            const quint32 now = deviceTime(wallMs);
            if (!p0)
                m_regs.set32(I, A, 0x0012, now);
            else if (plus)
                m_regs.set32(I, A, 0x0011, now);
            else
                m_regs.set32(I, A, 0x00FE, now);
        }
    }
}

void Detector::calibrationCommitted(qint64 wallMs, WriteEffect &effect)
{
    const bool p0 = m_config.layout == Layout::P0;
    const bool plus = m_config.model == 420 || m_config.model == 421;
    const quint32 now = deviceTime(wallMs);
    for (int k = 0; k < m_channels.size(); ++k) {
        Channel &c = m_channels[k];
        if (!c.calibrated)
            continue;
        c.calibrated = false;
        if (!p0)
            m_regs.set32(I, quint8(k), 0x0022, now);
        else if (plus)
            m_regs.set32(I, quint8(k), 0x0024, now);
        else if (k < 4)
            m_regs.set32(I, A, quint16(0x00F6 + 2 * k), now);
        effect.notes << QStringLiteral("channel %1 calibration dated %2").arg(k).arg(now);
    }
}

} // namespace sim
