// The certificate of one calibration or bump test session of a detector: a
// PDF page with the detector, each channel's gas, cylinder and lot, as-found
// and as-left readings, result, account, date, the next due date and the
// service centre's name.
#pragma once

#include "history_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QVector>

class Certificate
{
    Q_DECLARE_TR_FUNCTIONS(Certificate)
public:
    History::DetectorRow detector;
    QVector<History::TimelineEntry> events; // of one session, one kind
    QDateTime nextDue;                      // null: unknown
    QString centreName;

    // The session of timeline[index]: the events of the same kind and
    // account around it, each within an hour of the next. Empty when the
    // entry is neither a calibration nor a bump test.
    static QVector<History::TimelineEntry> sessionOf(const QVector<History::TimelineEntry> &timeline, int index);
    // The certificate of the detector's latest calibration (or bump test)
    // session in the history; false when it has none.
    static bool latest(History::Store &store, const QString &serial, int model, bool bump, const QString &centreName,
                       Certificate *out);

    bool isBump() const;
    QString html() const;
    bool writePdf(const QString &file, QString *error = nullptr) const;
};

// After a calibration (or, with `bump`, a bump test): asks where to save the
// certificate of the detector's latest such session and writes it. False
// when there is none, the operator cancelled or the file could not be
// written (after a message).
class QWidget;
bool offerCalibrationCertificate(QWidget *parent, const QString &serial, int model, bool bump = false);
