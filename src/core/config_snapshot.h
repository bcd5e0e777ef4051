// A configuration snapshot (the bytes of a detector's configuration file, as
// the service history keeps them) read into a scratch device image through
// the configuration-file reader, and what the history shows of it: the
// calibration and bump intervals, and the settings field by field for the
// difference of two snapshots.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

struct DeviceImage;

namespace SnapshotImage {

// Loads the file bytes of a detector of model `model` into a fresh image,
// trying each layout whose file has this size, with every check of a
// configuration load. Null (with `error`) when no layout accepts them.
std::unique_ptr<DeviceImage> load(const QByteArray &content, quint16 model, QString *error = nullptr);

// Days between calibrations of each channel in use, and between bump tests;
// 0 where the detector keeps none.
struct Intervals {
    QVector<int> calibrationDays;
    int bumpDays = 0;
    // The shortest calibration interval of the channels that have one.
    int shortestCalibrationDays() const;
};
Intervals intervals(const DeviceImage &image);

// One setting as the settings pages name it, with its value as text.
struct Field {
    QString key;   // stable identity, for matching two snapshots
    QString name;  // "Канал 1 (CH4): Порог 1"
    QString value;
};
QVector<Field> fields(const DeviceImage &image);

struct Change {
    QString name;
    QString before; // empty: not in the older snapshot
    QString after;  // empty: not in the newer one
};
// The fields whose values differ, in the order of the newer snapshot.
QVector<Change> difference(const DeviceImage &before, const DeviceImage &after);

} // namespace SnapshotImage
