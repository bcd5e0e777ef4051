/*
 * Edits the device-wide record and also shows the firmware version and BLE MAC. Each slot builds a
 * DeviceSettings over the Command image and writes one field. The slots skip while UpdateParam
 * fills the boxes under the updating flag. Dates are stored as counts of device_time_unit_s
 * seconds since 1970 and shown in local time.
 */
#include "devicesetting_3_window.h"
#include "ui_devicesetting_3_window.h"

#include "command.h"
#include "device_settings.h"
#include "shown_range.h"

#include <QDateTime>
#include <cmath>

namespace {

double timeUnit()
{
    const double unit = Command::instance().device_time_unit_s;
    // A unit that is zero, negative, NaN or infinite is taken as one second.
    return unit > 0 && std::isfinite(unit) ? unit : 1.0;
}

// A detector time (device time units since 1970-01-01 UTC) as local time.
QDateTime fromDeviceTime(quint32 units)
{
    // Example with a 2 s unit: 100 units become 200000 ms, 200 s after the epoch.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(units * timeUnit() * 1000.0))).toLocalTime();
}

// Whole seconds since 1970 of `time` in device time units, truncated and
// held to what the 32-bit field can store.
quint32 toDeviceTime(const QDateTime &time)
{
    // Example with a 2 s unit: 1001 s gives 500. Times at or before 1970 store 0, and times past
    // the 32-bit range store its maximum.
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
    // Eight decimal digits at most.
    ui->spinBoxSerialNumber->setMaximum(99999999);
}

DeviceSetting_3_Window::~DeviceSetting_3_Window()
{
    delete ui;
}

bool DeviceSetting_3_Window::layoutKnown() const
{
    // Builds a DeviceSettings on each call, so it follows the current image.
    return DeviceSettings(Command::instance()).valid();
}

void DeviceSetting_3_Window::UpdateParam(unsigned short)
{
    Command &cmd = Command::instance();
    if (!layoutKnown())
        return;
    // The previous flag is restored at the end rather than cleared, so a redraw inside another
    // keeps the outer guard.
    const bool restore = updating;
    updating = true;

    const DeviceSettings dev(cmd);

    ShownRange::show(ui->spinBoxSerialNumber, dev.serialNumber());
    const bool archive = dev.archiveEnabled() != 0;
    ui->checkBoxArchive->setChecked(archive);
    ui->checkBoxArchive->setText(archive ? tr("Вкл.") : tr("Выкл."));
    ShownRange::show(ui->spinBoxBegginAddr, dev.archiveStartAddress());
    ShownRange::show(ui->spinBoxCurrentAddr, dev.archiveCurrentAddress());
    ShownRange::show(ui->spinBoxIntervalArchiv, dev.archiveInterval(0));
    ShownRange::show(ui->spinBoxIntervalArchiv_2, dev.archiveInterval(1));
    // Firmware in hundredths, hardware in tenths: 123 shows 1.23, 15 shows 1.5.
    ui->doubleSpinBoxFirmwareVer->setValue(cmd.firmware_version / 100.0);
    ui->doubleSpinBoxHardwareVer->setValue(dev.hardwareTenths() / 10.0);
    ui->dateTimeEditDate_2->setDateTime(fromDeviceTime(dev.productionDate()));
    ui->dateTimeEditDate->setDateTime(fromDeviceTime(dev.deviceTime()));
    ui->lineEditMACBle->setText(dev.bleMac());
    updating = restore;
}

void DeviceSetting_3_Window::on_spinBoxSerialNumber_valueChanged(const QString &text)
{
    if (updating || !layoutKnown())
        return;
    Command &cmd = Command::instance();
    // Parses the box text; text that is not a plain decimal number gives 0.
    quint32 number = text.toUInt(nullptr, 10);
    // An entry into a box that showed a number beyond its range: the entry,
    // held to the range.
    if (ShownRange::marked(ui->spinBoxSerialNumber))
        number = quint32(ShownRange::entered(ui->spinBoxSerialNumber, ui->spinBoxSerialNumber->value()));
    DeviceSettings(cmd).setSerialNumber(number);
}

void DeviceSetting_3_Window::on_doubleSpinBoxHardwareVer_valueChanged(double value)
{
    if (updating || !layoutKnown())
        return;
    // The box holds 0..6553.5 in tenths; they are stored, truncated.
    DeviceSettings(Command::instance()).setHardwareVersion(value);
}

void DeviceSetting_3_Window::on_dateTimeEditDate_dateTimeChanged(const QDateTime &time)
{
    if (updating || !layoutKnown())
        return;
    DeviceSettings(Command::instance()).setDeviceTime(toDeviceTime(time));
}

void DeviceSetting_3_Window::on_dateTimeEditDate_2_dateTimeChanged(const QDateTime &time)
{
    if (updating || !layoutKnown())
        return;
    DeviceSettings(Command::instance()).setProductionDate(toDeviceTime(time));
}

void DeviceSetting_3_Window::on_checkBoxArchive_stateChanged(int state)
{
    // The label follows the state even during a redraw.
    ui->checkBoxArchive->setText(state == Qt::Checked ? tr("Вкл.") : tr("Выкл."));
    if (updating || !layoutKnown())
        return;
    // The raw check state is stored, 2 when checked; the redraw counts any non-zero value as on.
    DeviceSettings(Command::instance()).setArchiveEnabled(quint16(state));
}

void DeviceSetting_3_Window::storeIntervals(QSpinBox *entered)
{
    if (updating || !layoutKnown())
        return;
    // Only the edited box goes through ShownRange::entered; then the values of both boxes are
    // stored together, each cast to quint8.
    ShownRange::entered(entered, entered->value());
    DeviceSettings(Command::instance())
        .setArchiveIntervals(quint8(ui->spinBoxIntervalArchiv->value()), quint8(ui->spinBoxIntervalArchiv_2->value()));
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
    DeviceSettings(Command::instance()).clearArchivePointers();
    const bool restore = updating;
    updating = true;
    // The boxes show zero at once under the guard, so no slot writes these values.
    ShownRange::show(ui->spinBoxBegginAddr, 0);
    ShownRange::show(ui->spinBoxCurrentAddr, 0);
    updating = restore;
}
