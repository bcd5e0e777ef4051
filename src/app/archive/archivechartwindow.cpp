/*
 * Loads one archive file into the window's own ArchiveChart and gives the view a pointer to it, so
 * that data must outlive the view's use of it. retranslate() rebuilds every text from that data
 * and the file name: title, summary, notes, hint and colour key. The exports paint the view as it
 * stands, with its current zoom, into a PNG or a one-page PDF. openFor() ties creation, loading
 * and showing together and is the only path here that deletes a window itself.
 */
#include "archivechartwindow.h"
#include "ui_archivechartwindow.h"

#include "archivechartview.h"
#include "command.h"
#include "globals.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>

ArchiveChartWindow::ArchiveChartWindow(QWidget *parent) : QWidget(parent, Qt::Window), ui(new Ui::ArchiveChartWindow)
{
    ui->setupUi(this);
    // An empty read-out, sent when the pointer leaves the plot, is ignored, so the label keeps the
    // last point read.
    connect(ui->chartView, &ArchiveChartView::readoutChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            ui->labelReadout->setText(text);
    });
    // With no file loaded yet, records is 0 and m_file is empty: the summary is cleared and the
    // title is the plain one.
    retranslate();
}

ArchiveChartWindow::~ArchiveChartWindow()
{
    delete ui;
}

ArchiveChartWindow *ArchiveChartWindow::openFor(QWidget *parent, const QString &file)
{
    auto *window = new ArchiveChartWindow(parent);
    // The caller does not own the returned window; closing it frees it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->load(file)) {
        const QString text = window->error();
        // The text is copied before the delete because it lives in the window's m_data; the failed
        // window is never shown.
        delete window;
        QMessageBox::warning(parent, tr("Ошибка"), text);
        return nullptr;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool ArchiveChartWindow::load(const QString &file)
{
    m_file = file;
    // The device image gives units, factors and thresholds when it is the
    // detector that wrote the file; without an installed one a blank image
    // (no detector) is used.
    bool ok;
    if (Command *cmd = Command::installed()) {
        ok = m_data.load(file, *cmd);
    } else {
        // The blank image exists only for this call.
        Command blank;
        ok = m_data.load(file, blank);
    }
    // After a failed load the view is given null, so it shows nothing from that file.
    ui->chartView->setArchive(ok ? &m_data : nullptr);
    retranslate();
    return ok;
}

ArchiveChartView *ArchiveChartWindow::view() const
{
    return ui->chartView;
}

void ArchiveChartWindow::retranslate()
{
    ui->retranslateUi(this);
    ui->chartView->retranslate();
    const QString name = QFileInfo(m_file).fileName();
    setWindowTitle(name.isEmpty() ? tr("График архива") : tr("График архива — %1").arg(name));
    // The times are ms since the epoch, truncated to qint64; for example, 1700000000000.0 becomes
    // 1700000000000 and is written as a local date and time.
    if (m_data.records > 0) {
        const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
        ui->labelFile->setText(tr("%1: записей %2 (измерений %3), с %4 по %5")
                                   .arg(name)
                                   .arg(m_data.records)
                                   .arg(m_data.measurements)
                                   .arg(QDateTime::fromMSecsSinceEpoch(qint64(m_data.firstTime)).toString(format),
                                        QDateTime::fromMSecsSinceEpoch(qint64(m_data.lastTime)).toString(format)));
    } else {
        ui->labelFile->clear();
    }
    QStringList notes;
    if (!m_data.deviceNote().isEmpty())
        notes << m_data.deviceNote();
    if (m_data.skippedLines > 0)
        notes << tr("Пропущено строк другой длины (например, обрезанная последняя строка): %1.")
                     .arg(m_data.skippedLines);
    ui->labelNote->setText(notes.join(QLatin1Char(' ')));
    ui->labelNote->setVisible(!notes.isEmpty());
    // The hint is set only when the label is empty: at construction, or after a language change
    // cleared it. Otherwise the current read-out is kept.
    if (ui->labelReadout->text().isEmpty())
        ui->labelReadout->setText(tr("Наведите указатель на график: здесь появятся время, значения каналов и события."));
    // The episode colours as they look over the white plot.
    auto swatch = [](const char *color, const QString &text) {
        return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2")
            .arg(QLatin1String(color), text.toHtmlEscaped());
    };
    ui->labelKey->setText(QStringList{swatch("#FAD2D2", tr("тревога")), swatch("#FFDFB9", tr("отказ")),
                                      swatch("#D7D7D7", tr("детектор выключен")),
                                      tr("вертикальные линии — события архива").toHtmlEscaped()}
                              .join(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;")));
}

void ArchiveChartWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->labelReadout->clear(); // until the pointer moves again: the hint
        retranslate();
    }
    QWidget::changeEvent(event);
}

bool ArchiveChartWindow::exportPng(const QString &file) const
{
    // grab() paints the view at its on-screen pixel size, overlays included.
    return ui->chartView->grab().save(file, "PNG");
}

bool ArchiveChartWindow::exportPdf(const QString &file) const
{
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    // At 150 dpi a landscape A4 page is at most about 1754 by 1240 device pixels, less any
    // margins.
    writer.setResolution(150);
    writer.setTitle(windowTitle());
    writer.setCreator(QStringLiteral("Ivra Configuration"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page = painter.viewport();
    QFont font = this->font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    painter.drawText(QRect(page.left(), page.top(), page.width(), line), Qt::AlignLeft, ui->labelFile->text());
    // Two text lines are kept free above the chart: one holds the summary and one is spacing.
    // KeepAspectRatio keeps the view's shape, so the chart may leave part of the target empty.
    const QRect target(page.left(), page.top() + 2 * line, page.width(), page.height() - 2 * line);
    ui->chartView->render(&painter, target, ui->chartView->viewport()->rect(), Qt::KeepAspectRatio);
    const bool ok = painter.end();
    // A file that could not be created has size 0, so a silent writer failure still returns false.
    return ok && QFileInfo(file).size() > 0;
}

QString ArchiveChartWindow::askExportName(const QString &suffix, const QString &filter)
{
    // completeBaseName drops only the last suffix, so "a.b.txt" with ".png" proposes
    // "<dir>/a.b.png".
    const QString proposal = dir + QLatin1Char('/') + QFileInfo(m_file).completeBaseName() + suffix;
    const QString name = QFileDialog::getSaveFileName(this, tr("Сохранить график"), proposal, filter);
    // The folder is remembered only when a name was chosen; cancelling leaves dir unchanged.
    if (!name.isEmpty())
        dir = QFileInfo(name).absolutePath();
    return name;
}

void ArchiveChartWindow::on_pushButtonReset_clicked()
{
    ui->chartView->resetZoom();
}

void ArchiveChartWindow::on_pushButtonPng_clicked()
{
    const QString name = askExportName(QStringLiteral(".png"), tr("Изображение PNG (*.png)"));
    // An empty name means the dialog was cancelled, which needs no message.
    if (!name.isEmpty() && !exportPng(name))
        QMessageBox::critical(this, tr("Ошибка"), tr("Не удалось записать файл %1").arg(name));
}

void ArchiveChartWindow::on_pushButtonPdf_clicked()
{
    const QString name = askExportName(QStringLiteral(".pdf"), tr("Документ PDF (*.pdf)"));
    if (!name.isEmpty() && !exportPdf(name))
        QMessageBox::critical(this, tr("Ошибка"), tr("Не удалось записать файл %1").arg(name));
}

void ArchiveChartWindow::on_pushButtonClose_clicked()
{
    close();
}
