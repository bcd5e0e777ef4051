// What a settings page does around a command that talks to the detector:
// it asks the main window to stop the automatic refresh and to say that a
// transfer runs; a failed exchange is reported in a warning box and in the
// status bar, a good one in the status bar. The page says all of it through
// its signals (EmbeddedPage).
#pragma once

class EmbeddedPage;

namespace PageCommands {

// Asks to uncheck "Авто" and to show "Идет передача данных...", and
// processes pending events once.
void begin(EmbeddedPage &page);
// Reports the outcome of the command: "Успешная передача данных" in the
// status bar (offline, that nothing was sent), or "Ошибка обмена данными" in
// a warning box over `page` and in the status bar. Returns `ok`.
bool finish(EmbeddedPage &page, bool ok);

} // namespace PageCommands
