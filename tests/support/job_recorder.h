// JobRecorder: a long job's operator, for tests. It records every call the
// job makes, answers questions with a preset answer and can press "cancel"
// at a chosen step (a step is one processEvents() call, counted from 1).
//
//     JobRecorder ui;
//     ui.cancelAtStep(3);
//     QVERIFY(!runTheJob(ui));
//     QCOMPARE(ui.steps(), 3);
//     QVERIFY(!ui.isOpen());
//     QCOMPARE(ui.calls().first(), "open Выполнение процесса... | Завершить | 0..100");
#pragma once

#include "job_ui.h"

#include <QStringList>

class JobRecorder : public JobUi
{
public:
    void open(const QString &label, const QString &cancelText, int minimum, int maximum) override;
    void close() override;
    void processEvents() override;
    void keepAlive() override;
    void setValue(int value) override;
    void setLabel(const QString &text) override;
    bool cancelled() const override { return m_cancelled; }
    void showError(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &question) override;

    // From step n on the job is cancelled; 0 (the default) never.
    void cancelAtStep(int n) { m_cancelStep = n; }
    // What ask() answers (default: yes).
    void setAnswer(bool yes) { m_answer = yes; }

    // Every call in order: "open <label> | <cancel> | <min>..<max>",
    // "step <n>", "value <v>", "label <text>", "error <title>: <text>",
    // "ask <title>: <question> -> yes|no", "close".
    QStringList calls() const { return m_calls; }
    int steps() const { return m_steps; }
    // keepAlive() calls: the job waiting for the detector. They are not in
    // calls(), except one made with no progress display open, which is
    // recorded there as "keep-alive with nothing open".
    int keepAlives() const { return m_keepAlives; }
    int value() const { return m_value; }
    QString label() const { return m_label; }
    QStringList errors() const;      // "<title>: <text>"
    bool isOpen() const { return m_open; }
    int opened() const { return m_opened; }

private:
    QStringList m_calls;
    int m_cancelStep = 0;
    int m_steps = 0;
    int m_keepAlives = 0;
    int m_value = 0;
    int m_opened = 0;
    QString m_label;
    bool m_open = false;
    bool m_cancelled = false;
    bool m_answer = true;
};
