// The history database's tables and their versions.
//
// One schema serves SQLite and PostgreSQL; the scripts differ only in the
// key and byte column types. Times are milliseconds since 1970-01-01 UTC in
// 64-bit integers, dates of cylinders "yyyy-MM-dd" texts.
//
// Version 1: detectors, configuration snapshots, calibration and bump events
// per channel, archive synchronisations.
// Version 2: cylinders and the cylinder that served an event; the detector
// list's last passing calibration and bump kept on the detector row; the
// indexes of the history window's queries.
//
// Table schema_version holds one row with the version of the tables. Opening
// a database migrates it to the current version, each step in a transaction
// (on PostgreSQL under an advisory lock, so two benches starting at once
// migrate it once).
#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace HistorySchema {

enum class Engine { Sqlite, Postgres };

constexpr int kCurrentVersion = 2;

// The statements that take a database from version - 1 to version (1: from
// an empty database).
QStringList script(int version, Engine engine);

// The engine of an open connection.
Engine engineOf(const QSqlDatabase &db);

// Version of the tables in db, 0 for an empty database, -1 on error.
int version(QSqlDatabase &db, QString *error = nullptr);

// Brings db to kCurrentVersion. False with *error when a step fails (the
// step is rolled back) or when the database is newer than this program.
bool migrate(QSqlDatabase &db, QString *error = nullptr);

} // namespace HistorySchema
