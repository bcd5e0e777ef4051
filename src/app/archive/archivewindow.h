// The archive page (fifth tab): the detector's archive settings, the time
// span its archive covers, and three actions: download the records of a
// date-time range and export them to a report (txt, CSV or xlsx, by the
// name's suffix), synchronise the per-detector archive file with the
// detector, and export that synchronised file.
//
// The page only drives the archive transfer and the archive report; the
// records travel through their files under "log" in the settings folder. A
// model whose detector keeps no archive records (M5 Plus, 430) gets the page
// with its actions disabled.
#pragma once

#include "archive_report.h"
#include "archive_transfer.h"
#include "dialog_job_ui.h"
#include "embedded_page.h"

#include <QDateTime>

namespace Ui {
class ArchiveWindow;
}

class ArchiveWindow : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit ArchiveWindow(QWidget *parent = nullptr);
    ~ArchiveWindow() override;

    // Redraws the page from the device image (the archive registers read by
    // the refresh) and reads the oldest and newest records for their times.
    void UpdateParam();

    // Export mode for the account and the two option boxes: 0 everything,
    // 1 error rows only, 2 the full production layout, 3 both; -1 for a name
    // that is none of the three accounts (nothing is exported).
    int ExportMode() const;

    // Bytes per archive record of the connected model (0: no archive).
    quint16 RecordSize() const { return archive_record_size; }

private slots:
    void on_pushButtonSyncArchive_clicked();
    void on_pushButton_clicked();
    void on_dateTimeEditStart_dateTimeChanged(const QDateTime &dateTime);
    void on_dateTimeEditStop_dateTimeChanged(const QDateTime &dateTime);
    void on_pushButton_2_clicked();
    // The chart of the archive file last downloaded or synchronised.
    void on_pushButtonChart_clicked();

private:
    // Asks for the report's name, proposing `prefix` with the serial number
    // and the current time; empty when the operator cancelled. A chosen name
    // becomes file_archive_out and its folder dir.
    QString askReportName(const QString &prefix);
    // How a job ended, under the buttons and in the main window's status bar.
    void showOutcome(const QString &text);
    // The archive actions are possible: a model with archive records whose
    // archive is not empty.
    void enableActions(bool enabled);

    Ui::ArchiveWindow *ui;
    DialogJobUi job;
    ArchiveTransfer transfer;
    ArchiveReport report;

    quint16 archive_record_size = 0;
    // Record numbers of the next record the detector will write and of the
    // oldest it holds. Kept whole: they pass 65535 on a detector that has
    // recorded long enough, and the archive transfer compares them in 32 bits.
    quint32 current_address = 0;
    quint32 begin_address = 0;
    quint32 serial_number = 0;
    QDateTime first_time;
    QDateTime last_time;
};
