// The history window's detector list: the detector rows as read, the due
// dates of a row read from its latest snapshot when the row is first shown.
#pragma once

#include "history_due.h"
#include "history_store.h"

#include <QAbstractTableModel>
#include <QHash>

class DetectorListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Model, Serial, LastCalibration, LastBump, NextCalibration, NextBump, ColumnCount };

    explicit DetectorListModel(History::Store &store, QObject *parent = nullptr);

    void setRows(QVector<History::DetectorRow> rows);
    void setNow(const QDateTime &now);
    const History::DetectorRow &detector(int row) const { return m_rows[row]; }
    const DueDates &due(int row) const;
    bool overdue(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    History::Store &m_store;
    QVector<History::DetectorRow> m_rows;
    mutable QHash<qint64, DueDates> m_due;
    QDateTime m_now;
};
