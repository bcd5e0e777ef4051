// What the command line shows while its jobs run: one line per port. On a
// terminal each line is a bar with the percentage and the time left, redrawn
// in place; into a file or a pipe plain lines, one each time a job moves on
// by a tenth or says something new.
#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

class ProgressBoard
{
public:
    ProgressBoard(bool terminal, bool quiet) : m_terminal(terminal), m_quiet(quiet) {}

    int addRow(const QString &name);
    void setName(int row, const QString &name);
    void start(int row, const QString &label, int minimum, int maximum);
    void setValue(int row, int value);
    void setLabel(int row, const QString &label);
    void finish(int row, const QString &state);
    // A line said about one port (plain mode: at once; terminal: above the bars).
    void say(int row, const QString &text);

    // Terminal mode: draws the bars as they are now (the main thread calls
    // it a few times a second) and, at the end, leaves them on the screen.
    void redraw();
    void end();

private:
    struct Row
    {
        QString name;
        QString label;
        QString state;
        int minimum = 0, maximum = 100, value = 0;
        bool running = false;
        int lastTenth = -1;
        QElapsedTimer clock;
    };
    QString lineOf(const Row &row) const;
    void plain(const QString &text);

    const bool m_terminal;
    const bool m_quiet;
    QMutex m_mutex;
    QVector<Row> m_rows;
    QStringList m_pending; // terminal: lines to print above the bars
    int m_drawn = 0;       // bar lines on the screen
};
