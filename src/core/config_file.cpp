#include "config_file.h"

#include "command.h"
#include "device_image.h"
#include "job_ui.h"
#include "write_read_file.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kDeviceP0 = sizeof(DeviceBlockP0);     // 84
constexpr int kDeviceP1 = sizeof(DeviceBlockP1);     // 108
constexpr int kLanguage = 4;                         // device_language and two reserved bytes
constexpr int kChannelP0 = sizeof(ChannelRecordP0);  // 232
constexpr int kChannelP1 = sizeof(ChannelRecordP1);  // 420
constexpr int kZeroTable = sizeof(ZeroTableP0);      // 40

// First-protocol models that keep a zero table per channel beside the records.
bool hasZeroTablesP0(quint16 code) { return models::of(code).config.zeroTablesP0; }

int channelBytes(int protocol_version, quint16 code)
{
    if (protocol_version == 0)
        return kChannelP0 + (hasZeroTablesP0(code) ? kZeroTable : 0);
    return kChannelP1;
}

int headBytes(int protocol_version) { return (protocol_version == 0 ? kDeviceP0 : kDeviceP1) + kLanguage; }

// Masks and clearings applied to what is saved: no live values, and only the
// option and status bits that are settings.
void clearLiveValues(int protocol_version, AreaP0 &p0, AreaP1 &p1)
{
    if (protocol_version == 0) {
        p0.device.device_options &= 0xEC8C;
        p0.device.device_status &= 0x0003;
        for (ChannelRecordP0 &ch : p0.channel) {
            ch.channel_status = 0;
            ch.concentration = ch.concentration_2 = ch.concentration_3 = 0.0f;
        }
    } else {
        p1.device.device_options &= 0xEE8C;
        p1.device.device_status &= 0x0003;
        p1.device.device_status_2 = 0;
        for (ChannelRecordP1 &ch : p1.channel) {
            ch.channel_status = 0;
            ch.channel_status_hi = 0;
            ch.concentration = ch.concentration_2 = ch.concentration_3 = 0.0f;
        }
    }
}

} // namespace

int ConfigFile::blockSize(const DeviceImage &image)
{
    if (image.protocol_version != 0 && image.protocol_version != 1)
        return 0;
    const int channels = qBound(0, int(image.channel_count), 10);
    return headBytes(image.protocol_version) + channels * channelBytes(image.protocol_version, image.device_code);
}

qint64 ConfigFile::fileSizeOfBlock(int block)
{
    if (block <= 0)
        return 0;
    const qint64 full = block / kBytesPerLine;
    const qint64 rest = block % kBytesPerLine;
    return full * (2 * kBytesPerLine + 2) + (rest ? 2 * rest + 2 : 0);
}

int ConfigFile::acceptedBlockSize(int protocol_version, quint16 device_code)
{
    const ConfigFileRules &rules = models::of(device_code).config;
    int channels = 0;
    if (protocol_version == 0)
        channels = rules.channelsP0;
    else if (protocol_version == 1)
        channels = rules.channelsP1;
    if (channels == 0)
        return 0;
    return headBytes(protocol_version) + channels * channelBytes(protocol_version, device_code);
}

qint64 ConfigFile::acceptedFileSize(int protocol_version, quint16 device_code)
{
    return fileSizeOfBlock(acceptedBlockSize(protocol_version, device_code));
}

int ConfigFile::assemble(const DeviceImage &image, quint8 *block)
{
    const int pv = image.protocol_version;
    if (pv != 0 && pv != 1)
        return 0;
    // The masks apply to a copy: the image itself keeps its live values.
    auto p0 = std::make_unique<AreaP0>(image.p0);
    auto p1 = std::make_unique<AreaP1>(image.p1);
    clearLiveValues(pv, *p0, *p1);

    const int channels = qBound(0, int(image.channel_count), 10);
    int at = 0;
    auto put = [&](const void *src, int n) {
        std::memcpy(block + at, src, size_t(n));
        at += n;
    };
    if (pv == 0) {
        put(&p0->device, kDeviceP0);
        put(&p0->trailer, kLanguage);
        for (int k = 0; k < channels; ++k) {
            put(&p0->channel[k], kChannelP0);
            if (hasZeroTablesP0(image.device_code))
                put(&p0->zero_table[k], kZeroTable);
        }
    } else {
        put(&p1->device, kDeviceP1);
        put(&p1->trailer, kLanguage);
        for (int k = 0; k < channels; ++k)
            put(&p1->channel[k], kChannelP1);
    }
    return at;
}

QByteArray ConfigFile::content(const DeviceImage &image)
{
    quint8 block[kMaxBlockSize] = {};
    const int size = assemble(image, block);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteFileLine(buffer, block, kBytesPerLine, unsigned(size));
    return bytes;
}

