// The small trend under a live reading: the channel's last minutes as a line
// (broken where the channel was off, its sensor faulty or the read failed),
// with its alarm thresholds 1 and 2 as dashed lines, the newest reading at
// the right edge. It only draws what a trend::LiveTrend holds; the page that
// reads the detector records into it.
#pragma once

#include "live_trend.h"

#include <QtCharts/QChartView>
#include <QVector>
#include <QWidget>

namespace QtCharts {
class QCategoryAxis;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

class TrendChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit TrendChartView(QWidget *parent = nullptr);

    // Draws channel k of `trend`: its samples over the trend's time window
    // ending at the newest sample, and the thresholds; `decimals` for the
    // value labels.
    void showTrend(const trend::LiveTrend &trend, int k, const trend::Thresholds &thresholds, int decimals);

    // What is drawn, for tests: the line's points as (seconds before the
    // newest sample, value), one segment after the other; threshold n (1 or
    // 2) as drawn, NaN when it is not.
    QVector<QPointF> drawnPoints() const;
    int drawnSegments() const;
    double drawnThreshold(int n) const;
    double valueMin() const;
    double valueMax() const;

private:
    QtCharts::QLineSeries *segment(int i);

    QtCharts::QCategoryAxis *m_time;
    double m_minutes = 0; // minutes the time axis shows
    QtCharts::QValueAxis *m_value;
    QVector<QtCharts::QLineSeries *> m_segments;
    int m_used = 0;
    QtCharts::QLineSeries *m_threshold[2];
};

// The trend of a measurement tile, drawn as a sparkline to the right of its
// reading so that the tile stays one row high: the channel's last minutes as
// a line (broken like the chart's), thresholds 1 and 2 as short dashed lines
// in their colours, no axes and no labels. Its tooltip gives the minutes
// shown and the lowest and highest reading. The scale is the chart's: the
// readings and both thresholds, and the whole minutes the history holds.
class TrendSparkline : public QWidget
{
    Q_OBJECT
public:
    explicit TrendSparkline(QWidget *parent = nullptr);

    // As TrendChartView::showTrend; `unit` follows the values in the tooltip.
    void showTrend(const trend::LiveTrend &trend, int k, const trend::Thresholds &thresholds, int decimals,
                   const QString &unit = QString());

    // What is drawn, for tests, as TrendChartView's.
    QVector<QPointF> drawnPoints() const;
    int drawnSegments() const;
    double drawnThreshold(int n) const;
    double valueMin() const { return m_lo; }
    double valueMax() const { return m_hi; }
    double minutesShown() const { return m_minutes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<QVector<QPointF>> m_parts; // (seconds before the newest, value)
    double m_threshold[2];
    double m_lo = 0, m_hi = 1;
    double m_minutes = 1;
};

// Whether the live views keep and draw trends (on unless switched off, as the
// refresh benchmark does to measure the tick without them).
namespace LiveTrends {
bool enabled();
void setEnabled(bool on);
} // namespace LiveTrends
