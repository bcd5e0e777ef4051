// The production account's settings containers. "Общие параметры" holds the
// device information and archive page and the full configuration page of one
// channel, with a channel selector, the configuration-file buttons and a
// button that writes the selected channel's correction tables; "Общие
// параметры_1" (DeviceSettingAllWindow_1) holds the device options page with
// the same file buttons.
//
// The containers keep no device data: the selected channel lives in the
// device image (current_channel), the pages show and edit the image, and
// UpdateTable takes the edits the pages keep only in their tables into it.
#pragma once

#include "embedded_page.h"

namespace Ui {
class DeviceSettingAllWindow;
}
class QPushButton;
class DeviceSetting_3_Window;
class DeviceSetting_4_Window;

// The pages of the containers, set when a container creates them.
extern DeviceSetting_3_Window *devicesettingall_3;
extern DeviceSetting_4_Window *devicesettingall_4;

namespace ConfigFileButtons {
// "Выбрать файл": asks for a configuration file; a chosen file becomes
// file_config_in (its folder `dir`) and the text of `button`. False when
// the operator cancelled.
bool choose(QWidget *container, QPushButton *button);
// "Считать конфигурацию": loads file_config_in into the device image. True
// when the image took the whole file; a failure was reported by the load.
bool load(QWidget *container);
} // namespace ConfigFileButtons

class DeviceSettingAllWindow : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit DeviceSettingAllWindow(QWidget *parent = nullptr);
    ~DeviceSettingAllWindow() override;

    // Rebuilds the channel selector and redraws both pages from the device
    // image; sends nothing. A current_channel beyond the detector's channels
    // is brought back to its last channel first.
    void UpdateParam();
    // Takes the correction tables shown into the selected channel's record.
    void UpdateTable();

private slots:
    void on_comboBoxChannelNum_activated(int index);
    void on_pushButton_FileConfig_clicked();
    void on_pushButton_ReadConfig_clicked();
    void on_pushButton_clicked();

private:
    Ui::DeviceSettingAllWindow *ui;
};
