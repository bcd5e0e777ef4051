// Where the program finds its own files and where it keeps the user's.
//
// Run from its build folder (build/bin/ivra-configuration) the program keeps
// everything next to its executable: the translation catalogues, the user
// manual, the settings file "ini" and the "log" folder.
//
// Installed (cmake --install, the Debian package) the executable lies in
// <prefix>/bin and its catalogues and manual in <prefix>/share/ivra-configuration;
// the program tells that it is installed by finding its Russian catalogue in
// that folder, relative to the executable. A system folder is no place for
// one user's settings and archives, so "ini" and "log" then go to the user's
// data folder, ~/.local/share/ivra-configuration ($XDG_DATA_HOME when set).
//
// The logging category "ivra.files" names the folders at start-up:
//
//     QT_LOGGING_RULES="ivra.files.debug=true" ivra-configuration
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

namespace ProgramFolders {

// True when the executable runs from an installation prefix.
bool installed();

// Folder of the catalogues and the user manual: the executable's folder, or
// <prefix>/share/ivra-configuration when installed.
QString resources();

// Folder of "ini" and "log": the executable's folder, or the user's data
// folder when installed.
QString data();

// The user manual's full path (the file may be missing).
QString manual();

// Tests point the resource folder elsewhere; an empty folder restores the
// default.
void setResources(const QString &folder);

} // namespace ProgramFolders
