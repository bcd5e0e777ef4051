// The plot of the archive chart window: Qt Charts gives the time and value
// axes, the plot area and the legend (one entry per channel, and the two
// threshold line styles); the channel lines, their dashed thresholds, the
// shaded alarm and fault episodes, the gaps where the detector was off, the
// event markers and the hover cursor are painted over the plot area from the
// archive's data, each line decimated for the visible range and the plot's
// width in pixels, so that a 32,767-record archive draws at once and zooming
// re-decimates only what is visible.
//
// Mouse: the wheel zooms the time axis around the pointer; a rubber band
// drawn with the left button zooms into it (a flat band zooms time only); a
// drag with the right or middle button pans; a double click shows the whole
// archive again. Keys: arrows pan, + and - zoom, Home resets. A click on a
// legend entry shows or hides that channel (or the threshold lines).
#pragma once

#include "archive_chart.h"

#include <QtCharts/QChartView>

class QRubberBand;

namespace QtCharts {
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

class ArchiveChartView : public QtCharts::QChartView
{
    Q_OBJECT
public:
    explicit ArchiveChartView(QWidget *parent = nullptr);
    ~ArchiveChartView() override;

    // Shows `data` (kept by the caller, alive as long as this view) whole.
    void setArchive(const archive::ArchiveChart *data);
    // Texts of the legend and the axes in the current language.
    void retranslate();

    // The whole archive in time, values scaled to what is shown.
    void resetZoom();
    // Time range shown (ms since the epoch); the value axis follows the
    // visible data unless a rubber band fixed it.
    void setTimeRange(double from, double to);
    double timeFrom() const { return m_from; }
    double timeTo() const { return m_to; }
    double valueMin() const;
    double valueMax() const;

    bool channelShown(int k) const { return m_shown.value(k, false); }
    void setChannelShown(int k, bool shown);
    bool thresholdsShown() const { return m_thresholds; }
    void setThresholdsShown(bool shown);

    // The decimated line of channel k as last drawn (NaN points: breaks).
    QVector<QPointF> drawnLine(int k) const { return m_lines.value(k); }
    // The plot area in view coordinates.
    QRectF plotRect() const;
    // Time and values at a view position, as the read-out shows them.
    QString readoutAt(const QPointF &viewPos) const;

signals:
    // The read-out of the point under the mouse; empty when it left the plot.
    void readoutChanged(const QString &text);
    void rangeChanged();

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Re-decimates the shown channels for the visible range and width, then
    // rescales the value axis (unless fixed) and repaints.
    void refresh();
    void applyAxes();
    // The time range one may look at: the archive's span, at least kMinSpan.
    void bounds(double *lo, double *hi) const;
    void zoomTime(double factor, double anchor);
    void panTime(double delta);
    void updateLegendLook();
    double timeAt(double viewX) const;
    double valueAt(double viewY) const;
    QPointF toView(double time, double value) const;
    // The gaps in view, those whose drawn bands meet taken together.
    struct Span
    {
        double start, end;  // ms
        double shownEnd;    // end of the drawn band (at least 2 pixels wide)
        int count;          // gaps in it
    };
    QVector<Span> offSpans() const;

    const archive::ArchiveChart *m_data = nullptr;
    QtCharts::QDateTimeAxis *m_axisX = nullptr;
    QtCharts::QValueAxis *m_axisY = nullptr;
    QVector<QtCharts::QLineSeries *> m_series;  // legend entries, by channel (null: no values)
    QtCharts::QLineSeries *m_key1 = nullptr;    // legend entries of the threshold styles
    QtCharts::QLineSeries *m_key2 = nullptr;
    QVector<QVector<QPointF>> m_lines;
    QVector<bool> m_shown;
    bool m_thresholds = true;
    double m_from = 0, m_to = 1;
    double m_yMin = 0, m_yMax = 1;
    bool m_yFixed = false;

    enum class Drag { None, Band, Pan };
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    QPoint m_lastPos;
    QRubberBand *m_band = nullptr;
    QPointF m_hover;
    bool m_hovering = false;
};
