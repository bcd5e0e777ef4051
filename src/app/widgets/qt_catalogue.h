// Qt's own texts (file dialogs, the buttons of message boxes and question
// boxes) in the program's language. Qt writes them in English; for Russian
// the program installs Qt's Russian catalogue (qtbase_ru.qm, Debian package
// qttranslations5-l10n), found in Qt's translations folder or in the
// program's resource folder.
#pragma once

#include <QString>

// Installs Qt's catalogue for `catalogue` (LanguageRussian or
// LanguageEnglish) in place of the previous one. True when Qt's texts are in
// that language: English needs no catalogue; false when the Russian one is
// missing (Qt's texts then stay English).
bool InstallQtCatalogue(const QString &catalogue);
