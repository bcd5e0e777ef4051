// Firmware update throughput: image bytes per second of a firmware transfer
// through FirmwareTransfer against the detector simulator pacing its bytes at
// 115200 baud, in mode 0 (image bytes, function 14) and mode 1 (HEX records,
// function 15), beside the wire-time bound of the same blocks (pre-send,
// request and reply, 10 bits a byte), and the cost of one block beyond its
// wire time and the 20 ms the pre-send waits for an answer that never comes.
// Then a configuration-file load into the largest detector that has a
// configuration file, beside the wire time of its writes.
//
//   build-dir/bin/ivra-firmware-bench [image bytes, 20000 to 501760, default 500000] [dialog]
//
// With "dialog" the transfers run under the program's own progress dialog
// (DialogJobUi over a shown window, offscreen without a display) instead of
// a job without a face, to show what repainting it costs a block.
#include "accounts.h"
#include "command.h"
#include "command_link.h"
#include "config_file.h"
#include "dialog_job_ui.h"
#include "firmware_images.h"
#include "firmware_transfer.h"
#include "quiet_job.h"
#include "sim_process.h"
#include "wire_requests.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int kBaud = 115200;
constexpr double kPreSendWaitMs = 20;

double wireMs(qint64 bytes) { return double(bytes) * 10 * 1000 / kBaud; }

// When the progress display of a job was open: the transfer proper, without
// the preparation's waits.
struct OpenSpan
{
    QElapsedTimer timer;
    qint64 openedNs = 0, closedNs = 0;
    OpenSpan() { timer.start(); }
    double ms() const { return (closedNs - openedNs) / 1e6; }
};

// A job without an operator or a face, timed.
class TimedJob : public QuietJob
{
public:
    OpenSpan span;
    void open(const QString &, const QString &, int, int) override { span.openedNs = span.timer.nsecsElapsed(); }
    void close() override { span.closedNs = span.timer.nsecsElapsed(); }
};

// The program's progress dialog, timed the same way.
class TimedDialogJob : public DialogJobUi
{
public:
    using DialogJobUi::DialogJobUi;
    OpenSpan span;
    void open(const QString &label, const QString &cancelText, int minimum, int maximum) override
    {
        span.openedNs = span.timer.nsecsElapsed();
        DialogJobUi::open(label, cancelText, minimum, maximum);
    }
    void close() override
    {
        DialogJobUi::close();
        span.closedNs = span.timer.nsecsElapsed();
    }
};

struct FirmwareResult
{
    bool ok = false;
    int blocks = 0;
    qint64 wireBytes = 0;    // blocks only: pre-send, request and reply
    double transferMs = 0;   // progress display open to closed
    double totalMs = 0;      // Read_Firmware as a whole
};

FirmwareResult runFirmware(const QString &hex, int mode, const QByteArray &image, const QString &dir,
                           QWidget *window)
{
    FirmwareResult r;
    SimProcess sim;
    const QString out = dir + QStringLiteral("/image%1.bin").arg(mode);
    if (!sim.start({"--model", "420", "--layout", "p1", "--steady", "--baud", QString::number(kBaud),
                    "--firmware-out", out})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return r;
    }
    Command cmd;
    if (!connectCommand(cmd, sim.portPath(), 420, 1))
        return r;
    TimedJob quiet;
    TimedDialogJob dialog(window);
    JobUi &ui = window ? static_cast<JobUi &>(dialog) : quiet;
    FirmwareTransfer fw(cmd, ui);
    fw.file_firmware_in = hex;
    QElapsedTimer total;
    total.start();
    r.ok = fw.Read_Firmware(mode);
    r.totalMs = total.nsecsElapsed() / 1e6;
    r.transferMs = window ? dialog.span.ms() : quiet.span.ms();
    sim.stop();

    for (const WireRequest &b : firmwareBlocks(wireRequests(sim.log()))) {
        ++r.blocks;
        r.wireBytes += 5 + b.requestBytes + b.replyBytes;
        r.ok = r.ok && b.attempts == 1;
    }
    QFile f(out);
    r.ok = r.ok && f.open(QIODevice::ReadOnly) && f.readAll() == image;
    return r;
}

struct ConfigResult
{
    bool ok = false;
    double loadMs = 0, writeMs = 0;
    int requests = 0;
    qint64 wireBytes = 0;
};

