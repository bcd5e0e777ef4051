// The program's single top-level window: the command column on the left, the
// tabs that host the detector pages, the application and detector language
// choices, the menu and the status bar.
#pragma once

#include "device_models.h"
#include "globals.h"
#include "window_tabs.h"

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace History {
class Recorder;
}
class BusyCursor;
class EmbeddedPage;
class QStackedWidget;
class QTimer;
class QTranslator;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Loads a configuration file into the detector with every check of the
    // configuration load.
    void LoadConfigFile(const QString &name);

    // Model table: stores the model code in the device image and, for a known
    // model, its channel count, channel-off code and device time unit
    // (Command::SetModel). Returns false for a code the program does not know.
    bool Update_Dev(unsigned short code);

    // View rebuild: re-creates the hosted pages and applies the look of the
    // connected model (or the start-up look when there is none).
    void Update_Tab();

    // Refresh of one tab: reads the registers the tab needs from the
    // detector, then lets the tab's pages redraw from the device image.
    // A refresh never runs inside another: one asked for while a refresh
    // runs (a model code that changed rebuilds the window, which refreshes
    // the first tab) runs once the running one has ended.
    void Update_Param(Tab tab);
    // The same by the tab's index in the tab widget.
    void Update_Param(unsigned char tab) { Update_Param(tabAt(tab)); }

    // Full read of the connected model's registers, made by every rebuild.
    void Update_Param_All();

    // Writes the whole parameter set the account may write and commits it,
    // as factory settings when `factory` is non-zero. True on success.
    bool Write_All_Param_To_Device(unsigned char factory);

    // Checks the detector-language radio button that matches device_language
    // of the layout in use (0 Russian, 1 English; other values change nothing).
    void ShowDeviceLanguage();

    // Handler of the refresh timer (runs while "Авто" is checked).
    void Timer();
    // Handler of the calibration timer, started by the calibration page.
    void Timer_Calib();

    QTimer *CalibrationTimer() const { return timer_calib; }
    QTimer *RefreshTimer() const { return timer; }

protected:
    // Saves the settings file while the window can still say that it could
    // not (a full disk); the window closes all the same.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_action_connect_triggered();
    void on_checkBoxAutoupdate_stateChanged(int state);
    void on_tabWidget_currentChanged(int index);
    void on_pushButton_Save_Param_clicked();
    void on_radioButtonLanguageRus_clicked();
    void on_radioButtonLanguageEn_clicked();
    void on_radioButtonNameUser_clicked();
    void on_radioButtonNameAdmin_clicked();
    void on_radioButtonNameIndustry_clicked();
    void on_pushButtonSaveConfigPC_clicked();
    void on_pushButton_TurnOffDevice_clicked();
    void on_pushButtonLoadConfigDevice_clicked();
    void on_pushButtonBootloader_clicked();
    void on_radioButtonDevice999_clicked();
    void on_pushButton_Read_Param_clicked();
    void on_pushButtonSaveFactorySettings_clicked();
    void on_pushButtonReadFactorySettings_clicked();
    void on_radioButtonLanguageRus_2_clicked();
    void on_radioButtonLanguageEn_2_clicked();
    void on_action_reference_triggered();
    void on_action_help_triggered();
    void on_action_archive_chart_triggered();
    void on_action_history_triggered();
    void on_pushButtonBootloader_Ble_clicked();
    void on_spinBoxModbusAddress_valueChanged(int value);
    void on_pushButtonModbusAddress_clicked();
    void on_radioButtonDeviceM1_clicked();
    void on_radioButtonDeviceM5P_clicked();
    void on_radioButtonDeviceM4_clicked();
    void on_radioButtonDeviceM4P_clicked();

private:
    // Title, tab widget and command column of a model's look (from the model
    // table); returns the status message that announces the connection
    // (empty for no device).
    QString ApplyLook(ModelLook look);
    // No detector is connected, and the window works on the device image of
    // a model chosen for offline work.
    bool WorkingOffline() const;
    // Tabs and buttons the logged-in account may use.
    void ApplyAccount();
    // Gives the tab widget, and with it the window, the width that shows
    // every tab whole.
    void FitTabs();
    // Connects the signals of a page this window hosts: it stops the
    // automatic refresh, shows its status texts and its blocking exchanges.
    void ConnectPage(EmbeddedPage *page);
    // Replaces the hosted pages with fresh ones; the old pages are released
    // only once control is back in the event loop, since a rebuild can run
    // inside a call chain that started in one of them.
    void RecreatePages(bool withDevice);
    // One refresh of `tab` (Update_Param).
    void RefreshTab(Tab tab);
    // Lets the pages of `tab` redraw from the device image.
    void UpdateTabPages(Tab tab);
    // The tab the tab widget shows.
    Tab CurrentTab() const;
    // Stops the automatic refresh before a command talks to the detector;
    // `status` (may be empty) replaces the status-bar message.
    void StopPolling(const QString &status);
    // Takes the table edits of the production tab shown into the
    // device image before a save.
    void TakeTableEdits();
    // Warning box and status bar for a failed exchange, with its reason:
    // of the last exchange (and a lost session of the last job), or of
    // `result`.
    void ReportExchangeError();
    void ReportExchangeError(quint16 result);

    // Installs the translation catalogue `catalogue` and re-applies every text.
    void SwitchLanguage(const QString &catalogue);
    // Writes the detector's menu language (0 Russian, 1 English).
    void SetDeviceLanguage(quint16 language);
    // Logs in directly with one of the fixed accounts.
    void LoginAs(const QString &name, const QString &password);
    // The service history's recorder, from history.ini; without one (its
    // queue cannot be opened) nothing is recorded and nothing else changes.
    void StartHistory();

    Ui::MainWindow *ui = nullptr;
    QTimer *timer_calib = nullptr;
    QTranslator *translator = nullptr;
    QTimer *timer = nullptr;

    // The blocking exchanges of the pages in progress, innermost last.
    std::vector<std::unique_ptr<BusyCursor>> page_busy;

    // A refresh runs; the tab of one asked for meanwhile, to run after it.
    bool refresh_running = false;
    std::optional<Tab> refresh_deferred;

    // The per-channel stacks of the "Сенсоры" and "Обслуживание" tabs,
    // indexed by channel.
    std::array<QStackedWidget *, 10> stacks_1{};
    std::array<QStackedWidget *, 10> stacks_2{};

    // The program's one recorder of the service history; null: none.
    std::unique_ptr<History::Recorder> history_recorder;
};
