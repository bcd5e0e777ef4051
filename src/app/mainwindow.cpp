#include "mainwindow.h"

#include "ui_mainwindow.h"

#include "accounts.h"
#include "archivechartwindow.h"
#include "archivewindow.h"
#include "authorizationwindow.h"
#include "busy_cursor.h"
#include "calibration.h"
#include "command.h"
#include "config_file.h"
#include "connect_com_port.h"
#include "detector_commands.h"
#include "detector_session.h"
#include "devicesetting_1_window.h"
#include "devicesetting_2_window.h"
#include "devicesettingallwindow.h"
#include "destroy_question.h"
#include "devicesettingallwindow_1.h"
#include "dialog_job_ui.h"
#include "firmware_transfer.h"
#include "history_recorder.h"
#include "history_window.h"
#include "iofile.h"
#include "measurewindow.h"
#include "program_folders.h"
#include "qt_catalogue.h"
#include "reference.h"
#include "service_history.h"

#include <QApplication>
#include <QThread>

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

using namespace Link;

// Every refresh starts at least this long after the previous one ended.
constexpr qint64 RefreshPauseMs = 100;
// Period of the automatic refresh ("Авто").
constexpr int AutoRefreshMs = 1000;
// When the last refresh ended (invalid before the first one).
QElapsedTimer lastRefreshEnd;

// Offline every transaction "succeeds" without a detector: nothing was sent
// or read, and the status bar must not say otherwise.
bool offline() { return Command::instance().port_connected == 0; }

QString offlineStored()
{
    return QCoreApplication::translate("MainWindow", "Прибор не подключен: параметры сохранены только в программе");
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::MainWindow),
      timer_calib(new QTimer),
      translator(new QTranslator),
      timer(new QTimer)
{
    ui->setupUi(this);

    stacks_1 = {ui->stackedWidget_1_0, ui->stackedWidget_1_1, ui->stackedWidget_1_2,
                ui->stackedWidget_1_3, ui->stackedWidget_1_4, ui->stackedWidget_1_5,
                ui->stackedWidget_1_6, ui->stackedWidget_1_7, ui->stackedWidget_1_8,
                ui->stackedWidget_1_9};
    stacks_2 = {ui->stackedWidget_2_0, ui->stackedWidget_2_1, ui->stackedWidget_2_2,
                ui->stackedWidget_2_3, ui->stackedWidget_2_4, ui->stackedWidget_2_5,
                ui->stackedWidget_2_6, ui->stackedWidget_2_7, ui->stackedWidget_2_8,
                ui->stackedWidget_2_9};

    // The Modbus-address area shows its (hidden) spin box page; the model and
    // access-level shortcuts on the other page are never shown.
    ui->pushButtonModbusAddress->hide();
    ui->spinBoxModbusAddress->hide();
    ui->stackedWidgetModbusAddress->setCurrentIndex(1);
    ui->groupBoxAccessLevel->hide();
    ui->groupBoxDevice->hide();

    FileLoad();
    StartHistory();

    // Anything but the exact English catalogue name (also an empty or damaged
    // settings line) starts the program in Russian. Both handlers end with the
    // view rebuild, which gives the window its start-up look.
    if (LanguageTrans == LanguageEnglish) {
        ui->radioButtonLanguageEn->setChecked(true);
        on_radioButtonLanguageEn_clicked();
    } else {
        ui->radioButtonLanguageRus->setChecked(true);
        on_radioButtonLanguageRus_clicked();
    }

    connect(timer, &QTimer::timeout, this, &MainWindow::Timer);
    connect(timer_calib, &QTimer::timeout, this, &MainWindow::Timer_Calib);
}

MainWindow::~MainWindow()
{
    // Tell the detector that the program is leaving; offline this succeeds
    // without I/O, and a detector that no longer answers is not waited for
    // beyond the transaction's own retries.
    DetectorCommands::programExit(Command::instance());

    // Saved again for a window deleted without being closed. A settings file
    // that cannot be written keeps its previous contents; closing said so.
    FileSave();

    // What is not yet in the history stays in its queue file for the next start.
    if (history_recorder && ServiceHistory::recorder() == history_recorder.get())
        ServiceHistory::setRecorder(nullptr);
    history_recorder.reset();

    if (MainWindow_ptr == this)
        MainWindow_ptr = nullptr;
    // The hosted pages are children of this window and go with it.
    measure_0 = nullptr;
    calibration = nullptr;
    archivewindow = nullptr;
    for (DeviceSetting_1_Window *&page : devicesettingall_1_Array)
        page = nullptr;
    for (DeviceSetting_2_Window *&page : devicesettingall_2_Array)
        page = nullptr;
    devicesettingallcreator = nullptr;
    devicesettingallcreator_1 = nullptr;
    delete ui;
    delete timer_calib;
    delete timer;
    delete translator;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString reason;
    if (!FileSave(&reason))
        QMessageBox::warning(this, tr("Ошибка"),
                             tr("Настройки программы не сохранены в файл %1:\n%2\nВ файле остались прежние настройки.")
                                 .arg(QDir::toNativeSeparators(filename), reason));
    QMainWindow::closeEvent(event);
}

