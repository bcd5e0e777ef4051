#include "archivewindow.h"
#include "ui_archivewindow.h"

#include "accounts.h"
#include "archive_fields.h"
#include "archive_records.h"
#include "archivechartwindow.h"
#include "command.h"
#include "globals.h"
#include "iofile.h"
#include "service_history.h"
#include "shown_range.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

ArchiveWindow::ArchiveWindow(QWidget *parent)
    : EmbeddedPage(parent),
      ui(new Ui::ArchiveWindow),
      job(parent),
      transfer(Command::instance(), job),
      report(Command::instance(), job)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The archive files live in "log" beside the settings file.
    const QString logFolder = SettingsFolder() + QStringLiteral("/log");
    transfer.setLogFolder(logFolder);
    report.setLogFolder(logFolder);

    const QString &name = Command::instance().login_name;
    if (name == login_user || name == login_admin) {
        ui->pushButtonSyncArchive->show();
        ui->pushButton_2->show();
        ui->spinBoxBegginAddrRead->hide();
        ui->spinBoxCurrentAddrRead->hide();
        ui->checkBox_ArchivForService->hide();
    } else if (name == login_creator) {
        ui->pushButtonSyncArchive->show();
        ui->pushButton_2->show();
        ui->spinBoxBegginAddrRead->show();
        ui->spinBoxCurrentAddrRead->show();
        ui->checkBox_ArchivForService->show();
    }

    archive_record_size = quint16(Command::instance().ArchiveRecordSize());
    // A model without archive records: nothing to download, synchronise or
    // export, and no record to read for the time span.
    if (archive_record_size == 0)
        enableActions(false);
}

ArchiveWindow::~ArchiveWindow()
{
    if (archivewindow == this)
        archivewindow = nullptr;
    delete ui;
}

void ArchiveWindow::enableActions(bool enabled)
{
    ui->groupBox->setEnabled(enabled);
    ui->groupBox_2->setEnabled(enabled);
}

int ArchiveWindow::ExportMode() const
{
    const QString &name = Command::instance().login_name;
    const int onlyErrors = ui->checkBox_ArchivOnlyErr->isChecked() ? 1 : 0;
    if (name == login_user || name == login_admin)
        return onlyErrors;
    if (name == login_creator)
        return (ui->checkBox_ArchivForService->isChecked() ? 2 : 0) + onlyErrors;
    return -1;
}

void ArchiveWindow::UpdateParam()
{
    Command &cmd = Command::instance();
    if (cmd.protocol_version == 0 || cmd.protocol_version == 1) {
        archive::Fields f;
        archive::fieldsOf(cmd, f);
        ui->checkBoxArchive->setChecked(f.archive_enabled != 0);
        // Shown as the detector has them, also outside the boxes' ranges.
        ShownRange::show(ui->spinBoxBegginAddr, f.archive_start_address);
        ShownRange::show(ui->spinBoxCurrentAddr, f.archive_current_address);
        ShownRange::show(ui->spinBoxIntervalArchiv, f.interval_minutes);
        ShownRange::show(ui->spinBoxIntervalArchiv_2, f.interval_seconds);
        serial_number = f.serial_number;
        current_address = f.archive_current_address;
        begin_address = f.archive_start_address;
        report.setting_data_bump_test(f.last_bump_time, f.production_date);
    }
    ui->checkBoxArchive->setText(ui->checkBoxArchive->isChecked() ? tr("Вкл.") : tr("Выкл."));

    if (archive_record_size == 0 || begin_address == current_address) {
        enableActions(false);
        return;
    }
    enableActions(true);
    ui->labelStatusSyncArchive->setText(QStringLiteral(" "));

    // Times of the oldest and newest records; a failed read leaves time 0.
    const auto timeOf = [&](quint8 which) {
        transfer.Read_log_device(archive_record_size, which, current_address, begin_address);
        const archive::Record r(transfer.log_record, archive_record_size);
        return QDateTime::fromSecsSinceEpoch(archive::toPcSeconds(r.time(), cmd.device_time_unit_s));
    };
    first_time = timeOf(0);
    last_time = timeOf(1);
    if (last_time < first_time)
        last_time = first_time;

    ui->dateTimeEditStart->setDateTimeRange(first_time, last_time);
    ui->dateTimeEditStart->setDateTime(first_time);
    ui->dateTimeEditStop->setMinimumDateTime(first_time);
    ui->dateTimeEditStop->setDateTime(last_time);
}

void ArchiveWindow::showOutcome(const QString &text)
{
    ui->labelStatusSyncArchive->setText(text);
    // The main window's status bar still shows the refresh that opened this
    // tab; it must not keep claiming a success after a failed job.
    emit statusMessage(text);
}

void ArchiveWindow::on_dateTimeEditStart_dateTimeChanged(const QDateTime &dateTime)
{
    ui->dateTimeEditStop->setMinimumDateTime(dateTime);
}

