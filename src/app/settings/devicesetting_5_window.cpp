#include "devicesetting_5_window.h"
#include "ui_devicesetting_5_window.h"

#include "channel_settings.h"
#include "command.h"
#include "device_image.h"
#include "link_vocabulary.h"
#include "page_commands.h"
#include "shown_range.h"
#include "value_tables.h"

#include <QCheckBox>
#include <QHeaderView>

namespace {

using namespace Link;

// Navigation systems of the receiver: entry i is row i of the table and bit
// i of gps_config.
const char *const Name_GPS_mas[DeviceSetting_5_Window::GpsSystems] = {
    "GPS_L1",   "GLONASS_G1", "BEIDOU_B1",  "NOP",       "GALILEO_E1", "QZSS_L1",    "SBAS_L1",
    "IRNSS_L5", "GPS_L2C",    "GPS_L5",     "GLONASS_G2", "BEIDOU_B1C", "BEIDOU_B2", "BEIDOU_B2A",
    "BEIDOU_B3I", "BEIDOU_B5", "GALILEO_E5A", "QZSS_L2C", "QZSS_L5"};

constexpr int GpsStartShift = 24;
constexpr quint32 GpsStartMask = 3u << GpsStartShift;

} // namespace

DeviceSetting_5_Window::DeviceSetting_5_Window(QWidget *parent)
    : EmbeddedPage(parent), ui(new Ui::DeviceSetting_5_Window)
{
    ui->setupUi(this);
    // The buzzer setting goes to the detector as soon as it changes: a value
    // typed key by key is taken once, when the operator finishes it, not
    // written digit by digit. Arrow steps still write at once.
    ui->spinBoxPwmSound->setKeyboardTracking(false);
    ui->tabWidget->setTabEnabled(2, false);
    ui->tabWidget->setCurrentIndex(0);

    if (Command::instance().model().pages.navigation && layoutKeeps(Command::instance().protocol_version, DeviceSetting::Navigation))
        ui->tabWidget->setTabEnabled(2, true);
    if (Command::instance().model().channelCount == 1) {
        ui->checkBoxBlockTurn->hide();
        ui->checkBoxBleTurnOn->hide();
    }

    // The one column takes the table's width, so that every name shows whole.
    ui->myTableGPS->horizontalHeader()->setStretchLastSection(true);
    ui->myTableGPS->setRowCount(GpsSystems);
    for (int i = 0; i < ui->myTableGPS->rowCount(); ++i) {
        auto *box = new QCheckBox(this);
        QFont font = box->font();
        font.setPointSize(9);
        box->setFont(font);
        box->setText(QLatin1String(Name_GPS_mas[i]));
        checkBoxGps[i] = box;
        ui->myTableGPS->setCellWidget(i, 0, box);
    }
    for (const char *type : GPS_Type_start_mas)
        ui->comboBoxTypeStartGPS->addItem(QLatin1String(type));
}

DeviceSetting_5_Window::~DeviceSetting_5_Window()
{
    delete ui;
}

