#include "measurewindowconcentration.h"
#include "ui_measurewindowconcentration.h"

#include "channel_settings.h"
#include "command.h"
#include "live_trend.h"
#include "trendchart.h"
#include "value_tables.h"

#include <cmath>

MeasureWindowConcentration *MeasureConcentrationArray[10] = {};

namespace {

// A tile is one row: its label, its value and, in the rest of the row, the
// trend as a sparkline.
constexpr int SparklineGap = 6;
constexpr int SparklineMinWidth = 48;
constexpr int SparklineHeight = 21;

} // namespace

QString channelGasFormula(int channel)
{
    if (channel < 0 || channel > 9)
        return QString();
    return ChannelSettings(Command::instance(), channel).gasFormula();
}

MeasureWindowConcentration::MeasureWindowConcentration(QWidget *parent, unsigned short channel)
    : QDialog(parent), ui(new Ui::MeasureWindowConcentration), channel(channel)
{
    ui->setupUi(this);
    ui->doubleSpinBoxChan->setRange(0.0, 1e43);
    if (LiveTrends::enabled()) {
        // The channel's last minutes right of its reading, in what is left
        // of the row.
        trend_view = new TrendSparkline(this);
        trend_view->setMinimumWidth(SparklineMinWidth);
        trend_view->setFixedHeight(SparklineHeight);
        trend_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ui->horizontalLayout->addSpacing(SparklineGap);
        ui->horizontalLayout->addWidget(trend_view, 1, Qt::AlignVCenter);
        ui->horizontalLayout->setContentsMargins(0, 0, 2, 0);
        setMinimumWidth(ui->label_Chan->maximumWidth() + ui->doubleSpinBoxChan->maximumWidth() + SparklineGap
                        + SparklineMinWidth + 2);
    }
    UpdateParam(channel);
}

MeasureWindowConcentration::~MeasureWindowConcentration()
{
    for (auto &tile : MeasureConcentrationArray)
        if (tile == this)
            tile = nullptr;
    delete ui;
}

void MeasureWindowConcentration::UpdateParam(unsigned short channel)
{
    Command &cmd = Command::instance();
    const ChannelSettings record(cmd, channel);
    if (!record.valid())
        return;
    const quint16 status = record.channelStatus();

    // A failed or missing sensor greys the value but keeps the last reading.
    ui->doubleSpinBoxChan->setEnabled(!(status & ChannelBits::StatusSensorFault));

    this->channel = channel;
    // Recomputed every time, so a change of the displayed unit shows at once.
    conversion_factor = record.conversionFactor();

    ui->label_Chan->setText(tr("Канал ") + channelGasFormula(channel));
    ui->doubleSpinBoxChan->setDecimals(record.decimalsShown());
    ui->doubleSpinBoxChan->setSuffix(QStringLiteral(" ") + QLatin1String(UnitMeasure[record.unitShown()]));

    // Layout p0: the detector's 16-bit count of displayed decimals.
    const double shown = trend::shownConcentration(cmd, channel);
    ui->doubleSpinBoxChan->setValue(std::isfinite(shown) ? shown : 0.0);
}

void MeasureWindowConcentration::ShowTrend(const trend::LiveTrend &trend)
{
    if (!trend_view || !ChannelSettings(Command::instance(), channel).valid())
        return;
    trend_view->showTrend(trend, channel, trend::shownThresholds(Command::instance(), channel),
                          ui->doubleSpinBoxChan->decimals(), ui->doubleSpinBoxChan->suffix().trimmed());
}

void MeasureWindowConcentration::UpdateStringConc(QString &text, unsigned short column)
{
    const ChannelSettings record(Command::instance(), channel);
    if (!record.valid())
        return;
    const quint16 status = record.channelStatus();
    QString entry = channelGasFormula(channel) + QStringLiteral(" - ");
    entry += (status & ChannelBits::StatusSensorFault) ? tr("Err") : ui->doubleSpinBoxChan->text();
    if (text.size() < column)
        text += QString(column - text.size(), QLatin1Char(' '));
    text.insert(column, entry);
}
