#include "command.h"
#include "mainwindow.h"
#include "program_look.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Platform plug-ins shipped beside the program, when there are any.
    QApplication::addLibraryPath(QStringLiteral("./plugins"));
    QApplication app(argc, argv);

    applyProgramLook();

    // The one link to the detector and its device image, for the whole run.
    // It outlives the window, which says goodbye to the detector on closing.
    Command command;
    Command::setInstance(&command);

    MainWindow window;
    MainWindow_ptr = &window;
    window.show();
    return app.exec();
}
