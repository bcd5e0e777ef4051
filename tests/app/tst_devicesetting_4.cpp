// The channel configuration page: which rows it shows for each model, layout
// and sensor class; what each entry stores in the channel record; the
// one-channel write against the simulated detector; the correction tables
// through UpdateConfig; entries held to what their field can store.
#include "devicesetting_4_window.h"

#include "globals.h"
#include "iofile.h"
#include "mainwindow.h"
#include "program_look.h"

#include "channel_bits.h"
#include "command.h"
#include "command_link.h"
#include "detector_image.h"
#include "modal_answerer.h"
#include "sim_process.h"
#include "value_tables.h"
#include "widget_lookup.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

using namespace ChannelBits;

namespace {

// The image of detector_image.h with the sensor class and variant of a channel.
struct Detector : DetectorImage
{
    using DetectorImage::DetectorImage;

    // Replaces only the class bits of display_format and the variant bits of sensor_config in
    // channel k's record. Units, decimals and the remaining bits stay as they were.
    void setClass(int k, quint16 classBits, quint8 variant)
    {
        each(k, [&](auto &ch) {
            ch.display_format = quint16((ch.display_format & ~ClassMask) | classBits);
            ch.sensor_config = quint16((ch.sensor_config & ~VariantMask) | variant);
        });
    }
    // Read-back helpers for the two fields setClass writes.
    quint16 format(int k)
    {
        quint16 f = 0;
        each(k, [&](auto &ch) { f = ch.display_format; });
        return f;
    }
    quint8 variant(int k)
    {
        quint16 v = 0;
        each(k, [&](auto &ch) { v = ch.sensor_config; });
        // The variant is read into a 16-bit temporary, and only its VariantMask bits are returned.
        return quint8(v & VariantMask);
    }
};

// All item texts in order, so a test compares the list exactly, order included.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// setCurrentIndex alone does not emit activated, so it is raised by hand for the page's slot.
void activate(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Chooses by item text; a text the combo lacks fails with that text as the message.
void activate(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    activate(box, index);
}

// Which of the circuit widgets a page shows, as a short text: "R" resistor,
// "B" bias, "P" PGA, "D" PID, "M" max-range, "C" BLDM calibration unit, each
// after the enabled tabs of the circuit notebook ("-" when it is hidden).
QString circuit(DeviceSetting_4_Window &page)
{
    // For example, tabs 0 and 1 enabled with the PGA and max-range widgets shown give "01:PM". No
    // tab enabled and no widget shown give ":".
    auto *tabs = child<QTabWidget>(&page, "tabWidget_param_2");
    // A hidden notebook gives "-" without looking at the widgets inside it.
    if (tabs->isHidden())
        return QStringLiteral("-");
    QString s;
    // Only the first three tabs of the notebook are counted.
    for (int i = 0; i < 3; ++i)
        if (tabs->isTabEnabled(i))
            s += QString::number(i);
    s += QLatin1Char(':');
    // A fixed order, so each combination has a single spelling to compare against.
    const std::pair<const char *, char> widgets[] = {
        {"WidgetMeasureCircuitResistor", 'R'}, {"WidgetMeasureCircuitBias", 'B'}, {"WidgetMeasureCircuitPGA", 'P'},
        {"WidgetPIDParam", 'D'}, {"WidgetMaxRange", 'M'}, {"WidgetCalibMeasBLDM", 'C'}};
    for (const auto &w : widgets)
        if (!child(&page, w.first)->isHidden())
            s += QLatin1Char(w.second);
    return s;
}

// The full list of configuration types in combo order, expected on 420 and 430 in p1. Other models
// list their own types in their rows.
const QStringList PlusTypes = {"Одноканальный сенсор", "Двуканальный сенсор", "Кислород", "PID", "TK", "MIPEX",
                               "CUBIC", "DYNAMENT", "BELEAD_BLRM", "BELEAD_BLDM", "Одноканальный сенсор Bias",
                               "Кислород 3", "Выкл"};

} // namespace

// Drives DeviceSetting_4_Window over a Detector image, and in writeButton over a simulated
// detector reached through Command.
class TestDeviceSetting4 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // '.' as the decimal sign for spin box values and entered numbers.
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    // --- Rows by model, layout and sensor class ------------------------------

    void rowsByClass_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("classBits");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("selected");
        // The circuit widgets in the encoding of the circuit helper above.
        QTest::addColumn<QString>("circuit");
        QTest::addColumn<QString>("protectionTitle");
        QTest::addColumn<QString>("pgaTitle");
        QTest::addColumn<bool>("calibrationGroup");