void MainWindow::StartHistory()
{
    auto recorder = std::make_unique<History::Recorder>(HistorySettings::load().storeInUse());
    // Said once when the database goes away and once when it is back; the
    // service actions go on all the same, their records wait in the queue.
    connect(recorder.get(), &History::Recorder::availabilityChanged, this,
            [this](bool available, const QString &reason) {
                statusBar()->showMessage(
                    available ? tr("История обслуживания снова доступна: записи из очереди сохранены")
                              : tr("История недоступна: записи сохраняются в очереди (%1)").arg(reason));
                // A server that wants a password the libpq password file does
                // not give: asked once, on this thread; the writer takes it at
                // its next attempt.
                if (!available && reason.contains(QLatin1String("password"), Qt::CaseInsensitive))
                    QTimer::singleShot(0, this, [this] {
                        ServiceHistory::askPassword(this, HistorySettings::load().storeInUse());
                    });
            });
    recorder->setPasswordCallback(ServiceHistory::typedPassword());
    if (!recorder->start()) {
        statusBar()->showMessage(tr("История обслуживания не ведётся: %1").arg(recorder->error()));
        return;
    }
    history_recorder = std::move(recorder);
    ServiceHistory::setRecorder(history_recorder.get());
}

// ---------------------------------------------------------------------------
// Model table and view rebuild

bool MainWindow::Update_Dev(unsigned short code)
{
    return Command::instance().SetModel(code);
}

void MainWindow::Update_Tab()
{
    // Stop the automatic refresh and give "Считать параметры" back; the box
    // itself is unchecked by the tab handler below.
    on_checkBoxAutoupdate_stateChanged(0);

    Command &cmd = Command::instance();
    const bool withDevice = cmd.device_code != 0 && cmd.device_code != models::BootloaderCode;
    // A connected detector is read whole (seconds on a first-protocol 404
    // that is connecting): the window shows that it is working.
    std::optional<BusyCursor> busy;
    if (withDevice && cmd.port_connected != 0)
        busy.emplace(statusBar(), tr("Идет передача данных..."));
    if (withDevice)
        Update_Param_All();
    RecreatePages(withDevice);

    const ModelLook look = cmd.model().look;
    const QString status = ApplyLook(look);
    if (look == ModelLook::NoDevice || look == ModelLook::Bootloader) {
        FitTabs();
        if (!status.isEmpty())
            statusBar()->showMessage(status);
        return;
    }

    // Refresh the first tab once: directly when it is already shown (no
    // signal would come), else through the tab change. "Авто" ends unchecked.
    if (CurrentTab() == Tab::Measure)
        on_tabWidget_currentChanged(tabIndex(Tab::Measure));
    ui->tabWidget->setCurrentIndex(tabIndex(Tab::Measure));
    statusBar()->showMessage(status);

    ApplyAccount();
    ShowDeviceLanguage();
}

void MainWindow::ConnectPage(EmbeddedPage *page)
{
    connect(page, &EmbeddedPage::stopAutoRefresh, this,
            [this] { ui->checkBoxAutoupdate->setChecked(false); }); // stops the refresh timer
    connect(page, &EmbeddedPage::statusMessage, this, [this](const QString &text) { statusBar()->showMessage(text); });
    connect(page, &EmbeddedPage::busyBegins, this, [this](const QString &status) {
        page_busy.push_back(std::make_unique<BusyCursor>(statusBar(), status));
    });
    connect(page, &EmbeddedPage::busyEnds, this, [this] {
        if (!page_busy.empty())
            page_busy.pop_back();
    });
}

void MainWindow::RecreatePages(bool withDevice)
{
    Command &cmd = Command::instance();
    const auto release = [](QWidget *page) {
        if (!page)
            return;
        page->hide();
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            stack->removeWidget(page);
        page->deleteLater();
    };

    // Per-channel pages of "Сенсоры" and "Обслуживание".
    for (int k = 0; k < 10; ++k) {
        release(devicesettingall_1_Array[k]);
        devicesettingall_1_Array[k] = nullptr;
        release(devicesettingall_2_Array[k]);
        devicesettingall_2_Array[k] = nullptr;
        stacks_1[k]->hide();
        stacks_2[k]->hide();
    }
    release(measure_0);
    measure_0 = nullptr;
    release(calibration);
    calibration = nullptr;
    release(archivewindow);
    archivewindow = nullptr;

    if (!withDevice)
        return;

    const int channels = qBound(0, int(cmd.channel_count), 10);
    for (int k = 0; k < channels; ++k) {
        auto *page = new DeviceSetting_1_Window(this, quint16(k));
        ConnectPage(page);
        devicesettingall_1_Array[k] = page;
        stacks_1[k]->show();
        stacks_1[k]->insertWidget(0, page);
        stacks_1[k]->setCurrentIndex(0);
        auto *service = new DeviceSetting_2_Window(this, quint16(k));
        ConnectPage(service);
        devicesettingall_2_Array[k] = service;
        stacks_2[k]->show();
        stacks_2[k]->insertWidget(0, service);
        stacks_2[k]->setCurrentIndex(0);
    }

    measure_0 = new MeasureWindow(this);
    ui->stackedWidgetMeasure->insertWidget(0, measure_0);
    ui->stackedWidgetMeasure->setCurrentIndex(0);

    calibration = new Calibration(this);
    ConnectPage(calibration);
    calibration->setTickTimer(timer_calib);
    ui->stackedWidgetCalibration->insertWidget(0, calibration);
    ui->stackedWidgetCalibration->setCurrentIndex(0);

    archivewindow = new ArchiveWindow(this);
    ConnectPage(archivewindow);
    ui->stackedWidgetArchiv->insertWidget(0, archivewindow);
    ui->stackedWidgetArchiv->setCurrentIndex(0);
}

