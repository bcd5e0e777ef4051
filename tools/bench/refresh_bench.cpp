// Time of one refresh of tab 0 ("Считать параметры" on the measurement tab)
// and of one "Авто" tick, through the main window against the detector
// simulator pacing its bytes at 115200 baud, for every model and layout. Each
// figure stands beside the 1000 ms period of "Авто" and beside the wire-time
// lower bound of the same requests: every request once, its reply, and the
// 5-byte pre-send where the model gets one, at ten bits a byte. Refreshes and
// ticks start one period apart, as the timer and a technician start them.
// A second table gives the connect time (from the "Connect" click until the
// rebuilt window is back) and, while "Авто" runs in the event loop, the
// ticks' spacing and the longest time the event loop was blocked. A third
// table gives, per model, the longest freeze of the window (the longest time
// its event loop did not run) during each action a technician takes: the
// connection through the menu, a language switch, a change of tab (1, 2 and
// 3), the archive tab, "Сохранить параметры" and the confirmation of a zero
// calibration.
//
//   ivra-refresh-bench [refreshes-per-case, default 5] ["404 p0" ...]
#include "mainwindow.h"

#include "calibration.h"
#include "command.h"
#include "globals.h"
#include "iofile.h"
#include "live_trend.h"
#include "measurewindow.h"
#include "menu_connect.h"
#include "sim_process.h"
#include "trendchart.h"
#include "wire_requests.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kBaud = 115200;
constexpr double kPeriodMs = 1000.0;
constexpr int kLoopMs = 4500; // event loop with "Авто" on, per case

struct Case
{
    int code;
    int layout; // -1: the bootloader, which has none
    bool refresh; // the model has a window look with tabs to refresh
};

struct Figures
{
    double medianMs = 0;
    double minMs = 0;
    double maxMs = 0;
    int transactions = 0;   // distinct requests of one refresh
    int bytes = 0;          // bytes on the line for them, once each
    int retries = 0;        // requests sent again, over all the refreshes
    bool ok = true;
};

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Line bytes of the requests from `from` (one refresh), each request once.
void lineFigures(const QVector<WireRequest> &sent, int from, int code, Figures &f)
{
    const int preSend = code == 404 ? 0 : 5;
    f.transactions = 0;
    f.bytes = 0;
    for (int i = from; i < sent.size(); ++i) {
        const WireRequest &r = sent.at(i);
        ++f.transactions;
        f.bytes += preSend + r.requestBytes + r.replyBytes;
    }
}

// Runs `refresh` `count` times, each one period after the previous one
// started, and measures each; the line figures are those of the last one.
// The waits process no events, so the refresh timer does not tick meanwhile.
template <typename F>
Figures measure(SimProcess &sim, int code, int count, F refresh)
{
    Figures f;
    QVector<double> times;
    int mark = 0;
    const int first = wireRequests(sim.log()).size();
    QElapsedTimer period;
    for (int i = 0; i < count; ++i) {
        if (period.isValid() && period.elapsed() < kPeriodMs)
            QThread::msleep(static_cast<unsigned long>(kPeriodMs - period.elapsed()));
        period.start();
        mark = wireRequests(sim.log()).size();
        QElapsedTimer t;
        t.start();
        refresh();
        times << t.nsecsElapsed() / 1e6;
        if (MainWindow_ptr->statusBar()->currentMessage() != QStringLiteral("Успешная передача данных")) {
            if (f.ok)
                std::fprintf(stderr, "refresh ended with \"%s\"\n",
                             qPrintable(MainWindow_ptr->statusBar()->currentMessage()));
            f.ok = false;
        }
    }
    f.medianMs = median(times);
    f.minMs = *std::min_element(times.begin(), times.end());
    f.maxMs = *std::max_element(times.begin(), times.end());
    const QVector<WireRequest> sent = wireRequests(sim.log());
    lineFigures(sent, mark, code, f);
    for (int i = first; i < sent.size(); ++i)
        f.retries += sent.at(i).attempts - 1;
    return f;
}

QString row(const QString &name, const Figures &f)
{
    const double boundMs = f.bytes * 10.0 * 1000.0 / kBaud;
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9%10\n")
        .arg(name, -26)
        .arg(f.transactions, 4)
        .arg(f.bytes, 6)
        .arg(boundMs, 8, 'f', 1)
        .arg(f.medianMs, 8, 'f', 1)
        .arg(QStringLiteral("%1-%2").arg(f.minMs, 0, 'f', 0).arg(f.maxMs, 0, 'f', 0), 11)
        .arg(f.medianMs / boundMs, 6, 'f', 1)
        .arg(f.medianMs / kPeriodMs, 6, 'f', 2)
        .arg(f.retries, 7)
        .arg(f.ok ? QString() : QStringLiteral("  (refresh failed)"));
}

