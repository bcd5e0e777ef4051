// A spin box shows what the device image holds, also a value outside the
// range an entry may take (a detector configured by another tool, a field
// never set): the box's range widens to take the value, and the box is
// marked (red text, a tool tip naming the entry range) so that the value is
// not mistaken for an ordinary one. Nothing is written by showing it.
//
// Only an entry of the technician ends the widening: the value entered is
// held to the entry range, the box loses its mark, and the page stores what
// the box then shows.
//
//     ShownRange::setEntryRange(box, 0, 40);     // instead of setRange
//     ShownRange::show(box, field);              // in the redraw, instead of setValue
//     value = ShownRange::entered(box, value);   // first thing in the slot of an entry
//
// The entry range of a box without setEntryRange is the range it had when it
// was first shown (its form range).
#pragma once

#include <QtGlobal>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QSpinBox;

namespace ShownRange {

void setEntryRange(QSpinBox *box, int minimum, int maximum);
void setEntryRange(QDoubleSpinBox *box, double minimum, double maximum);

// Shows `value`; a value the box cannot hold at all (beyond the int range of
// a QSpinBox, not a number) is shown as the nearest value it can hold,
// marked. Emits valueChanged like setValue: the caller's slots must be
// guarded by its redraw flag.
void show(QSpinBox *box, qint64 value);
void show(QDoubleSpinBox *box, double value);

// The technician entered `value`: returns it held to the entry range; the
// box gets its entry range back, unmarked, and shows the value returned
// (without a signal).
int entered(QSpinBox *box, int value);
double entered(QDoubleSpinBox *box, double value);

// Whether the box shows a value outside its entry range.
bool marked(const QAbstractSpinBox *box);

} // namespace ShownRange
