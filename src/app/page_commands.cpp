/*
 * Both functions reach the main window only through MainWindow_ptr. Without it no status message
 * appears, but begin still processes events and finish still shows its warning box.
 */
#include "page_commands.h"

#include "command.h"
#include "globals.h"
#include "mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStatusBar>

namespace PageCommands {

namespace {
QStatusBar *statusBar() { return MainWindow_ptr ? MainWindow_ptr->statusBar() : nullptr; }
} // namespace

void begin()
{
    if (MainWindow_ptr) {
        // Found by object name; if no checkbox has that name, nothing is unchecked.
        if (auto *autoRefresh = MainWindow_ptr->findChild<QCheckBox *>(QStringLiteral("checkBoxAutoupdate")))
            autoRefresh->setChecked(false);
        statusBar()->showMessage(QCoreApplication::translate("PageCommands", "Идет передача данных..."));
    }
    // Lets the unchecked box and the message paint before the caller goes on.
    QCoreApplication::processEvents();
}

bool finish(QWidget *page, bool ok)
{
    QStatusBar *status = statusBar();
    if (ok) {
        // Offline nothing went anywhere, though every transaction succeeds.
        if (status)
            status->showMessage(Command::instance().port_connected == 0
                                    ? QCoreApplication::translate("PageCommands",
                                                                  "Прибор не подключен: ничего не передано")
                                    : QCoreApplication::translate("PageCommands", "Успешная передача данных"));
        // Success is reported from ok alone; the connection only chooses the text.
        return true;
    }
    const QString text = QCoreApplication::translate("PageCommands", "Ошибка обмена данными");
    if (status)
        status->showMessage(text);
    QMessageBox::warning(page, QCoreApplication::translate("PageCommands", "Ошибка"), text, QMessageBox::Ok);
    return false;
}

} // namespace PageCommands
