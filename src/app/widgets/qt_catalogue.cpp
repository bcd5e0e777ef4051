/*
 * Installs Qt's own translations for the chosen catalogue. For Russian, qtbase is loaded from Qt's
 * translations folder, or else from the program's resources folder. Returns false only when that
 * load fails.
 */
#include "qt_catalogue.h"

#include "globals.h"
#include "program_folders.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtCatalogue(const QString &catalogue)
{
    // One translator for the whole run, reloaded on every language change.
    static QTranslator *qt = new QTranslator(QCoreApplication::instance());
    // Removed first on every call, so switching away from Russian leaves Qt's texts untranslated.
    QCoreApplication::removeTranslator(qt);
    if (catalogue != LanguageRussian)
        return true; // Qt's source texts are English
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const bool loaded = qt->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::location(QLibraryInfo::TranslationsPath))
        || qt->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), ProgramFolders::resources());
    if (loaded)
        QCoreApplication::installTranslator(qt);
    return loaded;
}
