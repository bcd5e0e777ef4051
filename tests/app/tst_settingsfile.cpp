// The application settings file "ini": eight positional lines, CR LF, UTF-8.
#include "full_disk.h"
#include "globals.h"
#include "iofile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The eight globals are listed in their line order in the file, the same order setValues uses.
QStringList currentValues()
{
    return {dir, dir_firmware, file_config_in, file_config_out,
            file_archive_in, file_archive_out, file_firmware_in, LanguageTrans};
}

void setValues(const QStringList &values)
{
    // values.value(i) gives an empty string past the end of the list, so a shorter list blanks the
    // remaining values and setValues({}) clears all eight.
    QString *targets[] = {&dir, &dir_firmware, &file_config_in, &file_config_out,
                          &file_archive_in, &file_archive_out, &file_firmware_in, &LanguageTrans};
    for (int i = 0; i < 8; ++i)
        *targets[i] = values.value(i);
}

QString desktop()
{
    // The first desktop location stands in for an empty first line, and it is an empty string when
    // the platform reports none.
    return QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;
    QString iniPath() const { return folder.path() + QStringLiteral("/ini"); }

private slots:
    void init()
    {
        // Creating the temporary folder can fail, and every path in the tests is built on it.
        QVERIFY(folder.isValid());
        // Each test starts with no ini file, the settings pointed at the temporary folder and all
        // eight values empty.
        QFile::remove(iniPath());
        SetSettingsFolder(folder.path());
        setValues({});
    }

    // Resets the settings folder once all the tests are done.
    void cleanupTestCase() { SetSettingsFolder(QString()); }

    void savesEightCrLfLinesAndReadsThemBack()
    {
        // Cyrillic text and spaces inside values check that the file is written as UTF-8 and that
        // inner spaces are kept.
        const QStringList values = {
            QStringLiteral("/home/техник/Рабочий стол"), QStringLiteral("/opt/прошивки"),
            QStringLiteral("/home/a/conf in.txt"), QStringLiteral("/home/a/conf_out.txt"),
            QStringLiteral("/home/a/log/405_12.txt"), QStringLiteral("/home/a/report.xlsx"),
            QStringLiteral("/home/a/fw.hex"), QStringLiteral("Ivra_Configuration_en_US.")};
        QVERIFY(FileLoad()); // creates the file and sets its path
        setValues(values);
        FileSave();

        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The expected bytes are the eight values joined by CR LF with a final CR LF, encoded as
        // UTF-8.
        QCOMPARE(file.readAll(), (values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        file.close();

        // A stale first value and empty others show that a load overwrites all eight.
        setValues({QStringLiteral("stale")});
        QVERIFY(FileLoad());
        QCOMPARE(currentValues(), values);
    }

    void missingFileIsCreatedEmpty()
    {
        // A value left from before has to be cleared when the file turns out to be new.
        LanguageTrans = QStringLiteral("left over");
        QVERIFY(FileLoad());
        QCOMPARE(filename, iniPath());
        QVERIFY(QFile::exists(iniPath()));
        // The file is created with nothing in it, and every value is empty except the first, which
        // falls back to the desktop.
        QCOMPARE(QFileInfo(iniPath()).size(), qint64(0));
        QStringList expected{QString(), "", "", "", "", "", "", ""};
        expected[0] = desktop();
        QCOMPARE(currentValues(), expected);
    }

    void readsWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // The placeholder is replaced with desktop() in the test itself, because that path depends
        // on the machine.
        QTest::addColumn<QStringList>("expected"); // "<desktop>" stands for the desktop folder

        const QStringList eight = {"/d", "/fw", "/cin", "/cout", "/ain", "/aout", "/fwin",
                                   "Ivra_Configuration_en_US."};
        QTest::newRow("LF line ends")
            << QByteArray("/d\n/fw\n/cin\n/cout\n/ain\n/aout\n/fwin\nIvra_Configuration_en_US.\n")
            << eight;
        QTest::newRow("no line end after the last line")
            << QByteArray("/d\r\n/fw\r\n/cin\r\n/cout\r\n/ain\r\n/aout\r\n/fwin\r\nIvra_Configuration_en_US.")
            << eight;
        QTest::newRow("lines beyond the eighth are ignored")
            << QByteArray("/d\r\n/fw\r\n/cin\r\n/cout\r\n/ain\r\n/aout\r\n/fwin\r\nIvra_Configuration_en_US.\r\n"
                          "extra 1\r\nextra 2\r\n")
            << eight;
        QTest::newRow("short file: missing lines are empty")
            << QByteArray("/d\r\n/fw\r\n")
            << QStringList{"/d", "/fw", "", "", "", "", "", ""};
        QTest::newRow("line 8 deleted")
            << QByteArray("/d\r\n/fw\r\n/cin\r\n/cout\r\n/ain\r\n/aout\r\n/fwin\r\n")
            << QStringList{"/d", "/fw", "/cin", "/cout", "/ain", "/aout", "/fwin", ""};
        QTest::newRow("surrounding white space is dropped")
            << QByteArray("  /d  \r\n\t/fw\r\n")
            << QStringList{"/d", "/fw", "", "", "", "", "", ""};
        QTest::newRow("empty first line gives the desktop")
            << QByteArray("\r\n/fw\r\n")
            << QStringList{"<desktop>", "/fw", "", "", "", "", "", ""};
        QTest::newRow("byte-order mark of an editor")
            << QByteArray("\xEF\xBB\xBF/d\r\n/fw\r\n")
            << QStringList{"/d", "/fw", "", "", "", "", "", ""};
        // These bytes are not valid UTF-8, and the expected result drops the whole line, so the
        // first value falls back to the desktop.
        QTest::newRow("Windows-1251 line is not taken")
            << QByteArray("C:\\\xCF\xF0\xE8\xE1\xEE\xF0\r\n/fw\r\n")
            << QStringList{"<desktop>", "/fw", "", "", "", "", "", ""};
        // A first line of 1,048,576 bytes is dropped, yet /fw and /cin still land on the second
        // and third values.
        QTest::newRow("over-long line keeps the following lines in place")
            << (QByteArray(1 << 20, 'x') + "\r\n/fw\r\n/cin\r\n")
            << QStringList{"<desktop>", "/fw", "/cin", "", "", "", "", ""};

        // Every byte value from 0 to 255, four times over (1024 bytes), gives no usable line at
        // all.
        QByteArray binary;
        for (int round = 0; round < 4; ++round)
            for (int b = 0; b < 256; ++b)
                binary += char(b);
        QTest::newRow("binary file")
            << binary << QStringList{"<desktop>", "", "", "", "", "", "", ""};
        QTest::newRow("NUL bytes inside a line")
            << QByteArray("/d\0evil\r\n/fw\r\n", 13)
            << QStringList{"<desktop>", "/fw", "", "", "", "", "", ""};
    }

    void readsWhatCanBeRead()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, expected);
        {
            // The block closes the file before it is loaded.
            QFile file(iniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), qint64(contents.size()));
        }
        // Two stale values show that the load replaces them even when the file is short.
        setValues({QStringLiteral("stale"), QStringLiteral("stale")});
        QVERIFY(FileLoad());
        expected.replaceInStrings(QStringLiteral("<desktop>"), desktop());
        QCOMPARE(currentValues(), expected);
    }

    void valueWithLineBreakDoesNotShiftTheOthers()
    {
        QVERIFY(FileLoad());
        // Values holding CR LF or LF would split into extra lines when written; the test expects
        // those two values to come back empty while the others stay in their places.
        setValues({"/d", "/fw", "/c\r\nin", "/cout", "/ain", "/aout", "/fw\nin",
                   "Ivra_Configuration_en_US."});
        FileSave();
        setValues({});
        QVERIFY(FileLoad());
        QCOMPARE(currentValues(), (QStringList{"/d", "/fw", "", "/cout", "/ain", "/aout", "",
                                               "Ivra_Configuration_en_US."}));
    }

    void unopenableFileLeavesValuesAndSavingIsHarmless_data()
    {
        QTest::addColumn<bool>("iniIsFolder");
        QTest::newRow("ini is a folder") << true;
        QTest::newRow("settings folder does not exist") << false;
    }

    void unopenableFileLeavesValuesAndSavingIsHarmless()
    {
        QFETCH(bool, iniIsFolder);
        if (iniIsFolder) {
            // A folder named ini takes the file's place, so it cannot be opened as a file.
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ini")));
        } else {
            SetSettingsFolder(folder.path() + QStringLiteral("/missing"));
        }
        const QStringList before = {"/d", "/fw", "/cin", "/cout", "/ain", "/aout", "/fwin",
                                    "Ivra_Configuration_en_US."};
        setValues(before);
        // A failed load returns false and leaves all eight values as they were.
        QVERIFY(!FileLoad());
        QCOMPARE(currentValues(), before);

        FileSave(); // must neither crash nor replace the folder
        if (iniIsFolder) {
            // The folder is still there after the save and is removed so later tests can use the
            // path.
            QVERIFY(QFileInfo(iniPath()).isDir());
            QVERIFY(QDir(folder.path()).rmdir(QStringLiteral("ini")));
        } else {
            QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/missing")));
        }
    }

    // Closing the program on a full disk: the new settings cannot be written,
    // the file keeps the previous ones (language, folders) and the caller
    // learns why.
    void failedSaveKeepsThePreviousFile_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("full file system") << true;
        QTest::newRow("file size limit") << false;
    }

    void failedSaveKeepsThePreviousFile()
    {
        QFETCH(bool, tmpfs);
        // The disk lives in a subfolder, so its filler and any leftovers stay apart from the main
        // settings folder.
        const QString place = folder.path() + QStringLiteral("/disk");
        QVERIFY(QDir().mkpath(place));
        std::unique_ptr<FullDisk> disk;
        if (tmpfs) {
            disk = std::make_unique<FullDisk>(place);
            // Without a mounted file system the full-disk row cannot be staged, so it is skipped
            // with the reason given.
            if (!disk->mounted())
                QSKIP(qPrintable(disk->error()));
        }
        SetSettingsFolder(place);
        const QStringList before = {"/home/a", "/home/a/fw", "/home/a/c.txt", "/home/a/c2.txt",
                                    "/home/a/log/405_1.txt", "/home/a/r.csv", "/home/a/fw/1.hex",
                                    "Ivra_Configuration_en_US."};
        // A first successful save sets down the previous contents that the failed save must keep.
        QVERIFY(FileLoad());
        setValues(before);
        QVERIFY(FileSave());
        QFile ini(place + QStringLiteral("/ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray previous = ini.readAll();
        ini.close();

        // The new values are longer and in another language, so a partial write would show up in
        // the bytes.
        setValues({QStringLiteral("/home/техник/Рабочий стол/новые отчёты"), "/fw2", "/c3", "/c4", "/l5", "/r6",
                   "/f7", "Ivra_Configuration_ru_RU."});
        QString reason;
        {
            // The size limit exists only inside the block, so it is lifted before the file is read
            // back and reloaded.
            std::unique_ptr<FileSizeLimit> limit;
            if (tmpfs)
                QVERIFY(disk->fill());
            else
                limit = std::make_unique<FileSizeLimit>(8);
            // The save has to return false and give a reason through the pointer.
            QVERIFY(!FileSave(&reason));
        }
        QVERIFY(!reason.isEmpty());

        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), previous);
        ini.close();
        // No half-written temporary file is left beside it.
        QStringList files = QDir(place).entryList(QDir::Files | QDir::Hidden);
        // A file named filler is set aside, so only ini may remain in the folder.
        files.removeOne(QStringLiteral("filler"));
        QCOMPARE(files, QStringList{QStringLiteral("ini")});
        setValues({});
        QVERIFY(FileLoad());
        QCOMPARE(currentValues(), before);
        // The settings folder goes back to the shared temporary folder for later tests.
        SetSettingsFolder(folder.path());
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
