// The jobs of the command line, one port each. A job runs on its own thread
// with its own Command and core objects: nothing mutable is shared between
// ports but the progress board and the cancel flag.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <atomic>

class ProgressBoard;

// Exit codes, by kind of failure (also each port's code in the summary).
namespace ExitCode {
constexpr int Ok = 0;
constexpr int Failure = 1;      // anything else (e.g. a file that could not be written)
constexpr int Usage = 2;        // wrong command line
constexpr int Port = 3;         // the port could not be opened
constexpr int NoReply = 4;      // no reply, a corrupt reply or a lost line
constexpr int Refused = 5;      // the detector refused a request (Modbus exception)
constexpr int BadFile = 6;      // an input file refused (size, format, model)
constexpr int Cancelled = 7;    // Ctrl-C
constexpr int Unsupported = 8;  // unknown model, or the model has no such function
constexpr int Account = 9;      // wrong or missing password
const char *name(int code);
} // namespace ExitCode

struct JobOptions
{
    QString command;      // identify, read, backup, restore, archive, firmware, clock
    QString archiveAction; // download, sync, export
    QString account;      // the login name of the account ("" none)
    QString out, in, firmware;
    QString format = QStringLiteral("txt"); // report format of a fleet archive download
    QString logDir;       // archive files (download, synchronised)
    qint64 from = -1, to = -1; // PC seconds since the epoch (-1: the archive's ends)
    bool several = false; // several ports: --out names a folder
    bool watch = false;
    bool json = false;
    bool errorsOnly = false;
    bool service = false;
    int intervalMs = 1000;
};

struct PortResult
{
    QString port;
    int exit = ExitCode::Ok;
    QString message;   // what went wrong, or what was done
    QString serial;    // factory number, once known
    QString model;
    QString file;      // the file written
    QJsonObject data;  // the subcommand's figures for --json
    QStringList log;
    qint64 elapsedMs = 0;
};

// Runs opts.command on `port` (row `row` of the board).
PortResult runJob(const JobOptions &opts, const QString &port, ProgressBoard &board, int row,
                  const std::atomic<bool> &cancel);
