// The calibration page (third tab): zero and span calibration of the ticked
// channels and the detector's bump test, with the calibration options of the
// device (alarm signalling off, calibration through the detector's menu
// blocked, bump-test interval), its temperature and, on second-protocol
// detectors, the ambient pressure.
//
// Zero and span are two-step: the first press tells the operator which gas to
// apply and starts the 500 ms tick that shows the readings settle; the second
// ("Подтвердить калибровку") makes every ticked channel calibrate and commits.
// The bump test is started and stopped with one button; the detector ends it
// itself by clearing its option bit, which the tick watches. Its result
// counts only for a test the tick saw running; a tick that finds the line
// lost ends whatever was in progress and says so.
//
// Every zero, span and bump-test outcome is appended, one line per channel,
// to the calibration journal log/calibration.csv in the program's folder,
// and each confirmed calibration and each bump test the detector ended goes
// to the service history, with the cylinder of the register the operator
// picked (optional) and, for a bump test, when each channel first read past
// its threshold 1. After such an outcome the page offers its certificate.
#pragma once

#include "calibration_link.h"
#include "calibration_procedure.h"
#include "embedded_page.h"
#include "live_trend.h"

#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <array>

namespace Ui {
class Calibration;
}
class Calibration_Channel;
class QComboBox;
class QPushButton;
class QStackedWidget;

// The panels of the page, by channel; null until a page exists.
extern Calibration_Channel *CalibChannelArray[10];

class Calibration : public EmbeddedPage
{
    Q_OBJECT
public:
    explicit Calibration(QWidget *parent = nullptr);
    ~Calibration() override;

    // Creates the ten channel panels and arranges them for the model.
    void UpdateDialog();
    // Redraws the page and its panels from the device image.
    void UpdateParam();
    // Selects the mode (0 zero, 1 span, 2 bump test) and returns the page to idle.
    void CurrentConfigCalib(int kind);
    // One step of the calibration tick (every 500 ms while it runs).
    void Timer();
    // Stops the tick and switches the PID sensors' measuring switch off.
    void TimerStop();
    // The step machine behind the three procedure buttons: the press of
    // `button` (one of the three) in the procedure's present stage.
    void Buttoncalibrate_clicked(QPushButton *button);

    // Path of the calibration journal.
    static QString JournalPath();

    // The tick runs on `timer` (the main window's calibration timer, whose
    // timeout calls Timer()) instead of the page's own.
    void setTickTimer(QTimer *timer) { tick_timer = timer; }

private slots:
    void on_ButtoncalibrateZero_clicked();
    void on_ButtoncalibrateSpan_clicked();
    void on_ButtoncalibrateBumpTest_clicked();
    void on_pushButton_CancelCalibrate_clicked();
    void on_checkBox_BlockCalibmenu_stateChanged(int state);
    void on_checkBox_Block_Sound_stateChanged(int state);
    void on_spinBoxIntervalBump_valueChanged(int value);

private:
    // A press of the button of `procedure`: a new procedure begins unless
    // that one is under way, then the step machine moves on.
    void PressProcedureButton(Calib::Procedure procedure);
    // The button texts, and which buttons take a press, of the stage.
    void ShowStage();
    // What the operator is asked to do while the procedure is under way.
    QString StagePrompt() const;
    // Empties every panel's result line when a new procedure begins.
    void ClearResults();
    // The calibration timer: the one set by setTickTimer, else the page's own.
    QTimer *calibTimer();
    bool timerRunning();
    void startTimer500();
    // Writes one option bit from a check box; a failure is shown.
    void writeOption(quint32 bit, int state);
    // Shows a failed exchange in the status line.
    void showExchangeError();
    // The line to the detector is lost during a tick or a bump-test stop:
    // the procedure in progress ends failed and the page returns to idle
    // with the failure on show.
    void loseLink();
    // Outcomes of the procedure in progress, one per channel taking part.
    void beginRecords(quint8 kindCode, bool tickedOnly);
    void finishRecords(bool passed, const QString &note);
    void writeRecords();
    void confirm();
    // A zero or span waiting for its confirmation; a bump test running.
    bool procedureWaiting() const;
    bool bumpRunning() const;

    // The cylinders of the register in the cylinder box ("—": none named).
    void fillCylinders();
    void cylinderPicked(int index);
    // The warning about the cylinder picked when it is past its expiry date;
    // empty otherwise.
    QString cylinderWarning() const;
    // The certificate of the last outcome the history received.
    void offerCertificate();

    Ui::Calibration *ui;
    std::array<QStackedWidget *, 10> stacks{};
    // This page's panels (CalibChannelArray holds those of the page in use).
    std::array<Calibration_Channel *, 10> panels{};
    // The procedure and how far it has gone; the kind code, the button texts
    // and the buttons' states follow from it.
    Calib::Stage stage = Calib::Stage::ZeroSelected;
    bool updating = false;  // set while the page redraws
    QTimer own_timer;
    QPointer<QTimer> tick_timer;
    // The bump test started from this page, as the detector reports it.
    Calib::BumpWatch bump_watch;
    // The last minutes of every channel read by the ticks, drawn under the panels.
    trend::LiveTrend live_trend;

    // The procedure's outcomes not yet journalled, per channel.
    std::array<bool, 10> pending{};
    std::array<Calib::Record, 10> records{};

    // Since the gas was applied (zero, span) or the bump test started.
    QElapsedTimer procedure_clock;
    // Bump test: when each channel first read past its threshold 1 (-1: not yet).
    std::array<qint64, 10> threshold1_ms{};
    // The records about to be written are outcomes of the detector (a
    // confirmed calibration, a bump test it ended), which the history keeps.
    bool history_outcome = false;

    struct CylinderChoice
    {
        QString uid;
        double concentration = 0;
        QDate expiry;
        QString text;
    };
    QVector<CylinderChoice> cylinders;
    QComboBox *cylinder_box = nullptr;
    QString cylinder_warning_shown;
    QPushButton *certificate_button = nullptr;
    // The detector and kind of the last outcome, for its certificate.
    quint32 certificate_serial = 0;
    quint16 certificate_model = 0;
    bool certificate_bump = false;
};
