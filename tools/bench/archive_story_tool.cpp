// Writes a synchronised archive file of the shared record story
// (tests/support/archive_story.h) into a folder and prints its path:
//
//   build-dir/bin/ivra-archive-story RECORDS [CHANNELS, default 10] [FOLDER, default .]
//
// The file is named as the program names a synchronised file of serial
// number 4321 ("IVRAM4P0004321.txt"), so the chart and the reports take it
// for that detector's.
#include "archive_story.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ArchiveStory story;
    bool ok = args.size() >= 2;
    if (ok)
        story.records = args[1].toInt(&ok);
    if (ok && args.size() >= 3)
        story.channels = args[2].toInt(&ok);
    if (!ok || story.records < 0 || story.channels < 1 || story.channels > 10) {
        std::fprintf(stderr, "usage: ivra-archive-story RECORDS [CHANNELS 1..10] [FOLDER]\n");
        return 2;
    }
    const QString folder = args.size() >= 4 ? args[3] : QStringLiteral(".");
    const QString path = QDir(folder).absoluteFilePath(story.fileName());
    QElapsedTimer timer;
    timer.start();
    if (!writeArchiveStory(path, story)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s: %d records of %d channels in %.2f s\n", qPrintable(path), story.records, story.channels,
                timer.nsecsElapsed() / 1e9);
    return 0;
}
