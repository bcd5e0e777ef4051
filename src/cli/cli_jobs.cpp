/*
 * Runs one command-line subcommand against one serial port and turns the outcome into a
 * PortResult. runJob builds a Job, whose run() opens and identifies the detector, executes the
 * subcommand inside a Command::LinkJob scope, closes the session, then logs a summary line and
 * finishes the port's row on the progress board. Every subcommand except firmware starts with
 * readAll(), which also learns the factory number used for board names and file names. All methods
 * write into the one PortResult `r`. A failure goes through fail() or failExchange(), which set
 * the exit code and append the error texts CliJobUi collected from the core objects.
 */
#include "cli_jobs.h"

#include "accounts.h"
#include "archive_fields.h"
#include "archive_records.h"
#include "archive_report.h"
#include "archive_transfer.h"
#include "cli_job_ui.h"
#include "command.h"
#include "config_file.h"
#include "detector_session.h"
#include "device_models.h"
#include "firmware_file.h"
#include "firmware_transfer.h"
#include "link_vocabulary.h"
#include "live_status.h"
#include "live_trend.h"
#include "progress_board.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <cmath>
#include <cstdio>

// Each defined code maps to its short word; Failure and any code not listed fall to "failed".
const char *ExitCode::name(int code)
{
    switch (code) {
    case Ok: return "ok";
    case Usage: return "usage";
    case Port: return "port";
    case NoReply: return "no-reply";
    case Refused: return "refused";
    case BadFile: return "bad-file";
    case Cancelled: return "cancelled";
    case Unsupported: return "unsupported";
    case Account: return "account";
    default: return "failed";
    }
}

namespace {

using namespace Link;

// Result bits that mean the detector answered with a refusal rather than staying silent or
// garbling its reply.
constexpr quint16 RefusalBits = ResultIllegalAddress | ResultIllegalValue | ResultDeviceFailure;

// A failed exchange: refused by the detector, or no (good) reply.
int exitOfResult(quint16 result)
{
    // Any refusal bit wins: a result holding only ResultSessionLost gives NoReply, while one
    // holding ResultIllegalValue together with other bits gives Refused.
    return (result & RefusalBits) ? ExitCode::Refused : ExitCode::NoReply;
}

// Protocol version 0 gives "p0", 1 gives "p1", any other value "unknown"; identify() uses the same
// name for both its JSON field and its message.
QString layoutName(const Command &cmd)
{
    return cmd.protocol_version == 0 ? QStringLiteral("p0")
         : cmd.protocol_version == 1 ? QStringLiteral("p1")
                                     : QStringLiteral("unknown");
}

// One job on one port, built and run once by runJob. Members are initialised in declaration order,
// so `r` exists before `ui` is handed a reference to `r.log`, and `cmd` is built last.
class Job
{
public:
    // The CliJobUi writes its log lines straight into r.log, so core messages and the job's own
    // notes share one log in order of arrival.
    Job(const JobOptions &opts, const QString &port, ProgressBoard &board, int row, const std::atomic<bool> &cancel)
        : o(opts), board(board), row(row), cancel(cancel), ui(board, row, cancel, r.log)
    {
        r.port = port;
    }

    PortResult run()
    {
        QElapsedTimer clock;
        clock.start();
        // A failed open() has already set the exit code, so nothing is executed and no session is
        // closed.
        if (open()) {
            {
                // Everything said to this port makes one job: a line that
                // hangs up and is opened again (another detector on the
                // cradle, or the same one restarted) ends it, so that no
                // file mixes two detectors and nothing reaches the new one.
                Command::LinkJob job(cmd);
                execute();
            }
            // The session closes only after the LinkJob scope has ended, whether or not the
            // subcommand succeeded.
            DetectorSession::close(cmd);
        }
        r.elapsedMs = clock.elapsed();
        // A successful job with no message of its own reports "done".
        if (r.exit == ExitCode::Ok && r.message.isEmpty())
            r.message = QStringLiteral("done");
        // The closing log line carries the time, message, exit name and elapsed time, for example
        // "…: done (ok, 1520 ms)".
        r.log << QStringLiteral("%1: %2 (%3, %4 ms)")
                     .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), r.message,
                          QString::fromLatin1(ExitCode::name(r.exit)))
                     .arg(r.elapsedMs);
        board.finish(row, r.exit == ExitCode::Ok ? QStringLiteral("ok: ") + r.message
                                                 : QStringLiteral("FAILED (%1): %2")
                                                       .arg(QString::fromLatin1(ExitCode::name(r.exit)), r.message));
        return r;
    }

