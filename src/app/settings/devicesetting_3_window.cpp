#include "devicesetting_3_window.h"
#include "ui_devicesetting_3_window.h"

#include "command.h"
#include "device_image.h"
#include "shown_range.h"

#include <QDateTime>
#include <cmath>

namespace {

constexpr quint32 BluetoothOn = OptBle; // bit 10 of the layout p1 device_options

double timeUnit()
{
    const double unit = Command::instance().device_time_unit_s;
    return unit > 0 && std::isfinite(unit) ? unit : 1.0;
}

// A detector time (device time units since 1970-01-01 UTC) as local time.
QDateTime fromDeviceTime(quint32 units)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(units * timeUnit() * 1000.0))).toLocalTime();
}

// Whole seconds since 1970 of `time` in device time units, truncated and
// held to what the 32-bit field can store.
quint32 toDeviceTime(const QDateTime &time)
{
    const double units = std::trunc(double(time.toSecsSinceEpoch()) / timeUnit());
    if (!(units > 0))
        return 0;
    return units >= 4294967295.0 ? 4294967295u : quint32(units);
}

} // namespace

DeviceSetting_3_Window::DeviceSetting_3_Window(QWidget *parent)
    : EmbeddedPage(parent), ui(new Ui::DeviceSetting_3_Window)
{
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    ui->spinBoxSerialNumber->setMaximum(99999999);
}

DeviceSetting_3_Window::~DeviceSetting_3_Window()
{
    delete ui;
}

bool DeviceSetting_3_Window::layoutKnown() const
{
    const qint16 version = Command::instance().protocol_version;
    return version == 0 || version == 1;
}

void DeviceSetting_3_Window::UpdateParam(unsigned short)
{
    Command &cmd = Command::instance();
    if (!layoutKnown())
        return;
    const bool restore = updating;
    updating = true;

    const bool p0 = cmd.protocol_version == 0;
    const quint32 serial = p0 ? cmd.p0.device.serial_number : cmd.p1.device.serial_number;
    const quint16 archive = p0 ? cmd.p0.device.archive_enabled : cmd.p1.device.archive_enabled;
    const quint32 start = p0 ? cmd.p0.device.archive_start_address : cmd.p1.device.archive_start_address;
    const quint32 current = p0 ? cmd.p0.device.archive_current_address : cmd.p1.device.archive_current_address;
    const quint8 *interval = p0 ? cmd.p0.device.archive_interval : cmd.p1.device.archive_interval;
    const quint16 hardware = p0 ? cmd.p0.device.hardware_version : cmd.p1.device.hardware_version;
    const quint32 produced = p0 ? cmd.p0.device.production_date : cmd.p1.device.production_date;
    const quint32 clock = p0 ? cmd.p0.device.device_time : cmd.p1.device.device_time;

    ShownRange::show(ui->spinBoxSerialNumber, serial);
    ui->checkBoxArchive->setChecked(archive != 0);
    ui->checkBoxArchive->setText(archive != 0 ? tr("Вкл.") : tr("Выкл."));
    ShownRange::show(ui->spinBoxBegginAddr, start);
    ShownRange::show(ui->spinBoxCurrentAddr, current);
    ShownRange::show(ui->spinBoxIntervalArchiv, interval[0]);
    ShownRange::show(ui->spinBoxIntervalArchiv_2, interval[1]);
    ui->doubleSpinBoxFirmwareVer->setValue(cmd.firmware_version / 100.0);
    ui->doubleSpinBoxHardwareVer->setValue(hardware / 10.0);
    ui->dateTimeEditDate_2->setDateTime(fromDeviceTime(produced));
    ui->dateTimeEditDate->setDateTime(fromDeviceTime(clock));
    if (!p0 && (cmd.p1.device.device_options & BluetoothOn)) {
        const quint8 *m = cmd.ble_mac;
        ui->lineEditMACBle->setText(QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3],
                                                      m[4], m[5]));
    } else {
        ui->lineEditMACBle->clear();
    }
    updating = restore;
}

void DeviceSetting_3_Window::on_spinBoxSerialNumber_valueChanged(const QString &text)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    quint32 number = text.toUInt(nullptr, 10);
    // An entry into a box that showed a number beyond its range: the entry,
    // held to the range.
    if (ShownRange::marked(ui->spinBoxSerialNumber))
        number = quint32(ShownRange::entered(ui->spinBoxSerialNumber, ui->spinBoxSerialNumber->value()));
    (cmd.protocol_version == 0 ? cmd.p0.device.serial_number : cmd.p1.device.serial_number) = number;
}

void DeviceSetting_3_Window::on_doubleSpinBoxHardwareVer_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // The box holds 0..6553.5 in tenths; they are stored, truncated.
    const quint16 tenths = quint16(std::trunc(value * 10.0));
    (cmd.protocol_version == 0 ? cmd.p0.device.hardware_version : cmd.p1.device.hardware_version) = tenths;
}

void DeviceSetting_3_Window::on_dateTimeEditDate_dateTimeChanged(const QDateTime &time)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    (cmd.protocol_version == 0 ? cmd.p0.device.device_time : cmd.p1.device.device_time) = toDeviceTime(time);
}

void DeviceSetting_3_Window::on_dateTimeEditDate_2_dateTimeChanged(const QDateTime &time)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    (cmd.protocol_version == 0 ? cmd.p0.device.production_date : cmd.p1.device.production_date) =
        toDeviceTime(time);
}

void DeviceSetting_3_Window::on_checkBoxArchive_stateChanged(int state)
{
    ui->checkBoxArchive->setText(state == Qt::Checked ? tr("Вкл.") : tr("Выкл."));
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    (cmd.protocol_version == 0 ? cmd.p0.device.archive_enabled : cmd.p1.device.archive_enabled) = quint16(state);
}

void DeviceSetting_3_Window::storeIntervals(QSpinBox *entered)
{
    if (updating || !layoutKnown())
        return;
    ShownRange::entered(entered, entered->value());
    Command &cmd = Command::instance();
    quint8 *interval = cmd.protocol_version == 0 ? cmd.p0.device.archive_interval : cmd.p1.device.archive_interval;
    interval[0] = quint8(ui->spinBoxIntervalArchiv->value());
    interval[1] = quint8(ui->spinBoxIntervalArchiv_2->value());
}

// The other box keeps what it shows, also a value outside its range.
void DeviceSetting_3_Window::on_spinBoxIntervalArchiv_valueChanged(int) { storeIntervals(ui->spinBoxIntervalArchiv); }

void DeviceSetting_3_Window::on_spinBoxIntervalArchiv_2_valueChanged(int)
{
    storeIntervals(ui->spinBoxIntervalArchiv_2);
}

void DeviceSetting_3_Window::on_pushButton_ClearArchiv_clicked()
{
    if (!layoutKnown())
        return;
    // An edit of the image like any other: the detector clears its archive
    // pointers when the parameters are saved.
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0) {
        cmd.p0.device.archive_start_address = 0;
        cmd.p0.device.archive_current_address = 0;
    } else {
        cmd.p1.device.archive_start_address = 0;
        cmd.p1.device.archive_current_address = 0;
    }
    const bool restore = updating;
    updating = true;
    ShownRange::show(ui->spinBoxBegginAddr, 0);
    ShownRange::show(ui->spinBoxCurrentAddr, 0);
    updating = restore;
}
