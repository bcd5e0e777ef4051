// Archive report: the records of an archive file written as a plain-text,
// CSV or xlsx report for the operator (one row per shown record, with a
// header of status-code legend, channel table and column titles that is
// repeated every 50 records).
//
// Text rows place each field at a fixed character position (padding with
// spaces), then turn the ";" field ends into spaces (txt) or commas (csv).
// xlsx rows put each field into its own cell; see xlsx_document.h.
#pragma once

#include "archive_records.h"
#include "xlsx_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <memory>

class Command;
class JobUi;

namespace archive {
// The per-channel values of the device image that a report (and the archive
// chart) starts from, for channels 0 to channels - 1: each channel's
// conversion factor (Command::UpdateConversionFactor) into factors[k], and
// its on/off page, display format, STEL interval, last calibration, gas
// formula, thresholds, range and limits in engineering values into params[k].
void snapshotChannels(Command &cmd, int channels, double *factors, ChannelParam *params);
} // namespace archive

class ArchiveReport
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveReport)
public:
    enum class Format { None, Txt, Csv, Xlsx };
    // By the complete suffix of a file name (after the first dot), case-sensitive.
    static Format formatOf(const QString &fileName);
    // False, after telling the operator, for a report name that is none of
    // the three formats: such a report would have no rows.
    bool checkFormat(const QString &fileName);

    ArchiveReport(Command &command, JobUi &ui);
    ~ArchiveReport();

    // Folder of the archive files (default: "log" in the program's data
    // folder, ProgramFolders::data()).
    QString logFolder() const;
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

    // Last bump test and production date of the detector (device time units),
    // shown in the channel table and in settings rows.
    void setting_data_bump_test(quint32 last_bump_test, quint32 production_date);

    // Path of the report to write; set before an export.
    QString file_archive_out;
    // Path of the archive file last read.
    QString file_archive_in;

    // Exports the records of the archive download file whose time lies in
    // [time_start, time_stop] (PC seconds, both inclusive). True when the
    // export ran to its end; false when it was cancelled, could not start or
    // the report could not be written (the operator has been told).
    bool parce_archive(quint32 time_start, quint32 time_stop, quint16 channels, quint32 serial_number,
                       int mode);
    // Exports the whole synchronised archive file.
    bool parce_archive_sync(quint16 channels, quint32 serial_number, int mode);

    // Rows of one xlsx sheet: an export with more goes on over further sheets
    // ("Архив 2", ...), each with its own header block. The spreadsheet's
    // limit unless lowered (tests).
    void setSheetRowLimit(qint64 rows) { m_sheetRows = rows; }
    // Sheets of the last xlsx export.
    int sheets() const { return m_sheet; }

    // Records passed to the row writers by the last export.
    qint64 recordsWritten() const { return m_records; }
    // Lines of the archive file that were not whole records of the model
    // (cut short, garbage, blank, of another length): skipped and counted.
    qint64 damagedLines() const { return m_damaged; }
    // What the operator is told after an export that ran to its end:
    // "Отчёт сохранён", with the count of damaged lines skipped when there
    // were any. Empty after a failed or cancelled export.
    QString status() const { return m_status; }

private:
    struct Field
    {
        Field(int p, int c, const QString &t, const QString &x) : pos(p), col(c), text(t), xlsx(x) {}

        int pos;       // character position in a text row
        int col;       // 1-based xlsx column
        QString text;  // text form, with its ";"
        QString xlsx;  // xlsx form of a text cell
        // An xlsx number cell instead, when numberFormat is not empty: the
        // value and the format that shows it as the text form does.
        double number = 0;
        QString numberFormat;
    };
    enum class RowStyle { White, Red, Cyan, Green };

    bool run(const QString &inputPath, bool filterByTime, quint32 time_start, quint32 time_stop,
             quint16 channels, quint32 serial_number, int mode);
    void content_archiv_to_file(int channels, quint32 serial_number, int mode, bool first);
    void parce_archiv_to_file_log_type_1(const archive::Record &r, int channels, int mode);
    void parce_archiv_to_file_log_type_2(const archive::Record &r, int channels, int mode);
    void takeSnapshot(int channels);
    void writeRow(const QVector<Field> &fields, RowStyle style);
    // A row of column titles (green in xlsx); in text each title starts at
    // its position, whatever the lengths of the titles before it.
    void writeTitleRow(const QVector<Field> &fields);
    void writeRow(const QVector<Field> &fields, RowStyle style, bool titles);
    void writeText(const QString &text);
    QString recordTime(quint32 device_time, bool seconds) const;
    // A field showing a number as `digits` ("%d" or "%.2f"), followed by
    // `unit` when given (after the field end in text: "12.50; PPM"). In xlsx
    // a number cell in `numberFormat`, which shows it as the text does.
    Field numberField(int pos, int col, const QString &digits, const QString &numberFormat,
                      const QString &unit = QString()) const;
    // Progress and the time left, at most every kProgressStepMs and at the end.
    void showProgress(quint64 consumed, qint64 size, qint64 elapsedMs, bool last);
    QString sheetName(int sheet) const;
    // Rows the row writers write for a record in `mode`.
    int rowsOf(const archive::Record &r, int channels, int mode) const;
    QString unitOf(int k) const { return m_unit[k]; }
    QString gasOf(int k) const;
    void eventFields(QVector<Field> &f, const archive::Record &r, const QString &type, int channels) const;

    Command &m_cmd;
    JobUi &m_ui;
    QString m_logFolder;
    quint32 DataLastBumpTest = 0;
    quint32 ProductionDate = 0;

    Format m_format = Format::None;
    QFile m_out;
    std::unique_ptr<XlsxDocument> xlsx;
    qint64 archive_line_number_xlsx = 1;
    qint64 m_sheetRows = XlsxDocument::kMaxRows;
    int m_sheet = 0;
    bool m_writeFailed = false;
    qint64 m_records = 0;
    qint64 m_damaged = 0;
    QString m_status;
    archive::ChannelParam Event_log_chan_param[10];
    // From the snapshot: each channel's unit, and the xlsx number format of
    // a value with that unit (`0.00 "PPM"`).
    QString m_unit[10];
    QString m_unitFormat[10];
    // The xlsx sheet being written has had its legend merged and its column
    // formats and widths set (once a sheet: the library keeps every merged
    // range until the workbook is saved).
    bool m_legendMerged = false;
    bool m_columnsSet = false;
    // Texts of every row, translated once an export.
    QString m_measurementText, m_yesText, m_noText, m_offText, m_settingText, m_twaHidden;
    // When the progress display was last updated (ms into the export; -1 never).
    qint64 m_progressShownMs = -1;
    int m_progressValue = -1;
};
