// ivra-detector-sim: a gas detector on a pseudo-terminal.
//
// Prints the path of its serial line as the first line of its output and then
// answers on it as a detector of the chosen model and register layout would:
// the "ACTIV" wake-up, Modbus RTU functions 3, 4 and 16, the command
// registers, the archive (12, 20) and firmware updates (14, 15), with live
// readings, optional byte pacing and fault injection.
// SIGUSR1 writes the register dump, SIGUSR2 toggles gas on the exposure
// channel, SIGTERM and SIGINT end it (writing the dump).
#include "archive.h"
#include "detector.h"
#include "fault_plan.h"
#include "firmware_receiver.h"
#include "modbus_slave.h"
#include "pty_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <memory>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sim;

namespace {

// Set by SIGUSR1. The main loop writes the dump and clears the flag.
volatile sig_atomic_t g_dumpRequested = 0;
// Counts SIGUSR2 signals. The loop keeps its own count and catches up, so each signal toggles once
// even when several arrive between passes.
volatile sig_atomic_t g_exposureToggles = 0;
volatile sig_atomic_t g_stop = 0;

// Only sets sig_atomic_t flags. Every installed signal other than the two user signals (SIGTERM,
// SIGINT) asks the loop to stop.
void onSignal(int sig)
{
    if (sig == SIGUSR1)
        g_dumpRequested = 1;
    else if (sig == SIGUSR2)
        g_exposureToggles = g_exposureToggles + 1;
    else
        g_stop = 1;
}

void installSignals()
{
    struct sigaction sa = {};
    // Without SA_RESTART a signal interrupts poll() with EINTR, so the loop sees the new flag
    // without waiting for its timeout.
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGUSR1, SIGUSR2, SIGTERM, SIGINT})
        sigaction(sig, &sa, nullptr);
    // With SIGPIPE ignored, a write to a line or pipe with no reader returns an error instead of
    // ending the process. SIGHUP is ignored as well.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
}

// Wall-clock milliseconds, used for the detector's device time and due times. Frame timing and
// pacing use monotonicUs() instead.
qint64 wallMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString hex(const QByteArray &bytes)
{
    // Bytes 01 0A give "01 0A".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// The request and reply log: one line per event,
// "<UTC time with ms> <RX|TX|--> <hex bytes or note>".
class Log
{
public:
    bool open(const QString &path, QString *error)
    {
        // An empty path means no log; line() then does nothing because the file is not open.
        if (path.isEmpty())
            return true;
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            *error = QStringLiteral("cannot write the log %1: %2").arg(path, m_file.errorString());
            return false;
        }
        return true;
    }
    void line(const char *tag, const QString &text)
    {
        if (!m_file.isOpen())
            return;
        const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        m_file.write(QStringLiteral("%1 %2 %3\n").arg(stamp, QLatin1String(tag), text).toUtf8());
        // Flushed after every line so the log can be followed while the simulator runs.
        m_file.flush();
    }
    void rx(const QByteArray &b) { line("RX", hex(b)); }
    void tx(const QByteArray &b) { line("TX", hex(b)); }
    void note(const QString &n) { line("--", n); }

private:
    QFile m_file;
};

// The control channel: a named pipe that takes one command a line and
// raises conditions on demand while the detector runs (a test, or a trainer
// at a terminal with `echo "expose 1" > PATH`). The simulator holds a writing
// end of its own, so the pipe stays open between writers.
class Control
{
public:
    ~Control()
    {
        // Closes both ends and removes the pipe it made, or the existing pipe it took over.
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_keep >= 0)
            ::close(m_keep);
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
    }
    bool open(const QString &path, QString *error)
    {
        if (path.isEmpty())
            return true;
        const QByteArray name = QFile::encodeName(path);
        struct stat st = {};
        // An existing path is reused only if it is a FIFO. lstat() does not follow links, so a
        // symbolic link counts as "not a named pipe".
        if (::lstat(name.constData(), &st) == 0 && !S_ISFIFO(st.st_mode)) {
            *error = QStringLiteral("%1 exists and is not a named pipe").arg(path);
            return false;
        }
        // EEXIST is accepted because an existing FIFO is reused.
        if (::mkfifo(name.constData(), 0600) != 0 && errno != EEXIST) {
            *error = QStringLiteral("cannot make the control pipe %1").arg(path);
            return false;
        }
        m_path = path;
        // The read end must be opened first. A non-blocking read open of a FIFO succeeds with no
        // writer, but a non-blocking write open fails (ENXIO) while there is no reader.
        m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // While this end stays open, reads return EAGAIN instead of end-of-file when outside
        // writers close, and poll() does not report hang-up over and over.
        m_keep = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0 || m_keep < 0) {
            *error = QStringLiteral("cannot open the control pipe %1").arg(path);
            return false;
        }
        return true;
    }
    int fd() const { return m_fd; }
    // Complete lines received so far.
    QStringList lines()
    {
        QStringList result;
        if (m_fd < 0)
            return result;
        char buffer[512];
        for (;;) {
            // Drains the pipe until read() gives 0 or fails, which is EAGAIN once it is empty.
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_pending.append(buffer, int(n));
        }
        int end;
        // Takes every complete line and keeps a partial tail for the next call. Blank lines are
        // dropped.
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            if (!line.isEmpty())
                result << line;
        }
        if (m_pending.size() > 4096)  // no line is that long: drop the rubbish
            m_pending.clear();
        return result;
    }

private:
    QString m_path;
    int m_fd = -1;
    int m_keep = -1;
    QByteArray m_pending;
};

struct RefusedWrite
{
    // Page digit 0..A, where A is the device page.
    quint8 page;
    // 12-bit register; with the page in the top 4 bits it forms the address word of a write.
    quint16 reg;
    quint8 code;
};

