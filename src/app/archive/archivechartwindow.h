// The archive chart window: an archive file the program wrote (a download or
// a synchronised file in the "log" folder) drawn on one time axis, with the
// read-out of the point under the mouse, a reset of the zoom and PNG and PDF
// export of what is shown. It is opened from the main window's menu on any
// archive file and from the archive page on the file it last downloaded or
// synchronised.
#pragma once

#include "archive_chart.h"

#include <QWidget>

namespace Ui {
class ArchiveChartWindow;
}

class ArchiveChartView;

class ArchiveChartWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ArchiveChartWindow(QWidget *parent = nullptr);
    ~ArchiveChartWindow() override;

    // Opens a chart window of `file` beside `parent` and returns it (it
    // deletes itself when closed). An empty file, a file that is not an
    // archive, or one that cannot be read gives a message box titled "Ошибка"
    // and no window (null).
    static ArchiveChartWindow *openFor(QWidget *parent, const QString &file);

    // Reads `file` with the settings of the device image; false (and
    // error()) when it cannot be shown.
    bool load(const QString &file);
    QString error() const { return m_data.error(); }

    ArchiveChartView *view() const;
    const archive::ArchiveChart &data() const { return m_data; }

    // Writes what the chart shows as a PNG picture or a one-page PDF; false
    // when the file could not be written.
    bool exportPng(const QString &file) const;
    bool exportPdf(const QString &file) const;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButtonReset_clicked();
    void on_pushButtonPng_clicked();
    void on_pushButtonPdf_clicked();
    void on_pushButtonClose_clicked();

private:
    void retranslate();
    // Asks for a file to write; empty when the operator cancelled.
    QString askExportName(const QString &suffix, const QString &filter);

    Ui::ArchiveChartWindow *ui;
    archive::ArchiveChart m_data;
    QString m_file;
};
