/*
 * Computes a detector's next calibration and bump-test dates from its last dates and the intervals
 * stored in its first listed snapshot.
 */
#include "history_due.h"

#include "config_snapshot.h"
#include "device_image.h"

DueDates dueDates(History::Store &store, const History::DetectorRow &detector)
{
    DueDates due;
    const QVector<History::SnapshotRow> snapshots = store.snapshots(detector.id);
    if (snapshots.isEmpty())
        return due;
    const std::unique_ptr<DeviceImage> image =
        SnapshotImage::load(store.snapshotContent(snapshots.first().id), quint16(detector.model));
    if (!image)
        return due;
    const SnapshotImage::Intervals iv = SnapshotImage::intervals(*image);
    due.intervalsKnown = true;
    due.calibrationDays = iv.shortestCalibrationDays();
    due.bumpDays = iv.bumpDays;
    // An interval of zero leaves the date null. For example, a last calibration on 1 March with
    // 180 days gives 28 August.
    if (due.calibrationDays > 0 && detector.lastCalibration.isValid())
        due.calibration = detector.lastCalibration.addDays(due.calibrationDays);
    if (due.bumpDays > 0 && detector.lastBump.isValid())
        due.bump = detector.lastBump.addDays(due.bumpDays);
    return due;
}