// "PAGE:REG[:CODE]": page a hex digit (A the device), register hex, code
// decimal (default 2).
bool parseRefusedWrite(const QString &text, RefusedWrite *out)
{
    const QStringList parts = text.split(':');
    bool okPage = false, okReg = false, okCode = true;
    // "A:0240:3" gives page 10, register 0x240, code 3. "2:0100" gives code 2, since okCode starts
    // true when no code is given.
    const uint page = parts.value(0).toUInt(&okPage, 16);
    const uint reg = parts.value(1).toUInt(&okReg, 16);
    const uint code = parts.size() > 2 ? parts.value(2).toUInt(&okCode) : 2;
    // Page and register limits match the split of the write address word: the page in its top 4
    // bits, the register in its low 12.
    if (parts.size() < 2 || parts.size() > 3 || !okPage || !okReg || !okCode || page > 0xA || reg > 0x0FFF
        || code < 1 || code > 255)
        return false;
    *out = {quint8(page), quint16(reg), quint8(code)};
    return true;
}

// Applies one control command; returns what the detector did, or why not.
QString applyControl(Detector &d, ModbusSlave &slave, const QString &command)
{
    // Each command needs an exact word count. A known verb with the wrong number of words falls
    // through to the "unknown command" reply.
    const QStringList w = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = w.value(0).toLower();
    bool ok1 = false, ok2 = false;
    // Parses a channel number and clears *ok unless the channel is within 0..channelCount()-1.
    const auto channel = [&](const QString &text, bool *ok) {
        const int ch = text.toInt(ok);
        *ok = *ok && ch >= 0 && ch < d.channelCount();
        return ch;
    };
    if ((verb == "expose" || verb == "clear") && w.size() == 2) {
        const int ch = channel(w[1], &ok1);
        if (!ok1)
            return QStringLiteral("refused: no channel %1").arg(w[1]);
        // Commands act on the current Unit's detector and slave; a restart builds fresh ones from
        // the options.
        d.setExposure(ch, verb == "expose");
        return QStringLiteral("channel %1 %2").arg(ch).arg(verb == "expose" ? "exposed to gas" : "back in clean air");
    }
    if (verb == "status" && w.size() == 3) {
        const int ch = channel(w[1], &ok1);
        const uint bits = w[2].toUInt(&ok2, 16);
        if (!ok1 || !ok2 || bits > 0xFFFF)
            return QStringLiteral("refused: status takes a channel and hexadecimal bits");
        d.setExtraChannelStatus(ch, quint16(bits));
        return QStringLiteral("channel %1 status bits %2 raised").arg(ch).arg(bits, 4, 16, QLatin1Char('0'));
    }
    if (verb == "device-status" && w.size() == 2) {
        const uint bits = w[1].toUInt(&ok1, 16);
        if (!ok1 || bits > 0xFFFF)
            return QStringLiteral("refused: device-status takes hexadecimal bits");
        d.setExtraDeviceStatus(quint16(bits));
        return QStringLiteral("device status bits %1 raised").arg(bits, 4, 16, QLatin1Char('0'));
    }
    if (verb == "battery" && w.size() == 2) {
        const double v = w[1].toDouble(&ok1);
        if (!ok1 || v < 0 || v > 100)
            return QStringLiteral("refused: battery takes a charge from 0 to 100 %");
        d.setBattery(v);
        return QStringLiteral("battery at %1 %").arg(v);
    }
    if (verb == "temperature" && w.size() == 2) {
        const double v = w[1].toDouble(&ok1);
        if (!ok1 || v < -60 || v > 100)
            return QStringLiteral("refused: temperature takes degrees from -60 to 100");
        d.setTemperature(v);
        return QStringLiteral("temperature at %1 C").arg(v);
    }
    if (verb == "model-code" && w.size() == 2) {
        const uint code = w[1].toUInt(&ok1);
        if (!ok1 || code > 0xFFFF)
            return QStringLiteral("refused: model-code takes a model code");
        d.setReportedModel(quint16(code));
        return QStringLiteral("model code %1 reported").arg(code);
    }
    if (verb == "gas" && w.size() == 3) {
        const int ch = channel(w[1], &ok1);
        const double v = w[2].toDouble(&ok2);
        if (!ok1 || !ok2 || v < 0)
            return QStringLiteral("refused: gas takes a channel and a concentration in its base unit");
        // setGas clears the channel's exposure and holds both its true and target value at v.
        d.setGas(ch, v);
        return QStringLiteral("channel %1 gas at %2").arg(ch).arg(v);
    }
    if ((verb == "refuse-write" || verb == "accept-write") && w.size() == 2) {
        RefusedWrite r{};
        if (!parseRefusedWrite(w[1], &r))
            return QStringLiteral("refused: %1 takes PAGE:REG[:CODE], e.g. A:0220").arg(verb);
        // Refusals made here live only in this slave. A restart re-applies only the --refuse-write
        // options.
        if (verb == "refuse-write")
            slave.refuseWrite(r.page, r.reg, r.code);
        else
            slave.acceptWrite(r.page, r.reg);
        return QStringLiteral("writes at page %1 register %2 %3").arg(r.page, 1, 16).arg(r.reg, 4, 16, QLatin1Char('0'))
            .arg(verb == "refuse-write" ? QStringLiteral("refused with exception %1").arg(r.code)
                                        : QStringLiteral("taken again"));
    }
    return QStringLiteral("refused: unknown command (expose CH, clear CH, gas CH VALUE, status CH HEX, "
                          "device-status HEX, battery PCT, temperature C, model-code CODE, refuse-write PAGE:REG[:CODE], "
                          "accept-write PAGE:REG)");
}

