/*
 * Works out where the program reads its shipped files and writes its data. An installation is
 * recognised by the Russian catalogue in the share folder beside the executable. Without it, both
 * folders fall back to the executable's own folder. setResources overrides the resource folder for
 * every later call to resources and manual.
 */
#include "program_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcFiles, "ivra.files", QtWarningMsg)

#ifndef IVRA_SHARE_FROM_BIN
#define IVRA_SHARE_FROM_BIN "../share/ivra-configuration"
#endif

namespace {

QString g_resources;

// The folder an installation puts the catalogues and the manual in.
QString installedShare()
{
    // cleanPath folds the relative ".." part away, so the result is a plain folder path.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" IVRA_SHARE_FROM_BIN));
}

} // namespace

namespace ProgramFolders {

bool installed()
{
    return QFileInfo::exists(installedShare() + QStringLiteral("/Ivra_Configuration_ru_RU.qm"));
}

QString resources()
{
    if (!g_resources.isEmpty())
        return g_resources;
    return installed() ? installedShare() : QCoreApplication::applicationDirPath();
}

QString data()
{
    if (installed()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // An empty writable location falls back to the executable's folder, as in a non-installed
        // run.
        if (!folder.isEmpty())
            return folder;
    }
    return QCoreApplication::applicationDirPath();
}

QString manual()
{
    return resources() + QStringLiteral("/Руководство пользователя Ivra Configuration 05.04.2022.pdf");
}

void setResources(const QString &folder) { g_resources = folder; }

} // namespace ProgramFolders
