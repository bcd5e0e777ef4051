// When a detector is next due for calibration and a bump test: its last
// passing ones plus the intervals the detector itself keeps, read from its
// latest configuration snapshot.
#pragma once

#include "history_store.h"

#include <QDateTime>

struct DueDates
{
    bool intervalsKnown = false; // the latest snapshot could be read
    int calibrationDays = 0;     // shortest channel interval; 0: none kept
    int bumpDays = 0;
    QDateTime calibration;       // null: no interval, or never calibrated
    QDateTime bump;

    bool calibrationOverdue(const QDateTime &now) const { return calibration.isValid() && calibration < now; }
    bool bumpOverdue(const QDateTime &now) const { return bump.isValid() && bump < now; }
};

DueDates dueDates(History::Store &store, const History::DetectorRow &detector);
