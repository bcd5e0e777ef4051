// ivra: the detector jobs of the configuration program from the command
// line, for one detector or many at once (see docs/ivra.1).
#include "accounts.h"
#include "cli_jobs.h"
#include "program_folders.h"
#include "progress_board.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSerialPortInfo>
#include <QTextStream>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

// Shared by the signal handler and every job thread, which gets it by reference through runJob;
// main reads it again after all threads end to choose the exit code.
std::atomic<bool> g_cancel{false};

// Ctrl-C: the first asks every job to stop through its own cancel path; a
// second one ends the program at once.
void onInterrupt(int)
{
    // exchange returns the old value: false on the first signal, so only the flag is set; true on
    // a second, which restores the default action and raises the signal again to end the process.
    // SIGTERM uses this handler too, so it counts as a press.
    if (g_cancel.exchange(true)) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
}

// Qt's own warnings (a port written after it closed on a cut line) are
// noise to the operator: the job's result says what happened. IVRA_DEBUG
// shows them.
void quietMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Static, so the environment is read once, at the first message.
    static const bool debug = qEnvironmentVariableIsSet("IVRA_DEBUG");
    // A message passes when IVRA_DEBUG is set, when it is fatal, or when it carries a category
    // other than "default". A plain qWarning, logged under "default", prints nothing without
    // IVRA_DEBUG.
    if (debug || type == QtFatalMsg || (context.category && std::strcmp(context.category, "default") != 0))
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Printed by main only when -h or --help comes without a command.
const char *const kGeneralHelp =
    "Usage: ivra [--port PORT]... [options] COMMAND [arguments]\n"
    "\n"
    "Service jobs for Ivra gas detectors on serial ports.\n"
    "\n"
    "Commands:\n"
    "  ports                      list the serial ports with their /dev/serial/by-id names\n"
    "  identify                   model, layout, serial number, firmware, channels\n"
    "  read [--watch]             live readings and status codes (every second with --watch)\n"
    "  backup --out FILE          save the configuration file\n"
    "  restore --in FILE          load a configuration file into the detector and commit it\n"
    "  archive download [--from T] [--to T] --out FILE.{txt,csv,xlsx}\n"
    "  archive sync               bring the synchronised archive file up to date\n"
    "  archive export --out FILE.{txt,csv,xlsx}   report of the synchronised file\n"
    "  firmware FILE.hex          update the firmware\n"
    "  clock                      set the detector's clock to this computer's\n"
    "\n"
    "Options:\n"
    "  -p, --port PORT            serial port; repeat it, or give a glob such as\n"
    "                             '/dev/serial/by-id/*', to run on every port at once\n"
    "  --account user|admin|production   log in (password from IVRA_PASSWORD or asked)\n"
    "  --json                     machine-readable output on standard output\n"
    "  --log-dir DIR              folder of the archive files and the per-port logs\n"
    "  -q, --quiet                no progress on standard error\n"
    "  -h, --help                 this help; 'ivra COMMAND --help' for a command\n"
    "  --version                  the program's version\n"
    "\n"
    "Exit codes: 0 success, 1 other failure, 2 usage, 3 port, 4 no reply,\n"
    "5 refused by the detector, 6 bad file, 7 cancelled, 8 unsupported model,\n"
    "9 account. See ivra(1).\n";

