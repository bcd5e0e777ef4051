#include "device_models.h"

#include <iterator>

namespace {

using F = ModelFamily;
using L = ModelLook;
constexpr InputMapP0 Dev = InputMapP0::DevicePage;
constexpr InputMapP0 Chan = InputMapP0::PerChannel;

// One row per model code, in the order the offline choice offers them (the
// p0 names of the rows, then the p1 names). Columns as in DeviceModel:
//   code, detector, channels, channel-off code, time unit (s), family,
//   archive record bytes, pre-send, long first reply, range pre-send every
//   attempt, p0 input map, p1 count row, p1 short-count firmware, look,
//   offline names (p0, p1).
const DeviceModel kModels[] = {
    {411, true, 1, 7, 0.9375, F::M1, 48, true, false, true, Dev, 1, -1, L::M1,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.01"), nullptr},
    {412, true, 1, 170, 1.0, F::M1, 48, true, false, false, Dev, 1, -1, L::M1,
     nullptr, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.02")},
    // The 404 gets no wake-up bytes before a request, and the long first-reply timeout.
    {404, true, 4, 7, 1.0, F::M4, 120, false, true, false, Dev, 1, -1, L::M4,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.01"), QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.02")},
    {405, true, 4, 170, 1.0, F::M4, 120, true, false, false, Dev, 1, -1, L::M4, nullptr, nullptr},
    // An M4 like 404 and 405; handled like 405.
    {406, true, 4, 170, 1.0, F::M4, 120, true, false, false, Dev, 1, -1, L::M4, nullptr, nullptr},
    // Firmware 11 of the 421 has the short second-protocol blocks.
    {421, true, 4, 170, 1.0, F::M4Plus, 120, true, false, false, Chan, 1, 11, L::M4Plus,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.01"),
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.02")},
    {420, true, 6, 170, 1.0, F::M4Plus, 168, true, false, false, Chan, 1, -1, L::M4Plus,
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.01"),
     QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.02")},
    // Ten channels, but no first-protocol sequences and no look of its own.
    {430, true, 10, 170, 1.0, F::None, 0, true, false, false, Dev, 1, -1, L::NoDevice,
     nullptr, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M5 Plus v0.02")},
    // The bootloader: no channels of its own, the short count row.
    {models::BootloaderCode, false, 0, 0, 1.0, F::None, 0, true, false, false, Dev, 0, -1, L::Bootloader,
     nullptr, nullptr},
};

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