private:
    void note(const QString &text)
    {
        r.log << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(": ") + text;
    }

    // Always returns false, so bool callers can write `return fail(...)`. Error texts the core
    // gave are joined with "; " and their line breaks become spaces, keeping the message on one
    // line.
    bool fail(int code, const QString &message)
    {
        r.exit = code;
        r.message = message;
        // The core's own messages say more than ours: they follow.
        const QStringList errors = ui.errors();
        if (!errors.isEmpty())
            r.message += QStringLiteral(": ") + errors.join(QStringLiteral("; ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return false;
    }

    // Line breaks in the core's reason become "; "; with an empty reason the message is `what`
    // alone. The exit code is chosen by exitOfResult from the same bits.
    bool failExchange(const QString &what, quint16 result)
    {
        QString reason = Command::ExchangeFailureReason(result);
        reason.replace(QLatin1Char('\n'), QStringLiteral("; "));
        return fail(exitOfResult(result), reason.isEmpty() ? what : what + QStringLiteral(": ") + reason);
    }

    bool open()
    {
        note(QStringLiteral("opening ") + r.port);
        board.start(row, QStringLiteral("connecting"), 0, 100);
        const DetectorSession::Result s = DetectorSession::open(cmd, r.port);
        // Only Identified goes on; each other outcome maps to its own exit code: Port, NoReply, an
        // exchange code, or Unsupported.
        switch (s.outcome) {
        case DetectorSession::Outcome::Identified:
            break;
        case DetectorSession::Outcome::NotOpened:
            return fail(ExitCode::Port, QStringLiteral("cannot open the port") +
                                            (s.reason.isEmpty() ? QString() : QStringLiteral(": ") + s.reason));
        case DetectorSession::Outcome::Silent:
            return fail(ExitCode::NoReply, QStringLiteral("no detector answers on this port"));
        case DetectorSession::Outcome::ExchangeFailed:
            return failExchange(QStringLiteral("the detector woke but its model could not be read"), cmd.last_result);
        case DetectorSession::Outcome::Unidentified:
            return fail(ExitCode::Unsupported, QStringLiteral("unknown model code %1").arg(s.code));
        }
        r.model = models::displayName(cmd.device_code);
        cmd.login_name = o.account;
        // login_done is 0 with no account given and 1 when --account named one.
        cmd.login_done = o.account.isEmpty() ? 0 : 1;
        note(QStringLiteral("identified ") + r.model);
        return true;
    }

    // The full read of a connection: the layout, then every block. Its
    // transactions are not examined one by one, as in the window; a
    // detector gone by its end fails the job.
    bool readAll()
    {
        board.setLabel(row, QStringLiteral("reading the parameters"));
        cmd.Read_Param_All();
        // Whether the read failed is judged only by the session check at the end; when the
        // detector is lost, the session-lost bit is added to the last result so the failure says
        // why.
        if (DetectorSession::check(cmd) == DetectorSession::Presence::Lost)
            return failExchange(QStringLiteral("the detector stopped answering during the read"),
                                quint16(cmd.last_result | (cmd.link_session_lost ? ResultSessionLost : 0)));
        archive::Fields f;
        // When the fields cannot be read, r.serial stays empty and the board keeps its earlier
        // name.
        if (archive::fieldsOf(cmd, f)) {
            r.serial = QString::number(f.serial_number);
            board.setName(row, QStringLiteral("%1 #%2").arg(r.port, r.serial));
        }
        return true;
    }

    // The file of this port: --out itself, or with several ports a file
    // named by the factory number in the folder --out names.
    QString outFile(const QString &suffix)
    {
        // With one port --out is the file itself; with several it is a folder, made if missing.
        if (!o.several)
            return o.out;
        QDir().mkpath(o.out);
        // Example: --out "backups", serial 1234, suffix ".txt" gives backups/1234.txt; with no
        // serial known and port /dev/ttyUSB0 it gives backups/ttyUSB0.txt.
        return QDir(o.out).filePath((r.serial.isEmpty() ? QFileInfo(r.port).fileName() : r.serial) + suffix);
    }

    void execute()
    {
        const QString &c = o.command;
        // The command is matched by its exact name.
        if (c == QLatin1String("identify"))
            identify();
        else if (c == QLatin1String("read"))
            read();
        else if (c == QLatin1String("backup"))
            backup();
        else if (c == QLatin1String("restore"))
            restore();
        else if (c == QLatin1String("archive"))
            archiveJob();
        else if (c == QLatin1String("firmware"))
            firmware();
        else if (c == QLatin1String("clock"))
            clock();
    }

    void identify()
    {
        if (!readAll())
            return;
        QJsonObject d;
        d[QStringLiteral("model_code")] = int(cmd.device_code);
        d[QStringLiteral("model")] = r.model;
        d[QStringLiteral("layout")] = layoutName(cmd);
        d[QStringLiteral("serial")] = r.serial;
        // The version word holds major times 100 plus minor: 123 prints as "1.23", 5 as "0.05".
        d[QStringLiteral("firmware")] = QString::asprintf("%d.%02d", cmd.firmware_version / 100, cmd.firmware_version % 100);
        d[QStringLiteral("channel_count")] = int(cmd.channel_count);
        d[QStringLiteral("channels")] = channels(false);
        r.data = d;
        r.message = QStringLiteral("%1, layout %2, serial %3, firmware %4, %5 channels")
                        .arg(r.model, layoutName(cmd), r.serial, d[QStringLiteral("firmware")].toString())
                        .arg(cmd.channel_count);
    }

    QJsonArray channels(bool readings)
    {
        // Clamped to 0…10 because the local arrays hold ten channels; a larger channel_count
        // reports only the first ten.
        const int n = qBound(0, int(cmd.channel_count), 10);
        double factors[10] = {};
        archive::ChannelParam params[10];
        archive::snapshotChannels(cmd, n, factors, params);
        const LiveStatus::Words words = LiveStatus::of(cmd);
        QJsonArray list;
        for (int k = 0; k < n; ++k) {
            QJsonObject ch;
            ch[QStringLiteral("channel")] = k;
            // qstrnlen stops at the array's size, so a formula filling the whole array with no
            // terminating zero is still read within bounds.
            ch[QStringLiteral("gas")] = QString::fromUtf8(params[k].gas_formula, int(qstrnlen(params[k].gas_formula, sizeof params[k].gas_formula))).trimmed();
            const bool on = trend::channelSwitchedOn(cmd, k);
            ch[QStringLiteral("on")] = on;
            if (readings) {
                // The reading as the detector's single-precision value shows
                // it (20.9, not 20.899999618530273).
                const double v = trend::shownConcentration(cmd, k);
                // A channel that is switched off, or whose value is infinite or NaN, gets a JSON
                // null; printing with seven significant digits and parsing again drops the float's
                // extra digits.
                ch[QStringLiteral("value")] = on && std::isfinite(v)
                    ? QJsonValue(QString::number(v, 'g', 7).toDouble())
                    : QJsonValue();
                // The channel's status word as four upper-case hex digits, for example 0x2A as
                // "002A".
                ch[QStringLiteral("status")] = QString::asprintf("%04X", words.channel_status[k]);
            }
            list.append(ch);
        }
        return list;
    }

    QJsonObject reading()
    {
        QJsonObject d;
        d[QStringLiteral("time")] = QDateTime::currentDateTime().toString(Qt::ISODate);
        d[QStringLiteral("serial")] = r.serial;
        d[QStringLiteral("channels")] = channels(true);
        // The last argument says whether the session is logged in as the creator account, which
        // LiveStatus::codes receives as a flag.
        const QStringList codes = LiveStatus::codes(LiveStatus::of(cmd), cmd.protocol_version, cmd.device_code,
                                                    cmd.login_name == login_creator);
        d[QStringLiteral("codes")] = QJsonArray::fromStringList(codes);
        return d;
    }

    QString readingLine(const QJsonObject &d)
    {
        QString line = d[QStringLiteral("time")].toString();
        for (const QJsonValue &v : d[QStringLiteral("channels")].toArray()) {
            const QJsonObject ch = v.toObject();
            line += QStringLiteral("  %1 ").arg(ch[QStringLiteral("gas")].toString());
            // A null value prints as "off", so a non-finite reading shows the same way as a
            // switched-off channel.
            line += ch[QStringLiteral("value")].isNull() ? QStringLiteral("off")
                                                          : QString::number(ch[QStringLiteral("value")].toDouble());
        }
        const QStringList codes = d[QStringLiteral("codes")].toVariant().toStringList();
        line += QStringLiteral("  codes: ") + (codes.isEmpty() ? QStringLiteral("none") : codes.join(QLatin1Char(',')));
        return line;
    }

    void emitReading(const QJsonObject &d)
    {
        // One line a reading: JSON Lines with --json.
        QString line;
        // With --json the port is added to each object, so lines from several ports mixed on
        // stdout can still be told apart.
        if (o.json) {
            QJsonObject withPort = d;
            withPort[QStringLiteral("port")] = r.port;
            line = QString::fromUtf8(QJsonDocument(withPort).toJson(QJsonDocument::Compact));
        } else {
            line = (o.several ? r.port + QStringLiteral("  ") : QString()) + readingLine(d);
        }
        // Flushed at once so a pipe reading stdout sees each reading as it is taken, not when the
        // buffer fills.
        std::printf("%s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    }

    void read()
    {
        if (!readAll())
            return;
        if (!o.watch) {
            r.data = reading();
            r.message = readingLine(r.data);
            return;
        }
        board.setLabel(row, QStringLiteral("watching"));
        int readings = 0;
        // Runs until Ctrl-C; a failed reading ends the job only if the detector is gone, otherwise
        // it is noted and the next tick tries again.
        while (!cancel.load()) {
            QElapsedTimer tick;
            tick.start();
            // The measurement tab's "Авто" refresh.
            if (!cmd.ReadTabBlocks(Tab::Measure, true)) {
                if (DetectorSession::check(cmd) == DetectorSession::Presence::Lost) {
                    failExchange(QStringLiteral("the detector stopped answering"), cmd.last_result);
                    return;
                }
                note(QStringLiteral("a reading failed"));
            } else {
                emitReading(reading());
                ++readings;
            }
            // Waits out the rest of the interval in 20 ms steps so a cancel is seen quickly; with
            // the default 1000 ms and a reading that took 300 ms it sleeps about 700 ms.
            while (!cancel.load() && tick.elapsed() < o.intervalMs)
                QThread::msleep(20);
        }
        r.data[QStringLiteral("readings")] = readings;
        r.message = QStringLiteral("%1 readings").arg(readings);
    }

    void backup()
    {
        if (!readAll())
            return;
        // A block size of 0 marks a model with no configuration file; checked before a ConfigFile
        // is built.
        if (ConfigFile::blockSize(cmd) == 0) {
            fail(ExitCode::Unsupported, QStringLiteral("this detector has no configuration file"));
            return;
        }
        ConfigFile config(cmd, ui);
        config.file_config_out = outFile(QStringLiteral(".txt"));
        if (!config.Write_config()) {
            fail(ExitCode::Failure, QStringLiteral("the configuration file was not written"));
            return;
        }
        r.file = config.file_config_out;
        r.data[QStringLiteral("file")] = r.file;
        r.data[QStringLiteral("serial")] = r.serial;
        r.message = QStringLiteral("saved to ") + r.file;
    }

    void restore()
    {
        if (!readAll())
            return;
        // The window's load: the file into the image with every check, then
        // the whole parameter set and the commit. Nothing is written after
        // a refused file, nothing committed after a failed write.
        ConfigFile config(cmd, ui);
        config.file_config_in = o.in;
        // A refused load that coincides with Ctrl-C is reported as a cancel, not as a bad file.
        if (!config.Read_config()) {
            if (cancel.load())
                fail(ExitCode::Cancelled, QStringLiteral("cancelled; nothing was written"));
            else
                fail(ExitCode::BadFile, QStringLiteral("the configuration file was refused; nothing was written"));
            return;
        }
        note(QStringLiteral("file loaded, writing the parameters"));
        board.setLabel(row, QStringLiteral("writing the parameters"));
        // Cleared first so that the failure bits read after Write_All_Param come from this write
        // alone.
        cmd.failed_results = 0;
        if (!cmd.Write_All_Param(false)) {
            failExchange(QStringLiteral("the detector did not take the configuration; nothing was committed"),
                         quint16(cmd.failed_results | cmd.last_result | (cmd.link_session_lost ? ResultSessionLost : 0)));
            return;
        }
        r.data[QStringLiteral("file")] = o.in;
        r.data[QStringLiteral("committed")] = true;
        r.message = QStringLiteral("configuration written and committed");
    }

    void archiveJob()
    {
        if (!readAll())
            return;
        // A record size of 0 means the model keeps no archive.
        const quint16 size = quint16(cmd.ArchiveRecordSize());
        if (size == 0) {
            fail(ExitCode::Unsupported, QStringLiteral("this detector keeps no archive"));
            return;
        }
        archive::Fields f;
        archive::fieldsOf(cmd, f);
        ArchiveTransfer transfer(cmd, ui);
        ArchiveReport report(cmd, ui);
        if (!o.logDir.isEmpty()) {
            transfer.setLogFolder(o.logDir);
            report.setLogFolder(o.logDir);
        }
        report.setting_data_bump_test(f.last_bump_time, f.production_date);
        // Bit 1 selects errors only; bit 2 selects the service view, given only with --service and
        // a creator login; both together give 3.
        const int mode = (o.errorsOnly ? 1 : 0) + (o.service && cmd.login_name == login_creator ? 2 : 0);
        r.data[QStringLiteral("serial")] = r.serial;
        r.data[QStringLiteral("first_record")] = double(f.archive_start_address);
        r.data[QStringLiteral("next_record")] = double(f.archive_current_address);

        if (o.archiveAction == QLatin1String("sync")) {
            const bool ok = transfer.synchronization_archiv(size, f.serial_number, f.archive_current_address,
                                                             f.archive_start_address);
            r.file = transfer.file_archive_in;
            r.data[QStringLiteral("file")] = r.file;
            if (!ok)
                return archiveFailure(transfer.cancelled, QStringLiteral("the archive was not synchronised"));
            // Record count from the file size at 2 × size + 2 bytes a record: with size 16 that is
            // 34 bytes, so a 340-byte file counts 10 records.
            r.data[QStringLiteral("records")] = double(QFileInfo(r.file).size() / (2 * size + 2));
            r.message = QStringLiteral("synchronised into ") + r.file;
            return;
        }

        // The report file's extension comes from --format; checkFormat then refuses anything other
        // than .txt, .csv or .xlsx before any transfer.
        const QString out = outFile(QStringLiteral(".") + o.format);
        report.file_archive_out = out;
        if (!report.checkFormat(out)) {
            fail(ExitCode::Usage, QStringLiteral("a report is a .txt, .csv or .xlsx file"));
            return;
        }
        if (o.archiveAction == QLatin1String("export")) {
            if (!report.parce_archive_sync(cmd.channel_count, f.serial_number, mode))
                return archiveFailure(cancel.load(), QStringLiteral("the report was not written"));
            r.file = out;
            r.data[QStringLiteral("file")] = out;
            r.data[QStringLiteral("records")] = double(report.recordsWritten());
            r.data[QStringLiteral("damaged_lines")] = double(report.damagedLines());
            r.message = report.status() + QStringLiteral(": ") + out;
            return;
        }

        // Download by time: the archive's own ends where no time was given.
        quint32 from = o.from >= 0 ? quint32(o.from) : 0;
        quint32 to = o.to >= 0 ? quint32(o.to) : quint32(QDateTime::currentSecsSinceEpoch() + 366 * 86400);
        if (o.from < 0 || o.to < 0) {
            // The times of the oldest and newest records, as the archive tab reads them.
            const auto timeOf = [&](quint8 which) {
                transfer.Read_log_device(size, which, f.archive_current_address, f.archive_start_address);
                const archive::Record rec(transfer.log_record, size);
                return quint32(archive::toPcSeconds(rec.time(), cmd.device_time_unit_s));
            };
            // Equal start and current addresses mean an empty archive: no record is read and the
            // defaults stay.
            if (f.archive_start_address != f.archive_current_address) {
                if (o.from < 0)
                    from = timeOf(0);
                if (o.to < 0)
                    to = qMax(timeOf(1), from);
            }
        }
        r.data[QStringLiteral("from")] = QDateTime::fromSecsSinceEpoch(from).toString(Qt::ISODate);
        r.data[QStringLiteral("to")] = QDateTime::fromSecsSinceEpoch(to).toString(Qt::ISODate);
        const bool ok = transfer.read_archiv_filter(from, to, size, f.serial_number);
        r.data[QStringLiteral("download_file")] = transfer.file_archive_in;
        // Counted before `ok` is looked at, so a broken download still reports how many records
        // its file kept.
        const qint64 fetched = QFileInfo(transfer.file_archive_in).size() / (2 * size + 2);
        r.data[QStringLiteral("records")] = double(fetched);
        if (!ok)
            return archiveFailure(transfer.cancelled,
                                  QStringLiteral("the download stopped; %1 records kept in %2").arg(fetched).arg(transfer.file_archive_in));
        // A stop address not beyond the start address means nothing fell in the period; this ends
        // with exit Ok and no report.
        if (transfer.address_archiv_stop1 <= transfer.address_archiv_start1) {
            r.message = QStringLiteral("no records in this period; no report written");
            return;
        }
        if (!report.parce_archive(from, to, cmd.channel_count, f.serial_number, mode))
            return archiveFailure(cancel.load(), QStringLiteral("the report was not written"));
        r.file = out;
        r.data[QStringLiteral("file")] = out;
        r.data[QStringLiteral("damaged_lines")] = double(report.damagedLines());
        r.message = QStringLiteral("%1 records, %2: %3").arg(fetched).arg(report.status(), out);
    }

    // A cancel seen by the transfer or by Ctrl-C comes first; then a lost session or any failed
    // result makes an exchange failure; anything else is a plain Failure.
    void archiveFailure(bool cancelled, const QString &what)
    {
        if (cancelled || cancel.load()) {
            fail(ExitCode::Cancelled, QStringLiteral("cancelled; ") + what);
            return;
        }
        if (cmd.link_session_lost || anyFailed(cmd.failed_results))
            failExchange(what, quint16(cmd.failed_results | (cmd.link_session_lost ? ResultSessionLost : 0)));
        else
            fail(ExitCode::Failure, what);
    }

    void firmware()
    {
        // Unlike the other subcommands there is no readAll() first: the rules come from the model
        // already identified, and a negative mode means no update.
        const FirmwareRules &plan = cmd.model().firmware;
        if (plan.mode < 0) {
            fail(ExitCode::Unsupported, QStringLiteral("this model takes no firmware update"));
            return;
        }
        // The same check the transfer starts with, to tell a refused file
        // from a failed transfer before anything is sent.
        FirmwareFile file;
        // A refused file ends the job as BadFile with nothing sent to the detector.
        const FirmwareFile::Check check = file.check(o.firmware, cmd.device_code, plan.mode);
        if (check != FirmwareFile::Check::Ok) {
            fail(ExitCode::BadFile, FirmwareFile::message(check, cmd.device_code, file.file_model));
            return;
        }
        FirmwareTransfer transfer(cmd, ui);
        transfer.file_firmware_in = o.firmware;
        // Cleared so the failure bits after the transfer belong to this update only.
        cmd.failed_results = 0;
        const bool ok = transfer.Read_Firmware(plan.mode);
        r.data[QStringLiteral("blocks")] = transfer.blocks_sent;
        r.data[QStringLiteral("bytes")] = double(transfer.bytes_sent);
        if (!ok) {
            if (cancel.load())
                fail(ExitCode::Cancelled, QStringLiteral("cancelled after %1 blocks").arg(transfer.blocks_sent));
            else
                failExchange(QStringLiteral("the update did not complete"),
                             quint16(cmd.failed_results | cmd.last_result | (cmd.link_session_lost ? ResultSessionLost : 0)));
            return;
        }
        r.data[QStringLiteral("completion_confirmed")] = transfer.completion_confirmed;
        // "flashed" is true only for models that do not flash after the transfer; for the others
        // the controller is still flashing when the job ends.
        r.data[QStringLiteral("flashed")] = !plan.flashesAfterTransfer;
        r.message = !plan.flashesAfterTransfer ? QStringLiteral("the controller is flashed")
                                      : QStringLiteral("the controller is flashing, wait a few minutes");
        // The transfer's completion note, when it has one, is appended to the message.
        const QString note = transfer.completionNote();
        if (!note.isEmpty())
            r.message += QStringLiteral("; ") + note;
    }

    void clock()
    {
        if (!readAll())
            return;
        // On failure only last_result is passed, so the exit code depends on that single result.
        if (!cmd.WriteClock()) {
            failExchange(QStringLiteral("the clock was not set"), cmd.last_result);
            return;
        }
        // The time reported is the PC's time once the write has returned, not a value read back
        // from the detector.
        r.data[QStringLiteral("time")] = QDateTime::currentDateTime().toString(Qt::ISODate);
        r.message = QStringLiteral("clock set to ") + r.data[QStringLiteral("time")].toString();
    }

    // References owned by the caller: the options, board and cancel flag outlive the Job and may
    // be shared with other ports' threads.
    const JobOptions &o;
    ProgressBoard &board;
    int row;
    const std::atomic<bool> &cancel;
    PortResult r;
    CliJobUi ui;
    Command cmd;
};

} // namespace

// One Job on the stack per call, so each port has its own Command and core objects and nothing
// outlives the call but the returned PortResult.
PortResult runJob(const JobOptions &opts, const QString &port, ProgressBoard &board, int row,
                  const std::atomic<bool> &cancel)
{
    Job job(opts, port, board, row, cancel);
    return job.run();
}
