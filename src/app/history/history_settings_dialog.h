// The history's settings: where it lives and the service centre's name.
#pragma once

#include "history_settings.h"

#include <QDialog>

namespace Ui {
class HistorySettingsDialog;
}

class HistorySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HistorySettingsDialog(const HistorySettings &settings, QWidget *parent = nullptr);
    ~HistorySettingsDialog() override;
    HistorySettings settings() const;

private slots:
    void on_radioButtonPostgres_toggled(bool on);

private:
    Ui::HistorySettingsDialog *ui;
    HistorySettings m_settings;
};
