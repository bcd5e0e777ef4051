/*
 * Draws one channel of a trend::LiveTrend into a Qt Charts view. The samples become line series
 * split wherever a value is NaN, and the two thresholds become horizontal series across the
 * window. Both axes are refitted on each showTrend call. segment() creates series on demand and
 * keeps them for reuse; m_used counts those filled by the last draw, which the drawn* accessors
 * read.
 */
#include "trendchart.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QGraphicsLayout>
#include <algorithm>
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

QPen linePen(const QColor &colour, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    // A cosmetic pen keeps its width in screen pixels whatever the chart's scaling.
    pen.setCosmetic(true);
    return pen;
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
    segment(0);
}

QLineSeries *TrendChartView::segment(int i)
{
    // Series are only added here and never removed; unneeded ones are cleared instead, so the list
    // keeps the largest count any draw needed.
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
    const double windowS = trend.windowMs() / 1000.0;
    const qint64 newest = trend.latestMs();
    const trend::SampleRing &ring = trend.ring(k);

    // The line in segments between breaks, x in seconds before the newest sample.
    QVector<QVector<QPointF>> parts(1);
    double lo = qInf(), hi = -qInf();
    for (int i = 0; i < ring.size(); ++i) {
        const trend::Sample &s = ring.at(i);
        if (std::isnan(s.value)) {
            // Leading or repeated NaN samples open no empty part: 1, NaN, NaN, 2 gives two parts,
            // [1] and [2].
            if (!parts.last().isEmpty())
                parts.append(QVector<QPointF>());
            continue;
        }
        // A sample 30000 ms older than the newest gets x = -30.
        parts.last().append(QPointF((s.timeMs - newest) / 1000.0, s.value));
        lo = std::min(lo, s.value);
        hi = std::max(hi, s.value);
    }
    // A trailing NaN leaves an empty last part, dropped unless it is the only one; an empty ring
    // keeps one empty part, which clears segment 0.
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    for (int i = 0; i < parts.size(); ++i)
        segment(i)->replace(parts.at(i));
    // Segments that held points in the last draw but are not needed now are emptied.
    for (int i = parts.size(); i < m_used; ++i)
        m_segments.at(i)->clear();
    m_used = parts.size();

    const double limits[2] = {thresholds.first, thresholds.second};
    for (int n = 0; n < 2; ++n) {
        // A NaN or infinite threshold is not drawn; a finite one spans the whole window and widens
        // the value range.
        if (std::isfinite(limits[n])) {
            m_threshold[n]->replace(QVector<QPointF>{QPointF(-windowS, limits[n]), QPointF(0, limits[n])});
            lo = std::min(lo, limits[n]);
            hi = std::max(hi, limits[n]);
        } else {
            m_threshold[n]->clear();
        }
    }

    // The value axis holds the readings and both thresholds, so that a
    // reading is always seen against its alarms.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        // With no readings and no finite threshold the axis shows 0 to 1.
        lo = 0;
        hi = 1;
    }
    // decimals is clamped to 0..3, and the margin is a tenth of the span but at least one label
    // step: lo = hi = 5 with decimals 1 gives 4.9 to 5.1.
    const double step = std::pow(10.0, -qBound(0, decimals, 3));
    double pad = (hi - lo) * 0.1;
    if (pad < step)
        pad = step;
    m_value->setLabelFormat(QStringLiteral("%.%1f").arg(qBound(0, decimals, 3)));
    // Concentrations below zero are not readings: a line at zero stays at
    // the bottom rather than floating over an empty band.
    m_value->setRange(lo >= 0 ? std::max(0.0, lo - pad) : lo - pad, hi + pad);
    // Time: whole minutes back from the newest reading, as many as the
    // history holds (at least one, at most the trend's window), so that the
    // first minutes of a procedure are not a dot at the right edge.
    const double heldS = ring.isEmpty() ? 0.0 : (newest - ring.at(0).timeMs) / 1000.0;
    const double windowMin = std::max(1.0, std::floor(windowS / 60.0));
    // The 1e-9 absorbs rounding, so whole minutes of history are not counted one minute longer.
    // With 90 s held and a 600 s window: ceil(1.5) = 2, within 1..10, so two minutes.
    const double minutes = qBound(1.0, std::ceil(heldS / 60.0 - 1e-9), windowMin);
    if (minutes != m_minutes) {
        m_minutes = minutes;
        for (const QString &label : m_time->categoriesLabels())
            m_time->remove(label);
        // For one minute the labels are -1 мин, -45 с, -30 с, -15 с and 0; for more, one label per
        // minute.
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
    // A segment with no points, as after an empty ring, is not counted.
    for (int i = 0; i < m_used; ++i)
        n += m_segments.at(i)->count() > 0 ? 1 : 0;
    return n;
}

double TrendChartView::drawnThreshold(int n) const
{
    // n counts from 1; any other n, or a cleared threshold, gives NaN.
    if (n < 1 || n > 2 || m_threshold[n - 1]->count() == 0)
        return qQNaN();
    return m_threshold[n - 1]->at(0).y();
}

double TrendChartView::valueMin() const { return m_value->min(); }
double TrendChartView::valueMax() const { return m_value->max(); }
