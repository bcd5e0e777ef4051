#include "archivechartview.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace QtCharts;
using archive::ChartEpisode;
using archive::ChartMarker;

namespace {

// Channel colours, kept clear of the red and orange of the episodes.
const QColor kChannelColors[10] = {
    QColor(0x1F, 0x77, 0xB4), QColor(0x2C, 0xA0, 0x2C), QColor(0x94, 0x67, 0xBD), QColor(0x8C, 0x56, 0x4B),
    QColor(0x17, 0xBE, 0xCF), QColor(0xBC, 0xBD, 0x22), QColor(0xE3, 0x77, 0xC2), QColor(0x39, 0x3B, 0x79),
    QColor(0x7F, 0x7F, 0x7F), QColor(0x00, 0x5F, 0x5F),
};

const QColor kAlarmShade(230, 0, 0, 45);
const QColor kFaultShade(255, 140, 0, 70);
const QColor kGapShade(110, 110, 110, 45);

QColor markerColor(ChartMarker::Kind kind)
{
    switch (kind) {
    case ChartMarker::PowerOn: return QColor(0, 130, 0);
    case ChartMarker::PowerOff: return QColor(40, 40, 40);
    case ChartMarker::FirmwareUpdate: return QColor(120, 0, 160);
    case ChartMarker::SettingsChanged: return QColor(0, 70, 200);
    case ChartMarker::BumpTest: return QColor(0, 140, 150);
    case ChartMarker::Calibration: return QColor(0, 100, 60);
    case ChartMarker::Damaged: return QColor(220, 0, 0);
    }
    return Qt::black;
}

QPen thresholdPen(const QColor &color, int which)
{
    QPen pen(color, 1.2);
    // Threshold 1 dashes, threshold 2 dash and dot (both show in the legend's
    // short line too).
    pen.setDashPattern(which == 1 ? QVector<qreal>{3, 3} : QVector<qreal>{6, 2, 1.5, 2});
    return pen;
}

// A line of many pieces drawn by pixel columns: in each column of the plot
// a bar from the highest to the lowest point the line passes through there
// (the segments between its points included, none across a break), as
// thick as the pen. A column costs one rectangle however many pieces cross
// it; `points` are in view coordinates, NaN y a break.
void drawColumns(QPainter *painter, const QVector<QPointF> &points, const QColor &color, double width,
                 const QRectF &plot)
{
    const int columns = int(std::ceil(plot.width()));
    if (columns <= 0)
        return;
    std::vector<double> top(size_t(columns), qInf()), bottom(size_t(columns), -qInf());
    auto column = [&](double x) { return std::clamp(std::floor(x - plot.left()), -1.0, double(columns)); };
    auto cover = [&](int c, double y0, double y1) {
        if (c < 0 || c >= columns)
            return;
        top[size_t(c)] = std::min(top[size_t(c)], std::min(y0, y1));
        bottom[size_t(c)] = std::max(bottom[size_t(c)], std::max(y0, y1));
    };
    bool joined = false;
    QPointF a;
    for (const QPointF &b : points) {
        if (std::isnan(b.y())) {
            joined = false;
            continue;
        }
        if (!joined) {
            cover(int(column(b.x())), b.y(), b.y());
        } else {
            const int c0 = int(column(a.x())), c1 = int(column(b.x()));
            const double dx = b.x() - a.x();
            auto yAt = [&](double x) { return dx > 0 ? a.y() + (b.y() - a.y()) * (x - a.x()) / dx : b.y(); };
            for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
                const double x0 = std::max(a.x(), plot.left() + c), x1 = std::min(b.x(), plot.left() + c + 1);
                cover(c, yAt(x0), yAt(x1));
            }
        }
        a = b;
        joined = true;
    }
    QVector<QRectF> bars;
    bars.reserve(columns);
    for (int c = 0; c < columns; ++c)
        if (top[size_t(c)] <= bottom[size_t(c)])
            bars << QRectF(plot.left() + c, top[size_t(c)] - width / 2, 1.0, bottom[size_t(c)] - top[size_t(c)] + width);
    // Filled one by one, without antialiasing (they are whole pixel
    // columns): drawRects() with a brush costs several times as much when
    // the plot's edge falls on a whole pixel.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF &bar : bars)
        painter->fillRect(bar, color);
    painter->restore();
}

// Height of the ticks that stand for markers when hundreds are in view.
constexpr double kTick = 8.0;

// The posted request to bring lines and axes up to date.
const QEvent::Type kSyncEvent = QEvent::Type(QEvent::User + 0x1c4);

// The largest round step (1, 2 or 5 times a power of ten) not above `x`.
double roundStep(double x)
{
    if (!(x > 0) || !std::isfinite(x))
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * power <= x * (1 + 1e-9))
            return m * power;
    return power / 2;
}

