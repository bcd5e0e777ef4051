// The main window's firmware buttons on a simulated detector: the update
// through the file dialog and the question, ending with the model's success
// text and the image in the detector; a file refused before anything is
// sent; the BLE module put into firmware mode.
#include "dialog_job_ui.h"
#include "firmware_images.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "program_look.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QtTest>

class tst_e2e_firmware : public QObject
{
    Q_OBJECT
private slots:
    void update();
    void bleFirmwareMode();
    void progressPicture();
};

void tst_e2e_firmware::update()
{
    if (!haveObjcopy())
        QSKIP("objcopy (binutils) is not installed");
    MainWindowFixture w;
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString image = files.filePath("image.bin");
    QVERIFY2(w.connect({"--model", "412", "--layout", "p1", "--steady", "--firmware-out", image}, 412, "Admin"),
             qPrintable(w.error));

    // A file for another model: refused, naming both models, not a byte of it sent.
    const QString foreign = objcopyHexFile(files.filePath("foreign"), firmwareImage(2000, 0, 420), 0x08040000u);
    int before = w.sim->log().size();
    {
        ModalAnswerer answers(ModalAnswerer::chooseFile(foreign));
        w.button("pushButtonBootloader")->click();
        QCOMPARE(answers.titles(), (QStringList{"Файл прошивки", "Обновление версии ПО", "Ошибка"}));
        QCOMPARE(answers.texts().last(),
                 QStringLiteral("Файл прошивки предназначен для другой модели: прибор M1 (412), файл для M4 Plus (420)"));
    }
    QVERIFY(firmwareBlocks(wireRequests(w.sim->log(), before)).isEmpty());

    // The model's own image: sent, ended, and the success text shown.
    const QByteArray bytes = firmwareImage(3000, 0, 412);
    const QString hex = objcopyHexFile(files.filePath("m1"), bytes, 0x08040000u);
    before = w.sim->log().size();
    {
        ModalAnswerer answers(ModalAnswerer::chooseFile(hex));
        w.button("pushButtonBootloader")->click();
        QCOMPARE(answers.titles(), (QStringList{"Файл прошивки", "Обновление версии ПО", "Обновление версии ПО"}));
        QCOMPARE(answers.texts().mid(1),
                 (QStringList{"Загрузить в устройство?", "Контроллер успешно прошит"}));
    }
    QCOMPARE(file_firmware_in, hex);
    QCOMPARE(QDir(dir_firmware), QDir(files.path()));
    const QVector<WireRequest> sent = wireRequests(w.sim->log(), before);
    QVERIFY(!firmwareBlocks(sent).isEmpty());
    QCOMPARE(toStrings(withoutFirmwareBlocks(sent)), QStringList{"T(16, A, 0003, 3)"});
    // The detector wrote its image when the end register came.
    QCOMPARE(fileBytes(image), bytes);
}

void tst_e2e_firmware::bleFirmwareMode()
{
    {
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady"}, 420, "Admin"), qPrintable(w.error));
        w.child<QCheckBox>("checkBoxAutoupdate")->setChecked(true);
        ModalAnswerer answers;
        w.button("pushButtonBootloader_Ble")->click();
        QCOMPARE(answers.count(), 0);
        // The detector took it: the status bar says what was done.
        QCOMPARE(w.status(), QStringLiteral("Модуль BLE переведён в режим прошивки"));
        QVERIFY(!w.child<QCheckBox>("checkBoxAutoupdate")->isChecked());
        QVERIFY(w.sim->requestDump());
        QCOMPARE(w.sim->dump().counter("ble-firmware-mode"), 1);
    }
    // A detector that refuses it: the operator is told.
    MainWindowFixture w;
    QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady", "--refuse-write", "A:0702"}, 420, "Admin"),
             qPrintable(w.error));
    ModalAnswerer answers;
    w.button("pushButtonBootloader_Ble")->click();
    QCOMPARE(answers.titles(), QStringList{"Ошибка"});
    QCOMPARE(answers.texts(), QStringList{"Ошибка обмена данными\n"
                                          "Прибор отказался выполнить запрос (ответ-исключение Modbus, код 2)."});
    QCOMPARE(w.status(), QStringLiteral("Ошибка обмена данными"));
}

// Pictures of the transfer's progress dialog with the time left, for a person
// to look at: set IVRA_SCREENSHOT_DIR.
void tst_e2e_firmware::progressPicture()
{
    const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("IVRA_SCREENSHOT_DIR not set");
    applyProgramLook();
    QWidget window;
    window.resize(800, 600);
    window.show();
    DialogJobUi ui(&window);
    ui.open("Выполнение процесса...", "Завершить", 0, 100);
    ui.progress_dialog->show();
    QVERIFY(ui.progress_dialog->grab().save(folder + "/firmware-progress-start.png"));
    ui.setValue(37);
    ui.setLabel("Выполнение процесса,\nосталось 154 секунд");
    QCoreApplication::processEvents();
    QVERIFY(ui.progress_dialog->grab().save(folder + "/firmware-progress.png"));
    ui.close();
}

QTEST_MAIN(tst_e2e_firmware)
#include "tst_e2e_firmware.moc"
