// The measurement page and its channel tiles: what they show from the device
// image (identification, clock, battery, concentrations in the displayed
// unit, calibration dates), the status codes with their explanations, the
// refresh log, and that the page never talks to the detector.
#include "measurewindow.h"
#include "measurewindowconcentration.h"
#include "measurewindowdatelastcalib.h"

#include "accounts.h"
#include "command.h"
#include "command_link.h"
#include "detector_image.h"
#include "pty_peer.h"
#include "widget_lookup.h"

#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The detector image of the page tests with its channels named GAS0, GAS1, ...
struct Detector : DetectorImage
{
    // Names each of the ten channel slots GAS0 to GAS9 before any test runs, so a page or tile
    // that is given no formula still shows a known name; the log checks below look for these
    // names.
    Detector(quint16 code, int layout, int channels) : DetectorImage(code, layout, channels)
    {
        for (int k = 0; k < 10; ++k)
            each(k, [&](auto &ch) { setFormula(ch, QByteArray("GAS" + QByteArray::number(k)).constData()); });
    }
};

// Builds the object name of the k-th stacked widget: slot 0 uses the bare prefix and the others
// add a suffix, so 0 gives "stackedWidgetconcentration" and 2 gives
// "stackedWidgetconcentration_2".
QString stackName(const char *prefix, int k)
{
    return k == 0 ? QLatin1String(prefix) : QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(k);
}

