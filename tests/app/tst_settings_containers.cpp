// The production account's two settings tabs: who sees them, the channel
// selector (its items, a channel the detector does not have), the table write
// of the selected channel with the cell edits taken first, a failed table
// write reported, a configuration file loaded into the pages, and saves from
// tabs 5 and 6 taking the tables' edits. Pictures of tabs 3, 5 and 6 when
// IVRA_SCREENSHOT_DIR is set.
#include "devicesetting_2_window.h"
#include "devicesetting_3_window.h"
#include "devicesetting_4_window.h"
#include "devicesetting_5_window.h"
#include "devicesettingallwindow.h"
#include "devicesettingallwindow_1.h"
#include "program_look.h"

#include "accounts.h"
#include "config_file.h"
#include "detector_image.h"
#include "job_recorder.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "widget_lookup.h"
#include "wire_requests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Collects the item texts in list order, so a comparison also checks the order of the items; an
// empty box gives an empty list.
QStringList items(QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The spin box in cell (row, column) of a correction table of the channel page.
QDoubleSpinBox *cell(const char *table, int row, int column)
{
    // The table is looked up on whatever page devicesettingall_4 points to when the call is made,
    // and qobject_cast yields null when the cell holds no widget or a widget of another type, so
    // callers that dereference the result assume a spin box is there.
    return qobject_cast<QDoubleSpinBox *>(child<QTableWidget>(devicesettingall_4, table)->cellWidget(row, column));
}

// Collects the tab captions in tab order, so their count and their positions can be compared in
// one step.
QStringList tabTexts(QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

class TestSettingsContainers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With the C locale as default, number texts such as the serial number "5555" have no
        // group separators and use a decimal point on any machine.
        QLocale::setDefault(QLocale::c());
        applyProgramLook();
    }

    // --- The channel selector -----------------------------------------------

    void selectorItems_data()
    {
        // The layout column is also written as the protocol version, and a value with no known
        // layout is expected to give an empty selector.
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<QStringList>("expected");
        // Each item is "Канал", the channel number counted from 1, a dash and the channel's
        // formula, so an empty formula leaves the text ending in the dash.
        QTest::newRow("404 p0") << 404 << 0 << QStringList{"CO", "H2S", "O2", "CH4"}
                                << QStringList{"Канал 1-CO", "Канал 2-H2S", "Канал 3-O2", "Канал 4-CH4"};
        QTest::newRow("420 p1, empty formula") << 420 << 1 << QStringList{"NO2", "", "SO2"}
                                               << QStringList{"Канал 1-NO2", "Канал 2-", "Канал 3-SO2"};
        QTest::newRow("unknown layout") << 420 << 2 << QStringList{"CO"} << QStringList{};
    }

    void selectorItems()
    {
        QFETCH(int, model);
        QFETCH(int, layout);
        QFETCH(QStringList, formulas);
        QFETCH(QStringList, expected);
        // A layout of 2 is built as layout 1 and only marked as 2 by the protocol version below,
        // so the image has channels but the container meets a version it has no items for; the
        // channel count is the number of formulas.
        DetectorImage detector(quint16(model), layout == 2 ? 1 : layout, formulas.size());
        for (int k = 0; k < formulas.size(); ++k)
            detector.each(k, [&](auto &ch) { DetectorImage::setFormula(ch, qPrintable(formulas[k])); });
        detector->protocol_version = qint16(layout);
        // The container is built after the image is filled, because the test reads the selector
        // right after construction with nothing else in between.
        DeviceSettingAllWindow container;
        QCOMPARE(items(child<QComboBox>(&container, "comboBoxChannelNum")), expected);
    }

    // A detector with fewer channels than the channel chosen before: the
    // last channel it has is selected, shown and written.
    void currentChannelHeldToTheDetector()
    {
        // Model 420, layout 1, three channels (0 to 2), the third of them carrying the formula
        // NH3.
        DetectorImage detector(420, 1, 3);
        detector.each(2, [](auto &ch) { DetectorImage::setFormula(ch, "NH3"); });
        // Seven is past the last channel, so the container has to bring the choice back into
        // range.
        detector->current_channel = 7;
        DeviceSettingAllWindow container;
        // The image itself is corrected to 2, not only the selector, so later writes go to a
        // channel that exists.
        QCOMPARE(detector->current_channel, qint16(2));
        QCOMPARE(child<QComboBox>(&container, "comboBoxChannelNum")->currentIndex(), 2);
        QCOMPARE(child<QLineEdit>(devicesettingall_4, "lineEditMolecularForm")->text(), QString("NH3"));
    }

    // Choosing a channel shows it on the channel page; the device page
    // keeps the device block. Nothing is read (the image is offline).
    void selectingAChannel()
    {
        DetectorImage detector(404, 0, 4);
        detector.each(3, [](auto &ch) { DetectorImage::setFormula(ch, "CH4"); });
        detector.each(1, [](auto &ch) { DetectorImage::setFormula(ch, "H2S"); });
        detector->p0.device.serial_number = 321;
        DeviceSettingAllWindow container;
        auto *selector = child<QComboBox>(&container, "comboBoxChannelNum");
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the
        // signal is emitted by hand to run the same handler a click would.
        selector->setCurrentIndex(1);
        emit selector->activated(1);
        QCOMPARE(detector->current_channel, qint16(1));
        QCOMPARE(child<QLineEdit>(devicesettingall_4, "lineEditMolecularForm")->text(), QString("H2S"));
        // The serial number lives in the p0 device block, and it still shows after the switch
        // because the device page is not tied to the selected channel.
        QCOMPARE(child<QSpinBox>(devicesettingall_3, "spinBoxSerialNumber")->value(), 321);
        QCOMPARE(selector->currentIndex(), 1);
    }

    // --- Configuration file -------------------------------------------------

    void loadedFileRefreshesThePages_data()
    {
        QTest::addColumn<bool>("goodFile");
        QTest::newRow("file of the model") << true;
        QTest::newRow("file of the wrong size") << false;
    }

    void loadedFileRefreshesThePages()
    {
        QFETCH(bool, goodFile);
        QTemporaryDir folder;
        DetectorImage detector(420, 1);
        // SetModel's return value is checked so a rejected model fails here and not as a confusing
        // size mismatch later on.
        QVERIFY(detector->SetModel(420)); // the file's size is the model's
        detector->p1.device.serial_number = 5555;
        detector->p1.device.device_options = OptBle;
        detector.each(0, [](auto &ch) { DetectorImage::setFormula(ch, "CO"); });
        {
            // The block ends the writer and its recorder before the file is appended to and read
            // back.
            JobRecorder recorder;
            ConfigFile config(*detector, recorder);
            config.file_config_out = folder.filePath("config.txt");
            QVERIFY(config.Write_config());
        }
        if (!goodFile) {
            // Four extra bytes are appended, so the file no longer has the size the model expects.
            QFile file(folder.filePath("config.txt"));
            QVERIFY(file.open(QIODevice::Append));
            file.write("00\r\n");
        }
        // After the write the image is given other values (serial 1, no options, formula XX), so a
        // load that was accepted shows 5555, BLE on and CO again, and a refused one leaves these.
        detector->p1.device.serial_number = 1;
        detector->p1.device.device_options = 0;
        detector.each(0, [](auto &ch) { DetectorImage::setFormula(ch, "XX"); });
        DeviceSettingAllWindow container;
        DeviceSettingAllWindow_1 container_1;
        // The read buttons take their path from this global, which is cleared at the end so no
        // later test picks it up.
        file_config_in = folder.filePath("config.txt");
        // ModalAnswerer closes the message boxes the read raises and counts them.
        ModalAnswerer answers;
        // Both containers are made to read, so the expected two messages for a bad file are one
        // for each click.
        child<QPushButton>(&container, "pushButton_ReadConfig")->click();
        child<QPushButton>(&container_1, "pushButton_ReadConfig")->click();
        const QString serial = goodFile ? "5555" : "1";
        QCOMPARE(child<QSpinBox>(devicesettingall_3, "spinBoxSerialNumber")->text(), serial);
        QCOMPARE(child<QLineEdit>(devicesettingall_4, "lineEditMolecularForm")->text(),
                 QString(goodFile ? "CO" : "XX"));
        // The selector's item text is rebuilt from the loaded formula as well, not just the
        // channel page.
        QCOMPARE(child<QComboBox>(&container, "comboBoxChannelNum")->itemText(0),
                 QString(goodFile ? "Канал 1-CO" : "Канал 1-XX"));
        QCOMPARE(child<QCheckBox>(devicesettingall_5, "checkBoxBleTurnOn")->isChecked(), goodFile);
        QCOMPARE(answers.count(), goodFile ? 0 : 2);
        file_config_in.clear();
    }

    // --- Table write on the simulated detector --------------------------------

    void tableWrite_data()
    {
        // Model and layout are strings because they go onto the simulator's command line; refuse,
        // when it is not empty, is passed as the value of --refuse-write.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QStringList>("expected");
        // The commit request is the same last entry in every row, including the refused one.
        const QString commit = T(16, 0xAA, 0x0240, 1).toString();
        QTest::newRow("404 p0 channel 2") << "404" << "p0" << 2 << QString()
                                          << QStringList{T(16, 2, 0x0128, 40).toString(), commit};
        QTest::newRow("420 p1 channel 0") << "420" << "p1" << 0 << QString()
                                          << QStringList{T(16, 0, 0x0150, 60).toString(), commit};
        // Even with the table write refused, the row expects the commit to follow it.
        QTest::newRow("420 p1 channel 1 refused") << "420" << "p1" << 1 << "1:0150"
                                                  << QStringList{T(16, 1, 0x0150, 60).toString(), commit};
    }

    // "Сохр таблицу" writes the tables of the selected channel as the cells
    // show them, then the commit, which follows a refused table too; a
    // failure is reported.
    void tableWrite()
    {
        QFETCH(QString, model);
        QFETCH(QString, layout);
        QFETCH(int, channel);
        QFETCH(QString, refuse);
        QFETCH(QStringList, expected);
        MainWindowFixture w;
        QStringList options{"--model", model, "--layout", layout, "--steady"};
        if (!refuse.isEmpty())
            options << "--refuse-write" << refuse;
        // The production account is used because only it gets the container tabs that hold the
        // "Сохр таблицу" button.
        QVERIFY2(w.connect(options, quint16(model.toInt()), login_creator), qPrintable(w.error));
        auto *selector = child<QComboBox>(devicesettingallcreator, "comboBoxChannelNum");
        selector->setCurrentIndex(channel);
        emit selector->activated(channel);
        // The value is only typed into the cell and not stored anywhere else, so the write has to
        // read the cells first; 12.34 goes out as 1234, the value times 100, as checked below.
        cell("myTableTemp", 0, 0)->setValue(12.34);

        // The log position before the click is kept so that only the requests made by this click
        // are compared.
        const int from = w.sim->log().size();
        ModalAnswerer answers;
        child<QPushButton>(devicesettingallcreator, "pushButton")->click();
        const QVector<WireRequest> sent = wireRequests(w.sim->log(), from);
        QCOMPARE(toStrings(sent), expected);
        QCOMPARE(sent.at(0).values.value(0), quint16(1234));
        // Without a refusal no message box appears and the status bar shows success; with one, the
        // status bar and a single message show the exchange error, and the message also carries
        // the exception code.
        if (refuse.isEmpty()) {
            QCOMPARE(answers.count(), 0);
            QCOMPARE(w.status(), QString("Успешная передача данных"));
        } else {
            QCOMPARE(answers.texts(), QStringList{"Ошибка обмена данными\nПрибор отказался выполнить запрос (ответ-исключение Modbus, код 2)."});
            QCOMPARE(w.status(), QString("Ошибка обмена данными"));
        }
    }

    // --- Main window ------------------------------------------------------------

    // A page inside a container tells the main window what its command did:
    // the container passes the page's status text on.
    void pageInAContainerReportsToTheStatusBar()
    {
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady"}, 420, login_creator), qPrintable(w.error));
        w.tabs()->setCurrentIndex(tabIndex(Tab::ProductionOptions));
        // Filling the status bar with "-" first keeps an earlier success message from passing the
        // check below.
        w.window->statusBar()->showMessage(QStringLiteral("-"));
        const int from = w.sim->log().size();
        child<QPushButton>(devicesettingall_5, "pushButton_TempsensorCalib")->click();
        // The request check proves the button actually talked to the device before its status text
        // is checked.
        QVERIFY(!wireRequests(w.sim->log(), from).isEmpty());
        QCOMPARE(w.status(), QString("Успешная передача данных"));
    }

    void tabsByAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("production");
        QTest::newRow("production") << login_creator << true;
        QTest::newRow("administrator") << login_admin << false;
        QTest::newRow("user") << login_user << false;
    }

    void tabsByAccount()
    {
        QFETCH(QString, account);
        QFETCH(bool, production);
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady"}, 420, account), qPrintable(w.error));
        const QStringList texts = tabTexts(w.tabs());
        // Only the production account gets the two extra tabs, which makes seven tabs instead of
        // five.
        QCOMPARE(texts.size(), production ? 7 : 5);
        if (production) {
            QCOMPARE(texts.mid(5), QStringList({"Общие параметры", "Общие параметры_1"}));
            // The tabs hold exactly the widgets the global pointers name, so tests can reach the
            // pages through those pointers.
            QCOMPARE(w.tabs()->widget(5), static_cast<QWidget *>(devicesettingallcreator));
            QCOMPARE(w.tabs()->widget(6), static_cast<QWidget *>(devicesettingallcreator_1));
            // Going to the user account takes them away again.
            child<QRadioButton>(w.window.get(), "radioButtonNameUser")->click();
            // After the switch to the user account the tabs are gone and both pointers read null,
            // so code that uses them has to check for null.
            QCOMPARE(w.tabs()->count(), 5);
            QVERIFY(!devicesettingallcreator);
            QVERIFY(!devicesettingallcreator_1);
        } else {
            QVERIFY(!devicesettingallcreator);
            QVERIFY(!devicesettingallcreator_1);
        }
        // The service tab holds a page for each channel the detector has.
        for (int k = 0; k < 10; ++k) {
            auto *stack = w.child<QStackedWidget>(qPrintable(QStringLiteral("stackedWidget_2_%1").arg(k)));
            const bool used = k < w.cmd->channel_count;
            // isHidden is used rather than isVisible because it tells whether a widget was hidden
            // itself, even when the window is not on screen.
            QCOMPARE(!stack->isHidden(), used);
            if (used)
                QCOMPARE(stack->currentWidget(), static_cast<QWidget *>(devicesettingall_2_Array[k]));
        }
    }

    void saveTakesTheTableEdits_data()
    {
        // Each save button is tried on both tabs, because each tab keeps its own unsaved table
        // edits.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::newRow("save on tab 5") << 5 << "pushButton_Save_Param";
        QTest::newRow("save on tab 6") << 6 << "pushButton_Save_Param";
        QTest::newRow("factory save on tab 5") << 5 << "pushButtonSaveFactorySettings";
        QTest::newRow("factory save on tab 6") << 6 << "pushButtonSaveFactorySettings";
    }

    // The edits the tabs keep in their tables reach the detector with a save
    // made while the tab is shown.
    void saveTakesTheTableEdits()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", "420", "--layout", "p1", "--steady"}, 420, login_creator),
                 qPrintable(w.error));
        // The tab is made current before the edit, since the save is expected to take the edits of
        // the tab being shown.
        w.tabs()->setCurrentIndex(tab);
        // Both pages have to exist, because the edits below go into their tables.
        QVERIFY(devicesettingall_4 && devicesettingall_5);
        if (tab == 5) {
            // On tab 5 the first cell of the temperature table gets 12.34; on tab 6 the check box
            // in row 4 of the GPS table is ticked.
            cell("myTableTemp", 0, 0)->setValue(12.34);
        } else {
            auto *table = child<QTableWidget>(devicesettingall_5, "myTableGPS");
            qobject_cast<QCheckBox *>(table->cellWidget(4, 0))->setChecked(true);
        }
        // The factory save asks first; the operator agrees.
        ModalAnswerer answers(ModalAnswerer::answerQuestion(QMessageBox::Yes));
        w.button(qPrintable(button))->click();
        QCOMPARE(answers.count(), button == "pushButtonSaveFactorySettings" ? 1 : 0);
        // The simulator's registers are fetched after the save, so the checks read what the
        // detector really holds.
        QVERIFY(w.sim->requestDump());
        // 12.34 is stored as 1234 in holding register 0x0150 of block 0; the ticked row 4 sets bit
        // 4 (value 16) of register 0x0310 in block 0xA, and value_or(0) turns a missing register
        // into a failed check.
        if (tab == 5)
            QCOMPARE(w.sim->dump().holding(0, 0x0150), std::optional<quint16>(1234));
        else
            QVERIFY(w.sim->dump().holding(0xA, 0x0310).value_or(0) & (1u << 4));
    }

    // The pages sit in tabs and containers: Escape must not close them.
    void escapeIsSwallowed_data()
    {
        // The numbers pick the window class below; 5 is handled by the final else branch.
        QTest::addColumn<int>("page");
        QTest::newRow("sensor identity") << 2;
        QTest::newRow("device information") << 3;
        QTest::newRow("device options") << 5;
        QTest::newRow("production container") << 6;
        QTest::newRow("production options container") << 7;
    }

    void escapeIsSwallowed()
    {
        QFETCH(int, page);
        DetectorImage detector(420, 1);
        // Every page type can be held as a QDialog, so a single pointer and a single check serve
        // all five rows.
        std::unique_ptr<QDialog> dialog;
        if (page == 2)
            dialog = std::make_unique<DeviceSetting_2_Window>(nullptr, 0);
        else if (page == 3)
            dialog = std::make_unique<DeviceSetting_3_Window>();
        else if (page == 6)
            dialog = std::make_unique<DeviceSettingAllWindow>();
        else if (page == 7)
            dialog = std::make_unique<DeviceSettingAllWindow_1>();
        else
            dialog = std::make_unique<DeviceSetting_5_Window>();
        dialog->show();
        // Left alone, a QDialog hides itself when Escape rejects it, so a dialog that is still
        // visible shows the key was swallowed.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
    }

    // --- Pictures ------------------------------------------------------------------

    void screenshots_data()
    {
        // The data tag goes into the file names, so the two rows produce different files.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("layout");
        QTest::newRow("404_p0") << "404" << "p0";
        QTest::newRow("420_p1") << "420" << "p1";
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("IVRA_SCREENSHOT_DIR");
        // Without the folder the test is skipped rather than failed, so ordinary runs make no
        // pictures.
        if (folder.isEmpty())
            QSKIP("IVRA_SCREENSHOT_DIR not set");
        QFETCH(QString, model);
        QFETCH(QString, layout);
        MainWindowFixture w;
        QVERIFY2(w.connect({"--model", model, "--layout", layout, "--steady"}, quint16(model.toInt()),
                           login_creator),
                 qPrintable(w.error));
        // Russian is shot first and then English, chosen through the language radio button, so
        // both sets of pictures come from one connection.
        for (const QString language : {"ru", "en"}) {
            if (language == "en")
                child<QRadioButton>(w.window.get(), "radioButtonLanguageEn")->click();
            for (int tab : {3, 5, 6}) {
                w.tabs()->setCurrentIndex(tab);
                // Processing events lets the newly chosen tab lay itself out and paint before it
                // is grabbed.
                QCoreApplication::processEvents();
                // For example, folder /tmp/s, tab 5, row 420_p1 and language en give
                // /tmp/s/tab5_420_p1_en, with .png added when saving.
                const QString base = QStringLiteral("%1/tab%2_%3_%4").arg(folder).arg(tab).arg(QTest::currentDataTag(), language);
                QVERIFY(w.window->grab().save(base + ".png"));
                if (tab == 6) {
                    auto *tabs = child<QTabWidget>(devicesettingall_5, "tabWidget");
                    for (int page : {1, 2}) {
                        // Inner pages that are disabled for this model are skipped instead of
                        // being shot empty.
                        if (!tabs->isTabEnabled(page))
                            continue;
                        tabs->setCurrentIndex(page);
                        QVERIFY(w.window->grab().save(base + QStringLiteral("_page%1.png").arg(page)));
                    }
                    // The inner tab goes back to its first page so the next language starts from
                    // the same view.
                    tabs->setCurrentIndex(0);
                }
            }
        }
        // The language goes back to Russian so the next row and any later test start in Russian.
        child<QRadioButton>(w.window.get(), "radioButtonLanguageRus")->click();
    }
};

QTEST_MAIN(TestSettingsContainers)
#include "tst_settings_containers.moc"