void MainWindow::ApplyAccount()
{
    const QString &name = Command::instance().login_name;
    // The production tabs are rebuilt for every look; the Modbus address is
    // for the production account only.
    while (ui->tabWidget->count() > CommonTabCount)
        ui->tabWidget->removeTab(ui->tabWidget->count() - 1);
    // The containers of an earlier look go once control is back in the
    // event loop, as the other pages do.
    for (QDialog *container : {static_cast<QDialog *>(devicesettingallcreator),
                               static_cast<QDialog *>(devicesettingallcreator_1)}) {
        if (container) {
            container->hide();
            container->deleteLater();
        }
    }
    devicesettingallcreator = nullptr;
    devicesettingallcreator_1 = nullptr;
    ui->spinBoxModbusAddress->hide();

    if (name == login_user) {
        ui->tabWidget->setTabEnabled(tabIndex(Tab::Service), false);
        ui->pushButtonSaveFactorySettings->hide();
        ui->pushButtonReadFactorySettings->hide();
    } else if (name == login_admin) {
        ui->tabWidget->setTabEnabled(tabIndex(Tab::Service), true);
        ui->pushButtonSaveFactorySettings->hide();
        ui->pushButtonReadFactorySettings->hide();
    } else if (name == login_creator) {
        ui->spinBoxModbusAddress->show();
        ui->tabWidget->setTabEnabled(tabIndex(Tab::Service), true);
        devicesettingallcreator = new DeviceSettingAllWindow(this);
        ConnectPage(devicesettingallcreator);
        ui->tabWidget->insertTab(tabIndex(Tab::ProductionDevice), devicesettingallcreator, tr("Общие параметры"));
        devicesettingallcreator_1 = new DeviceSettingAllWindow_1(this);
        ConnectPage(devicesettingallcreator_1);
        ui->tabWidget->insertTab(tabIndex(Tab::ProductionOptions), devicesettingallcreator_1, tr("Общие параметры_1"));
        ui->pushButtonSaveFactorySettings->show();
        ui->pushButtonReadFactorySettings->show();
    }
    // Any other name (nobody logged in) keeps what the model look set.
    FitTabs();
}

void MainWindow::FitTabs()
{
    // The form's widths: the window and its tab widget as built.
    constexpr int FormWindowWidth = 970;
    constexpr int FormTabsWidth = 760;
    // Every tab stays readable and reachable without scroll arrows: when the
    // tabs need more than the form's width (the production account's seven
    // tabs), the tab widget and the window grow to the right by what is
    // missing; otherwise (also while no tabs are shown) both keep the form's
    // width.
    const int need = ui->tabWidget->tabBar()->sizeHint().width() + 4;
    const int extra = ui->tabWidget->isVisibleTo(this) ? qMax(0, need - FormTabsWidth) : 0;
    ui->tabWidget->resize(FormTabsWidth + extra, ui->tabWidget->height());
    setFixedSize(FormWindowWidth + extra, minimumHeight());
}

