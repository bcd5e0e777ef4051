/*
 * Keeps one progress row per port behind a mutex, so job threads can call addRow, start, setValue,
 * setLabel, finish and say while the main thread calls redraw. Off a terminal each call that
 * changes something prints a plain line to standard error at once, unless the board is quiet; say
 * prints in plain mode even when quiet. On a terminal the calls only update rows and queue said
 * lines, and redraw moves the cursor back over the bars it drew last and writes the queued lines
 * and then every bar again.
 */
#include "progress_board.h"

#include <QMutexLocker>
#include <cstdio>

namespace {
// Seconds as the time left is shown: "42 s", "3 min 05 s".
QString timeLeft(qint64 seconds)
{
    // Under a minute only seconds; otherwise minutes and two-digit seconds, so 185 gives "3 min 05
    // s".
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A label of the core's progress display on one line.
QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified(); }
} // namespace

int ProgressBoard::addRow(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    Row row;
    row.name = name;
    row.state = QStringLiteral("waiting");
    m_rows.append(row);
    return m_rows.size() - 1;
}

void ProgressBoard::setName(int row, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_rows[row].name = name;
}

void ProgressBoard::start(int row, const QString &label, int minimum, int maximum)
{
    QMutexLocker lock(&m_mutex);
    Row &r = m_rows[row];
    r.label = oneLine(label);
    r.minimum = minimum;
    // The maximum is kept above the minimum so setValue and lineOf never divide by zero:
    // start(row, label, 0, 0) uses the range 0 to 1.
    r.maximum = maximum > minimum ? maximum : minimum + 1;
    r.value = minimum;
    r.running = true;
    // Reset so a new stage prints its plain lines again from its first tenth.
    r.lastTenth = -1;
    r.state.clear();
    r.clock.start();
    if (!m_terminal && !m_quiet)
        plain(QStringLiteral("%1: %2").arg(r.name, r.label));
}

void ProgressBoard::setValue(int row, int value)
{
    QMutexLocker lock(&m_mutex);
    Row &r = m_rows[row];
    r.value = value;
    // The tenth of the range reached, computed in 64 bits so a large range cannot overflow: with 0
    // to 500, a value of 260 gives 5. A plain line is printed once per new tenth, never for tenth
    // 0.
    const int tenth = int(qint64(value - r.minimum) * 10 / (r.maximum - r.minimum));
    if (!m_terminal && !m_quiet && r.running && tenth != r.lastTenth && tenth > 0) {
        r.lastTenth = tenth;
        plain(lineOf(r));
    }
}

void ProgressBoard::setLabel(int row, const QString &label)
{
    QMutexLocker lock(&m_mutex);
    // The core's labels carry their own count of seconds left; the board
    // computes its own, so only the first line of a label is kept.
    m_rows[row].label = oneLine(label.section(QLatin1Char(','), 0, 0).section(QLatin1Char('\n'), 0, 0));
}

void ProgressBoard::finish(int row, const QString &state)
{
    QMutexLocker lock(&m_mutex);
    Row &r = m_rows[row];
    r.running = false;
    r.state = state;
    if (!m_terminal && !m_quiet)
        plain(QStringLiteral("%1: %2").arg(r.name, state));
}

void ProgressBoard::say(int row, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    const QString line = QStringLiteral("%1: %2").arg(m_rows[row].name, oneLine(text));
    if (m_terminal)
        m_pending << line;
    else
        plain(line);
}

QString ProgressBoard::lineOf(const Row &r) const
{
    if (!r.running)
        return QStringLiteral("%1  %2").arg(r.name, r.state);
    // Clamped to 0 to 1 because a value may lie outside the range.
    const double fraction = qBound(0.0, double(r.value - r.minimum) / double(r.maximum - r.minimum), 1.0);
    QString left;
    const qint64 elapsed = r.clock.elapsed();
    // The time left is extrapolated linearly as elapsed × (1 − fraction) / fraction, and only
    // after 1 % and half a second: 20 s at 25 % gives 60 s, shown as "1 min 00 s".
    if (fraction > 0.01 && elapsed > 500)
        left = QStringLiteral(", %1 left").arg(timeLeft(qint64(elapsed / 1000.0 * (1 - fraction) / fraction + 0.5)));
    if (!m_terminal)
        return QStringLiteral("%1: %2 %3%%4").arg(r.name, r.label).arg(int(fraction * 100)).arg(left);
    const int width = 24;
    // The bar is 24 characters wide, filled in proportion to the fraction.
    const int filled = int(fraction * width);
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'));
    return QStringLiteral("%1  [%2] %3%%4  %5").arg(r.name, bar).arg(int(fraction * 100), 3).arg(left, r.label);
}

void ProgressBoard::plain(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void ProgressBoard::redraw()
{
    // Checked before taking the lock, from the const flags alone.
    if (!m_terminal || m_quiet)
        return;
    QMutexLocker lock(&m_mutex);
    QByteArray out;
    if (m_drawn > 0)
        out += "\033[" + QByteArray::number(m_drawn) + "F"; // up to the first bar line
    for (const QString &line : qAsConst(m_pending))
        out += "\033[2K" + line.toLocal8Bit() + "\n";
    m_pending.clear();
    for (const Row &r : qAsConst(m_rows))
        out += "\033[2K" + lineOf(r).left(160).toLocal8Bit() + "\n";
    // Only the bar lines are counted, since the said lines stay above and are never redrawn.
    m_drawn = m_rows.size();
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

void ProgressBoard::end()
{
    redraw();
}
