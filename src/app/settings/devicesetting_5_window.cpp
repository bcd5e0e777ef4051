#include "devicesetting_5_window.h"
#include "ui_devicesetting_5_window.h"

#include "command.h"
#include "device_settings.h"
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

static_assert(DeviceSetting_5_Window::GpsSystems == DeviceSettings::NavigationSystems,
              "one row of the table per navigation system of gps_config");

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

    if (Command::instance().model().pages.navigation
        && DeviceSettings(Command::instance()).keeps(DeviceSetting::Navigation))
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
    const DeviceSettings dev(cmd);
    if (!dev.valid())
        return;
    const bool restore = updating;
    updating = true;

    // What the layout has no field for cannot be ticked: a save would store
    // nothing of it.
    const auto keeps = [&dev](DeviceSetting setting) { return dev.keeps(setting); };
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

    // The buzzer register is not part of the refresh's blocks on every
    // layout; a failed read leaves the value the image holds.
    if (dev.soundPwmReadApart())
        cmd.Read_Sound_Pwm();
    // Widgets of settings the layout has no field for are not shown at all.
    ui->SettingDev->setVisible(keeps(DeviceSetting::StatusLedTiming) || keeps(DeviceSetting::BatteryThresholds));
    ui->checkBoxReceiptLimit->setVisible(keeps(DeviceSetting::ReceiptAllChannels));
    ui->checkBoxLcdUnitTurn->setVisible(keeps(DeviceSetting::LcdUnits));

    const std::pair<QCheckBox *, DeviceOptionBit> options[] = {
        {ui->checkBoxBlockSound, OptSoundBlocked},   {ui->checkBoxTurnStateLed, OptStateLed},
        {ui->checkBoxBlockCalib, OptCalibMenuBlocked}, {ui->checkBoxBleTurnOn, OptBle},
        {ui->checkBoxLoraTurnOn, OptLora},           {ui->checkBoxGpsTurnOn, OptGps},
        {ui->checkBoxBlockTurn, OptTurnOffBlocked},  {ui->checkBoxLcdUnitTurn, OptLcdUnits},
        {ui->checkBoxTestSoundTurnOn, OptSoundTest}};
    for (const auto &[box, bit] : options)
        if (dev.keepsOption(bit))
            box->setChecked(dev.option(bit));
    ShownRange::show(ui->spinBoxPwmSound, dev.soundPwm());

    if (keeps(DeviceSetting::ReceiptAllChannels))
        ui->checkBoxReceiptLimit->setChecked(dev.receiptOnAllChannels());
    if (keeps(DeviceSetting::StatusLedTiming)) {
        ShownRange::show(ui->spinBoxTimeLedStatePulse, dev.ledPulseTime());
        ShownRange::show(ui->spinBoxTimeLedStatePeriod, dev.ledPeriod());
    }
    if (keeps(DeviceSetting::BatteryThresholds)) {
        using B = DeviceSettings::Battery;
        ShownRange::show(ui->spinBoxBattery_max, dev.batteryThreshold(B::Max));
        ShownRange::show(ui->spinBoxBattery_min, dev.batteryThreshold(B::Min));
        ShownRange::show(ui->spinBoxBattery_lim_1, dev.batteryThreshold(B::Limit1));
        ShownRange::show(ui->spinBoxBattery_lim_2, dev.batteryThreshold(B::Limit2));
    }
    if (keeps(DeviceSetting::Navigation)) {
        for (int i = 0; i < GpsSystems; ++i)
            checkBoxGps[i]->setChecked(dev.navigationSystem(i));
        ui->comboBoxTypeStartGPS->setCurrentIndex(dev.navigationStart());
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

void DeviceSetting_5_Window::storeOption(DeviceOptionBit bit, int state)
{
    if (!updating)
        DeviceSettings(Command::instance()).setOption(bit, state != 0);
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

void DeviceSetting_5_Window::on_checkBoxLcdUnitTurn_stateChanged(int state) { storeOption(OptLcdUnits, state); }

void DeviceSetting_5_Window::on_checkBoxLoraTurnOn_stateChanged(int state) { storeOption(OptLora, state); }

void DeviceSetting_5_Window::on_checkBoxGpsTurnOn_stateChanged(int state) { storeOption(OptGps, state); }

void DeviceSetting_5_Window::on_checkBoxReceiptLimit_stateChanged(int state)
{
    // Only the operator's choice rewrites the channels: the box a redraw
    // sets only sums up their bits.
    if (updating)
        return;
    DeviceSettings(Command::instance()).setReceiptOnAllChannels(state != 0);
}

// ---------------------------------------------------------------------------
// Buzzer, LED and battery

void DeviceSetting_5_Window::on_spinBoxPwmSound_valueChanged(int value)
{
    if (updating)
        return;
    value = ShownRange::entered(ui->spinBoxPwmSound, value);
    Command &cmd = Command::instance();
    DeviceSettings dev(cmd);
    if (!dev.valid())
        return;
    dev.setSoundPwm(value);
    // The detector plays the new setting at once, so the operator hears it.
    PageCommands::begin(*this);
    PageCommands::finish(*this, succeeded(cmd.Write_Sound_Pwm()));
}

// An entry is taken (and its box gets its range back) only where the layout
// keeps the field.
void DeviceSetting_5_Window::on_spinBoxTimeLedStatePulse_valueChanged(int value)
{
    DeviceSettings dev(Command::instance());
    if (!updating && dev.keeps(DeviceSetting::StatusLedTiming))
        dev.setLedPulseTime(ShownRange::entered(ui->spinBoxTimeLedStatePulse, value));
}

void DeviceSetting_5_Window::on_spinBoxTimeLedStatePeriod_valueChanged(int value)
{
    DeviceSettings dev(Command::instance());
    if (!updating && dev.keeps(DeviceSetting::StatusLedTiming))
        dev.setLedPeriod(ShownRange::entered(ui->spinBoxTimeLedStatePeriod, value));
}

void DeviceSetting_5_Window::storeBattery(DeviceSettings::Battery which, QSpinBox *box, int value)
{
    DeviceSettings dev(Command::instance());
    if (!updating && dev.keeps(DeviceSetting::BatteryThresholds))
        dev.setBatteryThreshold(which, ShownRange::entered(box, value));
}

void DeviceSetting_5_Window::on_spinBoxBattery_max_valueChanged(int value)
{
    storeBattery(DeviceSettings::Battery::Max, ui->spinBoxBattery_max, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_min_valueChanged(int value)
{
    storeBattery(DeviceSettings::Battery::Min, ui->spinBoxBattery_min, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_lim_1_valueChanged(int value)
{
    storeBattery(DeviceSettings::Battery::Limit1, ui->spinBoxBattery_lim_1, value);
}

void DeviceSetting_5_Window::on_spinBoxBattery_lim_2_valueChanged(int value)
{
    storeBattery(DeviceSettings::Battery::Limit2, ui->spinBoxBattery_lim_2, value);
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
    if (row < 0 || row >= GpsSystems || column != 0)
        return;
    DeviceSettings(Command::instance()).setNavigationSystem(row, checkBoxGps[row]->isChecked());
}

void DeviceSetting_5_Window::on_comboBoxTypeStartGPS_activated(int index)
{
    if (!updating)
        DeviceSettings(Command::instance()).setNavigationStart(index);
}
