/*
 * Shows the service history of detectors read from a History::Store opened with the current
 * settings. Typing in the search restarts a 250 ms single-shot timer, and when it fires the
 * detector list is reloaded. Choosing a detector runs detectorChanged, which reloads its timeline
 * and snapshots into m_timeline and m_snapshots, rebuilds the channel list and redraws the trend.
 * Certificates, comparisons and restores use row numbers into those two vectors, so they always
 * refer to the current detector. Changing the settings saves them, forgets the typed password and
 * reopens the store, which replaces the model.
 */
#include "history_window.h"
#include "service_history.h"

#include "ui_history_window.h"

#include "certificate.h"
#include "config_snapshot.h"
#include "cylinders_dialog.h"
#include "detector_list_model.h"
#include "device_image.h"
#include "device_models.h"
#include "history_export.h"
#include "history_settings_dialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>

using History::TimelineEntry;

namespace {

// Only ever incremented, so each window's store gets a name that no earlier window used.
int g_windows = 0;

QString dateTime(const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 6) : QString(); }

// Cells beyond the table's column count are dropped, and an invalid colour keeps the default text
// colour; the table takes ownership of each new item.
void fillRow(QTableWidget *t, int row, const QStringList &cells, const QColor &color = QColor())
{
    for (int c = 0; c < cells.size() && c < t->columnCount(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (color.isValid())
            item->setForeground(color);
        t->setItem(row, c, item);
    }
}

} // namespace

