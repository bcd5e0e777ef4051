// The main window's two configuration-file buttons on a simulated detector:
// saving the image to the file the operator names, a refused file that sends
// nothing, and a good file written to the detector and committed.
#include "main_window_fixture.h"
#include "modal_answerer.h"

#include <QFileDialog>
#include <QtTest>

namespace {

// Write requests (function 16) the simulator received after `from` entries
// of its log, the clock writes of the refresh aside.
int writesAfter(const SimProcess &sim, int from, bool *committed = nullptr)
{
    const QVector<SimLogEntry> log = sim.log();
    int writes = 0;
    for (int i = from; i < log.size(); ++i) {
        const SimLogEntry &e = log[i];
        if (e.kind != "RX" || e.bytes.size() < 8 || quint8(e.bytes[1]) != 16)
            continue;
        const int reg = (quint8(e.bytes[2]) << 8 | quint8(e.bytes[3])) & 0x0FFF;
        if (committed && reg == 0x0240)
            *committed = true;
        // The refresh after every command sets the detector's clock.
        if (reg < 0x00FE || reg > 0x0101)
            ++writes;
    }
    return writes;
}

} // namespace

class tst_e2e_config_file : public QObject
{
    Q_OBJECT
private slots:
    void saveRefuseLoad();
};

void tst_e2e_config_file::saveRefuseLoad()
{
    MainWindowFixture w;
    QVERIFY2(w.connect({"--model", "405", "--layout", "p1", "--steady"}, 405, "Admin"), qPrintable(w.error));
    const QString saved = w.folder->filePath("saved.txt");

    {
        ModalAnswerer answers(ModalAnswerer::chooseFile(saved));
        w.button("pushButtonSaveConfigPC")->click();
        QVERIFY2(!answers.titles().contains("Ошибка"), qPrintable(answers.texts().join('\n')));
    }
    QCOMPARE(QFileInfo(saved).size(), qint64(3764));
    // The status bar names the file it went to.
    QCOMPARE(w.status(), QStringLiteral("Конфигурация сохранена в файл %1").arg(QDir::toNativeSeparators(saved)));
    QCOMPARE(file_config_out, saved);
    QCOMPARE(QDir(dir), QDir(w.folder->path()));

    // A file of another size: refused, nothing written to the detector.
    const QString wrong = w.folder->filePath("wrong.txt");
    {
        QFile f(wrong);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, '0'));
    }
    int before = w.sim->log().size();
    {
        ModalAnswerer answers(ModalAnswerer::chooseFile(wrong));
        w.button("pushButtonLoadConfigDevice")->click();
        QVERIFY(answers.texts().contains("Ошибка размера файла конфигурации"));
    }
    QCOMPARE(writesAfter(*w.sim, before), 0);

    // The saved file: written and committed.
    before = w.sim->log().size();
    {
        ModalAnswerer answers(ModalAnswerer::chooseFile(saved));
        w.button("pushButtonLoadConfigDevice")->click();
        QVERIFY2(!answers.titles().contains("Ошибка"), qPrintable(answers.texts().join('\n')));
    }
    bool committed = false;
    const int writes = writesAfter(*w.sim, before, &committed);
    QVERIFY2(writes > 5, qPrintable(QString::number(writes)));
    QVERIFY(committed);
    QCOMPARE(file_config_in, saved);
}

QTEST_MAIN(tst_e2e_config_file)
#include "tst_e2e_config_file.moc"
