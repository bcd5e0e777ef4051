#include "program_look.h"

#include <QApplication>
#include <QFont>

void applyProgramLook()
{
    // The forms place their widgets at fixed positions sized for Tinos 9 pt;
    // the desktop's own font (family and size) would clip the button texts.
    QApplication::setFont(QFont(QStringLiteral("Tinos"), 9));
}