void DeviceSetting_5_Window::UpdateParam(unsigned short)
{
    Command &cmd = Command::instance();
    if (cmd.protocol_version != 0 && cmd.protocol_version != 1)
        return;
    const bool restore = updating;
    updating = true;
    QWidget *const p1Only[] = {ui->SettingDev, ui->checkBoxReceiptLimit, ui->checkBoxLcdUnitTurn};

    // What the layout has no field for cannot be ticked: a save would store
    // nothing of it.
    const qint16 layout = cmd.protocol_version;
    const auto keeps = [layout](DeviceSetting setting) { return layoutKeeps(layout, setting); };
    ui->checkBoxLcdUnitTurn->setEnabled(keeps(DeviceSetting::LcdUnits));
    ui->checkBoxLoraTurnOn->setEnabled(keeps(DeviceSetting::Lora));
    ui->checkBoxGpsTurnOn->setEnabled(keeps(DeviceSetting::Gps));
    ui->checkBoxReceiptLimit->setEnabled(keeps(DeviceSetting::ReceiptAllChannels));
    for (QWidget *w : {ui->spinBoxTimeLedStatePulse, ui->spinBoxTimeLedStatePeriod})
        w->setEnabled(keeps(DeviceSetting::StatusLedTiming));
    for (QWidget *w : {ui->spinBoxBattery_max, ui->spinBoxBattery_min, ui->spinBoxBattery_lim_1,
                       ui->spinBoxBattery_lim_2})
        w->setEnabled(keeps(DeviceSetting::BatteryThresholds));
    ui->tabWidget->setTabEnabled(2, cmd.model().pages.navigation && keeps(DeviceSetting::Navigation));
    if (!keeps(DeviceSetting::Lora))
        ui->checkBoxLoraTurnOn->setChecked(false);
    if (!keeps(DeviceSetting::Gps))
        ui->checkBoxGpsTurnOn->setChecked(false);

    if (cmd.protocol_version == 0) {
        // The buzzer register is not part of the refresh's blocks; a failed
        // read leaves the value the image holds.
        cmd.Read_Sound_Pwm();
        for (QWidget *w : p1Only)
            w->hide();
        const quint16 options = cmd.p0.device.device_options;
        ui->checkBoxBlockSound->setChecked(options & OptSoundBlocked);
        ui->checkBoxTurnStateLed->setChecked(options & OptStateLed);
        ui->checkBoxBlockCalib->setChecked(options & OptCalibMenuBlocked);
        ui->checkBoxBleTurnOn->setChecked(options & OptBle);
        ui->checkBoxBlockTurn->setChecked(options & OptTurnOffBlocked);
        ui->checkBoxTestSoundTurnOn->setChecked(options & OptSoundTest);
        ShownRange::show(ui->spinBoxPwmSound, cmd.p0.device.sound_pwm);
    } else {
        for (QWidget *w : p1Only)
            w->show();
        bool allAcknowledge = true;
        for (int i = 0; i < qMin<int>(cmd.channel_count, 10); ++i) {
            const ChannelSettings ch(cmd, i);
            if (ch.channelOn() && !ch.receipt())
                allAcknowledge = false;
        }
        ui->checkBoxReceiptLimit->setChecked(allAcknowledge);
        const DeviceBlockP1 &dev = cmd.p1.device;
        const quint32 options = dev.device_options;
        ui->checkBoxBlockSound->setChecked(options & OptSoundBlocked);
        ui->checkBoxTurnStateLed->setChecked(options & OptStateLed);
        ui->checkBoxBlockCalib->setChecked(options & OptCalibMenuBlocked);
        ui->checkBoxBleTurnOn->setChecked(options & OptBle);
        ui->checkBoxLoraTurnOn->setChecked(options & OptLora);
        ui->checkBoxGpsTurnOn->setChecked(options & OptGps);
        ui->checkBoxBlockTurn->setChecked(options & OptTurnOffBlocked);
        ui->checkBoxLcdUnitTurn->setChecked(options & OptLcdUnits);
        ui->checkBoxTestSoundTurnOn->setChecked(options & OptSoundTest);
        ShownRange::show(ui->spinBoxPwmSound, dev.sound_pwm);
        ShownRange::show(ui->spinBoxTimeLedStatePulse, dev.led_pulse_time);
        ShownRange::show(ui->spinBoxTimeLedStatePeriod, dev.led_period);
        ShownRange::show(ui->spinBoxBattery_max, dev.battery_max);
        ShownRange::show(ui->spinBoxBattery_min, dev.battery_min);
        ShownRange::show(ui->spinBoxBattery_lim_1, dev.battery_limit_1);
        ShownRange::show(ui->spinBoxBattery_lim_2, dev.battery_limit_2);
        for (int i = 0; i < GpsSystems; ++i)
            checkBoxGps[i]->setChecked(dev.gps_config & (1u << i));
        ui->comboBoxTypeStartGPS->setCurrentIndex(int((dev.gps_config & GpsStartMask) >> GpsStartShift));
    }
    // The LED box names its state; a redraw that does not change the
    // state sends no signal, so the text is set here too.
    ui->checkBoxTurnStateLed->setText(ui->checkBoxTurnStateLed->isChecked() ? tr("вкл.") : tr("выкл."));
    updating = restore;
}

void DeviceSetting_5_Window::UpdateConfig(unsigned short)
{
    for (int i = 0; i < GpsSystems; ++i)
        on_myTableGPS_cellChanged(i, 0);
}

// ---------------------------------------------------------------------------
// Option bits

void DeviceSetting_5_Window::storeOption(quint32 bit, int state, bool p1Only)
{
    if (updating)
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0 && !p1Only) {
        quint16 &options = cmd.p0.device.device_options;
        options = state ? quint16(options | bit) : quint16(options & ~bit);
    } else if (cmd.protocol_version == 1) {
        quint32 &options = cmd.p1.device.device_options;
        options = state ? (options | bit) : (options & ~bit);
    }
}

void DeviceSetting_5_Window::on_checkBoxBlockSound_stateChanged(int state) { storeOption(OptSoundBlocked, state); }

void DeviceSetting_5_Window::on_checkBoxBlockTurn_stateChanged(int state) { storeOption(OptTurnOffBlocked, state); }

