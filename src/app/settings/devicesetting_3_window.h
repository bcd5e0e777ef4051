// Device information and archive settings (production account): factory
// number, hardware and firmware versions, production date, the detector's
// clock, the Bluetooth MAC address, archive recording on/off and its two
// intervals, the archive addresses and a button that clears them.
//
// Every edit changes the device-level block of the device image only; the
// values reach the detector when the parameters are saved from the main window.
#pragma once

#include "embedded_page.h"

namespace Ui {
class DeviceSetting_3_Window;
}
class QDateTime;
class QSpinBox;

class DeviceSetting_3_Window : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit DeviceSetting_3_Window(QWidget *parent = nullptr);
    ~DeviceSetting_3_Window() override;

    // Redraws every box from the device image; writes nothing back. The
    // argument is not used: the page shows device-level fields only.
    void UpdateParam(unsigned short channel = 0);

private slots:
    void on_spinBoxSerialNumber_valueChanged(const QString &text);
    void on_doubleSpinBoxHardwareVer_valueChanged(double value);
    void on_dateTimeEditDate_dateTimeChanged(const QDateTime &time);
    void on_dateTimeEditDate_2_dateTimeChanged(const QDateTime &time);
    void on_checkBoxArchive_stateChanged(int state);
    void on_spinBoxIntervalArchiv_valueChanged(int value);
    void on_spinBoxIntervalArchiv_2_valueChanged(int value);
    void on_pushButton_ClearArchiv_clicked();

private:
    bool layoutKnown() const;
    // Both interval boxes into archive_interval ([0] minutes, [1] seconds),
    // after an entry into `entered`.
    void storeIntervals(QSpinBox *entered);

    Ui::DeviceSetting_3_Window *ui;
    bool updating = false; // set while the page redraws
};
