/*
 * Draws one channel of a live trend in two ways. TrendChartView builds a Qt Charts plot with a
 * labelled time axis, a value axis, two dashed threshold series and a growing pool of line series,
 * one for each unbroken run of samples. TrendSparkline stores the same runs and paints them
 * itself. Both views get their points from lineParts, their value scale from valueRange and their
 * time span from heldMinutes, so they draw the same scale. A view draws nothing useful until
 * showTrend has filled it, and the sparkline's paintEvent only draws what the last showTrend
 * stored.
 */
#include "trendchart.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QGraphicsLayout>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace QtCharts;

namespace LiveTrends {
namespace {
bool g_enabled = true;
}
bool enabled() { return g_enabled; }
void setEnabled(bool on) { g_enabled = on; }
} // namespace LiveTrends

namespace {

const QColor LineColour(31, 90, 170);
const QColor Threshold1Colour(230, 150, 0);
const QColor Threshold2Colour(210, 40, 40);

// A cosmetic pen keeps its width in screen pixels, whatever the chart's scaling.
QPen linePen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

// The value range of a trend: its readings and both thresholds, padded by a
// tenth (at least one displayed step). Concentrations below zero are not
// readings: a line at zero stays at the bottom rather than floating over an
// empty band.
void valueRange(double lo, double hi, int decimals, double *min, double *max)
{
    // Both bounds stay infinite when there is no reading and no finite threshold, because
    // lineParts starts them at ±inf; the range then falls back to 0..1 before padding.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    // The step is one unit of the last shown decimal, with decimals clamped to 0..3. For lo=hi=2
    // and decimals 1, pad is 0.1, giving 1.9..2.1. For 0..50, pad is 5, giving 0..55, since a
    // non-negative low is never padded below zero.
    const double step = std::pow(10.0, -qBound(0, decimals, 3));
    double pad = (hi - lo) * 0.1;
    if (pad < step)
        pad = step;
    *min = lo >= 0 ? std::max(0.0, lo - pad) : lo - pad;
    *max = hi + pad;
}

// Whole minutes back from the newest reading, as many as the history holds
// (at least one, at most the trend's window), so that the first minutes of a
// procedure are not a dot at the right edge.
double heldMinutes(const trend::LiveTrend &trend, const trend::SampleRing &ring)
{
    const double windowS = trend.windowMs() / 1000.0;
    // The held span runs from the oldest sample in the ring to the trend's newest time; an empty
    // ring gives 0, which the bound below lifts to one minute.
    const double heldS = ring.isEmpty() ? 0.0 : (trend.latestMs() - ring.at(0).timeMs) / 1000.0;
    const double windowMin = std::max(1.0, std::floor(windowS / 60.0));
    // With a 300 s window the limit is 5 minutes. 90 s held gives ceil(1.5)=2, and 120 s also
    // gives 2. The 1e-9 stops a quotient a hair over 2.0 from becoming 3.
    return qBound(1.0, std::ceil(heldS / 60.0 - 1e-9), windowMin);
}

// Channel k's line in segments between breaks, x in seconds before the
// newest sample; `lo` and `hi` get the lowest and highest reading.
QVector<QVector<QPointF>> lineParts(const trend::LiveTrend &trend, int k, double *lo, double *hi)
{
    const qint64 newest = trend.latestMs();
    const trend::SampleRing &ring = trend.ring(k);
    QVector<QVector<QPointF>> parts(1);
    *lo = qInf();
    *hi = -qInf();
    for (int i = 0; i < ring.size(); ++i) {
        const trend::Sample &s = ring.at(i);
        // A NaN sample ends the current run. Consecutive NaNs add only one empty vector, because a
        // new one is appended only after a non-empty run.
        if (std::isnan(s.value)) {
            if (!parts.last().isEmpty())
                parts.append(QVector<QPointF>());
            continue;
        }
        parts.last().append(QPointF((s.timeMs - newest) / 1000.0, s.value));
        *lo = std::min(*lo, s.value);
        *hi = std::max(*hi, s.value);
    }
    // A trailing empty run is dropped unless it is the only one. The result therefore always holds
    // at least one vector, which may be empty when there are no readings.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

TrendChartView::TrendChartView(QWidget *parent) : QChartView(parent)
{
    auto *c = new QChart;
    c->legend()->hide();
    c->setMargins(QMargins(0, 0, 6, 0)); // room for the "0" of the newest reading
    c->layout()->setContentsMargins(0, 0, 0, 0);
    c->setBackgroundRoundness(0);
    c->setBackgroundPen(QPen(QColor(200, 200, 200)));
    setChart(c);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);

    QFont small = font();
    small.setPointSize(7);
    m_time = new QCategoryAxis(this);
    m_time->setLabelsFont(small);
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_time->setLineVisible(false);
    m_time->setGridLinePen(QPen(QColor(225, 225, 225)));
    m_value = new QValueAxis(this);
    m_value->setLabelsFont(small);
    m_value->setTickCount(3);
    m_value->setGridLinePen(QPen(QColor(225, 225, 225)));
    c->addAxis(m_time, Qt::AlignBottom);
    c->addAxis(m_value, Qt::AlignLeft);

    const QColor colours[2] = {Threshold1Colour, Threshold2Colour};
    for (int n = 0; n < 2; ++n) {
        m_threshold[n] = new QLineSeries(this);
        m_threshold[n]->setPen(linePen(colours[n], 1.0, n == 0 ? Qt::DashLine : Qt::DashDotLine));
        c->addSeries(m_threshold[n]);
        m_threshold[n]->attachAxis(m_time);
        m_threshold[n]->attachAxis(m_value);
    }
    // Creates the first line series up front, so a chart shown before any data still has its
    // segment pool started.
    segment(0);
}

QLineSeries *TrendChartView::segment(int i)
{
    // The pool only grows. Each new series is attached to both axes; series not needed later are
    // cleared, not deleted.
    while (m_segments.size() <= i) {
        auto *s = new QLineSeries(this);
        s->setPen(linePen(LineColour, 1.5));
        chart()->addSeries(s);
        s->attachAxis(m_time);
        s->attachAxis(m_value);
        m_segments.append(s);
    }
    return m_segments.at(i);
}

void TrendChartView::showTrend(const trend::LiveTrend &trend, int k, const trend::Thresholds &thresholds,
                               int decimals)
{
    double lo, hi;
    const QVector<QVector<QPointF>> parts = lineParts(trend, k, &lo, &hi);
    for (int i = 0; i < parts.size(); ++i)
        segment(i)->replace(parts.at(i));
    // m_used is the number of runs filled last time, so only those are cleared. Example: 3 runs
    // before and 1 now clears segments 1 and 2.
    for (int i = parts.size(); i < m_used; ++i)
        m_segments.at(i)->clear();
    m_used = parts.size();

    const double limits[2] = {thresholds.first, thresholds.second};
    for (int n = 0; n < 2; ++n) {
        if (std::isfinite(limits[n])) {
            const double windowS = trend.windowMs() / 1000.0;
            // A threshold spans the trend's whole window rather than the held minutes; the time
            // axis range cuts it to what is shown.
            m_threshold[n]->replace(QVector<QPointF>{QPointF(-windowS, limits[n]), QPointF(0, limits[n])});
            lo = std::min(lo, limits[n]);
            hi = std::max(hi, limits[n]);
        } else {
            m_threshold[n]->clear();
        }
    }

    // The value axis holds the readings and both thresholds, so that a
    // reading is always seen against its alarms.
    double min, max;
    valueRange(lo, hi, decimals, &min, &max);
    // For example, 2 decimals gives the format "%.2f".
    m_value->setLabelFormat(QStringLiteral("%.%1f").arg(qBound(0, decimals, 3)));
    m_value->setRange(min, max);
    const double minutes = heldMinutes(trend, trend.ring(k));
    // The category labels are rebuilt only when the minute count changes, not on every refresh.
    if (minutes != m_minutes) {
        m_minutes = minutes;
        for (const QString &label : m_time->categoriesLabels())
            m_time->remove(label);
        // For 1 minute, labels are at -60 ("-1 мин"), -45, -30, -15 ("-15 с") and 0. For 5
        // minutes, they are one per minute from -300 to 0.
        const int step = minutes < 2 ? 15 : 60; // seconds between grid lines
        for (int s = -int(minutes) * 60; s <= 0; s += step) {
            const QString label = s == 0 ? QStringLiteral("0")
                : s % 60 == 0 ? tr("%1 мин").arg(s / 60)
                              : tr("%1 с").arg(s);
            m_time->append(label, s);
        }
        // The first label stands on the left edge.
        m_time->setStartValue(-minutes * 60.0 - 0.001);
        m_time->setRange(-minutes * 60.0, 0);
    }
}

QVector<QPointF> TrendChartView::drawnPoints() const
{
    QVector<QPointF> all;
    for (int i = 0; i < m_used; ++i)
        all += m_segments.at(i)->pointsVector();
    return all;
}

int TrendChartView::drawnSegments() const
{
    int n = 0;
    // A trend without readings has m_used 1 but an empty series, so it counts 0.
    for (int i = 0; i < m_used; ++i)
        n += m_segments.at(i)->count() > 0 ? 1 : 0;
    return n;
}

double TrendChartView::drawnThreshold(int n) const
{
    if (n < 1 || n > 2 || m_threshold[n - 1]->count() == 0)
        return qQNaN();
    // Both points of a threshold series share one y.
    return m_threshold[n - 1]->at(0).y();
}

double TrendChartView::valueMin() const { return m_value->min(); }
double TrendChartView::valueMax() const { return m_value->max(); }

TrendSparkline::TrendSparkline(QWidget *parent) : QWidget(parent)
{
    // NaN thresholds are skipped by paintEvent until showTrend sets real ones. The opaque
    // attribute holds because paintEvent fills the whole rectangle.
    m_threshold[0] = m_threshold[1] = qQNaN();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void TrendSparkline::showTrend(const trend::LiveTrend &trend, int k, const trend::Thresholds &thresholds,
                               int decimals, const QString &unit)
{
    double lo, hi;
    m_parts = lineParts(trend, k, &lo, &hi);
    // The range of the readings alone is kept for the tooltip. It stays infinite when there is no
    // reading, which selects the "нет показаний" text.
    const double readingLo = lo, readingHi = hi;
    m_threshold[0] = thresholds.first;
    m_threshold[1] = thresholds.second;
    for (double limit : m_threshold)
        if (std::isfinite(limit)) {
            lo = std::min(lo, limit);
            hi = std::max(hi, limit);
        }
    valueRange(lo, hi, decimals, &m_lo, &m_hi);
    m_minutes = heldMinutes(trend, trend.ring(k));

    const int d = qBound(0, decimals, 3);
    const QString suffix = unit.isEmpty() ? QString() : QStringLiteral(" ") + unit;
    setToolTip(std::isfinite(readingLo)
                   ? tr("Последние %1 мин: от %2 до %3")
                         .arg(m_minutes)
                         .arg(QString::number(readingLo, 'f', d) + suffix, QString::number(readingHi, 'f', d) + suffix)
                   : tr("Последние %1 мин: нет показаний").arg(m_minutes));
    update();
}

void TrendSparkline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The half-pixel inset puts the one-pixel frame on pixel centres, so it stays sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(200, 200, 200));
    p.drawRect(frame);