void DeviceSetting_5_Window::on_checkBoxBlockCalib_stateChanged(int state) { storeOption(OptCalibMenuBlocked, state); }

void DeviceSetting_5_Window::on_checkBoxBleTurnOn_stateChanged(int state) { storeOption(OptBle, state); }

void DeviceSetting_5_Window::on_checkBoxTurnStateLed_stateChanged(int state)
{
    ui->checkBoxTurnStateLed->setText(state ? tr("вкл.") : tr("выкл."));
    storeOption(OptStateLed, state);
}

void DeviceSetting_5_Window::on_checkBoxTestSoundTurnOn_stateChanged(int state) { storeOption(OptSoundTest, state); }

void DeviceSetting_5_Window::on_checkBoxLcdUnitTurn_stateChanged(int state) { storeOption(OptLcdUnits, state, true); }

void DeviceSetting_5_Window::on_checkBoxLoraTurnOn_stateChanged(int state) { storeOption(OptLora, state, true); }

void DeviceSetting_5_Window::on_checkBoxGpsTurnOn_stateChanged(int state) { storeOption(OptGps, state, true); }

void DeviceSetting_5_Window::on_checkBoxReceiptLimit_stateChanged(int state)
{
    // Only the operator's choice rewrites the channels: the box a redraw
    // sets only sums up their bits.
    if (updating)
        return;
    Command &cmd = Command::instance();
    if (cmd.protocol_version != 1)
        return;
    for (int i = 0; i < qMin<int>(cmd.channel_count, 10); ++i)
        ChannelSettings(cmd, i).setReceipt(state != 0);
}

// ---------------------------------------------------------------------------
// Buzzer, LED and battery

void DeviceSetting_5_Window::on_spinBoxPwmSound_valueChanged(int value)
{
    if (updating)
        return;
    value = ShownRange::entered(ui->spinBoxPwmSound, value);
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0)
        cmd.p0.device.sound_pwm = quint16(value);
    else if (cmd.protocol_version == 1)
        cmd.p1.device.sound_pwm = quint16(value);
    else
        return;
    // The detector plays the new setting at once, so the operator hears it.
    PageCommands::begin(*this);
    PageCommands::finish(*this, succeeded(cmd.Write_Sound_Pwm()));
}

void DeviceSetting_5_Window::storeP1(quint16 &field, QSpinBox *box, int value)
{
    if (!updating && Command::instance().protocol_version == 1)
        field = quint16(ShownRange::entered(box, value));
}

void DeviceSetting_5_Window::on_spinBoxTimeLedStatePulse_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.led_pulse_time, ui->spinBoxTimeLedStatePulse, value);
}

void DeviceSetting_5_Window::on_spinBoxTimeLedStatePeriod_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.led_period, ui->spinBoxTimeLedStatePeriod, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_max_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.battery_max, ui->spinBoxBattery_max, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_min_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.battery_min, ui->spinBoxBattery_min, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_lim_1_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.battery_limit_1, ui->spinBoxBattery_lim_1, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_lim_2_valueChanged(int value)
{
    storeP1(Command::instance().p1.device.battery_limit_2, ui->spinBoxBattery_lim_2, value);
}

// ---------------------------------------------------------------------------
// Temperature sensor

void DeviceSetting_5_Window::on_pushButton_TempsensorCalib_clicked()
{
    Command &cmd = Command::instance();
    cmd.temp_sensor_calib_value = float(ui->doubleSpinBoxTemp->value());
    PageCommands::begin(*this);
    PageCommands::finish(*this, succeeded(cmd.Write_Temp_Sensor_Calib()));
}

// ---------------------------------------------------------------------------
// Navigation

void DeviceSetting_5_Window::on_myTableGPS_cellChanged(int row, int column)
{
    Command &cmd = Command::instance();
    if (!layoutKeeps(cmd.protocol_version, DeviceSetting::Navigation) || row < 0 || row >= GpsSystems || column != 0)
        return;
    const quint32 bit = 1u << row;
    quint32 &config = cmd.p1.device.gps_config;
    config = checkBoxGps[row]->isChecked() ? (config | bit) : (config & ~bit);
}

void DeviceSetting_5_Window::on_comboBoxTypeStartGPS_activated(int index)
{
    Command &cmd = Command::instance();
    if (updating || !layoutKeeps(cmd.protocol_version, DeviceSetting::Navigation) || index < 0 || index > 3)
        return;
    quint32 &config = cmd.p1.device.gps_config;
    config = (config & ~GpsStartMask) | (quint32(index) << GpsStartShift);
}
