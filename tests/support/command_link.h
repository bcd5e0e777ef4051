// A Command of the program connected to a simulated detector's line, as the
// connection dialog would leave it: the port open at 115200 baud, the link
// marked connected, the model (and, when given, the register layout) set.
#pragma once

#include <QString>

class Command;

bool connectCommand(Command &cmd, const QString &portPath, quint16 model, int layout = -1);
