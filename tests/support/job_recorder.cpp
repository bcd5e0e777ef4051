/*
 * Fakes the progress and dialog interface for tests. Each call appends a text line to one list
 * that tests compare, and a few fields keep the latest state. Cancellation depends only on the
 * count of processEvents() calls since the preset step.
 */
#include "job_recorder.h"

void JobRecorder::open(const QString &label, const QString &cancelText, int minimum, int maximum)
{
    m_calls << QStringLiteral("open %1 | %2 | %3..%4").arg(label, cancelText).arg(minimum).arg(maximum);
    m_open = true;
    ++m_opened;
    // Each open clears a cancel left by an earlier job, while the step count carries on across
    // jobs.
    m_cancelled = false;
    m_label = label;
    m_value = minimum;
}

void JobRecorder::close()
{
    m_calls << QStringLiteral("close");
    m_open = false;
}

void JobRecorder::processEvents()
{
    ++m_steps;
    m_calls << QStringLiteral("step %1").arg(m_steps);
    // Cancellation stays set from then on. With cancelAtStep(3), steps 1 and 2 run and step 3
    // cancels.
    if (m_cancelStep > 0 && m_steps >= m_cancelStep)
        m_cancelled = true;
}

void JobRecorder::keepAlive()
{
    ++m_keepAlives;
    if (!m_open)
        m_calls << QStringLiteral("keep-alive with nothing open");
}

void JobRecorder::setValue(int value)
{
    m_calls << QStringLiteral("value %1").arg(value);
    m_value = value;
}

void JobRecorder::setLabel(const QString &text)
{
    m_calls << QStringLiteral("label %1").arg(text);
    m_label = text;
}

void JobRecorder::showError(const QString &title, const QString &text)
{
    m_calls << QStringLiteral("error %1: %2").arg(title, text);
}

bool JobRecorder::ask(const QString &title, const QString &question)
{
    m_calls << QStringLiteral("ask %1: %2 -> %3")
                   .arg(title, question, m_answer ? QStringLiteral("yes") : QStringLiteral("no"));
    return m_answer;
}

QStringList JobRecorder::errors() const
{
    QStringList out;
    for (const QString &call : m_calls)
        if (call.startsWith(QLatin1String("error ")))
            out << call.mid(6);
    return out;
}
