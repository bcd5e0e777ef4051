#include "command.h"
#include "job_ui.h"

namespace {
Command *g_instance = nullptr;
}

Command::Command(QObject *parent) : QObject(parent) {}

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
