/*
 * Answers a test window's modal dialogs from a 5 ms timer, which also fires inside each dialog's
 * own event loop. Each poll records the active modal widget's title and message-box text in two
 * lists that stay the same length, then hands the widget to the handler. The factory handlers deal
 * with their own dialogs and pass the rest to defaultAnswer.
 */
#include "modal_answerer.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QProgressDialog>

ModalAnswerer::ModalAnswerer(Handler handler) : m_handler(std::move(handler))
{
    // An empty std::function would throw when poll calls it.
    if (!m_handler)
        m_handler = &ModalAnswerer::defaultAnswer;
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::defaultAnswer(QWidget *dialog)
{
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        box->accept();
    else if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
    else
        dialog->close();
}

ModalAnswerer::Handler ModalAnswerer::chooseFile(const QString &path)
{
    return [path](QWidget *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
            return;
        }
        // A progress dialog is left open, so while it is visible every tick records and counts it
        // again.
        if (qobject_cast<QProgressDialog *>(dialog))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
        }
        defaultAnswer(dialog);
    };
}

ModalAnswerer::Handler ModalAnswerer::answerQuestion(int button)
{
    return [button](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box || !box->button(QMessageBox::Yes)) {
            defaultAnswer(dialog);
            return;
        }
        // NoButton is 0, so passing 0 answers with Escape.
        if (button == QMessageBox::NoButton) {
            // The key as the keyboard delivers it (this file also serves
            // programs that do not link Qt Test).
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        } else if (QAbstractButton *b = box->button(QMessageBox::StandardButton(button))) {
            // If the box lacks this button it stays open, and the next poll hands it over again.
            b->click();
        }
    };
}

void ModalAnswerer::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    // A handler that opens a nested event loop must not be entered again.
    if (!dialog || m_busy || !dialog->isVisible())
        return;
    m_busy = true;
    ++m_count;
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        m_titles << box->windowTitle();
        m_texts << box->text();
    } else {
        m_titles << dialog->windowTitle();
        // An empty entry keeps texts() aligned index by index with titles().
        m_texts << QString();
    }
    m_handler(dialog);
    m_busy = false;
}
