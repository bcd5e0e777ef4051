// The service history: the detectors seen (model, serial number, last
// calibration and bump test, next due dates from the detector's own
// intervals, overdue in red), a search, and per detector its timeline, its
// configuration snapshots (the difference of two, restoring one) and each
// channel's sensitivity over its calibrations.
//
// The detector list is a model over the detector rows only; the due dates of
// a row are read (from its latest snapshot) when the row is first shown.
#pragma once

#include "history_settings.h"
#include "history_store.h"

#include <QDateTime>
#include <QWidget>

#include <memory>

namespace Ui {
class HistoryWindow;
}
class DetectorListModel;
class QTemporaryFile;
class QTimer;

class HistoryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryWindow(const HistorySettings &settings, QWidget *parent = nullptr);
    ~HistoryWindow() override;

    bool isOpen() const;
    QString error() const;

    // The moment "overdue" is measured against; tests set it.
    void setNow(const QDateTime &now);

    // For tests and the benchmark.
    DetectorListModel *detectorModel() const { return m_model; }
    void search(const QString &text);      // at once, without the typing delay
    void selectDetector(int row);
    // The timeline's certificate of row `row`, and the history's exports.
    bool writeCertificate(int timelineRow, const QString &file, QString *error = nullptr);
    bool exportCsv(const QString &file, QString *error = nullptr);
    bool exportXlsx(const QString &file, QString *error = nullptr);
    // Compares the snapshots of rows `older` and `newer` of the snapshot table.
    bool compareSnapshots(int older, int newer);
    // Writes snapshot row `row` to a file and asks the main window to load it.
    bool restoreSnapshot(int row, bool ask = true);
    int selectedChannel() const;

signals:
    // A configuration file to load into the detector through the program's
    // configuration load, with all its checks.
    void restoreRequested(const QString &configurationFile);

private slots:
    void on_lineEditSearch_textChanged(const QString &text);
    void on_tableTimeline_itemSelectionChanged();
    void on_pushButtonCertificate_clicked();
    void on_pushButtonExportCsv_clicked();
    void on_pushButtonExportXlsx_clicked();
    void on_pushButtonCylinders_clicked();
    void on_pushButtonSettings_clicked();
    void on_pushButtonCompare_clicked();
    void on_pushButtonRestore_clicked();
    void on_comboBoxChannel_currentIndexChanged(int index);

private:
    void openStore();
    void detectorChanged();
    void showTrend();
    const History::DetectorRow *currentDetector() const;

    Ui::HistoryWindow *ui;
    HistorySettings m_settings;
    std::unique_ptr<History::Store> m_store;
    DetectorListModel *m_model = nullptr;
    QTimer *m_searchDelay = nullptr;
    QVector<History::TimelineEntry> m_timeline;
    QVector<History::SnapshotRow> m_snapshots;
    std::unique_ptr<QTemporaryFile> m_restoreFile;
};
