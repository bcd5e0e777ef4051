// The device options page: the option bits each box sets in the layout in
// use, the layout p1 LED and battery fields, the acknowledgement box summing
// up the channels (and a redraw that changes it leaving them alone), the
// navigation table and start type, the model's widgets, and the buzzer and
// temperature-calibration writes against the simulated detector, failures
// reported.
#include "devicesetting_5_window.h"
#include "devicesettingallwindow_1.h"
#include "program_look.h"

#include "accounts.h"
#include "detector_image.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "widget_lookup.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice. Emitting
// it by hand runs the page's handler for an operator's pick, the path that writes the start type
// into the image.
void activate(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Reads the options word from the block of the layout the image uses. protocol_version 0 selects
// p0; any other value selects p1.
quint32 options(DetectorImage &detector)
{
    return detector->protocol_version == 0 ? detector->p0.device.device_options
                                           : detector->p1.device.device_options;
}

// Returns the checkbox that the navigation table holds in column 0 of `row`. qobject_cast gives
// null if that cell holds some other widget or none.
QCheckBox *gpsBox(DeviceSetting_5_Window &page, int row)
{
    return qobject_cast<QCheckBox *>(child<QTableWidget>(&page, "myTableGPS")->cellWidget(row, 0));
}

} // namespace

