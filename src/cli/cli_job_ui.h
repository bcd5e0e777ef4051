// The operator of a long job on the command line: progress goes to the
// board's line of its port, messages to the port's log, and a cancel is the
// Ctrl-C the program caught (one flag for every port).
#pragma once

#include "job_ui.h"
#include "progress_board.h"

#include <QStringList>
#include <atomic>

class CliJobUi : public JobUi
{
public:
    CliJobUi(ProgressBoard &board, int row, const std::atomic<bool> &cancel, QStringList &log)
        : m_board(board), m_row(row), m_cancel(cancel), m_log(log) {}

    void open(const QString &label, const QString &, int minimum, int maximum) override
    {
        m_board.start(m_row, label, minimum, maximum);
    }
    void close() override {}
    void processEvents() override {}
    void setValue(int value) override { m_board.setValue(m_row, value); }
    void setLabel(const QString &text) override { m_board.setLabel(m_row, text); }
    bool cancelled() const override { return m_cancel.load(); }
    void showError(const QString &title, const QString &text) override
    {
        m_errors << text;
        m_log << title + QStringLiteral(": ") + text;
    }
    // Nobody to ask: the command line gave its answer with the command.
    bool ask(const QString &title, const QString &question) override
    {
        m_log << title + QStringLiteral(": ") + question + QStringLiteral(" -> no");
        return false;
    }

    QStringList errors() const { return m_errors; }

private:
    ProgressBoard &m_board;
    int m_row;
    const std::atomic<bool> &m_cancel;
    QStringList &m_log;
    QStringList m_errors;
};
