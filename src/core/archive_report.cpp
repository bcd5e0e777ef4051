/*
 * Writes an archive file out as a report in txt, csv or xlsx, with the format chosen by the output
 * name's suffix. run() reads the input one hex line at a time, decodes each line into a record
 * and, after the optional time window, passes it to the measurement-row or event-row writer. A
 * header block (legend, channel table, record titles) opens the report and is repeated every 50
 * records and on each new spreadsheet sheet. Rows are built as Fields that carry both a text
 * position and a spreadsheet column; writeRow() lays them out as padded text or writes them as
 * cells. The Event_log_chan_param array is shared state: the header resets it from the device
 * image, and every record then updates it through decode().
 */
#include "archive_report.h"

#include "command.h"
#include "job_ui.h"
#include "program_folders.h"
#include "value_tables.h"
#include "xlsx_document.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

using namespace archive;

namespace {

// Largest record: a 24-byte header and ten 24-byte channel blocks.
constexpr int kRecordBuffer = 264;
// The header is repeated after this many records.
constexpr int kRecordsPerHeader = 50;
// The progress display is updated at most this often: redrawing its label
// costs more than writing a record, and ten updates a second look smooth.
constexpr qint64 kProgressStepMs = 100;

// Background colours of the spreadsheet rows: green for titles, red for marked error rows, cyan
// for event rows, and white for the rest.
constexpr quint32 kGreen = 0x00AA00, kWhite = 0xFFFFFF, kRed = 0xFF3333, kCyan = 0x00FFFF;

// Text fields end in ';', which later becomes the separator. Spreadsheet cells take the text
// without it, so only one final ';' is removed.
QString withoutFinalSemicolon(const QString &s)
{
    return s.endsWith(QLatin1Char(';')) ? s.left(s.size() - 1) : s;
}

// "%.2f" (the same digits as QString::asprintf gives, whatever the locale).
QString num2(double v) { return QString::number(v, 'f', 2); }

// xlsx number formats: whole numbers and the two decimals of "%.2f".
const QString &integerFormat()
{
    static const QString f = QStringLiteral("0");
    return f;
}
const QString &decimalFormat()
{
    static const QString f = QStringLiteral("0.00");
    return f;
}

// Two decimal digits of 0..99 at p.
char *put2(char *p, int v)
{
    p[0] = char('0' + v / 10 % 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

} // namespace

// completeSuffix() takes everything after the first dot and compares it case-sensitively, so
// "a.b.csv" (suffix "b.csv") and "report.CSV" both give None.
ArchiveReport::Format ArchiveReport::formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).completeSuffix();
    if (suffix == QLatin1String("txt"))
        return Format::Txt;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    if (suffix == QLatin1String("xlsx"))
        return Format::Xlsx;
    return Format::None;
}

bool ArchiveReport::checkFormat(const QString &fileName)
{
    if (formatOf(fileName) != Format::None)
        return true;
    m_ui.showError(QStringLiteral(" "), tr("Отчёт можно сохранить только в файл txt, csv или xlsx"));
    return false;
}

ArchiveReport::ArchiveReport(Command &command, JobUi &ui) : m_cmd(command), m_ui(ui) {}

ArchiveReport::~ArchiveReport() = default;

// With no folder set, the log folder under the program's data folder is used.
QString ArchiveReport::logFolder() const
{
    return m_logFolder.isEmpty() ? ProgramFolders::data() + QStringLiteral("/log") : m_logFolder;
}

// The header's channel table shows the last bump test date, or the production date when that is 0.
// Settings rows also fall back to the production date.
void ArchiveReport::setting_data_bump_test(quint32 last_bump_test, quint32 production_date)
{
    DataLastBumpTest = last_bump_test;
    ProductionDate = production_date;
}

// The download file name carries the serial number as eight zero-padded digits, so 1234 gives
// "IVM00001234.txt". Only records within the time window are written.
bool ArchiveReport::parce_archive(quint32 time_start, quint32 time_stop, quint16 channels,
                                  quint32 serial_number, int mode)
{
    const QString path = logFolder() + QString::asprintf("/IVM%08u.txt", serial_number);
    return run(path, true, time_start, time_stop, channels, serial_number, mode);
}

// The synchronised file is named by the model, and every record in it is written.
bool ArchiveReport::parce_archive_sync(quint16 channels, quint32 serial_number, int mode)
{
    const QString name = QLatin1Char('/') + models::archiveFileName(m_cmd.model(), serial_number);
    return run(logFolder() + name, false, 0, 0, channels, serial_number, mode);
}

