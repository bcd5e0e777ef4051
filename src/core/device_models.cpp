#include "device_models.h"

#include <QCoreApplication>

#include <iterator>

namespace {

using F = ModelFamily;
using L = ModelLook;
using S = SensorTypeSet;
using C = CircuitBoard;
using Lcd = LcdFormulas;
using Id = FirmwareIdentity;
constexpr InputMapP0 Dev = InputMapP0::DevicePage;
constexpr InputMapP0 Chan = InputMapP0::PerChannel;

// Firmware of the M4 Plus and of the 405 and 412: 490 KiB of flash.
constexpr qint64 kFlash490K = 501760;
// The M4 Plus names its serial number and archive files with seven digits.
#define PLUS_NAMES "IVM4P", "IVRAM4P", 7, "IMP_CREATOR"

// One row per model code, in the order the offline choice offers them (the
// p0 names of the rows, then the p1 names). Columns as in DeviceModel:
//   code, detector, channels, channel-off code, time unit (s), family,
//   archive record bytes, pre-send, long first reply, range pre-send every
//   attempt, p0 input map, p1 count row, p1 short-count firmware, look,
//   offline names (p0, p1),
//   settings pages {sensor types, circuit, front end bias only, LCD formulas,
//     sensor cells, navigation},
//   configuration file {channels p0, channels p1, zero tables p0},
//   archive {fault bits, warning bits, names},
//   firmware {mode, flashes after transfer, identity, identity width, flash
//     bytes, flash bytes mode 2, mode 0 start, mode 2 signature, identity
//     addresses}.
const DeviceModel kModels[] = {
    {411, true, 1, 7, 0.9375, F::M1, 48, true, false, true, Dev, 1, -1, L::M1,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.01"), nullptr,
     {S::OxygenOrOther, C::Analog, false, Lcd::NotOffered, 0, false},
     {1, 0, false},
     {0x0008, 0x0000},
     {1, false, Id::NotChecked, 0, 108544, 108544}},
    {412, true, 1, 170, 1.0, F::M1, 48, true, false, false, Dev, 1, -1, L::M1,
     nullptr, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.02"),
     {S::OxygenOrOther, C::GainSteps, false, Lcd::NotOffered, 0, false},
     {1, 0, false},
     {0x0008, 0x0000},
     {1, false, Id::OwnCodeOrWidth, 3, kFlash490K, kFlash490K}},
    // The 404 gets no wake-up bytes before a request, and the long first-reply
    // timeout. Its firmware has a mode of its own (mode 2) and the identity
    // at other addresses.
    {404, true, 4, 7, 1.0, F::M4, 120, false, true, false, Dev, 1, -1, L::M4,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.01"), QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.02"),
     {S::FixedSlots, C::Analog, false, Lcd::ByChannel, 0, false},
     {4, 4, false},
     {0x0018, 0x0020},
     {1, true, Id::OwnCode, 0, 172800, 108544, 0x08000000, true, 0x00000000, 0x0802FC00}},
    {405, true, 4, 170, 1.0, F::M4, 120, true, false, false, Dev, 1, -1, L::M4, nullptr, nullptr,
     {S::FixedSlots, C::Analog, true, Lcd::ByChannel, 0, true},
     {4, 4, false},
     {0x0018, 0x0220},
     {1, true, Id::OwnCodeOrWidth, 4, kFlash490K, kFlash490K, 0x08000000}},
    // An M4 like 404 and 405; handled like 405 on the link.
    {406, true, 4, 170, 1.0, F::M4, 120, true, false, false, Dev, 1, -1, L::M4, nullptr, nullptr,
     {S::FixedSlotsSingleCatalytic, C::Analog, false, Lcd::ByChannel, 0, false},
     {4, 0, false},
     {0x0018, 0x03E0},
     {1, true, Id::Present, 0, -1, -1, 0x08000000}},
    // Firmware 11 of the 421 has the short second-protocol blocks.
    {421, true, 4, 170, 1.0, F::M4Plus, 120, true, false, false, Chan, 1, 11, L::M4Plus,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.01"),
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.02"),
     {S::AnyPerChannel, C::Pro, false, Lcd::ByChannel, 4, true},
     {4, 4, true},
     {0x0008, 0x03E0, PLUS_NAMES},
     {1, true, Id::OwnCodeOrWidth, 5, kFlash490K, kFlash490K, 0x08000000}},
    {420, true, 6, 170, 1.0, F::M4Plus, 168, true, false, false, Chan, 1, -1, L::M4Plus,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.01"),
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.02"),
     {S::AnyPerChannel, C::Pro, false, Lcd::NoneOnly, 4, true},
     {6, 6, true},
     {0x0008, 0x03E0, PLUS_NAMES},
     {1, true, Id::OwnCodeOrWidth, 5, kFlash490K, kFlash490K, 0x08000000}},
    // Ten channels, but no first-protocol sequences, no look of its own, no
    // configuration file and no firmware update.
    {430, true, 10, 170, 1.0, F::None, 0, true, false, false, Dev, 1, -1, L::NoDevice,
     nullptr, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M5 Plus v0.02"),
     {S::AnyPerChannel, C::Pro, false, Lcd::NoneOnly, 6, true},
     {0, 0, true},
     {0x0008, 0x03E0},
     {}},
    // The bootloader: no channels of its own, the short count row. It takes
    // the six-channel first-protocol configuration file, and images in mode 0.
    {models::BootloaderCode, false, 0, 0, 1.0, F::None, 0, true, false, false, Dev, 0, -1, L::Bootloader,
     nullptr, nullptr,
     {},
     {6, 0, false},
     {},
     {0, false, Id::Present, 0, -1, -1, 0x5000}},
};

