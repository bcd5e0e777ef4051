// The register of test gas cylinders: the list (expired ones marked), and a
// form to add a cylinder or change the one selected.
#pragma once

#include "history_records.h"
#include "history_store.h"

#include <QDialog>

namespace Ui {
class CylindersDialog;
}

class CylindersDialog : public QDialog
{
    Q_OBJECT
public:
    CylindersDialog(History::Store &store, QWidget *parent = nullptr);
    ~CylindersDialog() override;

    // Today, for the expiry marks; tests set it.
    void setToday(const QDate &today);
    int rowCount() const;
    bool expiredAt(int row) const;

private slots:
    void on_tableCylinders_itemSelectionChanged();
    void on_pushButtonAdd_clicked();
    void on_pushButtonSave_clicked();

private:
    void reload();
    bool store(History::Cylinder c);

    Ui::CylindersDialog *ui;
    History::Store &m_store;
    QVector<History::CylinderRow> m_rows;
    QDate m_today;
};
