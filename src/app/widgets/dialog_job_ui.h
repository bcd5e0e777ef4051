// The program's face of a long job: a window-modal progress dialog over the
// main window, and message boxes for failures and questions.
#pragma once

#include "job_ui.h"

#include <QCoreApplication>
#include <QPointer>

class QProgressDialog;
class QWidget;

class DialogJobUi : public JobUi
{
    Q_DECLARE_TR_FUNCTIONS(DialogJobUi)
public:
    // `parent` carries the dialogs; null: the main window.
    explicit DialogJobUi(QWidget *parent = nullptr);
    ~DialogJobUi() override;
    DialogJobUi(const DialogJobUi &) = delete;
    DialogJobUi &operator=(const DialogJobUi &) = delete;

    void open(const QString &label, const QString &cancelText, int minimum, int maximum) override;
    void close() override;
    void processEvents() override;
    void keepAlive() override;
    void setValue(int value) override;
    void setLabel(const QString &text) override;
    bool cancelled() const override;
    void showError(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &question) override;

    // Creates the progress dialog of a job and keeps it in progress_dialog:
    // window-modal, titled "Пожалуйста подождите", without minimise,
    // maximise and help buttons, fixed to the size it is created with, grown
    // whenever a label needs more room.
    void ProgressDialogInit(const QString &label, const QString &cancelText, int minimum, int maximum);

    // The text of the last failure shown (empty if none was), for the
    // status bar once the job has ended.
    QString lastError() const { return m_lastError; }

    // The dialog of the running job; null while none runs.
    QPointer<QProgressDialog> progress_dialog;

private:
    QWidget *parentWidget() const;
    // Widens (and heightens) the fixed size of the dialog to its label.
    void fitToLabel();

    QWidget *m_parent;
    bool m_cancelled = false;  // the cancel state of the last job, once its dialog is gone
    QString m_lastError;
};
