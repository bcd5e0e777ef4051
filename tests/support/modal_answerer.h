// ModalAnswerer: answers the modal dialogs a window opens during a test.
//
// It polls for QApplication::activeModalWidget() every few milliseconds (a
// modal dialog runs its own event loop, so the poll keeps running), records
// the title and text of every message box and hands each dialog to the
// handler, which must close it. The default handler accepts message boxes and
// rejects every other dialog.
//
//     ModalAnswerer answers;
//     window.findChild<QPushButton *>("Button_connect")->click();
//     QCOMPARE(answers.texts(), QStringList{"Прибор не опознан"});
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

class ModalAnswerer : public QObject
{
public:
    using Handler = std::function<void(QWidget *dialog)>;

    explicit ModalAnswerer(Handler handler = {});

    QStringList titles() const { return m_titles; }
    QStringList texts() const { return m_texts; }
    int count() const { return m_count; }

    // The default answer: accept a message box, reject anything else.
    static void defaultAnswer(QWidget *dialog);
    // An operator who picks `path` in the file dialog, answers a question
    // with Yes, leaves a progress dialog to its job and otherwise answers
    // as defaultAnswer().
    static Handler chooseFile(const QString &path);
    // An operator who answers a question with the button `button` (Yes or
    // No), or with the Escape key when `button` is NoButton; other dialogs
    // get defaultAnswer().
    static Handler answerQuestion(int button);

private:
    void poll();

    Handler m_handler;
    QTimer m_timer;
    QStringList m_titles;
    QStringList m_texts;
    int m_count = 0;
    bool m_busy = false;
};
