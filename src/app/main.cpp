#include "command.h"
#include "mainwindow.h"
#include "program_folders.h"
#include "program_look.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    // Platform plug-ins shipped beside the program, when there are any.
    QApplication::addLibraryPath(QStringLiteral("./plugins"));
    QApplication app(argc, argv);
    // Names the user's data folder of an installed program
    // (~/.local/share/ivra-configuration), whatever the executable is called.
    QApplication::setApplicationName(QStringLiteral("ivra-configuration"));
    qCDebug(lcFiles).noquote() << (ProgramFolders::installed() ? "installed" : "run from its build folder")
                               << "- catalogues and manual in" << ProgramFolders::resources()
                               << "- ini and log in" << ProgramFolders::data() << "- manual"
                               << (QFileInfo::exists(ProgramFolders::manual()) ? "present" : "missing");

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
