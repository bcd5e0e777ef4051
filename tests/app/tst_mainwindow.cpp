// The main window: fixed form, start-up look, model table, application
// language and its persistence through the settings file.
#include "mainwindow.h"
#include "device_models.h"

#include "command.h"
#include "command_link.h"
#include "full_disk.h"
#include "globals.h"
#include "iofile.h"
#include "modal_answerer.h"
#include "pty_peer.h"
#include "testpaths.h"
#include "widget_lookup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Names of the left-hand command widgets that must stay hidden in the start-up look and in the
// no-device look; the tests loop over the whole list and pass each name as the failure message, so
// a failure names the widget.
const char *const CommandColumn[] = {
    "pushButtonBootloader",       "pushButtonReadFactorySettings", "pushButton_Save_Param",
    "pushButton_Read_Param",      "checkBoxAutoupdate",            "pushButtonLoadConfigDevice",
    "pushButtonSaveConfigPC",     "pushButtonBootloader_Ble",      "pushButton_TurnOffDevice",
    "pushButtonSaveFactorySettings"};

// Returns the whole settings file "ini" of the folder, or an empty array when it cannot be opened,
// so a missing file and an empty one compare alike.
QByteArray readIni(const QString &folder)
{
    QFile file(folder + QStringLiteral("/ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the folder's "ini" with exactly these bytes; a failed open is recorded as a test
// failure but only returns from this helper, not from the calling test.
void writeIni(const QString &folder, const QByteArray &contents)
{
    QFile file(folder + QStringLiteral("/ini"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// A detector on a pseudo-terminal that acknowledges every register write
// (or refuses it with a Modbus exception), installed as the program's link.
class DetectorOnPty
{
public:
    // With acknowledges true each accepted request gets the normal Modbus reply; with false each
    // gets an exception reply, so the same peer serves both the success and the refusal tests.
    explicit DetectorOnPty(bool acknowledges)
    {
        peer.setResponder([acknowledges](const QByteArray &frame) {
            // Only Write Multiple Registers requests (function 0x10) with a good CRC and at least
            // the eight bytes of a minimal frame are answered; anything else gets a
            // default-constructed Reply.
            if (!PtyPeer::hasGoodCrc(frame) || frame.size() < 8 || quint8(frame.at(1)) != 0x10)
                return PtyPeer::Reply();
            // The Modbus acknowledgement of 0x10 is the request's first six bytes (slave,
            // function, start address, register count); the refusal keeps the slave byte and sends
            // function 0x10 with the 0x80 error bit, plus exception code 2.
            const QByteArray reply = acknowledges
                ? frame.left(6)
                : frame.left(1) + QByteArray::fromHex("9002"); // illegal data address
            return PtyPeer::answer(PtyPeer::withCrc(reply));
        });
        // The line is opened only after the peer is started, on the peer's slave side.
        peer.start();
        // The peer answers register writes only: no wake-up, no model.
        opened = openLineWithoutHandshake(cmd, peer.slavePath());
        // From here on the window under test talks through this Command; the destructor puts back
        // the instance captured in previous.
        Command::setInstance(&cmd);
    }
    // Restores the instance that was installed before construction, which in these tests is the
    // fresh Command made by init().
    ~DetectorOnPty() { Command::setInstance(previous); }

    // Register writes received: (address word, first value), oldest first.
    QVector<QPair<quint16, quint16>> writes() const
    {
        // Decodes every logged frame that is a well-formed 0x10 request: bytes 2–3 are the
        // big-endian start address and bytes 7–8 the first value, after the byte count at 6. At
        // least 11 bytes are needed: seven of header, two of value, two of CRC. Example: 01 10 A7
        // 00 00 01 02 00 01 plus CRC yields (0xA700, 1).
        QVector<QPair<quint16, quint16>> result;
        for (const PtyPeer::Frame &frame : peer.frames()) {
            const QByteArray &b = frame.bytes;
            if (PtyPeer::hasGoodCrc(b) && b.size() >= 11 && quint8(b.at(1)) == 0x10)
                result.append({quint16(quint8(b.at(2)) << 8 | quint8(b.at(3))),
                               quint16(quint8(b.at(7)) << 8 | quint8(b.at(8)))});
        }
        return result;
    }

    // Members are initialised in declaration order, so this captures the old instance before the
    // constructor body installs cmd; on destruction the destructor body restores it before cmd and
    // then peer are destroyed.
    Command *previous = Command::installed();
    PtyPeer peer;
    Command cmd;
    // Stays false when the line cannot be opened; every test using the detector checks it first.
    bool opened = false;
};

} // namespace

// Each test row runs between init() and cleanup(), so every window gets its own empty settings
// folder, an empty language and a fresh Command.
class TestMainWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    // The Command installed as the instance for the current row; cleanup() uninstalls it before
    // destroying it.
    std::unique_ptr<Command> command;

    // Sets the global MainWindow_ptr to the new window and shows it; isVisible() on a child is
    // false while its top-level window is hidden, so the visibility checks need the window shown.
    std::unique_ptr<MainWindow> makeWindow()
    {
        auto window = std::make_unique<MainWindow>();
        MainWindow_ptr = window.get();
        window->show();
        return window;
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        // Settings written when a window closes land in this row's temporary folder and are gone
        // with it.
        SetSettingsFolder(folder->path());
        // Emptied so each window takes its start language from the settings file alone, not from
        // an earlier row.
        LanguageTrans.clear();
        // Every case starts on a fresh Command: no device, offline, nobody logged in.
        command = std::make_unique<Command>();
        Command::setInstance(command.get());
    }

    void cleanup()
    {
        // The instance is unset before its Command is destroyed, so no pointer to a deleted
        // Command stays installed.
        Command::setInstance(nullptr);
        command.reset();
        SetSettingsFolder(QString());
    }

    // Rows cover both protocol layouts with both buttons; language is the code expected in the
    // trailer and in the register write, 0 for Russian and 1 for English.
    void detectorLanguageIsWritten_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("language");
        QTest::newRow("layout p0, Russian") << 0 << "radioButtonLanguageRus_2" << 0;
        QTest::newRow("layout p0, English") << 0 << "radioButtonLanguageEn_2" << 1;
        QTest::newRow("layout p1, Russian") << 1 << "radioButtonLanguageRus_2" << 0;
        QTest::newRow("layout p1, English") << 1 << "radioButtonLanguageEn_2" << 1;
    }

    // Clicking a detector-language button must set only the active layout's trailer, send exactly
    // one register write, turn autoupdate off with its refresh timer, clear the status bar and
    // leave no modal box open.
    void detectorLanguageIsWritten()
    {
        QFETCH(int, protocol);
        QFETCH(QString, button);
        QFETCH(int, language);
        DetectorOnPty detector(true);
        QVERIFY(detector.opened);
        Command &cmd = detector.cmd;
        cmd.protocol_version = qint16(protocol);
        // Both trailers start at 7, a code neither button gives, so the layout that must not
        // change can be told apart.
        cmd.p0.trailer.device_language = 7;
        cmd.p1.trailer.device_language = 7;
        auto w = makeWindow();
        // A message placed beforehand so the test can prove the handler clears it.
        w->statusBar()->showMessage(QStringLiteral("old message"));
        auto *autoupdate = child<QCheckBox>(w.get(), "checkBoxAutoupdate");
        // Precondition: ticking autoupdate starts the refresh timer, so its stopping afterwards is
        // due to the language click.
        autoupdate->setChecked(true);
        QVERIFY(w->RefreshTimer()->isActive());

        child<QRadioButton>(w.get(), button.toLatin1().constData())->click();

        QCOMPARE(int(protocol == 0 ? cmd.p0.trailer.device_language : cmd.p1.trailer.device_language), language);
        QCOMPARE(int(protocol == 0 ? cmd.p1.trailer.device_language : cmd.p0.trailer.device_language), 7);
        // The list must hold one entry only: register 0xA700 with the chosen code as its value.
        QCOMPARE(detector.writes(), (QVector<QPair<quint16, quint16>>{{0xA700, quint16(language)}}));
        QVERIFY(!autoupdate->isChecked());
        QVERIFY(!w->RefreshTimer()->isActive());
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // When the detector answers with exception code 2 the window must show one error box and a
    // status message, yet keep the button checked and the new code in the p1 trailer.
    void refusedDetectorLanguageIsReported()
    {
        DetectorOnPty detector(false);
        QVERIFY(detector.opened);
        detector.cmd.protocol_version = 1;
        auto w = makeWindow();
        QString title;
        QString text;
        // Answers the first message box that opens (polled, since the handler
        // processes events before it talks to the detector).
        QTimer poll;
        // Polled every 10 ms; the timer still fires while the click is blocked inside the message
        // box's modal loop.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Records the first modal message box seen, stops polling so a later box would stay
            // unanswered, and accepts it so the click can return.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                poll.stop();
                box->accept();
            }
        });
        poll.start();
        auto *english = child<QRadioButton>(w.get(), "radioButtonLanguageEn_2");
        // Returns only after the box has been accepted by the poll above, so title and text are
        // filled by the time of the checks.
        english->click();
        QCOMPARE(title, QStringLiteral("Ошибка"));
        QCOMPARE(text, QStringLiteral("Ошибка обмена данными\n"
                                      "Прибор отказался выполнить запрос (ответ-исключение Modbus, код 2)."));
        QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Ошибка обмена данными"));
        QVERIFY(english->isChecked());
        QCOMPARE(int(detector.cmd.p1.trailer.device_language), 1);
    }

    // With the fresh Command no line is open: choosing English still stores 1 in the p0 trailer,
    // and no error appears in the status bar.
    void offlineDetectorLanguageNeedsNoDetector()
    {
        Command::instance().protocol_version = 0;
        auto w = makeWindow();
        child<QRadioButton>(w.get(), "radioButtonLanguageEn_2")->click();
        QCOMPARE(int(Command::instance().p0.trailer.device_language), 1);
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
    }

    // Creating the window sends nothing; destroying it sends exactly one write, 0 to register
    // 0xA254, and writes the settings file.
    void closingSendsTheExitCommandOnce()
    {
        DetectorOnPty detector(true);
        QVERIFY(detector.opened);
        auto w = makeWindow();
        QVERIFY(detector.writes().isEmpty());
        w.reset();
        QCOMPARE(detector.writes(), (QVector<QPair<quint16, quint16>>{{0xA254, 0}}));
        QVERIFY(QFileInfo::exists(folder->path() + QStringLiteral("/ini")));
    }

    // The form fixes both minimum and maximum size, so a larger resize is clamped back to 970 by
    // 700.
    void windowIsFixedAt970x700()
    {
        auto w = makeWindow();
        QCOMPARE(w->minimumSize(), QSize(970, 700));
        QCOMPARE(w->maximumSize(), QSize(970, 700));
        w->resize(1200, 900);
        QCOMPARE(w->size(), QSize(970, 700));
    }

    void formGeometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        // Geometries are relative to each widget's parent, which is why the address spin box is at
        // (0, 10) inside its stack.
        QTest::newRow("tab widget") << "tabWidget" << QRect(200, 10, 760, 645);
        QTest::newRow("update firmware") << "pushButtonBootloader" << QRect(10, 13, 170, 40);
        QTest::newRow("read parameters") << "pushButton_Read_Param" << QRect(10, 151, 125, 40);
        QTest::newRow("auto") << "checkBoxAutoupdate" << QRect(150, 161, 50, 20);
        QTest::newRow("factory save") << "pushButtonSaveFactorySettings" << QRect(10, 382, 170, 40);
        // The two language boxes and the address stack stand clear of the
        // factory-save button, of each other and of the status bar.
        QTest::newRow("application language") << "groupBoxLanguage" << QRect(10, 426, 170, 62);
        QTest::newRow("detector language") << "groupBoxLanguage_2" << QRect(10, 490, 170, 61);
        QTest::newRow("address stack") << "stackedWidgetModbusAddress" << QRect(10, 556, 171, 46);
        QTest::newRow("address spin box") << "spinBoxModbusAddress" << QRect(0, 10, 171, 26);
        QTest::newRow("address button") << "pushButtonModbusAddress" << QRect(180, 550, 20, 100);
        // Channel stacks: two columns, the rows alternating the order of the
        // odd and even channel.
        const QPoint grid[10] = {{0, 0},     {370, 0},   {370, 300}, {0, 300},   {0, 600},
                                 {370, 600}, {370, 900}, {0, 900},   {0, 1200},  {370, 1200}};
        // Twenty rows, named stackedWidget_<tab>_<k> for tabs 1 and 2 and k from 0 to 9, all 370
        // by 300.
        for (int tab = 1; tab <= 2; ++tab) {
            for (int k = 0; k < 10; ++k) {
                const QString name = QStringLiteral("stackedWidget_%1_%2").arg(tab).arg(k);
                QTest::newRow(qPrintable(name)) << name << QRect(grid[k], QSize(370, 300));
            }
        }
    }

    void formGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // The window is never shown here; only the geometry set on each named child is compared.
        MainWindow w;
        QCOMPARE(child(&w, name.toLatin1().constData())->geometry(), geometry);
    }

    // Before any device is known the window shows only the application language, the address
    // stack, the menu and an empty status bar, with both timers stopped.
    void startUpLookShowsOnlyLanguageAndMenu()
    {
        auto w = makeWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ivra Configuration v1.15"));
        QVERIFY(!child(w.get(), "tabWidget")->isVisible());
        for (const char *name : CommandColumn)
            QVERIFY2(!child(w.get(), name)->isVisible(), name);
        QVERIFY(!child(w.get(), "groupBoxLanguage_2")->isVisible());
        QVERIFY(!child(w.get(), "spinBoxModbusAddress")->isVisible());
        QVERIFY(!child(w.get(), "pushButtonModbusAddress")->isVisible());
        QVERIFY(!child(w.get(), "groupBoxAccessLevel")->isVisible());
        QVERIFY(!child(w.get(), "groupBoxDevice")->isVisible());

        QVERIFY(child(w.get(), "groupBoxLanguage")->isVisible());
        QVERIFY(child(w.get(), "radioButtonLanguageRus")->isVisible());
        QVERIFY(child(w.get(), "radioButtonLanguageEn")->isVisible());
        auto *address = child<QStackedWidget>(w.get(), "stackedWidgetModbusAddress");
        QVERIFY(address->isVisible());
        // At start-up the address stack is on page 1, not the page holding the spin box, which
        // stays hidden.
        QCOMPARE(address->currentIndex(), 1);
        QVERIFY(w->menuBar()->isVisible());
        QVERIFY(w->statusBar()->isVisible());
        QVERIFY(w->statusBar()->currentMessage().isEmpty());
        QVERIFY(!w->RefreshTimer()->isActive());
        QVERIFY(!w->CalibrationTimer()->isActive());
    }

    void modelTable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("offCode");
        QTest::addColumn<double>("timeUnit");
        // Expected window-title suffix for the model; "-" marks a code that keeps the no-device
        // look.
        QTest::addColumn<QString>("titleSuffix"); // "-" : no-device look
        QTest::addColumn<bool>("bleAndDeviceLanguage");

        // Before each row the image holds 3 channels, off code 99 and unit 2.0,
        // so that rows that change nothing show it.
        QTest::newRow("411 M1") << 411 << true << 1 << 7 << 0.9375 << " , устройство Ivra M1" << false;
        QTest::newRow("412 M1") << 412 << true << 1 << 170 << 1.0 << " , устройство Ivra M1" << false;
        QTest::newRow("404 M4") << 404 << true << 4 << 7 << 1.0 << " , устройство Ivra M4" << true;
        QTest::newRow("405 M4") << 405 << true << 4 << 170 << 1.0 << " , устройство Ivra M4" << true;
        QTest::newRow("406 M4") << 406 << true << 4 << 170 << 1.0 << " , устройство Ivra M4" << true;
        QTest::newRow("420 M4 Plus") << 420 << true << 6 << 170 << 1.0 << " , устройство Ivra M4Plus" << true;
        QTest::newRow("421 M4 Plus") << 421 << true << 4 << 170 << 1.0 << " , устройство Ivra M4Plus" << true;
        // Code 430 is known and sets ten channels, yet keeps the no-device look: no title suffix
        // and no tab widget.
        QTest::newRow("430 ten channels, no look") << 430 << true << 10 << 170 << 1.0 << "-" << false;
        QTest::newRow("999 bootloader") << 999 << true << 3 << 99 << 2.0 << " , устройство Bootloader" << false;
        // An unknown code makes Update_Dev return false and leaves channels, off code and time
        // unit at their preset 3, 99 and 2.0.
        QTest::newRow("unknown 407") << 407 << false << 3 << 99 << 2.0 << "-" << false;
    }

    void modelTable()
    {
        QFETCH(int, code);
        QFETCH(bool, known);
        QFETCH(int, channels);
        QFETCH(int, offCode);
        QFETCH(double, timeUnit);
        QFETCH(QString, titleSuffix);
        QFETCH(bool, bleAndDeviceLanguage);

        auto w = makeWindow();
        Command &cmd = Command::instance();
        // Preset values no known model uses, so a row whose model leaves a field alone still shows
        // 3, 99 or 2.0.
        cmd.channel_count = 3;
        cmd.channel_off_code = 99;
        cmd.device_time_unit_s = 2.0;

        // device_code is stored even for an unknown code; only the return value and the untouched
        // fields tell it apart.
        QCOMPARE(w->Update_Dev(static_cast<unsigned short>(code)), known);
        QCOMPARE(int(cmd.device_code), code);
        QCOMPARE(int(cmd.channel_count), channels);
        QCOMPARE(int(cmd.channel_off_code), offCode);
        QCOMPARE(cmd.device_time_unit_s, timeUnit);

        w->Update_Tab();
        const bool noDevice = titleSuffix == QLatin1String("-");
        // Without a connection the window works on the model's image
        // offline, and says so (the bootloader and an unknown code are no
        // detector image).
        const QString offline = known && code != 999
            ? QStringLiteral(" — автономный режим: ") + models::displayName(quint16(code))
            : QString();
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("Ivra Configuration v1.15") + (noDevice ? QString() : titleSuffix) + offline);
        const bool bootloader = code == 999;
        // The bootloader look keeps the firmware-update and turn-off buttons but hides the tabs,
        // the parameter save and autoupdate.
        QCOMPARE(child(w.get(), "tabWidget")->isVisible(), !noDevice && !bootloader);
        QCOMPARE(child(w.get(), "pushButtonBootloader")->isVisible(), !noDevice);
        QCOMPARE(child(w.get(), "pushButton_TurnOffDevice")->isVisible(), !noDevice);
        QCOMPARE(child(w.get(), "pushButton_Save_Param")->isVisible(), !noDevice && !bootloader);
        QCOMPARE(child(w.get(), "checkBoxAutoupdate")->isVisible(), !noDevice && !bootloader);
        QCOMPARE(child(w.get(), "pushButtonBootloader_Ble")->isVisible(), bleAndDeviceLanguage);
        QCOMPARE(child(w.get(), "groupBoxLanguage_2")->isVisible(), bleAndDeviceLanguage);
        // The status bar stays empty only when there is neither a look nor an offline note, which
        // among these rows is the unknown code 407 alone.
        QCOMPARE(w->statusBar()->currentMessage().isEmpty(), noDevice && offline.isEmpty());

        // Losing the device returns the window to its start-up look.
        w->Update_Dev(0);
        w->Update_Tab();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ivra Configuration v1.15"));
        QVERIFY(!child(w.get(), "tabWidget")->isVisible());
        for (const char *name : CommandColumn)
            QVERIFY2(!child(w.get(), name)->isVisible(), name);
        QVERIFY(!child(w.get(), "groupBoxLanguage_2")->isVisible());
    }

    void hiddenModelButtonsSelectTheirModel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        // The M5P button selects code 430, the ten-channel model with no look.
        QTest::newRow("M1") << "radioButtonDeviceM1" << 412;
        QTest::newRow("M4") << "radioButtonDeviceM4" << 404;
        QTest::newRow("M4P") << "radioButtonDeviceM4P" << 420;
        QTest::newRow("M5P") << "radioButtonDeviceM5P" << 430;
        QTest::newRow("Bl") << "radioButtonDevice999" << 999;
    }

    void hiddenModelButtonsSelectTheirModel()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        auto w = makeWindow();
        child<QRadioButton>(w.get(), button.toLatin1().constData())->click();
        QCOMPARE(int(Command::instance().device_code), code);
    }

    void hiddenAccessButtonsLogIn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // Each access button fills the login name and password of its row and sets login_done to
        // 1.
        QTest::newRow("user") << "radioButtonNameUser" << "User" << "6283";
        QTest::newRow("administrator") << "radioButtonNameAdmin" << "Admin" << "9150";
        QTest::newRow("production") << "radioButtonNameIndustry" << "Quorl" << "5038";
    }

    void hiddenAccessButtonsLogIn()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, password);
        auto w = makeWindow();
        child<QRadioButton>(w.get(), button.toLatin1().constData())->click();
        const Command &cmd = Command::instance();
        QCOMPARE(cmd.login_name, name);
        QCOMPARE(cmd.login_password, password);
        QCOMPARE(int(cmd.login_done), 1);
    }

    // The spin box allows up to 255, and each value set is copied at once into modbus_address.
    void modbusAddressFollowsTheSpinBox()
    {
        auto w = makeWindow();
        auto *spin = child<QSpinBox>(w.get(), "spinBoxModbusAddress");
        QCOMPARE(spin->maximum(), 255);
        spin->setValue(17);
        QCOMPARE(int(Command::instance().modbus_address), 17);
        spin->setValue(255);
        QCOMPARE(int(Command::instance().modbus_address), 255);
    }

    void startLanguageFromSettings_data()
    {
        // The eighth line of the settings file names the language catalogue; English is chosen
        // only for an exact, case-sensitive match that includes the trailing dot, and everything
        // else, empty included, gives Russian.
        QTest::addColumn<QByteArray>("line8");
        QTest::addColumn<bool>("english");
        QTest::newRow("exact English name") << QByteArray("Ivra_Configuration_en_US.") << true;
        QTest::newRow("Russian name") << QByteArray("Ivra_Configuration_ru_RU.") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("other case") << QByteArray("ivra_configuration_en_us.") << false;
        QTest::newRow("without the dot") << QByteArray("Ivra_Configuration_en_US") << false;
    }

    void startLanguageFromSettings()
    {
        QFETCH(QByteArray, line8);
        QFETCH(bool, english);
        // Seven CR LF pairs make seven empty lines, so the row's bytes land on line eight.
        writeIni(folder->path(), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + line8 + "\r\n");
        auto w = makeWindow();
        QCOMPARE(child<QRadioButton>(w.get(), "radioButtonLanguageEn")->isChecked(), english);
        QCOMPARE(child<QRadioButton>(w.get(), "radioButtonLanguageRus")->isChecked(), !english);
        QCOMPARE(child<QGroupBox>(w.get(), "groupBoxLanguage")->title(),
                 english ? QStringLiteral("Application language") : QStringLiteral("Язык приложения"));
        // LanguageTrans is set from the file to exactly one of the two language constants.
        QCOMPARE(LanguageTrans, english ? LanguageEnglish : LanguageRussian);
    }

    // Switching language must retranslate form texts, tab titles, menu and actions, while keeping
    // the window's own title and its no-device look.
    void switchingLanguageRetranslatesTheForm()
    {
        auto w = makeWindow();
        QCOMPARE(LanguageTrans, LanguageRussian);
        child<QRadioButton>(w.get(), "radioButtonLanguageEn")->click();
        QCOMPARE(LanguageTrans, LanguageEnglish);
        QCOMPARE(child<QGroupBox>(w.get(), "groupBoxLanguage")->title(), QStringLiteral("Application language"));
        QCOMPARE(child<QRadioButton>(w.get(), "radioButtonLanguageEn")->text(), QStringLiteral("English"));
        QCOMPARE(child<QPushButton>(w.get(), "pushButtonBootloader")->text(), QStringLiteral("Update device\nfirmware"));
        QCOMPARE(child<QTabWidget>(w.get(), "tabWidget")->tabText(0), QStringLiteral("Device information"));
        QCOMPARE(w->menuBar()->actions().value(0)->text(), QStringLiteral("Menu"));
        QCOMPARE(w->findChild<QAction *>(QStringLiteral("action_connect"))->text(), QStringLiteral("Connect to device"));
        // The rebuild after the switch restores the title the form's own text replaced.
        QCOMPARE(w->windowTitle(), QStringLiteral("Ivra Configuration v1.15"));
        QVERIFY(!child(w.get(), "tabWidget")->isVisible());

        child<QRadioButton>(w.get(), "radioButtonLanguageRus")->click();
        QCOMPARE(LanguageTrans, LanguageRussian);
        QCOMPARE(child<QGroupBox>(w.get(), "groupBoxLanguage")->title(), QStringLiteral("Язык приложения"));
        QCOMPARE(child<QPushButton>(w.get(), "pushButtonBootloader")->text(),
                 QStringLiteral("Обновление версии ПО\nустройства"));
        QCOMPARE(w->menuBar()->actions().value(0)->text(), QStringLiteral("Меню"));
    }

    void englishIsKeptAcrossARestart()
    {
        {
            auto w = makeWindow();
            child<QRadioButton>(w.get(), "radioButtonLanguageEn")->click();
        }
        // The first window has been destroyed in the block above, which wrote the file: eight CR
        // LF lines split on LF give nine pieces, the last one empty, and each line keeps its CR.
        const QList<QByteArray> lines = readIni(folder->path()).split('\n');
        QCOMPARE(lines.size(), 9); // eight lines, each ended by CR LF
        QCOMPARE(lines.at(7), QByteArray("Ivra_Configuration_en_US.\r"));

        // Cleared so the second window can only learn English from the file written above.
        LanguageTrans.clear();
        auto w = makeWindow();
        QVERIFY(child<QRadioButton>(w.get(), "radioButtonLanguageEn")->isChecked());
        QCOMPARE(child<QGroupBox>(w.get(), "groupBoxLanguage")->title(), QStringLiteral("Application language"));
    }

    void catalogueInTheWorkingDirectoryComesFirst()
    {
        // A catalogue named like the English one but holding the Russian texts,
        // placed in the working directory, wins over the one beside the program.
        const QString russian = ivraBinDir() + QStringLiteral("/Ivra_Configuration_ru_RU.qm");
        QVERIFY(QFile::exists(russian));
        QVERIFY(QFile::copy(russian, folder->path() + QStringLiteral("/Ivra_Configuration_en_US.qm")));
        // The working directory is restored before the comparison, so a failing check does not
        // leave the process inside the temporary folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        auto w = makeWindow();
        child<QRadioButton>(w.get(), "radioButtonLanguageEn")->click();
        const QString title = child<QGroupBox>(w.get(), "groupBoxLanguage")->title();
        w.reset();
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(title, QStringLiteral("Язык приложения"));
    }

    // On close, the global dir is saved as line one and file_firmware_in as line seven, as UTF-8,
    // and the language stays Russian on line eight.
    void closingSavesTheRememberedPaths()
    {
        auto w = makeWindow();
        dir = QStringLiteral("/home/техник/архив");
        file_firmware_in = QStringLiteral("/home/техник/fw.hex");
        w.reset();
        const QList<QByteArray> lines = readIni(folder->path()).split('\n');
        QCOMPARE(lines.value(0), QString("/home/техник/архив\r").toUtf8());
        QCOMPARE(lines.value(6), QString("/home/техник/fw.hex\r").toUtf8());
        QCOMPARE(lines.value(7), QByteArray("Ivra_Configuration_ru_RU.\r"));
    }

    // A directory named ini makes saving fail; the window must still start in Russian, close
    // without stopping the test, and clear MainWindow_ptr when destroyed.
    void unwritableSettingsDoNotStopTheWindow()
    {
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("ini")));
        auto w = makeWindow();
        QVERIFY(child<QRadioButton>(w.get(), "radioButtonLanguageRus")->isChecked());
        child<QRadioButton>(w.get(), "radioButtonLanguageEn")->click();
        w.reset(); // saves into a folder named ini: skipped
        QVERIFY(QFileInfo(folder->path() + QStringLiteral("/ini")).isDir());
        QCOMPARE(MainWindow_ptr, static_cast<MainWindow *>(nullptr));
    }

    // Qt's own texts (message-box buttons, the file dialog) follow the
    // program's language.
    void qtTextsFollowTheLanguage_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("expected"); // Yes, No, Cancel, the file dialog's folder caption
        // Expected Yes, No and Cancel texts and the file dialog's folder caption in Russian; the
        // same list serves the first and the last row.
        const QStringList russian{"&Да", "&Нет", "Отмена", "Перейти к:"};
        QTest::newRow("Russian at start") << QStringList() << russian;
        QTest::newRow("English") << QStringList{"radioButtonLanguageEn"} << QStringList{"&Yes", "&No", "Cancel", "Look in:"};
        QTest::newRow("back to Russian") << QStringList{"radioButtonLanguageEn", "radioButtonLanguageRus"} << russian;
    }

    // The message box and file dialog are Qt's own; the clicks in the row decide which
    // translations are installed before they are built.
    void qtTextsFollowTheLanguage()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, expected);
        auto w = makeWindow();
        for (const QString &name : clicks)
            child<QRadioButton>(w.get(), qPrintable(name))->click();
        QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, w.get());
        QFileDialog files(w.get());
        // Only the widget-based dialog has a child label named lookInLabel; a native one would
        // leave the lookup null.
        files.setOption(QFileDialog::DontUseNativeDialog);
        const auto *lookIn = files.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE((QStringList{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                              box.button(QMessageBox::Cancel)->text(), lookIn->text()}),
                 expected);
    }

    // Closing the program keeps the language and the remembered folders when
    // the disk is full, and says that the new ones were not saved.
    void closingOnAFullDisk_data()
    {
        QTest::addColumn<QString>("disk"); // "room", "full" (a full tmpfs) or "limit" (a file size limit)
        QTest::newRow("disk with room") << "room";
        QTest::newRow("full file system") << "full";
        QTest::newRow("file size limit") << "limit";
    }

    void closingOnAFullDisk()
    {
        QFETCH(QString, disk);
        const QString place = folder->path() + QStringLiteral("/disk");
        QVERIFY(QDir().mkpath(place));
        // Made only for the full row; when the tmpfs cannot be mounted the row is skipped with the
        // reason given by FullDisk.
        std::unique_ptr<FullDisk> tmpfs;
        if (disk == "full") {
            tmpfs = std::make_unique<FullDisk>(place);
            if (!tmpfs->mounted())
                QSKIP(qPrintable(tmpfs->error()));
        }
        // Moves the settings file into place so the disk conditions below apply to it.
        SetSettingsFolder(place);
        // Eight CR LF lines whose first line is loaded into dir at start-up, as the check that
        // follows proves.
        const QByteArray previous("/home/a\r\n/home/a/fw\r\n\r\n\r\n\r\n\r\n/home/a/fw/1.hex\r\nIvra_Configuration_ru_RU.\r\n");
        writeIni(place, previous);
        auto w = makeWindow();
        QCOMPARE(dir, QStringLiteral("/home/a"));
        dir = QStringLiteral("/home/техник/новая папка");

        // Collects the title and text of each modal box opened while it lives, so the close below
        // does not block the test.
        ModalAnswerer answers;
        {
            // The file size limit lives only around close and destruction, so reading the file
            // afterwards is not affected.
            std::unique_ptr<FileSizeLimit> limit;
            if (disk == "full")
                QVERIFY(tmpfs->fill());
            else if (disk == "limit")
                limit = std::make_unique<FileSizeLimit>(8);
            w->close();
            // The window saves at close and again when destroyed, yet exactly one error box is
            // expected below.
            w.reset(); // saves once more on the way out
        }
        // With room on the disk nothing is reported and the new folder is written as line one.
        if (disk == "room") {
            QCOMPARE(answers.count(), 0);
            QVERIFY(readIni(place).startsWith(QString("/home/техник/новая папка\r\n").toUtf8()));
            return;
        }
        // A failed save must leave the file byte for byte as it was, not truncated or half
        // written.
        QCOMPARE(readIni(place), previous);
        QCOMPARE(answers.titles(), QStringList{QStringLiteral("Ошибка")});
        const QString text = answers.texts().value(0);
        // Only the start, naming the file, and the end of the message are checked; the error
        // detail between them is not.
        QVERIFY2(text.startsWith(QStringLiteral("Настройки программы не сохранены в файл %1/ini:\n").arg(place)),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\nВ файле остались прежние настройки.")), qPrintable(text));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
