// The second production container, "Общие параметры_1": the device options
// page with the configuration-file buttons (see devicesettingallwindow.h).
#pragma once

#include "embedded_page.h"

namespace Ui {
class DeviceSettingAllWindow_1;
}
class DeviceSetting_5_Window;

// The page of the container, set when the container creates it.
extern DeviceSetting_5_Window *devicesettingall_5;

class DeviceSettingAllWindow_1 : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit DeviceSettingAllWindow_1(QWidget *parent = nullptr);
    ~DeviceSettingAllWindow_1() override;

    // Redraws the device options page from the device image.
    void UpdateParam();
    // Takes the navigation-system table into gps_config.
    void UpdateTable();

private slots:
    void on_pushButton_FileConfig_clicked();
    void on_pushButton_ReadConfig_clicked();

private:
    Ui::DeviceSettingAllWindow_1 *ui;
};
