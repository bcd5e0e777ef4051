// The service history benchmarks' generator: fills a fresh history database
// (SQLite or PostgreSQL) with D detectors of four models, E calibration and
// bump events spread over them, a connect snapshot (2 KB of filler) and an
// archive synchronisation a detector and 20 cylinders, in bulk INSERTs (not
// through the recorder's queue), then brings each detector's last passing
// calibration and bump up to date and runs ANALYZE.
#pragma once

#include "history_store.h"

#include <QString>

namespace HistoryGenerator {

// The serial number and model of generated detector d (0-based).
QString serialOf(int d);
int modelOf(int d);

// Fills the opened, empty store; false (the reason on stderr) on a database error.
bool generate(History::Store &store, int detectors, qint64 events);

} // namespace HistoryGenerator