// Ticks of the time axis for [from, to] (ms since the epoch, local time):
// round times a step apart, the smallest step of the usual ones (seconds,
// minutes, hours, days, weeks, months, years) that gives at most `wanted`
// intervals, each with its label (as long as the step needs, and unique).
QVector<QPair<double, QString>> timeTicks(double from, double to, int wanted)
{
    QVector<QPair<double, QString>> ticks;
    if (!(to > from))
        return ticks;
    const double span = to - from;
    wanted = std::max(1, wanted);
    constexpr double s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    const double within[] = {1 * s,  2 * s,  5 * s,  10 * s, 15 * s, 30 * s, 1 * m, 2 * m, 5 * m,
                             10 * m, 15 * m, 30 * m, 1 * h,  2 * h,  3 * h,  6 * h, 12 * h};
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(from)));
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(std::ceil(to)));
    for (double step : within) {
        if (step * wanted < span)
            continue;
        // Steps within a day divide it: counted from the local midnight.
        const QString format = step < m ? QStringLiteral("hh:mm:ss")
                               : start.date() == end.date() ? QStringLiteral("hh:mm")
                                                            : QStringLiteral("dd.MM hh:mm");
        const double midnight = double(QDateTime(start.date(), QTime(0, 0)).toMSecsSinceEpoch());
        for (double t = midnight + std::ceil((from - midnight) / step) * step; t <= to; t += step)
            ticks.append({t, QDateTime::fromMSecsSinceEpoch(qint64(t)).toString(format)});
        return ticks;
    }
    // Days and weeks (from Monday), then months and years, from a midnight.
    auto dates = [&](auto &&next, const QDate &first, const QString &format) {
        for (QDate date = first; date.isValid(); date = next(date)) {
            const double t = double(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
            if (t > to)
                break;
            if (t >= from)
                ticks.append({t, date.toString(format)});
        }
        return ticks;
    };
    const QDate first = start.date();
    for (int days : {1, 2, 7, 14}) {
        if (days * d * wanted < span)
            continue;
        QDate day = first;
        if (days == 7 || days == 14)
            day = day.addDays(1 - day.dayOfWeek());
        else
            day = day.addDays(-(day.toJulianDay() % days));
        if (days == 14 && day.weekNumber() % 2)
            day = day.addDays(-7);
        return dates([days](const QDate &x) { return x.addDays(days); }, day, QStringLiteral("dd.MM.yy"));
    }
    for (int months : {1, 2, 3, 6}) {
        if (months * 31 * d * wanted < span)
            continue;
        const QDate month(first.year(), (first.month() - 1) / months * months + 1, 1);
        return dates([months](const QDate &x) { return x.addMonths(months); }, month, QStringLiteral("MM.yyyy"));
    }
    int years = 1;
    for (int candidate : {1, 2, 5, 10, 20, 50, 100}) {
        years = candidate;
        if (years * 366 * d * wanted >= span)
            break;
    }
    return dates([years](const QDate &x) { return x.addYears(years); }, QDate(first.year() / years * years, 1, 1),
                 QStringLiteral("yyyy"));
}

// Least room between two names written on the plot, pixels.
constexpr double kLabelGap = 3.0;

// Smallest time span one can zoom into, ms.
constexpr double kMinSpan = 10000.0;

} // namespace

ArchiveChartView::ArchiveChartView(QWidget *parent) : QChartView(new QChart(), parent)
{
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setDragMode(QGraphicsView::NoDrag);
    setRubberBand(QChartView::NoRubberBand);
    QChart *c = chart();
    c->setAnimationOptions(QChart::NoAnimation);
    // Ten channels and the two threshold styles fit a column, not a row.
    c->legend()->setAlignment(Qt::AlignRight);
    c->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    c->setMargins(QMargins(4, 4, 4, 4));
    // The time axis: labels at round times, which a date-time axis (ticks
    // spread evenly from edge to edge) cannot give.
    m_axisX = new QCategoryAxis(); // the chart owns its axes
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisY = new QValueAxis();
    c->addAxis(m_axisX, Qt::AlignBottom);
    c->addAxis(m_axisY, Qt::AlignLeft);
    m_band = new QRubberBand(QRubberBand::Rectangle, viewport());
    m_band->hide();
    connect(c, &QChart::plotAreaChanged, this, [this] { refresh(); });
}

ArchiveChartView::~ArchiveChartView() = default;

void ArchiveChartView::setArchive(const archive::ArchiveChart *data)
{
    m_data = data;
    QChart *c = chart();
    c->removeAllSeries();
    m_series.clear();
    m_key1 = m_key2 = nullptr;
    const int n = data ? data->channels.size() : 0;
    m_series.fill(nullptr, n);
    m_shown.fill(false, n);
    m_lines = QVector<QVector<QPointF>>(n);
    m_linesKey = LinesKey();
    m_decimations = 0;
    for (int k = 0; k < n; ++k) {
        const archive::ChartChannel &ch = data->channels[k];
        if (!ch.hasValues)
            continue; // switched off throughout: nothing to show
        auto *s = new QLineSeries();
        s->setName(QStringLiteral("%1, %2").arg(ch.name, ch.unit));
        s->setPen(QPen(kChannelColors[k % 10], 2));
        c->addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
        m_series[k] = s;
        m_shown[k] = true;
    }
    auto key = [&](const QString &name, int which) {
        auto *s = new QLineSeries();
        s->setName(name);
        s->setPen(thresholdPen(Qt::black, which));
        c->addSeries(s);
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
        return s;
    };
    m_key1 = key(QString(), 1);
    m_key2 = key(QString(), 2);
    retranslate();
    for (QLegendMarker *marker : c->legend()->markers()) {
        connect(marker, &QLegendMarker::clicked, this, [this, marker] {
            QAbstractSeries *s = marker->series();
            if (s == m_key1 || s == m_key2) {
                setThresholdsShown(!m_thresholds);
                return;
            }
            const int k = m_series.indexOf(static_cast<QLineSeries *>(s));
            if (k >= 0)
                setChannelShown(k, !m_shown[k]);
        });
    }
    updateLegendLook();
    resetZoom();
}