QString MainWindow::ApplyLook(ModelLook look)
{
    QString suffix;
    QString status;
    bool tabs = false;
    bool bleButton = false;
    bool deviceLanguage = false;
    bool restOfColumn = false;
    QSize scrollContents; // invalid: left as it is

    switch (look) {
    case ModelLook::NoDevice:
        break;
    case ModelLook::M1:
        suffix = tr(" , устройство Ivra M1");
        status = tr("Успешное подключение Ivra M1");
        tabs = restOfColumn = true;
        scrollContents = QSize(754, 614);
        break;
    case ModelLook::M4:
        suffix = tr(" , устройство Ivra M4");
        status = tr("Успешное подключение Ivra M4");
        tabs = bleButton = deviceLanguage = restOfColumn = true;
        scrollContents = QSize(754, 614);
        break;
    case ModelLook::M4Plus:
        suffix = tr(" , устройство Ivra M4Plus");
        status = tr("Успешное подключение Ivra M4Plus");
        tabs = bleButton = deviceLanguage = restOfColumn = true;
        scrollContents = QSize(740, 914);
        break;
    case ModelLook::Bootloader:
        suffix = tr(" , устройство Bootloader");
        status = tr("Успешное подключение Bootloader");
        break;
    }

    // Offline work on the image of a model says so, with the model: nothing
    // the window shows or saves goes to a detector.
    const Command &cmd = Command::instance();
    if (WorkingOffline()) {
        const QString model = models::displayName(cmd.device_code);
        suffix += tr(" — автономный режим: %1").arg(model);
        status = tr("Автономный режим: %1").arg(model);
    }
    setWindowTitle(tr("Ivra Configuration v") + program_version + suffix);

    ui->tabWidget->setVisible(tabs);
    ui->pushButtonBootloader_Ble->setVisible(bleButton);
    ui->groupBoxLanguage_2->setVisible(deviceLanguage);

    const bool bootloader = look == ModelLook::Bootloader;
    ui->pushButtonBootloader->setVisible(restOfColumn || bootloader);
    ui->pushButton_TurnOffDevice->setVisible(restOfColumn || bootloader);
    ui->pushButtonReadFactorySettings->setVisible(restOfColumn);
    ui->pushButton_Save_Param->setVisible(restOfColumn);
    ui->pushButton_Read_Param->setVisible(restOfColumn);
    ui->checkBoxAutoupdate->setVisible(restOfColumn);
    ui->pushButtonLoadConfigDevice->setVisible(restOfColumn);
    ui->pushButtonSaveConfigPC->setVisible(restOfColumn);
    ui->pushButtonSaveFactorySettings->setVisible(restOfColumn);

    if (scrollContents.isValid()) {
        ui->scrollAreaWidgetContents->resize(scrollContents);
        ui->scrollAreaWidgetContents_2->resize(scrollContents);
    }

    return status;
}

bool MainWindow::WorkingOffline() const
{
    const Command &cmd = Command::instance();
    const DeviceModel *model = models::find(cmd.device_code);
    return cmd.port_connected == 0 && model && model->detector;
}

void MainWindow::ShowDeviceLanguage()
{
    const int language = DetectorSession::language(Command::instance());
    if (language == 0)
        ui->radioButtonLanguageRus_2->setChecked(true);
    else if (language == 1)
        ui->radioButtonLanguageEn_2->setChecked(true);
}

Tab MainWindow::CurrentTab() const { return tabAt(ui->tabWidget->currentIndex()); }

void MainWindow::Timer() { Update_Param(CurrentTab()); }

void MainWindow::Timer_Calib()
{
    // The calibration page stops its steps on the first tick after the
    // operator has left its tab.
    if (CurrentTab() != Tab::Calibration)
        timer_calib->stop();
    // One more step runs after the operator has left: it returns the page to idle.
    if (calibration)
        calibration->Timer();
}

// ---------------------------------------------------------------------------
// Refresh

void MainWindow::UpdateTabPages(Tab tab)
{
    Command &cmd = Command::instance();
    switch (tab) {
    case Tab::Measure:
        if (measure_0)
            measure_0->UpdateParam();
        break;
    case Tab::Sensors:
        for (int k = 0; k < qBound(0, int(cmd.channel_count), 10); ++k) {
            if (devicesettingall_1_Array[k])
                devicesettingall_1_Array[k]->UpdateParam(quint16(k));
        }
        break;
    case Tab::Calibration:
        if (calibration)
            calibration->UpdateParam();
        break;
    case Tab::Service:
        for (int k = 0; k < qBound(0, int(cmd.channel_count), 10); ++k) {
            if (devicesettingall_2_Array[k])
                devicesettingall_2_Array[k]->UpdateParam(quint16(k));
        }
        break;
    case Tab::Archive:
        if (archivewindow)
            archivewindow->UpdateParam();
        break;
    case Tab::ProductionDevice:
        if (devicesettingallcreator)
            devicesettingallcreator->UpdateParam();
        break;
    case Tab::ProductionOptions:
        if (devicesettingallcreator_1)
            devicesettingallcreator_1->UpdateParam();
        break;
    }
}

void MainWindow::Update_Param(Tab tab)
{
    // A refresh asked for inside a running one (through a rebuild) would
    // read and redraw between the running one's steps, on pages the rebuild
    // replaced, and the running one would then go on as if nothing had
    // happened. It runs once the running one has ended instead; several such
    // requests run as the last one.
    if (refresh_running) {
        refresh_deferred = tab;
        return;
    }
    for (std::optional<Tab> next = tab; next; next = std::exchange(refresh_deferred, std::nullopt)) {
        refresh_running = true;
        RefreshTab(*next);
        refresh_running = false;
    }
}

