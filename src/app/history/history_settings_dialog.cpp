/*
 * Edits a copy of the history's settings. The constructor fills the form from the given settings
 * and enables the server fields only while PostgreSQL is chosen. settings() reads the form back
 * over that copy, so any field the form does not show keeps its value.
 */
#include "history_settings_dialog.h"

#include "ui_history_settings_dialog.h"

HistorySettingsDialog::HistorySettingsDialog(const HistorySettings &settings, QWidget *parent)
    : QDialog(parent), ui(new Ui::HistorySettingsDialog), m_settings(settings)
{
    ui->setupUi(this);
    ui->radioButtonPostgres->setChecked(settings.store.postgres());
    ui->lineEditHost->setText(settings.store.host);
    ui->spinBoxPort->setValue(settings.store.port);
    ui->lineEditDatabase->setText(settings.store.database);
    ui->lineEditUser->setText(settings.store.user);
    ui->lineEditCentre->setText(settings.centreName);
    // setChecked emits toggled only when the state changes, so the starting state of the server
    // fields is applied here by hand.
    on_radioButtonPostgres_toggled(settings.store.postgres());
}

HistorySettingsDialog::~HistorySettingsDialog() { delete ui; }

void HistorySettingsDialog::on_radioButtonPostgres_toggled(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->lineEditHost), static_cast<QWidget *>(ui->spinBoxPort),
                       static_cast<QWidget *>(ui->lineEditDatabase), static_cast<QWidget *>(ui->lineEditUser)})
        w->setEnabled(on);
}

HistorySettings HistorySettingsDialog::settings() const
{
    HistorySettings s = m_settings;
    const bool pg = ui->radioButtonPostgres->isChecked();
    // With SQLite chosen, host, database and user are cleared, but the port is taken from the spin
    // box either way.
    s.store.host = pg ? ui->lineEditHost->text().trimmed() : QString();
    s.store.database = pg ? ui->lineEditDatabase->text().trimmed() : QString();
    s.store.user = pg ? ui->lineEditUser->text().trimmed() : QString();
    s.store.port = ui->spinBoxPort->value();
    s.centreName = ui->lineEditCentre->text().trimmed();
    return s;
}