void ArchiveChartView::retranslate()
{
    if (m_key1)
        m_key1->setName(tr("Порог 1"));
    if (m_key2)
        m_key2->setName(tr("Порог 2"));
    viewport()->update();
}

void ArchiveChartView::resetZoom()
{
    m_yFixed = false;
    if (!m_data)
        return;
    double from, to;
    bounds(&from, &to);
    setTimeRange(from, to);
}

void ArchiveChartView::setTimeRange(double from, double to)
{
    if (!(to > from))
        return;
    m_from = from;
    m_to = to;
    refresh();
}

double ArchiveChartView::valueMin() const
{
    syncConst();
    return m_axisY->min();
}

double ArchiveChartView::valueMax() const
{
    syncConst();
    return m_axisY->max();
}

void ArchiveChartView::setChannelShown(int k, bool shown)
{
    if (k < 0 || k >= m_shown.size() || !m_series[k])
        return;
    m_shown[k] = shown;
    updateLegendLook();
    refresh();
}

void ArchiveChartView::setThresholdsShown(bool shown)
{
    m_thresholds = shown;
    updateLegendLook();
    refresh();
}

void ArchiveChartView::updateLegendLook()
{
    // A hidden entry stays in the legend, greyed, so that it can be clicked back.
    for (QLegendMarker *marker : chart()->legend()->markers()) {
        QAbstractSeries *s = marker->series();
        const int k = m_series.indexOf(static_cast<QLineSeries *>(s));
        const bool on = (s == m_key1 || s == m_key2) ? m_thresholds : (k >= 0 && m_shown[k]);
        QColor label = Qt::black;
        label.setAlphaF(on ? 1.0 : 0.35);
        marker->setLabelBrush(label);
        QPen pen = static_cast<QLineSeries *>(s)->pen();
        QColor color = pen.color();
        color.setAlphaF(on ? 1.0 : 0.25);
        pen.setColor(color);
        marker->setPen(pen);
    }
}

QRectF ArchiveChartView::plotArea() const
{
    return chart()->mapRectToScene(chart()->plotArea());
}

QRectF ArchiveChartView::plotRect() const
{
    syncConst();
    return plotArea();
}

QVector<QPointF> ArchiveChartView::drawnLine(int k) const
{
    syncConst();
    return m_lines.value(k);
}

void ArchiveChartView::refresh()
{
    m_dirty = true;
    // Posted behind the layout requests that the same change (a new archive,
    // a resize, a shown window) posts, so that the lines are drawn once, for
    // the final plot area.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kSyncEvent), Qt::LowEventPriority);
    }
}

