// Pictures of the program for the user manual: the start-up window, the login,
// connection and About dialogs, and every tab of the main window of a
// four-channel M4 Plus (model 420, second protocol) on the simulated detector,
// logged in with the production account so that every tab is there. Tabs
// whose page the program does not build yet are left out, so the manual
// shows what the program really offers and gains the pictures when the
// pages come; scripts/manual-shots.sh reruns this after any window changed.
//
//   QT_QPA_PLATFORM=offscreen build/bin/ivra-manual-shots docs/manual/images
#include "accounts.h"
#include "authorizationwindow.h"
#include "connect_com_port.h"
#include "main_window_fixture.h"
#include "program_look.h"
#include "reference.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QTextStream>

namespace {

QTextStream err(stderr);

bool save(QWidget *widget, const QString &folder, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name;
    if (!widget->grab().save(path)) {
        err << "cannot write " << path << "\n";
        return false;
    }
    QTextStream(stdout) << path << "\n";
    return true;
}

// The tabs with the picture each gives, and whether its page is built.
struct TabPicture
{
    Tab tab;
    const char *picture;
};
const TabPicture kTabs[] = {{Tab::Measure, "tab0-measure.png"},
                            {Tab::Sensors, "tab1-sensors.png"},
                            {Tab::Calibration, "tab2-calibration.png"},
                            {Tab::Service, "tab3-service.png"},
                            {Tab::Archive, "tab4-archive.png"},
                            {Tab::ProductionDevice, "tab5-general.png"},
                            {Tab::ProductionOptions, "tab6-general-1.png"}};

// A tab shows a page of the program when its stacked widgets hold one.
bool tabHasPage(QTabWidget *tabs, int index)
{
    if (index >= tabs->count())
        return false;
    for (QStackedWidget *stack : tabs->widget(index)->findChildren<QStackedWidget *>()) {
        if (stack->count() > 0 && stack->currentWidget() && !stack->currentWidget()->children().isEmpty())
            return true;
    }
    // The production containers are pages of their own, not stacks.
    return index >= CommonTabCount;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyProgramLook();
    if (argc < 2) {
        err << "usage: ivra-manual-shots FOLDER\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;

    // Start-up look: no detector, nobody logged in.
    {
        MainWindowFixture w;
        if (!w.openWindow()) {
            err << w.error << "\n";
            return 1;
        }
        ok &= save(w.window.get(), folder, QStringLiteral("startup.png"));
        AuthorizationWindow login(w.window.get(), 0);
        login.show();
        ok &= save(&login, folder, QStringLiteral("login.png"));
        Connect_com_port connect(w.window.get());
        connect.show();
        ok &= save(&connect, folder, QStringLiteral("connect.png"));
        Reference about(w.window.get());
        about.show();
        ok &= save(&about, folder, QStringLiteral("about.png"));
    }

    MainWindowFixture w;
    if (!w.connect({QStringLiteral("--model"), QStringLiteral("420"), QStringLiteral("--layout"),
                    QStringLiteral("p1"), QStringLiteral("--steady")},
                   420, login_creator)) {
        err << "simulated detector: " << w.error << "\n";
        return 1;
    }
    w.cmd->login_password = pass_creator;
    w.window->Update_Tab();
    QTabWidget *tabs = w.tabs();
    for (const TabPicture &tab : kTabs) {
        const int index = tabIndex(tab.tab);
        if (!tabHasPage(tabs, index)) {
            QTextStream(stdout) << "tab " << index << " has no page yet: " << tab.picture << " not made\n";
            QFile::remove(folder + QLatin1Char('/') + QLatin1String(tab.picture));
            continue;
        }
        tabs->setCurrentIndex(index);
        ok &= save(w.window.get(), folder, QLatin1String(tab.picture));
    }
    return ok ? 0 : 1;
}
