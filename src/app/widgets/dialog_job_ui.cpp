#include "dialog_job_ui.h"

#include "globals.h"
#include "mainwindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>

DialogJobUi::DialogJobUi(QWidget *parent) : m_parent(parent) {}

DialogJobUi::~DialogJobUi() { close(); }

QWidget *DialogJobUi::parentWidget() const
{
    return m_parent ? m_parent : static_cast<QWidget *>(MainWindow_ptr);
}

void DialogJobUi::ProgressDialogInit(const QString &label, const QString &cancelText, int minimum, int maximum)
{
    delete progress_dialog;
    progress_dialog = new QProgressDialog(label, cancelText, minimum, maximum, parentWidget());
    progress_dialog->setBar(new QProgressBar(progress_dialog));
    progress_dialog->setRange(minimum, maximum);
    progress_dialog->setWindowModality(Qt::WindowModal);
    progress_dialog->setWindowTitle(tr("Пожалуйста подождите"));
    progress_dialog->setWindowFlags(progress_dialog->windowFlags() & ~Qt::WindowMinimizeButtonHint
                                    & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
    const QRect geometry = progress_dialog->geometry();
    progress_dialog->setMinimumSize(geometry.width(), geometry.height());
    progress_dialog->setMaximumSize(geometry.width(), geometry.height());
    fitToLabel();
}

void DialogJobUi::open(const QString &label, const QString &cancelText, int minimum, int maximum)
{
    m_cancelled = false;
    ProgressDialogInit(label, cancelText, minimum, maximum);
}

void DialogJobUi::close()
{
    if (!progress_dialog)
        return;
    m_cancelled = progress_dialog->wasCanceled();
    progress_dialog->close();
    // Each job has a dialog of its own; a finished one is released at once.
    delete progress_dialog;
}

void DialogJobUi::processEvents() { QCoreApplication::processEvents(); }

void DialogJobUi::keepAlive() { QCoreApplication::processEvents(); }

void DialogJobUi::setValue(int value)
{
    if (progress_dialog)
        progress_dialog->setValue(value);
}

void DialogJobUi::setLabel(const QString &text)
{
    if (!progress_dialog)
        return;
    progress_dialog->setLabelText(text);
    fitToLabel();
}

void DialogJobUi::fitToLabel()
{
    // The dialog keeps a fixed size, but never one that cuts its label: it
    // grows to a longer label (a remaining time, a translation) and keeps
    // that size when a shorter one follows, so that it does not jump.
    QProgressDialog *dialog = progress_dialog;
    const QSize size = dialog->size().expandedTo(dialog->sizeHint());
    if (size == dialog->size() && dialog->minimumSize() == size)
        return;
    dialog->setMinimumSize(size);
    dialog->setMaximumSize(size);
    dialog->resize(size);
}

bool DialogJobUi::cancelled() const
{
    return progress_dialog ? progress_dialog->wasCanceled() : m_cancelled;
}

namespace {
// A box that waits for the operator shows the ordinary pointer, also when
// it comes up in the middle of work that shows the busy cursor.
struct ArrowWhileAsking
{
    ArrowWhileAsking() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileAsking() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void DialogJobUi::showError(const QString &title, const QString &text)
{
    ArrowWhileAsking arrow;
    m_lastError = text;
    QMessageBox::critical(parentWidget(), title, text);
}

bool DialogJobUi::ask(const QString &title, const QString &question)
{
    ArrowWhileAsking arrow;
    return QMessageBox::question(parentWidget(), title, question, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}
