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
        if (auto *autoRefresh = MainWindow_ptr->findChild<QCheckBox *>(QStringLiteral("checkBoxAutoupdate")))
            autoRefresh->setChecked(false);
        statusBar()->showMessage(QCoreApplication::translate("PageCommands", "Идет передача данных..."));
    }
    if (Command *command = Command::installed())
        command->failed_results = 0;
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
        return true;
    }
    const QString text = QCoreApplication::translate("PageCommands", "Ошибка обмена данными");
    if (status)
        status->showMessage(text);
    // The box says why: the detector refused, does not answer, or garbled
    // its reply.
    const Command *command = Command::installed();
    const QString reason =
        command ? Command::ExchangeFailureReason(command->failed_results ? command->failed_results : command->last_result)
                : QString();
    QMessageBox::warning(page, QCoreApplication::translate("PageCommands", "Ошибка"),
                         reason.isEmpty() ? text : text + QLatin1Char('\n') + reason, QMessageBox::Ok);
    return false;
}

} // namespace PageCommands
