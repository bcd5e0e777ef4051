// The history's own settings, kept apart from the program's fixed-line "ini"
// (whose format stored files rely on): "history.ini", a QSettings INI file in
// the same folder. Where the history lives (the SQLite file, or a PostgreSQL
// server's host, port, database and user; never a password) and the service
// centre's name that certificates carry.
#pragma once

#include "history_store.h"

#include <QString>

struct HistorySettings
{
    History::Settings store;
    QString centreName;

    static HistorySettings load();
    // The store with its defaults filled in: the SQLite file and the queue
    // files in the folder of the program's settings file.
    History::Settings storeInUse() const;
    bool save() const; // false when the file could not be written

    // The settings file; tests point it elsewhere (empty: the default).
    static QString fileName();
    static void setFileName(const QString &file);
};
