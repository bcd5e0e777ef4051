#include "device_models.h"

#include <array>

namespace {

DeviceModel row(quint16 code, quint16 channels, qint16 offCode, double timeUnit, ModelFamily family,
                int recordSize, ModelLook look)
{
    DeviceModel m;
    m.code = code;
    m.detector = true;
    m.channelCount = channels;
    m.channelOffCode = offCode;
    m.deviceTimeUnitS = timeUnit;
    m.family = family;
    m.archiveRecordSize = recordSize;
    m.p1CountRow = 1;
    m.look = look;
    return m;
}

// The names a row is offered under for offline work.
DeviceModel offline(DeviceModel m, const char *p0, const char *p1)
{
    m.offlineNameP0 = p0;
    m.offlineNameP1 = p1;
    return m;
}

std::array<DeviceModel, 9> buildTable()
{
    using F = ModelFamily;
    using L = ModelLook;
    DeviceModel m411 = row(411, 1, 7, 0.9375, F::M1, 48, L::M1);
    m411.rangePreSendEveryAttempt = true;
    DeviceModel m404 = row(404, 4, 7, 1.0, F::M4, 120, L::M4);
    // The 404 gets no wake-up bytes before a request and the long first-reply timeout.
    m404.preSend = false;
    m404.longFirstReply = true;
    DeviceModel m421 = row(421, 4, 170, 1.0, F::M4Plus, 120, L::M4Plus);
    m421.inputMap = InputMapP0::PerChannel;
    m421.p1ShortCountFirmware = 11;
    DeviceModel m420 = row(420, 6, 170, 1.0, F::M4Plus, 168, L::M4Plus);
    m420.inputMap = InputMapP0::PerChannel;
    // Ten channels, but no first-protocol sequences and no look of its own.
    DeviceModel m430 = row(430, 10, 170, 1.0, F::None, 0, L::NoDevice);
    DeviceModel m999;
    m999.code = models::BootloaderCode;
    m999.look = L::Bootloader;

    // Order of the offline choice: the p0 names of the rows, then the p1 names.
    return {{
        offline(m411, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.01"), nullptr),
        offline(row(412, 1, 170, 1.0, F::M1, 48, L::M1), nullptr,
                QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M1 v0.02")),
        offline(m404, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.01"),
                QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 v0.02")),
        row(405, 4, 170, 1.0, F::M4, 120, L::M4),
        // An M4 like 404 and 405; handled like 405.
        row(406, 4, 170, 1.0, F::M4, 120, L::M4),
        offline(m421, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.01"),
                QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus(4) v0.02")),
        offline(m420, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.01"),
                QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M4 Plus v0.02")),
        offline(m430, nullptr, QT_TRANSLATE_NOOP("Connect_com_port", "IVRA M5 Plus v0.02")),
        m999,
    }};
}

const std::array<DeviceModel, 9> &table()
{
    static const std::array<DeviceModel, 9> rows = buildTable();
    return rows;
}

} // namespace

namespace models {

const DeviceModel *find(quint16 code)
{
    for (const DeviceModel &m : table())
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

const DeviceModel *begin() { return table().data(); }
const DeviceModel *end() { return table().data() + table().size(); }

} // namespace models

bool isPlus(quint16 code) { return models::of(code).family == ModelFamily::M4Plus; }
