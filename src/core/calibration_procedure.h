// The calibration page's procedure as one value: which of zero, span and
// bump test is selected and how far it has gone. The kind code handed to the
// channel panels and the detector, the page's button texts and which buttons
// take a press all follow from it.
//
// Zero and span are two-step: selected, then waiting (the operator applies
// the gas and watches the readings settle) until the confirmation makes the
// ticked channels calibrate, which selects the procedure again. The bump test
// is selected, then running until it is stopped or the detector ends it.
#pragma once

#include "calibration_link.h"

#include <optional>

namespace Calib {

// The procedures in the page's numbering (0 zero, 1 span, 2 bump test).
enum class Procedure : quint8 { Zero = 0, Span = 1, Bump = 2 };

enum class Stage : quint8 {
    ZeroSelected,
    ZeroWaiting, // zero gas applied, waiting for the confirmation
    SpanSelected,
    SpanWaiting, // span gas applied, waiting for the confirmation
    BumpSelected,
    BumpRunning, // the detector runs its bump test
};

// The procedure numbered `mode` (0, 1 or 2); none for any other number.
constexpr std::optional<Procedure> procedureNumbered(int mode)
{
    if (mode < 0 || mode > 2)
        return std::nullopt;
    return static_cast<Procedure>(mode);
}

constexpr Procedure procedureOf(Stage stage)
{
    switch (stage) {
    case Stage::ZeroSelected:
    case Stage::ZeroWaiting:
        return Procedure::Zero;
    case Stage::SpanSelected:
    case Stage::SpanWaiting:
        return Procedure::Span;
    case Stage::BumpSelected:
    case Stage::BumpRunning:
        break;
    }
    return Procedure::Bump;
}

// The kind code of a procedure (KindZero, KindSpan, KindBump).
constexpr quint8 kindOf(Procedure procedure)
{
    return procedure == Procedure::Zero ? KindZero : procedure == Procedure::Span ? KindSpan : KindBump;
}
constexpr quint8 kindOf(Stage stage) { return kindOf(procedureOf(stage)); }

// The procedure selected, nothing in progress.
constexpr Stage selectedStage(Procedure procedure)
{
    return procedure == Procedure::Zero ? Stage::ZeroSelected
         : procedure == Procedure::Span ? Stage::SpanSelected
                                        : Stage::BumpSelected;
}
// The procedure under way: its gas applied (zero, span) or its test running.
constexpr Stage activeStage(Procedure procedure)
{
    return procedure == Procedure::Zero ? Stage::ZeroWaiting
         : procedure == Procedure::Span ? Stage::SpanWaiting
                                        : Stage::BumpRunning;
}

constexpr bool isActive(Stage stage) { return stage == activeStage(procedureOf(stage)); }
// A zero or span waiting for its confirmation.
constexpr bool awaitsConfirmation(Stage stage)
{
    return stage == Stage::ZeroWaiting || stage == Stage::SpanWaiting;
}
constexpr bool bumpRunning(Stage stage) { return stage == Stage::BumpRunning; }
// Whether the button of `procedure` takes a press: all of them while nothing
// is under way, only that of the procedure under way otherwise.
constexpr bool buttonEnabled(Stage stage, Procedure procedure)
{
    return !isActive(stage) || procedureOf(stage) == procedure;
}

} // namespace Calib
