/*
 * Builds the certificate of one calibration or bump-test session of a detector and writes it as a
 * PDF. latest() finds the detector's id and row in the store, takes the first entry of the
 * requested kind in its timeline, gathers that entry's session through sessionOf() and adds the
 * next due date from dueDates(). html() turns the filled fields into a summary table plus one
 * table row per event. writePdf() lays that HTML out on A4 pages with the PDF writer's own metrics
 * and judges success by the size of the written file. offerCalibrationCertificate() chains these
 * steps for the UI: open the store, find the session, ask for a file name, write.
 */
#include "certificate.h"

#include "service_history.h"

#include "device_models.h"
#include "history_due.h"
#include "history_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSize>
#include <QPdfWriter>
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

using History::TimelineEntry;

namespace {

// Only calibration and bump entries carry channel data; snapshot and sync entries are skipped
// while chaining a session, and sessionOf rejects them as a starting point.
bool isChannelEvent(const TimelineEntry &e)
{
    return e.kind == TimelineEntry::Calibration || e.kind == TimelineEntry::Bump;
}

// Up to six significant digits, then a space and the unit when there is one. For example, 2.5 with
// "PPM" gives "2.5 PPM", 2.5 with an empty unit gives "2.5", and a missing value gives a dash.
QString reading(const std::optional<double> &v, const QString &unit)
{
    return v ? QString::number(*v, 'g', 6) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit) : QStringLiteral("—");
}

// Converted to local time and shown to the minute, for the certificate's date line.
QString dateTime(const QDateTime &t) { return t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

} // namespace

// Any index is accepted. An out-of-range index, or one pointing at a non-channel entry, yields an
// empty session.
QVector<TimelineEntry> Certificate::sessionOf(const QVector<TimelineEntry> &timeline, int index)
{
    if (index < 0 || index >= timeline.size() || !isChannelEvent(timeline[index]))
        return {};
    const TimelineEntry &pick = timeline[index];
    // Entries join the session only when kind, account and host all match the picked entry;
    // channel and step may differ.
    auto same = [&](const TimelineEntry &e) {
        return e.kind == pick.kind && e.account == pick.account && e.host == pick.host;
    };
    QVector<TimelineEntry> session{pick};
    // Newer (lower index) and older entries, chained an hour apart at most.
    QDateTime edge = pick.at;
    // Each candidate is measured against the last entry accepted (edge), not against the pick, so
    // a chain can span more than an hour in total. Non-channel entries in between are stepped over
    // without ending the chain. The first entry that does not match, or a gap over an hour, ends
    // the walk. Example: a pick at 10:00 takes 10:40 and then 11:30, because the gaps are 40 and
    // 50 minutes.
    for (int i = index - 1; i >= 0; --i) {
        const TimelineEntry &e = timeline[i];
        if (!isChannelEvent(e))
            continue;
        if (!same(e) || edge.msecsTo(e.at) > 3600 * 1000)
            break;
        session.prepend(e);
        edge = e.at;
    }
    edge = pick.at;
    // The same walk towards older entries. Here the gap is measured from the candidate forward to
    // the last accepted entry.
    for (int i = index + 1; i < timeline.size(); ++i) {
        const TimelineEntry &e = timeline[i];
        if (!isChannelEvent(e))
            continue;
        if (!same(e) || e.at.msecsTo(edge) > 3600 * 1000)
            break;
        session.append(e);
        edge = e.at;
    }
    // Oldest first, channel by channel.
    std::stable_sort(session.begin(), session.end(), [](const TimelineEntry &a, const TimelineEntry &b) {
        // Channel is the first key and time the second. The sort is stable, so entries with the
        // same channel and time keep their timeline order.
        return a.channel != b.channel ? a.channel < b.channel : a.at < b.at;
    });
    return session;
}