bool ConfigFile::Write_config()
{
    // A file that exists is replaced only by a whole new one: the lines go to
    // a file beside it, which takes its name once every line reached the
    // disk. A save that fails (a full disk) leaves the earlier backup as it
    // was. Anything else (a new file, a device) is written in place.
    const QFileInfo target(file_config_out);
    const bool replace = target.exists() && target.isFile();
    const QString path = replace ? file_config_out + QStringLiteral(".part") : file_config_out;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка открытия файла"));
        return false;
    }
    quint8 block[kMaxBlockSize] = {};
    const int size = assemble(m_image, block);
    bool written = WriteFileLine(file, block, kBytesPerLine, unsigned(size));
    // A full disk may only show when the buffered lines are flushed.
    written = file.flush() && written;
    if (written && replace)
        written = ::fsync(file.handle()) == 0;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        if (replace)
            QFile::remove(path);
        m_ui.showError(tr("Ошибка"), tr("Ошибка записи файла"));
        return false;
    }
    if (replace && ::rename(QFile::encodeName(path).constData(), QFile::encodeName(file_config_out).constData()) != 0) {
        QFile::remove(path);
        m_ui.showError(tr("Ошибка"), tr("Ошибка записи файла"));
        return false;
    }
    return true;
}

bool ConfigFile::Read_config()
{
    QFile file(file_config_in);
    if (!file.open(QIODevice::ReadOnly)) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка открытия файла"));
        return false;
    }
    const int pv = m_image.protocol_version;
    const quint16 code = m_image.device_code;
    const int expectedBlock = acceptedBlockSize(pv, code);
    const qint64 fileSize = file.size();
    // A model without a configuration file accepts no file, not even an empty one.
    if (expectedBlock == 0 || fileSize != fileSizeOfBlock(expectedBlock)) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка размера файла конфигурации"));
        return false;
    }

    quint8 block[kMaxBlockSize] = {};
    quint64 counter = 0;
    quint64 position = 0;
    bool tooLong = false;
    Command::ProgressDialogInit(m_ui, tr("Выполнение процесса..."), tr("Завершить"), 0, 100);
    QElapsedTimer time_prog;
    time_prog.start();
    bool cancelled = false;
    for (;;) {
        m_ui.processEvents();
        const int value = int(position * 100 / quint64(fileSize));
        m_ui.setValue(value);
        if (m_ui.cancelled()) {
            cancelled = true;
            break;
        }
        position = ReadFileLine(file, block, counter, position, sizeof block, &tooLong);
        if (position == 0 || tooLong)
            break;
        if (value > 0) {
            // Whole seconds: the words for them follow the number.
            const int seconds = int(time_prog.elapsed() / 1000.0 * (100 - value) / value);
            m_ui.setLabel(tr("Выполнение процесса,\nосталось %n секунд", nullptr, seconds));
        }
    }
    m_ui.close();
    // The text read again, to hold it against the lines the block makes.
    file.seek(0);
    const QByteArray text = file.readAll();
    file.close();
    // Nothing of a cancelled load reaches the image, so nothing half loaded
    // can be written to a detector.
    if (cancelled)
        return false;
    // A file of the right size whose digits do not make exactly the block
    // (characters other than hexadecimal digits, a line ended differently)
    // is not a configuration file of this model.
    if (tooLong || counter != quint64(expectedBlock)) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка размера файла конфигурации"));
        return false;
    }
    // A stray character in place of a digit still decodes to a line of 20
    // bytes (the digits pair up from the end of the line), with every byte
    // before it shifted: the file must be, letter case aside, exactly the
    // lines its block makes.
    QByteArray lines;
    lines.reserve(text.size());
    for (int at = 0; at < expectedBlock; at += int(kBytesPerLine)) {
        const int n = qMin(int(kBytesPerLine), expectedBlock - at);
        lines += QByteArray::fromRawData(reinterpret_cast<const char *>(block + at), n).toHex().toUpper();
        lines += "\r\n";
    }
    if (text.toUpper() != lines) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка формата файла конфигурации"));
        return false;
    }

    // The block goes into a scratch copy of the area first; the image takes
    // the copy only once it is complete.
    const int channels = (expectedBlock - headBytes(pv)) / channelBytes(pv, code);
    int at = 0;
    auto take = [&](void *dst, int n) {
        std::memcpy(dst, block + at, size_t(n));
        at += n;
    };
    if (pv == 0) {
        auto area = std::make_unique<AreaP0>(m_image.p0);
        take(&area->device, kDeviceP0);
        take(&area->trailer, kLanguage);
        for (int k = 0; k < channels; ++k) {
            take(&area->channel[k], kChannelP0);
            if (hasZeroTablesP0(code))
                take(&area->zero_table[k], kZeroTable);
        }
        area->device.archive_start_address = m_image.p0.device.archive_start_address;
        area->device.archive_current_address = m_image.p0.device.archive_current_address;
        area->device.device_options |= 0x20;
        m_image.p0 = *area;
    } else {
        auto area = std::make_unique<AreaP1>(m_image.p1);
        take(&area->device, kDeviceP1);
        take(&area->trailer, kLanguage);
        for (int k = 0; k < channels; ++k)
            take(&area->channel[k], kChannelP1);
        area->device.archive_start_address = m_image.p1.device.archive_start_address;
        area->device.archive_current_address = m_image.p1.device.archive_current_address;
        area->device.device_options |= 0x20;
        m_image.p1 = *area;
    }
    return true;
}
