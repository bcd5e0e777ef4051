// Archive transfer: moves the detector's archive records into hex-line files
// on the PC, one record per line, without decoding them.
//
// The detector keeps a ring of fixed-size records numbered by their archive
// address; the oldest it still holds is `begin`, the next it will write is
// `current`. Record numbers grow past 65535 on a detector that has recorded
// long enough: they are kept in 32 bits everywhere they are compared, and only
// the request field of function 12 carries the low 16 bits, as the detector
// expects.
//
// Every record written to a file has been checked: it came in a reply with a
// good CRC, and its own record number (offset 4) is the number asked for. A
// reply with fewer records than asked for contributes only the records it
// carries; one with none is asked again and then ends the job with an error,
// so stale buffer contents never reach a file.
#pragma once

#include "archive_buffers.h"

#include <QCoreApplication>
#include <QString>

class Command;
class JobUi;
class QFile;

class ArchiveTransfer
{
    Q_DECLARE_TR_FUNCTIONS(ArchiveTransfer)
public:
    ArchiveTransfer(Command &command, JobUi &ui) : m_cmd(command), m_ui(ui) {}

    // Reads one record into log_record: the oldest (`which` 0, record number
    // `begin`) or the newest (any other `which`, record `current` - 1).
    // log_record is zeroed first, so a failure leaves time 0 behind.
    bool Read_log_device(quint16 record_size, quint8 which, quint32 current, quint32 begin);

    // Downloads the records whose times lie between `time_start` and
    // `time_stop` (PC seconds since the epoch) into the archive download file
    // (log/IVM<serial>.txt, truncated first). At most the newest 32767
    // records of the window are fetched. True when the download ran to its
    // end (also for an empty window).
    bool read_archiv_filter(quint32 time_start, quint32 time_stop, quint16 record_size, quint32 serial_number);

    // Appends to the synchronised archive file (log/IVRAM<serial>.txt, or
    // log/IVRAM4P<serial>.txt for the M4 Plus) the records after the last one
    // it holds, up to `current` - 1. An empty file starts at `begin`; a file
    // whose last line was cut short by an earlier crash or full disk is cut
    // back to its last whole record first. True when the file is up to date.
    bool synchronization_archiv(quint16 record_size, quint32 serial_number, quint32 current, quint32 begin);

    // What the last synchronisation added to the file: the records
    // [sync_first, sync_first + sync_added) of the detector's archive; none
    // (sync_added 0, sync_first the next record expected) when the file was
    // up to date or nothing could be fetched.
    quint32 sync_first = 0;
    quint32 sync_added = 0;

    // Records per function 12 request for a record size: as many as fill the
    // 3000-byte reply buffer, at most count_log_archiv_read_my (24 for 48-
    // and 120-byte records, 16 for 168-byte records). 0 for a size of 0.
    int recordsPerRequest(quint16 record_size) const;

    // The archive files' folder: `log` in the program's data folder unless
    // set (ProgramFolders::data()).
    QString logFolder() const;
    void setLogFolder(const QString &folder) { m_logFolder = folder; }

    // The range the last download found: first record and last + 1, before
    // the 32767-record cap.
    quint32 address_archiv_start1 = 0;
    quint32 address_archiv_stop1 = 0;
    // Records asked for per function 12 request at most.
    quint8 count_log_archiv_read_my = 24;
    // The archive file last opened by a download or synchronisation.
    QString file_archive_in;
    // The last download or synchronisation was stopped by the operator
    // (the progress dialog's button), not by a failure.
    bool cancelled = false;
    // The record read by Read_log_device (and the last line read back from
    // the synchronised file).
    quint8 log_record[kLogRecordSize] = {};

private:
    // Why a fetch stopped.
    enum class Fetch { Ok, LinkError, NoRecords };
    // Asks for `count` records from `first` and keeps the leading records
    // whose numbers are first, first + 1, ...: their count goes to *got (at
    // least 1 on Ok). A reply without any such record is asked again twice.
    Fetch fetch(quint32 first, int count, quint16 record_size, int *got, quint16 *result);
    // Opens the file in `name` under the log folder.
    bool openLogFile(QFile &file, const QString &name, bool truncate);
    // The loop shared by the download and the synchronisation: fetches
    // [first, end) into `file`. The progress label names the download, or the
    // synchronisation when `download` is false, with the seconds left.
    bool transfer(QFile &file, quint32 first, quint32 end, quint16 record_size, bool download);
    // Finds the record after the last whole one in the synchronised file,
    // cutting an incomplete last line; false (after a message) when the file
    // is not a file of such records.
    bool nextRecordInFile(QFile &file, quint16 record_size, quint32 begin, quint32 *next);
    void linkError(quint16 result, bool withCode);
    bool checkRecordSize(quint16 record_size);

    Command &m_cmd;
    JobUi &m_ui;
    // Records the last transfer() wrote to its file.
    quint32 m_transferred = 0;
    QString m_logFolder;
};