// Returns the page's refresh log one line per entry, read from the "TextOut" box.
QStringList logLines(MeasureWindow &page)
{
    QStringList lines = child<QPlainTextEdit>(&page, "TextOut")->toPlainText().split(QLatin1Char('\n'));
    // Text that ends in a newline splits into a last empty element; dropping it makes last() the
    // newest entry and size() the number of refreshes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestMeasureWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The shown numbers are compared as text: use the C number format.
        QLocale::setDefault(QLocale::c());
    }

    // Each row sets one channel's display format, discreteness, LEL coefficient and concentration,
    // and gives the text the tile's spin box must show.
    void concentrationTile_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("discreteness");
        QTest::addColumn<float>("lel");
        QTest::addColumn<float>("concentration");
        QTest::addColumn<QString>("shown");

        // Layout p0 shows the detector's 16-bit count of displayed decimals.
        QTest::newRow("p0 count of tenths") << 0 << 0x0010 << 10 << 0.0f << 12.34f << "12.3 PPM";
        QTest::newRow("p0 half rounds to even") << 0 << 0x0000 << 1 << 0.0f << 2.5f << "2 PPM";
        // On p0 the value is shown as a 16-bit count, so -1.0 wraps to 65536 - 1 = 65535.
        QTest::newRow("p0 negative wraps") << 0 << 0x0000 << 1 << 0.0f << -1.0f << "65535 PPM";
        // With tenths, -0.1 is a count of -1, which wraps to 65535 tenths and is shown as 6553.5.
        QTest::newRow("p0 negative tenths wrap") << 0 << 0x0010 << 10 << 0.0f << -0.1f << "6553.5 PPM";
        // 12500 ppm divided by 10000 ppm per %VOL gives 1.25 %VOL, with two decimals.
        QTest::newRow("p0 ppm shown as %VOL") << 0 << 0x0023 << 100 << 0.0f << 12500.0f << "1.25 %VOL";
        // Layout p1 shows the float as it is, held to the field's range.
        QTest::newRow("p1 negative shows zero") << 1 << 0x0020 << 100 << 0.0f << -3.0f << "0.00 PPM";
        // 2.2 %VOL against an LEL coefficient of 4.4 is 2.2 / 4.4 * 100 = 50.0 %LEL.
        QTest::newRow("p1 %VOL shown as %LEL") << 1 << 0x001E << 10 << 4.4f << 2.2f << "50.0 %LEL";
        // 1.2344 held to three decimals is shown as 1.234.
        QTest::newRow("p1 three decimals") << 1 << 0x0031 << 1000 << 0.0f << 1.2344f << "1.234 mg/m3";
    }

    void concentrationTile()
    {
        QFETCH(int, layout);
        QFETCH(int, format);
        QFETCH(int, discreteness);
        QFETCH(float, lel);
        QFETCH(float, concentration);
        QFETCH(QString, shown);
        // Only channel 2 of four is set up, so the tile's channel index must pick that slot and no
        // other.
        Detector detector(404, layout, 4);
        detector.each(2, [&](auto &ch) {
            ch.display_format = quint16(format);
            ch.discreteness_display = quint16(discreteness);
            ch.lel_coefficient = lel;
            // Holds the molecular weight at 1.0, so in these rows it cannot scale the shown value.
            ch.molecular_weight = 1.0f;
            ch.concentration = concentration;
            DetectorImage::setFormula(ch, "CH4");
        });
        // The tile reads the detector image while it is built, so its text can be checked without
        // any UpdateParam call.
        MeasureWindowConcentration tile(nullptr, 2);
        QCOMPARE(child<QDoubleSpinBox>(&tile, "doubleSpinBoxChan")->text(), shown);
        QCOMPARE(child<QLabel>(&tile, "label_Chan")->text(), QStringLiteral("Канал CH4"));
        QVERIFY(child<QDoubleSpinBox>(&tile, "doubleSpinBoxChan")->isEnabled());

        QString line = QStringLiteral("t - 10:15:30");
        // The 12-character time prefix is padded with 8 spaces up to column 20, and then "formula
        // - shown text" is appended.
        tile.UpdateStringConc(line, 20);
        QCOMPARE(line, QStringLiteral("t - 10:15:30        CH4 - ") + shown);
    }

    // Changing the unit bits in the image does not change what the tile shows until UpdateParam
    // runs again.
    void unitChangeShowsAtNextRefresh()
    {
        Detector detector(420, 1, 4);
        detector.each(0, [](auto &ch) {
            ch.display_format = 0x000C | 0x0010; // base %VOL, shown ppm, one decimal
            ch.concentration = 0.5f;
        });
        MeasureWindowConcentration tile(nullptr, 0);
        auto *box = child<QDoubleSpinBox>(&tile, "doubleSpinBoxChan");
        // 0.5 %VOL is 0.5 * 10000 = 5000 ppm, shown with one decimal.
        QCOMPARE(box->text(), QStringLiteral("5000.0 PPM"));
        // Only the low bits of the format change; the base unit and decimal bits stay as before.
        detector->p1.channel[0].display_format = 0x000C | 0x0010 | 3; // now shown in %VOL
        tile.UpdateParam(0);
        QCOMPARE(box->text(), QStringLiteral("0.5 %VOL"));
    }

    // A set status bit disables the spin box but keeps the last value in it, and the log entry
    // shows "Err" in place of the value.
    void sensorErrorGreysTheValueAndLogsErr()
    {
        Detector detector(404, 0, 4);
        detector.each(1, [](auto &ch) {
            ch.concentration = 7.0f;
            ch.channel_status = 0x0040;
            DetectorImage::setFormula(ch, "O2");
        });
        MeasureWindowConcentration tile(nullptr, 1);
        auto *box = child<QDoubleSpinBox>(&tile, "doubleSpinBoxChan");
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->text(), QStringLiteral("7 PPM")); // the last value stays visible
        QString line = QStringLiteral("t - 10:15:30");
        tile.UpdateStringConc(line, 20);
        QCOMPARE(line, QStringLiteral("t - 10:15:30        O2 - Err"));

        // Clearing the status and refreshing must enable the box again; the disabled state is not
        // kept once the bit is gone.
        detector->p0.channel[1].channel_status = 0;
        tile.UpdateParam(1);
        QVERIFY(box->isEnabled());
    }

    void logEntryIsInsertedNotOverwritten()
    {
        Detector detector(404, 0, 4);
        DetectorImage::setFormula(detector->p0.channel[0], "CO");
        detector->p0.channel[0].concentration = 12.0f;
        MeasureWindowConcentration tile(nullptr, 0);
        // Column 20 falls just after "A00, A01" (12 + 8 characters), so the entry has to be
        // inserted between the codes.
        QString line = QStringLiteral("t - 10:15:30A00, A01, A02, A03");
        tile.UpdateStringConc(line, 20);
        QCOMPARE(line, QStringLiteral("t - 10:15:30A00, A01CO - 12 PPM, A02, A03"));
    }

    // Each row gives the raw calibration count stored in the image and the Unix seconds the tile
    // must show.
    void calibrationDateTile_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<qint64>("seconds");

        QTest::newRow("epoch") << 404 << 0 << quint32(0) << qint64(0);
        QTest::newRow("p1 seconds") << 412 << 1 << quint32(1700000000) << qint64(1700000000);
        // Model 411 counts 0.9375 s; the product is cut to whole seconds.
        QTest::newRow("411 units") << 411 << 0 << quint32(1600000000) << qint64(1500000000);
        // 1600000001 * 0.9375 = 1500000000.9375, which is cut to 1500000000, the same second as
        // the row above.
        QTest::newRow("411 truncated") << 411 << 0 << quint32(1600000001) << qint64(1500000000);
    }

    // A single-channel detector is enough here, because the tile reads only channel 0.
    void calibrationDateTile()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(quint32, count);
        QFETCH(qint64, seconds);
        Detector detector(quint16(model), layout, 1);
        detector.each(0, [&](auto &ch) {
            ch.last_calibration_time = count;
            DetectorImage::setFormula(ch, "H2S");
        });
        MeasureWindowDateLastCalib tile(nullptr, 0);
        auto *edit = child<QDateTimeEdit>(&tile, "dateTimeEditDateLastCalib");
        QCOMPARE(edit->dateTime(), QDateTime::fromSecsSinceEpoch(seconds));
        // The edit box shows only day, month and two-digit year, so the text check is tied to the
        // "dd.MM.yy" format.
        QCOMPARE(edit->text(), QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yy")));
        QCOMPARE(child<QLabel>(&tile, "label_Chan")->text(), QStringLiteral("Канал H2S"));
    }

    // Each row gives the model, the layout, the raw serial number and the firmware and hardware
    // versions, and the three texts the page must show.
    void identification_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<quint32>("serial");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("hardware");
        QTest::addColumn<QString>("serialText");
        QTest::addColumn<QString>("firmwareText");
        QTest::addColumn<QString>("hardwareText");

        // The serial text is padded with zeros to 11 characters in all, so 5300617 after "IVM"
        // gets one leading zero; firmware 215 / 100 gives 2.15 and hardware 12 / 10 gives 1.2.
        QTest::newRow("M4 p0") << 404 << 0 << quint32(5300617) << 215 << 12 << "IVM05300617" << "2.15" << "1.2";
        // After the longer "IVM4P" prefix, 5300617 needs no padding, and firmware 11 is shown as
        // 0.11.
        QTest::newRow("M4 Plus(4) p1") << 421 << 1 << quint32(5300617) << 11 << 30 << "IVM4P5300617" << "0.11" << "3.0";
        QTest::newRow("M4 Plus p0") << 420 << 0 << quint32(1) << 1007 << 7 << "IVM4P0000001" << "10.07" << "0.7";
        // The largest 32-bit serial has ten digits and is not cut; hardware 255 is shown as 25.5.
        QTest::newRow("M5 Plus p1") << 430 << 1 << quint32(4294967295u) << 0 << 255 << "IVM4294967295" << "0.00" << "25.5";
    }

    void identification()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(quint32, serial);
        QFETCH(int, firmware);
        QFETCH(int, hardware);
        Detector detector(quint16(model), layout, 4);
        // The firmware version is a field of the command object, while serial and hardware are set
        // in the device area of the active layout.
        detector->firmware_version = quint16(firmware);
        detector.device([&](auto &d) {
            d.serial_number = serial;
            d.hardware_version = quint16(hardware);
        });
        MeasureWindow page(nullptr);
        QTEST(child<QLineEdit>(&page, "lineEditSerialNumber")->text(), "serialText");
        QTEST(child<QLineEdit>(&page, "lineEditFirmwareVer")->text(), "firmwareText");
        QTEST(child<QLineEdit>(&page, "lineEditHardwareVer")->text(), "hardwareText");
    }

    // Each row sets one channel's status word, format, sensor type and second status word, plus
    // the device status word, and gives the code text the state box must show.
    void statusCodes_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("channelStatus");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<int>("sensorStatus");
        QTest::addColumn<int>("deviceStatus");
        QTest::addColumn<QString>("codes");

        const QString user = login_user;
        QTest::newRow("none") << 404 << 0 << user << 0 << 0 << 0 << 0 << 0 << 0 << QString();
        // Bits 0 and 6 of channel 1's status word give A10 and E16; the channel number is the
        // first digit and the bit number the second.
        QTest::newRow("alarm and sensor error") << 405 << 0 << user << 1 << 0x0041 << 0 << 0 << 0 << 0 << "A10, E16";
        // Bits 0 through 5 (0x003F) on channel 3 give the six codes A30 to A35, in bit order.
        QTest::newRow("all alarms") << 420 << 1 << user << 3 << 0x003F << 0 << 0 << 0 << 0
                                    << "A30, A31, A32, A33, A34, A35";
        // Bits 7, 8 and 9 (0x0380) are warnings, so they are shown as W27, W28 and W29.
        QTest::newRow("warnings") << 404 << 1 << user << 2 << 0x0380 << 0 << 0 << 0 << 0 << "W27, W28, W29";
        QTest::newRow("device faults on M4") << 405 << 0 << user << 0 << 0 << 0 << 0 << 0 << 0x0018 << "FA3, FA4";
        // On model 420 the same bit 4 reads as WA4 where model 405 shows FA4, so the letter
        // depends on the model.
        QTest::newRow("device faults on M4 Plus") << 420 << 0 << user << 0 << 0 << 0 << 0 << 0 << 0x0018 << "FA3, WA4";
        // 0x0227 has bits 0, 1, 2, 5 and 9 set, which gives WA0, WA1, WA2, WA5 and WA9.
        QTest::newRow("device warnings") << 430 << 1 << user << 0 << 0 << 0 << 0 << 0 << 0x0227 << "WA0, WA1, WA2, WA5, WA9";
        // Bits 10 to 15 of the device word make no code.
        QTest::newRow("device bits above 9 ignored") << 412 << 1 << user << 0 << 0 << 0 << 0 << 0 << 0xFC00 << QString();
        // Model 999 shows no device codes even with bits 3 and 4 set.
        QTest::newRow("bootloader has no device codes") << 999 << 1 << user << 0 << 0 << 0 << 0 << 0 << 0x0018 << QString();
        // The codes of the channels come first, then the device codes.
        QTest::newRow("channel then device") << 404 << 0 << user << 0 << 0x0001 << 0 << 0 << 0 << 0x0004 << "A00, WA2";
        // With sensor type 0x0800, the second status word is shown as four upper-case hex digits
        // after the family prefix and the channel number.
        QTest::newRow("digital sensor p0") << 404 << 0 << user << 0 << 0 << 0x0800 << 0 << 0x0012 << 0 << "MI0_ST-0012";
        QTest::newRow("digital sensor p1 CUBIC") << 420 << 1 << user << 2 << 0 << 0x0800 << 0x0002 << 0xBEEF << 0
                                                 << "CU2_ST-BEEF";
        // Bits 0x0018 name two families; the code takes the prefix of only one, BR.
        QTest::newRow("digital sensor p1 first family wins") << 420 << 1 << user << 1 << 0 << 0x0800 << 0x0018 << 1 << 0
                                                             << "BR1_ST-0001";
        // A family bit with no known prefix makes no code.
        QTest::newRow("digital sensor p1 unknown family") << 420 << 1 << user << 1 << 0 << 0x0800 << 0x0020 << 1 << 0
                                                          << QString();
        // Bits 10 to 13 (0x3C00) make diagnostic codes that neither the user nor the admin login
        // sees.
        QTest::newRow("diagnostics hidden from user") << 404 << 0 << user << 1 << 0x3C00 << 0 << 0 << 0 << 0 << QString();
        QTest::newRow("diagnostics hidden from admin") << 404 << 0 << login_admin << 1 << 0x3C00 << 0 << 0 << 0 << 0
                                                       << QString();
        // For the production login, bits 10 to 13 show as ADC, POT, DAC and SHOCK with a two-digit
        // channel number, after the alarm code of bit 0.
        QTest::newRow("diagnostics for production") << 404 << 0 << login_creator << 1 << 0x3C01 << 0 << 0 << 0 << 0
                                                    << "A10, ADC-01, POT-01, DAC-01, SHOCK-01";
    }

    void statusCodes()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(QString, login);
        QFETCH(int, channel);
        QFETCH(int, channelStatus);
        QFETCH(int, format);
        QFETCH(int, sensorType);
        QFETCH(int, sensorStatus);
        QFETCH(int, deviceStatus);
        QFETCH(QString, codes);
        Detector detector(quint16(model), layout, 4);
        // The login is read from the detector object, so it must be set before the page is built.
        detector->login_name = login;
        detector.each(channel, [&](auto &ch) {
            ch.channel_status = quint16(channelStatus);
            ch.display_format = quint16(format);
            ch.sensor_config = quint16(sensorType);
            ch.channel_status_2 = quint16(sensorStatus);
        });
        detector.device([&](auto &d) { d.device_status = quint16(deviceStatus); });
        MeasureWindow page(nullptr);
        auto *state = child<QPlainTextEdit>(&page, "plainTextEditStateSystem");
        QCOMPARE(state->toPlainText(), codes);

        // Every code shown explains itself in the box's tool tip.
        const QStringList shown = codes.isEmpty() ? QStringList() : codes.split(QStringLiteral(", "));
        // The tool tip holds one line per code, in the same order as the codes, which lets each
        // tip be compared with its code by index.
        const QStringList tips = state->toolTip().isEmpty() ? QStringList() : state->toolTip().split(QLatin1Char('\n'));
        QCOMPARE(tips.size(), shown.size());
        for (int i = 0; i < shown.size(); ++i) {
            const QString meaning = MeasureWindow::StatusCodeMeaning(shown[i]);
            QVERIFY2(!meaning.isEmpty(), qPrintable(shown[i]));
            QCOMPARE(tips[i], shown[i] + QStringLiteral(" - ") + meaning);
        }

        // The log line carries the same codes right after the time.
        const QString line = logLines(page).last();
        QVERIFY2(QRegularExpression(QStringLiteral("^t - \\d\\d:\\d\\d:\\d\\d")).match(line).hasMatch(), qPrintable(line));
        // Only the first 8 characters after the time are checked, because a concentration entry
        // may be inserted at column 20 and split the codes there.
        QCOMPARE(line.mid(12, qMin(8, codes.size())), codes.left(8));
    }

    // Each row gives a code text and its meaning; an empty meaning means the text is not a code.
    void statusCodeMeaning_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("meaning");

        QTest::newRow("threshold 2") << "A21" << "Канал 2: превышен порог 2";
        QTest::newRow("STEL") << "A03" << "Канал 0: превышен порог STEL";
        QTest::newRow("range") << "A95" << "Канал 9: превышен диапазон измерения";
        QTest::newRow("sensor error") << "E06" << "Канал 0: отказ сенсора или сенсор не подключен";
        QTest::newRow("calibration due") << "W49" << "Канал 4: требуется периодическая калибровка";
        QTest::newRow("bump due") << "WA1" << "Прибор: требуется периодический BUMP TEST";
        QTest::newRow("memory fault") << "FA3" << "Прибор: неисправность микросхемы памяти";
        QTest::newRow("measurement fault M4") << "FA4" << "Прибор: неисправность микросхемы измерения";
        QTest::newRow("measurement fault others") << "WA4" << "Прибор: неисправность микросхемы измерения";
        QTest::newRow("LoRa") << "WA8" << "Прибор: неисправность модуля LoRa";
        // For digital sensor codes the meaning names the sensor family and repeats the status word
        // as 0x plus four hex digits.
        QTest::newRow("MIPEX status") << "MI3_ST-00FF" << "Канал 3: слово состояния цифрового сенсора MIPEX: 0x00FF";
        QTest::newRow("BELEAD BLDM status") << "BD0_ST-1234"
                                            << "Канал 0: слово состояния цифрового сенсора BELEAD BLDM: 0x1234";
        QTest::newRow("shock") << "SHOCK-02" << "Канал 2: производственная диагностика: зафиксирован удар";
        QTest::newRow("ADC") << "ADC-09" << "Канал 9: производственная диагностика: ошибка АЦП";
        // Texts that only look like codes explain nothing.
        QTest::newRow("alarm letter with error bit") << "A06" << QString();
        QTest::newRow("warning letter with alarm bit") << "W20" << QString();
        QTest::newRow("no fault 5") << "FA5" << QString();
        QTest::newRow("gas name") << "CH4" << QString();
        QTest::newRow("number") << "12.3" << QString();
        QTest::newRow("empty") << "" << QString();
    }

    void statusCodeMeaning()
    {
        QFETCH(QString, code);
        QTEST(MeasureWindow::StatusCodeMeaning(code), "meaning");
    }

    // Shows the page so the log has a real layout, then asks for the tool tip at points inside
    // words of the first log line.
    void logToolTipExplainsTheCodeUnderTheMouse()
    {
        Detector detector(404, 0, 4);
        detector->p0.channel[1].channel_status = 0x0041;
        MeasureWindow page(nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *log = child<QPlainTextEdit>(&page, "TextOut");

        // Returns the visible tip text, an empty string when there is no tip, or a marker naming
        // the word when it is not in the line.
        auto tipAt = [&](const QString &word) {
            const QString line = log->document()->firstBlock().text();
            const int at = line.indexOf(word);
            if (at < 0)
                return QStringLiteral("<%1 not in %2>").arg(word, line);
            QTextCursor cursor(log->document()->firstBlock());
            // Moving one character into the word puts the cursor rectangle over the word itself
            // and not over the character before it.
            cursor.setPosition(cursor.position() + at + 1);
            const QPoint pos = log->cursorRect(cursor).center();
            // The help event goes to the viewport, with the point in both viewport and global
            // coordinates, as Qt sends a hover tool tip event.
            QHelpEvent help(QEvent::ToolTip, pos, log->viewport()->mapToGlobal(pos));
            QCoreApplication::sendEvent(log->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // A concentration entry is not a code, so no tip may appear over it.
        QCOMPARE(tipAt(QStringLiteral("GAS0")), QString());
        // The first code is glued to the time of the line, the last one to
        // the first concentration entry at column 20.
        QCOMPARE(log->document()->firstBlock().text().mid(12, 12), QStringLiteral("A10, E16GAS0"));
        QCOMPARE(tipAt(QStringLiteral("A10")), QStringLiteral("A10 - Канал 1: превышен порог 1"));
        QCOMPARE(tipAt(QStringLiteral("E16")), QStringLiteral("E16 - Канал 1: отказ сенсора или сенсор не подключен"));
    }

    // A channel whose page field differs from its own index is treated as switched off: its tiles
    // are hidden, its status codes are not shown and it gets no log entry.
    void switchedOffChannelIsHiddenAndNotLogged()
    {
        Detector detector(404, 0, 4);
        // Value 7 does not match channel index 2, which switches the channel off.
        detector->p0.channel[2].channel_page = 7;
        detector->p0.channel[2].channel_status = 0x0001; // an off channel reports nothing
        // Gives channels 0..3 the values 1..4 PPM, so each log entry can be told apart.
        for (int k = 0; k < 4; ++k)
            detector->p0.channel[k].concentration = float(k + 1);
        MeasureWindow page(nullptr);
        for (int k = 0; k < 10; ++k) {
            // Only channels 0, 1 and 3 are shown; slots 4 to 9 stay hidden on a four-channel
            // detector.
            const bool shown = k < 4 && k != 2;
            QCOMPARE(!page.findChild<QStackedWidget *>(stackName("stackedWidgetconcentration", k))->isHidden(), shown);
            QCOMPARE(!page.findChild<QStackedWidget *>(stackName("stackedWidgetdatalastcalib", k))->isHidden(), shown);
        }
        QCOMPARE(child<QPlainTextEdit>(&page, "plainTextEditStateSystem")->toPlainText(), QString());

        const QString line = logLines(page).last();
        // Entries start at column 20 and take 25 characters each, so with channel 2 left out GAS3
        // starts at 20 + 2 * 25 = 70.
        QCOMPARE(line.size(), 70 + int(strlen("GAS3 - 4 PPM")));
        QCOMPARE(line.mid(20, 25), QStringLiteral("GAS0 - 1 PPM").leftJustified(25));
        QCOMPARE(line.mid(45, 25), QStringLiteral("GAS1 - 2 PPM").leftJustified(25));
        QCOMPARE(line.mid(70), QStringLiteral("GAS3 - 4 PPM"));
        QVERIFY(!line.contains(QStringLiteral("GAS2")));

        // Switched back on, the channel returns in both columns at the next refresh.
        detector->p0.channel[2].channel_page = 2;
        // Setting the page field back to 2 switches the channel on again.
        page.UpdateParam();
        QVERIFY(!child<QStackedWidget>(&page, "stackedWidgetconcentration_2")->isHidden());
        QVERIFY(!child<QStackedWidget>(&page, "stackedWidgetdatalastcalib_2")->isHidden());
        // The A20 code of channel 2 appears only after the channel is on again.
        QCOMPARE(child<QPlainTextEdit>(&page, "plainTextEditStateSystem")->toPlainText(), QStringLiteral("A20"));
        // Each UpdateParam adds one log line: the first came from the constructor, the second from
        // this refresh.
        QCOMPARE(logLines(page).size(), 2);
        // Back in the log, channel 2 takes column 70 again and GAS3 moves one column on.
        QCOMPARE(logLines(page).last().mid(70, 12), QStringLiteral("GAS2 - 3 PPM"));
    }

    void firstEntryGoesInsideLongCodeText()
    {
        Detector detector(420, 1, 4);
        detector->p1.channel[0].channel_status = 0x003F;
        DetectorImage::setFormula(detector->p1.channel[0], "CO");
        MeasureWindow page(nullptr);
        const QString line = logLines(page).last();
        // "t - hh:mm:ss" is 12 characters; the first entry splits the codes at 20.
        QCOMPARE(line.indexOf(QStringLiteral("CO - 0 PPM")), 20);
        // The codes "A00, A01, A02, A03, A04, A05" start at column 12, so the first 8 characters
        // fit before the entry at column 20.
        QCOMPARE(line.mid(12, 8), QStringLiteral("A00, A01"));
        // The entry "CO - 0 PPM" takes 10 characters, so the rest of the codes goes on at column
        // 30.
        QCOMPARE(line.mid(30, 10), QStringLiteral(", A02, A03"));
        // Later entries stay at 45, 70 and 95 even though the code text runs into column 45.
        QCOMPARE(line.indexOf(QStringLiteral("GAS1 - 0 PPM")), 45);
        QCOMPARE(line.indexOf(QStringLiteral("GAS2 - 0 PPM")), 70);
        QCOMPARE(line.indexOf(QStringLiteral("GAS3 - 0 PPM")), 95);
        // Nothing of the codes is lost.
        QString codes = line.mid(12);
        // Removing every entry joins the pieces again, which proves the entries were inserted into
        // the code text and did not overwrite it.
        for (const char *entry : {"CO - 0 PPM", "GAS1 - 0 PPM", "GAS2 - 0 PPM", "GAS3 - 0 PPM"})
            codes.remove(QLatin1String(entry));
        QCOMPARE(codes.trimmed(), QStringLiteral("A00, A01, A02, A03, A04, A05"));
    }

    // The battery bar and its label are expected only on the four-channel models; models 411 and
    // 412 hide them.
    void clockBatteryTemperature_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("batteryBar");

        QTest::newRow("M1 p0") << 411 << 0 << false;
        QTest::newRow("M1 p1") << 412 << 1 << false;
        QTest::newRow("M4 p0") << 404 << 0 << true;
        QTest::newRow("M4 Plus p1") << 420 << 1 << true;
    }

    void clockBatteryTemperature()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(bool, batteryBar);
        // Models 411 and 412 get one channel, the others four.
        Detector detector(quint16(model), layout, model == 411 || model == 412 ? 1 : 4);
        // The length in seconds of one device clock unit for this model; the production date and
        // the shown clock are scaled by it.
        const double unit = detector->device_time_unit_s;
        detector.device([&](auto &d) {
            d.battery_level = 76;
            d.battery_voltage_mv = 3870;
            d.temperature_c = -5.5f;
            d.production_date = 1600000000;
        });
        // The clock shown by the page must lie between these two readings of the PC clock.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        MeasureWindow page(nullptr);
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QCOMPARE(child<QWidget>(&page, "progressBarCharge")->isHidden(), !batteryBar);
        QCOMPARE(child<QWidget>(&page, "label")->isHidden(), !batteryBar);
        QCOMPARE(child<QProgressBar>(&page, "progressBarCharge")->value(), 76);
        // 3870 mV is shown as 3.87 V.
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxChargeVolt")->text(), QStringLiteral("3.87 V"));
        QCOMPARE(child<QDoubleSpinBox>(&page, "doubleSpinBoxTemp")->value(), -5.5);
        // The production date is stored in device units, so 1600000000 units is shown as
        // 1600000000 * unit seconds.
        QCOMPARE(child<QDateTimeEdit>(&page, "dateTimeEditDateProduct")->dateTime().toSecsSinceEpoch(),
                 qint64(1600000000 * unit));

        // The PC clock shown in whole device time units; the image keeps the
        // detector's clock (every clock write takes the PC clock itself).
        const QDateTime shown = child<QDateTimeEdit>(&page, "dateTimeEdit")->dateTime();
        // Rounding the shown time back into device units must land between the before and after
        // readings, and floor(units * unit) must give back exactly the shown second.
        const qint64 shownUnits = qint64(std::llround(shown.toMSecsSinceEpoch() / 1000.0 / unit));
        QVERIFY(shownUnits >= qint64(before / unit) && shownUnits <= qint64(after / unit));
        QCOMPARE(shown.toSecsSinceEpoch(), qint64(std::floor(shownUnits * unit)));
        // Both layouts keep device time and UTC offset at 0, so drawing the page wrote no clock
        // into the image.
        QCOMPARE(detector->p0.device.device_time, 0u);
        QCOMPARE(detector->p1.device.device_time, 0u);
        QCOMPARE(detector->p0.device.utc_offset_s, 0);
        QCOMPARE(detector->p1.device.utc_offset_s, 0);
    }

    // With an unknown protocol version, UpdateParam keeps the fields as the last known layout drew
    // them but still adds a log line.
    void unknownLayoutKeepsWhatIsShownAndStillLogs()
    {
        Detector detector(404, 1, 4);
        detector->p1.device.serial_number = 42;
        detector->p1.channel[0].channel_status = 0x0001;
        MeasureWindow page(nullptr);
        QCOMPARE(child<QLineEdit>(&page, "lineEditSerialNumber")->text(), QStringLiteral("IVM00000042"));
        // Version 2 matches neither layout, so the serial 43 and the status 0x0002 written below
        // must not reach the page.
        detector->protocol_version = 2;
        detector->p1.device.serial_number = 43;
        detector->p1.channel[0].channel_status = 0x0002;
        page.UpdateParam();
        QCOMPARE(child<QLineEdit>(&page, "lineEditSerialNumber")->text(), QStringLiteral("IVM00000042"));
        // The state box still shows A00 from bit 0 of the first refresh, not A01 from the new
        // status.
        QCOMPARE(child<QPlainTextEdit>(&page, "plainTextEditStateSystem")->toPlainText(), QStringLiteral("A00"));
        QCOMPARE(logLines(page).size(), 2);
    }

    // Builds and refreshes a page while a pseudo-terminal is open as the detector's line, then
    // counts the frames that reached it.
    void refreshSendsNothingToTheDetector()
    {
        Detector detector(420, 1, 4);
        PtyPeer peer;
        // The responder answers nothing, so any frame written would show up in frames().
        peer.setResponder([](const QByteArray &) { return PtyPeer::Reply(); });
        peer.start();
        // The model stays as the detector above set it; nothing may reach the line.
        QVERIFY(openLineWithoutHandshake(*detector, peer.slavePath()));
        {
            // The scope makes the page's destructor run before the line is checked, so frames sent
            // during teardown are counted too.
            MeasureWindow page(nullptr);
            page.UpdateParam();
            page.UpdateParam();
        }
        // Waits 50 ms so frames still being written have time to reach the peer.
        QTest::qWait(50);
        QCOMPARE(peer.frames().size(), 0);
        // Marks the port as disconnected and closes it, so the detector ends the test with no open
        // line.
        detector->port_connected = 0;
        detector->port.close();
    }

    void escapeDoesNotCloseThePage()
    {
        Detector detector(404, 0, 4);
        // Hosted as the main window hosts it: in a stacked widget of a tab.
        QStackedWidget tab;
        // The tab takes the page as its child and deletes it, so the page is not deleted by hand.
        auto *page = new MeasureWindow(&tab);
        tab.insertWidget(0, page);
        tab.setCurrentIndex(0);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QVERIFY(page->isVisible());
        // The key goes straight to the page, which must still be visible afterwards.
        QTest::keyClick(page, Qt::Key_Escape);
        QVERIFY(page->isVisible());
    }

    // Building the page fills the ten global tile slots, and deleting it must set every slot back
    // to null.
    void tilesAreReleasedWithThePage()
    {
        Detector detector(404, 0, 4);
        auto *page = new MeasureWindow(nullptr);
        for (int k = 0; k < 10; ++k) {
            QVERIFY(MeasureConcentrationArray[k]);
            QVERIFY(MeasureDateLastCalibArray[k]);
        }
        delete page;
        for (int k = 0; k < 10; ++k) {
            QVERIFY(!MeasureConcentrationArray[k]);
            QVERIFY(!MeasureDateLastCalibArray[k]);
        }
    }
};

// Makes main() build a QApplication, which the widgets and the event loop of these tests need, and
// run every slot of the test class.
QTEST_MAIN(TestMeasureWindow)
#include "tst_measurewindow.moc"
