// The installed program: `cmake --install` into a temporary prefix, started
// from another folder with a fresh home. It must find its catalogues (English
// texts when the settings ask for English) and its manual under the prefix,
// and keep "ini" and "log" in the user's data folder, not beside itself.
// The program names its folders and the catalogue it loaded in the logging
// category "ivra.files", which this test reads on standard error.
#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void installedProgram();
};

namespace {

// Runs `program` with `args`; empty on success, else what went wrong.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(p.readAll());
    return QString();
}

// Starts the installed program from `workdir` with a fresh home, reads its
// "ivra.files" lines until the catalogue line, stops it and returns them.
QString startAndStop(const QString &prefix, const QString &home, const QString &dataHome, const QString &workdir)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ivra.files.debug=true"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(workdir);
    program.start(prefix + QStringLiteral("/bin/ivra-configuration"), QStringList());
    if (!program.waitForStarted())
        return program.errorString();
    // Both lines are written before the window shows.
    QString log;
    QElapsedTimer waited;
    waited.start();
    while (!log.contains(QStringLiteral("the menu reads")) && waited.elapsed() < 20000
           && program.state() == QProcess::Running) {
        program.waitForReadyRead(200);
        log += QString::fromLocal8Bit(program.readAllStandardError());
    }
    program.terminate();
    program.waitForFinished(10000);
    return log + QString::fromLocal8Bit(program.readAllStandardError());
}

} // namespace

void TestInstall::installedProgram()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString prefix = tmp.filePath(QStringLiteral("prefix"));
    const QString home = tmp.filePath(QStringLiteral("home"));
    const QString dataHome = tmp.filePath(QStringLiteral("data"));
    const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere"));
    for (const QString &d : {home, dataHome, elsewhere})
        QVERIFY(QDir().mkpath(d));

    // The build folder is the one above the programs' folder.
    const QString build = QDir(ivraBinDir() + QStringLiteral("/..")).absolutePath();
    const QString failed = run(QStringLiteral("cmake"), {QStringLiteral("--install"), build,
                                                         QStringLiteral("--prefix"), prefix});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const QString share = prefix + QStringLiteral("/share/ivra-configuration");
    const QString manual = share + QStringLiteral("/Руководство пользователя Ivra Configuration 05.04.2022.pdf");
    for (const QString &file : {prefix + QStringLiteral("/bin/ivra-configuration"),
                                share + QStringLiteral("/Ivra_Configuration_ru_RU.qm"),
                                share + QStringLiteral("/Ivra_Configuration_en_US.qm"), manual,
                                prefix + QStringLiteral("/share/applications/ivra-configuration.desktop"),
                                prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/ivra-configuration.svg")})
        QVERIFY2(QFileInfo::exists(file), qPrintable(file + QStringLiteral(" not installed")));

    // First start: no settings yet. The program makes its data folder and an
    // empty settings file there, and starts in Russian.
    const QString userFolder = dataHome + QStringLiteral("/ivra-configuration");
    QString log = startAndStop(prefix, home, dataHome, elsewhere);
    QVERIFY2(log.contains(QStringLiteral("installed - catalogues and manual in %1 - ini and log in %2 - manual present")
                              .arg(share, userFolder)),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("\"Ivra_Configuration_ru_RU.\" loaded - Qt's texts follow - the menu reads \"Меню\"")),
             qPrintable(log));
    QVERIFY(QFileInfo::exists(userFolder + QStringLiteral("/ini")));

    // Second start: the settings ask for English (line 8); the English
    // catalogue comes from the prefix, not from the working folder.
    {
        QFile ini(userFolder + QStringLiteral("/ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("\r\n").repeated(7) + "Ivra_Configuration_en_US.\r\n");
    }
    log = startAndStop(prefix, home, dataHome, elsewhere);
    QVERIFY2(log.contains(QStringLiteral("\"Ivra_Configuration_en_US.\" loaded - Qt's texts follow - the menu reads \"Menu\"")),
             qPrintable(log));

    // Nothing was written beside the program or in the folder it was started from.
    QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/bin/ini")));
    QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("/bin/log")));
    QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