// Returns false when the serial and model map to no id, or when that id is missing from the
// detector rows for the serial. out must not be null. It is written only on the success path, so
// after false it is left as it was.
bool Certificate::latest(History::Store &store, const QString &serial, int model, bool bump,
                         const QString &centreName, Certificate *out)
{
    const std::optional<qint64> id = store.detectorId(serial, model);
    if (!id)
        return false;
    const QVector<History::DetectorRow> rows = store.detectors(serial);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const History::DetectorRow &r) { return r.id == *id; });
    if (row == rows.end())
        return false;
    const QVector<TimelineEntry> timeline = store.timeline(*id);
    const TimelineEntry::Kind kind = bump ? TimelineEntry::Bump : TimelineEntry::Calibration;
    // Stops at the first entry of the kind, which is the lowest index, the one sessionOf treats as
    // newest. A timeline with no entry of that kind returns false.
    for (int i = 0; i < timeline.size(); ++i) {
        if (timeline[i].kind != kind)
            continue;
        out->detector = *row;
        out->events = sessionOf(timeline, i);
        out->centreName = centreName;
        // The next due date comes from the intervals in the detector's snapshot. It stays null
        // when those intervals or the last date are unknown.
        const DueDates due = dueDates(store, *row);
        out->nextDue = bump ? due.bump : due.calibration;
        return true;
    }
    return false;
}

// The kind is read from the first event alone, since sessionOf gathers a single kind. An empty
// certificate therefore counts as a calibration.
bool Certificate::isBump() const { return !events.isEmpty() && events.first().kind == TimelineEntry::Bump; }

QString Certificate::html() const
{
    // Every piece of user or translated text goes through esc before it is put into the HTML.
    auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    const bool bump = isBump();
    QDateTime at;
    QString account;
    // The result reads "passed" only with at least one event and every event passed, so an empty
    // session prints as failed. The date is the newest event time. The account is the last
    // event's, which within one session equals the others'.
    bool passed = !events.isEmpty();
    for (const TimelineEntry &e : events) {
        if (!at.isValid() || e.at > at)
            at = e.at;
        account = e.account;
        passed = passed && e.passed;
    }
    QString h;
    h += QStringLiteral("<html><body style=\"font-family: sans-serif;\">");
    if (!centreName.isEmpty())
        h += QStringLiteral("<p align=\"center\" style=\"font-size: 13pt;\">%1</p>").arg(esc(centreName));
    h += QStringLiteral("<h2 align=\"center\">%1</h2>")
             .arg(esc(bump ? tr("Свидетельство о проверке срабатывания (BUMP TEST)") : tr("Свидетельство о калибровке")));
    h += QStringLiteral("<table cellpadding=\"3\">");
    auto line = [&](const QString &name, const QString &value) {
        h += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(esc(name), esc(value));
    };
    line(tr("Прибор:"), models::displayName(quint16(detector.model)));
    line(tr("Заводской номер:"), detector.serial);
    if (!detector.firmware.isEmpty())
        line(tr("Версия ПО:"), detector.firmware);
    line(tr("Дата:"), dateTime(at));
    line(tr("Выполнил:"), account);
    line(tr("Результат:"), passed ? tr("годен") : tr("не годен"));
    // Printed as a day only, or a dash when no due date could be derived.
    line(tr("Следующая дата:"), nextDue.isValid() ? nextDue.toLocalTime().toString(QStringLiteral("dd.MM.yyyy"))
                                                  : QStringLiteral("—"));
    h += QStringLiteral("</table><br/>");
    h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><tr>");
    const QStringList heads{tr("Канал"), tr("Этап"), tr("Газ"), tr("Баллон"), tr("Партия"),
                            tr("До"), tr("После"), tr("Результат")};
    // Percent of the line; the channel column holds its heading unbroken.
    const int widths[] = {11, 22, 7, 11, 14, 11, 11, 13};
    // The eight widths add up to 100 and pair by index with the eight headings.
    for (int c = 0; c < heads.size(); ++c)
        h += QStringLiteral("<th width=\"%1%\">%2</th>").arg(widths[c]).arg(esc(heads[c]));
    h += QStringLiteral("</tr>");
    for (const TimelineEntry &e : events) {
        // Zero and span steps get their own names. Any other step prints as a generic check in a
        // bump session and as an empty cell in a calibration session.
        const QString step = e.step == QLatin1String("zero")   ? tr("ноль")
                             : e.step == QLatin1String("span") ? tr("чувствительность")
                             : bump                             ? tr("проверка")
                                                                : QString();
        // The cylinder's expiry is put on a second line of the lot cell. The newline is turned
        // into <br/> only after escaping, so the escape cannot swallow it.
        QString lot = e.cylinderLot;
        if (e.cylinderExpiry.isValid())
            lot += QStringLiteral("\n%1 %2").arg(tr("годен до"), e.cylinderExpiry.toString(QStringLiteral("dd.MM.yyyy")));
        // Channels are stored from 0 and shown from 1.
        const QStringList cells{QString::number(e.channel + 1), step, e.gas, reading(e.cylinderValue, e.unit), lot,
                                reading(e.asFound, e.unit), reading(e.asLeft, e.unit),
                                e.passed ? tr("годен") : tr("не годен")};
        h += QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c)
            h += QStringLiteral("<td>%1</td>").arg(esc(cells[c]).replace(QLatin1Char('\n'), QStringLiteral("<br/>")));
        h += QStringLiteral("</tr>");
    }
    // The signature line carries the same account as the summary.
    h += QStringLiteral("</table><br/><br/><p>%1 ____________________ %2</p>").arg(esc(tr("Подпись:")), esc(account));
    h += QStringLiteral("</body></html>");
    return h;
}