    // The plot inside a pixel of the frame; y grows upwards.
    const QRectF plot = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double spanS = m_minutes * 60.0;
    // This guard is never hit after showTrend, because valueRange pads by at least one step.
    const double range = m_hi - m_lo > 0 ? m_hi - m_lo : 1.0;
    auto map = [&](const QPointF &v) {
        // x is at most 0 seconds, so the newest reading sits at the plot's right edge and -spanS
        // at its left. For spanS 120 and width 80, x=-60 maps 40 px left of the right edge.
        return QPointF(plot.right() + v.x() / spanS * plot.width(),
                       plot.bottom() - (v.y() - m_lo) / range * plot.height());
    };

    const QColor colours[2] = {Threshold1Colour, Threshold2Colour};
    for (int n = 0; n < 2; ++n) {
        if (!std::isfinite(m_threshold[n]))
            continue;
        // The line is snapped to a pixel row plus a half, so the unantialiased dash is one crisp
        // pixel.
        const double y = std::round(map(QPointF(0, m_threshold[n])).y()) + 0.5;
        QPen pen(colours[n], 1.0);
        pen.setDashPattern({3, 2});
        p.setPen(pen);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }

    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(LineColour, 1.0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(LineColour);
    // Points that map outside the plot, such as readings older than the shown minutes, are cut one
    // pixel beyond it.
    p.setClipRect(plot.adjusted(-1, -1, 1, 1));
    // Five minutes are several hundred readings on some eighty pixels: each
    // pixel column keeps the readings entering and leaving it and its lowest
    // and highest, which draws the same line at a fraction of the points.
    QPolygonF line;
    for (const QVector<QPointF> &part : m_parts) {
        if (part.isEmpty())
            continue;
        line.clear();
        int column = INT_MIN;
        QPointF first, low, high, last;
        // Screen y grows downward, so `low` has the largest y and `high` the smallest. They are
        // emitted in time order, and repeats of the last point are skipped. For example, y values
        // 10, 14, 8, 12 in one column become 10, 14, 8, 12, while 10, 10, 10 becomes a single
        // point.
        auto flush = [&] {
            if (column == INT_MIN)
                return;
            line << first;
            const bool lowFirst = low.x() <= high.x();
            for (const QPointF &q : {lowFirst ? low : high, lowFirst ? high : low, last})
                if (q != line.last())
                    line << q;
        };
        for (const QPointF &v : part) {
            const QPointF q = map(v);
            const int c = int(std::floor(q.x()));
            if (c != column) {
                flush();
                column = c;
                first = low = high = q;
            }
            if (q.y() > low.y())
                low = q;
            if (q.y() < high.y())
                high = q;
            last = q;
        }
        flush();
        // A single point also results when all readings of a run fall on one screen position.
        if (line.size() == 1)
            p.drawEllipse(line.first(), 1.0, 1.0); // a lone reading between breaks
        else
            p.drawPolyline(line);
    }
}

// These are the stored readings, not the reduced per-column polyline.
QVector<QPointF> TrendSparkline::drawnPoints() const
{
    QVector<QPointF> all;
    for (const QVector<QPointF> &part : m_parts)
        all += part;
    return all;
}

int TrendSparkline::drawnSegments() const
{
    int n = 0;
    for (const QVector<QPointF> &part : m_parts)
        n += part.isEmpty() ? 0 : 1;
    return n;
}

// Returns the value stored by showTrend, which can be non-finite; paintEvent skips such
// thresholds.
double TrendSparkline::drawnThreshold(int n) const
{
    if (n < 1 || n > 2)
        return qQNaN();
    return m_threshold[n - 1];
}
