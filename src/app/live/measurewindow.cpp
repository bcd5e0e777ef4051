#include "measurewindow.h"
#include "ui_measurewindow.h"

#include "accounts.h"
#include "archive_records.h"
#include "channel_status.h"
#include "command.h"
#include "device_settings.h"
#include "live_status.h"
#include "measurewindowconcentration.h"
#include "measurewindowdatelastcalib.h"
#include "trendchart.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Channel records a refresh visits: those in use, never more than the image holds.
int channelsInUse(const Command &cmd) { return std::min<int>(cmd.channel_count, 10); }

bool knownLayout(Command &cmd) { return DeviceSettings(cmd).valid(); }

// The single-channel detectors, which report no battery charge.
bool singleChannel(quint16 code) { return models::of(code).family == ModelFamily::M1; }

// A device time count as a date-time: count x unit seconds since the epoch.
QDateTime fromDeviceTime(quint32 count, double unitSeconds)
{
    const double ms = std::floor(double(count) * unitSeconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(std::isfinite(ms) ? qint64(ms) : 0);
}

} // namespace

MeasureWindow::MeasureWindow(QWidget *parent)
    : QDialog(parent), ui(new Ui::MeasureWindow)
{
    ui->setupUi(this);
    QStackedWidget *const concentration[10] = {
        ui->stackedWidgetconcentration,   ui->stackedWidgetconcentration_1, ui->stackedWidgetconcentration_2,
        ui->stackedWidgetconcentration_3, ui->stackedWidgetconcentration_4, ui->stackedWidgetconcentration_5,
        ui->stackedWidgetconcentration_6, ui->stackedWidgetconcentration_7, ui->stackedWidgetconcentration_8,
        ui->stackedWidgetconcentration_9};
    QStackedWidget *const calibDate[10] = {
        ui->stackedWidgetdatalastcalib,   ui->stackedWidgetdatalastcalib_1, ui->stackedWidgetdatalastcalib_2,
        ui->stackedWidgetdatalastcalib_3, ui->stackedWidgetdatalastcalib_4, ui->stackedWidgetdatalastcalib_5,
        ui->stackedWidgetdatalastcalib_6, ui->stackedWidgetdatalastcalib_7, ui->stackedWidgetdatalastcalib_8,
        ui->stackedWidgetdatalastcalib_9};
    std::copy(std::begin(concentration), std::end(concentration), concentration_stack);
    std::copy(std::begin(calibDate), std::end(calibDate), calib_date_stack);

    ui->TextOut->viewport()->installEventFilter(this);
    ui->plainTextEditStateSystem->viewport()->installEventFilter(this);

    UpdateDialog();
    UpdateParam();

    if (singleChannel(Command::instance().device_code)) {
        // The single-channel detectors report no battery charge.
        ui->label->hide();
        ui->progressBarCharge->hide();
    }
}

void MeasureWindow::NoteFailedRead()
{
    if (!LiveTrends::enabled())
        return;
    live_trend.recordFailure(QDateTime::currentMSecsSinceEpoch());
    for (int k = 0; k < channelsInUse(Command::instance()); ++k) {
        if (channelOn(k) && MeasureConcentrationArray[k])
            MeasureConcentrationArray[k]->ShowTrend(live_trend);
    }
}

MeasureWindow::~MeasureWindow()
{
    delete ui;
}

