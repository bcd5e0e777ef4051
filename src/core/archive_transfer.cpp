#include "archive_transfer.h"

#include "archive_records.h"

#include "command.h"
#include "job_ui.h"
#include "register_blocks.h"
#include "program_folders.h"
#include "write_read_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstring>

using namespace Link;

namespace {

// Times a reply without a single record asked for is asked again.
constexpr int kEmptyReplyAttempts = 3;

quint32 recordNumber(const quint8 *record)
{
    return quint32(record[4]) | (quint32(record[5]) << 8) | (quint32(record[6]) << 16)
           | (quint32(record[7]) << 24);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

int ArchiveTransfer::recordsPerRequest(quint16 record_size) const
{
    if (record_size == 0)
        return 0;
    const int fit = kArchiveReadBufferSize / record_size;
    return fit < count_log_archiv_read_my ? fit - 1 : count_log_archiv_read_my;
}

QString ArchiveTransfer::logFolder() const
{
    return m_logFolder.isEmpty() ? ProgramFolders::data() + QStringLiteral("/log") : m_logFolder;
}

void ArchiveTransfer::linkError(quint16 result, bool withCode)
{
    QString text = tr("Ошибка обмена данными");
    if (withCode)
        text += QStringLiteral(" ") + QString::asprintf("%02X", result);
    if (m_cmd.link_session_lost)
        text += QLatin1Char('\n') + Command::SessionLostText();
    m_ui.showError(tr("Ошибка"), text);
}

bool ArchiveTransfer::checkRecordSize(quint16 record_size)
{
    // A model without archive records (the M5 Plus) has nothing to read, and
    // a size that does not fit the reply buffer cannot be read either.
    if (record_size == 0 || record_size > kLogRecordSize || recordsPerRequest(record_size) < 1) {
        m_ui.showError(tr("Ошибка"), tr("Архив этой модели не читается"));
        return false;
    }
    return true;
}

ArchiveTransfer::Fetch ArchiveTransfer::fetch(quint32 first, int count, quint16 record_size, int *got,
                                              quint16 *result)
{
    *got = 0;
    for (int attempt = 0; attempt < kEmptyReplyAttempts; ++attempt) {
        m_cmd.archive_records_received = 0;
        *result = m_cmd.Transmit_command_log(FnArchiveRecords, DevicePage, quint16(first & 0xFFFF),
                                             quint16(count));
        if (!succeeded(*result))
            return Fetch::LinkError;
        // Only records that the reply carries and that are the ones asked
        // for, in order; the rest of the buffer is left over from earlier.
        const int carried = qMin(m_cmd.archive_records_received, count);
        int good = 0;
        while (good < carried && recordNumber(m_cmd.archiv_read_mas + good * record_size) == first + quint32(good))
            ++good;
        if (good > 0) {
            *got = good;
            return Fetch::Ok;
        }
    }
    *result = ResultBadReply;
    return Fetch::NoRecords;
}

bool ArchiveTransfer::openLogFile(QFile &file, const QString &name, bool truncate)
{
    const QString folder = logFolder();
    QDir().mkpath(folder);
    file.setFileName(folder + QLatin1Char('/') + name);
    file_archive_in = file.fileName();
    const QIODevice::OpenMode mode = truncate ? QIODevice::ReadWrite | QIODevice::Truncate : QIODevice::ReadWrite;
    if (!file.open(mode)) {
        m_ui.showError(tr("Ошибка"), tr("Ошибка открытия файла"));
        return false;
    }
    return true;
}

bool ArchiveTransfer::Read_log_device(quint16 record_size, quint8 which, quint32 current, quint32 begin)
{
    Command::LinkJob job(m_cmd);
    std::memset(log_record, 0, sizeof log_record);
    if (!checkRecordSize(record_size))
        return false;
    quint16 result = m_cmd.Transmit_command(FnReadHolding, DevicePage, Blocks::Archive.start,
                                            Blocks::Archive.count);
    if (!succeeded(result)) {
        linkError(result, false);
        return false;
    }
    if (!m_cmd.port_connected)
        return true; // offline: nothing to read, the record stays zero
    const quint32 number = which == 0 ? begin : current - 1;
    int got = 0;
    if (fetch(number, 1, record_size, &got, &result) != Fetch::Ok) {
        linkError(result, false);
        return false;
    }
    std::memcpy(log_record, m_cmd.archiv_read_mas, record_size);
    return true;
}

bool ArchiveTransfer::transfer(QFile &file, quint32 first, quint32 end, quint16 record_size,
                               bool download)
{
    const quint32 total = end - first;
    m_transferred = 0;
    int per_request = recordsPerRequest(record_size);
    Command::ProgressDialogInit(m_ui, tr("Выполнение процесса..."), tr("Завершить"), 0, 100);
    QElapsedTimer time_prog;
    time_prog.start();
    bool ok = true;
    cancelled = false;
    while (first < end) {
        m_ui.processEvents();
        const quint32 done = total - (end - first);
        m_ui.setValue(int(quint64(done) * 100 / total));
        if (m_ui.cancelled()) {
            cancelled = true;
            ok = false;
            break;
        }
        if (quint32(per_request) > end - first)
            per_request = int(end - first);
        int got = 0;
        quint16 result = ResultOk;
        if (fetch(first, per_request, record_size, &got, &result) != Fetch::Ok) {
            linkError(result, true);
            ok = false;
            break;
        }
        // Each reply goes to the disk at once: memory does not grow with the
        // archive, and what is written survives a later failure.
        if (!WriteFileLine(file, m_cmd.archiv_read_mas, record_size, unsigned(got * record_size))
            || !file.flush()) {
            m_ui.showError(tr("Ошибка"), tr("Ошибка записи файла"));
            ok = false;
            break;
        }
        first += quint32(got);
        m_transferred += quint32(got);
        const quint32 done_now = total - (end - first);
        const float left = float(end - first) / float(done_now);
        const int seconds = int(qint64(time_prog.elapsed() / 1000.0 * left));
        m_ui.setLabel(download ? tr("Выполнение процесса скачивания,\nосталось %n секунд", nullptr, seconds)
                               : tr("Выполнение процесса,\nосталось %n секунд", nullptr, seconds));
    }
    m_ui.close();
    return ok;
}

bool ArchiveTransfer::read_archiv_filter(quint32 time_start, quint32 time_stop, quint16 record_size,
                                         quint32 serial_number)
{
    cancelled = false;
    // The range and the records it names belong to one session of the
    // detector: a restart ends the download.
    Command::LinkJob job(m_cmd);
    m_cmd.address_archiv_start = 0;
    m_cmd.address_archiv_stop = 0;
    std::memset(log_record, 0, sizeof log_record);
    if (!checkRecordSize(record_size))
        return false;
    QFile file;
    if (!openLogFile(file, QString::asprintf("IVM%08u.txt", serial_number), true))
        return false;
    if (!m_cmd.port_connected)
        return true; // offline: no detector, the file stays empty
    // The window in device time holds every record shown within it: the
    // newest record, at the stop by default, is fetched on every model.
    const double unit = m_cmd.model().deviceTimeUnitS;
    const quint16 result = m_cmd.Transmit_filter_log(FnArchiveRange, archive::firstDeviceTimeFrom(time_start, unit),
                                                     archive::lastDeviceTimeUntil(time_stop, unit));
    if (!succeeded(result)) {
        linkError(result, true);
        return false;
    }
    quint32 first = m_cmd.address_archiv_start;
    const quint32 end = m_cmd.address_archiv_stop + 1;
    m_cmd.address_archiv_stop = end;
    address_archiv_start1 = first;
    address_archiv_stop1 = end;
    if (end <= first)
        return true; // no record in the window: the file stays empty
    if (end > kMaxRecordsPerRun && first < end - kMaxRecordsPerRun)
        first = end - kMaxRecordsPerRun;
    m_cmd.address_archiv_start = first;
    const bool ok = transfer(file, first, end, record_size, true);
    file.close();
    return ok;
}

bool ArchiveTransfer::nextRecordInFile(QFile &file, quint16 record_size, quint32 begin, quint32 *next)
{
    const qint64 line = 2 * qint64(record_size) + 2;
    qint64 size = file.size();
    const qint64 partial = size % line;
    if (partial != 0) {
        // A line cut short by a crash or a full disk during an earlier
        // append: no line break in it. The record it began is fetched again.
        file.seek(size - partial);
        if (file.read(partial).contains('\n') || !file.resize(size - partial)) {
            m_ui.showError(tr("Ошибка"), tr("Файл синхронизированного архива поврежден"));
            return false;
        }
        size -= partial;
    }
    if (size == 0) {
        *next = begin;
        return true;
    }
    file.seek(size - line);
    const QByteArray text = file.read(line);
    bool whole = text.size() == line && text.endsWith("\r\n");
    for (int i = 0; whole && i < line - 2; ++i)
        whole = isHexDigit(text.at(i));
    quint64 counter = 0;
    if (whole)
        ReadFileLine(file, log_record, counter, quint64(size - line), sizeof log_record);
    if (!whole || counter != record_size) {
        m_ui.showError(tr("Ошибка"), tr("Файл синхронизированного архива поврежден"));
        return false;
    }
    *next = recordNumber(log_record) + 1;
    return true;
}

bool ArchiveTransfer::synchronization_archiv(quint16 record_size, quint32 serial_number, quint32 current,
                                             quint32 begin)
{
    cancelled = false;
    sync_first = 0;
    sync_added = 0;
    Command::LinkJob job(m_cmd);
    std::memset(log_record, 0, sizeof log_record);
    if (!checkRecordSize(record_size))
        return false;
    const QString name = models::archiveFileName(m_cmd.model(), serial_number);
    QFile file;
    if (!openLogFile(file, name, false))
        return false;
    quint32 first = 0;
    if (!nextRecordInFile(file, record_size, begin, &first))
        return false;
    file.seek(file.size());
    const quint16 result = m_cmd.Transmit_command(FnReadHolding, DevicePage, Blocks::Archive.start,
                                                  Blocks::Archive.count);
    if (!succeeded(result)) {
        linkError(result, true);
        return false;
    }
    if (!m_cmd.port_connected)
        return true; // offline: nothing to add
    // Records older than the detector still holds have been overwritten in
    // its ring: the file continues with the oldest it has.
    if (first < begin)
        first = begin;
    sync_first = first;
    if (first >= current)
        return true; // up to date
    if (current > kMaxRecordsPerRun && first < current - kMaxRecordsPerRun)
        first = current - kMaxRecordsPerRun;
    sync_first = first;
    const bool ok = transfer(file, first, current, record_size, false);
    sync_added = m_transferred;
    file.close();
    return ok;
}
