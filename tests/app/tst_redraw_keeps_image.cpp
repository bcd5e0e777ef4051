// Showing a detector never changes its device image. Every page that shows
// the image redraws from images filled with extreme and out-of-range
// patterns (all bits set, 0x7FFF words, values above every box's maximum,
// random bytes) on both layouts and several models; the bytes of both layout
// areas must be the same afterwards, also after the settings containers
// switched through every channel and took their tables as a save does.
// A value outside a box's range is shown as it is, marked, and stored only
// when the technician enters something.
#include "archivewindow.h"
#include "calibration.h"
#include "devicesetting_1_window.h"
#include "devicesetting_2_window.h"
#include "devicesetting_3_window.h"
#include "devicesetting_4_window.h"
#include "devicesetting_5_window.h"
#include "devicesettingallwindow.h"
#include "devicesettingallwindow_1.h"
#include "globals.h"
#include "iofile.h"
#include "measurewindow.h"
#include "shown_range.h"

#include "accounts.h"
#include "detector_image.h"
#include "widget_lookup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The pages that redraw from the device image; redraw() builds and refreshes each of them the way
// the main window does.
enum class Page { Sensors, Service, Container, Container1, Measure, Calibration, Archive };

// Fills both layout areas: a byte pattern, a 16-bit word pattern, or random
// bytes from a seed.
struct Fill
{
    // Byte repeats one byte, Word repeats a 16-bit word, and Random draws bytes from a generator
    // seeded with value.
    enum Kind { Byte, Word, Random } kind;
    // The byte, the word or the seed, as kind decides.
    quint32 value;
};

void fill(Command &cmd, Fill f)
{
    // Only the p0 and p1 areas are filled; other members of the command object keep their values.
    for (auto area : {std::make_pair(reinterpret_cast<uchar *>(&cmd.p0), sizeof cmd.p0),
                      std::make_pair(reinterpret_cast<uchar *>(&cmd.p1), sizeof cmd.p1)}) {
        uchar *bytes = area.first;
        const size_t size = area.second;
        // The generator is seeded again for each area, so p0 and p1 both start with the same
        // random byte sequence.
        QRandomGenerator random(f.value);
        for (size_t i = 0; i < size; ++i) {
            switch (f.kind) {
            case Fill::Byte: bytes[i] = uchar(f.value); break;
            // Even offsets take the low byte and odd ones the high byte, so on a little-endian
            // host each 2-byte-aligned word reads as value, e.g. 0x7FFF gives the bytes FF 7F.
            case Fill::Word: bytes[i] = uchar(i % 2 ? f.value >> 8 : f.value); break;
            case Fill::Random: bytes[i] = uchar(random.bounded(256)); break;
            }
        }
    }
}

// Redraws `page` as the main window does, with every channel a page shows.
void redraw(Page page, Command &cmd)
{
    // Holds the loop count to 0..10 whatever channel_count holds, so a negative count runs no
    // channel and a large one at most ten.
    const int channels = qBound(0, int(cmd.channel_count), 10);
    switch (page) {
    case Page::Sensors:
        for (int k = 0; k < channels; ++k) {
            // Builds each settings page for one channel and then refreshes it again for the same
            // channel, so both the constructor and UpdateParam read the filled image.
            DeviceSetting_1_Window p(nullptr, quint16(k));
            p.UpdateParam(quint16(k));
        }
        break;
    case Page::Service:
        for (int k = 0; k < channels; ++k) {
            DeviceSetting_2_Window p(nullptr, quint16(k));
            p.UpdateParam(quint16(k));
        }
        break;
    case Page::Container: {
        DeviceSettingAllWindow container;
        container.UpdateParam();
        auto *selector = child<QComboBox>(&container, "comboBoxChannelNum");
        // Walks through the channel selector as a user would, one channel after another.
        for (int k = 0; k < selector->count(); ++k) {
            selector->setCurrentIndex(k);
            // Emits activated by hand, because setCurrentIndex alone does not emit it and the
            // container switches channels on activated.
            emit selector->activated(k);
            // What a save takes from the tab before it writes.
            container.UpdateTable();
        }
        // Goes back to channel 0 and redraws and takes the table once more, so the last state left
        // is the first channel's.
        emit selector->activated(0);
        container.UpdateParam();
        container.UpdateTable();
        break;
    }
    case Page::Container1: {
        DeviceSettingAllWindow_1 container;
        container.UpdateParam();
        container.UpdateTable();
        break;
    }
    case Page::Measure: {
        // The measure page reads the image in its constructor and again in UpdateParam.
        MeasureWindow p(nullptr);
        p.UpdateParam();
        break;
    }
    case Page::Calibration: {
        Calibration p;
        p.UpdateParam();
        // The second UpdateParam redraws from whatever state the first one left in the page.
        p.UpdateParam();
        break;
    }
    case Page::Archive: {
        ArchiveWindow p;
        p.UpdateParam();
        break;
    }
    }
}

} // namespace

