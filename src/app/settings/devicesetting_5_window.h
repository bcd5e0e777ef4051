// Device-wide options (production account): lock options, the radio modules
// (Bluetooth, LoRa, GPS), the buzzer, the green status LED, the battery
// thresholds, acknowledgement of thresholds on all channels, the unit on the
// detector's screen, the calibration of the built-in temperature sensor and
// the navigation receiver (satellite systems in use, start type).
//
// Most boxes edit the device-level block of the device image; the buzzer
// setting and the temperature-calibration button write to the detector at
// once. The navigation-system table reaches the image only through
// UpdateConfig.
#pragma once

#include "device_settings.h"
#include "embedded_page.h"

namespace Ui {
class DeviceSetting_5_Window;
}
class QCheckBox;
class QSpinBox;

class DeviceSetting_5_Window : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit DeviceSetting_5_Window(QWidget *parent = nullptr);
    ~DeviceSetting_5_Window() override;

    static constexpr int GpsSystems = 19;

    // Redraws every box from the device image (on layout p0 after reading
    // the buzzer register); writes nothing back. The argument is not used.
    void UpdateParam(unsigned short channel = 0);
    // Takes the navigation-system table into gps_config. The argument is not used.
    void UpdateConfig(unsigned short channel = 0);

private slots:
    void on_checkBoxBlockSound_stateChanged(int state);
    void on_checkBoxBlockTurn_stateChanged(int state);
    void on_checkBoxBlockCalib_stateChanged(int state);
    void on_checkBoxBleTurnOn_stateChanged(int state);
    void on_checkBoxTurnStateLed_stateChanged(int state);
    void on_checkBoxTestSoundTurnOn_stateChanged(int state);
    void on_checkBoxLcdUnitTurn_stateChanged(int state);
    void on_checkBoxLoraTurnOn_stateChanged(int state);
    void on_checkBoxGpsTurnOn_stateChanged(int state);
    void on_checkBoxReceiptLimit_stateChanged(int state);
    void on_spinBoxPwmSound_valueChanged(int value);
    void on_spinBoxTimeLedStatePulse_valueChanged(int value);
    void on_spinBoxTimeLedStatePeriod_valueChanged(int value);
    void on_spinBoxBattery_max_valueChanged(int value);
    void on_spinBoxBattery_min_valueChanged(int value);
    void on_spinBoxBattery_lim_1_valueChanged(int value);
    void on_spinBoxBattery_lim_2_valueChanged(int value);
    void on_pushButton_TempsensorCalib_clicked();
    void on_myTableGPS_cellChanged(int row, int column);
    void on_comboBoxTypeStartGPS_activated(int index);

private:
    // Sets or clears `bit` of device_options of the layout in use; bits
    // that layout p0 does not have (p1Only) are left alone there.
    void storeOption(DeviceOptionBit bit, int state);
    // A 16-bit field of the layout p1 device block, entered into `box`.
    void storeBattery(DeviceSettings::Battery which, QSpinBox *box, int value);

    Ui::DeviceSetting_5_Window *ui;
    bool updating = false; // set while the page redraws
    QCheckBox *checkBoxGps[GpsSystems] = {};
};
