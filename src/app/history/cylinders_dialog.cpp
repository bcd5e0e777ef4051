/*
 * Shows the gas cylinder register from the store in a table and edits it through a form. reload()
 * reads every cylinder into m_rows and rebuilds the table, painting in red those that expire
 * before m_today. Table rows and m_rows share indices, and selection, expiry checks and saving all
 * find a cylinder through that row number. Selecting a row copies it into the form. Add writes a
 * new cylinder; Save overwrites the selected one by keeping its uid. Both reload the table after a
 * successful write.
 */
#include "cylinders_dialog.h"

#include "ui_cylinders_dialog.h"

#include "history_records.h"

#include <QMessageBox>

CylindersDialog::CylindersDialog(History::Store &store, QWidget *parent)
    : QDialog(parent), ui(new Ui::CylindersDialog), m_store(store), m_today(QDate::currentDate())
{
    ui->setupUi(this);
    ui->comboBoxUnit->addItems({QStringLiteral("PPM"), QStringLiteral("mg/m3"), QStringLiteral("%LEL"),
                                QStringLiteral("%VOL")});
    // A new cylinder's expiry starts one year after today.
    ui->dateEditExpiry->setDate(m_today.addYears(1));
    reload();
}

CylindersDialog::~CylindersDialog() { delete ui; }

void CylindersDialog::setToday(const QDate &today)
{
    m_today = today;
    reload();
}

int CylindersDialog::rowCount() const { return ui->tableCylinders->rowCount(); }

bool CylindersDialog::expiredAt(int row) const
{
    // A cylinder without a valid expiry never counts as expired. The comparison is strict, so a
    // cylinder expiring today is still valid.
    return row >= 0 && row < m_rows.size() && m_rows[row].expiry.isValid() && m_rows[row].expiry < m_today;
}

void CylindersDialog::reload()
{
    m_rows = m_store.cylinders();
    QTableWidget *t = ui->tableCylinders;
    // The row count is set before filling, and setItem replaces whatever item each cell held
    // before.
    t->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const History::CylinderRow &c = m_rows[r];
        const bool expired = expiredAt(r);
        const QStringList cells{c.gas, QString::number(c.concentration, 'g', 6), c.unit, c.lot,
                                c.expiry.toString(QStringLiteral("dd.MM.yyyy"))
                                    + (expired ? QLatin1Char(' ') + tr("(просрочен)") : QString())};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells[col]);
            if (expired)
                item->setForeground(Qt::red);
            t->setItem(r, col, item);
        }
    }
    t->resizeColumnsToContents();
}

void CylindersDialog::on_tableCylinders_itemSelectionChanged()
{
    const int r = ui->tableCylinders->currentRow();
    // Save is usable only while a valid row is current. With no selection the form keeps its last
    // values.
    ui->pushButtonSave->setEnabled(r >= 0 && r < m_rows.size());
    if (r < 0 || r >= m_rows.size())
        return;
    const History::CylinderRow &c = m_rows[r];
    ui->lineEditGas->setText(c.gas);
    ui->doubleSpinBoxConcentration->setValue(c.concentration);
    ui->comboBoxUnit->setCurrentText(c.unit);
    ui->lineEditLot->setText(c.lot);
    ui->dateEditExpiry->setDate(c.expiry);
}

// c arrives by value, and only its uid matters: an empty uid adds a cylinder, an existing one
// overwrites it. Every other field is taken from the form. An empty gas, or a concentration of
// zero or less, is refused before anything is written.
bool CylindersDialog::store(History::Cylinder c)
{
    c.gas = ui->lineEditGas->text().trimmed();
    c.concentration = ui->doubleSpinBoxConcentration->value();
    c.unit = ui->comboBoxUnit->currentText().trimmed();
    c.lot = ui->lineEditLot->text().trimmed();
    c.expiry = ui->dateEditExpiry->date();
    if (c.gas.isEmpty() || c.concentration <= 0) {
        QMessageBox::warning(this, windowTitle(), tr("Укажите газ и концентрацию"));
        return false;
    }
    if (c.uid.isEmpty())
        c.uid = History::newUid();
    // On failure the form keeps its input and the table is not reloaded.
    if (!m_store.write(History::toJson(c))) {
        QMessageBox::warning(this, windowTitle(), tr("Баллон не сохранен: %1").arg(m_store.lastError()));
        return false;
    }
    reload();
    return true;
}

void CylindersDialog::on_pushButtonAdd_clicked() { store(History::Cylinder{}); }

void CylindersDialog::on_pushButtonSave_clicked()
{
    const int r = ui->tableCylinders->currentRow();
    if (r < 0 || r >= m_rows.size())
        return;
    // Only the uid of the selected row is carried over; store() fills the rest from the form.
    History::Cylinder c;
    c.uid = m_rows[r].uid;
    store(c);
}
