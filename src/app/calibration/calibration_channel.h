// One channel's panel on the calibration page: the calibration gas (or,
// during a bump test, threshold 1), the live concentration, the calibration
// interval and, for the service accounts, the sensor's ADC values. The
// operator ticks the channels to calibrate; the page asks every panel to do
// its channel's part when the operator confirms.
#pragma once

#include "calibration_link.h"

#include <QDialog>

namespace Ui {
class Calibration_Channel;
}

class TrendChartView;
namespace trend {
class LiveTrend;
}

class Calibration_Channel : public QDialog
{
    Q_OBJECT
public:
    Calibration_Channel(QWidget *parent, unsigned short channel);
    ~Calibration_Channel() override;

    // Redraws the title, the tick box, the gas box and which fields show;
    // `kind` is 0 zero, 1 span, 8 bump test (the gas box then shows threshold 1).
    void UpdateParam(unsigned short channel, unsigned short kind);
    // Redraws the live values: concentration, ADC values, interval, service values.
    void UpdateParamCalib(unsigned short channel);
    // Mode of the page: 0 zero, 1 span, 2 bump test.
    void CurrentConfigCalibChannel(int mode);
    // The channel's part of a zero (kind 0) or span (kind 1) calibration when
    // it is ticked; returns the OR of its transaction results (2: nothing
    // failed or nothing was done).
    quint16 CalibrateChannel(unsigned short channel, unsigned short kind);
    // Empties the result line, so that the outcome of an earlier procedure
    // does not stand beside a new one.
    void ClearResult();

    // Whether the operator ticked the channel (and it may be calibrated).
    bool isTicked() const;
    // Whether the last CalibrateChannel was done (ticked channel of a
    // known layout) and whether its sensor reported an error.
    bool lastCalibrated() const { return last_done; }
    bool lastSensorError() const { return last_sensor_error; }
    // The gas box in the displayed unit, and the live concentration shown.
    double gasShown() const;
    double concentrationShown() const;
    // Draws the channel's trend from `trend` under the panel's fields
    // (nothing when the live trends are switched off).
    void ShowTrend(const trend::LiveTrend &trend);
    TrendChartView *trendView() const { return trend_view; }

private slots:
    void on_doubleSpinBoxChan_valueChanged(double value);
    void on_spinBoxIntervalCalib_valueChanged(int value);

protected:
    // The panel is embedded in the page: Escape must not close it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::Calibration_Channel *ui;
    TrendChartView *trend_view = nullptr;
    quint16 channel;
    quint8 kind = 0;          // 0 zero, 1 span, 8 bump test
    float conversion_factor = 1.0f;
    bool updating = false;    // set while the panel redraws
    bool last_done = false;
    bool last_sensor_error = false;
    // The calibration gas when the procedure was chosen, before the
    // operator entered a cylinder: what a failed span gives back.
    Calib::StoredGas gas_before;
};
