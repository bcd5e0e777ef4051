/*
 * Wraps a settings command that talks to the detector: begin before it and finish with its result.
 * The page's signals carry the status texts; a failure also raises a warning box.
 */
#include "page_commands.h"

#include "command.h"
#include "embedded_page.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace PageCommands {

void begin(EmbeddedPage &page)
{
    emit page.stopAutoRefresh();
    emit page.statusMessage(QCoreApplication::translate("PageCommands", "Идет передача данных..."));
    // Clearing the counter here means finish sees only the failures of this command; when
    // installed() gives null, nothing is reset.
    if (Command *command = Command::installed())
        command->failed_results = 0;
    // Lets the unchecked "Авто" and the status text paint before the exchange blocks the event
    // loop.
    QCoreApplication::processEvents();
}

bool finish(EmbeddedPage &page, bool ok)
{
    if (ok) {
        // Offline nothing went anywhere, though every transaction succeeds.
        emit page.statusMessage(Command::instance().port_connected == 0
                                    ? QCoreApplication::translate("PageCommands",
                                                                  "Прибор не подключен: ничего не передано")
                                    : QCoreApplication::translate("PageCommands", "Успешная передача данных"));
        return true;
    }
    const QString text = QCoreApplication::translate("PageCommands", "Ошибка обмена данными");
    emit page.statusMessage(text);
    // The box says why: the detector refused, does not answer, or garbled
    // its reply.
    const Command *command = Command::installed();
    // A nonzero failure count gives the reason; otherwise the last result does. With no Command
    // the reason is empty and the box shows only the error text.
    const QString reason =
        command ? Command::ExchangeFailureReason(command->failed_results ? command->failed_results : command->last_result)
                : QString();
    QMessageBox::warning(&page, QCoreApplication::translate("PageCommands", "Ошибка"),
                         reason.isEmpty() ? text : text + QLatin1Char('\n') + reason, QMessageBox::Ok);
    return false;
}

} // namespace PageCommands
