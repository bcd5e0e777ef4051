// What the service actions record in the history, each in one call that only
// appends to the recorder's queue: the detector and its configuration at
// every connect, the configuration before every write of parameters, every
// calibration step and bump test per channel, every archive
// synchronisation. Nothing is recorded without a recorder (none was made,
// or its queue could not be opened), nor for a detector that is not
// connected (offline work on an image).
#pragma once

#include "history_recorder.h"

#include <QObject>
#include <QString>
#include <QVector>

class Command;
class QWidget;
namespace Calib {
struct Record;
}

namespace ServiceHistory {

// The program's one recorder (the main window owns it); null: none.
void setRecorder(History::Recorder *recorder);
History::Recorder *recorder();

// The detector connected, with its configuration as the full read after
// its identification left the device image. That configuration is kept as
// what the detector holds until a write changes it.
void connected(const Command &cmd);
// Before parameters are written to the detector: the configuration the
// detector holds (as read at the connect, or as last written), not the
// image with the edits about to be written.
void beforeWrite(const Command &cmd);
// After a write that reached the detector: it now holds the image.
void written(const Command &cmd);

// The outcomes of one calibration step or bump test, one per channel, with
// the cylinder of the register that served (its uid; empty: none named) and
// its concentration (negative: none). One flush for all of them.
void calibration(const Command &cmd, const QVector<Calib::Record> &records, const QString &cylinderUid,
                 double cylinderConcentration);

// One synchronisation of the detector's archive: the records
// [first, first + added) were appended to its file.
void archiveSync(const Command &cmd, quint32 first, quint32 added);

// The register's cylinders as last read from the history (empty before the
// first read). Each call also starts a read on a thread of its own, so the
// screen never waits for the database (a server that went away holds a
// connect for its time-out); the list's notifier says when it changed.
QVector<History::CylinderRow> cylinders();

class CylinderList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The register's cylinders read anew differ from the list before.
    void changed();
};
CylinderList *cylinderList();

// A PostgreSQL history whose server wants a password that the libpq
// password file does not give: the technician types it once a run. It is
// kept in memory only, never in the settings.
// The password typed this run (empty: none), for the writer thread's
// connection; it never asks.
History::PasswordCallback typedPassword();
// Asks for the password on the screen's thread (once a run; a cancelled
// question is not asked again until the history's settings change).
// Returns whether one was typed.
bool askPassword(QWidget *parent, const History::Settings &settings);
// For a connection of the screen's thread: the password typed, or the
// question when none was.
History::PasswordCallback askingPassword(QWidget *parent);
// The history's settings changed: a password typed for the old server is
// forgotten and may be asked again.
void forgetPassword();

} // namespace ServiceHistory
