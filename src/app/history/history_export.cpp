/*
 * Flattens detector timelines into spreadsheet rows and writes them as CSV or xlsx. header() and
 * row() define the same fifteen columns in the same order, and must change together. Both writers
 * visit the given detectors in order and fetch each detector's timeline from the store, writing
 * one row per entry. CSV goes through QSaveFile, so a failed write leaves any earlier file
 * untouched. Xlsx goes through XlsxDocument, and writing stops at the first failed cell.
 */
#include "history_export.h"

#include "device_models.h"
#include "xlsx_document.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using History::TimelineEntry;

namespace {

// A missing value gives an empty cell. A present one gets up to eight significant digits.
QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 8) : QString(); }

// A field is quoted only when it holds the separator, a double quote or a newline; inner quotes
// are doubled. For example, a"b; becomes "a""b;".
QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

QString HistoryExport::kindName(const TimelineEntry &e)
{
    switch (e.kind) {
    case TimelineEntry::Snapshot:
        return e.reason == QLatin1String("before_write") ? tr("Конфигурация перед записью")
                                                          : tr("Конфигурация при подключении");
    case TimelineEntry::Calibration:
        return e.step == QLatin1String("zero")   ? tr("Калибровка нуля")
               : e.step == QLatin1String("span") ? tr("Калибровка чувствительности")
                                                  : tr("Калибровка");
    case TimelineEntry::Bump:
        return tr("BUMP TEST");
    case TimelineEntry::Sync:
        return tr("Чтение архива");
    }
    // Reached only for a kind value outside the enumerators handled above.
    return QString();
}

QStringList HistoryExport::header()
{
    return {tr("Заводской номер"), tr("Прибор"), tr("Дата"), tr("Событие"), tr("Канал"), tr("Газ"),
            tr("Баллон"), tr("Ед. измерения"), tr("До"), tr("После"), tr("Результат"), tr("Партия баллона"),
            tr("Записей архива"), tr("Пользователь"), tr("Компьютер")};
}

QStringList HistoryExport::row(const History::DetectorRow &d, const TimelineEntry &e)
{
    // Channel and result are filled only for calibration and bump entries. The record count is
    // filled only for sync entries.
    const bool channel = e.kind == TimelineEntry::Calibration || e.kind == TimelineEntry::Bump;
    return {d.serial,
            models::displayName(quint16(d.model)),
            e.at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            kindName(e),
            channel ? QString::number(e.channel + 1) : QString(),
            e.gas,
            number(e.cylinderValue),
            e.unit,
            number(e.asFound),
            number(e.asLeft),
            channel ? (e.passed ? tr("годен") : tr("не годен")) : QString(),
            e.cylinderLot,
            e.kind == TimelineEntry::Sync ? QString::number(e.recordsAdded) : QString(),
            e.account,
            e.host};
}

bool HistoryExport::writeCsv(History::Store &store, const QVector<History::DetectorRow> &detectors,
                             const QString &file, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit().
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = tr("Ошибка открытия файла %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    auto line = [&](const QStringList &cells) {
        QStringList quoted;
        for (const QString &c : cells)
            quoted << csvField(c);
        out.write((quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8());
    };
    out.write("\xEF\xBB\xBF"); // spreadsheets take the file as UTF-8 by it
    line(header());
    for (const History::DetectorRow &d : detectors)
        for (const TimelineEntry &e : store.timeline(d.id))
            line(row(d, e));
    if (!out.commit()) {
        if (error)
            *error = tr("Ошибка записи файла %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

bool HistoryExport::writeXlsx(History::Store &store, const QVector<History::DetectorRow> &detectors,
                              const QString &file, QString *error)
{
    XlsxDocument doc(file, tr("История"));
    XlsxDocument::Format plain;
    XlsxDocument::Format head;
    head.background = 0xDDDDDD;
    bool ok = doc.isValid();
    const QStringList h = header();
    // The header goes in row 1; columns are 1-based. The date and event columns (indices 2 and 3)
    // are made wider.
    for (int c = 0; ok && c < h.size(); ++c) {
        ok = doc.write(1, c + 1, h[c], head);
        doc.setColumnWidth(c + 1, c == 2 || c == 3 ? 22 : 14);
    }
    int r = 2;
    for (const History::DetectorRow &d : detectors) {
        for (const TimelineEntry &e : store.timeline(d.id)) {
            const QStringList cells = row(d, e);
            for (int c = 0; ok && c < cells.size(); ++c) {
                // From the channel column (index 4) onward, cells that parse as numbers become
                // numeric cells, except the lot column (index 11). For example, channel "2" is
                // stored as the number 2. Empty cells are not written at all.
                bool isNumber = false;
                const double v = cells[c].toDouble(&isNumber);
                // Numbers the sheet can sum; the serial number stays text.
                if (isNumber && c >= 4 && c != 11)
                    ok = doc.writeNumber(r, c + 1, v, plain);
                else if (!cells[c].isEmpty())
                    ok = doc.write(r, c + 1, cells[c], plain);
            }
            // r advances for every entry. Once ok is false, no further cells are written.
            ++r;
        }
    }
    // The document is saved only if every write succeeded. The error text adds the document's own
    // error string.
    ok = ok && doc.save();
    if (!ok && error)
        *error = tr("Ошибка записи файла %1").arg(QDir::toNativeSeparators(file)) + QStringLiteral(": ")
                 + doc.errorString();
    return ok;
}