struct Options
{
    DetectorConfig detector;
    FaultConfig faults;
    // Default address 255, matching the --address default.
    quint8 address = 255;
    // 0 means replies go out without baud-rate pacing.
    int baud = 0;
    int replyDelayMs = 0;
    int frameGapMs = 4;
    int exposeChannel = 0;
    QVector<RefusedWrite> refusedWrites;
    QVector<RefusedWrite> garbledWrites; // code unused
    ArchiveConfig archive;
    int firmwareNoAck = 0;
    // -1 means off. A value N acts on request index N, the (N+1)th request.
    int restartAfter = -1;  // restart at the request after the first N
    int stallAfter = -1;    // stall at the request after the first N ...
    int stallMs = 1000;     // ... for this long
    QString logPath, dumpPath, linkPath, controlPath, firmwareOut;
};

// Unset options leave *out untouched, so the default in its declaration applies, not the option's
// default text. Base 0 also takes "0x" hex, so "0x10" gives 16.
bool parseInt(const QCommandLineParser &p, const QString &name, int min, int max, int *out, QString *error)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const int v = p.value(name).toInt(&ok, 0);
    if (!ok || v < min || v > max) {
        *error = QStringLiteral("--%1 takes a number from %2 to %3").arg(name).arg(min).arg(max);
        return false;
    }
    *out = v;
    return true;
}

bool parseProbability(const QCommandLineParser &p, const QString &name, double *out, QString *error)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const double v = p.value(name).toDouble(&ok);
    if (!ok || v < 0 || v > 1) {
        *error = QStringLiteral("--%1 takes a probability from 0 to 1").arg(name);
        return false;
    }
    *out = v;
    return true;
}

// Both numbers are parsed as unsigned 32-bit values in base 0. A failed first parse skips the
// second, and one error message covers both.
bool parseArchive(const QCommandLineParser &p, ArchiveConfig *a, QString *error)
{
    bool ok = true;
    if (p.isSet("archive-first"))
        a->first = p.value("archive-first").toUInt(&ok, 0);
    if (ok && p.isSet("archive-end"))
        a->endTime = qint64(p.value("archive-end").toUInt(&ok, 0));
    if (!ok) {
        *error = QStringLiteral("--archive-first and --archive-end take a number from 0 to 4294967295");
        return false;
    }
    return parseInt(p, "archive-records", 0, 65535, &a->records, error);
}