// Returns an empty string for a name it does not know; main checks the command list before asking
// for help, so that case does not reach here.
QString commandHelp(const QString &command)
{
    if (command == QLatin1String("ports"))
        return QStringLiteral("Usage: ivra ports [--json]\n\nLists the serial ports of this computer, each with its "
                              "/dev/serial/by-id name when it has one.\n");
    if (command == QLatin1String("identify"))
        return QStringLiteral("Usage: ivra --port PORT identify [--json]\n\nConnects, reads the detector whole and "
                              "prints its model, register layout (p0 or p1), factory number, firmware version and "
                              "channels.\n");
    if (command == QLatin1String("read"))
        return QStringLiteral("Usage: ivra --port PORT read [--watch] [--interval MS] [--json]\n\nPrints the live "
                              "readings of every channel and the status codes. With --watch a line every second "
                              "(or every MS milliseconds) until Ctrl-C; with --json one JSON object a line.\n");
    if (command == QLatin1String("backup"))
        return QStringLiteral("Usage: ivra --port PORT backup --out FILE [--json]\n\nReads the detector whole and "
                              "saves its configuration file. With several ports --out names a folder and each file "
                              "is named by the detector's factory number (NUMBER.txt).\n");
    if (command == QLatin1String("restore"))
        return QStringLiteral("Usage: ivra --port PORT --account ACCOUNT restore --in FILE [--json]\n\nLoads a "
                              "configuration file with the same checks as the program's window (size, format, "
                              "model), writes what the account may change and commits it. A refused file writes "
                              "nothing; a refused write commits nothing. Needs an account.\n");
    if (command == QLatin1String("archive"))
        return QStringLiteral(
            "Usage: ivra --port PORT archive download [--from T] [--to T] --out FILE.{txt,csv,xlsx}\n"
            "       ivra --port PORT archive sync\n"
            "       ivra --port PORT archive export --out FILE.{txt,csv,xlsx}\n\n"
            "download: the records between two times (YYYY-MM-DD[THH:MM[:SS]] local time or @SECONDS; the "
            "archive's oldest and newest records by default) into the download file of the archive folder, "
            "then the report FILE. Ctrl-C keeps the records already written.\n"
            "sync: appends the new records to the synchronised archive file of the archive folder.\n"
            "export: the report of the synchronised archive file.\n"
            "Options: --log-dir DIR (archive folder), --errors-only, --service (production account), "
            "--format txt|csv|xlsx (reports named by factory number in the --out folder with several ports).\n");
    if (command == QLatin1String("firmware"))
        return QStringLiteral("Usage: ivra --port PORT firmware FILE.hex [--json]\n\nChecks the Intel HEX file "
                              "for the connected model and sends it in the model's mode. Ctrl-C stops the transfer "
                              "with its ending: the detector may then wait in its bootloader, and a new try is "
                              "safe.\n");
    if (command == QLatin1String("clock"))
        return QStringLiteral("Usage: ivra --port PORT clock [--json]\n\nSets the detector's clock to this "
                              "computer's clock and time zone.\n");
    return QString();
}

// Flushes after every write so a line reaches a pipe at once and keeps its order with the progress
// lines on standard error.
void out(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void err(const QString &text)
{
    // Every error gets the program's name in front and a newline after it.
    std::fprintf(stderr, "ivra: %s\n", text.toLocal8Bit().constData());
}

// A time of --from / --to: local date and time, or @seconds since the epoch.
qint64 parseTime(const QString &text, bool *ok)
{
    *ok = true;
    // The "@" form is the rest read as an integer, and ok comes from toLongLong: "@86400" gives
    // 86400, while "@" alone or "@12x" fails.
    if (text.startsWith(QLatin1Char('@'))) {
        return text.mid(1).toLongLong(ok);
    }
    // Formats are tried in order and the first valid parse wins. The result is local time, and a
    // date alone means midnight of that day.
    for (const char *format : {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                               "yyyy-MM-dd"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t.toSecsSinceEpoch();
    }
    *ok = false;
    // Callers look only at ok, never at this value.
    return -1;
}

// The /dev/serial/by-id names of every port they point to.
QMultiMap<QString, QString> byIdNames()
{
    // Keys are the canonical device paths the links resolve to, values the link paths; a multimap
    // because several by-id links can point to one device.
    QMultiMap<QString, QString> names;
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    // QDir::System lets the links to character devices appear; if the folder does not exist the
    // list is simply empty.
    for (const QFileInfo &link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        names.insert(link.canonicalFilePath(), link.absoluteFilePath());
    return names;
}

int listPorts(bool json)
{
    const QMultiMap<QString, QString> names = byIdNames();
    QJsonArray list;
    QString text;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        // Looked up by canonical path, so a port reported by its plain device name still finds the
        // by-id links that resolve to it.
        const QStringList ids = names.values(QFileInfo(path).canonicalFilePath());
        QJsonObject p;
        p[QStringLiteral("port")] = path;
        p[QStringLiteral("by_id")] = QJsonArray::fromStringList(ids);
        p[QStringLiteral("description")] = info.description();
        p[QStringLiteral("manufacturer")] = info.manufacturer();
        p[QStringLiteral("serial")] = info.serialNumber();
        list.append(p);
        text += path;
        if (!ids.isEmpty())
            text += QStringLiteral("  ") + ids.join(QStringLiteral("  "));
        if (!info.description().isEmpty())
            text += QStringLiteral("  (") + info.description() + QLatin1Char(')');
        text += QLatin1Char('\n');
    }
    // JSON output is one object {"ports": [...]}; text output is one line per port.
    if (json)
        out(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("ports"), list}}).toJson()));
    else
        out(text.isEmpty() ? QStringLiteral("no serial ports\n") : text);
    // The result is Ok even when no port is found.
    return ExitCode::Ok;
}

