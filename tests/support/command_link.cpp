#include "command_link.h"

#include "command.h"

bool connectCommand(Command &cmd, const QString &portPath, quint16 model, int layout)
{
    cmd.port.setPortName(portPath);
    if (!cmd.port.open(QIODevice::ReadWrite))
        return false;
    cmd.port.setBaudRate(115200);
    cmd.port_connected = 1;
    if (layout >= 0)
        cmd.protocol_version = qint16(layout);
    return cmd.SetModel(model);
}