// Time from the press of "Connect" in the connection dialog until the menu
// command has returned with the window rebuilt, and the part of it spent in
// the dialog (wake-up and model read). The account is set beforehand, so the
// login dialog does not come.
struct ConnectFigures
{
    double totalMs = 0;
    double dialogMs = 0;
};

class ConnectClock : public QObject
{
public:
    QElapsedTimer sincePress;
    double dialogMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The dialog is shown before anyone can press its button: hook the
        // button then, ahead of the press.
        if (event->type() == QEvent::Show && watched->inherits("Connect_com_port")) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (auto *button = dialog->findChild<QPushButton *>(QStringLiteral("Button_connect"))) {
                connect(button, &QPushButton::pressed, this, [this] { sincePress.start(); },
                        Qt::UniqueConnection);
            }
        }
        if (event->type() == QEvent::Hide && watched->inherits("Connect_com_port") && sincePress.isValid()
            && dialogMs < 0)
            dialogMs = sincePress.nsecsElapsed() / 1e6;
        return false;
    }
};

ConnectFigures connectTo(MainWindow *window, Command &cmd, const QString &port)
{
    cmd.login_name = QStringLiteral("Admin");
    cmd.login_password = QStringLiteral("9150");
    cmd.login_done = 1;
    ConnectClock clock;
    qApp->installEventFilter(&clock);
    MenuConnect how;
    how.port = port;
    connectThroughMenu(window, how);
    qApp->removeEventFilter(&clock);
    ConnectFigures f;
    if (clock.sincePress.isValid())
        f.totalMs = clock.sincePress.nsecsElapsed() / 1e6;
    f.dialogMs = clock.dialogMs;
    return f;
}

// "Авто" in the event loop for kLoopMs: when its ticks started (the liveness
// reads on the wire) and the longest gap between two runs of a zero-interval
// timer, that is the longest time the event loop was blocked.
struct LoopFigures
{
    int ticks = 0;
    double medianGapMs = 0;
    double longestBlockMs = 0;
    int retries = 0; // requests sent again (a reply lost or late)
};

LoopFigures runAuto(SimProcess &sim, QCheckBox *autoBox)
{
    // Started afresh, so that ticks owed to earlier measurements do not count.
    autoBox->setChecked(false);
    autoBox->setChecked(true);
    const int mark = wireRequests(sim.log()).size();
    QElapsedTimer loop;
    loop.start();
    QElapsedTimer sinceLast;
    sinceLast.start();
    double longest = 0;
    QTimer idle;
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.start();
    });
    idle.start();
    while (loop.elapsed() < kLoopMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    idle.stop();
    autoBox->setChecked(false);

    LoopFigures f;
    const QVector<WireRequest> sent = wireRequests(sim.log());
    QVector<QDateTime> starts;
    for (int i = mark; i < sent.size(); ++i) {
        if (sent.at(i) == T(4, 0xA, 0x0010, 1))
            starts << sent.at(i).time;
        f.retries += sent.at(i).attempts - 1;
    }
    QVector<double> gaps;
    for (int i = 1; i < starts.size(); ++i)
        gaps << double(starts.at(i - 1).msecsTo(starts.at(i)));
    f.ticks = starts.size();
    f.medianGapMs = median(gaps);
    f.longestBlockMs = longest;
    return f;
}

