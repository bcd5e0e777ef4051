// The small trend under a live reading: the channel's last minutes as a line
// (broken where the channel was off, its sensor faulty or the read failed),
// with its alarm thresholds 1 and 2 as dashed lines, the newest reading at
// the right edge. It only draws what a trend::LiveTrend holds; the page that
// reads the detector records into it.
#pragma once

#include "live_trend.h"

#include <QtCharts/QChartView>
#include <QVector>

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

// Whether the live views keep and draw trends (on unless switched off, as the
// refresh benchmark does to measure the tick without them).
namespace LiveTrends {
bool enabled();
void setEnabled(bool on);
} // namespace LiveTrends
