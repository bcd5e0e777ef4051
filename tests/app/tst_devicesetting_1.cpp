// The channel alarm settings page: what it shows of a channel record in the
// displayed unit, what each entry stores back into the device image (counts
// of layout p0, base-unit floats of layout p1), entries held to what their
// field can store, and refreshes that write nothing back.
#include "devicesetting_1_window.h"
#include "program_look.h"

#include "command.h"
#include "detector_image.h"
#include "widget_lookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using Detector = DetectorImage;

// Collects a combo box's item texts in index order, so a whole list can be compared in one check;
// an empty box gives an empty list.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The seven value boxes that switch together when the unit or the discreteness changes: the tests
// expect each of them to carry the same suffix, decimals and maximum.
const char *const ValueBoxes[] = {"doubleSpinBoxConcCalibGas", "doubleSpinBoxLim_1", "doubleSpinBoxLim_2",
                                  "doubleSpinBoxLim_3", "doubleSpinBoxLim_4", "doubleSpinBoxLimitSTEL",
                                  "doubleSpinBoxLimitTWA"};

} // namespace

class TestDeviceSetting1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Forces the C locale so that numbers in box texts use a point, as in "20.0 mg/m3",
        // whatever the host locale is.
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    // Each row gives a model, a record layout, the channel the page is built for, and the
    // channel_page value the page is expected to store when that channel is switched off.
    void groupBoxSwitchesTheChannel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("offCode");

        QTest::newRow("M4 Plus p1") << 420 << 1 << 2 << 170;
        QTest::newRow("M4 Plus p0") << 420 << 0 << 3 << 170;
        QTest::newRow("M4 p0") << 404 << 0 << 1 << 7;
    }

    // Unchecking the group box writes the row's off code into channel_page, checking it writes the
    // channel's own index back, and a refresh reads the stored value back into the check state.
    void groupBoxSwitchesTheChannel()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, channel);
        QFETCH(int, offCode);
        Detector detector(quint16(model), layout);
        DeviceSetting_1_Window page(nullptr, quint16(channel));
        auto *box = child<QGroupBox>(&page, "ParamSensgroupBox");
        QVERIFY(box->isCheckable());
        QVERIFY(box->isChecked());
        // Reads channel_page through each() so the same lambda works for both record layouts.
        auto page_of = [&] {
            qint16 value = 0;
            detector.each(channel, [&](auto &ch) { value = ch.channel_page; });
            return int(value);
        };
        // QGroupBox::setChecked emits toggled, not clicked, so the test emits clicked itself to
        // imitate a user click, which is the signal the page is expected to store from.
        box->setChecked(false);
        emit box->clicked(false);
        QCOMPARE(page_of(), offCode);
        box->setChecked(true);
        emit box->clicked(true);
        QCOMPARE(page_of(), channel);

        // A channel switched off elsewhere shows unchecked at the next refresh.
        detector.each(channel, [&](auto &ch) { ch.channel_page = qint16(offCode); });
        // Only the refresh is tested here: the stored off code must uncheck the box without any
        // click.
        page.UpdateParam(quint16(channel));
        QVERIFY(!box->isChecked());
    }

    void singleChannelModelsCannotBeSwitchedOff_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::newRow("M1 p0") << 411 << 0;
        QTest::newRow("M1 p1") << 412 << 1;
    }

    // With one channel there is nothing to switch to, so the group box is expected not to be
    // checkable at all; both layouts are covered.
    void singleChannelModelsCannotBeSwitchedOff()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        Detector detector(quint16(model), layout, 1);
        DeviceSetting_1_Window page(nullptr, 0);
        QVERIFY(!child<QGroupBox>(&page, "ParamSensgroupBox")->isCheckable());
    }

    void shownValues_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    // Values are set in the base unit and read back in the displayed unit. Threshold 1 holds 100
    // counts, which at ten counts per ppm is 10.0 ppm; at 2 mg/m3 per ppm that shows as 20.0
    // mg/m3. In the same way 200 counts shows 40.0, TWA 50 shows 10.0 and STEL 150 shows 30.0.
    void shownValues()
    {
        QFETCH(int, layout);
        Detector detector(404, layout);
        // Base unit ppm with one decimal, shown in mg/m3 with one decimal,
        // 2 mg/m3 per ppm.
        detector.each(1, [&](auto &ch) {
            ch.display_format = 0x0040 | 0x0010 | 0x0001;
            ch.discreteness_display = 10;
            ch.discreteness_base = 10;
            ch.molecular_weight = 2.0f;
            ch.calib_interval = 180;
            DetectorImage::setFormula(ch, "H2S");
        });
        // p0 stores thresholds as counts with bit 0x8000 for a falling direction, while p1 stores
        // floats in the base unit and keeps the direction in channel_flags.
        if (layout == 0) {
            ChannelRecordP0 &ch = detector->p0.channel[1];
            ch.alarm_threshold_1 = 0x8000 | 100; // 10.0 ppm, falling
            ch.alarm_threshold_2 = 200;
            ch.alarm_threshold_3 = 0x8000 | 300;
            ch.alarm_threshold_4 = 1000;
            ch.twa_limit = 50;
            ch.stel_limit = 150;
            ch.stel_interval = 15;
            // In both layouts flag 0x0008 is expected to show as a checked auto-zero box; the
            // autoZero test checks the same bit.
            ch.channel_flags = 0x0008;
            detector->p0.device.bump_interval = 30;
        } else {
            ChannelRecordP1 &ch = detector->p1.channel[1];
            ch.alarm_threshold_1 = 10.0f;
            ch.alarm_threshold_2 = 20.0f;
            ch.alarm_threshold_3 = 30.0f;
            ch.alarm_threshold_4 = 100.0f;
            ch.twa_limit = 5.0f;
            ch.stel_limit = 15.0f;
            ch.stel_interval = 15;
            // Bits 10 and 12 mark thresholds 1 and 3 as falling. thresholdEntriesInBaseUnit shows
            // that threshold n uses bit 9 + n.
            ch.channel_flags = (1u << 10) | (1u << 12) | 0x0008;
            detector->p1.device.bump_interval = 30;
        }
        // The page reads the detector image when it is built, so every field is set before
        // construction.
        DeviceSetting_1_Window page(nullptr, 1);
        QCOMPARE(child<QGroupBox>(&page, "ParamSensgroupBox")->title(), QStringLiteral("H2S Параметры"));
        // In p1, the float 10.0 ppm converts the same way as the p0 count, so both rows expect the
        // same texts.
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->text(), QStringLiteral("20.0 mg/m3"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_2")->text(), QStringLiteral("40.0 mg/m3"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_3")->text(), QStringLiteral("60.0 mg/m3"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_4")->text(), QStringLiteral("200.0 mg/m3"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLimitTWA")->text(), QStringLiteral("10.0 mg/m3"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLimitSTEL")->text(), QStringLiteral("30.0 mg/m3"));
        // The STEL interval of 15 is shown unchanged in minutes for model 404. Only model 411
        // rescales it, as stelInterval shows.
        QCOMPARE(child<QSpinBox>(&page, "spinBoxIntervalStel")->text(), QStringLiteral("15 min"));
        QCOMPARE(child<QSpinBox>(&page, "spinBoxIntervalCalib")->text(), QStringLiteral("180 day"));
        QCOMPARE(child<QSpinBox>(&page, "spinBoxIntervalBump")->text(), QStringLiteral("30 day"));
        // Checked means rising.
        QVERIFY(!child<QCheckBox>(&page, "checkBoxLim1IncDec")->isChecked());
        QVERIFY(child<QCheckBox>(&page, "checkBoxLim2IncDec")->isChecked());
        QVERIFY(!child<QCheckBox>(&page, "checkBoxLim3IncDec")->isChecked());
        // Each direction box gets a falling or a rising label that follows its check state.
        QCOMPARE(child<QCheckBox>(&page, "checkBoxLim1IncDec")->text(), QStringLiteral("Убыв."));
        QCOMPARE(child<QCheckBox>(&page, "checkBoxLim2IncDec")->text(), QStringLiteral("Возр."));
        QVERIFY(child<QCheckBox>(&page, "checkBoxAutoCalibZero")->isChecked());
        // Index 1 of the discreteness list is "X,X", which matches the one shown decimal set by
        // discreteness_display 10.
        QCOMPARE(child<QComboBox>(&page, "comboBoxDiscreteness")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(&page, "comboBoxUnitMeas")->currentText(), QStringLiteral("mg/m3"));
        // The calibration gas row belongs to the calibration pages.
        QVERIFY(child<QWidget>(&page, "doubleSpinBoxConcCalibGas")->isHidden());
        QVERIFY(child<QWidget>(&page, "label_4")->isHidden());
    }

    // The formula field is filled to its end with no terminator, and the bytes after it are also
    // non-zero. The title must hold exactly those ten characters, so the page must stop reading at
    // the field's end and not at the first zero byte.
    void formulaIsReadWithinItsField()
    {
        Detector detector(420, 0);
        std::memcpy(detector->p0.channel[0].gas_formula, "ABCDEFGHIJ", 10);
        detector->p0.channel[0].reserved_37 = 'X'; // a damaged file: no terminator
        detector->p0.channel[0].dead_zone = 0x5959;
        DeviceSetting_1_Window page(nullptr, 0);
        QCOMPARE(child<QGroupBox>(&page, "ParamSensgroupBox")->title(), QStringLiteral("ABCDEFGHIJ Параметры"));
    }

    void unitList_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("sensorConfig");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("current");

        const QStringList all = {"PPM", "mg/m3", "%LEL", "%VOL"};
        // From these rows, the low two bits of display_format pick the shown unit: 0 PPM, 1 mg/m3,
        // 2 %LEL, 3 %VOL. Bits 0x000C pick the base unit. For example, (0x1000 | 0x0008 | 3)
        // offers three units, and %VOL sits at index 2.
        QTest::newRow("bit 12, base mg/m3") << (0x1000 | 0x0004 | 1) << 0 << QStringList{"mg/m3"} << 0;
        QTest::newRow("bit 12, base %LEL") << (0x1000 | 0x0008 | 3) << 0 << QStringList{"mg/m3", "%LEL", "%VOL"} << 2;
        QTest::newRow("bit 11, base mg/m3") << (0x0800 | 0x0004 | 1) << 0 << QStringList{"mg/m3"} << 0;
        QTest::newRow("bit 11, base %VOL") << (0x0800 | 0x000C | 2) << 0 << QStringList{"mg/m3", "%LEL", "%VOL"} << 1;
        QTest::newRow("bit 11, base ppm, aux") << (0x0800 | 2) << 0x0008 << all << 2;
        QTest::newRow("bit 11, base ppm, no aux") << 0x0800 << 0x0007 << QStringList{"PPM"} << 0;
        QTest::newRow("bit 10") << (0x0400 | 0x0008) << 0 << QStringList{"PPM", "mg/m3"} << 0;
        QTest::newRow("bit 9") << (0x0200 | 3) << 0 << QStringList{"%VOL"} << 0;
        QTest::newRow("no class, base mg/m3") << (0x0004 | 1) << 0 << QStringList{"PPM", "mg/m3"} << 1;
        QTest::newRow("no class, base %LEL") << (0x0008 | 2) << 0 << QStringList{"%LEL"} << 0;
        QTest::newRow("no class, base %VOL") << (0x000C | 3) << 0 << QStringList{"%VOL"} << 0;
        // A shown unit the list does not hold selects nothing.
        QTest::newRow("shown unit not offered") << (0x0200 | 0) << 0 << QStringList{"%VOL"} << -1;
    }

    void unitList()
    {
        QFETCH(int, format);
        QFETCH(int, sensorConfig);
        // Every row is run against both layouts, because display_format and sensor_config are
        // expected to be read the same way in each.
        for (int layout : {0, 1}) {
            Detector detector(420, layout);
            detector.each(0, [&](auto &ch) {
                ch.display_format = quint16(format);
                ch.sensor_config = quint16(sensorConfig);
            });
            DeviceSetting_1_Window page(nullptr, 0);
            auto *box = child<QComboBox>(&page, "comboBoxUnitMeas");
            // QTEST compares against the row's column by name, so the list and the selected index
            // are checked for each layout within one row.
            QTEST(items(box), "units");
            QTEST(box->currentIndex(), "current");
        }
    }

    void rowVisibility_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("twaStel");
        QTest::addColumn<bool>("display");

        QTest::newRow("toxic") << 0x0100 << true << true;
        QTest::newRow("no class") << 0x0000 << true << true;
        QTest::newRow("bit 9 only: %VOL sensor") << 0x0203 << false << false;
        QTest::newRow("bit 10 (PID)") << 0x0400 << false << true;
        QTest::newRow("bit 11 (digital)") << 0x0800 << false << true;
        QTest::newRow("bit 12") << 0x1000 << false << true;
        QTest::newRow("bit 9 with bit 11") << 0x0A00 << false << true;
    }

    // Only display_format is set, on a p1 detector. The six TWA/STEL widgets and the four
    // unit/discreteness widgets are expected to be shown or hidden as two groups.
    void rowVisibility()
    {
        QFETCH(int, format);
        QFETCH(bool, twaStel);
        QFETCH(bool, display);
        Detector detector(404, 1);
        detector->p1.channel[0].display_format = quint16(format);
        DeviceSetting_1_Window page(nullptr, 0);
        // child without a type is used because labels and boxes are checked only for visibility.
        for (const char *name : {"label_28", "doubleSpinBoxLimitTWA", "label_29", "doubleSpinBoxLimitSTEL", "label_30",
                                 "spinBoxIntervalStel"})
            QCOMPARE(!child(&page, name)->isHidden(), twaStel);
        for (const char *name : {"label_17", "comboBoxDiscreteness", "label_22", "comboBoxUnitMeas"})
            QCOMPARE(!child(&page, name)->isHidden(), display);
    }

    void unitChoiceIsStoredAndShown_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    // Choosing mg/m3 for a PID channel stores shown-unit code 1 in display_format: 0x0400 becomes
    // 0x0401. All value boxes are relabelled, and the 10 ppm threshold is converted at molecular
    // weight 3 to 30 mg/m3.
    void unitChoiceIsStoredAndShown()
    {
        QFETCH(int, layout);
        Detector detector(420, layout);
        detector.each(2, [&](auto &ch) {
            ch.display_format = 0x0400; // PID: ppm or mg/m3
            ch.molecular_weight = 3.0f;
        });
        if (layout == 0)
            detector->p0.channel[2].alarm_threshold_1 = 10;
        else
            detector->p1.channel[2].alarm_threshold_1 = 10.0f;
        DeviceSetting_1_Window page(nullptr, 2);
        auto *unit = child<QComboBox>(&page, "comboBoxUnitMeas");
        // display_format has no decimal bits here, so the text shows no decimals.
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->text(), QStringLiteral("10 PPM"));
        // activated is emitted directly because that user signal is the one the page is expected
        // to store from; setCurrentIndex would not emit it.
        emit unit->activated(1);
        quint16 format = 0;
        detector.each(2, [&](auto &ch) { format = ch.display_format; });
        QCOMPARE(format, quint16(0x0401));
        for (const char *name : ValueBoxes)
            QCOMPARE(child<QDoubleSpinBox>(&page, name)->suffix(), QStringLiteral(" mg/m3"));
        // The text is expected to be recomputed from the stored base-unit value and the new unit,
        // so 10 becomes 30.
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->text(), QStringLiteral("30 mg/m3"));
        QCOMPARE(unit->currentIndex(), 1);
    }

    void discretenessChoice_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<double>("maximum");
        // With two decimals, the p0 maximum is the 16-bit count ceiling 65535 divided by 100,
        // which is 655.35. The p1 maximum is 999.99.
        QTest::newRow("p0") << 0 << 655.35;
        QTest::newRow("p1") << 1 << 999.99;
    }

    void discretenessChoice()
    {
        QFETCH(int, layout);
        QFETCH(double, maximum);
        Detector detector(404, layout);
        DeviceSetting_1_Window page(nullptr, 3);
        // Index 2, "X,XX", is expected to store decimal code 0x0020 and a display discreteness of
        // 100. All seven boxes then switch to two decimals.
        emit child<QComboBox>(&page, "comboBoxDiscreteness")->activated(2);
        detector.each(3, [&](auto &ch) {
            QCOMPARE(ch.display_format, quint16(0x0020));
            QCOMPARE(ch.discreteness_display, quint16(100));
        });
        for (const char *name : ValueBoxes) {
            QCOMPARE(child<QDoubleSpinBox>(&page, name)->decimals(), 2);
            QCOMPARE(child<QDoubleSpinBox>(&page, name)->maximum(), maximum);
        }
        QCOMPARE(items(child<QComboBox>(&page, "comboBoxDiscreteness")), (QStringList{"X", "X,X", "X,XX"}));
    }

    // A count of 200 with 0x8000 shows as 20.0 falling. Entering 25.0 stores 250 (0xFA) and keeps
    // the direction bit, giving 0x80FA. Checking the box for rising clears only that bit, giving
    // 0x00FA.
    void p0ThresholdKeepsItsDirection()
    {
        Detector detector(404, 0);
        ChannelRecordP0 &ch = detector->p0.channel[0];
        ch.display_format = 0x0050; // one decimal shown and stored
        ch.discreteness_display = 10;
        ch.discreteness_base = 10;
        ch.alarm_threshold_1 = 0x80C8;
        DeviceSetting_1_Window page(nullptr, 0);
        auto *box = child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1");
        QCOMPARE(box->value(), 20.0);
        QVERIFY(!child<QCheckBox>(&page, "checkBoxLim1IncDec")->isChecked());
        box->setValue(25.0);
        QCOMPARE(ch.alarm_threshold_1, quint16(0x80FA));
        child<QCheckBox>(&page, "checkBoxLim1IncDec")->setChecked(true);
        QCOMPARE(ch.alarm_threshold_1, quint16(0x00FA));
    }

    void thresholdEntriesInBaseUnit_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("number");
        QTest::newRow("p0 threshold 1") << 0 << 1;
        QTest::newRow("p0 threshold 2") << 0 << 2;
        QTest::newRow("p0 threshold 3") << 0 << 3;
        QTest::newRow("p1 threshold 1") << 1 << 1;
        QTest::newRow("p1 threshold 2") << 1 << 2;
        QTest::newRow("p1 threshold 3") << 1 << 3;
    }

    // Entries are typed in the shown unit and stored in the base unit. 12.3 ppm at 0.5 ppm per
    // mg/m3 is 24.6 mg/m3, which is 246 tenths in p0 and 24.6f in p1.
    void thresholdEntriesInBaseUnit()
    {
        QFETCH(int, layout);
        QFETCH(int, number);
        Detector detector(420, layout);
        // Base mg/m3 with one decimal, shown in ppm (0.5 ppm per mg/m3), one decimal.
        detector.each(1, [](auto &ch) {
            ch.display_format = 0x0040 | 0x0010 | 0x0004;
            ch.discreteness_display = 10;
            ch.discreteness_base = 10;
            ch.molecular_weight = 2.0f;
        });
        DeviceSetting_1_Window page(nullptr, 1);
        const QByteArray name = "doubleSpinBoxLim_" + QByteArray::number(number);
        const QByteArray check = "checkBoxLim" + QByteArray::number(number) + "IncDec";
        // Each box writes through as soon as it changes, so the value and the direction are stored
        // by separate calls.
        child<QDoubleSpinBox>(&page, name.constData())->setValue(12.3);
        // Checking and then unchecking forces a real state change, so the falling direction is
        // written whatever check state the box started in.
        child<QCheckBox>(&page, check.constData())->setChecked(true);
        child<QCheckBox>(&page, check.constData())->setChecked(false); // falling
        QCOMPARE(child<QCheckBox>(&page, check.constData())->text(), QStringLiteral("Убыв."));
        if (layout == 0) {
            const ChannelRecordP0 &ch = detector->p0.channel[1];
            const quint16 thresholds[] = {ch.alarm_threshold_1, ch.alarm_threshold_2, ch.alarm_threshold_3};
            // The direction bit comes from the falling check box and is stored beside the
            // converted count.
            QCOMPARE(thresholds[number - 1], quint16(0x8000 | 246)); // 24.6 mg/m3 in tenths
        } else {
            const ChannelRecordP1 &ch = detector->p1.channel[1];
            const float thresholds[] = {ch.alarm_threshold_1, ch.alarm_threshold_2, ch.alarm_threshold_3};
            QCOMPARE(thresholds[number - 1], 24.6f);
            // Only the falling bit for this threshold should be set. No other flag may appear in
            // p1.
            QCOMPARE(ch.channel_flags, quint32(1u << (9 + number)));
        }
        // The other thresholds are untouched.
        detector.each(1, [&](auto &ch) {
            // The same lambda runs on both layouts. Two of the three thresholds must still read
            // zero.
            int untouched = 0;
            for (auto value : {ch.alarm_threshold_1, ch.alarm_threshold_2, ch.alarm_threshold_3})
                untouched += value == 0;
            QCOMPARE(untouched, 2);
        });
    }

    void entriesAreHeldToTheirField_data()
    {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("discreteness");
        QTest::addColumn<double>("entry");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");

        // Thresholds keep 15 bits of count beside their direction bit.
        QTest::newRow("threshold over 15 bits") << QByteArray("doubleSpinBoxLim_2") << 0x0000 << 1 << 40000.0
                                                << (0x8000 | 0x7FFF) << "32767 PPM";
        // An entry exactly at the 15-bit ceiling stores the same as one above it. The falling bit
        // set before the page was built is kept in both cases.
        QTest::newRow("threshold at 15 bits") << QByteArray("doubleSpinBoxLim_2") << 0x0000 << 1 << 32767.0
                                              << (0x8000 | 0x7FFF) << "32767 PPM";
        // ppm counts shown in %VOL: the box allows more than 16 bits of counts.
        QTest::newRow("TWA over 16 bits") << QByteArray("doubleSpinBoxLimitTWA") << 0x0023 << 100 << 10.0 << 65535
                                          << "6.55 %VOL";
        // The "STEL within 16 bits" row shows one count per 0.0001 %VOL here, since 6.5 gives
        // 65000. So 7.0 would need 70000 counts and is held at 65535, which shows as 6.5535
        // rounded to 6.55.
        QTest::newRow("STEL over 16 bits") << QByteArray("doubleSpinBoxLimitSTEL") << 0x0023 << 100 << 7.0 << 65535
                                           << "6.55 %VOL";
        // Below the ceiling the entry is stored exactly, so the check can tell holding a value
        // apart from converting it.
        QTest::newRow("STEL within 16 bits") << QByteArray("doubleSpinBoxLimitSTEL") << 0x0023 << 100 << 6.5 << 65000
                                             << "6.50 %VOL";
    }

    // Every row uses p0, where thresholds and limits are 16-bit counts. The stored field is picked
    // by the box name, and the box text must show the value that was held, not the value that was
    // typed.
    void entriesAreHeldToTheirField()
    {
        QFETCH(QByteArray, box);
        QFETCH(int, format);
        QFETCH(int, discreteness);
        QFETCH(double, entry);
        QFETCH(int, stored);
        Detector detector(404, 0);
        ChannelRecordP0 &ch = detector->p0.channel[0];
        ch.display_format = quint16(format);
        ch.discreteness_display = quint16(discreteness);
        // The threshold starts falling so that the test can see the direction bit survive holding.
        ch.alarm_threshold_2 = 0x8000;
        DeviceSetting_1_Window page(nullptr, 0);
        auto *field = child<QDoubleSpinBox>(&page, box.constData());
        field->setValue(entry);
        // Any box other than the two named ones is taken to be the STEL box.
        const quint16 value = box == "doubleSpinBoxLim_2" ? ch.alarm_threshold_2
            : box == "doubleSpinBoxLimitTWA"               ? ch.twa_limit
                                                           : ch.stel_limit;
        QCOMPARE(int(value), stored);
        QTEST(field->text(), "shown");
    }

    void stelInterval_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("storedBefore");
        QTest::addColumn<int>("shownBefore");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("storedAfter");
        QTest::addColumn<int>("shownAfter");

        // Model 411 counts 0.9375 s per unit.
        QTest::newRow("M1 units") << 411 << 0 << 16 << 15 << 30 << 32 << 30;
        // Model 420 keeps minutes, so 16 shows as 16 and 30 is stored as 30.
        QTest::newRow("M4 Plus minutes") << 420 << 1 << 16 << 16 << 30 << 30 << 30;
        // Model 411 converts 16 units to 15 minutes (16 × 0.9375) and 30 minutes to 32 units. Here
        // 65535 is stored while the box shows 61439, because 65535 × 0.9375 is about 61439.06.
        QTest::newRow("M1 longest interval held") << 411 << 0 << 0 << 0 << 65535 << 65535 << 61439;
        // 61439 / 0.9375 is about 65534.93, which is truncated to 65534 units, while the box keeps
        // 61439.
        QTest::newRow("M1 just fits, truncated") << 411 << 0 << 0 << 0 << 61439 << 65534 << 61439;
    }

    void stelInterval()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, storedBefore);
        QFETCH(int, entry);
        // Model 411 is built with 1 as the third argument, as in the single-channel test. The
        // other models are built with 4.
        Detector detector(quint16(model), layout, model == 411 ? 1 : 4);
        detector.each(0, [&](auto &ch) { ch.stel_interval = quint16(storedBefore); });
        DeviceSetting_1_Window page(nullptr, 0);
        auto *box = child<QSpinBox>(&page, "spinBoxIntervalStel");
        // The shown value before any entry is converted from the stored units, which is why "M1
        // units" starts at 15.
        QTEST(box->value(), "shownBefore");
        box->setValue(entry);
        detector.each(0, [&](auto &ch) { QTEST(int(ch.stel_interval), "storedAfter"); });
        QTEST(box->value(), "shownAfter");
    }

    void autoZero_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    // From these values, auto zero toggles bit 0x0008. Both writes also clear bit 0x0004, while
    // bit 0x0100 is kept throughout.
    void autoZero()
    {
        QFETCH(int, layout);
        Detector detector(404, layout);
        detector.each(2, [](auto &ch) { ch.channel_flags = 0x0104; }); // changed-bit set, FID on
        DeviceSetting_1_Window page(nullptr, 2);
        auto *box = child<QCheckBox>(&page, "checkBoxAutoCalibZero");
        // The stored 0x0104 has no 0x0008, so the box starts unchecked.
        QVERIFY(!box->isChecked());
        box->setChecked(true);
        detector.each(2, [](auto &ch) { QCOMPARE(quint32(ch.channel_flags), quint32(0x0108)); });
        QCOMPARE(box->text(), QStringLiteral("Вкл."));
        box->setChecked(false);
        detector.each(2, [](auto &ch) { QCOMPARE(quint32(ch.channel_flags), quint32(0x0100)); });
        QCOMPARE(box->text(), QStringLiteral("Выкл."));
    }

    // Both layouts run the same refresh. Only the stored values differ.
    void refreshWritesNothingBack_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("p0") << 0;
        QTest::newRow("p1") << 1;
    }

    // The whole image is compared byte for byte before and after a rebuild, a refresh and a unit
    // change. Any value written back during display, even one rounded or held to a box limit,
    // fails the test.
    void refreshWritesNothingBack()
    {
        QFETCH(int, layout);
        Detector detector(404, layout);
        // Values finer than the displayed decimals and larger than the box
        // allows: showing them must not store the rounded or held value.
        detector.each(0, [](auto &ch) {
            ch.display_format = 0x0080 | 0x0003 | 0x0000; // base ppm in hundredths, shown in %VOL, no decimals
            ch.discreteness_display = 1;
            ch.discreteness_base = 100;
            // For the p0 row, 7 units shown as minutes at 0.9375 s per unit would round. Writing
            // that rounded value back would not give 7 again.
            ch.stel_interval = 7;
        });
        if (layout == 0) {
            ChannelRecordP0 &ch = detector->p0.channel[0];
            ch.alarm_threshold_1 = 0x8000 | 12345;
            ch.alarm_threshold_2 = 54321 & 0x7FFF;
            ch.twa_limit = 65535;
            ch.stel_limit = 777;
        } else {
            ChannelRecordP1 &ch = detector->p1.channel[0];
            ch.alarm_threshold_1 = 123.456f;
            ch.alarm_threshold_2 = 5e9f; // beyond the box maximum
            ch.twa_limit = 0.0001f;
            ch.stel_limit = 77.7f;
            // Flag bit 11 makes threshold 2 falling in p1, so the direction box also has a state
            // to refresh.
            ch.channel_flags = 1u << 11;
        }
        detector->device_time_unit_s = 0.9375; // the STEL interval does not convert back exactly
        // The snapshot comes after every field is set, so it holds the exact values the page must
        // leave alone.
        const QByteArray before = detector.image();
        DeviceSetting_1_Window page(nullptr, 0);
        // A second refresh after construction is also expected to write nothing.
        page.UpdateParam(0);
        // A unit change refreshes the page as well.
        emit child<QComboBox>(&page, "comboBoxUnitMeas")->activated(0);
        // Choosing a unit may rewrite display_format, so that field is set back to its starting
        // value before the compare. All other fields must be unchanged.
        detector.each(0, [](auto &ch) { ch.display_format = 0x0080 | 0x0003; });
        QCOMPARE(detector.image(), before);
    }

    // A protocol version the page has no layout for is set after construction. The refresh is then
    // expected to reset every value box to PPM, no decimals and a zero maximum, and every later
    // entry or choice must leave the image unchanged.
    void unknownLayoutChangesNothing()
    {
        Detector detector(404, 1);
        detector->p1.channel[0].display_format = 0x0021;
        detector->p1.channel[0].alarm_threshold_1 = 5.0f;
        DeviceSetting_1_Window page(nullptr, 0);
        // The snapshot is taken after the version change, so only the page's own writes can make
        // the compare fail.
        detector->protocol_version = 2;
        const QByteArray before = detector.image();
        page.UpdateParam(0);
        for (const char *name : ValueBoxes) {
            auto *box = child<QDoubleSpinBox>(&page, name);
            QCOMPARE(box->suffix(), QStringLiteral(" PPM"));
            QCOMPARE(box->decimals(), 0);
            QCOMPARE(box->maximum(), 0.0);
        }
        // Every entry and choice is ignored.
        child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->setMaximum(100);
        // The maximum is raised first because at a maximum of 0 the value would be held at 0. The
        // value would then not change, and no write would be tried.
        child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->setValue(50);
        child<QCheckBox>(&page, "checkBoxLim1IncDec")->toggle();
        child<QCheckBox>(&page, "checkBoxAutoCalibZero")->toggle();
        child<QSpinBox>(&page, "spinBoxIntervalStel")->setValue(99);
        emit child<QComboBox>(&page, "comboBoxDiscreteness")->activated(2);
        emit child<QComboBox>(&page, "comboBoxUnitMeas")->activated(1);
        emit child<QGroupBox>(&page, "ParamSensgroupBox")->clicked(false);
        // Every control was used above, so an equal image shows that none of them stored anything.
        QCOMPARE(detector.image(), before);
    }

    // The page is hosted in a stacked widget that owns it through its parent. Escape must leave it
    // visible, because a page that closed on Escape would empty that channel's slot.
    void escapeDoesNotCloseThePage()
    {
        Detector detector(404, 0);
        // Hosted as the main window hosts it: in a channel's stacked widget.
        QStackedWidget stack;
        auto *page = new DeviceSetting_1_Window(&stack, 0);
        stack.insertWidget(0, page);
        stack.show();
        // Key events reach the page only once the stack is exposed, so the test waits before
        // sending Escape.
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        QVERIFY(page->isVisible());
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(page->isVisible());
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot in
// order.
QTEST_MAIN(TestDeviceSetting1)
#include "tst_devicesetting_1.moc"