bool parseOptions(const QCoreApplication &app, Options *o, QString *error)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "A simulated gas detector on a pseudo-terminal. Prints the serial line's path first.\n"
        "Signals: SIGUSR1 writes the register dump, SIGUSR2 toggles gas on the exposure\n"
        "channel, SIGTERM/SIGINT stop (writing the dump)."));
    p.addHelpOption();
    // Each entry is name, help, value name and default text. The default texts only show in
    // --help, because the parsers look at isSet() first.
    const QList<QCommandLineOption> options = {
        {"model", "Model code: 404, 405, 406, 411, 412, 420, 421, 430, or 999 (bootloader).", "code", "404"},
        {"layout", "Register layout: p0 (first protocol) or p1 (second protocol).", "p0|p1"},
        {"address", "Modbus address (1 to 255).", "n", "255"},
        {"firmware", "Firmware version x100 (e.g. 215 for 2.15).", "n"},
        {"seed", "Seed of the configuration, the live readings and the faults.", "n", "1"},
        {"steady", "Live readings hold still (no random wander)."},
        {"calib-delay-ms", "A digital sensor calibrates itself in this long after its request bit is cleared.",
         "ms", "1000"},
        {"calib-fail", "The digital sensor of channel CH reports its calibration error bit.", "CH"},
        {"bump-ms", "A bump test ends by itself after this long.", "ms", "3000"},
        {"bump-fail", "Bump tests end failed (option bit 7 clear)."},
        {"bump-passed", "Start remembering a passed bump test (option bit 7 set)."},
        {"calib-error", "Channel CH starts with its zero and span calibration error bits (status bits 7 "
                        "and 8) raised; a first-protocol status write clears them.", "CH"},
        {"gas", "Hold channel CH at VALUE (in its base unit), e.g. 0=35.", "CH=VALUE"},
        {"expose", "Start with channel CH exposed to gas (past its alarm thresholds).", "CH"},
        {"expose-channel", "Channel that SIGUSR2 exposes or clears.", "CH", "0"},
        {"sensor", "Fit the sensor of GAS (a formula: CO, H2S, O2, CH4, NO2, SO2, NH3, Cl2, CO2, C4H8) "
                   "on channel CH, e.g. 2=H2S.", "CH=GAS"},
        {"refuse-write", "Refuse every write starting at register REG (hex) of page PAGE (hex digit, "
                         "A the device) with exception CODE (default 2), e.g. 2:0100 or A:0240:3.",
         "PAGE:REG[:CODE]"},
        {"garble-write", "Answer every write starting at register REG (hex) of page PAGE (hex digit, A the "
                         "device) with a reply whose CRC is broken (it takes the write all the same), "
                         "e.g. A:0003.", "PAGE:REG"},
        {"control", "Make a named pipe at PATH that takes commands, one a line: expose CH, clear CH, "
                    "status CH HEX, device-status HEX, battery PCT, temperature C, model-code CODE, "
                    "refuse-write PAGE:REG[:CODE], accept-write PAGE:REG.", "path"},
        {"baud", "Pace the replies at this baud rate, 8N1 (0: as fast as possible).", "rate", "0"},
        {"reply-delay-ms", "Think time before every reply.", "ms", "0"},
        {"frame-gap-ms", "Silence that ends a received frame that is not a whole request.", "ms", "4"},
        {"drop-reply", "Probability of not answering a request.", "p"},
        {"corrupt-byte", "Probability of a corrupted byte in a reply.", "p"},
        {"split-reply", "Probability of a reply split by a silent gap.", "p"},
        {"split-gap-ms", "Gap inside a split reply.", "ms", "40"},
        {"late-reply", "Probability of a late reply.", "p"},
        {"late-ms", "Delay of a late reply.", "ms", "300"},
        {"exception-reply", "Probability of an exception reply instead of the answer.", "p"},
        {"exception-code", "Exception code of injected exception replies.", "n", "6"},
        {"stop-after", "Stop answering after N requests.", "N"},
        {"hangup-after", "Hang up the line at the request after the first N.", "N"},
        {"restart-after", "Restart at the request after the first N, as a detector switched off and on again: "
                          "the line hangs up, and a new one, whose path --link then names, has a detector "
                          "in its start-up state. The request is not answered. Once.", "N"},
        {"stall-after", "Stall at the request after the first N: for --stall-ms the detector takes requests "
                        "off the line but answers none, then answers each of them in turn. Once.", "N"},
        {"stall-ms", "Length of the stall of --stall-after.", "ms", "1000"},
        {"archive-records", "Records in the archive ring (0 to 65535).", "n", "2000"},
        {"archive-first", "Record number of the oldest archive record (may pass 65535).", "n", "1"},
        {"archive-end", "Device time of the newest archive record (default: midnight UTC today).", "t"},
        {"firmware-out", "Write the firmware image received (bytes from the lowest to the highest address, "
                         "gaps 0xFF) to FILE when register 0x0005 ends the transfer and at exit.", "file"},
        {"firmware-no-ack", "Leave the Nth firmware block (function 14 or 15, counted from 1) and every "
                            "repeat of it unanswered.", "N"},
        {"log", "Write every request and reply, in hex with timestamps, to FILE.", "file"},
        {"dump", "Write the register dump to FILE at exit and on SIGUSR1.", "file"},
        {"link", "Also make a symbolic link to the serial line at PATH.", "path"},
    };
    p.addOptions(options);
    p.process(app);
    // Positional arguments are rejected because every setting is an option.
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument %1").arg(p.positionalArguments().first());
        return false;
    }

    DetectorConfig &d = o->detector;
    if (!parseInt(p, "model", 0, 9999, &d.model, error))
        return false;
    if (p.isSet("layout")) {
        const QString l = p.value("layout").toLower();
        if (l != "p0" && l != "p1") {
            *error = QStringLiteral("--layout takes p0 or p1");
            return false;
        }
        d.layout = l == "p0" ? Layout::P0 : Layout::P1;
    } else {
        // Without --layout, model 411 uses the first protocol and every other model the second.
        d.layout = d.model == 411 ? Layout::P0 : Layout::P1;
    }
    // Parsed into ints first because the fields they end up in are narrower types.
    int address = 255, seed = 1;
    if (!parseInt(p, "address", 1, 255, &address, error) || !parseInt(p, "seed", 0, 0x7FFFFFFF, &seed, error)
        || !parseInt(p, "firmware", 0, 65535, &d.firmware, error)
        || !parseInt(p, "baud", 0, 4000000, &o->baud, error)
        || !parseInt(p, "reply-delay-ms", 0, 60000, &o->replyDelayMs, error)
        || !parseInt(p, "frame-gap-ms", 1, 1000, &o->frameGapMs, error)
        || !parseInt(p, "expose-channel", 0, 9, &o->exposeChannel, error)
        || !parseInt(p, "split-gap-ms", 0, 60000, &o->faults.splitGapMs, error)
        || !parseInt(p, "late-ms", 0, 60000, &o->faults.lateMs, error)
        || !parseInt(p, "stop-after", 0, 0x7FFFFFFF, &o->faults.stopAfter, error)
        || !parseInt(p, "hangup-after", 0, 0x7FFFFFFF, &o->faults.hangupAfter, error)
        || !parseInt(p, "firmware-no-ack", 1, 0x7FFFFFFF, &o->firmwareNoAck, error)
        || !parseInt(p, "restart-after", 0, 0x7FFFFFFF, &o->restartAfter, error)
        || !parseInt(p, "stall-after", 0, 0x7FFFFFFF, &o->stallAfter, error)
        || !parseInt(p, "stall-ms", 0, 600000, &o->stallMs, error))
        return false;
    int code = 6;
    if (!parseInt(p, "exception-code", 1, 255, &code, error))
        return false;
    if (!parseArchive(p, &o->archive, error))
        return false;
    o->faults.exceptionCode = quint8(code);
    o->address = quint8(address);
    d.seed = quint32(seed);
    o->faults.seed = quint32(seed);
    d.steady = p.isSet("steady");
    d.bumpFail = p.isSet("bump-fail");
    d.bumpPassed = p.isSet("bump-passed");
    if (!parseInt(p, "calib-delay-ms", 0, 60000, &d.digitalCalibMs, error)
        || !parseInt(p, "bump-ms", 0, 3600000, &d.bumpMs, error))
        return false;
    // Channel numbers are limited to 0..9 here. The detector's own channel count is checked by
    // Detector::validate at the end.
    for (const QString &e : p.values("calib-fail")) {
        bool ok = false;
        const int ch = e.toInt(&ok);
        if (!ok || ch < 0 || ch > 9) {
            *error = QStringLiteral("--calib-fail takes a channel number");
            return false;
        }
        d.calibFail.append(ch);
    }
    for (const QString &e : p.values("calib-error")) {
        bool ok = false;
        const int ch = e.toInt(&ok);
        if (!ok || ch < 0 || ch > 9) {
            *error = QStringLiteral("--calib-error takes a channel number");
            return false;
        }
        d.calibError.append(ch);
    }
    for (const QString &g : p.values("gas")) {
        const QStringList parts = g.split('=');
        bool okc = false, okv = false;
        const int ch = parts.value(0).toInt(&okc);
        const double v = parts.value(1).toDouble(&okv);
        if (parts.size() != 2 || !okc || !okv || v < 0) {
            *error = QStringLiteral("--gas takes CH=VALUE, e.g. 0=35");
            return false;
        }
        d.fixedGas.insert(ch, v);
    }
    // No range check here; out-of-range channels are left to Detector::validate.
    for (const QString &e : p.values("expose")) {
        bool ok = false;
        const int ch = e.toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("--expose takes a channel number");
            return false;
        }
        d.exposed.append(ch);
    }
    for (const QString &e : p.values("sensor")) {
        const QStringList parts = e.split('=');
        bool ok = false;
        const int ch = parts.value(0).toInt(&ok);
        if (parts.size() != 2 || !ok) {
            *error = QStringLiteral("--sensor takes CH=GAS, e.g. 2=H2S");
            return false;
        }
        d.sensors.insert(ch, parts.value(1));
    }
    for (const QString &e : p.values("refuse-write")) {
        RefusedWrite r{};
        if (!parseRefusedWrite(e, &r)) {
            *error = QStringLiteral("--refuse-write takes PAGE:REG[:CODE], e.g. 2:0100 or A:0240:3");
            return false;
        }
        o->refusedWrites.append(r);
    }
    // Same syntax as --refuse-write, but without a code. The stored code is 0 and is never read.
    for (const QString &e : p.values("garble-write")) {
        const QStringList parts = e.split(':');
        bool okPage = false, okReg = false;
        const uint page = parts.value(0).toUInt(&okPage, 16);
        const uint reg = parts.value(1).toUInt(&okReg, 16);
        if (parts.size() != 2 || !okPage || !okReg || page > 0xA || reg > 0x0FFF) {
            *error = QStringLiteral("--garble-write takes PAGE:REG, e.g. A:0003");
            return false;
        }
        o->garbledWrites.append({quint8(page), quint16(reg), 0});
    }
    if (!parseProbability(p, "drop-reply", &o->faults.dropReply, error)
        || !parseProbability(p, "corrupt-byte", &o->faults.corruptByte, error)
        || !parseProbability(p, "split-reply", &o->faults.splitReply, error)
        || !parseProbability(p, "late-reply", &o->faults.lateReply, error)
        || !parseProbability(p, "exception-reply", &o->faults.exceptionReply, error))
        return false;
    o->logPath = p.value("log");
    o->dumpPath = p.value("dump");
    o->linkPath = p.value("link");
    o->controlPath = p.value("control");
    o->firmwareOut = p.value("firmware-out");
    // Detector::validate makes the last check across the whole detector configuration.
    return Detector::validate(d, error);
}