void ArchiveChartView::sync()
{
    if (!m_dirty || m_syncing)
        return;
    if (!m_data) {
        m_dirty = false;
        return;
    }
    m_syncing = true;
    // The value range first: the lowest and highest point of each shown
    // line are the same at any width (decimation keeps both in every
    // column), and the summaries give them without decimating.
    if (!m_yFixed) {
        double lo = qInf(), hi = -qInf();
        for (int k = 0; k < m_shown.size(); ++k) {
            if (!m_shown[k])
                continue;
            double a, b;
            if (m_data->valueRange(k, m_from, m_to, &a, &b)) {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
            if (!m_thresholds)
                continue;
            // Thresholds in force anywhere in the visible range count too, so
            // that the lines the gas is measured against stay in view.
            const QVector<archive::ThresholdStep> &steps = m_data->channels[k].thresholds;
            for (int i = 0; i < steps.size(); ++i) {
                const double end = i + 1 < steps.size() ? steps[i + 1].time : m_data->lastTime;
                if (end < m_from || steps[i].time > m_to)
                    continue;
                for (float v : {steps[i].threshold1, steps[i].threshold2}) {
                    if (v > 0 && std::isfinite(v)) {
                        lo = std::min(lo, double(v));
                        hi = std::max(hi, double(v));
                    }
                }
            }
        }
        if (!std::isfinite(lo)) {
            lo = 0;
            hi = 1;
        }
        lo = std::min(lo, 0.0);
        if (hi - lo < 1e-6)
            hi = lo + 1;
        m_yMin = lo;
        m_yMax = hi + (hi - lo) * 0.08;
    }
    // The axes' labels take their room from the plot: lay the chart out for
    // them now rather than on the next pass of the event loop, so that the
    // lines are decimated for the plot's final width. The time axis's tick
    // count follows that width, so a second round may be needed.
    for (int round = 0; round < 2; ++round) {
        const double width = plotArea().width();
        applyAxes();
        if (QGraphicsLayout *layout = chart()->layout())
            layout->activate();
        if (int(plotArea().width() / 120) == int(width / 120))
            break;
    }
    LinesKey key{m_from, m_to, std::max(1, int(plotArea().width())), m_shown};
    if (!(key == m_linesKey)) {
        m_lines = m_data->lines(m_shown, m_from, m_to, key.columns);
        m_linesKey = key;
        ++m_decimations;
    }
    m_dirty = false;
    m_syncing = false;
    viewport()->update();
    emit rangeChanged();
}

bool ArchiveChartView::event(QEvent *event)
{
    if (event->type() == kSyncEvent) {
        m_flushPosted = false;
        // A hidden view waits to be shown: its geometry is not final yet.
        if (isVisible())
            sync();
        return true;
    }
    return QChartView::event(event);
}

void ArchiveChartView::paintEvent(QPaintEvent *event)
{
    sync();
    QChartView::paintEvent(event);
}

void ArchiveChartView::showEvent(QShowEvent *event)
{
    QChartView::showEvent(event);
    if (m_dirty)
        refresh();
}

void ArchiveChartView::applyAxes()
{
    const QSignalBlocker block(chart());
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(m_from));
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(qint64(m_to));
    m_axisX->setTitleText(QStringLiteral("%1 – %2").arg(from.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                                                        to.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))));
    // Round times a tick, one for every 120 pixels at most.
    for (const QString &label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    m_axisX->setRange(m_from, m_to);
    m_axisX->setStartValue(m_from);
    for (const auto &tick : timeTicks(m_from, m_to, std::max(1, std::min(11, int(plotArea().width() / 120)))))
        if (tick.first > m_from)
            m_axisX->append(tick.second, tick.first);
    m_axisY->setRange(m_yMin, m_yMax);
    double step;
    if (!m_yFixed) {
        // The nice range depends on the tick count, which it changes: start
        // from the same count every time so that the same data gets the
        // same axis.
        m_axisY->setTickType(QValueAxis::TicksFixed);
        m_axisY->setTickCount(6);
        m_axisY->applyNiceNumbers();
        m_yMin = m_axisY->min();
        m_yMax = m_axisY->max();
        step = (m_yMax - m_yMin) / std::max(1, m_axisY->tickCount() - 1);
    } else {
        // A range framed by a rubber band keeps its edges; the ticks inside
        // it fall on round values, three to eight of them.
        step = roundStep((m_yMax - m_yMin) / 3);
        m_axisY->setTickAnchor(0);
        m_axisY->setTickInterval(step);
        m_axisY->setTickType(QValueAxis::TicksDynamic);
    }
    // As many decimals as the step needs, no more.
    const int decimals = std::clamp(int(-std::floor(std::log10(step) + 1e-9)), 0, 9);
    m_axisY->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

QPointF ArchiveChartView::toView(double time, double value) const
{
    const QRectF plot = plotArea();
    const double x = plot.left() + (time - m_from) / (m_to - m_from) * plot.width();
    const double y = plot.bottom() - (value - m_yMin) / (m_yMax - m_yMin) * plot.height();
    return QPointF(x, y);
}

double ArchiveChartView::timeAt(double viewX) const
{
    const QRectF plot = plotArea();
    return m_from + (viewX - plot.left()) / std::max(1.0, plot.width()) * (m_to - m_from);
}

double ArchiveChartView::valueAt(double viewY) const
{
    const QRectF plot = plotArea();
    return m_yMin + (plot.bottom() - viewY) / std::max(1.0, plot.height()) * (m_yMax - m_yMin);
}

QVector<ArchiveChartView::Span> ArchiveChartView::offSpans() const
{
    // A gap's band is at least 2 pixels wide (see drawForeground()); bands
    // that overlap or touch make one.
    QVector<Span> spans;
    const double pixel = (m_to - m_from) / std::max(1.0, plotArea().width());
    for (const archive::ChartGap &g : m_data->gaps) {
        if (g.end < m_from || g.start > m_to)
            continue;
        const double shown = std::max(g.end, g.start + 2 * pixel);
        if (!spans.isEmpty() && g.start <= spans.last().shownEnd && g.start >= spans.last().start) {
            Span &last = spans.last();
            last.end = std::max(last.end, g.end);
            last.shownEnd = std::max(last.shownEnd, shown);
            ++last.count;
            continue;
        }
        spans.append({g.start, g.end, shown, 1});
    }
    return spans;
}

void ArchiveChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!m_data)
        return;
    const QRectF plot = plotArea();
    painter->save();
    painter->setClipRect(plot);
    painter->setRenderHint(QPainter::Antialiasing);
    // Sizes in scene units, so that a PDF or a picture of another size
    // scales the texts with the chart.
    QFont font = this->font();
    font.setPixelSize(QFontInfo(this->font()).pixelSize());
    painter->setFont(font);
    const QFontMetrics fm(font);
    const double rowH = fm.height() + 2;
    const double rowStep = rowH + 1; // rows of names, a pixel apart
    // More pieces than this in view and they are drawn by pixel columns
    // rather than one by one: one for every eight pixels of the plot's
    // width (110 on the window's plot; the largest download, 32,767
    // records of a detector on shifts, has some 70).
    const int dense = std::max(16, int(plot.width() / 8));

    auto band = [&](double start, double end) {
        const double x0 = toView(start, 0).x(), x1 = toView(end, 0).x();
        return QRectF(x0, plot.top(), std::max(2.0, x1 - x0), plot.height());
    };
    // Every name written on the plot (gaps, episodes, events) takes a box
    // that no other name's box meets; a name with no room where it belongs
    // is left out (the read-out names everything under the pointer).
    m_labelRects.clear();
    auto boxedText = [&](const QPointF &topLeft, double width, const QString &text, const QColor &color) {
        const QRectF box(topLeft, QSizeF(width, rowH));
        if (box.left() < plot.left() || box.right() > plot.right() || box.top() < plot.top()
            || box.bottom() > plot.bottom())
            return false;
        const QRectF room = box.adjusted(-kLabelGap, 0, kLabelGap, 0);
        for (const QRectF &other : m_labelRects)
            if (other.intersects(room))
                return false;
        m_labelRects << box;
        painter->fillRect(box, QColor(255, 255, 255, 215));
        painter->setPen(color);
        painter->drawText(box, Qt::AlignCenter, text);
        return true;
    };

    // Gaps: the detector was off. Gaps whose bands touch (years of shifts
    // seen whole) are drawn as one band; only a gap of its own is named.
    const QVector<Span> gaps = offSpans();
    for (const Span &g : gaps) {
        const QRectF r = band(g.start, g.count == 1 ? g.end : g.shownEnd).intersected(plot);
        painter->fillRect(r, kGapShade);
        painter->fillRect(r, QBrush(QColor(80, 80, 80, 55), Qt::BDiagPattern));
        const QString text = tr("выключен");
        const double width = fm.horizontalAdvance(text) + 6;
        if (g.count == 1 && r.width() > width + 2)
            boxedText(QPointF(r.center().x() - width / 2, plot.center().y()), width, text, QColor(60, 60, 60));
    }

    // Episodes, shaded over the whole height; their names along the bottom.
    // Hundreds in view (years of alarms seen whole): the bands of one kind
    // that meet are shaded as one.
    auto episodeShown = [&](const ChartEpisode &e) {
        return !(e.end < m_from || e.start > m_to) && (e.channel < 0 || m_shown.value(e.channel, false));
    };
    const bool manyEpisodes =
        m_data->episodes.size() > dense
        && std::count_if(m_data->episodes.cbegin(), m_data->episodes.cend(), episodeShown) > dense;
    if (manyEpisodes) {
        for (const ChartEpisode::Kind kind : {ChartEpisode::Alarm, ChartEpisode::Fault}) {
            QRectF merged;
            for (const ChartEpisode &e : m_data->episodes) {
                if (e.kind != kind || !episodeShown(e))
                    continue;
                const QRectF r = band(e.start, e.end);
                if (!merged.isNull() && r.left() <= merged.right() && r.left() >= merged.left()) {
                    merged.setRight(std::max(merged.right(), r.right()));
                    continue;
                }
                if (!merged.isNull())
                    painter->fillRect(merged, kind == ChartEpisode::Alarm ? kAlarmShade : kFaultShade);
                merged = r;
            }
            if (!merged.isNull())
                painter->fillRect(merged, kind == ChartEpisode::Alarm ? kAlarmShade : kFaultShade);
        }
    }
    for (const ChartEpisode &e : m_data->episodes) {
        if (!episodeShown(e))
            continue;
        const QRectF r = band(e.start, e.end);
        if (!manyEpisodes)
            painter->fillRect(r, e.kind == ChartEpisode::Alarm ? kAlarmShade : kFaultShade);
        // Names in three rows along the bottom, from the band's left edge.
        const double x = std::max(r.left(), plot.left()) + 2;
        if (x >= plot.right())
            continue;
        const QString text = m_data->episodeText(e);
        const double width = fm.horizontalAdvance(text) + 6;
        const QColor color = e.kind == ChartEpisode::Alarm ? QColor(180, 0, 0) : QColor(170, 80, 0);
        for (int row = 0; row < 3; ++row)
            if (boxedText(QPointF(x, plot.bottom() - rowStep * row - rowH - 2), width, text, color))
                break;
    }

    // Thresholds 1 and 2 of the shown channels: dashed, in the channel's
    // colour, not across the times the detector was off.
    if (m_thresholds) {
        for (int k = 0; k < m_lines.size(); ++k) {
            if (!m_shown[k])
                continue;
            QPainterPath paths[2];
            const QVector<archive::ThresholdStep> &steps = m_data->channels[k].thresholds;
            for (int i = 0; i < steps.size(); ++i) {
                const double start = std::max(steps[i].time, m_from);
                const double end = std::min(i + 1 < steps.size() ? steps[i + 1].time : m_data->lastTime, m_to);
                if (end <= start)
                    continue;
                QVector<QPair<double, double>> pieces{{start, end}};
                for (const Span &g : gaps) {
                    QPair<double, double> &last = pieces.last();
                    if (g.end <= last.first || g.start >= last.second)
                        continue;
                    const double until = last.second;
                    last.second = g.start;
                    pieces.append({g.end, until});
                }
                for (int which = 0; which < 2; ++which) {
                    const float v = which == 0 ? steps[i].threshold1 : steps[i].threshold2;
                    if (!(v > 0) || !std::isfinite(v))
                        continue;
                    for (const auto &piece : pieces) {
                        if (piece.second <= piece.first)
                            continue;
                        paths[which].moveTo(toView(piece.first, v));
                        paths[which].lineTo(toView(piece.second, v));
                    }
                }
            }
            painter->setBrush(Qt::NoBrush);
            for (int which = 0; which < 2; ++which) {
                painter->setPen(thresholdPen(kChannelColors[k % 10], which + 1));
                painter->drawPath(paths[which]);
            }
        }
    }

    // Channel lines, broken at every NaN point.
    for (int k = 0; k < m_lines.size(); ++k) {
        if (!m_shown[k])
            continue;
        painter->setPen(QPen(kChannelColors[k % 10], 1.6));
        const QVector<QPointF> &line = m_lines[k];
        int breaks = 0;
        for (const QPointF &p : line)
            breaks += std::isnan(p.y());
        if (breaks > dense) {
            // Many pieces (years of shifts in view): drawn by pixel columns.
            QVector<QPointF> view(line.size());
            for (int i = 0; i < line.size(); ++i)
                view[i] = std::isnan(line[i].y()) ? QPointF(0, qQNaN()) : toView(line[i].x(), line[i].y());
            drawColumns(painter, view, kChannelColors[k % 10], 1.6, plot);
            continue;
        }
        QPolygonF part;
        auto flush = [&] {
            if (part.size() == 1)
                painter->drawPoint(part.first());
            else if (part.size() > 1)
                painter->drawPolyline(part);
            part.clear();
        };
        for (const QPointF &p : line) {
            if (std::isnan(p.y()))
                flush();
            else
                part << toView(p.x(), p.y());
        }
        flush();
    }

    // Event markers: a line each, labelled in three rows along the top where
    // there is room, the rarer events first; power on and off only when few
    // are in view (otherwise their gaps show them). The read-out names every
    // marker under the pointer.
    int powerMarkers = 0;
    for (const ChartMarker &m : m_data->markers)
        if (m.time >= m_from && m.time <= m_to && (m.kind == ChartMarker::PowerOn || m.kind == ChartMarker::PowerOff))
            ++powerMarkers;
    constexpr int kinds = ChartMarker::Damaged + 1;
    const bool manyMarkers = m_data->markers.size() - powerMarkers > dense
                             && std::count_if(m_data->markers.cbegin(), m_data->markers.cend(), [&](const ChartMarker &m) {
                                    return m.time >= m_from && m.time <= m_to && m.kind != ChartMarker::PowerOn
                                           && m.kind != ChartMarker::PowerOff;
                                }) > dense;
    // The label of the last marker of each kind: the next one with the same
    // channels has the same text.
    const ChartMarker *labelOf[kinds] = {};
    QString labelText[kinds];
    double labelWidth[kinds] = {};
    for (int pass = 0; pass < 2; ++pass) {
        // A marker of the same kind and text as the one before it, in the
        // same pixel column, would draw the same line again: once is enough.
        double lastColumn[kinds];
        const ChartMarker *lastOfKind[kinds] = {};
        QRectF bars[kinds];
        for (const ChartMarker &m : m_data->markers) {
            if (m.time < m_from || m.time > m_to)
                continue;
            const bool power = m.kind == ChartMarker::PowerOn || m.kind == ChartMarker::PowerOff;
            if (power != (pass == 1))
                continue;
            // Many power cycles in view: their gaps alone show them.
            if (power && powerMarkers > 20)
                continue;
            const QColor color = markerColor(m.kind);
            const double x = toView(m.time, 0).x();
            const ChartMarker *before = lastOfKind[m.kind];
            if (before && std::floor(x) == lastColumn[m.kind] && before->channels == m.channels)
                continue;
            lastOfKind[m.kind] = &m;
            lastColumn[m.kind] = std::floor(x);
            QPen pen(color, m.kind == ChartMarker::Damaged ? 2.0 : power ? 1.0 : 1.2);
            if (m.kind == ChartMarker::Damaged)
                pen.setStyle(Qt::DotLine);
            if (manyMarkers && pen.style() == Qt::SolidLine) {
                // Hundreds in view (a bump test a day for years): ticks along
                // the top that leave the values in sight, those that meet
                // filled as one.
                const QRectF r(x - pen.widthF() / 2, plot.top(), pen.widthF(), kTick);
                QRectF &b = bars[m.kind];
                if (!b.isNull() && r.left() <= b.right() && r.left() >= b.left()) {
                    b.setRight(std::max(b.right(), r.right()));
                } else {
                    if (!b.isNull())
                        painter->fillRect(b, color);
                    b = r;
                }
            } else {
                painter->setPen(pen);
                painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
            if (!labelOf[m.kind] || labelOf[m.kind]->channels != m.channels) {
                labelOf[m.kind] = &m;
                labelText[m.kind] = m_data->markerText(m);
                labelWidth[m.kind] = fm.horizontalAdvance(labelText[m.kind]) + 6;
            }
            const QString &text = labelText[m.kind];
            const double width = labelWidth[m.kind];
            // Right of its line, or left of it at the right edge of the
            // plot, in the first of three rows along the top with room.
            const double left = x + 2 + width <= plot.right() ? x + 2 : x - 2 - width;
            for (int row = 0; row < 3; ++row)
                if (boxedText(QPointF(left, plot.top() + 2 + rowStep * row), width, text, color))
                    break;
        }
        for (int kind = 0; kind < kinds; ++kind)
            if (!bars[kind].isNull())
                painter->fillRect(bars[kind], markerColor(ChartMarker::Kind(kind)));
    }

    // Hover cursor with the nearest sample of each shown channel.
    if (m_hovering && plot.contains(m_hover)) {
        painter->setPen(QPen(QColor(0, 0, 0, 120), 1, Qt::DashLine));
        painter->drawLine(QPointF(m_hover.x(), plot.top()), QPointF(m_hover.x(), plot.bottom()));
        const double t = timeAt(m_hover.x());
        const QVector<double> &times = m_data->times;
        const int i = int(std::lower_bound(times.cbegin(), times.cend(), t) - times.cbegin());
        for (int k = 0; k < m_lines.size(); ++k) {
            if (!m_shown[k])
                continue;
            int best = -1;
            for (int j : {i - 1, i}) {
                if (j < 0 || j >= times.size())
                    continue;
                if (best < 0 || std::abs(times[j] - t) < std::abs(times[best] - t))
                    best = j;
            }
            if (best < 0)
                continue;
            const float v = m_data->channels[k].values[best];
            if (std::isnan(v))
                continue;
            painter->setPen(QPen(kChannelColors[k % 10], 2));
            painter->setBrush(Qt::white);
            painter->drawEllipse(toView(times[best], v), 3.5, 3.5);
        }
    }
    painter->restore();
}

