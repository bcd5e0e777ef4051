/*
 * Keeps the installed Command, the nesting of link jobs and the operator texts for failed
 * exchanges. An outermost LinkJob resets the job's session state, and JobSessionEnded compares
 * link_session with job_session and latches a loss.
 */
#include "command.h"
#include "job_ui.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
Command *g_instance = nullptr;
}

Command::Command(QObject *parent) : QObject(parent) {}

// Clears the global only when this object is the installed one, so instance() cannot hand out this
// destroyed object.
Command::~Command()
{
    if (g_instance == this)
        g_instance = nullptr;
}

Command &Command::instance()
{
    if (!g_instance)
        qFatal("Command::instance(): no Command installed");
    return *g_instance;
}

void Command::setInstance(Command *command) { g_instance = command; }

Command *Command::installed() { return g_instance; }

void Command::ProgressDialogInit(JobUi &ui, const QString &label, const QString &cancelText, int minimum,
                                 int maximum)
{
    ui.open(label, cancelText, minimum, maximum);
}

Command::LinkJob::LinkJob(Command &command) : m_command(command)
{
    // Only the outermost job resets the state, so nested jobs share one session and one loss flag.
    if (m_command.job_depth++ == 0) {
        m_command.job_session_known = false;
        m_command.link_session_lost = false;
    }
}

Command::LinkJob::~LinkJob()
{
    // link_session_lost stays set for the message; the next outermost job clears it.
    --m_command.job_depth;
}

void Command::LinkJob::expectRestart()
{
    // A loss already seen is kept; otherwise forgetting the session lets the next written request
    // define it.
    if (!m_command.link_session_lost)
        m_command.job_session_known = false;
}

bool Command::JobSessionEnded()
{
    // Once set, the flag stays true for the rest of the job even if the sessions match again.
    if (job_depth > 0 && job_session_known && link_session != job_session)
        link_session_lost = true;
    return job_depth > 0 && link_session_lost;
}

QString Command::ExchangeFailureReason(quint16 result)
{
    using namespace Link;
    // The success bit says nothing here (result 3, a register refused by
    // the map, shares it with result 1).
    result &= quint16(~ResultOk);
    QStringList reasons;
    if (result & ResultSessionLost)
        reasons << SessionLostText();
    if (result & (ResultIllegalAddress | ResultIllegalValue | ResultDeviceFailure)) {
        // Exception codes 2 and 3 have bits of their own; any other code is
        // told without its number.
        QString code;
        // If both bits are set, code 2 is named. ResultDeviceFailure alone gives the text without
        // a number.
        if (result & ResultIllegalAddress)
            code = QStringLiteral("2");
        else if (result & ResultIllegalValue)
            code = QStringLiteral("3");
        reasons << (code.isEmpty() ? tr("Прибор отказался выполнить запрос (ответ-исключение Modbus).")
                                   : tr("Прибор отказался выполнить запрос (ответ-исключение Modbus, код %1).")
                                         .arg(code));
    }
    if (result & ResultBadReply)
        reasons << tr("Ответ прибора искажён: помехи на линии или плохой контакт в кабеле.");
    if (result & (ResultUnknownFunction | ResultOutsideMap | ResultPastBlockEnd))
        reasons << tr("Ответ прибора не соответствует запросу.");
    if (result & (ResultNoReply | ResultWriteTimeout))
        reasons << tr("Прибор не отвечает: проверьте кабель и что прибор включён.");
    // Each reason appears once, one per line. A result with no failure bits gives an empty string.
    return reasons.join(QLatin1Char('\n'));
}

QString Command::SessionLostText()
{
    return QCoreApplication::translate(
        "Command", "Связь с прибором прервалась: прибор перезапустился или был переподключён. "
                   "Операция остановлена и не завершена; повторите её.");
}
