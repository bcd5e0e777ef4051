// What a settings page does around a command that talks to the detector:
// the automatic refresh of the main window stops and the status bar says that
// a transfer runs; a failed exchange is reported in a warning box and in the
// status bar, a good one in the status bar.
#pragma once

class QWidget;

namespace PageCommands {

// Unchecks "Авто" of the main window (if there is one), shows "Идет передача
// данных..." and processes pending events once.
void begin();
// Reports the outcome of the command: "Успешная передача данных" in the
// status bar (offline, that nothing was sent), or "Ошибка обмена данными" in
// a warning box over `page` and in the status bar. Returns `ok`.
bool finish(QWidget *page, bool ok);

} // namespace PageCommands
