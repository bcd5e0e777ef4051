// The archive as a chart: what an archive file (download or synchronised,
// hex lines of one record each) holds, laid out on one time axis.
//
// - one value series per channel, in the channel's display unit, converted
//   exactly as the archive report converts a measurement row;
// - each channel's thresholds 1 and 2 as steps over time: from the device
//   image at the first record, then from every event record;
// - alarm episodes (one for each of channel status bits 0..5) and fault
//   episodes (channel bit 6, each of the device's fault bits) with their
//   start and end times;
// - events as markers: power on and off, firmware update, settings changed,
//   bump test, calibration, damaged record;
// - gaps where the detector was off: a value series breaks there (a NaN
//   sample), so no line is ever drawn across them.
//
// Widgets draw it; nothing here needs them, so it is tested headless.
#pragma once

#include "archive_records.h"

#include <QCoreApplication>
#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

class Command;

namespace archive {

// Per-pixel-column decimation of one channel for the time range [from, to]
// drawn `columns` pixels wide. Of the samples falling in one column it keeps
// the first, the lowest, the highest and the last, in time order: every peak
// and dip survives, and the line drawn through the kept points covers the
// same pixels as the line through all of them. A NaN value (no value) gives a
// NaN point, where the drawn line breaks. The nearest sample on either side
// of the range is kept too, so that the line runs to the edges of the plot.
// `t` is sorted. Columns of 0 or an empty range give no points.
QVector<QPointF> decimate(const double *t, const float *v, int n, double from, double to, int columns);

// The lowest and highest value of a channel's samples per block of 16, of
// 256, of 4,096, ... samples, and where each first occurs; a block that holds
// a NaN is marked. Built once when the archive is read, it lets decimate()
// take a whole block that falls in one pixel column in one step instead of
// sample by sample, so a redraw costs in proportion to the plot's width, not
// to the samples in view; the points it keeps are the same.
class DecimationSummary
{
public:
    struct Block
    {
        float lowest, highest;   // NaN samples aside (+inf and -inf: all NaN)
        int lowestAt, highestAt; // sample indices; lowestAt -1: a NaN within
    };
    static constexpr int kShift = 4; // 16 blocks of a level make one of the next

    void build(const float *v, int n);
    void clear() { m_levels.clear(); m_samples = 0; }
    int samples() const { return m_samples; }
    // Levels 1, 2, ...: blocks of 16, 256, ... samples; only whole blocks
    // are kept (the samples after the last one are looked at one by one).
    int levels() const { return int(m_levels.size()); }
    int blockShift(int level) const { return kShift * level; }
    const Block &block(int level, int index) const { return m_levels[size_t(level - 1)][size_t(index)]; }
    // Bytes held.
    qint64 size() const;

private:
    std::vector<std::vector<Block>> m_levels;
    int m_samples = 0;
};

// The same points as decimate() above, found with the help of `summary`
// (built over the same `v` and `n`; null: sample by sample).
QVector<QPointF> decimate(const double *t, const float *v, int n, double from, double to, int columns,
                          const DecimationSummary *summary);

// The lowest and highest value, NaN aside, of the samples decimate() looks
// at for [from, to] (those in it and the nearest on either side): the lowest
// and highest of the points it keeps at any width. Through `summary` (as
// above) it costs a few steps per level instead of one per sample. False
// when none of them has a value.
bool valueRange(const double *t, const float *v, int n, double from, double to, const DecimationSummary *summary,
                double *lowest, double *highest);

struct ThresholdStep
{
    double time;        // ms since the epoch, from when these values hold
    float threshold1;   // display units
    float threshold2;
};

struct ChartChannel
{
    int index = 0;          // channel number from 0
    QString name;           // "1.CH4", or "Канал 1" without a matching device image
    QString unit;           // "PPM", "mg/m3", "%LEL", "%VOL"
    QVector<float> values;  // one per chart sample; NaN: no value (switched off, gap)
    QVector<ThresholdStep> thresholds;
    bool hasValues = false; // at least one sample with a value
};

struct ChartEpisode
{
    enum Kind { Alarm, Fault };
    Kind kind = Alarm;
    int channel = -1;       // -1: the device itself (memory or measuring chip)
    quint16 bits = 0;       // the status bit of the episode
    double start = 0;       // ms since the epoch: first record showing it
    double end = 0;         // the record that showed it over (or the last record)
};

struct ChartMarker
{
    enum Kind { PowerOn, PowerOff, FirmwareUpdate, SettingsChanged, BumpTest, Calibration, Damaged };
    Kind kind = PowerOn;
    double time = 0;        // ms since the epoch
    quint32 number = 0;     // record number
    QVector<int> channels;  // settings changed, calibration: the channels concerned
};

struct ChartGap
{
    double start = 0;       // ms: power off (or the last record before an unannounced power on)
    double end = 0;         // ms: the next power on
};

class ArchiveChart
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveChart)
public:
    enum class Failure { None, CannotOpen, Empty, Foreign };

    // Reads an archive file. Values, thresholds and names come from the device
    // image when it describes the detector that wrote the file (same channel
    // count and, when the file's name carries one, the same serial number);
    // otherwise the values are shown in each channel's base unit without the
    // image's factors, and deviceNote() says so. False, with failure() and
    // error(), for a file that cannot be opened, is empty or is not an archive.
    bool load(const QString &path, Command &cmd);

    Failure failure() const { return m_failure; }
    QString error() const { return m_error; }
    // Empty when the device image was used; otherwise why not.
    QString deviceNote() const { return m_deviceNote; }

    // Sample times, ms since the epoch, sorted; shared by all channels.
    QVector<double> times;
    QVector<ChartChannel> channels;
    QVector<ChartEpisode> episodes;
    QVector<ChartMarker> markers;
    QVector<ChartGap> gaps;

    int recordSize = 0;
    int records = 0;        // records read
    int measurements = 0;   // measurement records among them
    int skippedLines = 0;   // lines of another length (a cut last line)
    double firstTime = 0;   // ms: earliest and latest record time
    double lastTime = 0;
    quint32 serialNumber = 0; // from the file name; 0 when it has none

    // The decimated line of channel k for the visible range (see decimate()),
    // through the channel's summary when it matches its values.
    QVector<QPointF> line(int k, double from, double to, int columns) const;
    // The value range of channel k's line for the visible range (see
    // valueRange()), through the channel's summary.
    bool valueRange(int k, double from, double to, double *lowest, double *highest) const;
    // The lines of the channels marked in `which` (by channel; unmarked ones
    // get none), decimated on both cores when they are long.
    QVector<QVector<QPointF>> lines(const QVector<bool> &which, double from, double to, int columns) const;
    // Builds the decimation summaries of the channels anew: load() does it;
    // whoever changes `times` or a channel's values afterwards calls it again.
    void summarize();
    // Thresholds 1 and 2 of channel k in force at `time`; false before any.
    bool thresholdsAt(int k, double time, float *t1, float *t2) const;

    // Texts shown on the chart and in its read-out.
    QString markerText(const ChartMarker &m) const;
    QString episodeText(const ChartEpisode &e) const;

private:
    bool fail(Failure failure, const QString &text);

    QVector<DecimationSummary> m_summaries; // by channel

    Failure m_failure = Failure::None;
    QString m_error;
    QString m_deviceNote;
};

} // namespace archive