        // tk and unit are the two titles label_95 can carry. Every row expects "PGA:" on label_84
        // except the DYNAMENT one, which expects "RANGE:".
        const QString tk = "Защита ТК сенсора:", unit = "Изм-е ед. изм. сенсора:";
        // The variant picks the type within a class here: electrochemical with 1 is expected as
        // the single-channel sensor, with 4 as its Bias form.
        QTest::newRow("420 p1 electrochemical") << 420 << 1 << 0 << int(ClassElectrochemical) << 1 << PlusTypes
            << "Одноканальный сенсор" << "0:RBP" << tk << "PGA:" << true;
        QTest::newRow("420 p1 bias") << 420 << 1 << 0 << int(ClassElectrochemical) << 4 << PlusTypes
            << "Одноканальный сенсор Bias" << "0:RBP" << tk << "PGA:" << true;
        QTest::newRow("420 p1 catalytic") << 420 << 1 << 1 << int(ClassCatalytic) << 0 << PlusTypes
            << "TK" << "01:PM" << tk << "PGA:" << true;
        QTest::newRow("420 p1 PID") << 420 << 1 << 1 << int(ClassPid) << 0 << PlusTypes
            << "PID" << "01:PD" << tk << "PGA:" << true;
        QTest::newRow("420 p1 infrared MIPEX") << 420 << 1 << 1 << int(ClassOptical) << 1 << PlusTypes
            << "MIPEX" << "-" << tk << "PGA:" << true;
        QTest::newRow("420 p1 infrared DYNAMENT") << 420 << 1 << 1 << int(ClassOptical) << 4 << PlusTypes
            << "DYNAMENT" << "0:P" << tk << "RANGE:" << true;
        QTest::newRow("420 p1 infrared BLRM") << 420 << 1 << 1 << int(ClassOptical) << 8 << PlusTypes
            << "BELEAD_BLRM" << "12:M" << unit << "PGA:" << true;
        QTest::newRow("420 p1 infrared BLDM") << 420 << 1 << 1 << int(ClassOptical) << 16 << PlusTypes
            << "BELEAD_BLDM" << "1:MC" << unit << "PGA:" << true;
        QTest::newRow("430 p1 oxygen 3") << 430 << 1 << 2 << int(ClassOxygen) << 1 << PlusTypes
            << "Кислород 3" << "0:P" << tk << "PGA:" << true;
        QTest::newRow("420 p1 switched off") << 420 << 1 << 2 << 0 << 0 << PlusTypes
            << "Выкл" << "0:RBP" << tk << "PGA:" << true;
        QTest::newRow("405 p1 ch3 PID") << 405 << 1 << 3 << int(ClassPid) << 0
            << QStringList{"Одноканальный сенсор", "PID", "TK", "MIPEX", "CUBIC", "DYNAMENT", "BELEAD_BLRM",
                           "BELEAD_BLDM", "Выкл"}
            << "PID" << "1:D" << tk << "PGA:" << true;
        QTest::newRow("405 p1 ch0 electrochemical") << 405 << 1 << 0 << int(ClassElectrochemical) << 2
            << QStringList{"Одноканальный сенсор", "Двуканальный сенсор", "Выкл"}
            << "Двуканальный сенсор" << ":" << tk << "PGA:" << true;
        QTest::newRow("406 p1 ch3 catalytic") << 406 << 1 << 3 << int(ClassCatalytic) << 0
            << QStringList{"TK", "Выкл"} << "TK" << "01:PM" << tk << "PGA:" << true;
        // With no class bits on channel 2 of model 404, the type list holds only oxygen and off,
        // and oxygen is selected.
        QTest::newRow("404 p1 ch2 oxygen") << 404 << 1 << 2 << 0 << 0
            << QStringList{"Кислород", "Выкл"} << "Кислород" << "0:RBP" << tk << "PGA:" << true;
        QTest::newRow("404 p0 ch3 catalytic") << 404 << 0 << 3 << int(ClassCatalytic) << 0
            << QStringList{"Одноканальный сенсор", "PID", "TK", "MIPEX"} << "TK" << "01:PM" << tk << "PGA:" << true;
        // Infrared on channel 3 of 404 p0 hides both the calibration group and the circuit
        // notebook.
        QTest::newRow("404 p0 ch3 infrared") << 404 << 0 << 3 << int(ClassOptical) << 0
            << QStringList{"Одноканальный сенсор", "PID", "TK", "MIPEX"} << "MIPEX" << "-" << tk << "PGA:" << false;
        QTest::newRow("404 p0 ch0 two-channel") << 404 << 0 << 0 << int(ClassElectrochemical) << 0
            << QStringList{"Одноканальный сенсор", "Двуканальный сенсор"} << "Двуканальный сенсор" << "0:RBP" << tk
            << "PGA:" << true;
        // The single-channel models 411 and 412 offer a two-type list of their own.
        QTest::newRow("411 p0 PID") << 411 << 0 << 0 << int(ClassPid) << 0
            << QStringList{"Другие газы", "Кислород"} << "Другие газы" << "01:RBPD" << tk << "PGA:" << true;
        QTest::newRow("412 p1 oxygen") << 412 << 1 << 0 << int(ClassOxygen) << 0
            << QStringList{"Другие газы", "Кислород"} << "Кислород" << "0:R" << tk << "PGA:" << true;
        // Channel 5 of model 404 gets an empty type list with nothing selected.
        QTest::newRow("404 ch5: no types") << 404 << 1 << 5 << 0 << 0 << QStringList{} << QString() << "0:RBP" << tk
            << "PGA:" << true;
    }

    // Each row builds a fresh image, sets the channel's class and variant, and redraws the page
    // for that channel before checking rows, titles and circuit widgets.
    void rowsByClass()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, channel);
        QFETCH(int, classBits);
        QFETCH(int, variant);
        QFETCH(QStringList, types);
        QFETCH(QString, selected);
        QFETCH(QString, circuit);
        QFETCH(QString, protectionTitle);
        QFETCH(QString, pgaTitle);
        QFETCH(bool, calibrationGroup);
        // Models 411 and 412 get 1 as the third constructor argument; every other model gets 4.
        Detector detector(quint16(model), layout, model == 411 || model == 412 ? 1 : 4);
        detector.setClass(channel, quint16(classBits), quint8(variant));
        DeviceSetting_4_Window page;
        // The page draws the channel passed to UpdateParam. Since the page is never shown,
        // visibility is read with isHidden.
        page.UpdateParam(quint16(channel));

        auto *types_ = child<QComboBox>(&page, "comboBoxConfigChan");
        QCOMPARE(items(types_), types);
        QCOMPARE(types_->currentText(), selected);
        QCOMPARE(::circuit(page), circuit);
        QCOMPARE(child<QLabel>(&page, "label_95")->text(), protectionTitle);
        QCOMPARE(child<QLabel>(&page, "label_84")->text(), pgaTitle);
        // Only the 404 p0 infrared row expects the calibration group hidden.
        QCOMPARE(!child(&page, "groupBox_5")->isHidden(), calibrationGroup);
        // The BLDM coefficient row only for BELEAD BLDM modules.
        QCOMPARE(!child(&page, "doubleSpinBoxCoef_Belead_Calib")->isHidden(), selected == "BELEAD_BLDM");
        // Layout p1 has no load resistor or filter; layout p0 no filter length.
        QCOMPARE(!child(&page, "comboBoxRload")->isHidden(), layout == 0);
        QCOMPARE(!child(&page, "spinBoxFilMiddleCount")->isHidden(), layout == 1);
        QCOMPARE(!child(&page, "checkBoxReceiptLimit")->isHidden(), layout == 1);
        // The fourth tab of the lower notebook is enabled only in layout p1.
        QCOMPARE(child<QTabWidget>(&page, "tabWidget")->isTabEnabled(3), layout == 1);
        // The single-channel models cannot switch their channel off.
        QCOMPARE(!child(&page, "checkBox")->isHidden(), model != 411 && model != 412);
        // The refresh itself stores nothing it shows (the unguarded switches
        // store what they already held).
    }

    void unitListsByClass_data()
    {
        QTest::addColumn<int>("classBits");
        // Base unit code stored in display_format bits 2-3, used as an index into UnitMeasure.
        QTest::addColumn<int>("baseUnit");
        QTest::addColumn<QStringList>("shownUnits");
        QTest::addColumn<QStringList>("baseUnits");
        // The shown list depends on the class. For catalytic and oxygen the base list equals the
        // shown one, while infrared and electrochemical offer all four base units.
        QTest::newRow("catalytic") << int(ClassCatalytic) << 2 << QStringList{"mg/m3", "%LEL", "%VOL"}
                                   << QStringList{"mg/m3", "%LEL", "%VOL"};
        QTest::newRow("PID") << int(ClassPid) << 0 << QStringList{"PPM", "mg/m3"} << QStringList{"PPM"};
        QTest::newRow("oxygen") << int(ClassOxygen) << 3 << QStringList{"%VOL"} << QStringList{"%VOL"};
        QTest::newRow("infrared in %VOL") << int(ClassOptical) << 3 << QStringList{"mg/m3", "%LEL", "%VOL"}
                                          << QStringList{"PPM", "mg/m3", "%LEL", "%VOL"};
        QTest::newRow("electrochemical") << int(ClassElectrochemical) << 0 << QStringList{"PPM", "mg/m3"}
                                         << QStringList{"PPM", "mg/m3", "%LEL", "%VOL"};
    }

    void unitListsByClass()
    {
        QFETCH(int, classBits);
        QFETCH(int, baseUnit);
        QFETCH(QStringList, shownUnits);
        QFETCH(QStringList, baseUnits);
        Detector detector(420, 1);
        detector.setClass(1, quint16(classBits), 0);
        // Bits 2-3 are ORed in after setClass, which left them as the image held them; the p1
        // record is written since the image uses layout 1.
        detector->p1.channel[1].display_format |= quint16(baseUnit << 2);
        DeviceSetting_4_Window page;
        page.UpdateParam(1);
        QCOMPARE(items(child<QComboBox>(&page, "comboBoxUnitMeas")), shownUnits);
        QCOMPARE(items(child<QComboBox>(&page, "comboBoxUnitMeas_2")), baseUnits);
        // The selected base unit is the stored code's name in UnitMeasure.
        QCOMPARE(child<QComboBox>(&page, "comboBoxUnitMeas_2")->currentText(), QString(UnitMeasure[baseUnit]));
    }

    // --- Choosing a configuration type ----------------------------------------

    void choosingATypeStoresItsBits_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("classBits");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("circuit");

        // classBits and variant are what must be stored after the choice. shownAfter is the text
        // selected afterwards, which can differ from the type chosen.
        QTest::newRow("420 p1 BLDM") << 420 << 1 << 1 << "BELEAD_BLDM" << int(ClassOptical) << 16 << "BELEAD_BLDM"
                                     << "1:MC";
        QTest::newRow("404 p0 TK") << 404 << 0 << 3 << "TK" << int(ClassCatalytic) << 0 << "TK" << "01:PM";
        QTest::newRow("404 p0 MIPEX") << 404 << 0 << 3 << "MIPEX" << int(ClassOptical) << 0 << "MIPEX" << "-";
        QTest::newRow("406 p1 off") << 406 << 1 << 3 << "Выкл" << 0 << 0 << "Выкл" << "0:RBP";
        // On channel 2 of model 404, choosing "Выкл" keeps the oxygen class, and the combo goes
        // back to "Кислород".
        QTest::newRow("404 p1 ch2 off keeps oxygen") << 404 << 1 << 2 << "Выкл" << int(ClassOxygen) << 0
                                                     << "Кислород" << "0:P";
        QTest::newRow("430 p1 oxygen 3") << 430 << 1 << 0 << "Кислород 3" << int(ClassOxygen) << 1 << "Кислород 3"
                                         << "0:P";
        QTest::newRow("405 p1 ch0 two-channel") << 405 << 1 << 0 << "Двуканальный сенсор"
                                                << int(ClassElectrochemical) << 2 << "Двуканальный сенсор" << ":";
    }

    void choosingATypeStoresItsBits()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, channel);
        QFETCH(QString, type);
        QFETCH(int, classBits);
        QFETCH(int, variant);
        QFETCH(QString, shownAfter);
        QFETCH(QString, circuit);
        Detector detector(quint16(model), layout);
        // Something else before: another class, decimals and a stale variant,
        // and the circuit-changed flag set.
        detector.setClass(channel, ClassPid, 0x60);
        detector.each(channel, [](auto &ch) {
            // 0x00F0 sets both decimals codes to 3, which makes the reset to codes 1 and 2 checked
            // below observable.
            ch.display_format |= 0x00F0;
            ch.channel_flags = FlagCircuitChanged | FlagAutoZero;
        });
        DeviceSetting_4_Window page;
        page.UpdateParam(quint16(channel));
        activate(child<QComboBox>(&page, "comboBoxConfigChan"), type);

        const quint16 fmt = detector.format(channel);
        // The whole class field and the whole variant must equal the row's values, not just
        // contain their bits.
        QCOMPARE(int(fmt & ClassMask), classBits);
        QCOMPARE(int(detector.variant(channel)), variant);
        // A new type starts at the first units offered, displayed decimals
        // code 1 and base decimals code 2.
        auto *shownUnits = child<QComboBox>(&page, "comboBoxUnitMeas");
        auto *baseUnits = child<QComboBox>(&page, "comboBoxUnitMeas_2");
        // The stored unit codes must name the first item of each unit list the page now offers.
        QCOMPARE(QString(UnitMeasure[unitShown(fmt)]), shownUnits->itemText(0));
        QCOMPARE(QString(UnitMeasure[unitBase(fmt)]), baseUnits->itemText(0));
        QCOMPARE(decimalsShown(fmt), 1);
        QCOMPARE(decimalsBase(fmt), 2);
        detector.each(channel, [](auto &ch) {
            // Decimals codes 1 and 2 go with discreteness 10 and 100.
            QCOMPARE(int(ch.discreteness_display), 10);
            QCOMPARE(int(ch.discreteness_base), 100);
            // The choice clears the circuit-changed flag and keeps the auto-zero flag.
            QCOMPARE(quint32(ch.channel_flags), quint32(FlagAutoZero));
        });
        QCOMPARE(child<QComboBox>(&page, "comboBoxConfigChan")->currentText(), shownAfter);
        QCOMPARE(::circuit(page), circuit);
    }

    // --- Edits into the image ------------------------------------------------

    void editsLandInTheImage_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("classBits");
        // Written to both decimals codes; 1 gives (1 << 6) | (1 << 4) = 0x50, and both
        // discreteness fields are derived from the result.
        QTest::addColumn<int>("baseDecimals"); // code of display_format bits 6-7
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        // For rows where the box must clamp or round, the value it then shows.
        QTest::addColumn<QString>("boxShows"); // empty: what was entered

        // Only hundredths are kept, so 28.0149 becomes 28.01, compared as the float the field
        // holds.
        QTest::newRow("p0 molecular weight to hundredths") << 404 << 0 << 0 << 0 << 0
            << "doubleSpinBoxMolecularWeight" << "28.0149" << "molecular_weight" << double(28.01f) << "";
        QTest::newRow("p1 LEL coefficient as is") << 420 << 1 << 0 << 0 << 0
            << "doubleSpinBoxLELCoeff" << "4.4" << "lel_coefficient" << double(4.4f) << "";
        // 0.2468 is stored scaled by 10000, as 2468.
        QTest::newRow("p1 BLDM coefficient") << 420 << 1 << 1 << int(ClassOptical) << 0
            << "doubleSpinBoxCoef_Belead_Calib" << "0.2468" << "sensor_param_2" << 2468.0 << "";
        // In p0 the protection threshold shares rload_index (high byte) with rgain_index (low
        // byte). 12.5 at one decimal is 125 = 0x7D, and the 0x80 set in rload_index beforehand
        // stays, giving 0x807D.
        QTest::newRow("p0 TK protection threshold") << 404 << 0 << 3 << int(ClassCatalytic) << 1
            << "doubleSpinBoxSensorProtection" << "12.5" << "protection_p0" << double(0x807D) << "";
        // 40000 does not fit in 15 bits, so the box holds 32767 = 0x7FFF. With the kept top bit
        // the pair reads 0xFFFF.
        QTest::newRow("p0 TK protection beyond 15 bits") << 404 << 0 << 3 << int(ClassCatalytic) << 0
            << "doubleSpinBoxSensorProtection" << "40000" << "protection_p0" << double(0xFFFF) << "32767";
        QTest::newRow("p1 protection threshold") << 420 << 1 << 1 << int(ClassCatalytic) << 0
            << "doubleSpinBoxSensorProtection" << "30" << "sensor_protection_threshold" << 30.0 << "";
        // The name field holds 6 bytes while four Cyrillic letters need 8, so three letters (6
        // bytes) are kept.
        QTest::newRow("sensor name cut to whole letters") << 420 << 1 << 0 << 0 << 0
            << "lineEditSensorName" << "ДАТЧ" << "sensor_name" << 6.0 << "";
        // A Latin A and three Cyrillic letters need 7 bytes. The last letter would be split, so 5
        // bytes are kept and the sixth is zero.
        QTest::newRow("sensor name not cut inside a letter") << 420 << 1 << 0 << 0 << 0
            << "lineEditSensorName" << "AБВГ" << "sensor_name" << 5.0 << "";
        QTest::newRow("p0 formula") << 404 << 0 << 0 << 0 << 0
            << "lineEditMolecularForm" << "CH4" << "gas_formula" << 3.0 << "";
        // 25 at one decimal is 250 = 0xFA, stored under the 0x8000 bit set beforehand: 0x80FA.
        QTest::newRow("p0 threshold keeps falling bit") << 404 << 0 << 0 << 0 << 1
            << "doubleSpinBoxLim_1" << "25" << "alarm_threshold_1" << double(0x80FA) << "";
        // As with the protection threshold, the box stops at 32767 and the top bit is kept, 0xFFFF
        // in all.
        QTest::newRow("p0 threshold beyond 15 bits") << 404 << 0 << 0 << 0 << 0
            << "doubleSpinBoxLim_1" << "40000" << "alarm_threshold_1" << double(0xFFFF) << "32767";
        QTest::newRow("p1 threshold 4") << 420 << 1 << 0 << 0 << 0
            << "doubleSpinBoxLim_4" << "500" << "alarm_threshold_4" << 500.0 << "";
        // 1.5 at two decimals is 150 counts.
        QTest::newRow("p0 hysteresis count") << 404 << 0 << 0 << 0 << 2
            << "doubleSpinBoxHist_1" << "1.5" << "hysteresis" << 150.0 << "";
        // 65535 counts at one decimal are shown as 6553.5, and the full 16-bit count is stored.
        QTest::newRow("p0 dead zone beyond 16 bits") << 404 << 0 << 0 << 0 << 1
            << "doubleSpinBoxDeadZone_2" << "65535" << "dead_zone_2" << 65535.0 << "6553.5";
        QTest::newRow("p1 dead zone") << 420 << 1 << 0 << 0 << 0
            << "doubleSpinBoxDeadZone" << "7" << "dead_zone" << 7.0 << "";
        // A p0 image on model 420; 50 at one decimal stores 500.
        QTest::newRow("p0 calibration gas") << 420 << 0 << 0 << 0 << 1
            << "doubleSpinBoxConcCalibrGasCalc" << "50" << "calib_gas_concentration" << 500.0 << "";
        QTest::newRow("p1 ADC zero truncated") << 420 << 1 << 0 << 0 << 0
            << "doubleSpinBoxADC_Zero" << "1234" << "adc_zero" << 1234.0 << "";
        // The PID warm-up and read times share sensor_param_1. A warm-up of 30 goes to the low
        // byte as 0x1E; a read time of 5 goes to the high byte as 0x0500.
        QTest::newRow("PID warm-up in the low byte") << 420 << 1 << 1 << int(ClassPid) << 0
            << "spinBoxPidWarm" << "30" << "sensor_param_1" << double(0x1E) << "";
        QTest::newRow("PID read in the high byte") << 420 << 1 << 1 << int(ClassPid) << 0
            << "spinBoxPidRead" << "5" << "sensor_param_1" << double(0x0500) << "";
        // Combo index 3 goes to the low seven bits. The check after the comparison also requires
        // bit 7, set beforehand, to be kept.
        QTest::newRow("p0 RLOAD keeps bit 7") << 404 << 0 << 0 << 0 << 0
            << "comboBoxRload" << "3" << "rload_index" << 3.0 << "";
        QTest::newRow("p1 RGAIN") << 420 << 1 << 0 << 0 << 0 << "comboBoxRgain" << "11" << "rgain_index" << 11.0 << "";
        QTest::newRow("p1 UART") << 420 << 1 << 1 << int(ClassOptical) << 0
            << "comboBoxUARTBT" << "2" << "sensor_param_1" << 2.0 << "";
        // In p0 the LCD formula is packed into display_format under FormulaP0Mask. Index 3 gives
        // 0x8000; index 4 has no p0 code, so the masked bits stay 0.
        QTest::newRow("p0 LCD formula H2") << 404 << 0 << 3 << 0 << 0
            << "comboBoxConfigFormula" << "3" << "display_format" << double(0x8000) << "";
        QTest::newRow("p0 LCD formula CO2 has no code") << 404 << 0 << 3 << 0 << 0
            << "comboBoxConfigFormula" << "4" << "display_format" << 0.0 << "";
        // In p1 the same index is kept as is in formula.
        QTest::newRow("p1 LCD formula CO2") << 404 << 1 << 3 << 0 << 0
            << "comboBoxConfigFormula" << "4" << "formula" << 4.0 << "";
        QTest::newRow("430 position off") << 430 << 1 << 0 << 0 << 0
            << "comboBoxConfigChan_Pos" << "6" << "sensor_position" << 6.0 << "";
        // In p0 the position is packed into sensor_config under PositionP0Mask; index 2 gives
        // 0x2000.
        QTest::newRow("421 p0 position") << 421 << 0 << 0 << 0 << 0
            << "comboBoxConfigChan_Pos" << "2" << "sensor_config" << double(0x2000) << "";
        QTest::newRow("p1 warm-up") << 420 << 1 << 0 << 0 << 0 << "spinBoxTimeWarm" << "120" << "warmup_time"
                                    << 120.0 << "";
        QTest::newRow("p1 filter length") << 420 << 1 << 0 << 0 << 0 << "spinBoxFilMiddleCount" << "12"
                                          << "filter_average_count" << 12.0 << "";
        QTest::newRow("p1 range limit") << 420 << 1 << 0 << 0 << 0 << "doubleSpinBoxRangeCalibLim" << "30"
                                        << "range_calib_limit" << 30.0 << "";
        QTest::newRow("bump interval") << 420 << 1 << 0 << 0 << 0 << "spinBoxIntervalBump" << "30"
                                       << "bump_interval" << 30.0 << "";
        // Model 411 stores 32 when 30 minutes are entered.
        QTest::newRow("411 STEL minutes") << 411 << 0 << 0 << 0 << 0 << "spinBoxIntervalStel" << "30"
                                          << "stel_interval" << 32.0 << "";
    }

    void editsLandInTheImage()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, channel);
        QFETCH(int, classBits);
        QFETCH(int, baseDecimals);
        QFETCH(QString, widget);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(QString, boxShows);
        // Each row starts from a fresh image of its model and layout.
        Detector detector(quint16(model), layout);
        detector.setClass(channel, quint16(classBits), 0);
        // Decimals codes set and both discreteness values derived from them, so the page scales
        // entries consistently with the format.
        detector.each(channel, [&](auto &ch) {
            ch.display_format = quint16(ch.display_format | (baseDecimals << 6) | (baseDecimals << 4));
            ch.discreteness_base = calculating_the_discreteness(ch.display_format, 1);
            ch.discreteness_display = calculating_the_discreteness(ch.display_format, 0);
        });
        // Written into the p0 records whatever the layout, so the p0 rows can check which bits an
        // edit keeps; the p1 rows do not read these fields.
        detector->p0.channel[channel].alarm_threshold_1 = 0x8000;
        detector->p0.channel[channel].rload_index = 0x80;
        detector->p0.channel[channel].rgain_index = 0;
        detector->p0.channel[channel].dead_zone_2 = 0;
        DeviceSetting_4_Window page;
        page.UpdateParam(quint16(channel));

        QWidget *w = child(&page, qPrintable(widget));
        // QDoubleSpinBox::setValue clamps to the range and rounds to the shown decimals, so the
        // value read back right after is what the box holds.
        if (auto *d = qobject_cast<QDoubleSpinBox *>(w)) {
            d->setValue(input.toDouble());
            if (!boxShows.isEmpty())
                QCOMPARE(d->value(), boxShows.toDouble());
        } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->setValue(input.toInt());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            activate(c, input.toInt());
        } else if (auto *l = qobject_cast<QLineEdit *>(w)) {
            // setText first so the box holds the text, then textEdited, which setText does not
            // emit, for the page's slot.
            l->setText(input);
            emit l->textEdited(input);
        }

        // References into both areas. Each field is read from the area of the row's layout, or
        // from the single layout that has it.
        const ChannelRecordP0 &c0 = detector->p0.channel[channel];
        const ChannelRecordP1 &c1 = detector->p1.channel[channel];
        const bool p0 = layout == 0;
        double value = std::nan("");
        if (field == "molecular_weight")
            value = p0 ? c0.molecular_weight : c1.molecular_weight;
        else if (field == "lel_coefficient")
            value = p0 ? c0.lel_coefficient : c1.lel_coefficient;
        else if (field == "sensor_param_1")
            value = p0 ? c0.sensor_param_1 : c1.sensor_param_1;
        else if (field == "sensor_param_2")
            value = p0 ? c0.sensor_param_2 : c1.sensor_param_2;
        else if (field == "protection_p0")
            value = (c0.rload_index << 8) | c0.rgain_index;
        else if (field == "sensor_protection_threshold")
            value = c1.sensor_protection_threshold;
        else if (field == "sensor_name") {
            // The 6 name bytes must be the kept prefix followed by zeros: 6 kept leaves no zero, 5
            // kept leaves one.
            const QByteArray bytes(p0 ? c0.sensor_name : c1.sensor_name, 6);
            QCOMPARE(bytes.mid(int(stored)), QByteArray(6 - int(stored), '\0'));
            // In both name rows the kept bytes decode to the first three characters of the input.
            QCOMPARE(QString::fromUtf8(bytes.left(int(stored))), input.left(int(stored) == 6 ? 3 : 3));
            value = stored;
        } else if (field == "gas_formula") {
            // "CH4" fills the first three bytes of the 10-byte field and zeros fill the other
            // seven.
            QCOMPARE(QByteArray(p0 ? c0.gas_formula : c1.gas_formula, 10), QByteArray("CH4\0\0\0\0\0\0\0", 10));
            value = stored;
        } else if (field == "alarm_threshold_1")
            value = c0.alarm_threshold_1;
        else if (field == "alarm_threshold_4")
            value = p0 ? c0.alarm_threshold_4 : c1.alarm_threshold_4;
        else if (field == "hysteresis")
            value = p0 ? c0.hysteresis : c1.hysteresis;
        else if (field == "dead_zone")
            value = p0 ? c0.dead_zone : c1.dead_zone;
        else if (field == "dead_zone_2")
            value = p0 ? c0.dead_zone_2 : c1.dead_zone_2;
        else if (field == "calib_gas_concentration")
            value = p0 ? c0.calib_gas_concentration : c1.calib_gas_concentration;
        else if (field == "adc_zero")
            value = p0 ? c0.adc_zero : c1.adc_zero;
        else if (field == "rload_index")
            value = c0.rload_index & 0x7F;
        else if (field == "rgain_index")
            value = p0 ? c0.rgain_index : c1.rgain_index;
        else if (field == "display_format")
            value = c0.display_format & FormulaP0Mask;
        else if (field == "formula")
            value = c1.formula;
        else if (field == "sensor_position")
            value = c1.sensor_position;
        else if (field == "sensor_config")
            value = c0.sensor_config & PositionP0Mask;
        else if (field == "warmup_time")
            value = c1.warmup_time;
        else if (field == "filter_average_count")
            value = c1.filter_average_count;
        else if (field == "range_calib_limit")
            value = p0 ? c0.range_calib_limit : c1.range_calib_limit;
        else if (field == "bump_interval")
            value = p0 ? detector->p0.device.bump_interval : detector->p1.device.bump_interval;
        else if (field == "stel_interval")
            value = p0 ? c0.stel_interval : c1.stel_interval;
        // stored holds the expected number for every row, including the name and formula rows,
        // whose bytes were checked above.
        QCOMPARE(value, stored);
        // The protection-on bit, set before the edit, must still be present after the index was
        // stored.
        if (field == "rload_index")
            QVERIFY(c0.rload_index & ProtectionOnP0);
    }

    void refreshWritesNothingBack_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("classBits");
        QTest::newRow("420 p1 catalytic") << 420 << 1 << int(ClassCatalytic);
        QTest::newRow("404 p0 PID") << 404 << 0 << int(ClassPid);
        QTest::newRow("420 p1 infrared") << 420 << 1 << int(ClassOptical);
    }

    // Values the boxes cannot show exactly (too many decimals, beyond their
    // range) stay in the image as they were when the page merely redraws.
    void refreshWritesNothingBack()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, classBits);
        // A fresh image per row, with the class of the row on channel 3.
        Detector detector(quint16(model), layout);
        // Channel 3 holds the odd values; channel 2 is drawn in between, so leaving and returning
        // to a channel is covered too.
        detector.setClass(3, quint16(classBits), 0);
        detector.each(3, [](auto &ch) {
            ch.molecular_weight = 28.0149f;
            // 0xFFFF, 60000 and 40000 lie beyond what the boxes accept, and 28.0149 has more
            // decimals than its box shows. Any write-back of the shown values would change the
            // stored bits.
            ch.sensor_param_1 = 0xFFFF; // beyond the PID spin boxes
            ch.sensor_param_2 = 60000;
            ch.alarm_threshold_4 = 40000;
            ch.hysteresis = 3;
            ch.channel_flags = FlagCircuitChanged | FlagAutoZero | FlagRangeCalibLimit;
        });
        // Both areas are copied, since a stray write could land in either layout.
        const QByteArray before = QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0)
            + QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1);
        DeviceSetting_4_Window page;
        // The sequence 3, 2, 3 switches away from the channel and back; none of the redraws may
        // write.
        page.UpdateParam(3);
        page.UpdateParam(2);
        page.UpdateParam(3);
        const QByteArray after = QByteArray(reinterpret_cast<const char *>(&detector->p0), sizeof detector->p0)
            + QByteArray(reinterpret_cast<const char *>(&detector->p1), sizeof detector->p1);
        QCOMPARE(after, before);
    }

    void channelSwitch()
    {
        Detector detector(420, 1);
        DeviceSetting_4_Window page;
        // On a fresh 420 p1 image, channel 2 is expected to be switched on.
        page.UpdateParam(2);
        auto *box = child<QCheckBox>(&page, "checkBox");
        QVERIFY(box->isChecked());
        QCOMPARE(box->text(), QString("Вкл. канал"));
        box->setChecked(false);
        // Switching off stores 170 in channel_page; switching on again stores 2, the channel
        // number here.
        QCOMPARE(int(detector->p1.channel[2].channel_page), 170);
        QCOMPARE(box->text(), QString("Выкл. канал"));
        box->setChecked(true);
        QCOMPARE(int(detector->p1.channel[2].channel_page), 2);
    }

    void rangeLimitSwitch()
    {
        Detector detector(404, 0);
        // Only the circuit-changed flag, so the range limit starts off with its box disabled.
        detector->p0.channel[0].channel_flags = FlagCircuitChanged;
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        auto *limit = child<QCheckBox>(&page, "checkBoxRangeCalibLim");
        auto *value = child<QDoubleSpinBox>(&page, "doubleSpinBoxRangeCalibLim");
        QVERIFY(!limit->isChecked());
        QVERIFY(!value->isEnabled());
        limit->setChecked(true);
        // Checking sets the range-limit flag and clears circuit-changed, leaving the flags exactly
        // FlagRangeCalibLimit.
        QCOMPARE(quint32(detector->p0.channel[0].channel_flags), quint32(FlagRangeCalibLimit));
        QVERIFY(value->isEnabled());
        QCOMPARE(limit->text(), QString("Вкл."));
    }

    // --- Unit factor ------------------------------------------------------------

    void extremeUnitCoefficientsShowValues_data()
    {
        QTest::addColumn<int>("layout");
        // For example, (0 << 2) | 2 is base unit code 0 shown with unit code 2.
        QTest::addColumn<int>("format"); // base unit bits 2-3, shown unit bits 0-1
        QTest::addColumn<float>("m");
        QTest::addColumn<float>("l");
        QTest::addColumn<double>("factor");
        // The first three rows use extreme coefficients and expect a factor of 1. The last row
        // uses ordinary ones and expects 100 / 4.4 computed in float.
        QTest::newRow("ppm as %LEL, L tiny") << 1 << ((0 << 2) | 2) << 1.0f << 1e-44f << 1.0;
        QTest::newRow("%LEL as mg/m3, M and L huge") << 1 << ((2 << 2) | 1) << 1e30f << 1e30f << 1.0;
        QTest::newRow("mg/m3 as %LEL, M and L huge, p0") << 0 << ((1 << 2) | 2) << 1e30f << 1e30f << 1.0;
        QTest::newRow("ordinary %VOL as %LEL") << 1 << ((3 << 2) | 2) << 1.0f << 4.4f << double(float(100.0 / 4.4f));
    }

    // A factor that is not a finite positive number falls back to 1, so the
    // channel's values stay readable.
    void extremeUnitCoefficientsShowValues()
    {
        QFETCH(int, layout);
        QFETCH(int, format);
        QFETCH(float, m);
        QFETCH(float, l);
        QFETCH(double, factor);
        // Channel 0 of a 420 image in the row's layout.
        Detector detector(420, layout);
        detector.each(0, [&](auto &ch) {
            ch.display_format = quint16(format);
            ch.molecular_weight = m;
            ch.lel_coefficient = l;
        });
        // UpdateConversionFactor returns the factor for channel 0 from the format and coefficients
        // just set.
        QCOMPARE(double(detector->UpdateConversionFactor(0)), factor);
        // 50 goes into both layouts' first threshold, as a float in p1 and an integer in p0, so
        // either layout shows it.
        detector->p1.channel[0].alarm_threshold_1 = 50.0f;
        detector->p0.channel[0].alarm_threshold_1 = 50;
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        const double shown = child<QDoubleSpinBox>(&page, "doubleSpinBoxLim_1")->value();
        QVERIFY(std::isfinite(shown));
        // The shown value is 50 times the factor, capped at 99999 and rounded. The finiteness
        // check comes first, so an infinity fails with a clear message.
        QCOMPARE(shown, std::round(std::min(50.0 * factor, 99999.0)));
    }

    // --- Correction tables ------------------------------------------------------

    void tablesRoundTrip_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("zeroShown");
        QTest::newRow("420 p1") << 420 << 1 << true;
        QTest::newRow("420 p0") << 420 << 0 << true;
        QTest::newRow("404 p0") << 404 << 0 << false;
    }

    void tablesRoundTrip()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(bool, zeroShown);
        // Channel 1 of the row's model and layout; 404 p0 is the case where the page has no zero
        // table.
        Detector detector(quint16(model), layout);
        const int k = 1;
        detector.each(k, [&](auto &ch) {
            // Base decimals code 2, so stored integers are shown divided by 100.
            ch.display_format = 0x0080; // base decimals code 2
            ch.discreteness_base = 100;
            for (int r = 0; r < 10; ++r) {
                // Distinct values per row, so a shifted or swapped row fails; span row 3 holds
                // 3007, shown as 30.07.
                ch.span_table_conc[r] = quint16(1000 * r + 7);
                ch.temp_table_temp[r] = qint16(-4000 + 1000 * r);
                ch.temp_table_coef[r] = 0.5f + 0.125f * r;
            }
        });
        for (int r = 0; r < 10; ++r) {
            // The span coefficient is an integer in p0 and a float in p1, and the p0 zero table
            // lives in its own block, so these are set per layout.
            detector->p0.channel[k].span_table_coef[r] = quint16(900 + r);
            detector->p1.channel[k].span_table_coef[r] = 0.875f + 0.125f * r;
            detector->p0.zero_table[k].zero_table_temp[r] = qint16(-2000 + 500 * r);
            // Negative values pass through qint16 into the unsigned fields, keeping their
            // two's-complement bits; row 0 holds -50, shown as -0.5.
            detector->p0.zero_table[k].zero_table_value[r] = quint16(qint16(-50 + 11 * r));
            detector->p1.channel[k].zero_table_temp[r] = qint16(-2000 + 500 * r);
            detector->p1.channel[k].zero_table_value[r] = quint16(qint16(-50 + 11 * r));
        }
        // Full copies of both areas for the byte comparison at the end.
        const AreaP0 p0 = detector->p0;
        const AreaP1 p1 = detector->p1;

        DeviceSetting_4_Window page;
        page.UpdateParam(k);
        // Each table cell is a QDoubleSpinBox set as the cell widget.
        auto cell = [&](const char *table, int row, int column) {
            return qobject_cast<QDoubleSpinBox *>(child<QTableWidget>(&page, table)->cellWidget(row, column));
        };
        // 3007 / 100 = 30.07 and -4000 / 100 = -40.0, while the temperature coefficient 0.5 +
        // 0.125 × 2 = 0.75 is shown unscaled.
        QCOMPARE(cell("myTableSpan", 3, 0)->value(), 30.07);
        QCOMPARE(cell("myTableTemp", 0, 0)->value(), -40.0);
        QCOMPARE(cell("myTableTemp", 2, 1)->value(), 0.75);
        // The zero table is checked only where the page shows it; 404 p0 does not.
        if (zeroShown)
            QCOMPARE(cell("myTableTemp_Zero", 0, 1)->value(), -0.5);

        // Every cell entered again as it is shown: the tables go back
        // unchanged; the p0 zero table of a model that never showed it is
        // left alone, whatever its cells hold. (Cells not entered are not
        // stored at all.)
        for (const char *table : {"myTableSpan", "myTableTemp", "myTableTemp_Zero"}) {
            // Covers all ten rows and both columns of each of the three tables.
            for (int r = 0; r < 10; ++r) {
                for (int c = 0; c < 2; ++c) {
                    QDoubleSpinBox *box = cell(table, r, c);
                    const double v = box->value();
                    // A step away and back, because setValue with the current value emits nothing;
                    // every cell is then marked as entered while its value is unchanged.
                    box->setValue(v + 1);
                    box->setValue(v);
                }
            }
        }
        for (int r = 0; r < 10; ++r)
            cell("myTableTemp_Zero", r, 1)->setValue(zeroShown ? cell("myTableTemp_Zero", r, 1)->value() : 3.0);
        // The arrays the cells feed are cleared in the image, so the final comparison passes only
        // if UpdateConfig writes them back from the cells.
        if (layout == 0) {
            std::memset(&detector->p0.channel[k].span_table_coef, 0, sizeof p0.channel[k].span_table_coef);
            std::memset(&detector->p0.channel[k].temp_table_temp, 0, sizeof p0.channel[k].temp_table_temp);
            if (zeroShown)
                std::memset(&detector->p0.zero_table[k], 0, sizeof p0.zero_table[k]);
        } else {
            std::memset(&detector->p1.channel[k].temp_table_temp, 0, sizeof p1.channel[k].temp_table_temp);
            std::memset(&detector->p1.channel[k].span_table_coef, 0, sizeof p1.channel[k].span_table_coef);
            std::memset(&detector->p1.channel[k].zero_table_value, 0, sizeof p1.channel[k].zero_table_value);
        }
        // Table cells reach the image here and not when they are entered.
        page.UpdateConfig(k);
        // Returns the offset of the first differing byte, or -1 when the areas are equal, so a
        // failure points at the field.
        auto firstDifference = [](const void *a, const void *b, size_t n) {
            for (size_t i = 0; i < n; ++i)
                if (static_cast<const char *>(a)[i] != static_cast<const char *>(b)[i])
                    return int(i);
            return -1;
        };
        // Both areas must match their copies byte for byte, the untouched layout included.
        QCOMPARE(firstDifference(&detector->p0, &p0, sizeof p0), -1);
        QCOMPARE(firstDifference(&detector->p1, &p1, sizeof p1), -1);
    }

    void tableEditsWaitForUpdateConfig_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::addColumn<double>("entered");
        QTest::addColumn<int>("stored");
        QTest::addColumn<double>("cellShows");
        // stored is the integer field after UpdateConfig, at base discreteness 100; cellShows is
        // what the cell shows afterwards.
        QTest::newRow("span concentration") << "myTableSpan" << 0 << 56.78 << 5678 << 56.78;
        QTest::newRow("negative temperature") << "myTableTemp" << 0 << -56.78 << -5678 << -56.78;
        // 400 × 100 = 40000 does not fit in 16 signed bits, so 32767 is stored and the cell then
        // shows 327.67. -655 likewise gives -32768 and -327.68.
        QTest::newRow("temperature beyond the field") << "myTableTemp" << 0 << 400.0 << 32767 << 327.67;
        QTest::newRow("cold beyond the field") << "myTableTemp_Zero" << 0 << -655.0 << -32768 << -327.68;
        // The span coefficient column is scaled by 1000 in p0: 1.234 becomes 1234.
        QTest::newRow("p0 span coefficient") << "myTableSpan" << 1 << 1.234 << 1234 << 1.234;
    }

    void tableEditsWaitForUpdateConfig()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        QFETCH(double, entered);
        QFETCH(int, stored);
        QFETCH(double, cellShows);
        Detector detector(420, 0);
        // Base decimals code 2 with its discreteness of 100, set in the p0 record the image uses.
        detector->p0.channel[0].display_format = 0x0080;
        detector->p0.channel[0].discreteness_base = 100;
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        auto *box = qobject_cast<QDoubleSpinBox *>(
            child<QTableWidget>(&page, qPrintable(table))->cellWidget(0, column));
        box->setValue(entered);
        const ChannelRecordP0 &ch = detector->p0.channel[0];
        auto field = [&]() -> int {
            if (table == "myTableSpan")
                return column ? ch.span_table_coef[0] : ch.span_table_conc[0];
            if (table == "myTableTemp")
                return ch.temp_table_temp[0];
            return detector->p0.zero_table[0].zero_table_temp[0];
        };
        // Entering a cell alone leaves the image untouched, so the field still reads 0.
        QCOMPARE(field(), 0);
        page.UpdateConfig(0);
        QCOMPARE(field(), stored);
        // After UpdateConfig the cell shows the value as stored, clamped where the field had to
        // clamp.
        QCOMPARE(box->value(), cellShows);
    }

    // --- "Записать" against the simulated detector --------------------------------

    void writeButton_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("ok");
        // The commit request expected between the writes and the read-back in every row.
        const QString commit = T(16, 0xAA, 0x0240, 1).toString();
        // Expected requests in order: the writes for channel 1, one further request, the commit,
        // then the same ranges read back.
        QTest::newRow("405 p1") << "405" << "p1" << QString()
            << QStringList{T(16, 1, 0x0102, 55).toString(), T(16, 1, 0x0150, 60).toString(),
                           T(16, 1, 0x0300, 2).toString(), T(4, 1, 0x0020, 21).toString(), commit,
                           T(3, 1, 0x0102, 55).toString(), T(3, 1, 0x0150, 60).toString(),
                           T(3, 1, 0x0300, 2).toString()}
            << true;
        QTest::newRow("420 p0") << "420" << "p0" << QString()
            << QStringList{T(16, 1, 0x0100, 82).toString(), T(16, 1, 0x0160, 20).toString(),
                           T(4, 1, 0x0020, 13).toString(), commit, T(3, 1, 0x0100, 82).toString(),
                           T(3, 1, 0x0160, 20).toString()}
            << true;
        // The simulator refuses the write at 1:0102. The requests then end with the commit, with
        // no read-back.
        QTest::newRow("405 p1, settings refused") << "405" << "p1" << "1:0102"
            << QStringList{T(16, 1, 0x0102, 55).toString(), T(16, 1, 0x0150, 60).toString(),
                           T(16, 1, 0x0300, 2).toString(), T(4, 1, 0x0020, 21).toString(), commit}
            << false;
    }

    void writeButton()
    {
        QFETCH(QString, model);
        QFETCH(QString, layout);
        QFETCH(QString, refuse);
        QFETCH(QStringList, expected);
        QFETCH(bool, ok);
        // The simulator process gets the model, the layout and, in the refused row, the write to
        // refuse; a start failure reports the simulator's error text.
        SimProcess sim;
        QStringList options{"--model", model, "--layout", layout, "--steady"};
        if (!refuse.isEmpty())
            options << "--refuse-write" << refuse;
        QVERIFY2(sim.start(options), qPrintable(sim.errorString()));
        Command cmd;
        // The page reaches the link through Command's instance, so the instance is set before the
        // page exists and cleared at the end.
        Command::setInstance(&cmd);
        // The link is opened with the model number and the protocol layout of the row.
        QVERIFY(connectCommand(cmd, sim.portPath(), quint16(model.toInt()), layout == "p1" ? 1 : 0));
        // The whole image is read first, so the page draws the simulator's values.
        if (cmd.protocol_version == 1)
            cmd.Read_Param_Protocol_2(0, false);
        else
            cmd.ReadAllProtocol0();
        cmd.current_channel = 1;
        {
            // The page lives in its own scope and is destroyed before the port closes.
            DeviceSetting_4_Window page;
            page.UpdateParam(1);
            // An edit the write must carry, and a mark to see the read-back.
            child<QLineEdit>(&page, "lineEditSensorName")->setText("NEW");
            emit child<QLineEdit>(&page, "lineEditSensorName")->textEdited("NEW");
            // The log position before the click, so only the requests of this write are compared.
            const int from = sim.log().size();
            // Catches the message boxes the write raises and records their titles and texts.
            ModalAnswerer answers;
            child<QPushButton>(&page, "pushButton")->click();
            // The simulator's log, from the click on, must equal the expected requests exactly, in
            // order.
            QCOMPARE(toStrings(wireRequests(sim.log(), from)), expected);
            if (ok) {
                QCOMPARE(answers.count(), 0);
                // After a successful write and read-back, the edited name is still shown.
                QCOMPARE(child<QLineEdit>(&page, "lineEditSensorName")->text(), QString("NEW"));
            } else {
                // A refused write raises exactly one error box, whose text carries the Modbus
                // exception code.
                QCOMPARE(answers.titles(), QStringList{"Ошибка"});
                QCOMPARE(answers.texts(), QStringList{"Ошибка обмена данными\nПрибор отказался выполнить запрос (ответ-исключение Modbus, код 2)."});
                // Nothing is rolled back.
                QCOMPARE(QByteArray(cmd.protocol_version ? cmd.p1.channel[1].sensor_name
                                                         : cmd.p0.channel[1].sensor_name, 3),
                         QByteArray("NEW"));
            }
        }
        // The port is closed and the instance cleared before the simulator is asked for its
        // register dump.
        cmd.port.close();
        Command::setInstance(nullptr);
        // The dump is checked only after a successful write.
        if (ok) {
            QVERIFY(sim.requestDump());
            // The register holding the first two name characters, low byte first: 'N' | ('E' <<
            // 8).
            const int nameRegister = layout == "p1" ? 0x011D : 0x010E;
            QCOMPARE(sim.dump().holding(1, nameRegister), std::optional<quint16>(quint16('N' | ('E' << 8))));
        }
    }

    // Pictures of the page for a person to look at: set IVRA_SCREENSHOT_DIR.
    // The page sits in a widget with the main window's style sheet, as it
    // will in the settings container, in Russian and in English.
    void screenshots_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("classBits");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("formula");
        QTest::newRow("electrochemical") << 420 << 1 << 0 << int(ClassElectrochemical) << 1 << "CO";
        QTest::newRow("catalytic") << 404 << 0 << 3 << int(ClassCatalytic) << 0 << "CH4";
        QTest::newRow("infrared") << 420 << 1 << 1 << int(ClassOptical) << 16 << "CO2";
        QTest::newRow("pid") << 405 << 1 << 3 << int(ClassPid) << 0 << "VOC";
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
        // Only runs when the folder is given.
        if (folder.isEmpty())
            QSKIP("IVRA_SCREENSHOT_DIR not set");
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(int, channel);
        QFETCH(int, classBits);
        QFETCH(int, variant);
        QFETCH(QString, formula);
        Detector detector(quint16(model), layout);
        detector.setClass(channel, quint16(classBits), quint8(variant));
        detector.each(channel, [&](auto &ch) {
            // Catalytic channels get base and shown unit code 2; every channel gets decimals code
            // 1 in both fields, matching discreteness 10.
            ch.display_format |= quint16((classBits == ClassCatalytic ? (2 << 2) | 2 : 0) | (1 << 4) | (1 << 6));
            ch.discreteness_display = 10;
            ch.discreteness_base = 10;
            std::memset(ch.gas_formula, 0, sizeof ch.gas_formula);
            // The formula is copied into a zeroed field, so the bytes after it are zero.
            std::memcpy(ch.gas_formula, formula.toLatin1().constData(), size_t(formula.size()));
            std::memcpy(ch.sensor_name, "S-01", 4);
            ch.molecular_weight = 28.01f;
            ch.lel_coefficient = 4.4f;
            ch.formula_gas_number = 12;
            ch.adc_zero = 8123;
            ch.adc_calib_value = 20456;
            ch.calib_coefficient = 1.042f;
        });
        // MainWindow's settings go to a temporary folder, reset to empty after the loop.
        QTemporaryDir settings;
        SetSettingsFolder(settings.path());
        for (const QString language : {"ru", "en"}) {
            {
                // The main window installs its own catalogue; the one
                // installed after it wins.
                MainWindow main;
                QTranslator translator;
                if (language == "en") {
                    QVERIFY(translator.load(QStringLiteral(IVRA_BIN_DIR "/Ivra_Configuration_en_US.qm")));
                    QCoreApplication::installTranslator(&translator);
                }
                QWidget host;
                // The host takes the main window's style sheet so the page looks as it does in the
                // container.
                host.setStyleSheet(main.styleSheet());
                host.resize(470, 610);
                auto *page = new DeviceSetting_4_Window(&host);
                // Qt::Widget makes the page a child inside host instead of a window of its own.
                page->setWindowFlags(Qt::Widget);
                page->UpdateParam(quint16(channel));
                host.show();
                // Processing events lets layout and styling run before anything is grabbed.
                QCoreApplication::processEvents();
                // label_36 is expected to use the Tinos font.
                QCOMPARE(QFontInfo(child(page, "label_36")->font()).family(), QString("Tinos"));
                const QString base = QStringLiteral("%1/%2_%3").arg(folder, QTest::currentDataTag(), language);
                auto *scroll = child<QScrollArea>(page, "scrollArea");
                QVERIFY(host.grab().save(base + "_top.png"));
                QScrollBar *bar = scroll->verticalScrollBar();
                // Scroll bar images are stretched to four times their width.
                QVERIFY(bar->grab().scaled(bar->width() * 4, bar->height()).save(base + "_scrollbar.png"));
                // Scrolled to the bottom for the second picture of the page.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                QVERIFY(host.grab().save(base + "_bottom.png"));
                QVERIFY(bar->grab().scaled(bar->width() * 4, bar->height()).save(base + "_scrollbar_bottom.png"));
                // Pages 2 and 3 of the limits notebook, then page 2 of the lower notebook, each
                // grabbed in turn.
                auto *limits = child<QTabWidget>(page, "tabWidget_param_3");
                limits->setCurrentIndex(1);
                QVERIFY(host.grab().save(base + "_limits2.png"));
                limits->setCurrentIndex(2);
                QVERIFY(host.grab().save(base + "_limits3.png"));
                child<QTabWidget>(page, "tabWidget")->setCurrentIndex(1);
                QVERIFY(host.grab().save(base + "_span.png"));
                // Removed before the translator goes out of scope at the end of the block.
                QCoreApplication::removeTranslator(&translator);
            }
        }
        // Settings go back to the default folder once both languages are done.
        SetSettingsFolder(QString());
    }

    void escapeIsSwallowed()
    {
        Detector detector(420, 1);
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        page.show();
        // The page must stay visible after Escape.
        QTest::keyClick(&page, Qt::Key_Escape);
        QVERIFY(page.isVisible());
    }
};

// Runs the private slots in declaration order, each _data slot feeding its test.
QTEST_MAIN(TestDeviceSetting4)
#include "tst_devicesetting_4.moc"