// The configuration of one simulated detector saved, loaded and written
// into a second one of the same model, both paced at 115200 baud.
ConfigResult runConfig(quint16 model, int layout, const QString &dir)
{
    ConfigResult r;
    const QStringList common{"--model", QString::number(model), "--layout", layout ? "p1" : "p0", "--steady",
                             "--baud", QString::number(kBaud)};
    TimedJob ui;
    const QString file = dir + "/config.txt";
    {
        SimProcess a;
        if (!a.start(common + QStringList{"--seed", "1"}))
            return r;
        Command cmd;
        if (!connectCommand(cmd, a.portPath(), model, layout))
            return r;
        cmd.Read_Param_All();
        ConfigFile config(cmd, ui);
        config.file_config_out = file;
        if (!config.Write_config())
            return r;
    }
    SimProcess b;
    if (!b.start(common + QStringList{"--seed", "2"}))
        return r;
    Command cmd;
    if (!connectCommand(cmd, b.portPath(), model, layout))
        return r;
    cmd.Read_Param_All();
    cmd.login_name = login_creator;
    ConfigFile config(cmd, ui);
    config.file_config_in = file;
    QElapsedTimer t;
    t.start();
    if (!config.Read_config())
        return r;
    r.loadMs = t.nsecsElapsed() / 1e6;
    const int from = b.log().size();
    t.restart();
    r.ok = cmd.Write_All_Param(false);
    r.writeMs = t.nsecsElapsed() / 1e6;
    for (const WireRequest &w : wireRequests(b.log(), from)) {
        ++r.requests;
        // The pre-send of every request but model 404's.
        r.wireBytes += (model == 404 ? 0 : 5) + w.requestBytes + w.replyBytes;
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const bool withDialog = argc > 2 && QByteArray(argv[2]) == "dialog";
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int size = argc > 1 ? qBound(20000, atoi(argv[1]), 501760) : 500000;
    QWidget window;
    if (withDialog) {
        window.resize(800, 600);
        window.show();
    }
    QTextStream out(stdout);
    out << "ivra-firmware-bench: a " << size << "-byte image into model 420, simulator paced at " << kBaud
        << " baud" << (withDialog ? ", under the progress dialog" : "") << "\n"
        << QDateTime::currentDateTime().toString(Qt::ISODate) << ", " << QSysInfo::prettyProductName() << ", "
        << QSysInfo::currentCpuArchitecture() << "\n\n";
    if (!haveObjcopy()) {
        out << "objcopy (binutils) is not installed\n";
        return 1;
    }
    QTemporaryDir dir;
    // Mode 0: a complete flash image from 0x08000000 (identity at
    // 0x08004C00); mode 1: an application image at 0x08040000.
    const QByteArray flash = firmwareImage(size, 0x4C00, 0, 5);
    const QByteArray application = firmwareImage(size, 0, 420);
    const QString flashHex = objcopyHexFile(dir.filePath("flash"), flash, 0x08000000u);
    const QString applicationHex = objcopyHexFile(dir.filePath("application"), application, 0x08040000u);

    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg("case", -28).arg("blocks", 6).arg("transfer s", 10).arg("B/s", 7).arg("bound B/s", 9)
               .arg("ratio", 6).arg("+20ms B/s", 9).arg("ms/block", 8).arg("beyond ms", 9);
    out.flush();
    int failures = 0;
    const struct { const char *name; QString hex; int mode; const QByteArray *image; } cases[] = {
        {"mode 0, function 14 (420)", flashHex, 1, &flash},
        {"mode 1, function 15 (420)", applicationHex, 1, &application},
    };
    for (const auto &c : cases) {
        const FirmwareResult r = runFirmware(c.hex, c.mode, *c.image, dir.path(), withDialog ? &window : nullptr);
        const double wire = wireMs(r.wireBytes);
        const double withPreSend = wire + r.blocks * kPreSendWaitMs;
        const double seconds = r.transferMs / 1000;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(c.name, -28).arg(r.blocks, 6).arg(seconds, 10, 'f', 2)
                   .arg(size / seconds, 7, 'f', 0).arg(size / (wire / 1000), 9, 'f', 0)
                   .arg(wire / r.transferMs, 6, 'f', 3).arg(size / (withPreSend / 1000), 9, 'f', 0)
                   .arg(r.transferMs / qMax(1, r.blocks), 8, 'f', 2)
                   .arg((r.transferMs - withPreSend) / qMax(1, r.blocks), 9, 'f', 2)
            << (r.ok ? "" : "   FAILED") << "   (whole update " << QString::number(r.totalMs / 1000, 'f', 2)
            << " s)\n";
        out.flush();
        failures += r.ok ? 0 : 1;
    }

    // Model 420 under the second protocol has the largest configuration file
    // (six channels); the ten-channel 430 has none.
    const ConfigResult c = runConfig(420, 1, dir.path());
    out << "\nconfiguration file into 420 p1: load " << QString::number(c.loadMs, 'f', 1) << " ms, writes "
        << QString::number(c.writeMs, 'f', 1) << " ms for " << c.requests << " requests, " << c.wireBytes
        << " bytes, wire time " << QString::number(wireMs(c.wireBytes), 'f', 1) << " ms, ratio "
        << QString::number(wireMs(c.wireBytes) / c.writeMs, 'f', 3) << (c.ok ? "" : "   FAILED") << "\n";
    failures += c.ok ? 0 : 1;
    return failures ? 1 : 0;
}
