// The per-channel page of the "Обслуживание" tab: which rows each sensor class
// shows, what every entry stores in the channel record of the layout in use
// (and nothing in the other layout), a coefficient typed key by key, and
// refreshes that write nothing back.
#include "devicesetting_2_window.h"
#include "program_look.h"

#include "channel_bits.h"
#include "detector_image.h"
#include "widget_lookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

using namespace ChannelBits;

namespace {

// Selects an index and then raises activated by hand, because QComboBox::setCurrentIndex emits
// only currentIndexChanged. A page slot bound to activated would otherwise never run in these
// tests.
void activate(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The field named `field` of channel `k` (or of the device block) in the
// layout in use, as a number; gas_formula as its byte length.
double field(DetectorImage &detector, int k, const QString &field)
{
    // NaN is the answer for any name not listed below. It equals none of the expected numbers, so
    // a misspelt field in a data row fails the comparison instead of passing on a default.
    double value = std::nan("");
    const bool p0 = detector->protocol_version == 0;
    // The bump interval lives in the device block, not in a channel record, so it is read straight
    // from the area of the layout in use before each is consulted.
    if (field == "bump_interval")
        return p0 ? detector->p0.device.bump_interval : detector->p1.device.bump_interval;
    // The generic lambda is instantiated for whichever channel record type each hands it, so one
    // chain of names serves both layouts.
    detector.each(k, [&](auto &ch) {
        if (field == "alarm_threshold_4")
            value = ch.alarm_threshold_4;
        else if (field == "hysteresis")
            value = ch.hysteresis;
        else if (field == "molecular_weight")
            value = ch.molecular_weight;
        else if (field == "lel_coefficient")
            value = ch.lel_coefficient;
        else if (field == "calib_interval")
            value = ch.calib_interval;
        else if (field == "channel_page")
            value = ch.channel_page;
        else if (field == "display_format")
            value = ch.display_format;
        else if (field == "discreteness_display")
            value = ch.discreteness_display;
        else if (field == "gas_formula")
            value = double(qstrnlen(ch.gas_formula, sizeof ch.gas_formula));
    });
    return value;
}

} // namespace

// Drives DeviceSetting_2_Window against a DetectorImage and reads the effect back from the image.
// Every test slot after initTestCase builds its own image and page, so no test depends on
// another's edits.
class TestDeviceSetting2 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The C locale makes the spin boxes take and show '.' as the decimal sign, which inputs
        // like "1.25" and the text check in coefficientTypedKeyByKey depend on.
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    void rowsByClass_data()
    {
        // A sensor class bit pattern, stored into display_format as is; 0 stands for a channel
        // with no class bits set.
        QTest::addColumn<int>("classBits");
        QTest::addColumn<bool>("weight");   // "Коэф. мг/м^3"
        QTest::addColumn<bool>("lel");      // "НКПР коэффициент:"
        QTest::addColumn<bool>("display");  // displayed unit and decimals
        // Catalytic and infrared share a row set: no mg/m3 factor, a LEL factor, and the displayed
        // unit and decimals.
        QTest::newRow("catalytic") << int(ClassCatalytic) << false << true << true;
        QTest::newRow("infrared") << int(ClassOptical) << false << true << true;
        QTest::newRow("oxygen") << int(ClassOxygen) << false << false << false;
        QTest::newRow("electrochemical") << int(ClassElectrochemical) << true << false << true;
        QTest::newRow("PID") << int(ClassPid) << true << false << true;
        QTest::newRow("no class") << 0 << true << false << true;
    }

    void rowsByClass()
    {
        QFETCH(int, classBits);
        QFETCH(bool, weight);
        QFETCH(bool, lel);
        QFETCH(bool, display);
        // Both layouts must give the same rows, so the whole check runs once per layout with a
        // fresh image.
        for (int layout : {0, 1}) {
            DetectorImage detector(420, layout);
            detector.each(1, [&](auto &ch) { ch.display_format = quint16(classBits); });
            // The page is never shown, so isHidden, which reports an explicit hide, is used
            // instead of isVisible, which is false for every child of an unshown window.
            DeviceSetting_2_Window page(nullptr, 1);
            QCOMPARE(!child(&page, "label_38")->isHidden(), weight);
            QCOMPARE(!child(&page, "doubleSpinBoxMolecularWeight")->isHidden(), weight);
            QCOMPARE(!child(&page, "label_39")->isHidden(), lel);
            QCOMPARE(!child(&page, "doubleSpinBoxLELCoeff")->isHidden(), lel);
            QCOMPARE(!child(&page, "comboBoxUnitMeas")->isHidden(), display);
            QCOMPARE(!child(&page, "comboBoxDiscreteness")->isHidden(), display);
            // The sensor name and the base unit are never edited here.
            for (const char *name : {"lineEditSensorName", "comboBoxUnitMeas_2", "comboBoxDiscreteness_2"})
                QVERIFY2(child(&page, name)->isHidden(), name);
            // The group title is expected to be the same for every class and in both layouts.
            QCOMPARE(child<QGroupBox>(&page, "ParamSensgroupBox")->title(), QString("CH4 Параметры"));
        }
    }

