// The program's main window on a fresh Command, for end-to-end tests against
// a simulated detector. The settings file goes to a temporary folder, the
// Command is installed as the program's one, the window is shown, and the
// simulator is stopped only after the window has said goodbye to it. Header
// only: it needs the program's windows, which the test support library does
// not link.
//
// As the base of a test class whose cases connect through the menu:
//
//   class TestX : public QObject, protected MainWindowFixture {
//       void init() { openWindow(); }
//       void cleanup() { closeWindow(); }
//       void someCase() {
//           startSim({"--model", "405"});
//           ... connectThroughMenu(window.get(), how) with how.port = sim->portPath() ...
//       }
//   };
//
// Or on its own, connected as after "Подключиться к устройству" (a fresh
// Command on the simulator's line, logged in, the model table applied and
// the view rebuilt: full read, first tab refreshed):
//
//   MainWindowFixture w;
//   QVERIFY2(w.connect({"--model", "405", "--layout", "p0", "--steady"}, 405, "User"),
//            qPrintable(w.error));
//   w.button("pushButton_Save_Param")->click();
#pragma once

#include "command.h"
#include "command_link.h"
#include "globals.h"
#include "iofile.h"
#include "mainwindow.h"
#include "sim_process.h"
#include "widget_lookup.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

class MainWindowFixture
{
public:
    std::unique_ptr<QTemporaryDir> folder;
    // Not started yet: a test may set up what needs it (a control pipe)
    // before connect() or startSim() starts it.
    std::unique_ptr<SimProcess> sim = std::make_unique<SimProcess>();
    std::unique_ptr<Command> cmd;
    std::unique_ptr<MainWindow> window;
    QString error;

    MainWindowFixture() = default;
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;
    ~MainWindowFixture() { closeWindow(); }

    // A fresh Command installed and the window shown, not connected.
    bool openWindow()
    {
        return installCommand() && showWindow();
    }

    // Starts the simulator with `options`; false (and `error`) when it does not start.
    bool startSim(const QStringList &options)
    {
        if (!sim || !sim->portPath().isEmpty())
            sim = std::make_unique<SimProcess>();
        if (!sim->start(options)) {
            error = sim->errorString();
            return false;
        }
        return true;
    }

    // Starts the simulator with `options`, connects a fresh Command to it as
    // `account` through the core session (the "ACTIV" wake-up and the model
    // read, which must find `model`) and shows the window rebuilt for
    // `model`. The port is the simulator's line, or `port` when given (a
    // --link to it, which a restarted simulator takes over). The simulator's
    // log starts with that handshake.
    bool connect(const QStringList &options, unsigned short model, const QString &account,
                 const QString &port = QString())
    {
        if (!startSim(options) || !installCommand())
            return false;
        cmd->login_name = account;
        cmd->login_done = 1;
        // The window is up before the connection, as in the program.
        if (!showWindow())
            return false;
        const QString portName = port.isEmpty() ? sim->portPath() : port;
        if (!connectCommand(*cmd, portName, model)) {
            error = QStringLiteral("no detector of model %1 on %2").arg(model).arg(portName);
            return false;
        }
        if (!window->Update_Dev(model)) {
            error = QStringLiteral("model %1 not in the model table").arg(model);
            return false;
        }
        window->Update_Tab();
        return true;
    }

    // Closes the window (it says goodbye to the detector while the simulator
    // still listens), then the link and the simulator.
    void closeWindow()
    {
        window.reset();
        MainWindow_ptr = nullptr;
        if (cmd) {
            Command::setInstance(nullptr);
            cmd.reset();
        }
        sim.reset();
        SetSettingsFolder(QString());
        folder.reset();
    }

    template <typename T = QWidget>
    T *child(const char *name) const
    {
        return ::child<T>(window.get(), name);
    }
    // The lookup of widget_lookup.h, which the member above would hide in a
    // test class built on this fixture.
    template <typename T = QWidget>
    static T *child(QWidget *parent, const char *name)
    {
        return ::child<T>(parent, name);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QTabWidget *tabs() const { return child<QTabWidget>("tabWidget"); }
    QString status() const { return window->statusBar()->currentMessage(); }

    // The page shown for channel k on the "Сенсоры" tab.
    QWidget *sensorPage(int k) const
    {
        return child<QStackedWidget>(qPrintable(QStringLiteral("stackedWidget_1_%1").arg(k)))->currentWidget();
    }

private:
    bool installCommand()
    {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        SetSettingsFolder(folder->path());
        LanguageTrans.clear();
        cmd = std::make_unique<Command>();
        Command::setInstance(cmd.get());
        return true;
    }

    bool showWindow()
    {
        window = std::make_unique<MainWindow>();
        MainWindow_ptr = window.get();
        window->show();
        return true;
    }
};
