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
class QCategoryAxis;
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

    // The decimated line of channel k as drawn (NaN points: breaks).
    QVector<QPointF> drawnLine(int k) const;
    // The plot area in view coordinates.
    QRectF plotRect() const;
    // Decimations of the visible range done since the archive was set
    // (each costs in proportion to the plot's width and the channels shown).
    int decimations() const { return m_decimations; }
    // The boxes of the names written on the plot at the last paint (gaps,
    // episodes, events), in view coordinates.
    QVector<QRectF> labelRects() const { return m_labelRects; }
    // Time and values at a view position, as the read-out shows them.
    QString readoutAt(const QPointF &viewPos) const;

signals:
    // The read-out of the point under the mouse; empty when it left the plot.
    void readoutChanged(const QString &text);
    void rangeChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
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
    // Asks for the lines and axes to be brought up to date for the visible
    // range, the shown channels and the plot's width. Requests coalesce: the
    // work is done once, on the event loop after the window's own layout
    // work, or earlier when something needs it (a paint, a query, a mouse
    // event).
    void refresh();
    // Does that work now if it is asked for: the value range of the visible
    // samples (unless a rubber band fixed it), the axes, the chart's layout
    // for those axes, and then the lines for the plot's final width, unless
    // the lines already drawn are for the same range, channels and width.
    void sync();
    void syncConst() const { const_cast<ArchiveChartView *>(this)->sync(); }
    // The plot area as the chart has it now.
    QRectF plotArea() const;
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
    QtCharts::QCategoryAxis *m_axisX = nullptr;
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
    // Pending work (see refresh()) and what the lines were decimated for.
    bool m_dirty = false;
    bool m_flushPosted = false;
    bool m_syncing = false;
    struct LinesKey
    {
        double from = 0, to = 0;
        int columns = -1;
        QVector<bool> shown;
        bool operator==(const LinesKey &o) const
        {
            return from == o.from && to == o.to && columns == o.columns && shown == o.shown;
        }
    };
    LinesKey m_linesKey;
    QVector<QRectF> m_labelRects;
    int m_decimations = 0;

    enum class Drag { None, Band, Pan };
    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    QPoint m_lastPos;
    QRubberBand *m_band = nullptr;
    QPointF m_hover;
    bool m_hovering = false;
};
