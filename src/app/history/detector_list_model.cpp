/*
 * Presents detector rows as a six-column table. The next due dates are computed only when a row
 * first needs them and are then cached by detector id in m_due. Overdue checks compare against
 * m_now, which is taken at construction and can be replaced with setNow(). An overdue due date is
 * painted red, and so are the model and serial of a detector with either date overdue.
 */
#include "detector_list_model.h"

#include "device_models.h"

#include <QBrush>

namespace {
// An invalid time gives an empty cell rather than text.
QString day(const QDateTime &t) { return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QString(); }
} // namespace

DetectorListModel::DetectorListModel(History::Store &store, QObject *parent)
    : QAbstractTableModel(parent), m_store(store), m_now(QDateTime::currentDateTimeUtc())
{
}

// The model is reset so views drop all old rows. m_due is keyed by detector id and is not cleared,
// so a detector keeps the due dates first computed for it.
void DetectorListModel::setRows(QVector<History::DetectorRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The reset makes views ask again for every red mark against the new time.
void DetectorListModel::setNow(const QDateTime &now)
{
    beginResetModel();
    m_now = now;
    endResetModel();
}

// The first request for a detector reads its snapshot from the store; later requests return the
// cached value. row is not range-checked, so callers must pass a valid row.
const DueDates &DetectorListModel::due(int row) const
{
    const History::DetectorRow &d = m_rows[row];
    auto it = m_due.find(d.id);
    if (it == m_due.end())
        it = m_due.insert(d.id, dueDates(m_store, d));
    return *it;
}

bool DetectorListModel::overdue(int row) const
{
    const DueDates &d = due(row);
    return d.calibrationOverdue(m_now) || d.bumpOverdue(m_now);
}

int DetectorListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int DetectorListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant DetectorListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const History::DetectorRow &d = m_rows[index.row()];
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Model: return models::displayName(quint16(d.model));
        case Serial: return d.serial;
        case LastCalibration: return day(d.lastCalibration);
        case LastBump: return day(d.lastBump);
        case NextCalibration: return day(due(index.row()).calibration);
        case NextBump: return day(due(index.row()).bump);
        default: return {};
        }
    }
    // Cells that are not overdue, and every other role, get an empty QVariant, which leaves the
    // view's default colour.
    if (role == Qt::ForegroundRole) {
        if (column == NextCalibration && due(index.row()).calibrationOverdue(m_now))
            return QBrush(Qt::red);
        if (column == NextBump && due(index.row()).bumpOverdue(m_now))
            return QBrush(Qt::red);
        if ((column == Model || column == Serial) && overdue(index.row()))
            return QBrush(Qt::red);
    }
    return {};
}

QVariant DetectorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Model: return tr("Прибор");
    case Serial: return tr("Заводской номер");
    case LastCalibration: return tr("Последняя калибровка");
    case LastBump: return tr("Последний BUMP TEST");
    case NextCalibration: return tr("Следующая калибровка");
    case NextBump: return tr("Следующий BUMP TEST");
    default: return {};
    }
}