#undef PLUS_NAMES

QString padded(const char *prefix, quint32 serial, int digits)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(serial, digits, 10, QLatin1Char('0'));
}

} // namespace

namespace models {

const DeviceModel *find(quint16 code)
{
    for (const DeviceModel &m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

const DeviceModel &of(quint16 code)
{
    static const DeviceModel unknown;
    const DeviceModel *m = find(code);
    return m ? *m : unknown;
}

const DeviceModel *begin() { return std::begin(kModels); }
const DeviceModel *end() { return std::end(kModels); }

bool singleChannel(const DeviceModel &m) { return m.detector && m.channelCount == 1; }

QStringList lcdFormulas(const DeviceModel &m, int channel)
{
    QStringList list{QCoreApplication::translate("DeviceSetting_4_Window", "Нет")};
    if (m.pages.lcdFormulas != LcdFormulas::ByChannel)
        return list;
    // The gases of the fixed slots: two toxic, oxygen, and the fourth sensor.
    switch (channel) {
    case 0: list << QStringLiteral("CO"); break;
    case 1: list << QStringLiteral("H2S"); break;
    case 2: list << QStringLiteral("O2"); break;
    case 3: list << QStringLiteral("CH") << QStringLiteral("CH2") << QStringLiteral("H2") << QStringLiteral("CO2"); break;
    default: break;
    }
    return list;
}

qint64 firmwareSizeLimit(const DeviceModel &m, int mode)
{
    return mode == 2 ? m.firmware.flashBytesMode2 : m.firmware.flashBytes;
}

QString serialLabel(const DeviceModel &m, quint32 serial)
{
    return padded(m.archive.serialPrefix, serial, m.archive.serialDigits);
}

QString archiveFileName(const DeviceModel &m, quint32 serial)
{
    return padded(m.archive.archiveFilePrefix, serial, m.archive.serialDigits) + QLatin1String(".txt");
}

QString syncReportName(const DeviceModel &m, quint32 serial)
{
    return padded(m.archive.syncReportPrefix, serial, 8);
}

QString displayName(quint16 code)
{
    const DeviceModel *m = find(code);
    QString product;
    if (m) {
        switch (m->look) {
        case ModelLook::M1: product = QStringLiteral("M1"); break;
        case ModelLook::M4: product = QStringLiteral("M4"); break;
        case ModelLook::M4Plus: product = QStringLiteral("M4 Plus"); break;
        case ModelLook::NoDevice:
            // The one ten-channel detector without a look of its own.
            if (m->detector && m->channelCount == 10)
                product = QStringLiteral("M5 Plus");
            break;
        case ModelLook::Bootloader: break;
        }
    }
    return product.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(product).arg(code);
}

} // namespace models

bool isPlus(quint16 code) { return models::of(code).family == ModelFamily::M4Plus; }