// Runs `action` from the event loop and returns the longest time the loop
// did not run meanwhile: a zero-interval timer notes every gap between its
// runs. Modal dialogs of the action run loops of their own, in which the
// timer goes on, so only the blocking parts count.
template <typename F>
double longestFreeze(F action)
{
    QElapsedTimer sinceLast;
    double longest = 0;
    bool done = false;
    QTimer idle;
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceLast.nsecsElapsed() / 1e6);
        sinceLast.start();
    });
    sinceLast.start();
    idle.start();
    QTimer::singleShot(0, [&] {
        action();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents(); // the tick that follows the action's end
    idle.stop();
    return qMax(longest, sinceLast.nsecsElapsed() / 1e6);
}

struct FreezeFigures
{
    double connect = 0;
    double language = 0;
    double tab = 0;
    double archiveTab = 0;
    double save = 0;
    double confirm = 0;
};

// The actions after the connection, in the order a technician might take them.
void measureFreezes(MainWindow *window, FreezeFigures &f)
{
    const auto find = [window](const char *name) { return window->findChild<QWidget *>(QLatin1String(name)); };
    auto *tabs = static_cast<QTabWidget *>(find("tabWidget"));
    auto *english = static_cast<QRadioButton *>(find("radioButtonLanguageEn"));
    auto *russian = static_cast<QRadioButton *>(find("radioButtonLanguageRus"));
    // To English and back, one after the other.
    const double toEnglish = longestFreeze([english] { english->click(); });
    const double toRussian = longestFreeze([russian] { russian->click(); });
    f.language = qMax(toEnglish, toRussian);
    for (int tab : {1, 3, 2})
        f.tab = qMax(f.tab, longestFreeze([tabs, tab] { tabs->setCurrentIndex(tab); }));
    // Zero calibration of channel 0 on the calibration tab (2, shown now):
    // the first press asks for zero gas, the second confirms.
    QWidget *page = calibration;
    if (auto *tick = page ? page->findChild<QCheckBox *>(QStringLiteral("checkBox")) : nullptr)
        tick->setChecked(true);
    if (auto *zero = page ? page->findChild<QPushButton *>(QStringLiteral("ButtoncalibrateZero")) : nullptr) {
        zero->click();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 1200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        f.confirm = longestFreeze([zero] { zero->click(); });
    }
    f.archiveTab = longestFreeze([tabs] { tabs->setCurrentIndex(4); });
    f.tab = qMax(f.tab, longestFreeze([tabs] { tabs->setCurrentIndex(0); }));
    auto *save = static_cast<QPushButton *>(find("pushButton_Save_Param"));
    f.save = longestFreeze([save] { save->click(); });
}

// The live trends' cost. For one model, with the trends switched off and
// then on: the "Авто" tick (the timer's handler, reads and redraw), the
// calibration tick (Calibration::Timer with the bump test's option read,
// reads and redraw), and the drawing of the measurement tab after a tick (the events the tick
// left, then a complete rendering).
// Besides, one trend with five minutes of "Авто" readings (300 points) and
// both thresholds: giving it its points, and painting it.
struct TrendFigures
{
    double tickMs[2] = {};     // without, with
    double paintMs[2] = {};
    double calibTickMs[2] = {};
    bool ok = true;
};

double medianOf(int count, const std::function<void()> &step, bool paced)
{
    QVector<double> times;
    QElapsedTimer period;
    for (int i = 0; i < count; ++i) {
        if (paced && period.isValid() && period.elapsed() < kPeriodMs)
            QThread::msleep(static_cast<unsigned long>(kPeriodMs - period.elapsed()));
        period.start();
        QElapsedTimer t;
        t.start();
        step();
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

bool trendFigures(int code, int layout, int count, TrendFigures &f)
{
    for (int on = 0; on < 2; ++on) {
        LiveTrends::setEnabled(on == 1);
        SimProcess sim;
        if (!sim.start({QStringLiteral("--model"), QString::number(code), QStringLiteral("--layout"),
                        QStringLiteral("p%1").arg(layout), QStringLiteral("--baud"), QString::number(kBaud)})) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
            return false;
        }
        auto cmd = std::make_unique<Command>();
        Command::setInstance(cmd.get());
        auto window = std::make_unique<MainWindow>();
        MainWindow_ptr = window.get();
        window->show();
        connectTo(window.get(), *cmd, sim.portPath());
        if (cmd->device_code != code || !measure_0) {
            std::fprintf(stderr, "connection to %d p%d failed\n", code, layout);
            return false;
        }
        auto *autoBox = window->findChild<QCheckBox *>(QStringLiteral("checkBoxAutoupdate"));
        autoBox->setChecked(true);
        // The ticks are driven here: the timer itself must not run one
        // inside the drawing's event processing.
        window->RefreshTimer()->stop();
        f.tickMs[on] = medianOf(count, [&window] { window->Timer(); }, true);
        // The drawing after a tick, alone: the events it left (the charts
        // lay out and update their scenes from the event loop) and a
        // complete rendering of the tab.
        QVector<double> paints;
        for (int i = 0; i < count; ++i) {
            window->Timer();
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents();
            measure_0->grab();
            paints << t.nsecsElapsed() / 1e6;
        }
        f.paintMs[on] = median(paints);
        if (window->statusBar()->currentMessage() != QStringLiteral("Успешная передача данных"))
            f.ok = false;
        autoBox->setChecked(false);

        // The calibration tab during a bump test, its tick driven directly.
        window->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(2);
        auto *bump = calibration->findChild<QPushButton *>(QStringLiteral("ButtoncalibrateBumpTest"));
        bump->click();
        f.calibTickMs[on] = medianOf(count, [] { calibration->Timer(); }, false);
        bump->click();

        window.reset();
        MainWindow_ptr = nullptr;
        Command::setInstance(nullptr);
        cmd.reset();
        sim.stop();
    }
    LiveTrends::setEnabled(true);
    return true;
}

// One trend of five minutes of once-a-second readings, drawn into a view of
// `size` (a calibration panel's chart or a measurement tile's sparkline): the
// time to give it its points (what a tick adds) and to paint it.
template<class View>
void fullTrendFigures(QSize size, double *showMs, double *paintMs)
{
    trend::LiveTrend history;
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < 300; ++i)
        history.add(0, start + i * 1000, 20 + 15 * std::sin(i / 20.0));
    View view;
    view.resize(size);
    view.show();
    trend::Thresholds t;
    t.first = 20;
    t.second = 40;
    QVector<double> shows, paints;
    for (int i = 0; i < 50; ++i) {
        history.add(0, start + (300 + i) * 1000, 20 + 15 * std::sin((300 + i) / 20.0));
        QElapsedTimer timer;
        timer.start();
        view.showTrend(history, 0, t, 1);
        shows << timer.nsecsElapsed() / 1e6;
        timer.start();
        QCoreApplication::processEvents();
        view.grab();
        paints << timer.nsecsElapsed() / 1e6;
    }
    *showMs = median(shows);
    *paintMs = median(paints);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    // Further arguments pick cases by name ("404 p0", "999"); none: all.
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);

    QTemporaryDir folder;
    SetSettingsFolder(folder.path());

    out << "ivra-refresh-bench: " << count << " refreshes per case, one period apart, simulator paced at "
        << kBaud << " baud, tab 0, administrator\n";
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ", " << QSysInfo::prettyProductName() << ", "
        << QSysInfo::currentCpuArchitecture() << "\n\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
               .arg("case", -26)
               .arg("tx", 4)
               .arg("bytes", 6)
               .arg("wire ms", 8)
               .arg("ms", 8)
               .arg("min-max", 11)
               .arg("ratio", 6)
               .arg("period", 6)
               .arg("retries", 7);
    out.flush();

    // Every model, in both layouts where it has both; the M5 Plus (430) and
    // the bootloader have no tabs to refresh and are only connected.
    const Case cases[] = {{404, 0, true},  {404, 1, true},  {405, 0, true},  {405, 1, true},
                          {406, 0, true},  {406, 1, true},  {411, 0, true},  {412, 1, true},
                          {420, 0, true},  {420, 1, true},  {421, 0, true},  {421, 1, true},
                          {430, 1, false}, {999, -1, false}};
    int status = 0;
    QStringList connectRows;
    QStringList freezeRows;
    for (const Case &c : cases) {
        const QString name = c.layout >= 0 ? QStringLiteral("%1 p%2").arg(c.code).arg(c.layout)
                                           : QString::number(c.code);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        SimProcess sim;
        QStringList options{QStringLiteral("--model"), QString::number(c.code), QStringLiteral("--baud"),
                            QString::number(kBaud), QStringLiteral("--steady")};
        if (c.layout >= 0)
            options << QStringLiteral("--layout") << QStringLiteral("p%1").arg(c.layout);
        if (!sim.start(options)) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
            return 1;
        }
        auto cmd = std::make_unique<Command>();
        Command::setInstance(cmd.get());
        auto window = std::make_unique<MainWindow>();
        MainWindow_ptr = window.get();
        window->show();

        ConnectFigures connected;
        FreezeFigures freezes;
        freezes.connect = longestFreeze([&] { connected = connectTo(window.get(), *cmd, sim.portPath()); });
        if (cmd->device_code != c.code || (c.layout >= 0 && cmd->protocol_version != c.layout)) {
            std::fprintf(stderr, "connection to %d p%d failed\n", c.code, c.layout);
            return 1;
        }
        QString connectRow = QStringLiteral("%1 %2 %3").arg(name, -10).arg(connected.totalMs, 10, 'f', 0)
                                 .arg(connected.dialogMs, 10, 'f', 0);

        if (c.refresh) {
            // A manual refresh of tab 0: "Авто" off, parameter blocks included.
            const Figures manual = measure(sim, c.code, count, [&window] { window->Update_Param(0); });
            out << row(name + QStringLiteral(" refresh"), manual);

            // An "Авто" tick: the timer's handler with the box checked. The
            // event loop is not entered meanwhile, so the timer itself does
            // not run a tick of its own.
            auto *autoBox = window->findChild<QCheckBox *>(QStringLiteral("checkBoxAutoupdate"));
            autoBox->setChecked(true);
            const Figures tick = measure(sim, c.code, count, [&window] { window->Timer(); });
            out << row(name + QStringLiteral(" Авто tick"), tick);

            const LoopFigures loop = runAuto(sim, autoBox);
            connectRow += QStringLiteral(" %1 %2 %3 %4 %5")
                              .arg(loop.ticks, 6)
                              .arg(loop.medianGapMs, 9, 'f', 0)
                              .arg(loop.longestBlockMs, 10, 'f', 0)
                              .arg(loop.longestBlockMs / kPeriodMs, 7, 'f', 2)
                              .arg(loop.retries, 8);
            if (!manual.ok || !tick.ok)
                status = 1;

            measureFreezes(window.get(), freezes);
            freezeRows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                              .arg(name, -10)
                              .arg(freezes.connect, 8, 'f', 0)
                              .arg(freezes.language, 9, 'f', 0)
                              .arg(freezes.tab, 8, 'f', 0)
                              .arg(freezes.archiveTab, 8, 'f', 0)
                              .arg(freezes.save, 8, 'f', 0)
                              .arg(freezes.confirm, 8, 'f', 0);
        }
        connectRows << connectRow;

        window.reset();
        MainWindow_ptr = nullptr;
        Command::setInstance(nullptr);
        cmd.reset();
        sim.stop();
        out.flush();
    }
    out << "\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg("case", -10)
               .arg("connect ms", 10)
               .arg("dialog ms", 10)
               .arg("ticks", 6)
               .arg("apart ms", 9)
               .arg("blocked ms", 10)
               .arg("period", 7)
               .arg("retries", 8);
    for (const QString &r : connectRows)
        out << r << "\n";
    out << "\nlongest freeze of the window, ms\n"
        << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("case", -10)
               .arg("connect", 8)
               .arg("language", 9)
               .arg("tab", 8)
               .arg("archive", 8)
               .arg("save", 8)
               .arg("confirm", 8);
    for (const QString &r : freezeRows)
        out << r << "\n";

    // The live trends: the same ticks with and without them.
    out << "\nLive trends (ms, median of " << count << "; without / with the trends)\n"
        << QStringLiteral("%1 %2 %3 %4\n").arg("case", -10).arg("Авто tick", 18).arg("tab drawing", 18)
               .arg("calibration tick", 18);
    out.flush();
    for (const Case &c : {Case{405, 0, true}, Case{420, 1, true}}) {
        const QString name = QStringLiteral("%1 p%2").arg(c.code).arg(c.layout);
        if (!only.isEmpty() && !only.contains(name))
            continue;
        TrendFigures f;
        if (!trendFigures(c.code, c.layout, count, f) || !f.ok)
            status = 1;
        auto pair = [](const double (&v)[2]) {
            return QStringLiteral("%1 / %2").arg(v[0], 7, 'f', 1).arg(v[1], 7, 'f', 1);
        };
        out << QStringLiteral("%1 %2 %3 %4\n").arg(name, -10).arg(pair(f.tickMs), 18).arg(pair(f.paintMs), 18)
                   .arg(pair(f.calibTickMs), 18);
        out.flush();
    }
    double showMs = 0, paintMs = 0;
    fullTrendFigures<TrendChartView>(QSize(290, 76), &showMs, &paintMs);
    out << QStringLiteral("one trend of 300 readings, chart (290 x 76): points and axes %1 ms, paint %2 ms\n")
               .arg(showMs, 0, 'f', 2)
               .arg(paintMs, 0, 'f', 2);
    fullTrendFigures<TrendSparkline>(QSize(84, 21), &showMs, &paintMs);
    out << QStringLiteral("one trend of 300 readings, sparkline (84 x 21): points %1 ms, paint %2 ms\n")
               .arg(showMs, 0, 'f', 2)
               .arg(paintMs, 0, 'f', 2);
    SetSettingsFolder(QString());
    return status;
}