void MainWindow::RefreshTab(Tab tab)
{
    Command &cmd = Command::instance();

    // Keep at least 100 ms between the end of one refresh and the start of
    // the next; no events are processed here. An "Авто" tick or a click
    // that comes later than that does not wait at all.
    if (lastRefreshEnd.isValid()) {
        const qint64 since = lastRefreshEnd.elapsed();
        if (since < RefreshPauseMs)
            QThread::msleep(static_cast<unsigned long>(RefreshPauseMs - since));
    }
    struct EndMark
    {
        ~EndMark() { lastRefreshEnd.start(); }
    } endMark;
    // A refresh the operator asked for (a tab, "Считать параметры", the end
    // of a command) can take seconds on a detector that answers slowly; the
    // once-a-second "Авто" tick is short and runs unattended.
    std::optional<BusyCursor> busy;
    if (cmd.port_connected != 0 && !ui->checkBoxAutoupdate->isChecked())
        busy.emplace(statusBar(), tr("Идет передача данных..."));

    // Is the detector still there? Without it the window goes back to its
    // start-up look.
    const DetectorSession::Presence presence = DetectorSession::check(cmd);
    if (presence == DetectorSession::Presence::Lost) {
        Update_Tab();
        statusBar()->showMessage(tr("Ошибка обмена данными"));
        return;
    }
    // The layout is not asked again here. The rebuild's full read probed it
    // with all attempts when the detector was connected, and it cannot
    // change while the link stays up: another or a re-plugged detector needs
    // a new "ACTIV" and fails the liveness read above, and a model code that
    // changes (the bootloader and back) runs the rebuild below, which probes
    // afresh. Asking on every refresh cost a first-protocol detector, whose
    // only answer is silence, two reply timeouts each time, and two lost
    // replies of a second-protocol one turned it into a first-protocol one.

    // Another model code: rebuild before reading (its full read probes the
    // layout).
    if (presence == DetectorSession::Presence::OtherModel) {
        Update_Dev(cmd.device_code);
        Update_Tab();
    }

    if (!cmd.ReadTabBlocks(tab, ui->checkBoxAutoupdate->isChecked())) {
        // The measurement tab's trends break where no reading came.
        if (tab == Tab::Measure && measure_0)
            measure_0->NoteFailedRead();
        statusBar()->showMessage(tr("Ошибка обмена данными"));
        return;
    }
    // Pages redraw after the blocks of a layout and model were read.
    const bool knownModel = cmd.protocol_version == 1
        || (cmd.protocol_version == 0 && cmd.model().family != ModelFamily::None);
    if (knownModel)
        UpdateTabPages(tab);

    DetectorSession::readLanguage(cmd);
    ShowDeviceLanguage();
    statusBar()->showMessage(offline() ? tr("Прибор не подключен: показаны параметры, хранящиеся в программе")
                                       : tr("Успешная передача данных"));
}

void MainWindow::Update_Param_All()
{
    Command &cmd = Command::instance();
    ui->spinBoxModbusAddress->setValue(cmd.modbus_address);
    cmd.Read_Param_All();
}

void MainWindow::on_tabWidget_currentChanged(int index)
{
    if (ui->tabWidget->currentIndex() != index) {
        // The change signals this handler again with the new tab.
        ui->tabWidget->setCurrentIndex(index);
        return;
    }
    // Automatic refresh only on the first tab.
    ui->checkBoxAutoupdate->setEnabled(tabAt(index) == Tab::Measure);
    ui->checkBoxAutoupdate->setChecked(false);
    Update_Param(tabAt(index));
}

// ---------------------------------------------------------------------------
// Application language

void MainWindow::SwitchLanguage(const QString &catalogue)
{
    LanguageTrans = catalogue;
    // The catalogue is looked up in the working directory first, then in the
    // program's resource folder (beside the executable, or the installation's
    // share folder), so that starting it from another folder keeps the
    // language. A missing catalogue leaves the Russian source texts.
    const bool loaded = translator->load(LanguageTrans)
        || translator->load(LanguageTrans, ProgramFolders::resources());
    // Installing again would list the translator twice; move it to the front.
    QCoreApplication::removeTranslator(translator);
    QCoreApplication::installTranslator(translator);
    // File dialogs and message-box buttons are Qt's: its own catalogue.
    const bool qtLoaded = InstallQtCatalogue(LanguageTrans);
    ui->retranslateUi(this);
    qCDebug(lcFiles) << "catalogue" << LanguageTrans << (loaded ? "loaded" : "missing")
                     << "- Qt's texts" << (qtLoaded ? "follow" : "stay English")
                     << "- the menu reads" << ui->menu->title();
    Update_Tab();
}

void MainWindow::on_radioButtonLanguageRus_clicked() { SwitchLanguage(LanguageRussian); }

void MainWindow::on_radioButtonLanguageEn_clicked() { SwitchLanguage(LanguageEnglish); }

// ---------------------------------------------------------------------------
// Detector menu language

void MainWindow::SetDeviceLanguage(quint16 language)
{
    statusBar()->clearMessage();
    ui->checkBoxAutoupdate->setChecked(false); // stops the refresh timer
    QCoreApplication::processEvents();

    quint16 result;
    {
        BusyCursor busy;
        result = DetectorSession::writeLanguage(Command::instance(), language);
    }
    // The radio button stays as clicked and the image keeps the new value, so
    // that the next save or a second click sends it again.
    if (anyFailed(result))
        ReportExchangeError(result);
}

