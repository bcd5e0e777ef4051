/*
 * Reads a service-history configuration snapshot into a scratch DeviceImage and turns it into text
 * the history can show and compare. load() writes the bytes to a temporary file and runs
 * ConfigFile::Read_config on it, once for each protocol whose accepted file size equals the
 * snapshot's size. SilentJob stands in for the operator and keeps the reader's error text.
 * intervals() and fields() read only the area that matches protocol_version, with the channel
 * count bounded to 0..10. difference() matches two field lists by key.
 */
#include "config_snapshot.h"

#include "channel_bits.h"
#include "config_file.h"
#include "device_image.h"
#include "device_models.h"
#include "job_ui.h"
#include "value_tables.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryFile>

namespace SnapshotImage {

using namespace ChannelBits;

namespace {

// Layout p0: bits 0-14 of a threshold are its count.
constexpr quint16 ThresholdCountMax = 0x7FFF;

// The catalogue files these texts under the namespace's name.
QString tr(const char *text) { return QCoreApplication::translate("SnapshotImage", text); }

// The reader's operator for a load nobody watches: no events processed (the
// history window loads from its paint path), errors kept for the caller.
class SilentJob : public JobUi
{
public:
    void open(const QString &, const QString &, int, int) override {}
    void close() override {}
    void processEvents() override {}
    void setValue(int) override {}
    void setLabel(const QString &) override {}
    // Never reports a cancel, so a silent load cannot take the reader's cancel path, which returns
    // false without a message.
    bool cancelled() const override { return false; }
    // Keeps only the latest message. load() copies it into its reason when the read returns false.
    void showError(const QString &, const QString &text) override { error = text; }
    // Every question the reader asks gets false as its answer.
    bool ask(const QString &, const QString &) override { return false; }
    QString error;
};

// Reads a fixed-size char field that may have no terminator. It keeps the bytes before the first
// NUL, or all `size` bytes when there is none, then trims whitespace. For example, "CH4\0\0\0"
// with size 6 gives "CH4".
QString text(const char *chars, int size)
{
    QByteArray b(chars, size);
    const int end = b.indexOf('\0');
    if (end >= 0)
        b.truncate(end);
    return QString::fromLatin1(b).trimmed();
}

// Uses six significant digits in whichever of fixed or exponent form is shorter, so 12.5 shows as
// "12.5" and 1234567 as "1.23457e+06".
QString number(double v) { return QString::number(v, 'g', 6); }

QString unitName(int index) { return QString::fromLatin1(valueTableEntry(UnitMeasure, index)); }

// A channel counts as on only when its channel_page equals its 0-based index k. For example,
// record 3 is on with channel_page 3; the off code or any other value reads as off. `image` is not
// consulted.
template <typename Record>
bool channelOn(const DeviceImage &image, const Record &ch, int k)
{
    Q_UNUSED(image);
    return ch.channel_page == qint16(k);
}

} // namespace

// Zero entries are skipped, and the result is 0 when no channel has an interval. For example, {0,
// 30, 14} gives 14.
int Intervals::shortestCalibrationDays() const
{
    int shortest = 0;
    for (int d : calibrationDays)
        if (d > 0 && (shortest == 0 || d < shortest))
            shortest = d;
    return shortest;
}

// Tries layout p0, then p1. Only the reason from the last attempted layout reaches `error`; when
// neither file size matches, the model-mismatch text stays.
std::unique_ptr<DeviceImage> load(const QByteArray &content, quint16 model, QString *error)
{
    const DeviceModel *m = models::find(model);
    QString why = tr("Файл конфигурации не подходит к модели прибора");
    for (int pv : {0, 1}) {
        if (ConfigFile::acceptedFileSize(pv, model) != content.size())
            continue;
        // The reader takes a file name, so the bytes go through a temporary file, which is removed
        // when `file` leaves scope. The flush makes the whole content readable to the reader that
        // opens the file by name.
        QTemporaryFile file;
        if (!file.open() || file.write(content) != content.size() || !file.flush()) {
            why = tr("Ошибка открытия файла");
            continue;
        }
        auto image = std::make_unique<DeviceImage>();
        image->protocol_version = qint16(pv);
        image->device_code = model;
        // An unknown model leaves the image's defaults: one channel, off code 170 and 0.9375 s per
        // time unit.
        if (m) {
            image->channel_count = m->channelCount;
            image->channel_off_code = m->channelOffCode;
            image->device_time_unit_s = m->deviceTimeUnitS;
        }
        SilentJob job;
        ConfigFile reader(*image, job);
        reader.file_config_in = file.fileName();
        // Read_config changes the image only when it returns true, so a rejected image is simply
        // dropped.
        if (reader.Read_config()) {
            return image;
        }
        why = job.error;
    }
    if (error)
        *error = why;
    return nullptr;
}

Intervals intervals(const DeviceImage &image)
{
    Intervals out;
    // channel_count comes from the detector or the file. Bounding it to the ten records of each
    // area keeps every index inside the arrays.
    const int channels = qBound(0, int(image.channel_count), 10);
    if (image.protocol_version == 0) {
        out.bumpDays = image.p0.device.bump_interval;
        // A channel that is off contributes 0, so position k still matches channel k.
        for (int k = 0; k < channels; ++k)
            out.calibrationDays << (channelOn(image, image.p0.channel[k], k) ? image.p0.channel[k].calib_interval : 0);
    } else {
        out.bumpDays = image.p1.device.bump_interval;
        for (int k = 0; k < channels; ++k)
            out.calibrationDays << (channelOn(image, image.p1.channel[k], k) ? image.p1.channel[k].calib_interval : 0);
    }
    return out;
}

namespace {

template <typename Record, typename Value>
void channelFields(QVector<Field> &out, const DeviceImage &image, const Record &ch, int k, Value value)
{
    // Names count channels from 1 and keys from 0. Channel index 1 with formula "CH4" gets the
    // prefix "Канал 2 (CH4): " and keys beginning "ch1.".
    const QString gas = text(ch.gas_formula, sizeof ch.gas_formula);
    const QString head = (gas.isEmpty() ? tr("Канал %1").arg(k + 1) : tr("Канал %1 (%2)").arg(k + 1).arg(gas))
                         + QStringLiteral(": ");
    const QString key = QStringLiteral("ch%1.").arg(k);
    // Values are converted into the base unit, so the suffix names the base unit rather than the
    // displayed one.
    const QString unit = QLatin1Char(' ') + unitName(unitBase(ch.display_format));
    auto add = [&](const char *id, const QString &name, const QString &v) {
        out << Field{key + QLatin1String(id), head + name, v};
    };
    const bool on = channelOn(image, ch, k);
    add("on", tr("Канал включен"), on ? tr("да") : tr("нет"));
    add("sensor", tr("Имя сенсора"), text(ch.sensor_name, sizeof ch.sensor_name));
    add("gas", tr("Формула газа"), gas);
    add("unit", tr("Ед. измерения(Отображаемая)"), unitName(unitShown(ch.display_format)));
    add("base", tr("Ед. измерения(Базовая)"), unitName(unitBase(ch.display_format)));
    add("decimals", tr("Дискретность(Отображаемая)"), QString::number(decimalsShown(ch.display_format)));
    // The second argument marks a threshold, which lets the p0 converter strip the direction bit
    // before dividing.
    add("lim1", tr("Порог 1"), number(value(ch.alarm_threshold_1, true)) + unit);
    add("lim2", tr("Порог 2"), number(value(ch.alarm_threshold_2, true)) + unit);
    add("lim3", tr("Порог 3"), number(value(ch.alarm_threshold_3, true)) + unit);
    add("lim4", tr("Верхнее значение диапазона"), number(value(ch.alarm_threshold_4, false)) + unit);
    add("hyst", tr("Гистерезис"), number(value(ch.hysteresis, false)) + unit);
    add("twa", tr("Порог TWA"), number(value(ch.twa_limit, false)) + unit);
    add("stel", tr("Порог STEL"), number(value(ch.stel_limit, false)) + unit);
    // Converts device time units to minutes. For example, 64 units × 0.9375 s gives 60 s, shown as
    // "1 мин".
    add("stelint", tr("Интервал STEL"),
        tr("%1 мин").arg(number(ch.stel_interval * image.device_time_unit_s / 60.0)));
    add("calgas", tr("Концетрация калиб. газа"), number(value(ch.calib_gas_concentration, false)) + unit);
    add("calint", tr("Интервал калибровки"), tr("%1 дн.").arg(ch.calib_interval));
}

} // namespace

QVector<Field> fields(const DeviceImage &image)
{
    QVector<Field> out;
    const int channels = qBound(0, int(image.channel_count), 10);
    const Intervals iv = intervals(image);
    out << Field{QStringLiteral("bump"), tr("Интервал BUMP TEST"), tr("%1 дн.").arg(iv.bumpDays)};
    const quint8 *archive = image.protocol_version == 0 ? image.p0.device.archive_interval
                                                        : image.p1.device.archive_interval;
    out << Field{QStringLiteral("archive"), tr("Интервал записи архива"),
                 tr("%1 мин, при превышении порога %2 с").arg(archive[0]).arg(archive[1])};
    for (int k = 0; k < channels; ++k) {
        if (image.protocol_version == 0) {
            const ChannelRecordP0 &ch = image.p0.channel[k];
            // A zero discreteness_base is treated as 1 so the division stays defined. For example,
            // a threshold word 0x80FA with base 10 gives 250 / 10 = 25, and its bit 15 shows up as
            // a falling threshold.
            const double div = ch.discreteness_base ? double(ch.discreteness_base) : 1.0;
            channelFields(out, image, ch, k, [&](quint16 counts, bool threshold) {
                return (threshold ? (counts & ThresholdCountMax) : counts) / div;
            });
            const bool falling[] = {bool(ch.alarm_threshold_1 & ThresholdFallingP0),
                                    bool(ch.alarm_threshold_2 & ThresholdFallingP0),
                                    bool(ch.alarm_threshold_3 & ThresholdFallingP0)};
            for (int t = 0; t < 3; ++t)
                out << Field{QStringLiteral("ch%1.fall%2").arg(k).arg(t + 1),
                             tr("Канал %1: Порог %2 убыв.").arg(k + 1).arg(t + 1), falling[t] ? tr("да") : tr("нет")};
        } else {
            const ChannelRecordP1 &ch = image.p1.channel[k];
            // Layout p1 stores floats already in the base unit, so the threshold flag is ignored.
            channelFields(out, image, ch, k, [](float v, bool) { return double(v); });
            // Thresholds 1-3 take their direction from channel_flags bits 10-12.
            for (int t = 0; t < 3; ++t)
                out << Field{QStringLiteral("ch%1.fall%2").arg(k).arg(t + 1),
                             tr("Канал %1: Порог %2 убыв.").arg(k + 1).arg(t + 1),
                             (ch.channel_flags & (1u << (10 + t))) ? tr("да") : tr("нет")};
        }
    }
    return out;
}

// The older fields are indexed by key. Each newer field that is found is compared and then erased
// from the index, so whatever remains afterwards exists only in the older snapshot and is appended
// last. Equal values produce no change.
QVector<Change> difference(const DeviceImage &before, const DeviceImage &after)
{
    const QVector<Field> a = fields(before);
    const QVector<Field> b = fields(after);
    QHash<QString, int> older;
    for (int i = 0; i < a.size(); ++i)
        older.insert(a[i].key, i);
    QVector<Change> out;
    for (const Field &f : b) {
        const auto it = older.constFind(f.key);
        if (it == older.constEnd()) {
            out << Change{f.name, QString(), f.value};
            continue;
        }
        if (a[*it].value != f.value)
            out << Change{f.name, a[*it].value, f.value};
        older.erase(it);
    }
    for (const Field &f : a)
        if (older.contains(f.key))
            out << Change{f.name, f.value, QString()};
    return out;
}

} // namespace SnapshotImage
