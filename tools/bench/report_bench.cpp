// Archive report throughput: an archive download file of N measurement
// records of a four-channel detector (every 7th with an alarm, every 97th a
// power-on record) exported to txt, CSV and xlsx in export mode 2 (full
// rows), one export per process so that each peak resident memory (VmHWM) is
// its own.
//
//   build-dir/bin/ivra-report-bench [records, default 32767]   runs all three
//   build-dir/bin/ivra-report-bench --one FILE.{txt,csv,xlsx} DIR records
//
// The table shows seconds, records per second and peak memory per format;
// the openpyxl comparison is tools/bench/report_openpyxl.py.
#include "archive_report.h"
#include "command.h"
#include "job_ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

namespace {

constexpr quint32 kT0 = 1700000000;

class QuietJob : public JobUi
{
public:
    void open(const QString &, const QString &, int, int) override {}
    void close() override {}
    void processEvents() override {}
    void setValue(int) override {}
    void setLabel(const QString &) override {}
    bool cancelled() const override { return false; }
    void showError(const QString &title, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask(const QString &, const QString &) override { return true; }
};

qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void writeArchive(const QString &path, int count)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < count; ++i) {
        QByteArray r(120, '\0');
        r[0] = char(i % 97 == 0 ? 0 : 4);
        qToLittleEndian<quint32>(quint32(i + 1), r.data() + 4);
        qToLittleEndian<quint32>(kT0 + quint32(i) * 60, r.data() + 8);
        qToLittleEndian<quint16>(80, r.data() + 16);
        qToLittleEndian<qint16>(2150, r.data() + 18);
        for (int k = 0; k < 4; ++k) {
            char *b = r.data() + 24 + 24 * k;
            qToLittleEndian<quint16>(i % 7 == 0 ? 0x0003 : 0, b + 2);
            qToLittleEndian<quint16>(quint16(1000 + k), b + 4);
            qToLittleEndian<quint16>(quint16(2000 + k), b + 6);
            qToLittleEndian<quint16>(quint16(i % 5000), b + 12);
            qToLittleEndian<quint16>(quint16(i % 3000), b + 14);
            qToLittleEndian<quint16>(0x0080, b + 16);
        }
        f.write(r.toHex().toUpper() + "\r\n");
    }
}

int runOne(const QString &out, const QString &dir, int records)
{
    Command cmd;
    cmd.device_code = 404;
    cmd.protocol_version = 1;
    cmd.channel_count = 4;
    const char *gases[4] = {"CH4", "CO", "H2S", "O2"};
    for (int k = 0; k < 4; ++k) {
        cmd.p1.channel[k].channel_page = qint16(k);
        cmd.p1.channel[k].display_format = 0x0080;
        qstrncpy(cmd.p1.channel[k].gas_formula, gases[k], 10);
    }
    QuietJob ui;
    ArchiveReport report(cmd, ui);
    report.setLogFolder(dir);
    report.file_archive_out = out;
    const qint64 before = peakKb();
    QElapsedTimer t;
    t.start();
    const bool ok = report.parce_archive_sync(4, 1234, 2);
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("%d %.3f %lld %lld %lld\n", ok ? 1 : 0, s, before, peakKb(),
                qint64(QFileInfo(out).size()));
    Q_UNUSED(records);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--one"))
        return runOne(args[2], args[3], args[4].toInt());

    const int records = args.size() > 1 ? args[1].toInt() : 32767;
    QTemporaryDir dir;
    writeArchive(dir.filePath(QStringLiteral("IVRAM00001234.txt")), records);
    std::printf("ivra-report-bench: export of %d records, mode 2 (full rows), four channels\n%s, %s, %s\n\n",
                records, qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)),
                qPrintable(QSysInfo::prettyProductName()), qPrintable(QSysInfo::currentCpuArchitecture()));
    std::printf("format  records        s      rec/s   peak RSS kB (start/end)   bytes\n");
    for (const char *suffix : {"txt", "csv", "xlsx"}) {
        const QString out = dir.filePath(QStringLiteral("report.") + QLatin1String(suffix));
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--one"), out, dir.path(), QString::number(records)});
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 5 || f[0] != "1") {
            std::fprintf(stderr, "%s export failed\n", suffix);
            return 1;
        }
        const double s = f[1].toDouble();
        std::printf("%-6s  %7d  %7.3f  %9.0f   %8s/%-8s  %12s\n", suffix, records, s, records / s,
                    f[2].constData(), f[3].constData(), f[4].constData());
        if (qEnvironmentVariableIsSet("IVRA_KEEP_REPORT"))
            QFile::copy(out, qEnvironmentVariable("IVRA_KEEP_REPORT") + QStringLiteral(".") + QLatin1String(suffix));
    }
    return 0;
}
