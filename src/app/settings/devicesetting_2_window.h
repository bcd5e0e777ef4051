// Per-channel page of the "Обслуживание" tab: what identifies the gas of the
// channel and how it is shown (formula, mg/m3 and %LEL coefficients, upper
// range value, hysteresis, displayed unit and decimals) and the bump-test and
// calibration intervals.
//
// The page edits the channel record of the device image in place; the values
// reach the detector when the parameters are saved from the main window.
#pragma once

#include "channel_page.h"

namespace Ui {
class DeviceSetting_2_Window;
}
class QDoubleSpinBox;

class DeviceSetting_2_Window : public ChannelPage
{
    Q_OBJECT
public:
    DeviceSetting_2_Window(QWidget *parent, unsigned short channel);
    ~DeviceSetting_2_Window() override;

    // Redraws every box from the device image; writes nothing back.
    void UpdateParam(unsigned short channel);
    // Refills the displayed-unit and base-unit lists the sensor class allows.
    void UpdatecomboBoxUnitMeas(unsigned short channel);

private slots:
    void on_lineEditMolecularForm_textEdited(const QString &text);
    void on_doubleSpinBoxMolecularWeight_valueChanged(double value);
    void on_doubleSpinBoxLELCoeff_valueChanged(double value);
    void on_doubleSpinBoxLim_4_valueChanged(double value);
    void on_doubleSpinBoxHist_1_valueChanged(double value);
    void on_comboBoxDiscreteness_activated(int index);
    void on_comboBoxUnitMeas_activated(int index);
    void on_spinBoxIntervalBump_valueChanged(int value);
    void on_spinBoxIntervalCalib_valueChanged(int value);
    void on_ParamSensgroupBox_clicked(bool checked);

private:
    // The mg/m3 or %LEL coefficient, then a redraw that leaves both coefficient boxes alone.
    void storeCoefficient(void (ChannelSettings::*store)(double), QDoubleSpinBox *box, double value);

    Ui::DeviceSetting_2_Window *ui;
    quint16 display_unit_base = 0;  // UnitMeasure index of the first displayed unit offered
    quint16 main_unit_base = 0;     // UnitMeasure index of the first base unit offered
    int full_refresh = 1;           // 0 while a coefficient box is being typed in
};
