/*
 * Brings a Command onto a detector line in two ways. connectCommand runs the full session open and
 * rejects a detector of another model, closing the session it opened. openLineWithoutHandshake
 * opens the line alone and sets the model through SetModel. Both then call assumeLayout, which
 * overrides protocol_version only for layout 0 or 1, so the default -1 leaves it as is.
 */
#include "command_link.h"

#include "command.h"
#include "detector_session.h"

#include <QtGlobal>

namespace {

void assumeLayout(Command &cmd, int layout)
{
    if (layout == 0 || layout == 1)
        cmd.protocol_version = qint16(layout);
}

} // namespace

bool connectCommand(Command &cmd, const QString &portPath, quint16 model, int layout)
{
    const DetectorSession::Result result = DetectorSession::open(cmd, portPath);
    if (!result.identified()) {
        qWarning("connectCommand: %s on %s (%s, code %u)", DetectorSession::outcomeName(result.outcome),
                 qPrintable(portPath), qPrintable(result.reason), unsigned(result.code));
        return false;
    }
    if (result.code != model) {
        qWarning("connectCommand: the detector on %s is model %u, not %u", qPrintable(portPath),
                 unsigned(result.code), unsigned(model));
        // Closes the session so a wrong model does not leave the line open.
        DetectorSession::close(cmd);
        return false;
    }
    assumeLayout(cmd, layout);
    return true;
}

bool openLineWithoutHandshake(Command &cmd, const QString &portPath, quint16 model, int layout)
{
    QString reason;
    if (!DetectorSession::openLine(cmd, portPath, &reason)) {
        qWarning("openLineWithoutHandshake: cannot open %s: %s", qPrintable(portPath), qPrintable(reason));
        return false;
    }
    // A model of 0 skips SetModel and leaves the Command's model as it was.
    if (model != 0 && !cmd.SetModel(model)) {
        qWarning("openLineWithoutHandshake: model %u is not in the model table", unsigned(model));
        return false;
    }
    assumeLayout(cmd, layout);
    return true;
}
