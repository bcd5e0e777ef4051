// What a long job (archive download and export, configuration-file load,
// firmware transfer) shows to the operator and asks of him, without knowing
// how: the program shows a window-modal progress dialog and message boxes,
// the tests record every call and may cancel the job at a chosen step.
//
// A job drives it like this:
//
//     ui.open(tr("Выполнение процесса..."), tr("Завершить"), 0, 100);
//     while (more records) {
//         ui.processEvents();       // one step: the window repaints, cancel works
//         ui.setValue(percent);
//         if (ui.cancelled())
//             break;                // stop, keep what was written
//         ... one request ...
//         ui.setLabel(tr("..., осталось %1 секунд").arg(seconds));
//     }
//     ui.close();
//
// Everything runs on the GUI thread; only processEvents() lets the operator act.
#pragma once

#include <QString>

class JobUi
{
public:
    virtual ~JobUi() = default;

    // Opens the progress display of a job: its label, the text of its cancel
    // button and the range of its value. A job opens it once and closes it
    // when it ends, however it ends.
    virtual void open(const QString &label, const QString &cancelText, int minimum, int maximum) = 0;
    virtual void close() = 0;

    // Between two steps of the job: handles what the operator did meanwhile
    // (repaint, a press on the cancel button). A job calls it once per step.
    virtual void processEvents() = 0;

    // While the job waits for the detector (a restart of several seconds):
    // the window repaints, but no step is taken and a cancel pressed meanwhile
    // is seen only at the next step.
    virtual void keepAlive() {}

    // Progress within the range given to open(), and the text above it.
    virtual void setValue(int value) = 0;
    virtual void setLabel(const QString &text) = 0;

    // Whether the operator cancelled the job (stays true until the next open()).
    virtual bool cancelled() const = 0;

    // Shows a failure and waits until the operator has read it.
    virtual void showError(const QString &title, const QString &text) = 0;
    // Asks a yes/no question; true for yes.
    virtual bool ask(const QString &title, const QString &question) = 0;
};
