/*
 * Builds the device options page into the container's stacked widget and passes on its signals as
 * the container's own. The page is redrawn or read back for the channel held in Command's
 * current_channel, which is shared with the first container's selector. The configuration-file
 * buttons use the same ConfigFileButtons as that container, and a successful load redraws the
 * page.
 */
#include "devicesettingallwindow_1.h"
#include "ui_devicesettingallwindow_1.h"

#include "command.h"
#include "devicesetting_5_window.h"
#include "devicesettingallwindow.h"

DeviceSetting_5_Window *devicesettingall_5 = nullptr;

DeviceSettingAllWindow_1::DeviceSettingAllWindow_1(QWidget *parent)
    : EmbeddedPage(parent), ui(new Ui::DeviceSettingAllWindow_1)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    devicesettingall_5 = new DeviceSetting_5_Window(this);
    ui->stackedWidget_5->insertWidget(0, devicesettingall_5);
    ui->stackedWidget_5->setCurrentIndex(0);
    relaySignalsOf(devicesettingall_5);

    UpdateParam();
}

DeviceSettingAllWindow_1::~DeviceSettingAllWindow_1()
{
    // The page is a child of this container and is deleted with it, so the global is cleared only
    // when this container is its ancestor; a page held elsewhere keeps its pointer.
    if (devicesettingall_5 && isAncestorOf(devicesettingall_5))
        devicesettingall_5 = nullptr;
    delete ui;
}

void DeviceSettingAllWindow_1::UpdateParam()
{
    if (devicesettingall_5)
        devicesettingall_5->UpdateParam(quint16(Command::instance().current_channel));
}

void DeviceSettingAllWindow_1::UpdateTable()
{
    if (devicesettingall_5)
        devicesettingall_5->UpdateConfig(quint16(Command::instance().current_channel));
}

void DeviceSettingAllWindow_1::on_pushButton_FileConfig_clicked()
{
    ConfigFileButtons::choose(this, ui->pushButton_FileConfig);
}

void DeviceSettingAllWindow_1::on_pushButton_ReadConfig_clicked()
{
    if (ConfigFileButtons::load(this))
        UpdateParam();
}