class TestDeviceSetting5 : public QObject
{
    Q_OBJECT
private slots:
    // The C locale keeps number text the same on every machine. The program's look is applied
    // once, before any page is built.
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    // Adds eighteen rows. The six shared boxes get one row per layout with the same bit. The three
    // p1-only boxes each get a p1 row with their bit and a p0 row with -1.
    void optionBits_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("bit"); // -1: the layout has no such bit, nothing changes
        const std::pair<const char *, int> both[] = {
            {"checkBoxBlockSound", 1}, {"checkBoxBlockTurn", 2}, {"checkBoxBlockCalib", 3},
            {"checkBoxBleTurnOn", 10}, {"checkBoxTurnStateLed", 11}, {"checkBoxTestSoundTurnOn", 12}};
        for (const auto &b : both) {
            QTest::addRow("p0 %s", b.first) << 0 << b.first << b.second;
            QTest::addRow("p1 %s", b.first) << 1 << b.first << b.second;
        }
        const std::pair<const char *, int> p1Only[] = {
            {"checkBoxLcdUnitTurn", 9}, {"checkBoxGpsTurnOn", 13}, {"checkBoxLoraTurnOn", 15}};
        for (const auto &b : p1Only) {
            QTest::addRow("p1 %s", b.first) << 1 << b.first << b.second;
            QTest::addRow("p0 %s stores nothing", b.first) << 0 << b.first << -1;
        }
    }

    // Both layouts are seeded with a set bit the boxes do not own, so the test proves a box
    // touches only its own bit. Example: p1 with checkBoxGpsTurnOn turns 0x10001 into 0x10001 |
    // 0x2000 = 0x12001, and unticking restores 0x10001.
    void optionBits()
    {
        QFETCH(int, layout);
        QFETCH(QString, box);
        QFETCH(int, bit);
        DetectorImage detector(420, layout);
        detector->p0.device.device_options = 0x0001;
        detector->p1.device.device_options = 0x10001;
        const quint32 before = options(detector);
        DeviceSetting_5_Window page;
        page.UpdateParam(0);
        auto *check = child<QCheckBox>(&page, qPrintable(box));
        check->setChecked(true);
        // A -1 row expects the word unchanged; otherwise it expects exactly the box's bit added.
        QCOMPARE(options(detector), bit < 0 ? before : before | (1u << bit));
        check->setChecked(false);
        QCOMPARE(options(detector), before);
    }

    // Offsets come from offsetof on DeviceBlockP1, so the test reads each field where the struct
    // puts it, whatever the field order.
    void ledAndBatteryFields_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("offset"); // of the field in the layout p1 device block
        QTest::newRow("LED on-time") << "spinBoxTimeLedStatePulse" << 3 << int(offsetof(DeviceBlockP1, led_pulse_time));
        QTest::newRow("LED period") << "spinBoxTimeLedStatePeriod" << 30 << int(offsetof(DeviceBlockP1, led_period));
        QTest::newRow("battery max") << "spinBoxBattery_max" << 4200 << int(offsetof(DeviceBlockP1, battery_max));
        QTest::newRow("battery min") << "spinBoxBattery_min" << 3300 << int(offsetof(DeviceBlockP1, battery_min));
        QTest::newRow("battery limit 1") << "spinBoxBattery_lim_1" << 3600
                                         << int(offsetof(DeviceBlockP1, battery_limit_1));
        QTest::newRow("battery limit 2") << "spinBoxBattery_lim_2" << 3500
                                         << int(offsetof(DeviceBlockP1, battery_limit_2));
    }

    // Runs layout 1 first and then 0, with a fresh image and page each time.
    void ledAndBatteryFields()
    {
        QFETCH(QString, box);
        QFETCH(int, value);
        QFETCH(int, offset);
        for (int layout : {1, 0}) {
            DetectorImage detector(420, layout);
            const QByteArray before = detector.image();
            DeviceSetting_5_Window page;
            page.UpdateParam(0);
            // isHidden is used because the page is never shown, so isVisible would be false in
            // both layouts. The settings group is hidden exactly when the layout is p0.
            QCOMPARE(child(&page, "SettingDev")->isHidden(), layout == 0);
            child<QSpinBox>(&page, qPrintable(box))->setValue(value);
            quint16 stored = 0;
            // The fields are 16-bit. memcpy copies two bytes from the block start plus the offset
            // and avoids an unaligned quint16 read.
            std::memcpy(&stored, reinterpret_cast<const char *>(&detector->p1.device) + offset, 2);
            // Layout p0 has no such field: nothing changes.
            QCOMPARE(int(stored), layout == 1 ? value : 0);
            // In p0 the whole image must match the copy taken before the page was built. This
            // proves the spin box wrote nowhere else.
            if (layout == 0)
                QCOMPARE(detector.image(), before);
        }
    }

    // Row one gives channel 2 a page of 2, so an active channel lacks acknowledgement and the box
    // must clear. Row two gives it channel_page 170, the value the row calls switched off, and the
    // box stays checked.
    void acknowledgementSumsUpTheChannels_data()
    {
        QTest::addColumn<int>("channel2Page");
        QTest::addColumn<bool>("checked");
        QTest::newRow("channel 2 on without acknowledgement") << 2 << false;
        QTest::newRow("channel 2 switched off") << 170 << true;
    }

    // Channels 0, 1 and 3 acknowledge, channel 2 does not. A redraw that
    // changes the box from checked to unchecked is not the operator's
    // choice: the channels keep their bits.
    void acknowledgementSumsUpTheChannels()
    {
        QFETCH(int, channel2Page);
        QFETCH(bool, checked);
        DetectorImage detector(420, 1, 4);
        // All four channels start with bit 13, so the first redraw shows the box checked.
        for (int k = 0; k < 4; ++k)
            detector->p1.channel[k].channel_flags = 1u << 13;
        DeviceSetting_5_Window page;
        page.UpdateParam(0);
        auto *box = child<QCheckBox>(&page, "checkBoxReceiptLimit");
        QVERIFY(box->isChecked());

        // Only channel 2 is changed before the second redraw, so any change to the other channels
        // would come from the redraw itself.
        detector->p1.channel[2].channel_flags = 0;
        detector->p1.channel[2].channel_page = qint16(channel2Page);
        page.UpdateParam(0);
        QCOMPARE(box->isChecked(), checked);
        for (int k : {0, 1, 3})
            QCOMPARE(detector->p1.channel[k].channel_flags, 1u << 13);
        QCOMPARE(detector->p1.channel[2].channel_flags, 0u);
    }

    // The operator's choice sets or clears bit 13 on every channel in use
    // and on no other.
    void acknowledgementChosenByTheOperator()
    {
        // Three channels are in use. Channel 3 lies past that count and must stay 0. The 0x0008
        // seed on channel 0 checks that other flag bits survive: 0x0008 | 0x2000 = 0x2008, and
        // back to 0x0008 when cleared.
        DetectorImage detector(420, 1, 3);
        detector->p1.channel[0].channel_flags = 0x0008;
        DeviceSetting_5_Window page;
        page.UpdateParam(0);
        auto *box = child<QCheckBox>(&page, "checkBoxReceiptLimit");
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        QCOMPARE(detector->p1.channel[0].channel_flags, 0x2008u);
        QCOMPARE(detector->p1.channel[1].channel_flags, 0x2000u);
        QCOMPARE(detector->p1.channel[2].channel_flags, 0x2000u);
        QCOMPARE(detector->p1.channel[3].channel_flags, 0u);
        box->setChecked(false);
        QCOMPARE(detector->p1.channel[0].channel_flags, 0x0008u);
        QCOMPARE(detector->p1.channel[1].channel_flags, 0u);
    }

    void navigation()
    {
        DetectorImage detector(420, 1);
        // Sets start type 1 in the bits from 24 and ticks systems on rows 0 and 2 (0x5). Bit 31 is
        // one more bit that every write must keep.
        detector->p1.device.gps_config = (1u << 24) | 0x5 | (1u << 31);
        DeviceSetting_5_Window page;
        page.UpdateParam(0);
        // The navigation tab sits at index 2 of the tab widget.
        QVERIFY(child<QTabWidget>(&page, "tabWidget")->isTabEnabled(2));
        QCOMPARE(child<QTableWidget>(&page, "myTableGPS")->rowCount(), 19);
        QCOMPARE(gpsBox(page, 4)->text(), QString("GALILEO_E1"));
        QVERIFY(gpsBox(page, 0)->isChecked());
        QVERIFY(!gpsBox(page, 1)->isChecked());
        QVERIFY(gpsBox(page, 2)->isChecked());
        // Start type 1 is shown as "Cold".
        QCOMPARE(child<QComboBox>(&page, "comboBoxTypeStartGPS")->currentText(), QString("Cold"));

        // "Warm" replaces the start type and keeps every other bit.
        activate(child<QComboBox>(&page, "comboBoxTypeStartGPS"), 2);
        // Index 2 replaces 1 << 24 with 2 << 24. The system bits and bit 31 stay as they were.
        QCOMPARE(detector->p1.device.gps_config, (2u << 24) | 0x5 | (1u << 31));

        // A ticked system reaches the image only through UpdateConfig.
        gpsBox(page, 4)->setChecked(true);
        gpsBox(page, 0)->setChecked(false);
        // Ticking the boxes alone leaves gps_config as it was.
        QCOMPARE(detector->p1.device.gps_config, (2u << 24) | 0x5 | (1u << 31));
        page.UpdateConfig(0);
        // UpdateConfig rebuilds the system bits from the rows. Row 0 is cleared and row 4 is set,
        // so 0x5 becomes 0x4 | 0x10 = 0x14. The start type and bit 31 are kept.
        QCOMPARE(detector->p1.device.gps_config, (2u << 24) | 0x14 | (1u << 31));
    }

    // What layout p0 keeps no field for cannot be ticked or entered there;
    // the options both layouts keep stay open.
    void widgetsWithoutFieldDisabled_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("enabled");
        // "navigation tab" is not an object name. The test slot handles it as tab index 2.
        const char *const p1Only[] = {"checkBoxLoraTurnOn",        "checkBoxGpsTurnOn",
                                      "checkBoxLcdUnitTurn",       "checkBoxReceiptLimit",
                                      "spinBoxTimeLedStatePulse",  "spinBoxTimeLedStatePeriod",
                                      "spinBoxBattery_max",        "spinBoxBattery_min",
                                      "spinBoxBattery_lim_1",      "spinBoxBattery_lim_2",
                                      "navigation tab"};
        for (const char *name : p1Only) {
            QTest::addRow("p0 %s", name) << 0 << name << false;
            QTest::addRow("p1 %s", name) << 1 << name << true;
        }
        // These four widgets have fields in both layouts, so they stay enabled in each.
        for (const char *name : {"checkBoxBlockSound", "checkBoxBleTurnOn", "checkBoxTurnStateLed", "spinBoxPwmSound"}) {
            QTest::addRow("p0 %s", name) << 0 << name << true;
            QTest::addRow("p1 %s", name) << 1 << name << true;
        }
    }

    void widgetsWithoutFieldDisabled()
    {
        QFETCH(int, layout);
        QFETCH(QString, widget);
        QFETCH(bool, enabled);
        DetectorImage detector(405, layout);
        // The page is reached through its container, so the enabling done when the container
        // builds it is the state under test.
        DeviceSettingAllWindow_1 container; // as the production tab shows it
        auto *page = container.findChild<DeviceSetting_5_Window *>();
        QVERIFY(page);
        // A tab's enabled state is asked of the tab widget by index, since the tab page's own
        // isEnabled would not show it.
        if (widget == QLatin1String("navigation tab"))
            QCOMPARE(child<QTabWidget>(page, "tabWidget")->isTabEnabled(2), enabled);
        else
            QCOMPARE(child(page, qPrintable(widget))->isEnabled(), enabled);
    }

    void widgetsByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("lockAndBluetooth");
        QTest::newRow("412") << 412 << false << false;
        QTest::newRow("411") << 411 << false << false;
        QTest::newRow("404") << 404 << false << true;
        QTest::newRow("405") << 405 << true << true;
        QTest::newRow("430") << 430 << true << true;
    }

    // The page is constructed with no UpdateParam call, so the tab and box states checked here
    // come from construction alone.
    void widgetsByModel()
    {
        QFETCH(int, model);
        QFETCH(bool, navigation);
        QFETCH(bool, lockAndBluetooth);
        DetectorImage detector(quint16(model), 1, 1);
        DeviceSetting_5_Window page;
        QCOMPARE(child<QTabWidget>(&page, "tabWidget")->isTabEnabled(2), navigation);
        // isHidden is checked because the page is never shown.
        QCOMPARE(!child(&page, "checkBoxBlockTurn")->isHidden(), lockAndBluetooth);
        QCOMPARE(!child(&page, "checkBoxBleTurnOn")->isHidden(), lockAndBluetooth);
    }

    // --- Writes to the simulated detector ------------------------------------

    void immediateWrites_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("layout");
        QTest::newRow("420 p1") << "420" << "p1";
        QTest::newRow("404 p0") << "404" << "p0";
    }

    // Each step of the buzzer box writes register 0x0200 once with the new
    // value; the temperature button writes 0x0256 with hundredths of a degree.
    void immediateWrites()
    {
        QFETCH(QString, model);
        QFETCH(QString, layout);
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", model, "--layout", layout, "--steady"}, quint16(model.toInt()),
                           login_creator),
                 qPrintable(w.error));
        // Fails the test early if connecting did not create the settings page this test drives.
        QVERIFY(devicesettingall_5);
        auto *pwm = child<QSpinBox>(devicesettingall_5, "spinBoxPwmSound");
        const int start = pwm->value();
        // The log index taken here limits the parsed requests to those this test's actions cause.
        int from = w.sim->log().size();
        // Counts and answers any modal dialog. A count of 0 at the end means the writes raised
        // none.
        ModalAnswerer answers;
        pwm->stepUp();
        pwm->stepUp();
        const QVector<WireRequest> sent = wireRequests(w.sim->log(), from);
        QCOMPARE(toStrings(sent), QStringList({T(16, 0xAA, 0x0200, 1).toString(), T(16, 0xAA, 0x0200, 1).toString()}));
        // The second write carries the value after both steps. Example: a start of 10 sends 12.
        QCOMPARE(sent.at(1).values, QVector<quint16>{quint16(start + 2)});

        // A typed value goes to the detector once, when the typing ends.
        from = w.sim->log().size();
        pwm->selectAll();
        QTest::keyClicks(pwm, "15");
        // No request goes out while the digits are typed; the single write follows Return.
        QCOMPARE(wireRequests(w.sim->log(), from).size(), 0);
        QTest::keyClick(pwm, Qt::Key_Return);
        const QVector<WireRequest> typed = wireRequests(w.sim->log(), from);
        QCOMPARE(toStrings(typed), QStringList{T(16, 0xAA, 0x0200, 1).toString()});
        QCOMPARE(typed.at(0).values, QVector<quint16>{15});

        from = w.sim->log().size();
        child<QDoubleSpinBox>(devicesettingall_5, "doubleSpinBoxTemp")->setValue(23.5);
        child<QPushButton>(devicesettingall_5, "pushButton_TempsensorCalib")->click();
        const QVector<WireRequest> calib = wireRequests(w.sim->log(), from);
        QCOMPARE(toStrings(calib), QStringList{T(16, 0xAA, 0x0256, 1).toString()});
        // 23.5 degrees is sent as 2350 hundredths.
        QCOMPARE(calib.at(0).values, QVector<quint16>{2350});
        QCOMPARE(answers.count(), 0);
        QCOMPARE(w.status(), QString("Успешная передача данных"));
    }

    void failedImmediateWriteIsReported_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("action");
        QTest::newRow("buzzer") << "A:0200" << "pwm";
        QTest::newRow("temperature calibration") << "A:0256" << "temperature";
    }

    void failedImmediateWriteIsReported()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, action);
        MainWindowFixture w;
        // --refuse-write makes the simulator refuse writes to the named register. Each row refuses
        // the register its own action writes.
        QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady", "--refuse-write", refuse}, 420,
                           login_creator),
                 qPrintable(w.error));
        QVERIFY(devicesettingall_5);
        ModalAnswerer answers;
        if (action == "pwm")
            child<QSpinBox>(devicesettingall_5, "spinBoxPwmSound")->stepUp();
        else
            child<QPushButton>(devicesettingall_5, "pushButton_TempsensorCalib")->click();
        // A single message box is expected, titled "Ошибка" with the text "Ошибка обмена данными".
        // The status line shows the same text.
        QCOMPARE(answers.titles(), QStringList{"Ошибка"});
        QCOMPARE(answers.texts(), QStringList{"Ошибка обмена данными"});
        QCOMPARE(w.status(), QString("Ошибка обмена данными"));
    }

    // Layout p0 keeps the buzzer register out of the refresh's blocks: the
    // page reads it itself before it redraws.
    void p0RefreshReadsTheBuzzer()
    {
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", "404", "--layout", "p0", "--steady"}, 404, login_creator),
                 qPrintable(w.error));
        const int from = w.sim->log().size();
        // Refreshes through the container. In layout p0 the only request it sends is the
        // one-register read of 0x0200 with function 3.
        devicesettingallcreator_1->UpdateParam();
        QCOMPARE(toStrings(wireRequests(w.sim->log(), from)), QStringList{T(3, 0xAA, 0x0200, 1).toString()});
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestDeviceSetting5)
#include "tst_devicesetting_5.moc"
