/*
 * Loads and saves the history settings in an INI file, by default history.ini in the settings
 * folder, or a file chosen with setFileName(). load() reads the store connection and the centre
 * name, and save() writes them back. storeInUse() returns a copy whose empty SQLite file and queue
 * folder are replaced by defaults in the settings folder, leaving the stored values empty.
 */
#include "history_settings.h"

#include "iofile.h"

#include <QSettings>

namespace {
QString g_file;
}

QString HistorySettings::fileName()
{
    // An empty g_file means the default path. It is shared by every load() and save() that
    // follows.
    return g_file.isEmpty() ? SettingsFolder() + QStringLiteral("/history.ini") : g_file;
}

History::Settings HistorySettings::storeInUse() const
{
    History::Settings s = store;
    if (s.sqliteFile.isEmpty())
        s.sqliteFile = SettingsFolder() + QStringLiteral("/history.sqlite");
    if (s.queueFolder.isEmpty())
        s.queueFolder = SettingsFolder();
    return s;
}

void HistorySettings::setFileName(const QString &file) { g_file = file; }

HistorySettings HistorySettings::load()
{
    QSettings s(fileName(), QSettings::IniFormat);
    HistorySettings h;
    s.beginGroup(QStringLiteral("store"));
    h.store.sqliteFile = s.value(QStringLiteral("sqlite_file")).toString();
    h.store.host = s.value(QStringLiteral("host")).toString();
    // The port defaults to 5432 when the key is absent. Every other value defaults to an empty
    // string.
    h.store.port = s.value(QStringLiteral("port"), 5432).toInt();
    h.store.database = s.value(QStringLiteral("database")).toString();
    h.store.user = s.value(QStringLiteral("user")).toString();
    s.endGroup();
    h.centreName = s.value(QStringLiteral("certificate/centre_name")).toString();
    return h;
}

bool HistorySettings::save() const
{
    QSettings s(fileName(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("store"));
    s.setValue(QStringLiteral("sqlite_file"), store.sqliteFile);
    s.setValue(QStringLiteral("host"), store.host);
    s.setValue(QStringLiteral("port"), store.port);
    s.setValue(QStringLiteral("database"), store.database);
    s.setValue(QStringLiteral("user"), store.user);
    s.endGroup();
    s.setValue(QStringLiteral("certificate/centre_name"), centreName);
    // The file is flushed before status() is read, so the returned flag reflects the actual write.
    s.sync();
    return s.status() == QSettings::NoError;
}