HistoryWindow::HistoryWindow(const HistorySettings &settings, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(new Ui::HistoryWindow), m_settings(settings)
{
    ui->setupUi(this);
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(250);
    connect(m_searchDelay, &QTimer::timeout, this, [this] { search(ui->lineEditSearch->text()); });
    openStore();
}

HistoryWindow::~HistoryWindow()
{
    delete ui;
}

void HistoryWindow::openStore()
{
    // The old model refers to the old store, so it is deleted before the store is replaced.
    delete m_model;
    m_model = nullptr;
    m_store = std::make_unique<History::Store>(m_settings.storeInUse(),
                                               QStringLiteral("ivra-history-window-%1").arg(++g_windows));
    // On failure m_model stays null, which isOpen, search, the exports and the cylinder dialog
    // check before they do anything.
    if (!m_store->open(ServiceHistory::askingPassword(this))) {
        ui->labelStatus->setText(tr("История недоступна: %1").arg(m_store->lastError()));
        ui->tableViewDetectors->setModel(nullptr);
        return;
    }
    m_model = new DetectorListModel(*m_store, this);
    ui->tableViewDetectors->setModel(m_model);
    QHeaderView *h = ui->tableViewDetectors->horizontalHeader();
    h->setStretchLastSection(true);
    // Widths from the titles and a date: measuring the rows would read the
    // due dates of every detector.
    const int date = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12;
    const int widths[] = {fontMetrics().horizontalAdvance(QStringLiteral("M4 Plus (4200)")) + 12,
                          fontMetrics().horizontalAdvance(QStringLiteral("SN0000000000")) + 12, date, date, date, date};
    for (int c = 0; c < DetectorListModel::ColumnCount; ++c)
        ui->tableViewDetectors->setColumnWidth(c, qMax(widths[c], h->sectionSizeHint(c)));
    // Connected after setModel, because the view creates a new selection model for each model it
    // is given.
    connect(ui->tableViewDetectors->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { detectorChanged(); });
    // Applies the search text already in the box, so a reopened store keeps the same filter.
    search(ui->lineEditSearch->text());
}

bool HistoryWindow::isOpen() const { return m_model != nullptr; }

QString HistoryWindow::error() const { return m_store ? m_store->lastError() : QString(); }

void HistoryWindow::setNow(const QDateTime &now)
{
    // With no open store the time is dropped; a model created by a later openStore does not
    // receive it.
    if (m_model)
        m_model->setNow(now);
}

void HistoryWindow::search(const QString &text)
{
    // Stops any pending delayed search, so a direct call is not followed by a second reload.
    m_searchDelay->stop();
    if (!m_model)
        return;
    m_model->setRows(m_store->detectors(text));
    ui->labelStatus->setText(tr("Приборов: %1").arg(m_model->rowCount()));
    // The rows have changed under the current index, so the detail tables are reloaded.
    detectorChanged();
}

// Each keystroke restarts the timer, so the search runs 250 ms after the last keystroke.
void HistoryWindow::on_lineEditSearch_textChanged(const QString &) { m_searchDelay->start(); }

void HistoryWindow::selectDetector(int row)
{
    ui->tableViewDetectors->setCurrentIndex(m_model->index(row, 0));
    // Called directly because setCurrentIndex emits currentRowChanged only when the row actually
    // changes.
    detectorChanged();
}

const History::DetectorRow *HistoryWindow::currentDetector() const
{
    if (!m_model)
        return nullptr;
    const QModelIndex i = ui->tableViewDetectors->currentIndex();
    // Null when no store is open, no row is current, or the index lies past the rows, e.g. after a
    // search shortened the list.
    return i.isValid() && i.row() < m_model->rowCount() ? &m_model->detector(i.row()) : nullptr;
}

void HistoryWindow::detectorChanged()
{
    const History::DetectorRow *d = currentDetector();
    // With no detector both vectors become empty, which in turn empties every table below.
    m_timeline = d ? m_store->timeline(d->id) : QVector<TimelineEntry>();
    m_snapshots = d ? m_store->snapshots(d->id) : QVector<History::SnapshotRow>();

    QTableWidget *t = ui->tableTimeline;
    t->setRowCount(m_timeline.size());
    for (int r = 0; r < m_timeline.size(); ++r) {
        const TimelineEntry &e = m_timeline[r];
        // Only calibration and bump entries carry a channel and a pass result; other kinds leave
        // those cells empty. Channels are shown counting from 1, so channel 0 appears as 1.
        const bool channel = e.kind == TimelineEntry::Calibration || e.kind == TimelineEntry::Bump;
        QString cylinder = number(e.cylinderValue);
        // E.g. a value of 50 with unit ppm and lot A12 gives "50 ppm (A12)"; with no value, the
        // unit is dropped but the lot is still shown.
        if (!cylinder.isEmpty() && !e.unit.isEmpty())
            cylinder += QLatin1Char(' ') + e.unit;
        if (!e.cylinderLot.isEmpty())
            cylinder += QStringLiteral(" (%1)").arg(e.cylinderLot);
        QString what = HistoryExport::kindName(e);
        if (e.kind == TimelineEntry::Sync)
            what += QStringLiteral(": %1").arg(tr("%n записей", nullptr, e.recordsAdded));
        fillRow(t, r,
                {dateTime(e.at), what, channel ? QString::number(e.channel + 1) : QString(), e.gas, cylinder,
                 number(e.asFound), number(e.asLeft),
                 channel ? (e.passed ? tr("годен") : tr("не годен")) : QString(), e.account, e.host},
                channel && !e.passed ? QColor(Qt::red) : QColor());
    }
    t->resizeColumnsToContents();
    // The timeline was just refilled, so the button stays off until a row is selected again.
    ui->pushButtonCertificate->setEnabled(false);

    QTableWidget *s = ui->tableSnapshots;
    s->setRowCount(m_snapshots.size());
    for (int r = 0; r < m_snapshots.size(); ++r) {
        const History::SnapshotRow &row = m_snapshots[r];
        fillRow(s, r,
                {dateTime(row.taken),
                 row.reason == QLatin1String("before_write") ? tr("перед записью") : tr("при подключении"),
                 row.account, row.host});
    }
    s->resizeColumnsToContents();
    // The previous comparison belonged to the detector shown before.
    ui->tableDifference->setRowCount(0);
    // Comparing needs at least two snapshots; restoring needs at least one.
    ui->pushButtonCompare->setEnabled(m_snapshots.size() >= 2);
    ui->pushButtonRestore->setEnabled(!m_snapshots.isEmpty());

    // Keeps currentIndexChanged quiet while the list is rebuilt, so showTrend runs only once, at
    // the end.
    const QSignalBlocker block(ui->comboBoxChannel);
    ui->comboBoxChannel->clear();
    const DeviceModel *m = d ? models::find(quint16(d->model)) : nullptr;
    // A model missing from the table, or one with no channel count, still gets one channel when a
    // detector is chosen, and no detector gives none. E.g. four channels give items whose data
    // runs from 0 to 3.
    const int channels = m && m->channelCount ? m->channelCount : (d ? 1 : 0);
    for (int k = 0; k < channels; ++k)
        ui->comboBoxChannel->addItem(tr("Канал %1").arg(k + 1), k);
    showTrend();
}

// The item data holds the channel counting from 0; an empty list yields invalid data, which
// converts to 0.
int HistoryWindow::selectedChannel() const { return ui->comboBoxChannel->currentData().toInt(); }

void HistoryWindow::on_comboBoxChannel_currentIndexChanged(int) { showTrend(); }

void HistoryWindow::showTrend()
{
    const History::DetectorRow *d = currentDetector();
    // An empty channel list means no detector is chosen, so no series is read.
    const QVector<History::SeriesPoint> series =
        d && ui->comboBoxChannel->count() ? m_store->calibrationSeries(d->id, selectedChannel())
                                          : QVector<History::SeriesPoint>();
    QTableWidget *t = ui->tableTrend;
    t->setRowCount(series.size());
    for (int r = 0; r < series.size(); ++r) {
        const History::SeriesPoint &p = series[r];
        // Under half the first sensitivity the sensor is failing.
        const bool weak = p.relative < 0.5;
        // relative is the share of the first sensitivity: 0.876 shows as "88 %", while 0.42 shows
        // "42 %" with the warning appended and the row in red.
        QString relative = QStringLiteral("%1 %").arg(p.relative * 100, 0, 'f', 0);
        if (weak)
            relative += QStringLiteral(" — ") + tr("менее половины: заменить сенсор");
        fillRow(t, r,
                {dateTime(p.at), QString::number(p.cylinderValue, 'g', 6), QString::number(p.reading, 'g', 6),
                 QString::number(p.sensitivity, 'g', 4), relative},
                weak ? QColor(Qt::red) : QColor());
    }
    t->resizeColumnsToContents();
}

void HistoryWindow::on_tableTimeline_itemSelectionChanged()
{
    const int r = ui->tableTimeline->currentRow();
    // Enabled only when Certificate::sessionOf finds a session containing the selected row.
    ui->pushButtonCertificate->setEnabled(r >= 0 && !Certificate::sessionOf(m_timeline, r).isEmpty());
}

bool HistoryWindow::writeCertificate(int timelineRow, const QString &file, QString *error)
{
    const History::DetectorRow *d = currentDetector();
    Certificate c;
    // The events of the session that contains the row; an empty result means the row is not part
    // of a calibration or bump test.
    c.events = Certificate::sessionOf(m_timeline, timelineRow);
    if (!d || c.events.isEmpty()) {
        if (error)
            *error = tr("Выберите калибровку или BUMP TEST");
        return false;
    }
    c.detector = *d;
    c.centreName = m_settings.centreName;
    // The due intervals come from the list model's entry for the current detector.
    const DueDates &due = m_model->due(ui->tableViewDetectors->currentIndex().row());
    // The next due date counts from this session.
    const int days = c.isBump() ? due.bumpDays : due.calibrationDays;
    // E.g. a bump session with bumpDays 30 gets nextDue 30 days after its last event; an interval
    // of zero or less leaves nextDue unset.
    if (days > 0)
        c.nextDue = c.events.last().at.addDays(days);
    return c.writePdf(file, error);
}

void HistoryWindow::on_pushButtonCertificate_clicked()
{
    const History::DetectorRow *d = currentDetector();
    if (!d)
        return;
    const QString file = QFileDialog::getSaveFileName(this, tr("Свидетельство"),
                                                      QStringLiteral("certificate-%1.pdf").arg(d->serial),
                                                      tr("PDF (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (!writeCertificate(ui->tableTimeline->currentRow(), file, &error))
        QMessageBox::warning(this, tr("Свидетельство"), error);
    else
        ui->labelStatus->setText(tr("Свидетельство сохранено в файл %1").arg(QDir::toNativeSeparators(file)));
}

namespace {
QVector<History::DetectorRow> listed(const DetectorListModel *m)
{
    QVector<History::DetectorRow> out;
    // Copies only the rows the list shows now, so an export covers just the detectors matching the
    // search; a null model gives an empty list.
    for (int r = 0; m && r < m->rowCount(); ++r)
        out << m->detector(r);
    return out;
}
} // namespace

bool HistoryWindow::exportCsv(const QString &file, QString *error)
{
    // Returns false without setting error when no store is open.
    return m_model && HistoryExport::writeCsv(*m_store, listed(m_model), file, error);
}

bool HistoryWindow::exportXlsx(const QString &file, QString *error)
{
    return m_model && HistoryExport::writeXlsx(*m_store, listed(m_model), file, error);
}

void HistoryWindow::on_pushButtonExportCsv_clicked()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Экспорт истории"), QStringLiteral("history.csv"),
                                                      tr("CSV (*.csv)"));
    QString error;
    // A cancelled dialog writes nothing and shows no warning.
    if (!file.isEmpty() && !exportCsv(file, &error))
        QMessageBox::warning(this, tr("Экспорт истории"), error);
}

void HistoryWindow::on_pushButtonExportXlsx_clicked()
{
    const QString file = QFileDialog::getSaveFileName(this, tr("Экспорт истории"), QStringLiteral("history.xlsx"),
                                                      tr("Excel (*.xlsx)"));
    QString error;
    if (!file.isEmpty() && !exportXlsx(file, &error))
        QMessageBox::warning(this, tr("Экспорт истории"), error);
}

void HistoryWindow::on_pushButtonCylinders_clicked()
{
    if (!m_model)
        return;
    // Modal, and working on this window's store.
    CylindersDialog dialog(*m_store, this);
    dialog.exec();
}

void HistoryWindow::on_pushButtonSettings_clicked()
{
    HistorySettingsDialog dialog(m_settings, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new settings are kept in memory and the store is reopened even if saving them fails.
    m_settings = dialog.settings();
    // A password typed for the former server is not offered to the new one.
    ServiceHistory::forgetPassword();
    if (!m_settings.save())
        QMessageBox::warning(this, windowTitle(), tr("Ошибка записи файла %1").arg(HistorySettings::fileName()));
    // Because the password was forgotten, opening the store may ask for it again.
    openStore();
}

bool HistoryWindow::compareSnapshots(int older, int newer)
{
    const History::DetectorRow *d = currentDetector();
    // Rejects rows outside the snapshot table, e.g. the row past the bottom that a single selected
    // bottom row leads to.
    if (!d || older < 0 || newer < 0 || older >= m_snapshots.size() || newer >= m_snapshots.size())
        return false;
    QString error;
    const auto before =
        SnapshotImage::load(m_store->snapshotContent(m_snapshots[older].id), quint16(d->model), &error);
    const auto after =
        before ? SnapshotImage::load(m_store->snapshotContent(m_snapshots[newer].id), quint16(d->model), &error)
               : nullptr;
    QTableWidget *t = ui->tableDifference;
    if (!before || !after) {
        t->setRowCount(1);
        fillRow(t, 0, {tr("Конфигурация не читается: %1").arg(error)}, Qt::red);
        return false;
    }
    const QVector<SnapshotImage::Change> changes = SnapshotImage::difference(*before, *after);
    // A single row either says the two match or is overwritten by the first change.
    t->setRowCount(changes.isEmpty() ? 1 : changes.size());
    if (changes.isEmpty())
        fillRow(t, 0, {tr("Конфигурации совпадают")});
    for (int r = 0; r < changes.size(); ++r)
        fillRow(t, r, {changes[r].name, changes[r].before, changes[r].after});
    t->resizeColumnsToContents();
    return true;
}

void HistoryWindow::on_pushButtonCompare_clicked()
{
    QList<int> rows;
    for (const QModelIndex &i : ui->tableSnapshots->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // With nothing selected, the top row is compared with the one below it.
    if (rows.isEmpty())
        rows << 0;
    // Newest first in the table: the older one is further down. One row
    // selected compares it with the one before it.
    const int newer = rows.first();
    // E.g. rows 1 and 4 selected give newer 1 and older 4; row 2 alone gives older 3. With three
    // or more rows selected, only the first and last are used.
    const int older = rows.size() >= 2 ? rows.last() : newer + 1;
    compareSnapshots(older, newer);
}

bool HistoryWindow::restoreSnapshot(int row, bool ask)
{
    if (row < 0 || row >= m_snapshots.size())
        return false;
    if (ask
        && QMessageBox::question(this, tr("Восстановление конфигурации"),
                                 tr("Записать в подключенный прибор конфигурацию от %1?\n"
                                    "Текущие настройки прибора будут заменены.")
                                     .arg(dateTime(m_snapshots[row].taken)))
               != QMessageBox::Yes)
        return false;
    // Assigning a new file destroys the previous one, which removes it from disk; the current file
    // stays until the next restore or until the window is deleted, so the receiver of
    // restoreRequested can still read it.
    m_restoreFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/ivra-config-XXXXXX.txt"));
    const QByteArray content = m_store->snapshotContent(m_snapshots[row].id);
    // A short write or a failed flush counts as failure, and nothing is emitted then.
    if (!m_restoreFile->open() || m_restoreFile->write(content) != content.size() || !m_restoreFile->flush()) {
        QMessageBox::warning(this, tr("Восстановление конфигурации"), tr("Ошибка записи файла"));
        return false;
    }
    // Closing it does not remove it; that happens only when the QTemporaryFile object is
    // destroyed.
    m_restoreFile->close();
    emit restoreRequested(m_restoreFile->fileName());
    return true;
}

void HistoryWindow::on_pushButtonRestore_clicked()
{
    const int row = ui->tableSnapshots->currentRow();
    // With no current row the top snapshot is restored; the button is disabled when there are no
    // snapshots.
    restoreSnapshot(row < 0 ? 0 : row);
}