    void editsLandInTheImage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("classBits");
        // One code written to both the displayed and the base decimals fields; for 2 the bits add
        // up to (2 << 4) | (2 << 6) = 0xA0.
        QTest::addColumn<int>("decimals"); // display_format bits 4-5 and 6-7
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");

        // In layout p0 the range is held in counts, so 100 with one decimal becomes 100 × 10 =
        // 1000. In p1 the same entry is kept as the float 100.
        QTest::newRow("p0 upper range in counts") << 404 << 0 << 0 << 1 << "doubleSpinBoxLim_4" << "100"
                                                  << "alarm_threshold_4" << 1000.0;
        QTest::newRow("p1 upper range as a float") << 420 << 1 << 0 << 0 << "doubleSpinBoxLim_4" << "100"
                                                   << "alarm_threshold_4" << 100.0;
        // 1.25 with two decimals gives 1.25 × 100 = 125 counts.
        QTest::newRow("p0 hysteresis rounded") << 420 << 0 << 0 << 2 << "doubleSpinBoxHist_1" << "1.25"
                                               << "hysteresis" << 125.0;
        QTest::newRow("p1 hysteresis") << 420 << 1 << 0 << 1 << "doubleSpinBoxHist_1" << "7.5" << "hysteresis"
                                       << 7.5;
        // The expected values are written as double(float) since the fields hold floats, and 44.01
        // widened from float is not exactly 44.01.
        QTest::newRow("p0 mg/m3 coefficient") << 404 << 0 << 0 << 0 << "doubleSpinBoxMolecularWeight" << "44.01"
                                              << "molecular_weight" << double(44.01f);
        QTest::newRow("p1 LEL coefficient") << 420 << 1 << int(ClassCatalytic) << 0 << "doubleSpinBoxLELCoeff"
                                            << "4.4" << "lel_coefficient" << double(4.4f);
        QTest::newRow("p0 formula") << 404 << 0 << 0 << 0 << "lineEditMolecularForm" << "H2S" << "gas_formula"
                                    << 3.0;
        // Six Cyrillic letters take twelve UTF-8 bytes; only the ten the field holds are expected,
        // and qstrnlen stops at that size when no zero byte follows.
        QTest::newRow("p1 formula cut at 10 bytes") << 420 << 1 << 0 << 0 << "lineEditMolecularForm"
                                                    << "ГАЗГАЗ" << "gas_formula" << 10.0;
        QTest::newRow("p0 bump interval") << 404 << 0 << 0 << 0 << "spinBoxIntervalBump" << "30"
                                          << "bump_interval" << 30.0;
        // Entering 400 is expected to leave 364 in the field.
        QTest::newRow("p1 bump interval held at 364") << 420 << 1 << 0 << 0 << "spinBoxIntervalBump" << "400"
                                                      << "bump_interval" << 364.0;
        QTest::newRow("p1 calibration interval") << 420 << 1 << 0 << 0 << "spinBoxIntervalCalib" << "180"
                                                 << "calib_interval" << 180.0;
        QTest::newRow("p0 calibration interval") << 404 << 0 << 0 << 0 << "spinBoxIntervalCalib" << "90"
                                                 << "calib_interval" << 90.0;
        // Combo index 2 for the displayed decimals is expected to give a displayed discreteness of
        // 100.
        QTest::newRow("p1 displayed decimals") << 420 << 1 << 0 << 0 << "comboBoxDiscreteness" << "2"
                                               << "discreteness_display" << 100.0;
        QTest::newRow("p0 displayed unit mg/m3") << 404 << 0 << 0 << 0 << "comboBoxUnitMeas" << "1"
                                                 << "display_format" << 1.0;
        // The group box is unchecked (input "0"); each layout has its own expected channel_page
        // value afterwards, 7 in p0 and 170 in p1.
        QTest::newRow("p0 channel off") << 404 << 0 << 0 << 0 << "ParamSensgroupBox" << "0" << "channel_page"
                                        << 7.0;
        QTest::newRow("p1 channel off") << 420 << 1 << 0 << 0 << "ParamSensgroupBox" << "0" << "channel_page"
                                        << 170.0;
    }

    void editsLandInTheImage()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, classBits);
        QFETCH(int, decimals);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(double, stored);
        DetectorImage detector(quint16(model), layout);
        const int k = 1;
        // Sets class and decimals, and derives both discreteness fields from the same
        // display_format, so the record the page reads agrees with its format bits. Argument 0
        // gives the displayed discreteness and 1 the base one.
        detector.each(k, [&](auto &ch) {
            ch.display_format = quint16(classBits | (decimals << 4) | (decimals << 6));
            ch.discreteness_display = calculating_the_discreteness(ch.display_format, 0);
            ch.discreteness_base = calculating_the_discreteness(ch.display_format, 1);
        });
        // A byte copy of the other layout's whole area, taken before the page exists. Any write
        // there, by construction or by the edit, then shows up in the comparison at the end.
        const QByteArray otherBefore = layout == 0
            ? QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1)
            : QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0);
        DeviceSetting_2_Window page(nullptr, k);

        // Each widget kind is driven by the signal its page slot listens to. Spin boxes go through
        // setValue's valueChanged and combos through activate. Line edits get textEdited alone,
        // which setText would not emit, and group boxes get clicked with the checked state.
        QWidget *w = child(&page, qPrintable(widget));
        if (auto *d = qobject_cast<QDoubleSpinBox *>(w))
            d->setValue(input.toDouble());
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(input.toInt());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            activate(c, input.toInt());
        else if (auto *l = qobject_cast<QLineEdit *>(w))
            emit l->textEdited(input);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            emit g->clicked(input.toInt() != 0);

        // display_format also carries the decimals bits set above, so they are subtracted to leave
        // only the unit code. With decimals 0 nothing is taken off, and index 1 must leave 1.
        if (field == "display_format")
            QCOMPARE(double(::field(detector, k, field)) - ((decimals << 4) | (decimals << 6)), stored);
        else
            QCOMPARE(::field(detector, k, field), stored);
        // Compared byte for byte with the earlier copy: an edit must touch only the layout in use.
        const QByteArray otherAfter = layout == 0
            ? QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1)
            : QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0);
        QVERIFY2(otherAfter == otherBefore, "the other layout's area changed");
    }

    // The coefficient typed key by key: the redraw after every key leaves
    // the box being typed in alone, so the text comes out as typed.
    void coefficientTypedKeyByKey_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("stored");
        QTest::newRow("p0") << 0 << "44.01" << double(44.01f);
        QTest::newRow("p1") << 1 << "28.0134" << double(28.0134f);
    }

    void coefficientTypedKeyByKey()
    {
        QFETCH(int, layout);
        QFETCH(QString, keys);
        QFETCH(double, stored);
        // The page is built for channel 0, which is the record read back below.
        DetectorImage detector(420, layout);
        DeviceSetting_2_Window page(nullptr, 0);
        // The page must be shown for the box to take focus and receive the key events.
        page.show();
        auto *box = child<QDoubleSpinBox>(&page, "doubleSpinBoxMolecularWeight");
        box->setFocus();
        // Selecting the current text makes the first key replace it instead of being inserted next
        // to it.
        box->selectAll();
        QTest::keyClicks(box, keys);
        // startsWith allows a suffix the box may add after the typed characters. A redraw between
        // keys that rewrote the text would break the prefix.
        QVERIFY2(box->text().startsWith(keys), qPrintable(box->text()));
        QCOMPARE(double(layout == 0 ? detector->p0.channel[0].molecular_weight
                                    : detector->p1.channel[0].molecular_weight),
                 stored);
    }

    // Values the boxes cannot show as they are (more decimals than shown,
    // beyond their range) stay in the image when the page merely redraws.
    void refreshWritesNothingBack_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    void refreshWritesNothingBack()
    {
        QFETCH(int, layout);
        DetectorImage detector(420, layout);
        detector.each(2, [&](auto &ch) {
            // decltype casts each value to the field type of the layout. p0 holds integers, so it
            // gets 65535, the top of its range; p1 holds floats, so it gets 123.456, with more
            // decimals than a box shows.
            ch.alarm_threshold_4 = decltype(ch.alarm_threshold_4)(layout == 0 ? 65535 : 123.456f);
            ch.hysteresis = decltype(ch.hysteresis)(layout == 0 ? 3 : 0.3f);
            ch.calib_interval = 500;
            ch.molecular_weight = 1234.5678f;
        });
        // Both device blocks are written directly, since the page reads only the one in use.
        detector->p0.device.bump_interval = 999;
        detector->p1.device.bump_interval = 999;
        // The whole image is kept as bytes, so any field the redraw writes back with even slightly
        // different bits fails the comparison.
        const QByteArray before = detector.image();
        DeviceSetting_2_Window page(nullptr, 2);
        // The page already drew channel 2 when it was built; the explicit UpdateParam repeats a
        // redraw that must also write nothing.
        page.UpdateParam(2);
        QCOMPARE(detector.image(), before);
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, each
// _data slot feeding the test of the same name.
QTEST_MAIN(TestDeviceSetting2)
#include "tst_devicesetting_2.moc"
