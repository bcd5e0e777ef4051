#include "shown_range.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVariant>

#include <cmath>
#include <limits>

namespace ShownRange {

namespace {

const char *const EntryMin = "ivraEntryMinimum";
const char *const EntryMax = "ivraEntryMaximum";
const char *const Marked = "ivraOutOfRange";

// The entry range of `box`: the one set, else the range it has now (its
// form range), remembered from now on.
template <typename Box, typename T>
void entryRange(Box *box, T *minimum, T *maximum)
{
    if (!box->property(EntryMin).isValid()) {
        box->setProperty(EntryMin, box->minimum());
        box->setProperty(EntryMax, box->maximum());
    }
    *minimum = box->property(EntryMin).template value<T>();
    *maximum = box->property(EntryMax).template value<T>();
}

void mark(QAbstractSpinBox *box, const QString &stored, const QString &minimum, const QString &maximum)
{
    // A style sheet rather than a palette: the pages carry style sheets of
    // their own, under which a palette's text colour is not drawn.
    box->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    box->setToolTip(QCoreApplication::translate("ShownRange", "В приборе: %1 (вне диапазона %2…%3)")
                        .arg(stored, minimum, maximum));
    box->setProperty(Marked, true);
}

void unmark(QAbstractSpinBox *box)
{
    if (!marked(box))
        return;
    box->setStyleSheet(QString()); // back to what the page gives
    box->setToolTip(QString());
    box->setProperty(Marked, false);
}

} // namespace

void setEntryRange(QSpinBox *box, int minimum, int maximum)
{
    box->setProperty(EntryMin, minimum);
    box->setProperty(EntryMax, maximum);
    unmark(box);
    box->setRange(minimum, maximum);
}

void setEntryRange(QDoubleSpinBox *box, double minimum, double maximum)
{
    box->setProperty(EntryMin, minimum);
    box->setProperty(EntryMax, maximum);
    unmark(box);
    box->setRange(minimum, maximum);
}

void show(QSpinBox *box, qint64 value)
{
    int minimum, maximum;
    entryRange(box, &minimum, &maximum);
    if (value >= minimum && value <= maximum) {
        unmark(box);
        box->setRange(minimum, maximum);
        box->setValue(int(value));
        return;
    }
    const int shown = int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
    box->setRange(qMin(minimum, shown), qMax(maximum, shown));
    box->setValue(shown);
    mark(box, QString::number(value), QString::number(minimum), QString::number(maximum));
}

void show(QDoubleSpinBox *box, double value)
{
    double minimum, maximum;
    entryRange(box, &minimum, &maximum);
    // What the box would show: rounded to its decimals.
    const double scale = std::pow(10.0, box->decimals());
    const double rounded = std::isfinite(value) ? std::round(value * scale) / scale : value;
    if (rounded >= minimum && rounded <= maximum) {
        unmark(box);
        box->setRange(minimum, maximum);
        box->setValue(value);
        return;
    }
    // A double spin box holds any finite double; only a value that is not a
    // number shows as 0.
    const double shown = std::isfinite(value) ? value
        : std::isnan(value)                     ? 0.0
                                                : std::copysign(std::numeric_limits<double>::max(), value);
    box->setRange(qMin(minimum, shown), qMax(maximum, shown));
    box->setValue(shown);
    mark(box, QString::number(value, 'g', 10), QString::number(minimum, 'g', 10), QString::number(maximum, 'g', 10));
}

int entered(QSpinBox *box, int value)
{
    int minimum, maximum;
    entryRange(box, &minimum, &maximum);
    const int held = qBound(minimum, value, maximum);
    if (marked(box) || box->minimum() != minimum || box->maximum() != maximum) {
        const QSignalBlocker quiet(box);
        unmark(box);
        box->setRange(minimum, maximum);
        box->setValue(held);
    }
    return held;
}

double entered(QDoubleSpinBox *box, double value)
{
    double minimum, maximum;
    entryRange(box, &minimum, &maximum);
    const double held = std::isnan(value) ? minimum : qBound(minimum, value, maximum);
    if (marked(box) || box->minimum() != minimum || box->maximum() != maximum) {
        const QSignalBlocker quiet(box);
        unmark(box);
        box->setRange(minimum, maximum);
        box->setValue(held);
    }
    return held;
}

bool marked(const QAbstractSpinBox *box) { return box->property(Marked).toBool(); }

} // namespace ShownRange