// The ports of the command line: globs expanded (sorted), duplicates dropped.
QStringList expandPorts(const QStringList &given)
{
    QStringList ports;
    for (const QString &p : given) {
        if (p.contains(QLatin1Char('*')) || p.contains(QLatin1Char('?')) || p.contains(QLatin1Char('['))) {
            const QFileInfo info(p);
            QDir dir(info.path());
            const QStringList found =
                dir.entryList({info.fileName()}, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &name : found)
                if (!ports.contains(dir.filePath(name)))
                    ports << dir.filePath(name);
        } else if (!ports.contains(p)) {
            ports << p;
        }
    }
    return ports;
}

// The password without echo, from the terminal.
QString askPassword(const QString &account)
{
    // Reads from /dev/tty rather than standard input so the prompt works when input or output is
    // redirected. With no terminal the result is empty, and the account check then fails.
    FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return QString();
    std::fprintf(tty, "Password for %s: ", account.toLocal8Bit().constData());
    std::fflush(tty);
    termios saved{};
    const int fd = fileno(tty);
    // Echo goes off only if the terminal's settings could be read; otherwise the password is read
    // with echo on.
    const bool termiosOk = tcgetattr(fd, &saved) == 0;
    if (termiosOk) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH throws away input typed before the prompt.
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    char line[256] = {};
    // At most 255 bytes are read and longer input is cut. The newline fgets keeps is removed by
    // trimmed(), along with spaces at either end.
    const bool got = std::fgets(line, sizeof line, tty) != nullptr;
    if (termiosOk)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // Ends the prompt's line, since the Enter key was not echoed.
    std::fprintf(tty, "\n");
    std::fclose(tty);
    return got ? QString::fromLocal8Bit(line).trimmed() : QString();
}

// Padding never truncates, so a longer string pushes the following columns to the right.
QString pad(const QString &s, int width) { return s.leftJustified(width, QLatin1Char(' '), false); }

} // namespace

