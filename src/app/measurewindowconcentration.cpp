/*
 * Shows one channel's concentration from the Command device image in a spin box, labelled with the
 * channel's gas formula. The unit suffix and the decimals come packed in the channel's
 * display_format. UpdateParam reads the channel record of layout p0 or p1, keeps the channel and
 * its conversion factor, and redraws. UpdateStringConc then reuses that channel and the box's
 * current text to build one line of a text report. A tile still listed in
 * MeasureConcentrationArray takes itself out of it when destroyed.
 */
#include "measurewindowconcentration.h"
#include "ui_measurewindowconcentration.h"

#include "channel_value_edits.h"
#include "command.h"
#include "value_tables.h"

#include <cmath>
#include <cstring>

// Ten tile slots, all null at start; the destructor nulls any slot that still points at the tile
// being destroyed.
MeasureWindowConcentration *MeasureConcentrationArray[10] = {};

using ChannelValueEdits::divisor;

namespace {

// Bit 6 of channel_status: when set, the value box is disabled and the report line shows Err
// instead of the number.
constexpr quint16 SensorErrorBit = 1u << 6;

// Text of a fixed 10-byte field up to its first NUL, or all 10 bytes when there is none, decoded
// as UTF-8; a field holding CH4 followed by zeros gives CH4.
QString formulaText(const char (&field)[10])
{
    const void *end = std::memchr(field, 0, sizeof field);
    const int length = end ? int(static_cast<const char *>(end) - field) : int(sizeof field);
    return QString::fromUtf8(field, length);
}

// The low 16 bits of the integer nearest to `value` (ties to even), as the
// detector's 16-bit counter holds it: -1 becomes 65535.
quint16 wrappedCount(double value)
{
    // NaN and infinities give 0.
    if (!std::isfinite(value))
        return 0;
    // Example: 70000.4 rounds to 70000 and fmod leaves 4464; a negative remainder is moved up by
    // 65536.
    double r = std::fmod(std::nearbyint(value), 65536.0);
    if (r < 0)
        r += 65536.0;
    return quint16(r);
}

} // namespace

// Empty for a channel outside 0..9 or a protocol version other than 0 and 1.
QString channelGasFormula(int channel)
{
    if (channel < 0 || channel > 9)
        return QString();
    const Command &cmd = Command::instance();
    if (cmd.protocol_version == 0)
        return formulaText(cmd.p0.channel[channel].gas_formula);
    if (cmd.protocol_version == 1)
        return formulaText(cmd.p1.channel[channel].gas_formula);
    return QString();
}

MeasureWindowConcentration::MeasureWindowConcentration(QWidget *parent, unsigned short channel)
    : QDialog(parent), ui(new Ui::MeasureWindowConcentration), channel(channel)
{
    ui->setupUi(this);
    // With a lower bound of 0 the box shows a negative reading as 0, since setValue clamps to the
    // range.
    ui->doubleSpinBoxChan->setRange(0.0, 1e43);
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
    // Nothing changes for an unknown protocol version or a channel above 9; the tile keeps its
    // previous channel and text.
    if ((cmd.protocol_version != 0 && cmd.protocol_version != 1) || channel > 9)
        return;
    const bool p0 = cmd.protocol_version == 0;
    const quint16 status = p0 ? cmd.p0.channel[channel].channel_status : cmd.p1.channel[channel].channel_status;
    const quint16 format = p0 ? cmd.p0.channel[channel].display_format : cmd.p1.channel[channel].display_format;
    const float concentration = p0 ? cmd.p0.channel[channel].concentration : cmd.p1.channel[channel].concentration;

    // A failed or missing sensor greys the value but keeps the last reading.
    ui->doubleSpinBoxChan->setEnabled(!(status & SensorErrorBit));

    this->channel = channel;
    // Recomputed every time, so a change of the displayed unit shows at once.
    conversion_factor = cmd.UpdateConversionFactor(channel);

    ui->label_Chan->setText(tr("Канал ") + channelGasFormula(channel));
    // Bits 4-5 of display_format give the decimals and bits 0-1 the UnitMeasure index: 0x21 shows
    // two decimals with unit 1.
    ui->doubleSpinBoxChan->setDecimals((format >> 4) & 3);
    ui->doubleSpinBoxChan->setSuffix(QStringLiteral(" ") + QLatin1String(UnitMeasure[format & 3]));

    double shown = double(concentration) * conversion_factor;
    if (p0) {
        // The detector shows a 16-bit count of displayed decimals.
        const double scale = divisor(cmd.p0.channel[channel].discreteness_display);
        // Example, if divisor gives 100: 12.3456 becomes the count 1235 and shows 12.35, while 700
        // becomes 70000, wraps to 4464 and shows 44.64.
        shown = wrappedCount(shown * scale) / scale;
    } else if (!std::isfinite(shown)) {
        shown = 0.0;
    }
    ui->doubleSpinBoxChan->setValue(shown);
}

// Uses the tile's channel field, set by the constructor and by UpdateParam, and the box's text
// with its suffix. Text shorter than column is padded with spaces, then the entry is inserted and
// what followed moves right: "ab" with column 5 becomes "ab" plus three spaces, then the entry.
void MeasureWindowConcentration::UpdateStringConc(QString &text, unsigned short column)
{
    const Command &cmd = Command::instance();
    if ((cmd.protocol_version != 0 && cmd.protocol_version != 1) || channel > 9)
        return;
    const quint16 status = cmd.protocol_version == 0 ? cmd.p0.channel[channel].channel_status
                                                     : cmd.p1.channel[channel].channel_status;
    QString entry = channelGasFormula(channel) + QStringLiteral(" - ");
    entry += (status & SensorErrorBit) ? tr("Err") : ui->doubleSpinBoxChan->text();
    if (text.size() < column)
        text += QString(column - text.size(), QLatin1Char(' '));
    text.insert(column, entry);
}