void ArchiveWindow::on_dateTimeEditStop_dateTimeChanged(const QDateTime &dateTime)
{
    ui->dateTimeEditStart->setMaximumDateTime(dateTime);
}

void ArchiveWindow::on_pushButtonSyncArchive_clicked()
{
    if (archive_record_size == 0)
        return;
    const bool ok = transfer.synchronization_archiv(archive_record_size, serial_number, current_address,
                                                     begin_address);
    file_archive_in = transfer.file_archive_in;
    // What reached the file goes to the service history, also from a
    // synchronisation cut short.
    if (ok || transfer.sync_added > 0)
        ServiceHistory::archiveSync(Command::instance(), transfer.sync_first, transfer.sync_added);
    showOutcome(ok                   ? tr("Архив синхронизирован")
                : transfer.cancelled ? tr("Синхронизация архива отменена")
                                     : tr("Архив не синхронизирован"));
}

QString ArchiveWindow::askReportName(const QString &prefix)
{
    const QString proposal = dir + prefix + QStringLiteral("(")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yy hh-mm")) + QStringLiteral(").txt");
    const QString name = QFileDialog::getSaveFileName(this, tr("Файл архива"), proposal,
                                                      tr("(*.txt);;(*.csv);;(*.xlsx);"));
    if (name.isEmpty())
        return name;
    dir = QFileInfo(name).absolutePath();
    file_archive_out = name;
    report.file_archive_out = name;
    return name;
}

void ArchiveWindow::on_pushButton_clicked()
{
    if (archive_record_size == 0)
        return;
    const Command &cmd = Command::instance();
    const QString prefix = QStringLiteral("//") + models::serialLabel(cmd.model(), serial_number);
    if (askReportName(prefix).isEmpty())
        return;
    // A report name of none of the three formats is refused before the
    // detector is asked for anything.
    if (!report.checkFormat(file_archive_out))
        return;

    const quint32 time_start = quint32(ui->dateTimeEditStart->dateTime().toSecsSinceEpoch());
    const quint32 time_stop = quint32(ui->dateTimeEditStop->dateTime().toSecsSinceEpoch());

    ui->labelStatusSyncArchive->setText(tr("Ожидайте"));
    // The search for the window's records may keep the detector busy for
    // seconds before the first event is processed: show the text now.
    ui->labelStatusSyncArchive->repaint();
    const bool downloaded = transfer.read_archiv_filter(time_start, time_stop, archive_record_size, serial_number);
    file_archive_in = transfer.file_archive_in;
    ui->spinBoxBegginAddrRead->setValue(int(qMin<quint32>(transfer.address_archiv_start1, 2000000000)));
    ui->spinBoxCurrentAddrRead->setValue(int(qMin<quint32>(transfer.address_archiv_stop1, 2000000000)));
    if (!downloaded) {
        // Stopped by the operator is not a failure of the detector or the file.
        showOutcome(transfer.cancelled ? tr("Скачивание отменено") : tr("Ошибка скачивания"));
        return;
    }
    showOutcome(tr("Успешное скачивание"));

    const int mode = ExportMode();
    if (mode < 0)
        return;
    // The report's failures (open, write, cancel) have been shown by the
    // report itself; the status line must not keep announcing a success.
    if (transfer.address_archiv_stop1 <= transfer.address_archiv_start1)
        showOutcome(tr("За выбранный период записей нет, отчёт не создан"));
    else if (!report.parce_archive(time_start, time_stop, cmd.channel_count, serial_number, mode))
        showOutcome(tr("Отчёт не сохранён"));
    else if (report.damagedLines() > 0)
        showOutcome(report.status());
}

void ArchiveWindow::on_pushButton_2_clicked()
{
    if (archive_record_size == 0)
        return;
    const Command &cmd = Command::instance();
    const QString prefix = QStringLiteral("//") + models::syncReportName(cmd.model(), serial_number);
    if (askReportName(prefix).isEmpty())
        return;
    const int mode = ExportMode();
    if (mode < 0)
        return;
    const bool ok = report.parce_archive_sync(cmd.channel_count, serial_number, mode);
    file_archive_in = report.file_archive_in;
    // The report's status names the damaged lines of the file it skipped.
    showOutcome(ok ? report.status() : tr("Отчёт не сохранён"));
}

void ArchiveWindow::on_pushButtonChart_clicked()
{
    // file_archive_in names the download or synchronised file of the last
    // job (kept between runs). The chart belongs to the main window, not to
    // this page, which every view rebuild replaces.
    if (file_archive_in.isEmpty() || !QFileInfo::exists(file_archive_in)) {
        QMessageBox::warning(this, tr("Ошибка"), tr("Нет файла архива: сначала скачайте или синхронизируйте архив"));
        return;
    }
    ArchiveChartWindow::openFor(window(), file_archive_in);
}