// A Modbus request is complete as soon as its length and CRC say so, the way
// a detector's receiver sees the end of a frame one character time after its
// last byte; anything else (the wake-up words, broken frames) ends with the
// silence of --frame-gap-ms.
bool completeRequest(const QByteArray &frame, quint8 address)
{
    // At least 8 bytes and addressed to this detector or to broadcast address 0.
    if (frame.size() < 8 || (quint8(frame.at(0)) != address && frame.at(0) != 0))
        return false;
    const quint8 function = quint8(frame.at(1));
    int expected = 0;
    // Functions 3, 4 and 12 are 8 bytes and function 20 is 12. Functions 16, 14 and 15 are 9 plus
    // the byte count at index 6, so a write of 2 registers (count 4) is 13 bytes. Any other
    // function leaves expected at 0 and is never complete.
    if (function == 3 || function == 4)
        expected = 8;
    else if (function == 16)
        expected = 9 + quint8(frame.at(6));
    else if (function == 12)
        expected = 8;
    else if (function == 20)
        expected = 12;
    else if (function == 14 || function == 15)
        expected = 9 + quint8(frame.at(6));
    // The length must match exactly and the CRC must check.
    return expected == frame.size() && ModbusSlave::crcOk(frame);
}

// Where a whole request starts inside bytes that are not one: the pre-send
// and its request read together (the simulator was held off the processor for
// the 20 ms between them) are a broken frame followed by the request, as a
// detector's receiver, which sees the gap, would take them. 0 when there is
// no such request.
int requestInside(const QByteArray &bytes, quint8 address)
{
    // Starts at 1 and returns the first offset whose remaining bytes, up to the end, form a whole
    // request. Three broken bytes followed by an 8-byte read give 3.
    for (int start = 1; start + 8 <= bytes.size(); ++start)
        if (completeRequest(bytes.mid(start), address))
            return start;
    return 0;
}