// Needed so Page and Fill can be data columns of QTest and be carried in QVariant.
Q_DECLARE_METATYPE(Page)
Q_DECLARE_METATYPE(Fill)

class TestRedrawKeepsImage : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // Points the settings folder at the temporary directory, which lives as long as the test
        // object.
        SetSettingsFolder(folder.path());
    }

    // Builds one row for each page, model and fill pattern: 7 * 8 * 8 = 448 rows.
    void redrawLeavesImageAlone_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<Fill>("pattern");
        const std::pair<const char *, Page> pages[] = {
            {"sensors", Page::Sensors},         {"service", Page::Service},
            {"general", Page::Container},       {"general_1", Page::Container1},
            {"measure", Page::Measure},         {"calibration", Page::Calibration},
            {"archive", Page::Archive}};
        // Pairs of model and layout; models 404 and 420 run on both layouts.
        const std::pair<int, int> models[] = {{404, 0}, {405, 0}, {411, 0}, {420, 0},
                                              {404, 1}, {412, 1}, {420, 1}, {430, 1}};
        const std::pair<const char *, Fill> patterns[] = {
            {"ff", {Fill::Byte, 0xFF}},      // every bit set, floats not a number
            {"7fff", {Fill::Word, 0x7FFF}},  // largest signed words
            {"8000", {Fill::Word, 0x8000}},  // smallest signed words, negative floats
            {"f0", {Fill::Byte, 0xF0}},      // 61680 in every word, huge negative floats
            {"47", {Fill::Byte, 0x47}},      // 18247 in every word, floats 51015.28
            {"4f", {Fill::Byte, 0x4F}},      // floats 3.5e9, above every maximum
            {"random1", {Fill::Random, 1}},
            {"random2", {Fill::Random, 2}}};
        for (const auto &page : pages)
            for (const auto &model : models)
                for (const auto &pattern : patterns)
                    QTest::addRow("%s %d p%d %s", page.first, model.first, model.second, pattern.first)
                        << page.second << model.first << model.second << pattern.second;
    }

    // Fills the image, redraws one page and compares the bytes of the p0 and p1 areas before and
    // after.
    void redrawLeavesImageAlone()
    {
        QFETCH(Page, page);
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(Fill, pattern);
        // Model 430 gets ten channels, models 411 and 412 one, the others four.
        DetectorImage detector(quint16(model), layout, model == 430 ? 10 : model == 411 || model == 412 ? 1 : 4);
        // Logs in with the production login, which in the page tests is the only one that sees the
        // diagnostic codes.
        detector->login_name = login_creator;
        fill(*detector, pattern);
        // The copy is taken after filling, so only changes made by the redraw count.
        const QByteArray before = detector.image();
        redraw(page, *detector);
        const QByteArray after = detector.image();
        if (after != before) {
            int at = 0;
            // Finds the first byte that differs, so the message can point at the field.
            while (after.at(at) == before.at(at))
                ++at;
            // Offsets below sizeof(AreaP0) lie in p0; larger ones lie in p1, at the offset minus
            // that size.
            QFAIL(qPrintable(QStringLiteral("the image changed first at byte %1 of the p0+p1 areas (p0 is %2 bytes)")
                                 .arg(at)
                                 .arg(sizeof(AreaP0))));
        }
    }

    // The detector of the report: channel 0 filters 7065 measurements where
    // the box takes 0..40.
    void outOfRangeValueIsShownAsItIs()
    {
        DetectorImage detector(420, 1);
        // 7065 is above the box's maximum of 40.
        detector->p1.channel[0].filter_average_count = 7065;
        const QByteArray before = detector.image();
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        auto *box = child<QSpinBox>(&page, "spinBoxFilMiddleCount");
        // The box shows the raw 7065 and does not hold it to its range.
        QCOMPARE(box->value(), 7065);
        QVERIFY(ShownRange::marked(box));
        QVERIFY(box->toolTip().contains(QStringLiteral("7065")));
        // Showing the value did not write 40 or any other value back into the image.
        QCOMPARE(detector.image(), before);
        // Another channel in range: the same box shows it unmarked.
        detector->p1.channel[1].filter_average_count = 12;
        // The same page object is reused for another channel, so the mark and the widened range
        // must be cleared on redraw.
        page.UpdateParam(1);
        QCOMPARE(box->value(), 12);
        QVERIFY(!ShownRange::marked(box));
        // The range goes back to 0..40 once the value shown fits it.
        QCOMPARE(box->maximum(), 40);
    }

    // What the technician enters into a box that shows an out-of-range value
    // is stored, held to the box's range.
    void technicianEditStillWrites_data()
    {
        // Each row gives how the box is changed, the value that must be stored, and whether the
        // box stays marked.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("stillMarked");
        QTest::newRow("typed 12") << "type" << 12 << false;
        // Up from the top of the widened range changes nothing.
        QTest::newRow("arrow up from 7065") << "up" << 7065 << true;
        // One step down from 7065 is held to the range, so 40 is stored and not 7064.
        QTest::newRow("arrow down from 7065") << "down" << 40 << false;
    }

    void technicianEditStillWrites()
    {
        QFETCH(QString, how);
        QFETCH(int, stored);
        QFETCH(bool, stillMarked);
        DetectorImage detector(420, 1);
        detector->p1.channel[0].filter_average_count = 7065;
        DeviceSetting_4_Window page;
        page.UpdateParam(0);
        auto *box = child<QSpinBox>(&page, "spinBoxFilMiddleCount");
        // Typing sets a value directly, while the arrows use stepBy.
        if (how == QLatin1String("type"))
            box->setValue(12);
        else
            box->stepBy(how == QLatin1String("up") ? 1 : -1);
        // The entry reaches the image at once, with no separate save step.
        QCOMPARE(int(detector->p1.channel[0].filter_average_count), stored);
        QCOMPARE(box->value(), stored);
        QCOMPARE(ShownRange::marked(box), stillMarked);
        // While marked, the range is widened up to the shown value; after a change it is back at
        // 40.
        QCOMPARE(box->maximum(), stillMarked ? 7065 : 40);
    }

    // Every kind of page keeps what it cannot show and stores an entry.
    void outOfRangeAcrossPages_data()
    {
        // Each row names a page and a box, the out-of-range value the box shows, the entry typed
        // into it, the image field, and the value stored after the entry.
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("shows");
        QTest::addColumn<double>("entry");
        // Fills the field with its out-of-range value, and reads it back.
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("storedAfterEntry");

        // An entry of -1 marks a read-only box: the value is only shown and marked, and nothing is
        // typed.
        QTest::newRow("sensors p0 calibration interval, read-only") << "sensors" << 0 << "spinBoxIntervalCalib" << 999.0
                                                            << -1.0 << "calib_interval" << 999.0;
        // 2e6 is above the threshold box's maximum; typing 50 stores 50.
        QTest::newRow("sensors p1 threshold above maximum") << "sensors" << 1 << "doubleSpinBoxLim_1" << 2e6 << 50.0
                                                            << "alarm_threshold_1" << 50.0;
        QTest::newRow("sensors p1 negative TWA") << "sensors" << 1 << "doubleSpinBoxLimitTWA" << -5.0 << 7.0
                                                 << "twa_limit" << 7.0;
        QTest::newRow("service p0 calibration interval") << "service" << 0 << "spinBoxIntervalCalib" << 999.0
                                                         << 30.0 << "calib_interval" << 30.0;
        QTest::newRow("options p1 battery maximum") << "options" << 1 << "spinBoxBattery_max" << 9999.0 << 4100.0
                                                    << "battery_max" << 4100.0;
        QTest::newRow("options p1 LED period") << "options" << 1 << "spinBoxTimeLedStatePeriod" << 5000.0 << 10.0
                                               << "led_period" << 10.0;
        // On p0 the archive interval is a byte array; index 1 holds the value shown in this box.
        QTest::newRow("general p0 archive interval") << "general" << 0 << "spinBoxIntervalArchiv_2" << 250.0
                                                     << 20.0 << "archive_seconds" << 20.0;
        QTest::newRow("archive p1 interval, read-only") << "archive" << 1 << "spinBoxIntervalArchiv" << 0.0 << -1.0
                                                       << "archive_minutes" << 0.0;
        // A serial number of 123456789 is above the box's range and is shown as it is.
        QTest::newRow("general p1 serial number") << "general" << 1 << "spinBoxSerialNumber" << 123456789.0 << 42.0
                                                  << "serial_number" << 42.0;
    }

    // Sets one field out of range, builds the page named by the row, and checks that the value is
    // shown and marked, that the image stays the same, and that an entry is stored.
    void outOfRangeAcrossPages()
    {
        QFETCH(QString, pageName);
        QFETCH(int, layout);
        QFETCH(QString, box);
        QFETCH(double, shows);
        QFETCH(double, entry);
        QFETCH(QString, field);
        QFETCH(double, storedAfterEntry);
        DetectorImage detector(420, layout);
        Command &cmd = *detector;
        // One accessor per field: set the out-of-range value, read the field.
        std::function<double()> read;
        if (field == QLatin1String("calib_interval")) {
            detector.each(0, [&](auto &ch) { ch.calib_interval = quint16(shows); });
            // Calibration interval is read through each(), because it is in the channel of
            // whichever layout the detector uses.
            read = [&] { double v = 0; detector.each(0, [&](auto &ch) { v = ch.calib_interval; }); return v; };
        } else if (field == QLatin1String("alarm_threshold_1")) {
            cmd.p1.channel[0].alarm_threshold_1 = float(shows);
            read = [&] { return double(cmd.p1.channel[0].alarm_threshold_1); };
        } else if (field == QLatin1String("twa_limit")) {
            cmd.p1.channel[0].twa_limit = float(shows);
            read = [&] { return double(cmd.p1.channel[0].twa_limit); };
        } else if (field == QLatin1String("battery_max")) {
            cmd.p1.device.battery_max = quint16(shows);
            read = [&] { return double(cmd.p1.device.battery_max); };
        } else if (field == QLatin1String("led_period")) {
            cmd.p1.device.led_period = quint16(shows);
            read = [&] { return double(cmd.p1.device.led_period); };
        } else if (field == QLatin1String("archive_seconds")) {
            // Index 0 of the archive interval gets a normal 15, so only index 1 is out of range.
            cmd.p0.device.archive_interval[1] = quint8(shows);
            cmd.p0.device.archive_interval[0] = 15;
            read = [&] { return double(cmd.p0.device.archive_interval[1]); };
        } else if (field == QLatin1String("archive_minutes")) {
            // The start and current addresses differ, so the archive has records to show.
            cmd.p1.device.archive_interval[0] = quint8(shows);
            cmd.p1.device.archive_start_address = 5; // an archive with records
            cmd.p1.device.archive_current_address = 9;
            read = [&] { return double(cmd.p1.device.archive_interval[0]); };
        } else if (field == QLatin1String("serial_number")) {
            cmd.p1.device.serial_number = quint32(shows);
            read = [&] { return double(cmd.p1.device.serial_number); };
        }
        // Fails when the row names a field with no accessor above.
        QVERIFY(read);
        const QByteArray before = detector.image();

        std::unique_ptr<QWidget> page;
        // The sensors and service pages read channel 0 while they are built; the options and
        // archive pages are refreshed once more by hand.
        if (pageName == QLatin1String("sensors")) {
            page = std::make_unique<DeviceSetting_1_Window>(nullptr, 0);
        } else if (pageName == QLatin1String("service")) {
            page = std::make_unique<DeviceSetting_2_Window>(nullptr, 0);
        } else if (pageName == QLatin1String("options")) {
            auto p = std::make_unique<DeviceSetting_5_Window>();
            p->UpdateParam(0);
            page = std::move(p);
        } else if (pageName == QLatin1String("archive")) {
            auto p = std::make_unique<ArchiveWindow>();
            p->UpdateParam();
            page = std::move(p);
        } else {
            // Any other page name builds the general settings container, with no extra refresh.
            auto p = std::make_unique<DeviceSettingAllWindow>();
            page = std::move(p);
        }
        // Building and refreshing the page must leave the image as it was.
        QCOMPARE(detector.image(), before);

        // The box may be an integer or a floating spin box; the one found decides how the value is
        // read and set.
        auto *spin = page->findChild<QSpinBox *>(box);
        auto *dspin = page->findChild<QDoubleSpinBox *>(box);
        QVERIFY(spin || dspin);
        QAbstractSpinBox *abstract = spin ? static_cast<QAbstractSpinBox *>(spin) : dspin;
        // The box shows the out-of-range value itself, not one held to its range.
        QCOMPARE(spin ? double(spin->value()) : dspin->value(), shows);
        QVERIFY(ShownRange::marked(abstract));
        if (entry < 0)
            return; // a read-only box
        if (spin)
            spin->setValue(int(entry));
        else
            dspin->setValue(entry);
        // Setting the value writes it into the image field at once, as the accessor reads back.
        QCOMPARE(read(), storedAfterEntry);
        // Once the value is entered, the out-of-range mark is cleared.
        QVERIFY(!ShownRange::marked(abstract));
    }
};

// Makes main() build a QApplication and run every slot of the test class.
QTEST_MAIN(TestRedrawKeepsImage)
#include "tst_redraw_keeps_image.moc"