bool ArchiveReport::run(const QString &inputPath, bool filterByTime, quint32 time_start, quint32 time_stop,
                        quint16 channels, quint32 serial_number, int mode)
{
    // At most 10 channel blocks are decoded, matching the parameter arrays.
    const int n = qBound(0, int(channels), 10);
    // Every per-run counter and flag starts over, so one ArchiveReport can write several reports
    // in turn.
    m_records = 0;
    m_sheet = 0;
    m_damaged = 0;
    m_status.clear();
    m_writeFailed = false;
    m_legendMerged = false;
    m_columnsSet = false;
    m_progressShownMs = -1;
    m_progressValue = -1;
    archive_line_number_xlsx = 1;
    file_archive_in = inputPath;
    // Record times are local times of the zone as it is now.
    tzset();
    // These texts are translated once per run and reused by every row.
    m_measurementText = tr("Измерение;");
    m_yesText = tr("Да;");
    m_noText = tr("Нет;");
    m_offText = tr("Отключен;");
    m_settingText = tr("Настройка ");

    // A name that is none of the three formats would give a report without
    // rows: refuse it before anything is opened or written.
    if (!checkFormat(file_archive_out))
        return false;
    // The format is fixed before any header or row is written, and writeRow() and the header
    // branch on it.
    m_format = formatOf(file_archive_out);

    QFile in(inputPath);
    if (!in.open(QIODevice::ReadOnly)) {
        m_ui.showError(QStringLiteral(" "), tr("Ошибка открытия файла"));
        return false;
    }
    // An empty input file gives false before the output file is created or truncated.
    const qint64 size = in.size();
    if (size == 0)
        return false;

    m_out.setFileName(file_archive_out);
    if (!m_out.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        m_ui.showError(QStringLiteral(" "), tr("Ошибка открытия файла"));
        return false;
    }
    // Opening the output first creates or truncates it and shows an error for a path that cannot
    // be written. For xlsx it is closed again before the document takes the name.
    if (m_format == Format::Xlsx) {
        m_out.close();  // the spreadsheet library writes the file itself
        m_sheet = 1;
        xlsx = std::make_unique<XlsxDocument>(file_archive_out, sheetName(m_sheet));
        if (!xlsx->isValid()) {
            xlsx.reset();
            m_ui.showError(QStringLiteral(" "), tr("Ошибка открытия файла"));
            return false;
        }
    }

    // The first header carries the full legend in text formats. The rows it takes (spreadsheet
    // only) become headerRows, which the sheet-split test uses.
    content_archiv_to_file(n, serial_number, mode, true);
    const qint64 headerRows = archive_line_number_xlsx - 1;

    m_ui.open(tr("Выполнение процесса..."), tr("Завершить"), 0, 100);
    QElapsedTimer time_prog;
    time_prog.start();
    // Every line must be one whole record of the model: a line cut short by
    // a full disk, garbage or a record of another size is skipped and
    // counted, never shown as a record of zeros or of leftover bytes.
    const int recordSize = m_cmd.ArchiveRecordSize() > 0 ? m_cmd.ArchiveRecordSize() : 24 + 24 * qMax(1, n);
    // A record line: its digits and CR LF. readLine(max) takes max - 1 bytes.
    const qint64 lineLimit = 2 * qint64(recordSize) + 2;
    // The record is copied into a fixed 264-byte buffer. Record reads past that size give 0, so a
    // larger model's record is never read out of bounds, while `bytes` is sized for the whole
    // decoded line.
    quint8 log_record[kRecordBuffer] = {};
    std::vector<quint8> bytes(size_t(qMax(recordSize, kRecordBuffer)), 0);
    // Counts every byte read, skipped pieces included, so progress reaches the file size.
    quint64 consumed = 0;
    // Counts records that pass the time window, whether or not the mode shows them; at 50 a header
    // is repeated.
    int sinceHeader = 0;
    bool result = false;
    for (;;) {
        // Events are handled once per line so that the progress dialog redraws and its cancel
        // button takes effect.
        m_ui.processEvents();
        if (m_ui.cancelled())
            break;
        if (in.atEnd()) {
            result = true;
            break;
        }
        // readLine(lineLimit + 1) returns at most lineLimit bytes. With 4 channels the record is
        // 120 bytes and lineLimit is 242, exactly one record line with its CR LF.
        QByteArray line = in.readLine(lineLimit + 1);
        consumed += quint64(line.size());
        // A line that fills the limit and still has no LF is longer than any record line.
        if (line.size() == lineLimit && !line.endsWith('\n')) {
            // Longer than any record line: skip the rest of it, a piece at a time.
            while (!in.atEnd()) {
                const QByteArray rest = in.readLine(lineLimit + 1);
                consumed += quint64(rest.size());
                if (rest.isEmpty() || rest.endsWith('\n'))
                    break;
            }
            // Cleared so that the whole over-long line counts once as damaged.
            line.clear();
        }
        bool ended = false;
        if (!decodeRecordLine(line, recordSize, bytes.data())) {
            ++m_damaged;
        } else {
            std::copy_n(bytes.begin(), qMin(recordSize, kRecordBuffer), log_record);
            const Record r(log_record, qMin(recordSize, kRecordBuffer));
            bool pass = true;
            // Records outside the window are still decoded and checked, but are not written.
            if (filterByTime) {
                const quint32 t = quint32(toPcSeconds(r.time(), m_cmd.device_time_unit_s));
                if (t > time_stop) {
                    ended = true;  // records are in time order: none follows
                    pass = false;
                } else if (t < time_start) {
                    pass = false;
                }
            }
            if (pass) {
                bool header = sinceHeader == kRecordsPerHeader;
                if (xlsx) {
                    // A sheet ends at the spreadsheet's row limit: the record
                    // (all its rows) goes on a further sheet, under its own
                    // header block.
                    const qint64 rows = (header ? headerRows : 0) + rowsOf(r, n, mode);
                    // A new sheet starts only when the current one holds rows beyond its header. A
                    // record that would not fit even on a fresh sheet therefore stays where it is,
                    // and a new sheet is not added for every record.
                    if (archive_line_number_xlsx + rows - 1 > m_sheetRows && archive_line_number_xlsx > headerRows + 1) {
                        ++m_sheet;
                        if (!xlsx->addSheet(sheetName(m_sheet)))
                            m_writeFailed = true;
                        archive_line_number_xlsx = 1;
                        m_legendMerged = false;
                        m_columnsSet = false;
                        header = true;
                    }
                }
                // The repeated header also calls takeSnapshot(), so the thresholds shown from here
                // on start again from the device image.
                if (header) {
                    content_archiv_to_file(n, serial_number, mode, false);
                    sinceHeader = 0;
                }
                if (r.isMeasurement())
                    parce_archiv_to_file_log_type_1(r, n, mode);
                else
                    parce_archiv_to_file_log_type_2(r, n, mode);
                ++sinceHeader;
                ++m_records;
            }
        }
        showProgress(consumed, size, time_prog.elapsed(), ended || in.atEnd());
        // A failed write ends the reading: nothing more could reach the report.
        if (m_writeFailed)
            break;
        if (ended) {
            result = true;
            break;
        }
    }
    m_ui.close();
    in.close();

    // The loop sets result on reaching the end of the file or the end of the time window. Without
    // it, and without a write failure, only cancellation can have stopped it.
    const bool cancelled = !result && !m_writeFailed;
    // A cancelled report is still saved or flushed, so the rows already written stay in the file.
    if (xlsx) {
        if (!xlsx->save())
            m_writeFailed = true;
        xlsx.reset();
    } else {
        if (!m_out.flush())
            m_writeFailed = true;
        m_out.close();
    }
    if (m_writeFailed) {
        // The spreadsheet library's reason stays in the document; the
        // operator learns that the report is not whole.
        m_ui.showError(QStringLiteral(" "), tr("Ошибка записи отчёта: %1").arg(file_archive_out));
        return false;
    }
    if (cancelled) {
        m_ui.showError(QStringLiteral(" "), tr("Экспорт прерван: в отчёте только часть записей"));
        return false;
    }
    // %n takes the count of damaged lines, for the plural form of the translation.
    m_status = m_damaged == 0 ? tr("Отчёт сохранён")
                              : tr("Отчёт сохранён, пропущено повреждённых строк: %n", nullptr, int(m_damaged));
    return true;
}