bool Certificate::writePdf(const QString &file, QString *error) const
{
    // Removes any earlier file first. Otherwise a failed write could still pass the size check
    // below on the old file's size.
    QFile::remove(file);
    {
        // The writer lives only inside this block, so the PDF is finished and closed before its
        // size is checked.
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
        // At 300 dpi the text is drawn in pixel units of that resolution, inside 20 mm of left
        // margin and 15 mm on the other sides.
        writer.setResolution(300);
        writer.setTitle(isBump() ? tr("Свидетельство о проверке срабатывания (BUMP TEST)")
                                 : tr("Свидетельство о калибровке"));
        QTextDocument doc;
        // Laid out with the PDF's own font metrics: laid out for the screen,
        // the text would not fit the cells it was measured for.
        doc.documentLayout()->setPaintDevice(&writer);
        doc.setDefaultFont(QFont(QStringLiteral("Arimo"), 9));
        doc.setHtml(html());
        // This is the printable area in device pixels. Passing it to setPageSize makes the
        // document paginate to exactly that area.
        const QSizeF page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
        doc.setPageSize(page);
        QPainter painter;
        // If the painter cannot start, nothing is drawn, and the size check below settles the
        // result.
        if (painter.begin(&writer)) {
            for (int i = 0; i < doc.pageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                painter.save();
                // Page i draws the document slice that starts at i page heights, shifted up so it
                // lands at the top of the current PDF page.
                painter.translate(0, -i * page.height());
                doc.drawContents(&painter, QRectF(QPointF(0, i * page.height()), page));
                painter.restore();
            }
            painter.end();
        }
    }
    // A missing or zero-length file reports a write error.
    if (QFileInfo(file).size() <= 0) {
        if (error)
            *error = tr("Ошибка записи файла %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

bool offerCalibrationCertificate(QWidget *parent, const QString &serial, int model, bool bump)
{
    // The store settings come with their empty paths filled with defaults by storeInUse().
    const HistorySettings settings = HistorySettings::load();
    History::Store store(settings.storeInUse(), QStringLiteral("ivra-certificate"));
    Certificate certificate;
    // Opening may ask for a password. A store that will not open and a detector with no such
    // session both lead to the same warning.
    if (!store.open(ServiceHistory::askingPassword(parent)) || !Certificate::latest(store, serial, model, bump, settings.centreName, &certificate)) {
        QMessageBox::warning(parent, Certificate::tr("Свидетельство"),
                             bump ? Certificate::tr("В истории нет BUMP теста этого прибора")
                                  : Certificate::tr("В истории нет калибровки этого прибора"));
        return false;
    }
    // The suggested name includes the serial, for example certificate-12345.pdf.
    const QString file = QFileDialog::getSaveFileName(
        parent, Certificate::tr("Свидетельство"),
        QStringLiteral("certificate-%1.pdf").arg(serial), Certificate::tr("PDF (*.pdf)"));
    // An empty name means the operator cancelled. No message is shown in that case.
    if (file.isEmpty())
        return false;
    QString error;
    if (!certificate.writePdf(file, &error)) {
        QMessageBox::warning(parent, Certificate::tr("Свидетельство"), error);
        return false;
    }
    return true;
}