QString ArchiveChartView::readoutAt(const QPointF &viewPos) const
{
    syncConst();
    if (!m_data || !plotArea().contains(viewPos))
        return QString();
    const double t = timeAt(viewPos.x());
    const QVector<double> &times = m_data->times;
    QStringList parts;
    parts << QDateTime::fromMSecsSinceEpoch(qint64(t)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    bool off = false;
    for (const archive::ChartGap &g : m_data->gaps)
        off = off || (t >= g.start && t <= g.end);
    if (off) {
        parts << tr("детектор выключен");
    } else if (!times.isEmpty()) {
        const int i = int(std::lower_bound(times.cbegin(), times.cend(), t) - times.cbegin());
        int best = -1;
        for (int j : {i - 1, i})
            if (j >= 0 && j < times.size() && (best < 0 || std::abs(times[j] - t) < std::abs(times[best] - t)))
                best = j;
        QStringList values;
        for (int k = 0; k < m_lines.size(); ++k) {
            if (!m_shown[k] || best < 0)
                continue;
            const float v = m_data->channels[k].values[best];
            const QString value = std::isnan(v) ? tr("нет значения") : QString::asprintf("%.2f", double(v));
            values << QStringLiteral("%1: %2 %3").arg(m_data->channels[k].name, value, m_data->channels[k].unit);
        }
        if (best >= 0)
            parts[0] = QDateTime::fromMSecsSinceEpoch(qint64(times[best])).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        if (!values.isEmpty())
            parts << values.join(QStringLiteral("; "));
    }
    // Episodes under the pointer and markers within a few pixels of it.
    const double slack = 4.0 * (m_to - m_from) / std::max(1.0, plotArea().width());
    for (const ChartEpisode &e : m_data->episodes)
        if (t >= e.start - slack && t <= e.end + slack && (e.channel < 0 || m_shown.value(e.channel, false)))
            parts << m_data->episodeText(e);
    for (const ChartMarker &m : m_data->markers)
        if (std::abs(m.time - t) <= slack)
            parts << QStringLiteral("%1 %2 (№ %3)")
                         .arg(QDateTime::fromMSecsSinceEpoch(qint64(m.time)).toString(QStringLiteral("hh:mm:ss")),
                              m_data->markerText(m))
                         .arg(m.number);
    return parts.join(QStringLiteral("  |  "));
}

void ArchiveChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    refresh();
}