// Updates the progress display: the label at most every 100 ms, except for the final call, and the
// bar only when its percentage changes.
void ArchiveReport::showProgress(quint64 consumed, qint64 size, qint64 elapsedMs, bool last)
{
    if (!last && m_progressShownMs >= 0 && elapsedMs - m_progressShownMs < kProgressStepMs)
        return;
    m_progressShownMs = elapsedMs;
    // run() has already returned for an empty file, so size is not zero here.
    const int value = int(consumed * 100 / quint64(size));
    if (value != m_progressValue) {
        m_ui.setValue(value);
        m_progressValue = value;
    }
    if (consumed != 0) {
        // The remaining time is estimated from the rate so far: with a quarter of the bytes read
        // after 2000 ms, (75 / 25) × 2000 / 1000 gives 6 seconds.
        const qint64 left = qint64((double(size) - double(consumed)) / double(consumed) * double(elapsedMs) / 1000.0);
        m_ui.setLabel(tr("Выполнение процесса компоновки,\nосталось %n секунд", nullptr, int(qMax<qint64>(0, left))));
    }
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void ArchiveReport::writeText(const QString &text)
{
    // After the first failed write nothing more is written, and the failure stays set for run() to
    // report.
    if (m_writeFailed)
        return;
    const QByteArray bytes = text.toUtf8();
    if (m_out.write(bytes) != bytes.size())
        m_writeFailed = true;
}

void ArchiveReport::writeRow(const QVector<Field> &fields, RowStyle style)
{
    writeRow(fields, style, false);
}

void ArchiveReport::writeTitleRow(const QVector<Field> &fields)
{
    writeRow(fields, RowStyle::Green, true);
}

// The spreadsheet gets one row per call, with each field in its own column. Text formats get one
// line, with each field starting at its character position.
void ArchiveReport::writeRow(const QVector<Field> &fields, RowStyle style, bool titles)
{
    if (m_format == Format::Xlsx) {
        XlsxDocument::Format f;
        // The row's background applies to every cell written in it.
        f.background = style == RowStyle::Red ? kRed : style == RowStyle::Cyan ? kCyan
                                                  : style == RowStyle::Green ? kGreen
                                                                             : kWhite;
        const int row = int(archive_line_number_xlsx);
        for (const Field &field : fields) {
            if (m_writeFailed)
                break;
            // A field with a number format is written as a number. The format is cleared
            // afterwards so that the next text cell does not inherit it.
            if (field.numberFormat.isEmpty()) {
                m_writeFailed = !xlsx->write(row, field.col, field.xlsx, f);
            } else {
                f.numberFormat = field.numberFormat;
                m_writeFailed = !xlsx->writeNumber(row, field.col, field.number, f);
                f.numberFormat.clear();
            }
        }
        ++archive_line_number_xlsx;
        return;
    }
    QString line;
    if (titles) {
        // Each title starts over its field: in the order of the positions,
        // and one that would run into the next field is cut short (a long
        // gas name), keeping its field end.
        QVector<Field> sorted = fields;
        // stable_sort keeps titles that share a position in their given order. In the loop, a
        // title longer than the room up to the next one is cut to room − 1 characters plus ';'.
        // For example, "1.ABCDEFGHIJ TWA:;" (18 characters) with 15 characters of room becomes 14
        // characters and ';'.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Field &a, const Field &b) { return a.pos < b.pos; });
        for (int i = 0; i < sorted.size(); ++i) {
            QString text = sorted[i].text;
            if (i + 1 < sorted.size()) {
                const int room = qMax(1, sorted[i + 1].pos - sorted[i].pos);
                if (text.size() > room)
                    text = text.left(room - 1) + QLatin1Char(';');
            }
            line.append(QString(qMax(0, sorted[i].pos - line.size()), QLatin1Char(' ')));
            line.append(text);
        }
    } else {
        // Data fields are padded out to their position. A field whose position lies within the
        // line already built is inserted there, moving what follows to the right.
        for (const Field &field : fields) {
            if (field.pos >= line.size()) {
                line.append(QString(field.pos - line.size(), QLatin1Char(' ')));
                line.append(field.text);
            } else {
                line.insert(field.pos, field.text);
            }
        }
    }
    // The ';' that ends every field becomes the CSV separator, or a space in txt.
    line.replace(QLatin1Char(';'), m_format == Format::Csv ? QLatin1Char(',') : QLatin1Char(' '));
    line.append(QLatin1String("\r\n"));
    writeText(line);
}

QString ArchiveReport::sheetName(int sheet) const
{
    return tr("Архив %1").arg(sheet);
}

// The number of rows a record will take, as the two row writers write them: one per changed
// channel for settings rows, and none for a hidden record. The sheet-split test in run() relies on
// this count.
int ArchiveReport::rowsOf(const Record &r, int n, int mode) const
{
    switch (shownAs(r, n, m_cmd.device_code, mode)) {
    case Shown::Nothing:
        return 0;
    case Shown::SettingsRows:
        return changedChannels(r.eventWord(), n).size();
    default:
        return 1;
    }
}

// localtime_r uses the zone read by tzset() at the start of run().
QString ArchiveReport::recordTime(quint32 device_time, bool seconds) const
{
    // "dd-MM-yy hh:mm:ss" in local time, as QDateTime::toLocalTime() gives
    // it, without its reading of the zone for every record (the export
    // reads it once, at its start).
    const time_t t = time_t(toPcSeconds(device_time, m_cmd.device_time_unit_s));
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return QString();
    // "dd-MM-yy hh:mm:ss" is exactly 17 characters, and the string is built with an explicit
    // length, so no terminating zero is needed.
    char text[17];
    char *p = put2(text, local.tm_mday);
    *p++ = '-';
    p = put2(p, local.tm_mon + 1);
    *p++ = '-';
    p = put2(p, (local.tm_year + 1900) % 100);
    *p++ = ' ';
    p = put2(p, local.tm_hour);
    *p++ = ':';
    p = put2(p, local.tm_min);
    if (seconds) {
        *p++ = ':';
        p = put2(p, local.tm_sec);
    }
    return QString::fromLatin1(text, int(p - text));
}

// The text form is "digits;" or "digits; unit", so "12.50; PPM" appears as "12.50  PPM" in txt and
// "12.50, PPM" in CSV.
ArchiveReport::Field ArchiveReport::numberField(int pos, int col, const QString &digits, const QString &numberFormat,
                                                const QString &unit) const
{
    Field f{pos, col, unit.isEmpty() ? digits + QLatin1Char(';') : digits + QLatin1String("; ") + unit, QString()};
    if (m_format != Format::Xlsx)
        return f;
    // The cell holds the number as shown (rounded to its digits), so that a
    // sum in the spreadsheet adds what the report shows. No format shows
    // "-0.00" (a value just below zero) or "nan": those stay text.
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // "-0.00" parses as zero but starts with '-', and "nan" is not finite; both stay text in the
    // cell, with the unit after a space.
    if (ok && !numberFormat.isEmpty() && std::isfinite(value) && !(value == 0 && digits.startsWith(QLatin1Char('-')))) {
        f.number = value;
        f.numberFormat = numberFormat;
    } else {
        f.xlsx = unit.isEmpty() ? digits : digits + QLatin1Char(' ') + unit;
    }
    return f;
}

// snapshotChannels() writes a zero after the 10 copied bytes, so the name is at most 10
// characters.
QString ArchiveReport::gasOf(int k) const
{
    return QString::fromLatin1(Event_log_chan_param[k].gas_formula);
}

// Fills the factors and parameters from the device image for up to 10 channels. The factors
// written here are the ones decode() uses for every later record.
void archive::snapshotChannels(Command &cmd, int channels, double *factors, ChannelParam *params)
{
    for (int k = 0; k < qBound(0, channels, 10); ++k) {
        const double factor = cmd.UpdateConversionFactor(k);
        factors[k] = factor;
        ChannelParam &p = params[k];
        // Protocol 0 thresholds 1 to 3 keep only their count bits. Every value is scaled by the
        // factor divided by the display format's discreteness, as decode() scales a record.
        if (cmd.protocol_version == 0) {
            const ChannelRecordP0 &c = cmd.p0.channel[k];
            const double f = factor / calculating_the_discreteness(c.display_format, 1);
            p.channel_page = quint8(c.channel_page & 0xFF);
            p.display_format = c.display_format;
            p.stel_interval = c.stel_interval;
            p.last_calibration_time = c.last_calibration_time;
            p.alarm_threshold_1 = float((c.alarm_threshold_1 & ChannelBits::ThresholdCountP0) * f);
            p.alarm_threshold_2 = float((c.alarm_threshold_2 & ChannelBits::ThresholdCountP0) * f);
            p.alarm_threshold_3 = float((c.alarm_threshold_3 & ChannelBits::ThresholdCountP0) * f);
            p.alarm_threshold_4 = float(c.alarm_threshold_4 * f);
            p.stel_limit = float(c.stel_limit * f);
            p.twa_limit = float(c.twa_limit * f);
            memcpy(p.gas_formula, c.gas_formula, 10);
        } else {
            // Protocol 1 values are multiplied by the factor alone.
            const ChannelRecordP1 &c = cmd.p1.channel[k];
            p.channel_page = quint8(c.channel_page & 0xFF);
            p.display_format = c.display_format;
            p.stel_interval = c.stel_interval;
            p.last_calibration_time = c.last_calibration_time;
            p.alarm_threshold_1 = float(c.alarm_threshold_1 * factor);
            p.alarm_threshold_2 = float(c.alarm_threshold_2 * factor);
            p.alarm_threshold_3 = float(c.alarm_threshold_3 * factor);
            p.alarm_threshold_4 = float(c.alarm_threshold_4 * factor);
            p.stel_limit = float(c.stel_limit * factor);
            p.twa_limit = float(c.twa_limit * factor);
            memcpy(p.gas_formula, c.gas_formula, 10);
        }
        p.gas_formula[10] = 0;
    }
}

void ArchiveReport::takeSnapshot(int channels)
{
    snapshotChannels(m_cmd, channels, m_cmd.conversion_factor_mas, Event_log_chan_param);
    for (int k = 0; k < qBound(0, channels, 10); ++k) {
        // The low two bits of the display format pick the unit.
        const QString unit = QString::fromLatin1(UnitMeasure[Event_log_chan_param[k].display_format & 3]);
        m_unit[k] = unit;
        // The unit as a quoted literal after the digits: `0.00 "PPM"` (a unit
        // with a quote in it could not be quoted: its values stay text).
        m_unitFormat[k] = unit.contains(QLatin1Char('"')) ? QString()
                                                          : decimalFormat() + QLatin1String(" \"") + unit + QLatin1Char('"');
    }
}

// Writes one header block: the legend, the channel table and the record titles. On a new
// spreadsheet sheet it also sets the columns' format and widths. In text formats the legend
// appears only in the first header, and repeated headers start with a blank line instead.
void ArchiveReport::content_archiv_to_file(int n, quint32 serial_number, int mode, bool first)
{
    // Resets the channel parameters from the device image, so each header's table shows the
    // image's values, not those of the last event record.
    takeSnapshot(n);
    // Modes 2 and 3 write full rows, so their titles include the ADC, battery and temperature
    // fields.
    const bool full = mode == 2 || mode == 3;
    const quint16 warnings = m_cmd.model().archive.deviceWarningBits;

    QStringList legend = {
        tr("x — номер канала;"),
        tr("Ошибки канала:;"),
        tr("Ax0 - Превышение порог 1;"),
        tr("Ax1 - Превышение порог 2;"),
        tr("Ax2 - Превышение порог 3;"),
        tr("Ax3 - Превышение порог STEL;"),
        tr("Ax4 - Превышение порог TWA;"),
        tr("Ax5 - Превышение диапазона;"),
        tr("Предупреждения системы:;"),
        tr("Wx7 - Ошибка при калибровке нуля;"),
        tr("Wx8 - Ошибка при калибровке;"),
        tr("Wx9 - Необходимость периодической калибровки;"),
        tr("WA1 - Необходимость периодического BUMP TEST;"),
        tr("WA2 - Критично низкий заряд аккумулятора;"),
        tr("Ошибки системы:;"),
        tr("Ex6 - Сенсор вышел из строя или не подключен;"),
        tr("FA3 - Ошибка микросхемы памяти;"),
        tr("FA4 - Ошибка микросхемы измерений;"),
    };
    // The device status bits 5 to 9 the model uses.
    if (warnings & (1u << 5))
        legend << tr("WA5 - Ошибка микросхемы BLE;");
    if (warnings & (1u << 6))
        legend << tr("WA6 - Ошибка GPS;");
    if (warnings & (1u << 7))
        legend << tr("WA7 - Ошибка GSM;");
    if (warnings & (1u << 8))
        legend << tr("WA8 - Ошибка LORA;");
    if (warnings & (1u << 9))
        legend << tr("WA9 - Ошибка LCD;");

    const XlsxDocument::Format white;
    if (m_format == Format::Xlsx) {
        // Column format and widths are set once per sheet; m_columnsSet is cleared when a sheet is
        // added.
        if (!m_columnsSet && !xlsx->setColumnFormat(1, 50, white))
            m_writeFailed = true;
        // The legend's lines span columns 1 to 3 (merged) in the sheet's
        // first header; the repeated headers hold them in column 1, over the
        // empty columns 2 and 3, which shows the same. The library keeps
        // every merged range until the workbook is saved: merging every
        // header would grow with the record count.
        for (const QString &line : legend) {
            const int row = int(archive_line_number_xlsx);
            if (!m_writeFailed) {
                m_writeFailed = m_legendMerged ? !xlsx->write(row, 1, withoutFinalSemicolon(line), white)
                                               : !xlsx->mergeCells(row, 1, row, 3, withoutFinalSemicolon(line), white);
            }
            ++archive_line_number_xlsx;
        }
        m_legendMerged = true;
        ++archive_line_number_xlsx;  // one empty row
    } else if (first) {
        QString block;
        for (const QString &line : legend)
            block += line + QLatin1String("\r\n");
        block.replace(QLatin1Char(';'), m_format == Format::Csv ? QLatin1Char(',') : QLatin1Char(' '));
        writeText(block + QLatin1String("\r\n"));
    } else {
        writeText(QStringLiteral("\r\n"));
    }

    // Channel table.
    static const int tablePos[13] = {0, 20, 30, 50, 70, 100, 130, 145, 160, 175, 190, 205, 220};
    const QStringList tableTitles = {
        tr("Серийный номер:;"), tr("Канал:;"), tr("Статус:;"), tr("Единица измерения:;"),
        tr("Дата последней калибровки:;"), tr("Дата последнего BUMP TEST:;"), tr("Порог 1:;"),
        tr("Порог 2:;"), tr("Порог 3:;"), tr("Диапазон:;"), tr("Порог TWA:;"), tr("Порог STEL:;"),
        tr("Интервал STEL:;"),
    };
    // Each table title is a Field at its text position and in column i + 1.
    QVector<Field> row;
    for (int i = 0; i < 13; ++i)
        row.append({tablePos[i], i + 1, tableTitles[i], withoutFinalSemicolon(tableTitles[i])});
    writeTitleRow(row);

    const quint32 lastBump = DataLastBumpTest != 0 ? DataLastBumpTest : ProductionDate;
    bool serialShown = false;
    for (int k = 0; k < n; ++k) {
        const ChannelParam &p = Event_log_chan_param[k];
        // Only channels whose page matches their index get a table row.
        if (p.channel_page != k)
            continue;
        row.clear();
        // The serial number is shown in the first row written.
        if (!serialShown) {
            const QString serial = models::serialLabel(m_cmd.model(), serial_number) + QLatin1Char(';');
            row.append({tablePos[0], 1, serial, serial});
            serialShown = true;
        }
        const QString channel = QStringLiteral("%1. ").arg(k + 1) + gasOf(k);
        const QString status = tr("Канал включен;");
        const QString calib = recordTime(p.last_calibration_time, false);
        const QString bump = recordTime(lastBump, false);
        const QString values[7] = {num2(p.alarm_threshold_1), num2(p.alarm_threshold_2), num2(p.alarm_threshold_3),
                                   num2(p.alarm_threshold_4), num2(p.twa_limit),        num2(p.stel_limit),
                                   QString::number(p.stel_interval)};
        const QString &format = decimalFormat();
        row.append({tablePos[1], 2, channel + QLatin1Char(';'), channel});
        row.append({tablePos[2], 3, status, withoutFinalSemicolon(status)});
        row.append({tablePos[3], 4, unitOf(k), unitOf(k)});
        row.append({tablePos[4], 5, calib + QLatin1Char(';'), calib});
        row.append({tablePos[5], 6, bump + QLatin1Char(';'), bump});
        // The last value, the STEL interval, is a whole number; the others take two decimals.
        for (int i = 0; i < 7; ++i)
            row.append(numberField(tablePos[6 + i], 7 + i, values[i], i == 6 ? integerFormat() : format));
        writeRow(row, RowStyle::White);
    }
    // A blank line separates the table from the record titles in text formats.
    if (m_format != Format::Xlsx)
        writeText(QStringLiteral("\r\n"));

    // Record titles, at the positions and columns of the fields they head.
    struct Title { int pos; int col; QString text; QString xlsxText; double width; };
    QVector<Title> titles;
    auto add = [&titles](int pos, int col, const QString &text, double width, const QString &x = QString()) {
        titles.append({pos, col, text, x.isEmpty() ? withoutFinalSemicolon(text) : x, width});
    };
    add(0, 1, tr("Дата/Время:;"), 17.5);
    add(20, 2, tr("Лог №:;"), 7.5);
    add(30, 3, tr("Тип лога:;"), 21);
    add(50, 4, tr("Статус прибора:;"), 26);
    add(130, 5, tr("BUMP TEST:;"), 26);
    // Positions follow the channel count. With 2 channels in short rows, the values are at 145 and
    // 165, TWA at 185 and 200, and B is 215 with S = 10. In full rows the TWA and ADC fields take
    // 50 characters and 3 columns per channel, so battery is at 285 (column 14), temperature at
    // 305, B at 320 and S at 16.
    for (int k = 0; k < n; ++k) {
        const QString gas = QStringLiteral("%1.").arg(k + 1) + gasOf(k);
        add(145 + 20 * k, 6 + k, gas + QLatin1String(":;"), 15);
        if (!full) {
            add(145 + 20 * n + 15 * k, 6 + n + k, gas + tr(" TWA:;"), 12.5);
        } else {
            const int P = 145 + 20 * n + 50 * k;
            add(P, 6 + n + 3 * k, gas + tr(" TWA:;"), 12.5);
            add(P + 15, 7 + n + 3 * k, gas + tr(" АЦП 0:;"), 15, gas + tr(" АЦП нуля:"));
            add(P + 30, 8 + n + 3 * k, gas + tr(" АЦП д.:;"), 15, gas + tr(" АЦП диапазона:"));
        }
    }
    if (full) {
        add(145 + 70 * n, 6 + 4 * n, tr("Заряд батареи:;"), 15);
        add(165 + 70 * n, 7 + 4 * n, tr("Температура:;"), 15);
    }
    // B and S must match the values in parce_archiv_to_file_log_type_2(), so that settings values
    // sit under these titles.
    const int B = full ? 180 + 70 * n : 145 + 35 * n;
    const int S = full ? 8 + 4 * n : 6 + 2 * n;
    add(B, S, tr("Интервал калибровки:;"), 20);
    add(B + 25, S + 1, tr("Дата последней калибровки:;"), 26);
    add(B + 55, S + 2, tr("Интервал BUMP TEST:;"), 20);
    add(B + 80, S + 3, tr("Дата последнего BUMP TEST:;"), 26);
    add(B + 110, S + 4, tr("Порог 1:;"), 10);
    add(B + 120, S + 5, tr("Порог 2:;"), 10);
    add(B + 130, S + 6, tr("Порог 3:;"), 10);
    add(B + 140, S + 7, tr("Диапазон:;"), 12.5);
    add(B + 155, S + 8, tr("Порог TWA:;"), 12.5);
    add(B + 170, S + 9, tr("Порог STEL:;"), 12.5);
    add(B + 185, S + 10, tr("Интервал STEL:;"), 15);
    row.clear();
    // Widths come from the titles and are set only on a sheet's first header.
    for (const Title &t : titles) {
        row.append({t.pos, t.col, t.text, t.xlsxText});
        if (m_format == Format::Xlsx && !m_columnsSet && !xlsx->setColumnWidth(t.col, t.width))
            m_writeFailed = true;
    }
    m_columnsSet = true;
    writeTitleRow(row);
}

// The first four fields of an event or settings row: time with seconds, record number, row type
// and the device status codes, never the full form.
void ArchiveReport::eventFields(QVector<Field> &f, const Record &r, const QString &type, int channels) const
{
    const QString time = recordTime(r.time(), true);
    const QString status = statusCodes(r, channels, m_cmd.device_code, false);
    f.append({0, 1, time + QLatin1Char(';'), time});
    f.append(numberField(20, 2, QString::number(r.number()), integerFormat()));
    f.append({30, 3, type, QString(type).replace(QLatin1Char(';'), QLatin1Char(' '))});
    f.append({50, 4, status, status});
}

void ArchiveReport::parce_archiv_to_file_log_type_1(const Record &r, int n, int mode)
{
    // Decoding happens before the mode check, so every measurement updates the shared parameters
    // even when its row is hidden.
    decode(r, n, m_cmd.protocol_version, m_cmd.conversion_factor_mas, Event_log_chan_param);
    const Shown shown = shownAs(r, n, m_cmd.device_code, mode);
    if (shown != Shown::ShortRow && shown != Shown::FullRow)
        return;
    const bool full = shown == Shown::FullRow;
    QVector<Field> f;
    f.reserve(5 + 4 * n + 2);
    const QString time = recordTime(r.time(), true);
    const QString status = statusCodes(r, n, m_cmd.device_code, full);
    const QString &bump = (r.byte(offset::recordFlags) & ArchiveBits::BumpTest) ? m_yesText : m_noText;
    f.append({0, 1, time + QLatin1Char(';'), time});
    f.append(numberField(20, 2, QString::number(r.number()), integerFormat()));
    f.append({30, 3, m_measurementText, withoutFinalSemicolon(m_measurementText)});
    f.append({50, 4, status, status});
    f.append({130, 5, bump, withoutFinalSemicolon(bump)});
    for (int k = 0; k < n; ++k) {
        const ChannelParam &p = Event_log_chan_param[k];
        // A switched-off channel shows the "off" text in place of its value.
        if (r.byte(r.block(k, offset::channelFlags)) & ArchiveBits::ChannelOff)
            f.append({145 + 20 * k, 6 + k, m_offText, withoutFinalSemicolon(m_offText)});
        else
            f.append(numberField(145 + 20 * k, 6 + k, num2(p.concentration_value), m_unitFormat[k], unitOf(k)));
    }
    for (int k = 0; k < n; ++k) {
        const ChannelParam &p = Event_log_chan_param[k];
        // The TWA-hidden flag is in the high byte of the display format word, one byte past its
        // offset.
        const bool hidden = r.byte(r.block(k, offset::displayFormat + 1)) & ArchiveBits::TwaHidden;
        const int pos = full ? 145 + 20 * n + 50 * k : 145 + 20 * n + 15 * k;
        const int col = full ? 6 + n + 3 * k : 6 + n + k;
        if (hidden)
            f.append({pos, col, QStringLiteral("-;"), QStringLiteral("-")});
        else
            f.append(numberField(pos, col, num2(p.twa_value), decimalFormat()));
        if (full) {
            f.append(numberField(pos + 15, col + 1, QString::number(r.word(r.block(k, offset::zeroAdc))), integerFormat()));
            f.append(numberField(pos + 30, col + 2, QString::number(r.word(r.block(k, offset::spanAdc))), integerFormat()));
        }
    }
    if (full) {
        f.append(numberField(145 + 70 * n, 6 + 4 * n, QString::number(r.word(offset::battery)), integerFormat()));
        // The temperature is a signed word in hundredths: 2345 gives "23.45", and 65386 (−150)
        // gives "-1.50".
        f.append(numberField(165 + 70 * n, 7 + 4 * n, num2(qint16(r.word(offset::temperature)) / 100.0), decimalFormat()));
    }
    // Rows are marked red only in modes 0 and 2; modes 1 and 3 already show nothing but error
    // rows.
    const bool red = marksErrorRows(mode) && isErrorRow(r, n, m_cmd.device_code);
    writeRow(f, red ? RowStyle::Red : RowStyle::White);
}

void ArchiveReport::parce_archiv_to_file_log_type_2(const Record &r, int n, int mode)
{
    // Event records go through decode() too, so the thresholds and limits written below are this
    // record's values.
    decode(r, n, m_cmd.protocol_version, m_cmd.conversion_factor_mas, Event_log_chan_param);
    const Shown shown = shownAs(r, n, m_cmd.device_code, mode);
    if (shown == Shown::EventRow) {
        QVector<Field> f;
        eventFields(f, r, eventText(eventOf(r.eventWord())), n);
        writeRow(f, RowStyle::Cyan);
        return;
    }
    if (shown != Shown::SettingsRows)
        return;
    // shownAs() gives settings rows only in modes 0 and 2, so mode 2 alone means full rows here.
    const bool full = mode == 2;
    const int B = full ? 180 + 70 * n : 145 + 35 * n;
    const int S = full ? 8 + 4 * n : 6 + 2 * n;
    const quint32 lastBumpRaw = r.dword(offset::lastBump);
    // A last bump time of 0 falls back to the production date, as in the header.
    const quint32 lastBump = lastBumpRaw != 0 ? lastBumpRaw : ProductionDate;
    // changedChannels() gives the same count that rowsOf() used to reserve space on the sheet.
    for (int k : changedChannels(r.eventWord(), n)) {
        const ChannelParam &p = Event_log_chan_param[k];
        QVector<Field> f;
        const QString type = m_settingText + QStringLiteral("%1.").arg(k + 1) + gasOf(k) + QLatin1Char(';');
        eventFields(f, r, type, n);
        const QString calibration = recordTime(r.dword(r.block(k, offset::eventLastCalibration)), false);
        const QString bump = recordTime(lastBump, false);
        const QString &integer = integerFormat(), &decimal = decimalFormat();
        f.append(numberField(B, S, QString::number(r.word(r.block(k, offset::eventCalibrationInterval))), integer));
        f.append({B + 25, S + 1, calibration + QLatin1Char(';'), calibration});
        // The bump test interval is in the record header, so every channel's row shows the same
        // value.
        f.append(numberField(B + 55, S + 2, QString::number(r.word(offset::bumpInterval)), integer));
        f.append({B + 80, S + 3, bump + QLatin1Char(';'), bump});
        f.append(numberField(B + 110, S + 4, num2(p.alarm_threshold_1), decimal));
        f.append(numberField(B + 120, S + 5, num2(p.alarm_threshold_2), decimal));
        f.append(numberField(B + 130, S + 6, num2(p.alarm_threshold_3), decimal));
        // The range carries its unit after the field end, as in a measurement row.
        f.append(numberField(B + 140, S + 7, num2(p.alarm_threshold_4), m_unitFormat[k], unitOf(k)));
        f.append(numberField(B + 155, S + 8, num2(p.twa_limit), decimal));
        f.append(numberField(B + 170, S + 9, num2(p.stel_limit), decimal));
        f.append(numberField(B + 185, S + 10, QString::number(r.word(r.block(k, offset::eventStelInterval))), integer));
        writeRow(f, RowStyle::White);
    }
}
