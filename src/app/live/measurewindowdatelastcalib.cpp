#include "measurewindowdatelastcalib.h"
#include "ui_measurewindowdatelastcalib.h"

#include "channel_settings.h"
#include "command.h"
#include "measurewindowconcentration.h"

#include <QDateTime>
#include <cmath>

MeasureWindowDateLastCalib *MeasureDateLastCalibArray[10] = {};

MeasureWindowDateLastCalib::MeasureWindowDateLastCalib(QWidget *parent, unsigned short channel)
    : QDialog(parent), ui(new Ui::MeasureWindowDateLastCalib), channel(channel)
{
    ui->setupUi(this);
    UpdateParam(channel);
}

MeasureWindowDateLastCalib::~MeasureWindowDateLastCalib()
{
    for (auto &tile : MeasureDateLastCalibArray)
        if (tile == this)
            tile = nullptr;
    delete ui;
}

void MeasureWindowDateLastCalib::UpdateParam(unsigned short channel)
{
    this->channel = channel;
    Command &cmd = Command::instance();
    const ChannelSettings record(cmd, channel);
    if (!record.valid())
        return;
    const quint32 when = record.lastCalibrationTime();
    ui->label_Chan->setText(tr("Канал ") + channelGasFormula(channel));
    // Device time units since 1970-01-01 00:00 UTC, shown in local time.
    const double seconds = std::trunc(double(when) * cmd.device_time_unit_s);
    ui->dateTimeEditDateLastCalib->setDateTime(
        QDateTime::fromSecsSinceEpoch(std::isfinite(seconds) ? qint64(seconds) : 0));
}