void ArchiveChartView::bounds(double *lo, double *hi) const
{
    *lo = m_data->firstTime;
    *hi = m_data->lastTime;
    if (*hi - *lo < kMinSpan) {
        const double mid = (*lo + *hi) / 2;
        *lo = mid - kMinSpan / 2;
        *hi = mid + kMinSpan / 2;
    }
}

void ArchiveChartView::zoomTime(double factor, double anchor)
{
    if (!m_data)
        return;
    double lo, hi;
    bounds(&lo, &hi);
    const double span = m_to - m_from;
    const double next = std::clamp(span * factor, kMinSpan, hi - lo);
    double from = anchor - (anchor - m_from) * next / span;
    double to = from + next;
    if (from < lo) {
        to += lo - from;
        from = lo;
    }
    if (to > hi) {
        from -= to - hi;
        to = hi;
    }
    setTimeRange(from, to);
}

void ArchiveChartView::panTime(double delta)
{
    if (!m_data)
        return;
    double lo, hi;
    bounds(&lo, &hi);
    const double span = m_to - m_from;
    const double from = std::clamp(m_from + delta, lo, std::max(lo, hi - span));
    setTimeRange(from, from + span);
}

void ArchiveChartView::wheelEvent(QWheelEvent *event)
{
    sync();
    const QPointF pos = mapToScene(event->position().toPoint());
    const QRectF plot = plotArea();
    const double anchor = plot.contains(pos) ? timeAt(pos.x()) : (m_from + m_to) / 2;
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomTime(std::pow(0.8, steps), anchor);
    event->accept();
}

