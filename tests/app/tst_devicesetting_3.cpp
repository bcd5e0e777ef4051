// The device information and archive page: what each entry stores in the
// device block of the layout in use, what a redraw shows (and that it writes
// nothing back), the MAC address only with Bluetooth on, and the archive
// clear as an image edit.
#include "devicesetting_3_window.h"
#include "program_look.h"

#include "detector_image.h"
#include "widget_lookup.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// A UTC instant, so the expected stored times do not depend on the time zone of the machine
// running the tests.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// Reads a device block field by name; -1 is returned for an unknown name, which none of the rows
// expects.
double deviceField(DetectorImage &detector, const QString &field)
{
    double value = -1;
    // device hands the lambda the device block, and the generic lambda serves either block type.
    detector.device([&](auto &dev) {
        if (field == "serial_number")
            value = dev.serial_number;
        else if (field == "hardware_version")
            value = dev.hardware_version;
        else if (field == "production_date")
            value = dev.production_date;
        else if (field == "device_time")
            value = dev.device_time;
        else if (field == "archive_enabled")
            value = dev.archive_enabled;
        else if (field == "archive_interval")
            value = dev.archive_interval[0] | (dev.archive_interval[1] << 8);
    });
    return value;
}

} // namespace

// Drives DeviceSetting_3_Window over a DetectorImage; every check reads either the image or the
// page's widgets.
class TestDeviceSetting3 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // '.' as the decimal sign for the version spin boxes.
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    void editsLandInTheImage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");

        // Serial numbers of up to eight digits are expected to be stored as entered.
        QTest::newRow("p0 serial number") << 404 << 0 << "spinBoxSerialNumber" << QVariant(12345678)
                                          << "serial_number" << 12345678.0;
        QTest::newRow("p1 serial number") << 420 << 1 << "spinBoxSerialNumber" << QVariant(99999999)
                                          << "serial_number" << 99999999.0;
        // The hardware version is kept in tenths: 1.2 becomes 12, and 6553.5 becomes 65535, the
        // top of a 16-bit field.
        QTest::newRow("p1 hardware version 1.2") << 420 << 1 << "doubleSpinBoxHardwareVer" << QVariant(1.2)
                                                 << "hardware_version" << 12.0;
        QTest::newRow("p0 hardware version top") << 404 << 0 << "doubleSpinBoxHardwareVer" << QVariant(6553.5)
                                                 << "hardware_version" << 65535.0;
        // For model 411 the date is kept in units of 0.9375 s. The entered instant is 1704067200
        // Unix seconds, and 1704067200 / 0.9375 = 1817671680.
        QTest::newRow("411 production date in 0.9375 s units") << 411 << 0 << "dateTimeEditDate_2"
            << QVariant(utc(2024, 1, 1)) << "production_date" << 1817671680.0;
        // In p1 the clock is kept as the plain Unix seconds of the entered UTC instant.
        QTest::newRow("p1 clock") << 420 << 1 << "dateTimeEditDate" << QVariant(utc(2024, 6, 1, 12, 0, 5))
                                  << "device_time" << 1717243205.0;
        // Checking the archive box stores 2, not 1, in either layout.
        QTest::newRow("p0 archive on stores 2") << 404 << 0 << "checkBoxArchive" << QVariant(true)
                                                << "archive_enabled" << 2.0;
        QTest::newRow("p1 archive on stores 2") << 420 << 1 << "checkBoxArchive" << QVariant(true)
                                                << "archive_enabled" << 2.0;
        // archive_interval[0] holds the minutes and [1] the seconds, read back as low | high << 8.
        // With the 10 set up below, 15 minutes gives 15 + 10 × 256 = 2575. With the 5 minutes set
        // up below, 240 in the seconds box gives 5 + 240 × 256.
        QTest::newRow("p1 interval minutes") << 420 << 1 << "spinBoxIntervalArchiv" << QVariant(15)
                                             << "archive_interval" << 2575.0;
        QTest::newRow("p0 interval seconds") << 404 << 0 << "spinBoxIntervalArchiv_2" << QVariant(240)
                                             << "archive_interval" << double(5 + 240 * 256);
    }

    void editsLandInTheImage()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(QString, widget);
        QFETCH(QVariant, input);
        QFETCH(QString, field);
        QFETCH(double, stored);
        DetectorImage detector(quint16(model), layout);
        // Archive off, 5 min and 10 s before the edit.
        detector.device([](auto &dev) {
            dev.archive_enabled = 0;
            dev.archive_interval[0] = 5;
            dev.archive_interval[1] = 10;
        });
        // Copy of the other layout's area, compared after the edit.
        const QByteArray otherBefore = layout == 0
            ? QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1)
            : QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0);
        DeviceSetting_3_Window page;
        // The page is filled from the image first, so the edit starts from what the image holds.
        page.UpdateParam(0);

        QWidget *w = child(&page, qPrintable(widget));
        // Each widget kind is set through the setter whose change signal the page reacts to. The
        // date is handed over as the same instant converted to local time.
        if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(input.toDouble());
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(input.toInt());
        else if (auto *t = qobject_cast<QDateTimeEdit *>(w))
            t->setDateTime(input.toDateTime().toLocalTime());
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(input.toBool());

        QCOMPARE(deviceField(detector, field), stored);
        const QByteArray otherAfter = layout == 0
            ? QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1)
            : QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0);
        QVERIFY2(otherAfter == otherBefore, "the other layout's area changed");
    }

    void refreshShowsTheImage_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    // Every box from the image, with values a box cannot show as they are
    // (clock between two whole seconds of the 0.9375 s unit, archive flag 5):
    // the redraw writes none of them back.
    void refreshShowsTheImage()
    {
        QFETCH(int, layout);
        // Model 411 gives the 0.9375 s time unit used in the rows above.
        DetectorImage detector(411, layout);
        // The firmware version is shown in hundredths and the hardware version in tenths: 123
        // shows as 1.23 and 15 as 1.5.
        detector->firmware_version = 123;
        detector.device([](auto &dev) {
            dev.serial_number = 4711;
            dev.hardware_version = 15;
            dev.production_date = 1817671680; // 2024-01-01 00:00:00 UTC
            // One unit past a whole second, which the date box cannot show; writing the shown time
            // back would change this value.
            dev.device_time = 1817671681;     // 0.9375 s later
            // A nonzero flag, 5 here, shows the box checked, while a write from the box would
            // store 2; the image comparison catches that.
            dev.archive_enabled = 5;
            dev.archive_interval[0] = 30;
            dev.archive_interval[1] = 20;
            dev.archive_start_address = 100;
            dev.archive_current_address = 2500;
        });
        // Byte copy of the image before the page is built; construction and redraw together must
        // leave it equal.
        const QByteArray before = detector.image();
        DeviceSetting_3_Window page;
        page.UpdateParam(0);
        QCOMPARE(detector.image(), before);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxSerialNumber")->value(), 4711);
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxHardwareVer")->value(), 1.5);
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxFirmwareVer")->value(), 1.23);
        // 1817671680 units are shown as an instant with exactly zero seconds.
        QCOMPARE(child<QDateTimeEdit>(&page, "dateTimeEditDate_2")->dateTime().toUTC(), utc(2024, 1, 1));
        QVERIFY(child<QCheckBox>(&page, "checkBoxArchive")->isChecked());
        QCOMPARE(child<QCheckBox>(&page, "checkBoxArchive")->text(), QString("Вкл."));
        QCOMPARE(child<QSpinBox>(&page, "spinBoxIntervalArchiv")->value(), 30);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxIntervalArchiv_2")->value(), 20);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxBegginAddr")->value(), 100);
        QCOMPARE(child<QSpinBox>(&page, "spinBoxCurrentAddr")->value(), 2500);
    }

    void macOnlyWithBluetooth_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<QString>("shown");
        QTest::newRow("p1 Bluetooth on") << 1 << true << "0A:1B:2C:3D:4E:5F";
        QTest::newRow("p1 Bluetooth off") << 1 << false << "";
        QTest::newRow("p0 has no MAC") << 0 << true << "";
    }

    void macOnlyWithBluetooth()
    {
        QFETCH(int, layout);
        QFETCH(bool, bluetooth);
        QFETCH(QString, shown);
        DetectorImage detector(420, layout);
        // The MAC bytes are expected in order as colon-separated upper-case hex.
        const quint8 mac[6] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
        std::memcpy(detector->ble_mac, mac, 6);
        // Both layouts' options are set, so the flag is there whichever device block the page
        // reads; the p1 field is 32 bits wide.
        detector->p0.device.device_options = bluetooth ? quint16(OptBle) : quint16(0);
        detector->p1.device.device_options = bluetooth ? quint32(OptBle) : 0u;
        DeviceSetting_3_Window page;
        // Text put in before the redraw. An empty expected value then proves the redraw clears the
        // line rather than leaving it untouched.
        child<QLineEdit>(&page, "lineEditMACBle")->setText("stale");
        page.UpdateParam(0);
        QCOMPARE(child<QLineEdit>(&page, "lineEditMACBle")->text(), shown);
    }

    // "Очистка архива" clears the addresses in the image only: a redraw
    // without a save shows the zeros, and nothing was sent.
    void clearArchiveIsAnImageEdit()
    {
        // Both layouts, each with a fresh image and page.
        for (int layout : {0, 1}) {
            DetectorImage detector(420, layout);
            detector.device([](auto &dev) {
                dev.archive_start_address = 77;
                dev.archive_current_address = 5000;
            });
            DeviceSetting_3_Window page;
            page.UpdateParam(0);
            // The click must change the image at once, with no save in between; both addresses are
            // checked in the block the device call hands over.
            child<QPushButton>(&page, "pushButton_ClearArchiv")->click();
            detector.device([](auto &dev) {
                QCOMPARE(dev.archive_start_address, 0u);
                QCOMPARE(dev.archive_current_address, 0u);
            });
            // A redraw from the image afterwards shows the zeros, so the click changed the stored
            // values and not only the boxes.
            page.UpdateParam(0);
            QCOMPARE(child<QSpinBox>(&page, "spinBoxBegginAddr")->value(), 0);
            QCOMPARE(child<QSpinBox>(&page, "spinBoxCurrentAddr")->value(), 0);
        }
    }
};

// Runs the private slots in declaration order, each _data slot feeding its test.
QTEST_MAIN(TestDeviceSetting3)
#include "tst_devicesetting_3.moc"
