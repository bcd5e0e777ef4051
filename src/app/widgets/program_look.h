#pragma once

// The look every window of the program is drawn with. main() applies it before
// the first window is built; widget tests that take pictures apply it too, so
// their pictures show what a technician sees.
void applyProgramLook();