void ArchiveChartView::mousePressEvent(QMouseEvent *event)
{
    sync();
    const QPointF pos = mapToScene(event->pos());
    if (!m_data || !plotArea().contains(pos)) {
        QChartView::mousePressEvent(event); // the legend takes its clicks
        return;
    }
    m_pressPos = m_lastPos = event->pos();
    if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Band;
        m_band->setGeometry(QRect(m_pressPos, QSize()));
        m_band->show();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        m_drag = Drag::Pan;
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void ArchiveChartView::mouseMoveEvent(QMouseEvent *event)
{
    sync();
    if (m_drag == Drag::Band) {
        m_band->setGeometry(QRect(m_pressPos, event->pos()).normalized());
    } else if (m_drag == Drag::Pan) {
        const QRectF plot = plotArea();
        const QPoint d = event->pos() - m_lastPos;
        m_lastPos = event->pos();
        if (m_yFixed) {
            const double dy = d.y() / std::max(1.0, plot.height()) * (m_yMax - m_yMin);
            m_yMin += dy;
            m_yMax += dy;
        }
        panTime(-d.x() / std::max(1.0, plot.width()) * (m_to - m_from));
    }
    m_hover = mapToScene(event->pos());
    m_hovering = true;
    emit readoutChanged(readoutAt(m_hover));
    viewport()->update();
    QChartView::mouseMoveEvent(event);
}

void ArchiveChartView::mouseReleaseEvent(QMouseEvent *event)
{
    sync();
    if (m_drag == Drag::Band) {
        m_band->hide();
        const QRect r = QRect(m_pressPos, event->pos()).normalized();
        const QRectF plot = plotArea();
        if (r.width() > 4) {
            const QPointF a = mapToScene(r.topLeft()), b = mapToScene(r.bottomRight());
            const double from = timeAt(std::max(a.x(), plot.left()));
            const double to = timeAt(std::min(b.x(), plot.right()));
            // A band of some height within the plot fixes the value axis to
            // it; one drawn beyond the plot's edge may have none left there.
            const double yTop = std::clamp(a.y(), plot.top(), plot.bottom());
            const double yBottom = std::clamp(b.y(), plot.top(), plot.bottom());
            if (r.height() > 8 && yBottom - yTop > 8) {
                const double top = valueAt(yTop), bottom = valueAt(yBottom);
                m_yMin = bottom;
                m_yMax = top;
                m_yFixed = true;
            }
            if (to - from >= kMinSpan)
                setTimeRange(from, to);
            else
                zoomTime(kMinSpan / (m_to - m_from), (from + to) / 2);
        }
    } else if (m_drag == Drag::Pan) {
        unsetCursor();
    } else {
        QChartView::mouseReleaseEvent(event);
    }
    m_drag = Drag::None;
    event->accept();
}

void ArchiveChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    sync();
    if (plotArea().contains(mapToScene(event->pos())))
        resetZoom();
    event->accept();
}

void ArchiveChartView::keyPressEvent(QKeyEvent *event)
{
    const double span = m_to - m_from;
    switch (event->key()) {
    case Qt::Key_Left:
        panTime(-span / 10);
        break;
    case Qt::Key_Right:
        panTime(span / 10);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomTime(0.8, (m_from + m_to) / 2);
        break;
    case Qt::Key_Minus:
        zoomTime(1.25, (m_from + m_to) / 2);
        break;
    case Qt::Key_Home:
        resetZoom();
        break;
    default:
        QChartView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ArchiveChartView::leaveEvent(QEvent *event)
{
    m_hovering = false;
    emit readoutChanged(QString());
    viewport()->update();
    QChartView::leaveEvent(event);
}