// The register dump: a few "#" header lines, then "K P RRRR VVVV" per register.
// Written to a temporary file and renamed, so a reader never sees half a dump.
bool writeDump(const Options &o, const Detector &detector, int number, int requests, int answered,
               bool switchedOff)
{
    // No --dump path means nothing to write, which counts as success.
    if (o.dumpPath.isEmpty())
        return true;
    QSaveFile file(o.dumpPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const Detector::Counters &c = detector.counters();
    QString text;
    QTextStream s(&text);
    // `number` counts the dumps written, so readers can tell a new dump from the one before.
    s << "# ivra-detector-sim dump " << number << "\n";
    s << "# model " << detector.config().model << " layout p" << int(detector.config().layout)
      << " address " << o.address << " firmware " << detector.config().firmware << "\n";
    s << "# requests " << requests << " answered " << answered << " switched-off " << (switchedOff ? 1 : 0)
      << "\n";
    s << "# commits " << c.commits << " factory-stores " << c.factoryStores << " factory-restores "
      << c.factoryRestores << " program-exits " << c.programExits << " temperature-calibrations "
      << c.tempCalibrations << " ble-firmware-mode " << c.bleFirmwareMode << " switch-offs " << c.switchOffs
      << "\n";
    s.flush();
    // The register lines follow the header lines.
    text += detector.registers().dumpText();
    file.write(text.toUtf8());
    // commit() moves the finished file over the old dump.
    return file.commit();
}

// Points the --link path at the line, replacing an earlier link at once (a
// program that opens the path never finds it missing).
bool linkLine(const QString &linkPath, const QString &target)
{
    const QFileInfo existing(linkPath);
    // Refuses to replace anything at the path that is not a symbolic link.
    if (existing.exists() && !existing.isSymLink()) {
        std::fprintf(stderr, "ivra-detector-sim: %s exists and is not a symbolic link\n", qPrintable(linkPath));
        return false;
    }
    const QByteArray link = QFile::encodeName(linkPath);
    // The new link is made under "<path>.new" and renamed over the old one, since rename()
    // replaces its target in one step. A leftover .new from earlier is removed first.
    const QByteArray fresh = link + ".new";
    ::unlink(fresh.constData());
    if (::symlink(QFile::encodeName(target).constData(), fresh.constData()) != 0
        || ::rename(fresh.constData(), link.constData()) != 0) {
        ::unlink(fresh.constData());
        std::fprintf(stderr, "ivra-detector-sim: cannot link %s\n", qPrintable(linkPath));
        return false;
    }
    return true;
}

// The detector behind the line, in its start-up state: a restart makes a new one.
struct Unit
{
    // The members are built in declaration order, so the detector exists before the slave and
    // archive, which are built from it.
    explicit Unit(const Options &o)
        : detector(o.detector, wallMs()), slave(detector, o.address), archive(detector, o.archive, wallMs()),
          firmware(o.detector.model, o.address)
    {
        // A bootloader gets no archive. An archive with no record size is not published, though it
        // is still attached.
        if (!detector.isBootloader()) {
            if (archive.recordSize() > 0)
                archive.publish(detector.registers());
            slave.setArchive(&archive);
        }
        // The command-line refusals are applied to every new Unit, so they survive a restart.
        for (const RefusedWrite &r : o.refusedWrites)
            slave.refuseWrite(r.page, r.reg, r.code);
        firmware.setImagePath(o.firmwareOut);
        firmware.setUnacknowledgedBlock(o.firmwareNoAck);
        slave.setFirmware(&firmware);
    }
    Detector detector;
    ModbusSlave slave;
    const Archive archive;
    FirmwareReceiver firmware;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ivra-detector-sim"));

    Options o;
    QString error;
    // Option errors exit with 2; setup failures below exit with 1.
    if (!parseOptions(app, &o, &error)) {
        std::fprintf(stderr, "ivra-detector-sim: %s\n", qPrintable(error));
        return 2;
    }

    Log log;
    if (!log.open(o.logPath, &error)) {
        std::fprintf(stderr, "ivra-detector-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Held through a pointer so that a restart can swap in a new line.
    auto line = std::make_unique<PtyLine>();
    if (!line->open(&error)) {
        std::fprintf(stderr, "ivra-detector-sim: %s\n", qPrintable(error));
        return 1;
    }
    // The link is made before the path is printed, so it exists by the time a program learns of
    // the line.
    if (!o.linkPath.isEmpty() && !linkLine(o.linkPath, line->slavePath()))
        return 1;
    Control control;
    if (!control.open(o.controlPath, &error)) {
        std::fprintf(stderr, "ivra-detector-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Installed only after setup; until then the signals keep their default actions.
    installSignals();

    // A restart replaces the Unit, but FaultPlan lives outside it, so the fault sequence goes on
    // across a restart.
    auto unit = std::make_unique<Unit>(o);
    FaultPlan faults(o.faults);

    // The line is announced only once the detector is ready to answer, so a
    // program that opens it at once is not kept waiting for its wake-up echo.
    std::printf("%s\n", qPrintable(line->slavePath()));
    // stdout may be a pipe and so fully buffered. The flush lets the reader get the path at once.
    std::fflush(stdout);
    log.note(QStringLiteral("detector model %1 layout p%2 address %3 firmware %4 seed %5 on %6")
                 .arg(o.detector.model).arg(int(o.detector.layout)).arg(o.address)
                 .arg(unit->detector.config().firmware).arg(o.detector.seed).arg(line->slavePath()));

    // These counts are not reset by a restart, so they cover the whole run.
    int dumps = 0, requests = 0, answered = 0;
    bool switchedOff = false;
    int toggles = 0;
    QByteArray pending;
    // firstByteUs is used for baud pacing; lastByteUs measures the frame-ending silence.
    qint64 firstByteUs = 0, lastByteUs = 0;
    bool restarted = false;
    // A stall: until stallUntilUs the requests taken off the line wait in
    // `stalled`, and are answered in turn once it is over.
    bool stallDone = false;
    qint64 stallUntilUs = 0;
    QVector<QByteArray> stalled;
    bool quit = false;

    // Answers one frame taken off the line (a whole request or a broken frame).
    const auto handle = [&](const QByteArray &frame) {
        // Once switched off, every frame is only logged until a restart builds a new Unit.
        if (switchedOff) {
            log.note(QStringLiteral("switched off: no answer"));
            return;
        }
        // `requests` counts the earlier Answered or Unanswered outcomes. With --hangup-after 3,
        // the fourth request finds the line gone.
        const bool stopped = o.faults.stopAfter >= 0 && requests >= o.faults.stopAfter;
        const bool hangUp = o.faults.hangupAfter >= 0 && requests >= o.faults.hangupAfter;
        const bool restart = !restarted && o.restartAfter >= 0 && requests >= o.restartAfter;

        Outcome out = unit->slave.handle(frame, wallMs());
        for (const QString &n : out.notes)
            log.note(n);
        // Ignored and Deactiv outcomes send nothing, draw no fault and are not counted.
        if (out.kind == Outcome::Ignored || out.kind == Outcome::Deactiv)
            return;
        // The wake-up is exempt, so the hang-up and the restart land on a real request.
        if (hangUp && out.kind != Outcome::Activ) {
            // The request after the last answered one finds the line gone:
            // every earlier reply has been read by then.
            log.note(QStringLiteral("fault: line hung up after %1 requests").arg(requests));
            line->hangUp();
            quit = true;
            return;
        }
        if (restart && out.kind != Outcome::Activ) {
            // Switched off and on again: the new line takes the link first,
            // so that a program reopening the path after the hang-up reaches
            // the restarted detector, which remembers nothing of this one.
            restarted = true;
            // The new line is opened, and linked, before the old one is hung up. If that fails,
            // the run ends instead.
            auto fresh = std::make_unique<PtyLine>();
            if (!fresh->open(&error) || (!o.linkPath.isEmpty() && !linkLine(o.linkPath, fresh->slavePath()))) {
                log.note(QStringLiteral("fault: restart failed: %1").arg(error));
                line->hangUp();
                quit = true;
                return;
            }
            line->hangUp();
            line = std::move(fresh);
            // The new Unit forgets control-made refusals, exposures and firmware blocks. The
            // request that caused the restart is neither answered nor counted.
            unit = std::make_unique<Unit>(o);
            switchedOff = false;
            stalled.clear();
            log.note(QStringLiteral("fault: detector restarted after %1 requests, now on %2")
                         .arg(requests).arg(line->slavePath()));
            return;
        }
        // After --stop-after, each further request is logged but not answered or counted.
        if (stopped) {
            log.note(QStringLiteral("fault: stopped answering after %1 requests").arg(o.faults.stopAfter));
            return;
        }
        QByteArray reply = out.reply;
        FaultDecision fault;
        // Only Answered and Unanswered outcomes count as requests and draw a fault decision. The
        // injected faults change only Answered replies.
        if (out.kind == Outcome::Answered || out.kind == Outcome::Unanswered) {
            ++requests;
            fault = faults.next(reply.size());
            if (out.kind == Outcome::Answered) {
                for (const QString &n : fault.describe(o.faults))
                    log.note(n);
                // The injected exception replaces the answer, and a corruption may then hit the
                // exception reply.
                if (fault.exception)
                    reply = ModbusSlave::exceptionReply(o.address, out.function, o.faults.exceptionCode);
                // corruptIndex modulo the reply size picks the byte, which is XORed with
                // corruptMask.
                if (fault.corrupt && !reply.isEmpty())
                    reply[fault.corruptIndex % reply.size()] =
                        char(quint8(reply.at(fault.corruptIndex % reply.size())) ^ fault.corruptMask);
            }
        }
        // The address word in request bytes 2..3 gives the page (top 4 bits) and register (low
        // 12). Word 0xA003 matches "A:0003". Flipping the low bit of the last CRC byte breaks the
        // CRC of a reply that otherwise reports the write as taken.
        if (out.kind == Outcome::Answered && frame.size() >= 8 && quint8(frame.at(1)) == 16 && reply.size() > 2) {
            const quint16 word = quint16(quint8(frame.at(2)) << 8 | quint8(frame.at(3)));
            for (const RefusedWrite &g : o.garbledWrites)
                if (g.page == (word >> 12) && g.reg == (word & 0x0FFF)) {
                    reply[reply.size() - 1] = char(quint8(reply.at(reply.size() - 1)) ^ 0x01);
                    log.note(QStringLiteral("fault: reply to the write of %1:%2 garbled")
                                 .arg(g.page, 0, 16).arg(g.reg, 4, 16, QLatin1Char('0')));
                }
        }
        // A dropped reply is built but never sent, and is not counted as answered.
        if (!reply.isEmpty() && !fault.drop) {
            qint64 delayMs = o.replyDelayMs + (fault.late ? o.faults.lateMs : 0);
            sleepUs(delayMs * 1000);
            bool ok;
            // The reply is split only when splitAt falls inside it; otherwise it goes out whole.
            if (fault.split && fault.splitAt > 0 && fault.splitAt < reply.size()) {
                ok = line->write(reply.left(fault.splitAt), o.baud);
                sleepUs(qint64(o.faults.splitGapMs) * 1000);
                ok = line->write(reply.mid(fault.splitAt), o.baud) && ok;
            } else {
                ok = line->write(reply, o.baud);
            }
            // The reply is logged even when the line did not take it.
            log.tx(reply);
            if (!ok)
                log.note(QStringLiteral("the line did not take the reply (nobody reading)"));
            if (out.kind == Outcome::Answered)
                ++answered;
        }
        // The reply to the switch-off request itself still goes out before the detector falls
        // silent.
        if (out.switchOff) {
            switchedOff = true;
            log.note(QStringLiteral("detector switched off: no more answers"));
        }
    };

    while (!g_stop && !quit) {
        if (g_dumpRequested) {
            g_dumpRequested = 0;
            // Each dump gets the next number.
            writeDump(o, unit->detector, ++dumps, requests, answered, switchedOff);
        }
        // Applies one toggle for each SIGUSR2 received since the last pass.
        while (toggles != g_exposureToggles) {
            ++toggles;
            unit->detector.toggleExposure(o.exposeChannel);
            log.note(QStringLiteral("channel %1 %2").arg(o.exposeChannel)
                         .arg(unit->detector.exposed(o.exposeChannel) ? "exposed to gas" : "back in clean air"));
        }
        // Commands act on the current Unit, and each one's result is logged.
        for (const QString &command : control.lines())
            log.note(QStringLiteral("control: %1: %2").arg(command, applyControl(unit->detector, unit->slave, command)));
        // With no open line, a 100 ms poll on no descriptors acts as a sleep, so signals and
        // control commands are still taken.
        if (!line->isOpen()) {
            pollfd none{-1, 0, 0};
            poll(&none, 0, 100);
            continue;
        }
        const bool stalling = stallUntilUs > 0 && monotonicUs() < stallUntilUs;
        // After a stall the waiting frames are answered one per pass, in arrival order, before any
        // new bytes are read.
        if (!stalling && !stalled.isEmpty()) {
            // The stall is over: what came meanwhile is answered in turn.
            if (stallUntilUs > 0) {
                log.note(QStringLiteral("fault: stall over, answering %1 waiting frames").arg(stalled.size()));
                stallUntilUs = 0;
            }
            handle(stalled.takeFirst());
            continue;
        }

        // The 100 ms default keeps signals and commands checked. A pending partial frame waits
        // only for the rest of the frame gap, rounded up: a 4 ms gap with the last byte 1.5 ms ago
        // leaves 2500 us, so 3 ms.
        int timeoutMs = 100;
        if (completeRequest(pending, o.address)) {
            timeoutMs = 0;  // a request split off a broken frame: taken at once
        } else if (!pending.isEmpty()) {
            const qint64 left = lastByteUs + o.frameGapMs * 1000 - monotonicUs();
            timeoutMs = int(qBound<qint64>(0, (left + 999) / 1000, 100));
        }
        // During a stall, never sleep past its end.
        if (stalling)
            timeoutMs = int(qBound<qint64>(0, (stallUntilUs - monotonicUs() + 999) / 1000, timeoutMs));
        pollfd fds[2] = {{line->fd(), POLLIN, 0}, {control.fd(), POLLIN, 0}};
        const pollfd &p = fds[0];
        // The control pipe is polled only when one was opened.
        const int ready = poll(fds, control.fd() >= 0 ? 2 : 1, timeoutMs);
        // With only a command ready and nothing pending, the loop top reads it.
        if (ready > 0 && (fds[1].revents & POLLIN) && !(p.revents & POLLIN) && pending.isEmpty())
            continue;  // only a command: taken at the top of the loop
        // A signal interrupting poll() is not an error. With nothing complete pending, the pass
        // ends and the flags are checked.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (p.revents & POLLIN)) {
            const QByteArray bytes = line->readAvailable();
            if (!bytes.isEmpty()) {
                const qint64 now = monotonicUs();
                if (pending.isEmpty())
                    firstByteUs = now;
                pending += bytes;
                lastByteUs = now;
            }
            // After new bytes, the frame ends at once if the bytes hold a whole request, either
            // whole or at their tail. Otherwise it waits for more bytes or for silence.
            if (!completeRequest(pending, o.address) && !requestInside(pending, o.address))
                continue;
        } else if (!completeRequest(pending, o.address)
                   && (pending.isEmpty() || monotonicUs() - lastByteUs < o.frameGapMs * 1000)) {
            continue;
        }

        // A frame has ended: a whole request, or a silence.
        QByteArray frame = pending;
        pending.clear();
        if (!completeRequest(frame, o.address)) {
            // A request found at the tail stays pending, and the next pass (timeout 0) takes it at
            // once.
            if (const int start = requestInside(frame, o.address)) {
                pending = frame.mid(start);
                frame.truncate(start);
            }
        }
        // Waits until the request could have arrived at 10 bits a byte. 8 bytes at 9600 baud take
        // 8333 us from the first byte.
        if (o.baud > 0) {
            // On a real line the request itself takes ten bits a byte to arrive.
            sleepUs(firstByteUs + qint64(frame.size()) * 10 * 1000000 / o.baud - monotonicUs());
        }
        log.rx(frame);
        // The stall starts once, on the first whole request at or after --stall-after. That
        // request is the first to wait.
        if (!stallDone && o.stallAfter >= 0 && requests >= o.stallAfter && completeRequest(frame, o.address)) {
            stallDone = true;
            stallUntilUs = monotonicUs() + qint64(o.stallMs) * 1000;
            log.note(QStringLiteral("fault: detector stalls for %1 ms after %2 requests").arg(o.stallMs).arg(requests));
        }
        // While stalling, every frame waits, broken ones included.
        if (stallUntilUs > 0 && monotonicUs() < stallUntilUs) {
            stalled.append(frame);
            continue;
        }
        handle(frame);
    }

    // A final dump is written whether the loop ended on a signal, a hang-up or a poll error.
    writeDump(o, unit->detector, ++dumps, requests, answered, switchedOff);
    // Written at exit too. writeImage() writes only when blocks arrived since the last write.
    const QString image = unit->firmware.writeImage();
    if (!image.isEmpty())
        log.note(image);
    log.note(QStringLiteral("simulator stopped"));
    // The link goes with the simulator. Control's destructor removes the pipe.
    if (!o.linkPath.isEmpty())
        QFile::remove(o.linkPath);
    return 0;
}