void MainWindow::on_radioButtonLanguageRus_2_clicked() { SetDeviceLanguage(0); }

void MainWindow::on_radioButtonLanguageEn_2_clicked() { SetDeviceLanguage(1); }

// ---------------------------------------------------------------------------
// Hidden model and access-level shortcuts

void MainWindow::on_radioButtonDeviceM1_clicked()
{
    Update_Dev(412);
    Update_Tab();
}

void MainWindow::on_radioButtonDeviceM4_clicked()
{
    Update_Dev(404);
    Update_Tab();
}

void MainWindow::on_radioButtonDeviceM4P_clicked()
{
    Update_Dev(420);
    Update_Tab();
}

void MainWindow::on_radioButtonDeviceM5P_clicked()
{
    Update_Dev(430);
    Update_Tab();
}

void MainWindow::on_radioButtonDevice999_clicked()
{
    Update_Dev(models::BootloaderCode);
    Update_Tab();
}

void MainWindow::LoginAs(const QString &name, const QString &password)
{
    Command &cmd = Command::instance();
    cmd.login_name = name;
    cmd.login_password = password;
    cmd.login_done = 1;
    Update_Tab();
}

void MainWindow::on_radioButtonNameUser_clicked() { LoginAs(login_user, pass_user); }

void MainWindow::on_radioButtonNameAdmin_clicked() { LoginAs(login_admin, pass_admin); }

void MainWindow::on_radioButtonNameIndustry_clicked() { LoginAs(login_creator, pass_creator); }

// ---------------------------------------------------------------------------
// Modbus address

void MainWindow::on_spinBoxModbusAddress_valueChanged(int value)
{
    Command::instance().modbus_address = static_cast<qint16>(value);
}