// Parses the options, checks the command and its arguments, checks the account once, then runs one
// thread per port while the main thread redraws the board. After all threads end it writes the
// fleet logs, chooses the exit code and prints the result.
int main(int argc, char *argv[])
{
    // Installed before QCoreApplication so messages from its construction are filtered too.
    qInstallMessageHandler(quietMessages);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ivra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(IVRA_VERSION));

    // The core's messages in English unless the locale is Russian (their
    // source language).
    QTranslator translator;
    // A translation is installed only for a non-Russian locale and only if it loads; otherwise
    // messages stay in their source language.
    if (!QLocale().name().startsWith(QLatin1String("ru"))
        && translator.load(QStringLiteral("Ivra_Configuration_en_US"), ProgramFolders::resources()))
        QCoreApplication::installTranslator(&translator);

    // Drops the program's own name.
    const QStringList args = app.arguments().mid(1);
    JobOptions o;
    QStringList portArgs;
    QStringList positional;
    QString accountName;
    bool help = false, quiet = false;
    const auto usage = [](const QString &text) {
        err(text + QStringLiteral(" (see ivra --help)"));
        return ExitCode::Usage;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Options with a value: "--opt VALUE" or "--opt=VALUE".
        QString key = a, value;
        bool inlineValue = false;
        // Only long options take "=VALUE", and everything after the first "=" is the value:
        // "--out=a=b" gives "a=b". "-p=x" keeps its whole text as its key and is rejected below as
        // an unknown option.
        if (a.startsWith(QLatin1String("--")) && a.contains(QLatin1Char('='))) {
            key = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
            inlineValue = true;
        }
        // Uses the inline value, or takes the next argument and moves i past it; it fails only
        // when the option is the last argument. The next argument is taken even if it looks like
        // an option: "--out --json" sets --out to "--json".
        const auto takeValue = [&](QString &target) {
            if (inlineValue) {
                target = value;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        QString v;
        // --help may stand anywhere; it is acted on only after the command is known, so "ivra read
        // --help" shows the help for read.
        if (key == QLatin1String("-h") || key == QLatin1String("--help")) {
            help = true;
        } else if (key == QLatin1String("--version")) {
            // Prints and ends at once, so the arguments after it are not looked at.
            out(QStringLiteral("ivra %1\n").arg(QStringLiteral(IVRA_VERSION)));
            return ExitCode::Ok;
        } else if (key == QLatin1String("-p") || key == QLatin1String("--port")) {
            if (!takeValue(v))
                return usage(QStringLiteral("--port needs a port"));
            portArgs << v;
        } else if (key == QLatin1String("--account")) {
            if (!takeValue(accountName))
                return usage(QStringLiteral("--account needs user, admin or production"));
        } else if (key == QLatin1String("--password")) {
            // Refused outright, so a password is never accepted from the command line.
            return usage(QStringLiteral("a password is never taken from the command line: use IVRA_PASSWORD or the prompt"));
        } else if (key == QLatin1String("--out") || key == QLatin1String("-o")) {
            if (!takeValue(o.out))
                return usage(QStringLiteral("--out needs a file"));
        } else if (key == QLatin1String("--in") || key == QLatin1String("-i")) {
            if (!takeValue(o.in))
                return usage(QStringLiteral("--in needs a file"));
        } else if (key == QLatin1String("--from") || key == QLatin1String("--to")) {
            if (!takeValue(v))
                return usage(key + QStringLiteral(" needs a time"));
            bool ok = false;
            // --from and --to share the parsing; a repeated option overwrites the earlier value.
            const qint64 t = parseTime(v, &ok);
            if (!ok)
                return usage(QStringLiteral("not a time: ") + v);
            (key == QLatin1String("--from") ? o.from : o.to) = t;
        } else if (key == QLatin1String("--format")) {
            // o.format is set before the check, but a value outside txt, csv and xlsx ends the run
            // with a usage error.
            if (!takeValue(o.format) || !QStringList{"txt", "csv", "xlsx"}.contains(o.format))
                return usage(QStringLiteral("--format is txt, csv or xlsx"));
        } else if (key == QLatin1String("--log-dir")) {
            if (!takeValue(o.logDir))
                return usage(QStringLiteral("--log-dir needs a folder"));
        } else if (key == QLatin1String("--interval")) {
            // toInt gives 0 for text that is not a number, so "--interval abc" fails the 100 ms
            // minimum.
            if (!takeValue(v) || v.toInt() < 100)
                return usage(QStringLiteral("--interval needs milliseconds, at least 100"));
            o.intervalMs = v.toInt();
        } else if (key == QLatin1String("--watch")) {
            o.watch = true;
        } else if (key == QLatin1String("--json")) {
            o.json = true;
        } else if (key == QLatin1String("--errors-only")) {
            o.errorsOnly = true;
        } else if (key == QLatin1String("--service")) {
            o.service = true;
        } else if (key == QLatin1String("-q") || key == QLatin1String("--quiet")) {
            quiet = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option ") + a);
        } else {
            positional << a;
        }
    }

    if (positional.isEmpty()) {
        if (help) {
            out(QString::fromLatin1(kGeneralHelp));
            return ExitCode::Ok;
        }
        return usage(QStringLiteral("no command"));
    }
    // The first positional argument is the command; the rest belong to it.
    o.command = positional.takeFirst();
    const QStringList commands = {"ports", "identify", "read", "backup", "restore", "archive", "firmware", "clock"};
    if (!commands.contains(o.command))
        return usage(QStringLiteral("unknown command ") + o.command);
    if (help) {
        out(commandHelp(o.command));
        return ExitCode::Ok;
    }
    // ports is answered before any port check because it needs no --port.
    if (o.command == QLatin1String("ports"))
        return listPorts(o.json);

    // The command's own arguments.
    if (o.command == QLatin1String("archive")) {
        if (positional.isEmpty() || !QStringList{"download", "sync", "export"}.contains(positional.first()))
            return usage(QStringLiteral("archive needs download, sync or export"));
        o.archiveAction = positional.takeFirst();
    } else if (o.command == QLatin1String("firmware")) {
        if (positional.isEmpty())
            return usage(QStringLiteral("firmware needs a .hex file"));
        o.firmware = positional.takeFirst();
    }
    // Whatever the command did not take is an error, e.g. "identify extra".
    if (!positional.isEmpty())
        return usage(QStringLiteral("unexpected argument ") + positional.first());

    const QStringList ports = expandPorts(portArgs);
    if (ports.isEmpty())
        return usage(portArgs.isEmpty() ? QStringLiteral("no --port given") : QStringLiteral("no port matches ") + portArgs.join(' '));
    // several decides whether --out names a folder, whether logs are written per port, the shape
    // of the JSON output and whether a summary table is printed.
    o.several = ports.size() > 1;

    // backup and archive download and export write a file; archive sync does not.
    const bool needsOut = o.command == QLatin1String("backup")
        || (o.command == QLatin1String("archive") && o.archiveAction != QLatin1String("sync"));
    if (needsOut && o.out.isEmpty())
        return usage(o.several ? QStringLiteral("--out needs a folder for several ports") : QStringLiteral("--out needs a file"));
    // The suffix is checked only with one port, where --out is a file. completeSuffix takes
    // everything after the first dot, so "a.b.csv" gives "b.csv" and is refused.
    if (o.command == QLatin1String("archive") && !o.out.isEmpty() && !o.several) {
        const QString suffix = QFileInfo(o.out).completeSuffix();
        if (!QStringList{"txt", "csv", "xlsx"}.contains(suffix))
            return usage(QStringLiteral("a report is a .txt, .csv or .xlsx file"));
    }
    if (o.command == QLatin1String("restore")) {
        if (o.in.isEmpty())
            return usage(QStringLiteral("restore needs --in FILE"));
        // The file is checked before any password is asked, and a missing file ends with BadFile
        // rather than a usage error.
        if (!QFileInfo(o.in).isFile()) {
            err(QStringLiteral("cannot read ") + o.in);
            return ExitCode::BadFile;
        }
        // restore needs an account; every other command takes one only if --account is given.
        if (accountName.isEmpty())
            return usage(QStringLiteral("restore writes the detector: give --account"));
    }
    if (o.command == QLatin1String("firmware") && !QFileInfo(o.firmware).isFile()) {
        err(QStringLiteral("cannot read ") + o.firmware);
        return ExitCode::BadFile;
    }

    // The account, checked once for every port.
    if (!accountName.isEmpty()) {
        const QMap<QString, QString> logins = {{QStringLiteral("user"), login_user},
                                               {QStringLiteral("admin"), login_admin},
                                               {QStringLiteral("production"), login_creator}};
        if (!logins.contains(accountName))
            return usage(QStringLiteral("--account is user, admin or production"));
        // The environment variable is used first; the prompt only when it is empty.
        QString password = qEnvironmentVariable("IVRA_PASSWORD");
        if (password.isEmpty())
            password = askPassword(accountName);
        // An empty result counts as a failed login. It is checked once, before any port is opened,
        // so a wrong password contacts no detector.
        if (matchAccount(logins.value(accountName), password).isEmpty()) {
            err(QStringLiteral("wrong or missing password for the %1 account").arg(accountName));
            return ExitCode::Account;
        }
        o.account = logins.value(accountName);
    }

    // The handlers go in only now, so Ctrl-C during parsing or the password prompt ends the
    // program the default way.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    // Standard error being a terminal chooses between redrawn bars and plain lines.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // --watch prints its readings itself: the board only reports in the end.
    ProgressBoard board(terminal, quiet || (o.watch && !o.several));
    // Sized up front; each thread writes only its own element, and main reads them only after
    // every thread has ended.
    QVector<PortResult> results(ports.size());
    std::vector<std::unique_ptr<QThread>> threads;
    // All rows are added before any thread starts, so row i belongs to port i.
    for (int i = 0; i < ports.size(); ++i)
        board.addRow(ports[i]);
    for (int i = 0; i < ports.size(); ++i) {
        const QString port = ports[i];
        // i and port are captured by value because the loop changes them; everything else, the
        // options, the board and the results included, is shared by reference.
        threads.emplace_back(QThread::create([&, i, port] { results[i] = runJob(o, port, board, i, g_cancel); }));
        threads.back()->start();
    }
    for (auto &t : threads) {
        // wait(200) returns false while the thread still runs, so the board is redrawn about five
        // times a second until the last thread ends, whatever order the threads finish in.
        while (!t->wait(200))
            board.redraw();
    }
    board.end();

    // Per-port logs of a fleet run.
    if (o.several) {
        // The logs go to --log-dir, else to the --out folder, else to a log folder under the
        // program's data folder.
        QString logDir = !o.logDir.isEmpty() ? o.logDir
                       : !o.out.isEmpty()    ? o.out
                                             : ProgramFolders::data() + QStringLiteral("/log");
        QDir().mkpath(logDir);
        for (const PortResult &r : qAsConst(results)) {
            // Named by serial number when the job found one, else by the port's file name:
            // "/dev/ttyUSB0" with no serial gives "ivra-identify-ttyUSB0.log". Each file is
            // appended to, so runs add up, and one that cannot be opened is skipped.
            const QString name = r.serial.isEmpty() ? QFileInfo(r.port).fileName() : r.serial;
            QFile log(QDir(logDir).filePath(QStringLiteral("ivra-%1-%2.log").arg(o.command, name)));
            if (log.open(QIODevice::Append | QIODevice::Text)) {
                QTextStream s(&log);
                // For commands other than archive, archiveAction is empty and the header has two
                // spaces in a row.
                s << "ivra " << o.command << ' ' << o.archiveAction << " on " << r.port << '\n';
                for (const QString &line : r.log)
                    s << line << '\n';
            }
        }
    }

    // The exit code: a cancel wins, then the first failed port's.
    int exit = ExitCode::Ok;
    // failed counts every port that did not end Ok; exit keeps the code of the first such port in
    // port order.
    int failed = 0;
    for (const PortResult &r : qAsConst(results)) {
        if (r.exit != ExitCode::Ok) {
            ++failed;
            if (exit == ExitCode::Ok)
                exit = r.exit;
        }
    }
    // After Ctrl-C or SIGTERM, a run with any failed port exits with Cancelled; if every port
    // ended Ok, the exit stays Ok.
    if (g_cancel.load() && exit != ExitCode::Ok && !(o.watch && failed == 0))
        exit = ExitCode::Cancelled;

    if (o.json) {
        const auto objectOf = [&](const PortResult &r) {
            // Starts from the job's own data and then sets the common keys over it; serial and
            // model are added only when they are known.
            QJsonObject j = r.data;
            j[QStringLiteral("port")] = r.port;
            j[QStringLiteral("ok")] = r.exit == ExitCode::Ok;
            j[QStringLiteral("exit")] = r.exit;
            j[QStringLiteral("result")] = QString::fromLatin1(ExitCode::name(r.exit));
            j[QStringLiteral("message")] = r.message;
            if (!r.serial.isEmpty())
                j[QStringLiteral("serial")] = r.serial;
            if (!r.model.isEmpty())
                j[QStringLiteral("model")] = r.model;
            j[QStringLiteral("elapsed_ms")] = double(r.elapsedMs);
            return j;
        };
        QJsonDocument doc;
        // One port gives its object alone; several give an object with the command, the list of
        // ports, the count of failures and the overall exit code.
        if (!o.several) {
            doc = QJsonDocument(objectOf(results.first()));
        } else {
            QJsonArray list;
            for (const PortResult &r : qAsConst(results))
                list.append(objectOf(r));
            doc = QJsonDocument(QJsonObject{{QStringLiteral("command"), o.command},
                                            {QStringLiteral("ports"), list},
                                            {QStringLiteral("failed"), failed},
                                            {QStringLiteral("exit"), exit}});
        }
        // A single-port --watch run prints no final object; on failure only its message goes to
        // standard error.
        if (!(o.watch && !o.several))
            out(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        else if (exit != ExitCode::Ok)
            err(results.first().message);
    } else if (!o.several) {
        const PortResult &r = results.first();
        // With one port, success prints the job's message on standard output (not after --watch)
        // and failure prints it on standard error.
        if (r.exit == ExitCode::Ok) {
            if (!o.watch)
                out(r.message + QLatin1Char('\n'));
        } else {
            err(r.message);
        }
    } else {
        // The summary table.
        int width = 4;
        for (const PortResult &r : qAsConst(results))
            width = qMax(width, r.port.size());
        QString table = pad(QStringLiteral("PORT"), width) + QStringLiteral("  SERIAL    RESULT       TIME    MESSAGE\n");
        for (const PortResult &r : qAsConst(results)) {
            // The serial, result and time columns are 8, 11 and 6 wide but never cut a longer
            // value. The time is in seconds with one decimal: 1234 ms shows as "1.2s".
            table += pad(r.port, width) + QStringLiteral("  ") + pad(r.serial.isEmpty() ? QStringLiteral("-") : r.serial, 8)
                + QStringLiteral("  ") + pad(QString::fromLatin1(ExitCode::name(r.exit)), 11)
                + QStringLiteral("  ") + pad(QString::number(r.elapsedMs / 1000.0, 'f', 1) + QLatin1Char('s'), 6)
                + QStringLiteral("  ") + r.message + QLatin1Char('\n');
        }
        // For example, "2 of 3 ports succeeded" when one port failed.
        table += QStringLiteral("%1 of %2 ports succeeded\n").arg(results.size() - failed).arg(results.size());
        out(table);
    }
    return exit;
}