void MeasureWindow::UpdateDialog()
{
    Command &cmd = Command::instance();
    const int channels = channelsInUse(cmd);
    if (knownLayout(cmd)) {
        const LiveStatus::Words words = LiveStatus::of(cmd);
        for (int k = 0; k < channels; ++k)
            switched_on[k] = words.switched_on[k];
    }

    for (int k = 0; k < 10; ++k) {
        auto *tile = new MeasureWindowConcentration(this, quint16(k));
        MeasureConcentrationArray[k] = tile;
        concentration_stack[k]->hide();
        // A tile that carries its trend stays one row high and takes the
        // width of the box.
        if (tile->trendView()) {
            concentration_stack[k]->setMinimumWidth(tile->minimumWidth());
            concentration_stack[k]->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        if (k < channels) {
            concentration_stack[k]->setVisible(channelOn(k));
            concentration_stack[k]->insertWidget(0, tile);
            concentration_stack[k]->setCurrentIndex(0);
        } else {
            tile->hide(); // kept for the channel index, never placed on the page
        }
    }
    for (int k = 0; k < 10; ++k) {
        auto *tile = new MeasureWindowDateLastCalib(this, quint16(k));
        MeasureDateLastCalibArray[k] = tile;
        calib_date_stack[k]->hide();
        if (k < channels) {
            calib_date_stack[k]->setVisible(channelOn(k));
            calib_date_stack[k]->insertWidget(0, tile);
            calib_date_stack[k]->setCurrentIndex(0);
        } else {
            tile->hide();
        }
    }
}

void MeasureWindow::UpdateParam()
{
    Command &cmd = Command::instance();
    const int channels = channelsInUse(cmd);

    if (knownLayout(cmd)) {
        const LiveStatus::Words words = LiveStatus::of(cmd);
        for (int k = 0; k < channels; ++k) {
            switched_on[k] = words.switched_on[k];
            channel_status[k] = words.channel_status[k];
            sensor_status[k] = words.sensor_status[k];
            display_format[k] = words.display_format[k];
            sensor_type[k] = words.sensor_type[k];
        }
        device_status = words.device_status;
    }

    // What this refresh read joins each channel's trend.
    const bool trends = LiveTrends::enabled() && knownLayout(cmd);
    if (trends)
        live_trend.record(cmd, QDateTime::currentMSecsSinceEpoch());

    for (int k = 0; k < channels; ++k) {
        const bool on = channelOn(k);
        concentration_stack[k]->setVisible(on);
        calib_date_stack[k]->setVisible(on);
        if (on) {
            if (MeasureConcentrationArray[k]) {
                MeasureConcentrationArray[k]->UpdateParam(quint16(k));
                if (trends)
                    MeasureConcentrationArray[k]->ShowTrend(live_trend);
            }
            if (MeasureDateLastCalibArray[k])
                MeasureDateLastCalibArray[k]->UpdateParam(quint16(k));
        }
    }

    if (singleChannel(cmd.device_code)) {
        ui->label->hide();
        ui->progressBarCharge->hide();
    }

    if (knownLayout(cmd)) {
        const DeviceSettings dev(cmd);
        const quint32 serial = dev.serialNumber();
        const int hardware = dev.hardwareTenths();
        const bool plus4 = isPlus(cmd.device_code);
        ui->lineEditSerialNumber->setText(plus4 ? QString::asprintf("IVM4P%07u", serial)
                                                : QString::asprintf("IVM%08u", serial));
        ui->lineEditFirmwareVer->setText(
            QString::asprintf("%01d.%02d", cmd.firmware_version / 100, cmd.firmware_version % 100));
        ui->lineEditHardwareVer->setText(QString::asprintf("%01d.%01d", hardware / 10, hardware % 10));

        // The PC clock as the detector counts it. Only shown: every clock
        // write takes the PC clock itself, and the image keeps the clock the
        // detector reported (a redraw changes nothing in the image).
        const double unit = cmd.device_time_unit_s > 0 ? cmd.device_time_unit_s : 1.0;
        const double counts = std::floor(double(QDateTime::currentSecsSinceEpoch()) / unit);
        const quint32 deviceTime = counts > 0 && counts < 4294967296.0 ? quint32(counts) : 0;
        ui->dateTimeEdit->setDateTime(fromDeviceTime(deviceTime, unit));

        ui->dateTimeEditDateProduct->setDateTime(fromDeviceTime(dev.productionDate(), cmd.device_time_unit_s));

        ui->progressBarCharge->setValue(std::min<int>(dev.batteryLevel(), ui->progressBarCharge->maximum()));
        ui->doubleSpinBoxChargeVolt->setValue(dev.batteryMillivolts() / 1000.0);
        ui->doubleSpinBoxTemp->setValue(dev.temperature());
    }

    // Current codes, each explained in the tool tip of the box.
    const QStringList codes = statusCodes();
    const QString state = codes.join(QStringLiteral(", "));
    ui->plainTextEditStateSystem->setPlainText(state);
    QStringList explained;
    for (const QString &code : codes)
        explained << code + QStringLiteral(" - ") + StatusCodeMeaning(code);
    ui->plainTextEditStateSystem->setToolTip(explained.join(QLatin1Char('\n')));

    // Log line: the time, the codes, and the concentration of every
    // switched-on channel at fixed columns 20, 45, 70, ...
    QString line = QStringLiteral("t - ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + state;
    int column = 20;
    for (int k = 0; k < channels; ++k) {
        if (!channelOn(k) || !MeasureConcentrationArray[k])
            continue;
        MeasureConcentrationArray[k]->UpdateStringConc(line, quint16(column));
        column += 25;
    }
    line += QStringLiteral("\r\n");
    QTextCursor end(ui->TextOut->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line);
    ui->TextOut->verticalScrollBar()->setValue(ui->TextOut->verticalScrollBar()->maximum());
}

QStringList MeasureWindow::statusCodes() const
{
    const Command &cmd = Command::instance();
    const int channels = channelsInUse(cmd);
    QVector<StatusCodes::LiveChannel> on;
    for (int k = 0; k < channels; ++k) {
        if (channelOn(k))
            on.append({k, channel_status[k], display_format[k], sensor_type[k], sensor_status[k]});
    }
    return StatusCodes::liveCodes(cmd.protocol_version, on, cmd.login_name == login_creator,
                             models::of(cmd.device_code).detector, device_status,
                             archive::deviceFaultBits(cmd.device_code));
}

QString MeasureWindow::StatusCodeMeaning(const QString &code)
{
    static const QRegularExpression channelCode(QStringLiteral("^([AEW])([0-9])([0-9])$"));
    static const QRegularExpression deviceCode(QStringLiteral("^(FA|WA)([0-9])$"));
    static const QRegularExpression sensorCode(QStringLiteral("^(MI|CU|DY|BR|BD)([0-9])_ST-([0-9A-F]{4})$"));
    static const QRegularExpression diagnosticCode(QStringLiteral("^(ADC|POT|DAC|SHOCK)-([0-9A-F]{2})$"));

    QRegularExpressionMatch m = channelCode.match(code);
    if (m.hasMatch()) {
        const QChar letter = m.captured(1).at(0);
        const int channel = m.captured(2).toInt();
        const int bit = m.captured(3).toInt();
        QString meaning;
        if (letter == QLatin1Char('A') && bit <= 2)
            meaning = tr("превышен порог %1").arg(bit + 1);
        else if (letter == QLatin1Char('A') && bit == 3)
            meaning = tr("превышен порог STEL");
        else if (letter == QLatin1Char('A') && bit == 4)
            meaning = tr("превышен порог TWA");
        else if (letter == QLatin1Char('A') && bit == 5)
            meaning = tr("превышен диапазон измерения");
        else if (letter == QLatin1Char('E') && bit == 6)
            meaning = tr("отказ сенсора или сенсор не подключен");
        else if (letter == QLatin1Char('W') && bit == 7)
            meaning = tr("ошибка калибровки нуля");
        else if (letter == QLatin1Char('W') && bit == 8)
            meaning = tr("ошибка калибровки");
        else if (letter == QLatin1Char('W') && bit == 9)
            meaning = tr("требуется периодическая калибровка");
        else
            return QString();
        return tr("Канал %1: %2").arg(channel).arg(meaning);
    }

    m = deviceCode.match(code);
    if (m.hasMatch()) {
        const bool fault = m.captured(1) == QLatin1String("FA");
        const int bit = m.captured(2).toInt();
        if (fault && bit != 3 && bit != 4)
            return QString();
        switch (bit) {
        case 0: return tr("Прибор: предупреждение (бит 0 состояния прибора)");
        case 1: return tr("Прибор: требуется периодический BUMP TEST");
        case 2: return tr("Прибор: критически низкий заряд батареи");
        case 3: return fault ? tr("Прибор: неисправность микросхемы памяти") : QString();
        case 4: return tr("Прибор: неисправность микросхемы измерения");
        case 5: return tr("Прибор: неисправность модуля BLE");
        case 6: return tr("Прибор: неисправность модуля GPS");
        case 7: return tr("Прибор: неисправность модуля GSM");
        case 8: return tr("Прибор: неисправность модуля LoRa");
        case 9: return tr("Прибор: неисправность дисплея");
        default: return QString();
        }
    }

    m = sensorCode.match(code);
    if (m.hasMatch()) {
        return tr("Канал %1: слово состояния цифрового сенсора %2: 0x%3")
            .arg(m.captured(2), QLatin1String(StatusCodes::digitalSensorFamily(m.captured(1))), m.captured(3));
    }

    m = diagnosticCode.match(code);
    if (m.hasMatch()) {
        const int channel = m.captured(2).toInt(nullptr, 16);
        const QString which = m.captured(1);
        QString meaning;
        if (which == QLatin1String("ADC"))
            meaning = tr("ошибка АЦП");
        else if (which == QLatin1String("POT"))
            meaning = tr("ошибка цифрового потенциометра");
        else if (which == QLatin1String("DAC"))
            meaning = tr("ошибка ЦАП");
        else
            meaning = tr("зафиксирован удар");
        return tr("Канал %1: производственная диагностика: %2").arg(channel).arg(meaning);
    }
    return QString();
}

void MeasureWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MeasureWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QDialog::eventFilter(watched, event);
    QPlainTextEdit *edit = nullptr;
    if (watched == ui->TextOut->viewport())
        edit = ui->TextOut;
    else if (watched == ui->plainTextEditStateSystem->viewport())
        edit = ui->plainTextEditStateSystem;
    if (!edit)
        return QDialog::eventFilter(watched, event);

    // The code under the mouse. Codes are found by their shape rather than
    // by separators: a log line glues its first code to the time, and a
    // concentration entry may follow the last code without a blank.
    static const QRegularExpression codeShape(QStringLiteral(
        "(?<![A-Za-z])(?:[AEW][0-9]{2}|[FW]A[0-9]|(?:MI|CU|DY|BR|BD)[0-9]_ST-[0-9A-F]{4}"
        "|(?:ADC|POT|DAC|SHOCK)-[0-9A-F]{2})"));
    auto *help = static_cast<QHelpEvent *>(event);
    const QTextCursor cursor = edit->cursorForPosition(help->pos());
    const QString text = cursor.block().text();
    const int at = cursor.positionInBlock();
    QString word;
    for (auto it = codeShape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (at >= m.capturedStart() && at <= m.capturedEnd()) {
            word = m.captured();
            break;
        }
    }
    const QString meaning = StatusCodeMeaning(word);
    if (!meaning.isEmpty())
        QToolTip::showText(help->globalPos(), word + QStringLiteral(" - ") + meaning, edit->viewport());
    else if (edit == ui->plainTextEditStateSystem && !edit->toolTip().isEmpty())
        QToolTip::showText(help->globalPos(), edit->toolTip(), edit->viewport());
    else
        QToolTip::hideText();
    return true;
}