void MainWindow::on_pushButtonModbusAddress_clicked()
{
    QStackedWidget *stack = ui->stackedWidgetModbusAddress;
    stack->setCurrentIndex(stack->currentIndex() == 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Automatic refresh

void MainWindow::on_checkBoxAutoupdate_stateChanged(int state)
{
    if (state != 0) {
        timer->start(AutoRefreshMs);
        ui->pushButton_Read_Param->setEnabled(false);
    } else {
        timer->stop();
        ui->pushButton_Read_Param->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------
// Menu

void MainWindow::on_action_connect_triggered()
{
    statusBar()->clearMessage();
    ui->checkBoxAutoupdate->setChecked(false);
    QCoreApplication::processEvents();

    Command &cmd = Command::instance();
    if (cmd.login_done == 0) {
        AuthorizationWindow login(this, 0);
        login.exec();
        if (cmd.login_done == 0) {
            Update_Tab();
            return;
        }
    }
    // The offline image lives in the device image only: a connection or
    // another offline model replaces it. Ask before the dialog can.
    if (WorkingOffline()
        && !AskBeforeDestroying(this, tr("Автономный режим"),
                                tr("Завершить автономную работу с образом %1?\n"
                                   "Изменения образа, не сохранённые в файл конфигурации, будут потеряны.")
                                    .arg(models::displayName(cmd.device_code))))
        return;
    {
        Connect_com_port dialog(this);
        dialog.exec();
    }
    // A detector was connected: the rebuild reads all of it, seconds on a
    // first-protocol 404. Show that the program is working and paint the
    // window where the dialog was before the reads block it.
    const bool connected = cmd.port_connected != 0 && cmd.port.isOpen() && cmd.device_code != 0;
    {
        std::optional<BusyCursor> busy;
        if (connected) {
            busy.emplace(statusBar(), tr("Подключение..."));
            repaint();
        }
        Update_Tab();
    }
    // The detector and its configuration as the full read found them go to
    // the service history.
    if (connected && cmd.port_connected != 0)
        ServiceHistory::connected(cmd);
    // A model without a look (430) leaves no message of its own.
    if (connected && statusBar()->currentMessage() == tr("Подключение..."))
        statusBar()->clearMessage();
}

void MainWindow::on_action_reference_triggered()
{
    statusBar()->clearMessage();
    ui->checkBoxAutoupdate->setChecked(false); // stops the refresh timer
    QCoreApplication::processEvents();
    Reference about(this);
    about.exec();
}

void MainWindow::on_action_help_triggered()
{
    // The user manual lies in the program's resource folder and opens in the
    // desktop's PDF viewer. A menu entry that silently does nothing looks
    // broken, so a missing manual or viewer is said in the status bar.
    statusBar()->clearMessage();
    const QString manual = ProgramFolders::manual();
    if (!QFileInfo::exists(manual)) {
        statusBar()->showMessage(tr("Руководство пользователя не найдено: %1").arg(manual));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(manual)))
        statusBar()->showMessage(tr("Нет программы для просмотра руководства пользователя (PDF): %1").arg(manual));
}

void MainWindow::on_action_archive_chart_triggered()
{
    // Any archive file the program wrote: the dialog opens on the "log"
    // folder beside the settings file, where downloads and synchronisations go.
    const QString log = SettingsFolder() + QStringLiteral("/log");
    const QString name = QFileDialog::getOpenFileName(this, tr("График архива"), QFileInfo::exists(log) ? log : dir,
                                                      tr("Файлы архива (*.txt)"));
    if (!name.isEmpty())
        ArchiveChartWindow::openFor(this, name);
}

void MainWindow::on_action_history_triggered()
{
    auto *history = new HistoryWindow(HistorySettings::load(), this);
    // A snapshot goes back to the detector through the configuration load.
    connect(history, &HistoryWindow::restoreRequested, this, [this](const QString &file) {
        StopPolling(QString());
        LoadConfigFile(file);
    });
    history->show();
}

// ---------------------------------------------------------------------------
// Commands of a connected detector. Their widgets are hidden until a detector
// is connected; the commands arrive with the connection.

void MainWindow::on_pushButtonBootloader_clicked()
{
    StopPolling(QString());
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Файл прошивки"), dir_firmware, tr("(*.hex)"));
    if (name.isEmpty())
        return;
    dir_firmware = QFileInfo(name).absolutePath();
    file_firmware_in = name;
    if (QMessageBox::question(this, tr("Обновление версии ПО"), tr("Загрузить в устройство?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;

    // The M1 and the bootloader are flashed by the time the transfer ends;
    // the M4 models take minutes to flash the image they received.
    const FirmwareRules &rules = Command::instance().model().firmware;
    if (rules.mode < 0)
        return;
    const int mode = rules.mode;
    const QString done = rules.flashesAfterTransfer ? tr("Контроллер прошивается, подождите несколько минут")
                                                    : tr("Контроллер успешно прошит");
    DialogJobUi job(this);
    FirmwareTransfer firmware(Command::instance(), job);
    firmware.file_firmware_in = file_firmware_in;
    if (firmware.Read_Firmware(mode)) {
        // A detector that switched off before it confirmed the end is told as such.
        const QString note = firmware.completionNote();
        statusBar()->showMessage(done);
        QMessageBox::information(this, tr("Обновление версии ПО"),
                                 note.isEmpty() ? done : done + QLatin1Char('\n') + note);
        return;
    }
    // A cancel shows no box; the status bar says that the update did not happen.
    statusBar()->showMessage(job.lastError().isEmpty() ? tr("Обновление ПО не выполнено") : job.lastError());
}

void MainWindow::on_pushButtonBootloader_Ble_clicked()
{
    ui->checkBoxAutoupdate->setChecked(false);
    QCoreApplication::processEvents();
    quint16 result;
    {
        BusyCursor busy;
        result = DetectorCommands::bleFirmwareMode(Command::instance());
    }
    if (anyFailed(result)) {
        ReportExchangeError(result);
        return;
    }
    // Nothing else shows that the detector took the command.
    statusBar()->showMessage(tr("Модуль BLE переведён в режим прошивки"));
}

// ---------------------------------------------------------------------------
// Parameter commands

void MainWindow::StopPolling(const QString &status)
{
    if (status.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(status);
    ui->checkBoxAutoupdate->setChecked(false); // stops the refresh timer
    QCoreApplication::processEvents();
}

void MainWindow::ReportExchangeError()
{
    const Command &cmd = Command::instance();
    ReportExchangeError(quint16(cmd.last_result | (cmd.link_session_lost ? ResultSessionLost : 0)));
}

void MainWindow::ReportExchangeError(quint16 result)
{
    // The reason follows: a dead line, a corrupt reply, a refusal by the
    // detector or a job cut short by a detector restart each call for
    // something else.
    QString text = tr("Ошибка обмена данными");
    const QString reason = Command::ExchangeFailureReason(result);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    QMessageBox::warning(this, tr("Ошибка"), text);
    statusBar()->showMessage(tr("Ошибка обмена данными"));
}

void MainWindow::on_pushButton_Save_Param_clicked()
{
    TakeTableEdits();
    StopPolling(tr("Идет передача данных..."));

    // Clock (first protocol), the account's writes, then the commit; nothing
    // is committed after a failed write.
    bool saved;
    {
        BusyCursor busy;
        ServiceHistory::beforeWrite(Command::instance());
        saved = Command::instance().Save_Param();
    }
    if (!saved) {
        ReportExchangeError();
        return;
    }
    ServiceHistory::written(Command::instance());
    Update_Param(CurrentTab());
    if (offline())
        statusBar()->showMessage(offlineStored());
}

bool MainWindow::Write_All_Param_To_Device(unsigned char factory)
{
    StopPolling(tr("Идет передача данных..."));

    bool written;
    {
        BusyCursor busy;
        ServiceHistory::beforeWrite(Command::instance());
        written = Command::instance().Write_All_Param(factory != 0);
    }
    if (!written) {
        ReportExchangeError();
        return false;
    }
    ServiceHistory::written(Command::instance());
    statusBar()->showMessage(offline() ? offlineStored() : tr("Успешная передача данных"));
    return true;
}

void MainWindow::on_pushButton_Read_Param_clicked()
{
    statusBar()->showMessage(tr("Идет передача данных..."));
    QCoreApplication::processEvents();
    Update_Param(CurrentTab());
}

// ---------------------------------------------------------------------------
// Configuration files

void MainWindow::on_pushButtonLoadConfigDevice_clicked()
{
    StopPolling(QString());
    const QString name =
        QFileDialog::getOpenFileName(this, tr("Файл конфигурации"), dir, tr("(*.txt)"));
    if (name.isEmpty())
        return;
    dir = QFileInfo(name).absolutePath();
    file_config_in = name;
    LoadConfigFile(name);
}

// Also the history's snapshots come back this way: a file the program made,
// which is not remembered as the operator's last configuration file.
void MainWindow::LoadConfigFile(const QString &name)
{
    // The detector is written only when the whole file reached the image.
    DialogJobUi job(this);
    ConfigFile config(Command::instance(), job);
    config.file_config_in = name;
    if (!config.Read_config()) {
        // The image and the detector are as they were: nothing to re-read,
        // and the status bar keeps the failure the box has shown.
        statusBar()->showMessage(job.lastError().isEmpty() ? tr("Конфигурация не загружена") : job.lastError());
        return;
    }
    if (!Write_All_Param_To_Device(0))
        return; // the error stays in the status bar
    const QString done = statusBar()->currentMessage();
    Update_Param(CurrentTab());
    // The re-read's own message must not hide what the load did.
    if (statusBar()->currentMessage() != tr("Ошибка обмена данными"))
        statusBar()->showMessage(done);
}

void MainWindow::on_pushButtonSaveConfigPC_clicked()
{
    StopPolling(QString());
    const QString name = QFileDialog::getSaveFileName(this, tr("Файл конфигурации"),
                                                      dir + QStringLiteral("//config.txt"), tr("(*.txt)"));
    if (name.isEmpty())
        return;
    dir = QFileInfo(name).absolutePath();
    file_config_out = name;

    // The image as it is now: nothing is read from the detector first.
    DialogJobUi job(this);
    ConfigFile config(Command::instance(), job);
    config.file_config_out = file_config_out;
    if (config.Write_config())
        statusBar()->showMessage(tr("Конфигурация сохранена в файл %1").arg(QDir::toNativeSeparators(name)));
}

namespace {
// Offline the commands reach no detector: nothing is destroyed, nothing to ask.
bool DetectorConnected() { return Command::instance().port_connected != 0; }
} // namespace

void MainWindow::on_pushButtonReadFactorySettings_clicked()
{
    StopPolling(QString());
    if (DetectorConnected() && !AskBeforeDestroying(this, tr("Восстановление заводских настроек"),
                             tr("Восстановить заводские настройки прибора?\n"
                                "Текущие настройки прибора будут потеряны: их заменят заводские.")))
        return;
    statusBar()->showMessage(tr("Идет передача данных..."));
    Command &cmd = Command::instance();
    if (cmd.login_name == login_user) {
        // The user account needs the factory-settings password.
        AuthorizationWindow password(this, 1);
        password.exec();
        if (cmd.factory_password_ok == 0)
            return;
    }
    cmd.factory_password_ok = 0;
    quint16 result;
    {
        BusyCursor busy;
        ServiceHistory::beforeWrite(Command::instance());
        result = DetectorCommands::restoreFactory(Command::instance());
    }
    if (anyFailed(result)) {
        ReportExchangeError(result);
        return;
    }
    Update_Param(CurrentTab());
    // The detector now holds its factory settings; the refresh brought in
    // those of the tab shown, the image keeps the rest as read before.
    ServiceHistory::written(Command::instance());
}

void MainWindow::TakeTableEdits()
{
    // The production tabs keep their tables' edits in the cells until a
    // save takes them into the device image.
    const Tab tab = CurrentTab();
    if (tab == Tab::ProductionDevice && devicesettingallcreator)
        devicesettingallcreator->UpdateTable();
    else if (tab == Tab::ProductionOptions && devicesettingallcreator_1)
        devicesettingallcreator_1->UpdateTable();
}

void MainWindow::on_pushButtonSaveFactorySettings_clicked()
{
    StopPolling(QString());
    if (DetectorConnected() && !AskBeforeDestroying(this, tr("Сохранение заводских настроек"),
                             tr("Сохранить текущие параметры как заводские настройки прибора?\n"
                                "Прежняя заводская копия настроек будет перезаписана, вернуть её будет нельзя.")))
        return;
    TakeTableEdits();
    Write_All_Param_To_Device(1);
}

void MainWindow::on_pushButton_TurnOffDevice_clicked()
{
    StopPolling(QString());
    if (DetectorConnected() && !AskBeforeDestroying(this, tr("Выключение прибора"),
                             tr("Выключить прибор?\nПрибор перестанет измерять газ, связь с ним прервётся.")))
        return;
    // The result is not examined: the next refresh finds the link lost.
    BusyCursor busy;
    DetectorCommands::switchOff(Command::instance());
}
