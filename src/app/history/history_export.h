// The service history written out for a spreadsheet: one row per entry of
// the detectors' timelines (calibrations, bump tests, configuration
// snapshots, archive synchronisations), as CSV (semicolons, UTF-8) or xlsx.
#pragma once

#include "history_store.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

class HistoryExport
{
    Q_DECLARE_TR_FUNCTIONS(HistoryExport)
public:
    static QStringList header();
    static QStringList row(const History::DetectorRow &detector, const History::TimelineEntry &entry);

    // The timelines of `detectors`, newest first within each detector.
    static bool writeCsv(History::Store &store, const QVector<History::DetectorRow> &detectors,
                         const QString &file, QString *error);
    static bool writeXlsx(History::Store &store, const QVector<History::DetectorRow> &detectors,
                          const QString &file, QString *error);
    static QString kindName(const History::TimelineEntry &entry);
};
