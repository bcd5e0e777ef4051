#include "devicesettingallwindow.h"
#include "ui_devicesettingallwindow.h"

#include "channel_settings.h"
#include "command.h"
#include "config_file.h"
#include "devicesetting_3_window.h"
#include "devicesetting_4_window.h"
#include "dialog_job_ui.h"
#include "globals.h"
#include "page_commands.h"
#include "service_history.h"

#include <QFileDialog>
#include <QFileInfo>

DeviceSetting_3_Window *devicesettingall_3 = nullptr;
DeviceSetting_4_Window *devicesettingall_4 = nullptr;

namespace ConfigFileButtons {

bool choose(QWidget *container, QPushButton *button)
{
    const QString name = QFileDialog::getOpenFileName(
        container, QCoreApplication::translate("ConfigFileButtons", "Файл конфигурации"), dir,
        QCoreApplication::translate("ConfigFileButtons", "(*.txt)"));
    if (name.isEmpty())
        return false;
    dir = QFileInfo(name).absolutePath();
    file_config_in = name;
    button->setText(name);
    return true;
}

bool load(QWidget *container)
{
    // Nothing is written to the detector: the loaded configuration reaches
    // it with the next parameter save.
    DialogJobUi job(container);
    ConfigFile config(Command::instance(), job);
    config.file_config_in = file_config_in;
    return config.Read_config();
}

} // namespace ConfigFileButtons

DeviceSettingAllWindow::DeviceSettingAllWindow(QWidget *parent)
    : EmbeddedPage(parent), ui(new Ui::DeviceSettingAllWindow)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    devicesettingall_3 = new DeviceSetting_3_Window(this);
    ui->stackedWidget_3->insertWidget(0, devicesettingall_3);
    ui->stackedWidget_3->setCurrentIndex(0);
    devicesettingall_4 = new DeviceSetting_4_Window(this);
    ui->stackedWidget_4->insertWidget(0, devicesettingall_4);
    ui->stackedWidget_4->setCurrentIndex(0);
    relaySignalsOf(devicesettingall_3);
    relaySignalsOf(devicesettingall_4);

    UpdateParam();
}

DeviceSettingAllWindow::~DeviceSettingAllWindow()
{
    // The pages are children of this container and go with it.
    if (devicesettingall_3 && isAncestorOf(devicesettingall_3))
        devicesettingall_3 = nullptr;
    if (devicesettingall_4 && isAncestorOf(devicesettingall_4))
        devicesettingall_4 = nullptr;
    delete ui;
}

void DeviceSettingAllWindow::UpdateParam()
{
    Command &cmd = Command::instance();
    const int channels = qBound(0, int(cmd.channel_count), 10);
    // A detector with fewer channels than the one before: its last channel
    // is shown and written, not a record it does not use.
    if (cmd.current_channel >= channels)
        cmd.current_channel = qint16(qMax(0, channels - 1));
    if (cmd.current_channel < 0)
        cmd.current_channel = 0;

    ui->comboBoxChannelNum->clear();
    for (int i = 0; i < channels; ++i) {
        const ChannelSettings shown(cmd, i);
        if (!shown.valid())
            continue;
        ui->comboBoxChannelNum->addItem(tr("Канал") + QStringLiteral(" %1-").arg(i + 1) + shown.gasFormula());
    }
    ui->comboBoxChannelNum->setCurrentIndex(cmd.current_channel);

    const auto channel = quint16(cmd.current_channel);
    if (devicesettingall_3)
        devicesettingall_3->UpdateParam(channel);
    if (devicesettingall_4)
        devicesettingall_4->UpdateParam(channel);
}

void DeviceSettingAllWindow::UpdateTable()
{
    if (devicesettingall_4)
        devicesettingall_4->UpdateConfig(quint16(Command::instance().current_channel));
}

void DeviceSettingAllWindow::on_comboBoxChannelNum_activated(int index)
{
    if (index < 0)
        return;
    Command::instance().current_channel = qint16(index);
    UpdateParam();
}

void DeviceSettingAllWindow::on_pushButton_FileConfig_clicked()
{
    ConfigFileButtons::choose(this, ui->pushButton_FileConfig);
}

void DeviceSettingAllWindow::on_pushButton_ReadConfig_clicked()
{
    // The channel names may come with the file, so the selector is rebuilt
    // with the pages.
    if (ConfigFileButtons::load(this))
        UpdateParam();
}

void DeviceSettingAllWindow::on_pushButton_clicked()
{
    // The tables as the operator sees them are the ones written.
    UpdateTable();
    PageCommands::begin(*this);
    ServiceHistory::beforeWrite(Command::instance());
    if (PageCommands::finish(*this, Command::instance().Write_Tables_one_chan()))
        ServiceHistory::written(Command::instance());
}
